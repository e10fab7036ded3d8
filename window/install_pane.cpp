// "Install into the mail client...": the plug-in folder asked for with Windows' folder dialog,
// refused under Program Files and in the window's own folder with the reason, a folder that
// does not look like the mail client's PlugIns folder installed into only when the user says
// so, a newer varnok.dll there replaced only when the user says so, changes to the zone list
// saved first when the user says so. The list is installed only as its last check found it:
// a list changed since is checked first, and the install goes on when the check ends; zones
// that would harm the user's mail are named, and installed only unticked. Then varnok.dll and
// the saved list are copied there (a list there already kept as varnok.rbl.bak), the next
// steps said, the folder remembered for the next start, and the window edits the installed
// list.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

#include "contract/contract.h"
#include "contract/module_path.h"
#include "engine/windows/error_text.h"
#include "engine/windows/files.h"
#include "engine/windows/text_codes.h"
#include "engine/windows/user_data.h"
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

// Joined: the texts that are not empty, a line each.
static std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts) {
        if (!text.empty())
            joined += (joined.empty() ? "" : "\n") + text;
    }
    return joined;
}

// PlugInsInside: the name of a folder named PlugIns in folder, as written there; "" when none.
static std::string PlugInsInside(const std::string& folder)
{
    WIN32_FIND_DATAW found = {};
    const HANDLE search = FindFirstFileW(WidePath(folder + "\\" + kPlugInsName).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return "";
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Utf8(found.cFileName) : "";
}

// FolderQuestion: the question to ask before installing into folder, which may not be the
// one the mail client reads; "" when it looks like that one.
static std::string FolderQuestion(const std::string& folder)
{
    const FolderSeen seen = LookOfFolder(folder, PlugInsInside(folder));
    switch (seen.Look) {
    case FolderLook::kPlugIns:
        return "";
    case FolderLook::kBelowPlugIns:
        return Words(Text::kWindowInstallBelowPlugIns, {folder, seen.PlugIns});
    case FolderLook::kHoldsPlugIns:
        return Words(Text::kWindowInstallHoldsPlugIns, {folder, seen.PlugIns});
    case FolderLook::kElsewhere:
        break;
    }
    return Words(Text::kWindowInstallElsewhere, {folder});
}

// CheckedAsOnDisk: whether the list on disk is the one the last check read, and that check
// ended with its verdicts.
static bool CheckedAsOnDisk()
{
    if (TheApp.Check != CheckStage::kChecked || !TheApp.Report.Checked ||
        TheApp.Report.List.Problem != ZoneListProblem::kNone)
        return false;
    std::string now;
    return ReadFileBytes(TheApp.ListPath, now) == 0 && now == TheApp.Report.List.File;
}

// An install that waits for the check of its list: the folder, the check's job, and what was
// told of a save on the way.
struct WaitingInstall {
    std::string Folder;
    int Job = 0;
    std::string Saved;
};
static WaitingInstall Waiting;

// The harm question's answer that unticks the zones and installs: the question's yes, so
// that Enter and the window's tests take it as any question's yes.
constexpr int kUntickAndInstall = IDYES;

// AskAboutHarm: the zones that would harm the user's mail named, each with what it would do;
// whether the user says to untick them and install.
static bool AskAboutHarm(const std::vector<HarmfulZone>& harmful)
{
    std::vector<std::string> lines;
    lines.reserve(harmful.size());
    for (const HarmfulZone& zone : harmful)
        lines.push_back(Words(Text::kWindowHarmZone, {zone.Zone, Words(zone.Harm)}));
    // A blank line between the zones and the choice.
    const std::string content = Joined(lines) + "\n\n" + Words(Text::kWindowHarmChoice, {});
    const std::wstring title = Wide(Words(Text::kWindowTitle, {}));
    const std::wstring heading =
        Wide(Words(Text::kWindowHarmHeading, {std::to_string(harmful.size())}));
    const std::wstring body = Wide(content);
    const std::wstring untick = Wide(Words(Text::kWindowHarmUntick, {}));
    const TASKDIALOG_BUTTON buttons[] = {{kUntickAndInstall, untick.c_str()}};
    TASKDIALOGCONFIG config = {};
    config.cbSize = sizeof config;
    config.hwndParent = TheApp.Window;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = heading.c_str();
    config.pszContent = body.c_str();
    config.cButtons = 1;
    config.pButtons = buttons;
    config.nDefaultButton = kUntickAndInstall;
    int pressed = IDCANCEL;
    // A dialog that cannot be shown installs nothing, as Cancel does.
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return false;
    return pressed == kUntickAndInstall;
}

// Untick: the zones switched off in the list shown.
static void Untick(const std::vector<HarmfulZone>& harmful)
{
    for (ZoneRow& row : TheApp.Edit.Rows) {
        for (const HarmfulZone& zone : harmful) {
            if (row.Zone == zone.Zone)
                row.On = false;
        }
    }
    FillZoneList();
}

// Copies: the plug-in and the list copied into folder; what to say when one failed, "" when
// both were.
static std::string Copies(const std::string& folder)
{
    const std::string dll = PlugInInFolder(folder);
    const std::string list = BesideModule(dll, varnok::kZoneListExtension);
    std::string said;
    if (!Copy(TheApp.Dll, dll, folder, said))
        return said;
    // The list there already may be the user's own: it is kept beside the new one.
    if (Exists(list) && !Copy(list, list + kBackupExtension, folder, said))
        return said;
    if (!Copy(TheApp.ListPath, list, folder, said))
        return said;
    return "";
}

// Finish: the checked list installed into folder, its harmful zones unticked first when the
// user says so; told is what to say before the outcome (a save on the way).
static void Finish(const std::string& folder, std::string told)
{
    const std::vector<HarmfulZone> harmful =
        HarmfulZones(TheApp.Report.Review.Zones, TheApp.Report.Checks);
    if (!harmful.empty()) {
        if (!AskAboutHarm(harmful)) {
            SetNotice({told, Words(Text::kWindowNothingInstalled, {})});
            return;
        }
        // The zones left are those the check found harmless: the list saved without the
        // others needs no check of its own.
        Untick(harmful);
        std::string saved;
        if (!SaveList(saved))
            return;         // the notice says why
        told = Joined({told, saved});
    }
    const std::string failed = Copies(folder);
    if (!failed.empty()) {
        // A list saved on the way is read anew, as any save is.
        if (!harmful.empty())
            StartCheck(Joined({told, failed}));
        else
            SetNotice({told, failed});
        return;
    }
    const std::string dll = PlugInInFolder(folder);
    std::string said = Words(Text::kWindowInstalled,
                             {NameOf(dll), NameOf(BesideModule(dll, varnok::kZoneListExtension)),
                              folder, std::string(varnok::kHitFlagLine) + "1"}) +
                       OfferDailyCheck(folder);
    // The window goes on with the installed list, the one the mail client reads.
    TheApp.InstalledFolder = FolderOf(dll);
    TheApp.Dll = dll;
    TheApp.ListPath = BesideModule(dll, varnok::kZoneListExtension);
    ShowListPath();
    const DWORD error = RememberInstalledFolder(folder);
    if (error)
        said += "\n" + Words(Text::kWindowInstallNotRemembered, {ErrorText(TheApp.Lang, error)});
    StartCheck(Joined({told, said}));
}

// Prepare: the refusals and questions before the list's check; none when the install may go
// on, else what to say ("": the notice says it). saved is told of a save made on the way.
static std::optional<std::string> Prepare(const std::string& folder, std::string& saved)
{
    const std::string under = UnderFolder(folder, ProgramFiles());
    if (!under.empty())
        return Words(Text::kWindowInstallProgramFiles, {folder, under});
    const std::string dll = PlugInInFolder(folder);
    // The plug-in the window works on would be copied over itself.
    if (SameFile(dll, TheApp.Dll))
        return Words(Text::kWindowInstallSameFolder, {folder});
    const std::string question = FolderQuestion(folder);
    if (!question.empty() && Ask(question, kQuestion | MB_ICONWARNING) != IDYES)
        return Words(Text::kWindowNothingInstalled, {});
    const std::optional<FileVersion> ours = VersionOf(TheApp.Dll);
    const std::optional<FileVersion> theirs = Exists(dll) ? VersionOf(dll) : std::nullopt;
    if (AskBeforeReplacing(ours, theirs) &&
        Ask(Words(Text::kWindowInstallNewer,
                  {folder, VersionText(*theirs), ours ? VersionText(*ours) : "?"}),
            kQuestion) != IDYES)
        return Words(Text::kWindowInstallKept, {folder});
    // What is installed is the list on disk: changes not saved yet are saved first, or
    // dropped when the user says so.
    if (Unsaved()) {
        const int answer = Ask(Words(Text::kWindowInstallUnsaved, {}),
                               MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return Words(Text::kWindowNothingInstalled, {});
        if (answer == IDYES && !SaveList(saved))
            return "";      // the notice says why it was not saved
        if (answer == IDNO && CheckedAsOnDisk()) {
            TheApp.Edit = EditOf(TheApp.Report.List.File, TheApp.Report.Review);
            FillZoneList();
        }
    }
    if (!Exists(TheApp.ListPath))
        return Words(Text::kWindowInstallNoList, {NameOf(TheApp.ListPath)});
    return std::nullopt;
}

void InstallInto(const std::string& chosen)
{
    std::string folder = FullPath(chosen);
    if (folder.empty())
        return;
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    Waiting = {};
    std::string saved;
    const std::optional<std::string> stop = Prepare(folder, saved);
    if (stop) {
        // A save on the way reads the list anew, and tells both.
        if (!saved.empty())
            StartCheck(Joined({saved, *stop}));
        else if (!stop->empty())
            SetNotice({*stop});
        return;
    }
    if (CheckedAsOnDisk()) {
        Finish(folder, saved);
        return;
    }
    // The list changed since its check (a save on the way, an edit in Notepad) or was never
    // checked whole: it is checked now, and installed when the check ends.
    StartCheck(Joined({saved, Words(Text::kWindowInstallChecking, {folder})}));
    Waiting = {folder, TheApp.Job, saved};
}

void ContinueInstall()
{
    // Only the check this install started; one cancelled has another number by now.
    if (Waiting.Folder.empty() || Waiting.Job != TheApp.Job)
        return;
    const WaitingInstall waited = Waiting;
    Waiting = {};
    if (!CheckedAsOnDisk()) {
        SetNotice({waited.Saved, Words(Text::kWindowInstallNotChecked, {})});
        return;
    }
    Finish(waited.Folder, waited.Saved);
}

void OnInstall()
{
    const std::string folder = ChooseFolder(Words(Text::kWindowInstallChoose, {}));
    if (!folder.empty())
        InstallInto(folder);
}

}  // namespace varnok_window
