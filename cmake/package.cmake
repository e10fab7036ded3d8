# The release zip, varnok-<version>-win32.zip: `cmake --build --preset win32 --target package`.
# One top folder holding the DLL, a commented sample zone list, varnok-try (the user's dry run
# and zone list doctor), the user readme and the licence (CR LF, for Notepad), and the files'
# checksums. The stand-in host is the tests' rig and stays out.

# Only what is installed as the "release" component goes into the zip; a test that ever
# gets an install rule of its own stays out.
install(TARGETS varnok RUNTIME DESTINATION . COMPONENT release)
install(TARGETS varnok-try RUNTIME DESTINATION . COMPONENT release)

# The texts are kept with LF in the tree and given CR LF here.
set(release_texts ${CMAKE_CURRENT_BINARY_DIR}/release)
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

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME varnok)
set(CPACK_PACKAGE_VENDOR Quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME varnok-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Varnok;release;/")
include(CPack)
