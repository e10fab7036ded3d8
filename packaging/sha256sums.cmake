# Install step of the release: writes SHA256SUMS.txt, the sha256sum(1) list of every file
# installed before it, so that `sha256sum -c SHA256SUMS.txt` checks an unpacked release.
# Runs last, in the staging folder the package step installs into; DESTDIR is honoured.
set(release_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(GLOB release_files RELATIVE "${release_dir}" "${release_dir}/*")
list(REMOVE_ITEM release_files SHA256SUMS.txt)
list(SORT release_files)
set(sums "")
foreach(name ${release_files})
    file(SHA256 "${release_dir}/${name}" sum)
    string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE "${release_dir}/SHA256SUMS.txt" "${sums}")
message(STATUS "Checksums: ${release_dir}/SHA256SUMS.txt")
