// window-driver.exe: plays the user of Varnok Setup.exe for the window's tests, through the
// controls' own messages: texts read with WM_GETTEXT, list view items read and ticked through
// a buffer in the window's process (VirtualAllocEx, ReadProcessMemory), buttons pressed with
// BM_CLICK, files dropped with a WM_DROPFILES built in GlobalAlloc'ed memory. It runs the
// steps its arguments name, one after another, and writes what it reads, a line each, in
// UTF-8 to the file --out names, after a first line "started":
//
//   start PROGRAM LANG FOLDER  start the window (FOLDER "-": none given), wait until it rests
//   open PROGRAM LANG FOLDER   the same, without the wait
//   watch PROGRAM LANG FOLDER  start the daily check (--watch) on FOLDER; write its
//                              notification's text, "notification: LINE" each, or, when it
//                              shows none, "watch exit STATUS"
//   click-notification         click the notification, then wait for the window it opens
//                              and until it rests: the steps after it work on that window
//   zones | results            each list line: "[x] cell | cell | cell" ([ ] unticked, [-] none)
//   groups                     each results line: "INDENT PARAM cell | cell", its indent and
//                              the number the window keeps with it
//   progress                   write "progress POS of HIGH", the progress bar's place and range
//   notice | title | texts     the notice box, a line each; the title; every control's text
//   tick ZONE on|off           the zone's box ticked or not, as a click on it does
//   signs zones|results        each list line's icon and info tip: "sign N | TIP" (N the
//                              item's image, "-" for none); each line is selected to read it
//   info-bar                   the information bar's lines, "info-bar: LINE" each, or
//                              "info-bar: (hidden)"
//   select ZONE                the zone's line selected
//   select-result N            the results' line N (from 0) selected
//   type CONTROL TEXT          the edit box's text set
//   click CONTROL              the button pressed; then wait until the window rests
//   enter CONTROL              Enter pressed in the box, which gets the focus first
//   escape                     Esc pressed
//   box                        wait for a message box, write "box: TEXT", then its buttons'
//                              texts, "buttons: A | B"
//   answer yes|no|cancel       press that button of the message box
//   pick PATH...               wait for Windows' file or folder dialog, type PATH in its name
//                              box (several: each in quotes, as a user picks several files),
//                              press OK, wait until the dialog is gone and the window rests
//   drop PATH...               drop the files on the window; then wait until it rests
//   drop-busy PATH...          the same, waiting only until the window is busy with them
//   rest                       wait until the window rests
//   drop-on CONTROL PATH...    drop the files on the window at the control's middle, then
//                              wait until it rests (drop-busy-on: until it is busy)
//   window compare|main        the steps after it work on the Compare lists window (waited
//                              for; it has a Cancel, a notice and a table of its own) or the
//                              main window
//   count PROGRAM              write "count N", the processes running PROGRAM (a file name)
//   overlaps                   each pair of visible controls that overlap, and each one that
//                              stands out of the client area ("outside NAME")
//   keys KEY...                each key pressed as the keyboard does (SendInput), to the
//                              window brought to the front: "tab", "shift+tab", "alt+z",
//                              "ctrl+s", "enter", "escape", "delete", "f5", "space"; then rest
//   focus                      write "focus NAME", the control with the focus ("none")
//   default                    write "default NAME", the button Enter presses ("none")
//   names                      each control's accessible name, "name NAME: TEXT": what
//                              Windows' accessibility gives, or (where Wine's gives none, as
//                              for a list view) the label just before it, as Windows reads it
//   shrink                     the window made as small as it lets itself be; "size WxH"
//   balloon                    write "balloon NAME", the control a shown balloon points at
//                              ("balloon none")
//   clipboard                  write "clipboard: TEXT", the clipboard's text
//   dialog                     wait for a dialog, write "dialog: TITLE"
//   close                      ask the window to close (unless it is closed already), wait
//                              for its program to end, and write "exit STATUS SECONDS"
//   wait SECONDS               sleep
//   mark TEXT                  write "mark TEXT" (a script waiting for that moment reads it)
//   frame                      write "frame WIDTHxHEIGHT+X+Y", the window with its frame
//   pid                        write "pid N", the window's process id
//   clock                      write "clock SECONDS", the time since the driver started
//   place                      write "place WIDTHxHEIGHT+X+Y", the client area on the screen
//   write PATH TEXT            the file written anew with TEXT (\r and \n in it read as CR, LF)
//
// CONTROL is a control's name below, for the number the window gives it (window/controls.h).
//
// Every wait is bounded: a step that waits too long writes "timeout STEP what it waited for",
// one that cannot go on "driver failed: why"; either way the driver then ends the window it
// started and exits with a non-zero status, and so does a step that runs past kStepSeconds in
// a wait of Windows' own. After the last step it ends the window too and writes "done", so that
// a test knows every program it started has ended.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "window/controls.h"

