# GoogleTest from Debian's sources, built with whichever compiler this configuration uses.
if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    if(WIN32)
        set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    endif()
    # Built with its own warning flags, not the tree's: its code is not ours to make clean.
    # Sanitizer flags stay: only the tree's warnings are taken out while it is added.
    get_directory_property(varnok_options COMPILE_OPTIONS)
    set(gtest_options ${varnok_options})
    list(REMOVE_ITEM gtest_options ${VARNOK_WARNINGS})
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${gtest_options}")
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${varnok_options}")
    # The win32 thread model has no std::mutex: GoogleTest then takes our Notification.
    if(WIN32)
        target_include_directories(gtest BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/tests/win/gtest-custom)
    endif()
endif()
include(GoogleTest)
