// "Install into the mail client...": the plug-in folder asked for with Windows' folder dialog,
// refused under Program Files with the reason, a newer varnok.dll there replaced only when the
// user says so, then varnok.dll and the zone list the window shows copied there (a list there
// already kept as varnok.rbl.bak), and the restart the mail client needs said.
#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

#include "contract/module_path.h"
#include "try/windows/error_text.h"
#include "try/windows/files.h"
#include "try/windows/text_codes.h"
#include "window/app.h"
#include "window/install_choice.h"
#include "window/save_list.h"

namespace varnok_window {

using namespace varnok_try;

// ProgramFiles: the Program Files folders of this Windows: the one a 32-bit program is given,
// its x86 twin, and the 64-bit one, which only the environment names to a 32-bit program.
static std::vector<std::string> ProgramFiles()
{
    std::vector<std::string> folders;
    for (REFKNOWNFOLDERID id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86}) {
        wchar_t* path = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
            folders.push_back(Utf8(path));
        CoTaskMemFree(path);
    }
    wchar_t native[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"ProgramW6432", native, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        folders.push_back(Utf8(native));
    return folders;
}

// VersionOf: the file's version from its version resource; none when it has none.
static std::optional<FileVersion> VersionOf(const std::string& path)
{
    const std::wstring wide = WidePath(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<char> data(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixed_size = 0;
    if (!GetFileVersionInfoW(wide.c_str(), 0, size, data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size) ||
        fixed_size < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    FileVersion version;
    version.Parts[0] = HIWORD(fixed->dwFileVersionMS);
    version.Parts[1] = LOWORD(fixed->dwFileVersionMS);
    version.Parts[2] = HIWORD(fixed->dwFileVersionLS);
    version.Parts[3] = LOWORD(fixed->dwFileVersionLS);
    return version;
}

static bool Ask(const std::string& question)
{
    return MessageBoxW(TheApp.Window, Wide(question).c_str(),
                       Wide(Words(Text::kWindowTitle, {})).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Copy: one file into the folder; false (the notice said why) when it failed.
static bool Copy(const std::string& from, const std::string& to, const std::string& folder)
{
    if (CopyFileW(WidePath(from).c_str(), WidePath(to).c_str(), FALSE))
        return true;
    const DWORD error = GetLastError();
    SetNotice({Words(Text::kWindowInstallFailed, {folder, NameOf(from), ErrorText(TheApp.Lang, error)})});
    return false;
}

void InstallInto(const std::string& chosen)
{
    std::string folder = FullPath(chosen);
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    const std::string under = UnderFolder(folder, ProgramFiles());
    if (!under.empty()) {
        SetNotice({Words(Text::kWindowInstallProgramFiles, {folder, under})});
        return;
    }
    const std::string dll = folder + "\\" + varnok::kPlugInFileName;
    const std::string list = BesideModule(dll, varnok::kZoneListExtension);
    const std::optional<FileVersion> ours = VersionOf(TheApp.Dll);
    const std::optional<FileVersion> theirs = Exists(dll) ? VersionOf(dll) : std::nullopt;
    if (AskBeforeReplacing(ours, theirs) &&
        !Ask(Words(Text::kWindowInstallNewer,
                   {folder, VersionText(*theirs), ours ? VersionText(*ours) : "?"}))) {
        SetNotice({Words(Text::kWindowInstallKept, {folder})});
        return;
    }
    if (!Copy(TheApp.Dll, dll, folder))
        return;
    // The list there already may be the user's own: it is kept beside the new one.
    if (Exists(list) && !Copy(list, list + kBackupExtension, folder))
        return;
    if (!Copy(TheApp.ListPath, list, folder))
        return;
    SetNotice({Words(Text::kWindowInstalled, {NameOf(dll), NameOf(list), folder})});
}

void OnInstall()
{
    const std::string folder = ChooseFolder(Words(Text::kWindowInstallChoose, {}));
    if (!folder.empty())
        InstallInto(folder);
}

}  // namespace varnok_window