namespace {

namespace ids = varnok_window;

const std::map<std::string, int> kControls = {
    {"open", ids::kOpenButton}, {"notice", ids::kNotice}, {"list-label", ids::kListLabel},
    {"zones", ids::kZoneList}, {"add-label", ids::kAddLabel}, {"add-edit", ids::kAddEdit},
    {"add", ids::kAddButton}, {"remove", ids::kRemoveButton}, {"save", ids::kSaveButton},
    {"check", ids::kCheckButton}, {"address-label", ids::kAddressLabel},
    {"address-edit", ids::kAddressEdit}, {"look-up", ids::kLookUpButton},
    {"try", ids::kTryButton}, {"install", ids::kInstallButton}, {"progress", ids::kProgress},
    {"cancel", ids::kCancelButton}, {"results", ids::kResults},
    {"save-table", ids::kSaveTableButton}, {"watch-box", ids::kWatchBox},
    {"compare-lists", ids::kCompareButton},
    {"good-label", ids::kGoodLabel}, {"good", ids::kGoodEdit}, {"good-browse", ids::kGoodBrowse},
    {"spam-label", ids::kSpamLabel}, {"spam", ids::kSpamEdit}, {"spam-browse", ids::kSpamBrowse},
    {"compare", ids::kCompareRunButton}, {"switch-off", ids::kSwitchOffButton},
    {"save-table", ids::kSaveTableButton}, {"steps", ids::kSteps},
    {"rule-label", ids::kRuleLabel}, {"rule-edit", ids::kRuleEdit}, {"copy", ids::kCopyButton},
    {"notice-name", ids::kNoticeName}, {"results-name", ids::kResultsName},
    {"progress-label", ids::kProgressLabel},
};

constexpr wchar_t kWindowClass[] = L"VarnokSetupWindow";
constexpr wchar_t kCompareClass[] = L"VarnokCompareWindow";
constexpr wchar_t kNotificationClass[] = L"VarnokWatchNotice";   // never shown
constexpr UINT kNotificationMessage = WM_APP + 1;                // the icon's events
constexpr DWORD kRestSeconds = 90;       // the longest a check may take in the tests
constexpr DWORD kAnswerMs = 10000;       // the longest the window may take to answer a message
constexpr DWORD kStepSeconds = 150;      // beyond every bounded wait of one step

FILE* out = nullptr;
CRITICAL_SECTION writing;                // the steps' lines and the watchdog's
HWND window = nullptr;                   // the window the steps work on
HWND main_window = nullptr;
HANDLE process = nullptr;
DWORD process_id = 0;
std::string running_step = "start";      // for a timeout's line

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return "";
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                        size, nullptr, nullptr);
    return text;
}

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return L"";
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

void Write(const std::string& line)
{
    EnterCriticalSection(&writing);
    std::fputs((line + "\n").c_str(), out);
    std::fflush(out);
    LeaveCriticalSection(&writing);
}

// EndWindow: the window's program ended, if it was started and runs still. Its dry run's
// second run sees its lifeline break with it, and ends too.
void EndWindow(UINT status)
{
    if (!process)
        return;
    TerminateProcess(process, status);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
    process = nullptr;
}

// End: the last line written, the window ended, and the driver with it. Called from the
// watchdog too: the lock is never let go, so that no step writes after the last line.
[[noreturn]] void End(const std::string& line, UINT status)
{
    EnterCriticalSection(&writing);
    std::fputs((line + "\n").c_str(), out);
    std::fflush(out);
    EndWindow(99);
    ExitProcess(status);
}

[[noreturn]] void Fail(const std::string& why)
{
    End("driver failed: " + why, 2);
}

[[noreturn]] void TimedOut(const std::string& waiting_for)
{
    End("timeout " + running_step + " " + waiting_for, 3);
}

// Send: a message sent to a control of the window, its answer awaited at most kAnswerMs.
LRESULT Send(HWND control, UINT message, WPARAM wparam, LPARAM lparam)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(control, message, wparam, lparam, SMTO_NORMAL, kAnswerMs, &result)) {
        if (!IsWindow(control))
            Fail("the window is gone");
        TimedOut("the window did not answer in " + std::to_string(kAnswerMs / 1000) + " s");
    }
    return static_cast<LRESULT>(result);
}

// ---- the watchdog ----

// A step's own waits are bounded; one in Windows' own calls (a focus change the window's
// thread never takes, say) is bounded by the watchdog, which ends the driver when a step runs
// past its limit.
HANDLE step_begun = nullptr;             // set as each step begins
DWORD step_limit_ms = kStepSeconds * 1000;

DWORD WINAPI Watch(void*)
{
    for (;;) {
        if (WaitForSingleObject(step_begun, step_limit_ms) == WAIT_TIMEOUT)
            TimedOut("ran past " + std::to_string(step_limit_ms / 1000) + " s");
    }
}

