# The mail client's functions, for the programs that play its part (varnok-try, the stand-in
# host, the Wine benchmark): the list of names, the .def file that exports them from an
# executable, and host_program(), which builds such a program. Included once, by
# client_side/CMakeLists.txt beside the library those programs link: a function is known in
# every folder added after it is declared, and the list of names, kept as a global property,
# reaches as far.

# The host functions in slot order, as the plug-in's HostApi holds them: read from the list
# the plug-in is compiled with, one quoted name and a comma a line. Any other line that is
# neither blank nor a comment stops the build rather than drop a name unseen.
set(host_functions_list ${PROJECT_SOURCE_DIR}/contract/host_functions.inc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${host_functions_list})
file(STRINGS ${host_functions_list} host_function_lines)
set(host_functions)
foreach(line IN LISTS host_function_lines)
    if(line MATCHES "^\"(BKA_[A-Za-z0-9_]+)\",$")
        list(APPEND host_functions ${CMAKE_MATCH_1})
    elseif(NOT line MATCHES "^(//.*)?$")
        message(FATAL_ERROR "${host_functions_list}: not a host function name: ${line}")
    endif()
endforeach()
set_property(GLOBAL PROPERTY VARNOK_HOST_FUNCTIONS ${host_functions})

# varnok_host_def(EXE DEF_FILE NAME...): writes DEF_FILE, exporting the given names from EXE.
# BKA_GetVersion is the one real function; every other name is an alias of one stub, which a
# plug-in only looks up and never calls. The .def file goes on the link line itself
# (varnok_link_host_def), since CMake hands none among an executable's sources to the linker.
function(varnok_host_def exe def_file)
    set(def "; ${exe}.exe's exports: the mail client's functions, as a plug-in looks them up.\n")
    string(APPEND def "NAME ${exe}.exe\nEXPORTS\n")
    foreach(function ${ARGN})
        if(function STREQUAL BKA_GetVersion)
            string(APPEND def "    ${function} = BKA_GetVersion@0\n")
        else()
            string(APPEND def "    ${function} = HostFunctionStub@0\n")
        endif()
    endforeach()
    file(CONFIGURE OUTPUT ${def_file} CONTENT "${def}" @ONLY)
endfunction()

# varnok_link_host_def(TARGET DEF_FILE): links TARGET statically, stripped, with DEF_FILE.
function(varnok_link_host_def target def_file)
    target_link_options(${target} PRIVATE ${VARNOK_STATIC_LINK} -s ${def_file})
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${def_file})
endfunction()

# host_program(NAME SOURCES files... LIBRARIES libraries... [LEAVE_OUT names...]): a program
# that plays the mail client's part, exporting all the host functions but those left out, with
# a test that compares its export table with the names it should have.
function(host_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;LEAVE_OUT")
    get_property(exported GLOBAL PROPERTY VARNOK_HOST_FUNCTIONS)
    if(arg_LEAVE_OUT)
        list(REMOVE_ITEM exported ${arg_LEAVE_OUT})
    endif()
    varnok_host_def(${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}.def ${exported})
    string(JOIN "\n" names ${exported})
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports CONTENT "${names}\n" @ONLY)

    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE varnok_client_side ${arg_LIBRARIES} varnok_warnings)
    varnok_link_host_def(${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)

    add_test(NAME exports.${name}
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DEXE=$<TARGET_FILE:${name}>
                     -DEXPECTED=${CMAKE_CURRENT_BINARY_DIR}/${name}.exports
                     -P ${PROJECT_SOURCE_DIR}/cmake/check_exports.cmake)
endfunction()
