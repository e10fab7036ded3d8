# The win32 configuration: varnok.dll, the stand-in host and the Windows tests.

# Nothing of MinGW's runtime is needed on a user's machine.
set(VARNOK_STATIC_LINK -static -static-libgcc -static-libstdc++)

# The product code's compile flags: a stack protector, whose guard and failure routine come
# from varnok_stack_guard, and no path of this machine in the bytes (a release built in
# another folder must come out the same). The build folder's map comes last, so it wins
# over the source folder's when one holds the other.
set(VARNOK_PRODUCT_FLAGS)
foreach(flag -fstack-protector-strong
        -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
    list(APPEND VARNOK_PRODUCT_FLAGS "$<$<COMPILE_LANGUAGE:C,CXX>:${flag}>")
endforeach()

add_library(varnok_stack_guard STATIC host/stack_guard.cpp)
target_link_libraries(varnok_stack_guard PRIVATE varnok_warnings)

target_compile_options(varnok_core PRIVATE ${VARNOK_PRODUCT_FLAGS})
target_link_libraries(varnok_core PUBLIC varnok_stack_guard)

# varnok_shipped(TARGET): builds a program or DLL of the release as it ships: the product
# flags, MinGW's runtime linked in statically with a terminate handler that does not
# demangle, no time stamp in the PE header, no symbols. (The win32 thread model, for no
# winpthread in the process, is the toolchain's, so it holds for every target.) Marks the
# target, so that the release's list can check that everything in it was built this way.
function(varnok_shipped target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/host/terminate_handler.cpp)
    target_compile_options(${target} PRIVATE ${VARNOK_PRODUCT_FLAGS})
    target_link_libraries(${target} PRIVATE varnok_stack_guard)
    target_link_options(${target} PRIVATE ${VARNOK_STATIC_LINK} -Wl,--no-insert-timestamp -s)
    set_target_properties(${target} PROPERTIES VARNOK_SHIPPED ON)
endfunction()

# The Windows glue, compiled into the DLL and the Windows tests alike.
add_library(varnok_win STATIC
    check/winsock_lookup.cpp
    log/activity_log.cpp
    zones/zone_list_file.cpp
    host/host_api.cpp)
target_link_libraries(varnok_win PUBLIC varnok_core ws2_32 PRIVATE varnok_warnings)
target_compile_options(varnok_win PRIVATE ${VARNOK_PRODUCT_FLAGS})

configure_file(host/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/version.rc @ONLY)
enable_language(RC)

include(cmake/callbacks.cmake)
varnok_callbacks_def(${CMAKE_CURRENT_BINARY_DIR}/varnok.def)

add_library(varnok SHARED host/plugin.cpp ${CMAKE_CURRENT_BINARY_DIR}/varnok.def
            ${CMAKE_CURRENT_BINARY_DIR}/version.rc)
target_link_libraries(varnok PRIVATE varnok_win varnok_warnings)
target_link_options(varnok PRIVATE -Wl,--kill-at)
# The info record's version text: the project's major and minor number ("0.1").
target_compile_definitions(varnok PRIVATE
    VARNOK_INFO_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
varnok_shipped(varnok)
set_target_properties(varnok PROPERTIES PREFIX "" OUTPUT_NAME varnok)

foreach(dir client_side engine console window tests/support tests/rig tests/try_required tests/broken_plugin tests/win
        tests/e2e tests/window bench/win)
    add_subdirectory(${dir})
endforeach()

# The release zip: `cmake --build --preset win32 --target release`; then the test of the texts
# it holds, which reads where package.cmake writes them.
include(cmake/package.cmake)
add_subdirectory(tests/docs)
