// The Windows tests' temp folders and whole-file helpers, straight on the Win32 file calls so
// that no C-runtime translation stands between a test and the bytes on disk.
#include "temp_folder.h"

#include <windows.h>
#include <io.h>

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
            path_ = candidate;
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
    if (path_.empty())
        return;
    if (!RemoveTree(path_))
        ADD_FAILURE() << "tidying: cannot remove " << path_ << ": error " << GetLastError();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::string ReadFileBytes(const std::string& path, bool& ok)
{
    ok = false;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(file);
    ok = true;
    return bytes;
}

// The same file is recognised by its volume and file index, not by a name, so the loop
// cannot close some other descriptor that merely looks alike.
static bool SameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION x, y;
    if (!GetFileInformationByHandle(a, &x) || !GetFileInformationByHandle(b, &y))
        return false;
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

// A test process has only a handful of descriptors: its standard three and the log.
void CloseDescriptorHolding(const std::string& path)
{
    HANDLE probe = CreateFileA(path.c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return;
    for (int fd = 0; fd < 64; ++fd) {
        const intptr_t os = _get_osfhandle(fd);
        if (os != -1 && SameFile(reinterpret_cast<HANDLE>(os), probe))
            _close(fd);
    }
    CloseHandle(probe);
}

}  // namespace varnok_test