void BeginStep(const std::string& name, DWORD extra_seconds = 0)
{
    EnterCriticalSection(&writing);
    running_step = name;
    step_limit_ms = (kStepSeconds + extra_seconds) * 1000;
    LeaveCriticalSection(&writing);
    SetEvent(step_begun);
}

HWND Control(const std::string& name)
{
    const auto found = kControls.find(name);
    if (found == kControls.end())
        Fail("no control " + name);
    const HWND control = GetDlgItem(window, found->second);
    if (!control)
        Fail("the window has no control " + name);
    return control;
}

std::string TextOf(HWND control)
{
    wchar_t text[8192] = {};
    Send(control, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(text));
    return Utf8(text);
}

// ---- the list views, through a buffer in the window's process ----

class Remote {
public:
    explicit Remote(std::size_t size)
        : size_(size), at_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))
    {
        if (!at_)
            Fail("VirtualAllocEx: " + std::to_string(GetLastError()));
    }
    ~Remote() { VirtualFreeEx(process, at_, 0, MEM_RELEASE); }
    void* At(std::size_t offset = 0) const { return static_cast<char*>(at_) + offset; }
    void Put(const void* data, std::size_t size, std::size_t offset = 0) const
    {
        if (!WriteProcessMemory(process, At(offset), data, size, nullptr))
            Fail("WriteProcessMemory: " + std::to_string(GetLastError()));
    }
    void Get(void* data, std::size_t size, std::size_t offset = 0) const
    {
        if (!ReadProcessMemory(process, At(offset), data, size, nullptr))
            Fail("ReadProcessMemory: " + std::to_string(GetLastError()));
    }

private:
    std::size_t size_;
    void* at_;
};

constexpr std::size_t kCellChars = 4096;

std::string Cell(HWND list, int item, int column)
{
    Remote remote(sizeof(LVITEMW) + kCellChars * sizeof(wchar_t));
    LVITEMW cell = {};
    cell.iSubItem = column;
    cell.pszText = static_cast<wchar_t*>(remote.At(sizeof(LVITEMW)));
    cell.cchTextMax = kCellChars;
    remote.Put(&cell, sizeof cell);
    Send(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(remote.At()));
    std::wstring text(kCellChars, L'\0');
    remote.Get(text.data(), kCellChars * sizeof(wchar_t), sizeof(LVITEMW));
    text.resize(wcslen(text.c_str()));
    return Utf8(text);
}

int Columns(HWND list)
{
    const HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER, 0, 0));
    return static_cast<int>(Send(header, HDM_GETITEMCOUNT, 0, 0));
}

void WriteList(HWND list)
{
    const int count = static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0));
    const int columns = Columns(list);
    for (int item = 0; item < count; ++item) {
        const UINT state = static_cast<UINT>(
            Send(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK));
        const UINT box = (state & LVIS_STATEIMAGEMASK) >> 12;
        std::string line = box == 2 ? "[x]" : box == 1 ? "[ ]" : "[-]";
        for (int column = 0; column < columns; ++column)
            line += (column ? " | " : " ") + Cell(list, item, column);
        Write(line);
    }
}

// WriteGroups: each line of the results with its indent and its number (lParam), which say
// the group it stands in and whether it heads one.
void WriteGroups(HWND list)
{
    const int count = static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0));
    const int columns = Columns(list);
    for (int item = 0; item < count; ++item) {
        Remote remote(sizeof(LVITEMW));
        LVITEMW asked = {};
        asked.mask = LVIF_INDENT | LVIF_PARAM;
        asked.iItem = item;
        remote.Put(&asked, sizeof asked);
        Send(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At()));
        remote.Get(&asked, sizeof asked);
        std::string line = std::to_string(asked.iIndent) + " " + std::to_string(asked.lParam);
        for (int column = 0; column < columns; ++column)
            line += (column ? " | " : " ") + Cell(list, item, column);
        Write(line);
    }
}

int ItemOf(HWND list, const std::string& first_cell)
{
    const int count = static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        if (Cell(list, item, 0) == first_cell)
            return item;
    }
    Fail("no line " + first_cell);
}

void SetState(HWND list, int item, UINT mask, UINT state)
{
    Remote remote(sizeof(LVITEMW));
    LVITEMW change = {};
    change.stateMask = mask;
    change.state = state;
    remote.Put(&change, sizeof change);
    Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(remote.At()));
}

// Tip: the item's whole text as the window gives its info tip. The list view asks for that
// tip with a WM_NOTIFY, which Wine does not carry from another process; the window shows the
// same text after the notice when the item is selected, and it is read there.
std::string Tip(HWND list, int item)
{
    // Selected anew, so that the window shows its text even for the row selected on opening.
    SetState(list, item, LVIS_SELECTED, 0);
    SetState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const std::string notice = TextOf(Control("notice"));
    const std::size_t last = notice.rfind("\r\n");
    return last == std::string::npos ? notice : notice.substr(last + 2);
}

