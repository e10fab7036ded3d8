# The native configurations: unit tests and benchmarks of the portable core (native), the
# unit tests under ASan and UBSan (sanitize), the libFuzzer targets (fuzz).
option(VARNOK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VARNOK_FUZZ "Build the libFuzzer targets (clang)" OFF)

set(VARNOK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
if(VARNOK_SANITIZE OR VARNOK_FUZZ)
    add_compile_options(${VARNOK_SANITIZER_FLAGS})
    add_link_options(${VARNOK_SANITIZER_FLAGS})
endif()

if(VARNOK_FUZZ)
    set(varnok_native_dirs fuzz)
elseif(VARNOK_SANITIZE)
    set(varnok_native_dirs client_side engine console window tests/unit)
else()
    set(varnok_native_dirs client_side engine console window tests/unit tests/scripts bench)
endif()
foreach(dir ${varnok_native_dirs})
    add_subdirectory(${dir})
endforeach()
