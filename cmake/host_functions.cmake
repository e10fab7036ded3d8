# The mail client's functions, for the programs that play its part (the stand-in host, the
# Wine benchmark): the list of names, and the .def file that exports them from an executable.

# The host functions in slot order, as the plug-in's HostApi holds them.
set(host_functions
    BKA_GetVersion BKA_Command BKA_GetWindowHandles BKA_RegisterCommand
    BKA_RegisterUICallback BKA_GetDataFolder BKA_GetTempFolder BKA_GetTempFileName
    BKA_GetCurrentMailBox BKA_SetCurrentMailBox BKA_GetCurrentFolder BKA_SetCurrentFolder
    BKA_GetFolderDisplayName BKA_SetMessageText BKA_GetCurrentMail BKA_SetCurrentMail
    BKA_GetNextMail BKA_SetSel BKA_AppendMessage BKA_MoveSelectedMessages BKA_GetStatus
    BKA_SetStatus BKA_ComposeMail BKA_GetCharSet BKA_GetSource BKA_SetSource BKA_GetHeader
    BKA_GetText BKA_SetText BKA_GetSpecifiedHeader BKA_SetSpecifiedHeader BKA_CompGetCharSet
    BKA_CompGetSource BKA_CompSetSource BKA_CompGetHeader BKA_CompGetSpecifiedHeader
    BKA_CompSetSpecifiedHeader BKA_CompGetText BKA_CompSetText BKA_CompAttachFile BKA_Alloc
    BKA_ReAlloc BKA_Free BKA_ISO_2022_JP BKA_ISO_2022_KR BKA_HZ_GB2312 BKA_ISO_8859_2
    BKA_EUC_JP BKA_UTF_7 BKA_UTF_8 BKA_B64Convert BKA_QPConvert BKA_MIMEHeader
    BKA_SerializeRcpts BKA_Connect BKA_NextUnread)

list(LENGTH host_functions host_function_count)
if(NOT host_function_count EQUAL 56)
    message(FATAL_ERROR "the list holds ${host_function_count} host functions, want 56")
endif()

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