void WriteSigns(HWND list)
{
    const int count = static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        Remote remote(sizeof(LVITEMW));
        LVITEMW image = {};
        image.mask = LVIF_IMAGE;
        image.iItem = item;
        remote.Put(&image, sizeof image);
        Send(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At()));
        remote.Get(&image, sizeof image);
        Write("sign " + (image.iImage >= 0 ? std::to_string(image.iImage) : std::string("-")) +
              " | " + Tip(list, item));
    }
}

// ---- waiting ----

// Rest: until the window is busy no more (its Cancel button is disabled) and answers.
void Rest()
{
    Sleep(300);
    if (!IsWindow(window))
        return;             // closed (Esc when idle closes it)
    const DWORD start = GetTickCount();
    while (IsWindowEnabled(Control("cancel"))) {
        if (GetTickCount() - start > kRestSeconds * 1000)
            TimedOut("the window stayed busy for " + std::to_string(kRestSeconds) + " s");
        Sleep(100);
    }
    // A window that closes meanwhile rests too.
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMs, &ignored) &&
        IsWindow(window))
        TimedOut("the window did not answer in " + std::to_string(kAnswerMs / 1000) + " s");
}

struct Found {
    DWORD Pid;
    const wchar_t* Class;
    HWND Window;
};

BOOL CALLBACK FindTopLevel(HWND candidate, LPARAM context)
{
    Found& found = *reinterpret_cast<Found*>(context);
    DWORD pid = 0;
    GetWindowThreadProcessId(candidate, &pid);
    wchar_t name[64] = {};
    GetClassNameW(candidate, name, 64);
    // Pid 0: any process's; the notification's window is never shown.
    const bool shown = IsWindowVisible(candidate) || wcscmp(found.Class, kNotificationClass) == 0;
    if ((pid == found.Pid || found.Pid == 0) && wcscmp(name, found.Class) == 0 && shown) {
        found.Window = candidate;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForWindow(const wchar_t* window_class, DWORD seconds)
{
    const DWORD start = GetTickCount();
    for (;;) {
        Found found = {process_id, window_class, nullptr};
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&found));
        if (found.Window)
            return found.Window;
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
            Fail("the window's program ended");
        if (GetTickCount() - start > seconds * 1000)
            return nullptr;
        Sleep(100);
    }
}

// ---- the steps ----

void Start(const std::string& program, const std::string& language, const std::string& folder,
           bool rest)
{
    std::wstring line = L"\"" + Wide(program) + L"\" --lang " + Wide(language);
    if (folder != "-")
        line += L" \"" + Wide(folder) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(Wide(program).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started))
        Fail("cannot start " + program + ": " + std::to_string(GetLastError()));
    CloseHandle(started.hThread);
    process = started.hProcess;
    process_id = started.dwProcessId;
    window = main_window = WaitForWindow(kWindowClass, 30);
    if (!window)
        TimedOut("no window came in 30 s");
    if (rest)
        Rest();
}

// StartWatch: the daily check started on folder, and its notification's text written; the
// check that shows none is waited for, and its exit status written.
HWND StartWatch(const std::string& program, const std::string& language,
                const std::string& folder)
{
    std::wstring line = L"\"" + Wide(program) + L"\" --lang " + Wide(language) +
                        L" --watch \"" + Wide(folder) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(Wide(program).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started))
        Fail("cannot start " + program + ": " + std::to_string(GetLastError()));
    CloseHandle(started.hThread);
    const DWORD start = GetTickCount();
    for (;;) {
        Found found = {started.dwProcessId, kNotificationClass, nullptr};
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&found));
        if (found.Window) {
            const std::string text = TextOf(found.Window);
            std::size_t at = 0;
            for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
                Write("notification: " + text.substr(at, end - at));
            Write("notification: " + text.substr(at));
            process = started.hProcess;
            process_id = started.dwProcessId;
            return found.Window;
        }
        if (WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0) {
            DWORD status = 0;
            GetExitCodeProcess(started.hProcess, &status);
            CloseHandle(started.hProcess);
            Write("watch exit " + std::to_string(status));
            return nullptr;
        }
        if (GetTickCount() - start > kRestSeconds * 1000)
            TimedOut("no notification and no end in " + std::to_string(kRestSeconds) + " s");
        Sleep(100);
    }
}

