# The win32 configuration: varnok.dll, the stand-in host and the Windows tests.

# Nothing of MinGW's runtime is needed on a user's machine.
set(VARNOK_STATIC_LINK -static -static-libgcc -static-libstdc++)

# The Windows glue, compiled into the DLL and the Windows tests alike.
add_library(varnok_win STATIC
    check/winsock_lookup.cpp
    config/activity_log.cpp
    config/zone_list_file.cpp
    host/host_api.cpp)
target_link_libraries(varnok_win PUBLIC varnok_core ws2_32)

configure_file(host/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/version.rc @ONLY)
enable_language(RC)

add_library(varnok SHARED host/plugin.cpp host/varnok.def ${CMAKE_CURRENT_BINARY_DIR}/version.rc)
target_link_libraries(varnok PRIVATE varnok_win)
target_link_options(varnok PRIVATE ${VARNOK_STATIC_LINK} -Wl,--kill-at -s)
set_target_properties(varnok PROPERTIES PREFIX "" OUTPUT_NAME varnok)

foreach(dir tools tests/win tests/e2e bench/win)
    add_subdirectory(${dir})
endforeach()

# The release zip (cpack).
include(cmake/package.cmake)
