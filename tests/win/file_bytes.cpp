// The Windows tests' whole-file reads and writes, on the Win32 file calls.
#include "file_bytes.h"

#include <windows.h>

namespace varnok_test {

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // Share mode 0 makes this fail while another handle to the file is open, and CREATE_ALWAYS
    // empties a file that already exists.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr);
    CloseHandle(file);
    // A write that succeeds but comes up short also counts as failure.
    return ok && written == bytes.size();
}

std::string ReadFileBytes(const std::string& path, bool& ok)
{
    // Cleared first so that the early return reports failure; an empty file also gives "", but
    // with ok true.
    ok = false;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with got 0: 70,000 bytes arrive as 65,536, then
    // 4,464, then 0.
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(file);
    ok = true;
    return bytes;
}

}  // namespace varnok_test
