# varnok.dll's module definition file, written from the one list of the callbacks
# (contract/callbacks.inc): each callback exported under its undecorated name from its stdcall
# symbol (BKC_OnMenuInit = BKC_OnMenuInit@12), at its pinned ordinal. A line of the list that
# is neither a callback nor blank nor a comment stops the build rather than drop a callback
# unseen. tests/win/check_exports.sh keeps its own list of the exports, which is what catches
# a change here.

# varnok_callbacks_def(DEF_FILE): writes DEF_FILE.
function(varnok_callbacks_def def_file)
    set(list ${PROJECT_SOURCE_DIR}/contract/callbacks.inc)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    file(STRINGS ${list} lines)
    set(def "; varnok.dll's exports: the mail client's callbacks, undecorated, ordinals pinned.\n")
    string(APPEND def "; Written by cmake/callbacks.cmake from contract/callbacks.inc.\n")
    string(APPEND def "LIBRARY varnok.dll\nEXPORTS\n")
    foreach(line IN LISTS lines)
        if(line MATCHES "^VARNOK_CALLBACK\\(([A-Za-z]+), ([0-9]+), ([0-9]+)\\)$")
            math(EXPR bytes "4 * ${CMAKE_MATCH_3}")
            string(APPEND def "    BKC_${CMAKE_MATCH_1} = BKC_${CMAKE_MATCH_1}@${bytes} @${CMAKE_MATCH_2}\n")
        elseif(NOT line MATCHES "^(//.*)?$")
            message(FATAL_ERROR "${list}: not a callback: ${line}")
        endif()
    endforeach()
    file(CONFIGURE OUTPUT ${def_file} CONTENT "${def}" @ONLY)
endfunction()