// ClickNotification: the balloon clicked, as the notification area tells its owner; then the
// window it opens is the one the steps work on.
void ClickNotification(HWND notification)
{
    if (!notification)
        Fail("no notification to click");
    PostMessageW(notification, kNotificationMessage, 1, NIN_BALLOONUSERCLICK);
    WaitForSingleObject(process, kAnswerMs);
    CloseHandle(process);
    process = nullptr;
    const DWORD start = GetTickCount();
    for (;;) {
        Found found = {0, kWindowClass, nullptr};
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&found));
        if (found.Window) {
            window = found.Window;
            GetWindowThreadProcessId(window, &process_id);
            process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, process_id);
            Rest();
            return;
        }
        if (GetTickCount() - start > 30 * 1000)
            TimedOut("no window came in 30 s");
        Sleep(100);
    }
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n'))
            bytes += text[++i] == 'r' ? '\r' : '\n';
        else
            bytes += text[i];
    }
    FILE* file = _wfopen(Wide(path).c_str(), L"wb");
    if (!file)
        Fail("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void Click(const std::string& name)
{
    PostMessageW(Control(name), BM_CLICK, 0, 0);
    Rest();
}

void Focus(HWND control)
{
    const DWORD theirs = GetWindowThreadProcessId(window, nullptr);
    AttachThreadInput(GetCurrentThreadId(), theirs, TRUE);
    SetForegroundWindow(window);
    SetFocus(control);
    AttachThreadInput(GetCurrentThreadId(), theirs, FALSE);
}

void Key(HWND control, WPARAM key)
{
    PostMessageW(control, WM_KEYDOWN, key, 1);
    PostMessageW(control, WM_KEYUP, key, 0xC0000001);
    Rest();
}

HWND MessageBoxWindow()
{
    const HWND box = WaitForWindow(L"#32770", 20);
    if (!box)
        TimedOut("no message box or dialog came in 20 s");
    return box;
}

BOOL CALLBACK BoxText(HWND child, LPARAM context)
{
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (_wcsicmp(name, L"Static") == 0) {
        const std::string text = TextOf(child);
        if (!text.empty())
            *reinterpret_cast<std::string*>(context) += text;
    }
    return TRUE;
}

BOOL CALLBACK BoxButtons(HWND child, LPARAM context)
{
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    auto& buttons = *reinterpret_cast<std::string*>(context);
    if (_wcsicmp(name, L"Button") == 0 && IsWindowVisible(child))
        buttons += (buttons.empty() ? "" : " | ") + TextOf(child);
    return TRUE;
}

// Drop: a WM_DROPFILES as Explorer's drop hands it over: a DROPFILES block followed by the
// wide names, each ended, then one more NUL. The block is built with GlobalAlloc here and
// copied into the window's process, where a fixed block's handle is its address.
void Drop(const std::vector<std::string>& paths, bool rest, POINT at = {0, 0})
{
    std::wstring names;
    for (const std::string& path : paths)
        names += Wide(path) + L'\0';
    names += L'\0';
    const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
    auto* drop = static_cast<DROPFILES*>(memory);
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    drop->pt = at;
    memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
           names.size() * sizeof(wchar_t));
    void* theirs = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    if (!theirs || !WriteProcessMemory(process, theirs, memory, size, nullptr))
        Fail("cannot copy the drop into the window's process");
    GlobalFree(memory);
    PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(theirs), 0);
    if (rest) {
        Rest();
        return;
    }
    const DWORD start = GetTickCount();
    while (!IsWindowEnabled(Control("cancel"))) {
        if (GetTickCount() - start > 10000)
            TimedOut("the window did not take the drop in 10 s");
        Sleep(20);
    }
}

// Count: the processes whose program file is named name.
int Count(const std::string& name)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        Fail("CreateToolhelp32Snapshot: " + std::to_string(GetLastError()));
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        count += _wcsicmp(entry.szExeFile, Wide(name).c_str()) == 0;
    CloseHandle(snapshot);
    return count;
}

BOOL CALLBACK FirstEdit(HWND child, LPARAM context)
{
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    HWND& found = *reinterpret_cast<HWND*>(context);
    if (!found && _wcsicmp(name, L"Edit") == 0 && IsWindowVisible(child))
        found = child;
    return TRUE;
}

// Pick: the paths typed in the dialog's name box, one as it is, several each in quotes, then
// its OK button pressed; the window goes on once the dialog is gone.
void Pick(const std::vector<std::string>& paths)
{
    const HWND dialog = MessageBoxWindow();
    HWND edit = nullptr;
    EnumChildWindows(dialog, FirstEdit, reinterpret_cast<LPARAM>(&edit));
    if (!edit)
        Fail("the dialog has no name box");
    std::string typed = paths.size() == 1 ? paths[0] : "";
    for (std::size_t i = 0; paths.size() > 1 && i < paths.size(); ++i)
        typed += (i ? " \"" : "\"") + paths[i] + "\"";
    const std::wstring wide = Wide(typed);
    Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    const DWORD start = GetTickCount();
    while (IsWindow(dialog)) {
        if (GetTickCount() - start > 10000)
            TimedOut("the dialog stayed open 10 s after OK");
        Sleep(50);
    }
    Rest();
}

BOOL CALLBACK EachControl(HWND child, LPARAM context)
{
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(child);
    return TRUE;
}

std::vector<HWND> Children()
{
    std::vector<HWND> children;
    EnumChildWindows(window, EachControl, reinterpret_cast<LPARAM>(&children));
    std::vector<HWND> own;
    for (HWND child : children) {
        if (GetParent(child) == window)
            own.push_back(child);
    }
    return own;
}

