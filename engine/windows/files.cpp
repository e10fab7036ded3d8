// varnok-try's files and paths, through Windows' wide functions.
#include "engine/windows/files.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <algorithm>

#include "contract/module_path.h"
#include "engine/windows/text_codes.h"

namespace varnok_engine {

// Past MAX_PATH, Windows takes a path only in its "\\?\" form, which must be a full path with
// backslashes alone.
std::wstring WidePath(const std::string& path)
{
    std::wstring wide = Wide(path);
    if (wide.size() < MAX_PATH - 12 || wide.compare(0, 4, L"\\\\?\\") == 0)
        return wide;
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    if (full.empty())
        return wide;
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string ThisProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return Utf8(path);
        }
        path.resize(path.size() * 2);
    }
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

// The plug-in's own derivation (contract/module_path.h), with the cut made where it is made:
// on the ANSI form, whose bytes GetModuleFileNameA counts. A shorter path is whole in UTF-8,
// characters the code page lacks kept, in an area sized to it; its last '.' is the same.
std::string BesideModule(const std::string& dll, const char* extension)
{
    const std::string ansi = AnsiPath(dll);
    const bool cut = ansi.size() >= varnok::kModuleNameMax;
    std::vector<char> path(varnok::kPathArea + (cut ? 0 : dll.size()), '\0');
    if (cut)
        ansi.copy(path.data(), varnok::kModuleNameMax - 1);
    else
        dll.copy(path.data(), dll.size());
    varnok::ReplaceExtension(path.data(), extension);
    return cut ? FromAnsi(path.data()) : std::string(path.data());
}

