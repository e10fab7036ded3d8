# Compares the exported names of one stand-in host variant with the names it should export.
# A name decorated by the linker (BKA_Command@0) or left out of a .def file is a host the
# plug-in would refuse for the wrong reason, so the set must match exactly.
# usage: cmake -DOBJDUMP=... -DEXE=... -DEXPECTED=<file, one name a line> -P check_exports.cmake

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed: ${status}")
endif()

# The names are the lines "[ordinal] name" after the "[Ordinal/Name Pointer] Table" heading,
# up to the first empty line.
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${EXE} exports nothing")
endif()
string(SUBSTRING "${dump}" ${start} -1 table)
string(FIND "${table}" "\n\n" end)
string(SUBSTRING "${table}" 0 ${end} table)
string(REPLACE "\n" ";" lines "${table}")
set(got)
foreach(line ${lines})
    if(line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
        list(APPEND got ${CMAKE_MATCH_1})
    endif()
endforeach()

file(STRINGS ${EXPECTED} want)
list(SORT got)
list(SORT want)
if(NOT got STREQUAL want)
    set(missing ${want})
    list(REMOVE_ITEM missing ${got})
    set(extra ${got})
    list(REMOVE_ITEM extra ${want})
    message(FATAL_ERROR "${EXE}: exports differ from ${EXPECTED}\n"
                        "  missing: ${missing}\n  not wanted: ${extra}")
endif()
list(LENGTH got count)
message(STATUS "${EXE}: ${count} names, as wanted")