std::string NameOf(HWND control)
{
    const int id = GetDlgCtrlID(control);
    for (const auto& entry : kControls) {
        if (entry.second == id)
            return entry.first;
    }
    return std::to_string(id);
}

void Overlaps()
{
    const std::vector<HWND> controls = Children();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            RECT a, b, both;
            GetWindowRect(controls[i], &a);
            GetWindowRect(controls[j], &b);
            if (IsWindowVisible(controls[i]) && IsWindowVisible(controls[j]) &&
                IntersectRect(&both, &a, &b))
                Write("overlap " + NameOf(controls[i]) + " " + NameOf(controls[j]));
        }
    }
}

bool Within(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void Outside()
{
    RECT client = {};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    for (HWND control : Children()) {
        RECT place = {};
        GetWindowRect(control, &place);
        if (IsWindowVisible(control) && !Within(place, client))
            Write("outside " + NameOf(control));
    }
}

// IsKey: whether a step's argument names a key: a named one, or one held with a modifier.
bool IsKey(const std::string& arg)
{
    static const char* const kNamed[] = {"tab", "enter", "escape", "delete", "f5", "space"};
    for (const char* named : kNamed) {
        if (arg == named)
            return true;
    }
    return arg.find('+') != std::string::npos;
}

// Keys: each key of chords ("alt+z") pressed and let go, its modifiers held around it.
void Keys(const std::vector<std::string>& chords)
{
    const std::map<std::string, WORD> named = {
        {"tab", VK_TAB}, {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"delete", VK_DELETE},
        {"f5", VK_F5}, {"space", VK_SPACE}};
    const DWORD theirs = GetWindowThreadProcessId(window, nullptr);
    AttachThreadInput(GetCurrentThreadId(), theirs, TRUE);
    SetForegroundWindow(window);
    AttachThreadInput(GetCurrentThreadId(), theirs, FALSE);
    for (const std::string& chord : chords) {
        std::vector<WORD> held;
        std::string key = chord;
        for (std::size_t plus; (plus = key.find('+')) != std::string::npos; key = key.substr(plus + 1)) {
            const std::string modifier = key.substr(0, plus);
            held.push_back(modifier == "alt" ? VK_MENU : modifier == "ctrl" ? VK_CONTROL : VK_SHIFT);
        }
        const auto found = named.find(key);
        const WORD code = found != named.end() ? found->second
                          : key.size() == 1    ? static_cast<WORD>(toupper(key[0]))
                                               : 0;
        if (!code)
            Fail("no key " + chord);
        std::vector<INPUT> inputs;
        auto press = [&inputs](WORD vk, bool up) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = vk;
            input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            inputs.push_back(input);
        };
        for (WORD modifier : held)
            press(modifier, false);
        press(code, false);
        press(code, true);
        for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
            press(*modifier, true);
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        Sleep(200);
        Rest();
    }
}

std::string FocusName()
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndFocus)
        return "none";
    return info.hwndFocus == window ? "window" : NameOf(info.hwndFocus);
}

// AccessibleName: the control's name as Windows' accessibility gives it to a screen reader.
std::string AccessibleName(HWND control)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          IID_IAccessible, reinterpret_cast<void**>(&object))))
        return "(no object)";
    VARIANT self = {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string said;
    if (SUCCEEDED(object->get_accName(self, &name)) && name)
        said = Utf8(name);
    SysFreeString(name);
    object->Release();
    if (!said.empty())
        return said;
    // The label just before the control, shown or not, its access key's "&" left out.
    const HWND before = GetWindow(control, GW_HWNDPREV);
    wchar_t kind[64] = {};
    if (!before || !GetClassNameW(before, kind, 64) || _wcsicmp(kind, L"Static") != 0)
        return "";
    for (char c : TextOf(before)) {
        if (c != '&')
            said += c;
    }
    return said;
}

struct Balloon {
    HWND Window;
};

BOOL CALLBACK FindBalloon(HWND candidate, LPARAM context)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(candidate, &pid);
    wchar_t name[64] = {};
    GetClassNameW(candidate, name, 64);
    if (pid == process_id && _wcsicmp(name, TOOLTIPS_CLASSW) == 0 && IsWindowVisible(candidate)) {
        reinterpret_cast<Balloon*>(context)->Window = candidate;
        return FALSE;
    }
    return TRUE;
}

