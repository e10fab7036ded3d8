# GoogleTest from Debian's sources, built with whichever compiler this configuration uses.
if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    if(WIN32)
        set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    endif()
    # Built with its own warning flags: it does not link varnok_warnings. The sanitizer
    # flags, set for the whole tree, reach it too.
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # The win32 thread model has no std::mutex: GoogleTest then takes our Notification.
    if(WIN32)
        target_include_directories(gtest BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/tests/win/gtest-custom)
    endif()
endif()
include(GoogleTest)
