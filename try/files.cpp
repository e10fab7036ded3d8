// varnok-try's files and paths.
#include "try/files.h"

#include <algorithm>

#include "host/module_path.h"
#include "try/say.h"
#include "zones/zone_list_read.h"

namespace varnok_try {

std::string ThisProgram()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The plug-in's own derivation of its zone list and log (host/module_path.h): its full module
// name, cut where GetModuleFileNameA cuts it, the extension written over its last '.'.
std::string BesideModule(const std::string& dll, const char* extension)
{
    char path[varnok::kPathArea] = {};
    dll.copy(path, varnok::kModuleNameMax - 1);
    varnok::ReplaceExtension(path, extension);
    return path;
}

std::string FullPath(const std::string& path)
{
    char full[MAX_PATH] = "";
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full) : path;
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// ReadFileBytes: at most limit bytes of the file into bytes. Returns 0 or the error.
DWORD ReadFileBytes(const std::string& path, std::string& bytes, DWORD limit)
{
    bytes.clear();
    if (IsFolder(path))
        return ERROR_DIRECTORY;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    DWORD error = 0;
    char chunk[65536];
    while (bytes.size() < limit) {
        DWORD got = 0;
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(sizeof chunk, limit - bytes.size()));
        if (!ReadFile(file, chunk, want, &got, nullptr)) {
            error = GetLastError();
            break;
        }
        if (got == 0)
            break;
        bytes.append(chunk, got);
    }
    CloseHandle(file);
    return error;
}

// The zone list as the plug-in reads it (zones/zone_list_read.h): CR LF delivered as LF,
// a 0x1A ending the data, nothing past the first 65,535 bytes.
bool ReadAsPlugInDoes(const std::string& path, std::string& delivered)
{
    delivered.clear();
    return varnok::ReadZoneListFile(path.c_str(), [&](const char* data, std::size_t size) {
        delivered.assign(data, size);
    });
}

static bool HasWildcard(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

// Names in the order a person reads a folder: letters without regard to case.
static bool NameOrder(const std::string& a, const std::string& b)
{
    const int order = lstrcmpiA(a.c_str(), b.c_str());
    return order != 0 ? order < 0 : a < b;
}

// The files a pattern ("*.eml", "mail\*") matches, folders left out, in name order.
static std::vector<std::string> Matches(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(), NameOrder);
    const std::string folder = FolderOf(pattern);
    for (std::string& name : names)
        name.insert(0, folder);
    return names;
}

// ExpandInputs: the message files the arguments name; what names none is said.
std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs, bool& trouble)
{
    std::vector<std::string> files;
    for (const std::string& input : inputs) {
        std::vector<std::string> matched;
        if (HasWildcard(input)) {
            matched = Matches(input);
            if (matched.empty()) {
                Say("no file matches " + input);
                trouble = true;
            }
        } else if (IsFolder(input)) {
            const char last = input.back();
            matched = Matches(input + (last == '\\' || last == '/' ? "*" : "\\*"));
            if (matched.empty()) {
                Say("the folder " + input + " holds no file");
                trouble = true;
            }
        } else {
            matched.push_back(input);
        }
        files.insert(files.end(), matched.begin(), matched.end());
    }
    return files;
}

std::string MakeTemporaryFolder()
{
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string folder = std::string(temp) + "varnok-try-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount() + attempt);
        if (CreateDirectoryA(folder.c_str(), nullptr))
            return folder;
    }
    return "";
}

bool RemoveFolder(const std::string& folder)
{
    for (const std::string& file : Matches(folder + "\\*"))
        DeleteFileA(file.c_str());
    return RemoveDirectoryA(folder.c_str()) != 0;
}

}  // namespace varnok_try
