// What Varnok keeps for the user between runs, in %LOCALAPPDATA%\Varnok.
#include "engine/windows/user_data.h"

#include <shlobj.h>

#include "engine/windows/files.h"
#include "engine/windows/text_codes.h"

namespace varnok_engine {

// The file that names the installed folder: its path in UTF-8 and a CR LF, nothing else.
constexpr char kInstalledFile[] = "installed-folder.txt";

std::string UserDataFolder(DWORD& error)
{
    error = 0;
    wchar_t* local = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr,
                                               &local);
    const std::string base = SUCCEEDED(found) ? Utf8(local) : std::string();
    CoTaskMemFree(local);
    if (base.empty()) {
        error = ERROR_PATH_NOT_FOUND;
        return "";
    }
    const std::string folder = base + "\\Varnok";
    if (!CreateDirectoryW(WidePath(folder).c_str(), nullptr)) {
        const DWORD made = GetLastError();
        if (made != ERROR_ALREADY_EXISTS || !IsFolder(folder)) {
            error = made;
            return "";
        }
    }
    return folder + "\\";
}

std::string InstalledFolder()
{
    DWORD error = 0;
    const std::string data = UserDataFolder(error);
    std::string bytes;
    if (data.empty() || ReadFileBytes(data + kInstalledFile, bytes, 64 * 1024) != 0)
        return "";
    const std::size_t end = bytes.find("\r\n");
    const std::string folder = bytes.substr(0, end);
    if (end == std::string::npos || folder.empty() || !Exists(PlugInInFolder(folder)))
        return "";
    return FolderOf(PlugInInFolder(folder));
}

DWORD RememberInstalledFolder(const std::string& folder)
{
    DWORD error = 0;
    const std::string data = UserDataFolder(error);
    if (data.empty())
        return error;
    const std::string path = data + kInstalledFile;
    const std::string beside = path + ".new";
    error = WriteNewFile(beside, FolderOf(PlugInInFolder(FullPath(folder))) + "\r\n");
    if (error == 0)
        error = MoveOver(beside, path, true);
    if (error != 0)
        DeleteFileW(WidePath(beside).c_str());
    return error;
}

}  // namespace varnok_engine