// BalloonAt: the control whose bottom edge a shown balloon stands at, or "none".
std::string BalloonAt()
{
    Balloon found = {nullptr};
    EnumWindows(FindBalloon, reinterpret_cast<LPARAM>(&found));
    if (!found.Window)
        return "none";
    RECT tip = {};
    GetWindowRect(found.Window, &tip);
    // The control whose bottom edge is nearest the balloon's top, and under its middle.
    std::string nearest = "elsewhere";
    LONG least = 40;
    for (HWND control : Children()) {
        RECT place = {};
        GetWindowRect(control, &place);
        const int middle = (place.left + place.right) / 2;
        const LONG off = tip.top > place.bottom ? tip.top - place.bottom : place.bottom - tip.top;
        if (IsWindowVisible(control) && middle >= tip.left && middle <= tip.right && off < least) {
            least = off;
            nearest = NameOf(control);
        }
    }
    return nearest;
}

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return "(busy)";
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = Utf8(static_cast<const wchar_t*>(GlobalLock(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void Close()
{
    const DWORD start = GetTickCount();
    if (IsWindow(window))
        PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process, 20000) != WAIT_OBJECT_0)
        TimedOut("the window did not close in 20 s");
    DWORD status = 0;
    GetExitCodeProcess(process, &status);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", (GetTickCount() - start) / 1000.0);
    Write("exit " + std::to_string(status) + " " + seconds);
    CloseHandle(process);
    process = nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8(argv[i]));
    if (args.size() < 2 || args[0] != "--out")
        return 2;
    out = _wfopen(argv[2], L"wb");
    if (!out)
        return 2;
    InitializeCriticalSection(&writing);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The first line says the driver runs: a desktop that never started it shows as none.
    Write("started");
    const DWORD started = GetTickCount();
    step_begun = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const HANDLE watchdog = CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr);
    if (!step_begun || !watchdog)
        Fail("cannot start the watchdog: " + std::to_string(GetLastError()));
    auto next = [&](std::size_t& i) -> const std::string& {
        if (++i >= args.size())
            Fail("a step lacks its value");
        return args[i];
    };
    HWND notification = nullptr;        // the daily check's, once a watch step shows one
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& step = args[i];
        const bool waits = step == "wait" && i + 1 < args.size();
        BeginStep(step, waits ? static_cast<DWORD>(std::atof(args[i + 1].c_str())) : 0);
        if (step == "start" || step == "open") {
            const std::string program = next(i), language = next(i), folder = next(i);
            Start(program, language, folder, step == "start");
        } else if (step == "watch") {
            const std::string program = next(i), language = next(i), folder = next(i);
            notification = StartWatch(program, language, folder);
        } else if (step == "click-notification") {
            ClickNotification(notification);
        } else if (step == "zones") {
            WriteList(Control("zones"));
        } else if (step == "results") {
            WriteList(Control("results"));
        } else if (step == "groups") {
            WriteGroups(Control("results"));
        } else if (step == "progress") {
            const HWND bar = Control("progress");
            Write("progress " + std::to_string(Send(bar, PBM_GETPOS, 0, 0)) + " of " +
                  std::to_string(Send(bar, PBM_GETRANGE, FALSE, 0)));
        } else if (step == "rest") {
            Rest();
        } else if (step == "signs") {
            WriteSigns(Control(next(i)));
        } else if (step == "info-bar") {
            const HWND bar = GetDlgItem(window, ids::kInfoBar);
            const std::string lines = bar && IsWindowVisible(bar) ? TextOf(bar) : "";
            std::size_t start = 0;
            for (std::size_t end; (end = lines.find("\r\n", start)) != std::string::npos;
                 start = end + 2)
                Write("info-bar: " + lines.substr(start, end - start));
            Write("info-bar: " + (lines.empty() ? std::string("(hidden)") : lines.substr(start)));
        } else if (step == "notice") {
            const std::string notice = TextOf(Control("notice"));
            std::size_t start = 0;
            for (std::size_t end; (end = notice.find("\r\n", start)) != std::string::npos;
                 start = end + 2)
                Write("notice: " + notice.substr(start, end - start));
            Write("notice: " + notice.substr(start));
        } else if (step == "title") {
            Write("title: " + TextOf(window));
        } else if (step == "texts") {
            for (const auto& entry : kControls) {
                const HWND control = GetDlgItem(window, entry.second);
                Write(entry.first + ": " + (control ? TextOf(control) : "(none)") +
                      (control && !IsWindowEnabled(control) ? " (disabled)" : ""));
            }
        } else if (step == "tick") {
            const std::string zone = next(i), how = next(i);
            const HWND list = Control("zones");
            SetState(list, ItemOf(list, zone), LVIS_STATEIMAGEMASK,
                     INDEXTOSTATEIMAGEMASK(how == "on" ? 2 : 1));
        } else if (step == "select") {
            const HWND list = Control("zones");
            SetState(list, ItemOf(list, next(i)), LVIS_SELECTED | LVIS_FOCUSED,
                     LVIS_SELECTED | LVIS_FOCUSED);
        } else if (step == "select-result") {
            const int row = std::stoi(next(i));
            SetState(Control("results"), row, LVIS_SELECTED | LVIS_FOCUSED,
                     LVIS_SELECTED | LVIS_FOCUSED);
        } else if (step == "type") {
            const HWND control = Control(next(i));
            const std::wstring text = Wide(next(i));
            Send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        } else if (step == "click") {
            Click(next(i));
        } else if (step == "enter") {
            const HWND control = Control(next(i));
            Focus(control);
            Key(control, VK_RETURN);
        } else if (step == "escape") {
            Key(GetFocus() ? GetFocus() : window, VK_ESCAPE);
        } else if (step == "box") {
            std::string text;
            const HWND box = MessageBoxWindow();
            EnumChildWindows(box, BoxText, reinterpret_cast<LPARAM>(&text));
            Write("box: " + text);
            std::string buttons;
            EnumChildWindows(box, BoxButtons, reinterpret_cast<LPARAM>(&buttons));
            Write("buttons: " + buttons);
        } else if (step == "answer") {
            const HWND box = MessageBoxWindow();
            const std::string& which = next(i);
            const int button = which == "yes" ? IDYES : which == "no" ? IDNO : IDCANCEL;
            PostMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
            Rest();
        } else if (step == "pick") {
            std::vector<std::string> paths = {next(i)};
            while (i + 1 < args.size() && args[i + 1].find('\\') != std::string::npos)
                paths.push_back(args[++i]);
            Pick(paths);
        } else if (step == "drop-on" || step == "drop-busy-on") {
            // The control's middle, in the window's client area, as Explorer gives the point.
            RECT place = {};
            GetWindowRect(Control(next(i)), &place);
            POINT at = {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
            ScreenToClient(window, &at);
            std::vector<std::string> paths;
            while (i + 1 < args.size() && args[i + 1].find('\\') != std::string::npos)
                paths.push_back(args[++i]);
            Drop(paths, step == "drop-on", at);
        } else if (step == "window") {
            window = next(i) == "compare" ? WaitForWindow(kCompareClass, 10) : main_window;
            if (!window)
                TimedOut("no Compare lists window came in 10 s");
        } else if (step == "drop" || step == "drop-busy") {
            std::vector<std::string> paths;
            while (i + 1 < args.size() && args[i + 1].find('\\') != std::string::npos)
                paths.push_back(args[++i]);
            Drop(paths, step == "drop");
        } else if (step == "count") {
            const std::string name = next(i);
            Write("count " + std::to_string(Count(name)));
        } else if (step == "overlaps") {
            Overlaps();
            Outside();
        } else if (step == "keys") {
            std::vector<std::string> keys;
            while (i + 1 < args.size() && IsKey(args[i + 1]))
                keys.push_back(args[++i]);
            Keys(keys);
        } else if (step == "focus") {
            Write("focus " + FocusName());
        } else if (step == "default") {
            const LRESULT found = Send(window, DM_GETDEFID, 0, 0);
            Write("default " + (HIWORD(found) == DC_HASDEFID
                                    ? NameOf(GetDlgItem(window, LOWORD(found)))
                                    : std::string("none")));
        } else if (step == "names") {
            for (const auto& entry : kControls) {
                const HWND control = GetDlgItem(window, entry.second);
                if (control && IsWindowVisible(control))
                    Write("name " + entry.first + ": " + AccessibleName(control));
            }
        } else if (step == "shrink") {
            SetWindowPos(window, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            Rest();
            RECT client = {};
            GetClientRect(window, &client);
            Write("size " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
        } else if (step == "balloon") {
            Write("balloon " + BalloonAt());
        } else if (step == "dialog") {
            Write("dialog: " + TextOf(MessageBoxWindow()));
        } else if (step == "clipboard") {
            Write("clipboard: " + ClipboardText());
        } else if (step == "close") {
            Close();
        } else if (step == "write") {
            const std::string path = next(i), text = next(i);
            WriteFile(path, text);
        } else if (step == "place") {
            RECT client = {};
            GetClientRect(window, &client);
            POINT origin = {0, 0};
            ClientToScreen(window, &origin);
            Write("place " + std::to_string(client.right) + "x" + std::to_string(client.bottom) +
                  "+" + std::to_string(origin.x) + "+" + std::to_string(origin.y));
        } else if (step == "frame") {
            RECT frame = {};
            GetWindowRect(window, &frame);
            Write("frame " + std::to_string(frame.right - frame.left) + "x" +
                  std::to_string(frame.bottom - frame.top) + "+" + std::to_string(frame.left) +
                  "+" + std::to_string(frame.top));
        } else if (step == "clock") {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", (GetTickCount() - started) / 1000.0);
            Write(std::string("clock ") + seconds);
        } else if (step == "pid") {
            Write("pid " + std::to_string(process_id));
        } else if (step == "mark") {
            Write("mark " + next(i));
        } else if (step == "wait") {
            Sleep(static_cast<DWORD>(std::stod(next(i)) * 1000));
        } else {
            Fail("unknown step " + step);
        }
    }
    BeginStep("end");
    EndWindow(0);
    Write("done");
    std::fclose(out);
    return 0;
}
