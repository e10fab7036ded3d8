// The daily check's box in the window, the question Install asks once, and the zone a
// notification opened the window on.
#include <windows.h>
#include <commctrl.h>

#include "engine/windows/error_text.h"
#include "engine/windows/files.h"
#include "engine/windows/text_codes.h"
#include "engine/windows/user_data.h"
#include "window/app.h"
#include "window/watch_task.h"
#include "window/watch_window.h"

namespace varnok_window {

using namespace varnok_engine;

std::string ZoneAsked;

// The file whose presence says that Install asked for the daily check once already.
constexpr char kAskedFile[] = "daily-check-asked.txt";

// WatchedFolder: the folder the task checks: the one Install copied into, else the one shown.
static std::string WatchedFolder()
{
    const std::string installed = InstalledFolder();
    return !installed.empty() ? installed : FolderOf(TheApp.Dll);
}

void ShowWatchTask()
{
    HRESULT error = S_OK;
    const WatchTask task = ReadWatchTask(error);
    const std::string text = task.LastRun.empty()
                                 ? Words(Text::kWindowWatchBox, {})
                                 : Words(Text::kWindowWatchBoxLastRun, {Utf8(task.LastRun)});
    SetWindowTextW(Item(kWatchBox), Wide(text).c_str());
    SendMessageW(Item(kWatchBox), BM_SETCHECK, task.Exists ? BST_CHECKED : BST_UNCHECKED, 0);
}

// TurnOn: the task registered for folder; the notice's line.
static std::string TurnOn(const std::string& folder)
{
    const HRESULT result = RegisterWatchTask(ThisProgram(), folder);
    if (FAILED(result))
        return Words(Text::kWindowWatchFailed,
                     {ErrorText(TheApp.Lang, static_cast<DWORD>(result))});
    return Words(Text::kWindowWatchOn, {folder});
}

void OnWatchBox()
{
    const bool on = SendMessageW(Item(kWatchBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::string said;
    if (on) {
        said = TurnOn(WatchedFolder());
    } else {
        const HRESULT result = RemoveWatchTask();
        said = SUCCEEDED(result) ? Words(Text::kWindowWatchOff, {})
                                 : Words(Text::kWindowWatchFailed,
                                         {ErrorText(TheApp.Lang, static_cast<DWORD>(result))});
    }
    ShowWatchTask();
    SetNotice({said});
}

std::string OfferDailyCheck(const std::string& folder)
{
    HRESULT error = S_OK;
    std::string said;
    if (ReadWatchTask(error).Exists) {
        said = "\n" + TurnOn(folder);       // the check follows the plug-in to its new folder
    } else {
        DWORD why = 0;
        const std::string data = UserDataFolder(why);
        // Asked once: a No stays a No until the box is ticked. Without a user data folder
        // the question cannot be remembered, and is not asked.
        if (data.empty() || Exists(data + kAskedFile) ||
            WriteNewFile(data + kAskedFile, "asked\r\n") != 0)
            return "";
        if (Ask(Words(Text::kWindowWatchAsk, {}), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) ==
            IDYES)
            said = "\n" + TurnOn(folder);
    }
    ShowWatchTask();
    return said;
}

// ZoneText: the zone of the zone list's line item.
static std::wstring ZoneText(HWND list, int item)
{
    wchar_t text[256] = {};
    LVITEMW cell = {};
    cell.iSubItem = 0;
    cell.pszText = text;
    cell.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(&cell));
    return text;
}

void ShowAskedZone()
{
    if (ZoneAsked.empty())
        return;
    const std::string zone = ZoneAsked;
    ZoneAsked.clear();
    const HWND list = Item(kZoneList);
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        if (ZoneText(list, item) != Wide(zone))
            continue;
        LVITEMW state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(&state));
        SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
        SetFocus(list);
        // The row may have been selected already (the first row is, on opening), which
        // tells nothing: its whole text is shown here.
        SetDetail(DetailOf(list, item));
        std::vector<std::string> lines = TheApp.NoticeLines;
        lines.push_back(Words(Text::kWindowWatchSwitchOff, {zone}));
        SetNotice(lines);
        return;
    }
}

}  // namespace varnok_window
