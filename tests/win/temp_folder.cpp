// The Windows tests' temp folders, on the Win32 file calls.
#include "temp_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace varnok_test {

// The process id keeps tests that run at the same time apart; the counter steps past a
// folder left behind by an earlier run that was killed before it could tidy.
TempFolder::TempFolder()
{
    char temp[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length > MAX_PATH) {
        ADD_FAILURE() << "GetTempPathA failed: error " << GetLastError();
        return;
    }
    for (int n = 0; n < 1000; ++n) {
        const std::string candidate = std::string(temp) + "varnok-test-" +
                                      std::to_string(GetCurrentProcessId()) + "-" +
                                      std::to_string(n);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            FolderPath = candidate;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    ADD_FAILURE() << "no temp folder could be made under " << temp << ": error "
                  << GetLastError();
}

// Read-only files are made writable first: DeleteFile refuses them otherwise.
static bool RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (!DeleteFileA(child.c_str()))
                    ADD_FAILURE() << "tidying: cannot delete " << child << ": error "
                                  << GetLastError();
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return RemoveDirectoryA(path.c_str()) != 0;
}

TempFolder::~TempFolder()
{
    if (FolderPath.empty())
        return;
    if (!RemoveTree(FolderPath))
        ADD_FAILURE() << "tidying: cannot remove " << FolderPath << ": error " << GetLastError();
}

}  // namespace varnok_test