std::string FullPath(const std::string& path)
{
    const std::wstring wide = Wide(path);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    return Utf8(full);
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path)
{
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string PlugInInFolder(const std::string& folder)
{
    const bool ended = folder.empty() || folder.back() == '\\' || folder.back() == '/';
    return folder + (ended ? "" : "\\") + varnok::kPlugInFileName;
}

DWORD CopyOneFile(const std::string& from, const std::string& to)
{
    const std::wstring source = WidePath(from), target = WidePath(to);
    return CopyFileW(source.c_str(), target.c_str(), FALSE) ? 0 : GetLastError();
}

DWORD MoveOver(const std::string& from, const std::string& to, bool replace)
{
    const std::wstring source = WidePath(from), target = WidePath(to);
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExW(source.c_str(), target.c_str(), flags) ? 0 : GetLastError();
}

DWORD ReadFileBytes(const std::string& path, std::string& bytes, DWORD limit)
{
    bytes.clear();
    if (IsFolder(path))
        return ERROR_DIRECTORY;
    const std::wstring wide = WidePath(path);
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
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

DWORD WriteNewFile(const std::string& path, const std::string& bytes)
{
    const std::wstring wide = WidePath(path);
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    DWORD error = 0;
    DWORD written = 0;
    const bool wrote =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
    // A write that comes out short without a failure found no room; a whole one is flushed.
    if (wrote && written != bytes.size())
        error = ERROR_HANDLE_DISK_FULL;
    else if (!wrote || !FlushFileBuffers(file))
        error = GetLastError();
    if (!CloseHandle(file) && !error)
        error = GetLastError();
    return error;
}

static bool HasWildcard(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

// The files a pattern ("*.eml", "mail\*") matches, folders left out, in the order a person
// reads a folder: letters without regard to case.
static std::vector<std::string> Matches(const std::string& pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(WidePath(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        const int order = lstrcmpiW(a.c_str(), b.c_str());
        return order != 0 ? order < 0 : a < b;
    });
    const std::string folder = FolderOf(pattern);
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::wstring& name : names)
        paths.push_back(folder + Utf8(name));
    return paths;
}

std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs,
                                      std::vector<Note>& naming_none)
{
    std::vector<std::string> files;
    for (const std::string& input : inputs) {
        std::vector<std::string> matched;
        if (HasWildcard(input)) {
            matched = Matches(input);
            if (matched.empty())
                naming_none.push_back(NoteOf(Text::kNoFileMatches, {input}));
        } else if (IsFolder(input)) {
            const char last = input.back();
            matched = Matches(input + (last == '\\' || last == '/' ? "*" : "\\*"));
            if (matched.empty())
                naming_none.push_back(NoteOf(Text::kFolderHoldsNoFile, {input}));
        } else {
            matched.push_back(input);
        }
        files.insert(files.end(), matched.begin(), matched.end());
    }
    return files;
}

// Whether the plug-in can run from a folder: the ANSI code page holds its path, and the
// copy's name with its zone list's or log's extension fits in what GetModuleFileNameA gives
// it.
static bool FitsPlugIn(const std::string& folder, std::size_t room_for_name)
{
    return !folder.empty() && AnsiHolds(folder) &&
           AnsiPath(folder).size() + 1 + room_for_name + varnok::kExtensionLength <
               varnok::kModuleNameMax;
}

static std::string Variable(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = L"";
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? Utf8(value) : std::string();
}

static std::string WithoutLastSeparator(std::string folder)
{
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

// The user's temporary folder, or its short (8.3) name, or a folder every user may write to.
// users gets the user's temporary folder ("" when Windows gives none that fits MAX_PATH, with
// users_error GetTempPathW's error).
static std::string PlugInTemporaryParent(std::size_t room_for_name, std::string& users,
                                         DWORD& users_error)
{
    wchar_t temp[MAX_PATH + 1] = L"";
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    users_error = length == 0 || length > MAX_PATH ? GetLastError() : 0;   // read at once
    users = length > 0 && length <= MAX_PATH ? WithoutLastSeparator(Utf8(temp)) : std::string();
    if (FitsPlugIn(users, room_for_name))
        return users;
    std::vector<std::string> candidates;
    wchar_t short_name[MAX_PATH] = L"";
    const DWORD short_length = GetShortPathNameW(temp, short_name, MAX_PATH);
    if (short_length > 0 && short_length < MAX_PATH)
        candidates.push_back(WithoutLastSeparator(Utf8(short_name)));
    for (const wchar_t* name : {L"PUBLIC", L"ProgramData", L"SystemDrive"})
        candidates.push_back(WithoutLastSeparator(Variable(name)));
    candidates.push_back("C:\\");
    for (const std::string& candidate : candidates) {
        if (FitsPlugIn(candidate, room_for_name) && IsFolder(candidate))
            return candidate;
    }
    return std::string();
}

// Why the user's temporary folder cannot hold the plug-in's copy, with where it goes instead
// (elsewhere), or that it goes nowhere (elsewhere empty).
static std::vector<Note> TemporaryFolderUnfit(const std::string& users, DWORD users_error,
                                              const std::string& elsewhere)
{
    const std::string code_page = std::to_string(GetACP());
    std::vector<Note> notes;
    if (users.empty())
        notes.push_back(ErrorNote(Text::kNoTemporaryPath, {}, users_error));
    else if (!AnsiHolds(users))
        notes.push_back(NoteOf(Text::kTemporaryFolderNotAnsi, {users, code_page}));
    else
        notes.push_back(NoteOf(Text::kTemporaryFolderTooLong, {users}));
    if (elsewhere.empty())
        notes.push_back(NoteOf(Text::kNoFolderForCopy, {code_page}));
    else
        notes.push_back(NoteOf(Text::kCopyRunsFrom, {elsewhere}));
    return notes;
}

TemporaryFolder MakeTemporaryFolder(std::size_t room_for_name)
{
    std::string users;
    DWORD users_error = 0;
    const std::string parent = PlugInTemporaryParent(room_for_name, users, users_error);
    if (parent.empty())
        return {"", TemporaryFolderUnfit(users, users_error, "")};
    const std::string separator = parent.back() == '\\' ? "" : "\\";
    DWORD error = 0;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string folder = parent + separator + "varnok-try-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount() + attempt);
        const std::wstring wide = WidePath(folder);
        if (CreateDirectoryW(wide.c_str(), nullptr)) {
            if (parent != users)
                return {folder, TemporaryFolderUnfit(users, users_error, folder)};
            return {folder, {}};
        }
        error = GetLastError();
    }
    return {"", {ErrorNote(Text::kCannotMakeTemporaryFolder, {parent}, error)}};
}

std::optional<FolderLeft> RemoveFolder(const std::string& folder)
{
    for (const std::string& file : Matches(folder + "\\*")) {
        // A file that stays is named below, with the folder that then stays too.
        DeleteFileW(WidePath(file).c_str());
    }
    const std::wstring wide = WidePath(folder);
    if (RemoveDirectoryW(wide.c_str()))
        return std::nullopt;
    FolderLeft left = {folder, GetLastError(), {}};
    for (const std::string& file : Matches(folder + "\\*"))
        left.Files.push_back(NameOf(file));
    return left;
}

}  // namespace varnok_engine
