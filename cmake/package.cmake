# The release zip, varnok-<version>-win32.zip: `cmake --build --preset win32 --target release`.
# One top folder holding the release's files (the DLL, Varnok Setup.exe, the window a user
# double-clicks, varnok-try, the user's dry run and zone list doctor, the texts) and
# SHA256SUMS.txt, their checksums; the stand-in host is the tests' rig and stays out. Two
# builds of one commit give the same bytes, in any folder and at any time: the programs are built by varnok_shipped(), and cmake/release_zip.py writes the zip
# with its entries in name order, the commit's time and fixed modes (cpack's zip would take
# each file's times, owner and mode, so the tree has no cpack).
#
# The files are installed as the "release" component into a staging folder,
# build/win32/release-stage/varnok-<version>-win32/, which the zip is made from; the texts
# given CR LF wait in build/win32/release/.

set(release_top varnok-${PROJECT_VERSION}-win32)
set(release_stage ${CMAKE_CURRENT_BINARY_DIR}/release-stage)
set(release_texts ${CMAKE_CURRENT_BINARY_DIR}/release)
set(release_targets)

# varnok_release_program(TARGET): a program or DLL of the release, which must be built by
# varnok_shipped().
function(varnok_release_program target)
    get_target_property(shipped ${target} VARNOK_SHIPPED)
    if(NOT shipped)
        message(FATAL_ERROR "${target} is in the release but not built by varnok_shipped()")
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION . COMPONENT release)
    set(release_targets ${release_targets} ${target} PARENT_SCOPE)
endfunction()

# The release's programs, one a line.
varnok_release_program(varnok)
varnok_release_program(varnok-try)
varnok_release_program(varnok-setup)

# The texts are kept with LF in the tree and given CR LF here (tests/docs reads these lines).
configure_file(packaging/README.txt ${release_texts}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(packaging/varnok.rbl ${release_texts}/varnok.rbl @ONLY NEWLINE_STYLE CRLF)
# README-ja.txt begins with a UTF-8 BOM in the tree, which configure_file keeps: without it,
# Notepad on older Windows reads the file in the ANSI code page.
configure_file(packaging/README-ja.txt ${release_texts}/README-ja.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(packaging/test-listed.eml ${release_texts}/test-listed.eml @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE ${release_texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${release_texts}/README.txt ${release_texts}/varnok.rbl ${release_texts}/LICENSE.txt
        DESTINATION . COMPONENT release)
install(FILES ${release_texts}/README-ja.txt ${release_texts}/test-listed.eml
        DESTINATION . COMPONENT release)

# Last, so that it sums every file above.
install(SCRIPT packaging/sha256sums.cmake COMPONENT release)

# The zip is dated at the commit's time (SOURCE_DATE_EPOCH, when set, wins).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(release
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_stage}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --component release
            --prefix ${release_stage}/${release_top}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/release_zip.py
            ${release_stage} ${release_top} ${CMAKE_BINARY_DIR}/${release_top}.zip
            ${PROJECT_SOURCE_DIR}
    COMMENT "Making ${release_top}.zip"
    VERBATIM)
add_dependencies(release ${release_targets})
