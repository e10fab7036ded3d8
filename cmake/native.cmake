# The native configuration: unit tests, benchmarks and fuzzers of the portable core.
foreach(dir tests/unit bench fuzz)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        add_subdirectory(${dir})
    endif()
endforeach()
