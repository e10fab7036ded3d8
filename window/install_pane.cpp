// "Install into the mail client...": the plug-in folder asked for with Windows' folder dialog,
// refused under Program Files and in the window's own folder with the reason, a newer
// varnok.dll there replaced only when the user says so, changes to the zone list saved first
// when the user says so, then varnok.dll and the saved list copied there (a list there already
// kept as varnok.rbl.bak), and the restart the mail client needs said.
#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

#include "contract/module_path.h"
#include "engine/windows/error_text.h"
#include "engine/windows/files.h"
#include "engine/windows/text_codes.h"
#include "window/app.h"
#include "window/watch_window.h"
#include "window/install_choice.h"
#include "window/save_list.h"

namespace varnok_window {

using namespace varnok_engine;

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

// A question of the install's: No unless the user says otherwise.
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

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

// Copy: one file into the folder; false, with what to say in said, when it failed.
static bool Copy(const std::string& from, const std::string& to, const std::string& folder,
                 std::string& said)
{
    const DWORD error = CopyOneFile(from, to);
    if (!error)
        return true;
    said = Words(Text::kWindowInstallFailed, {folder, NameOf(from), ErrorText(TheApp.Lang, error)});
    return false;
}

// SameFile: whether the two paths name one file, as the file system knows it (whatever
// the case, separators or links of the names).
static bool SameFile(const std::string& one, const std::string& other)
{
    BY_HANDLE_FILE_INFORMATION facts[2] = {};
    const std::string* paths[2] = {&one, &other};
    for (int i = 0; i < 2; ++i) {
        const HANDLE file = CreateFileW(WidePath(*paths[i]).c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const BOOL known = GetFileInformationByHandle(file, &facts[i]);
        CloseHandle(file);
        if (!known)
            return false;
    }
    return facts[0].dwVolumeSerialNumber == facts[1].dwVolumeSerialNumber &&
           facts[0].nFileIndexHigh == facts[1].nFileIndexHigh &&
           facts[0].nFileIndexLow == facts[1].nFileIndexLow;
}

// Install: the refusals and questions, then the copies; what to say of it. saved is what
// was told of a save made on the way ("" when none was).
static std::string Install(const std::string& folder, std::string& saved)
{
    const std::string under = UnderFolder(folder, ProgramFiles());
    if (!under.empty())
        return Words(Text::kWindowInstallProgramFiles, {folder, under});
    const std::string dll = PlugInInFolder(folder);
    // The plug-in the window works on would be copied over itself.
    if (SameFile(dll, TheApp.Dll))
        return Words(Text::kWindowInstallSameFolder, {folder});
    const std::string list = BesideModule(dll, varnok::kZoneListExtension);
    const std::optional<FileVersion> ours = VersionOf(TheApp.Dll);
    const std::optional<FileVersion> theirs = Exists(dll) ? VersionOf(dll) : std::nullopt;
    if (AskBeforeReplacing(ours, theirs) &&
        Ask(Words(Text::kWindowInstallNewer,
                  {folder, VersionText(*theirs), ours ? VersionText(*ours) : "?"}),
            kQuestion) != IDYES)
        return Words(Text::kWindowInstallKept, {folder});
    // What is installed is the list on disk: changes not saved yet are saved first, or left
    // out when the user says so.
    if (Unsaved()) {
        const int answer = Ask(Words(Text::kWindowInstallUnsaved, {}),
                               MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return Words(Text::kWindowNothingInstalled, {});
        if (answer == IDYES && !SaveList(saved))
            return "";      // the notice says why it was not saved
    }
    if (!Exists(TheApp.ListPath))
        return Words(Text::kWindowInstallNoList, {NameOf(TheApp.ListPath)});
    std::string said;
    if (!Copy(TheApp.Dll, dll, folder, said))
        return said;
    // The list there already may be the user's own: it is kept beside the new one.
    if (Exists(list) && !Copy(list, list + kBackupExtension, folder, said))
        return said;
    if (!Copy(TheApp.ListPath, list, folder, said))
        return said;
    return Words(Text::kWindowInstalled, {NameOf(dll), NameOf(list), folder}) +
           OfferDailyCheck(folder);
}

void InstallInto(const std::string& chosen)
{
    std::string folder = FullPath(chosen);
    if (folder.empty())
        return;
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    std::string saved;
    const std::string said = Install(folder, saved);
    // A save on the way reads the list anew, and tells both.
    if (!saved.empty())
        StartCheck(said.empty() ? saved : saved + "\n" + said);
    else if (!said.empty())
        SetNotice({said});
}

void OnInstall()
{
    const std::string folder = ChooseFolder(Words(Text::kWindowInstallChoose, {}));
    if (!folder.empty())
        InstallInto(folder);
}

}  // namespace varnok_window
