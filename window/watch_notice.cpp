// "Varnok Setup.exe" --watch: the daily check, run by the scheduled task. It opens no window:
// when a used zone is bad and was not noticed today, it shows a balloon in the notification
// area with the zone and what is happening to the user's mail, and a click on it opens the
// window on that zone. The balloon's words are also the text of the hidden window that owns
// the icon, where a test reads them.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "engine/jobs/watch.h"
#include "engine/windows/files.h"
#include "engine/windows/text_codes.h"
#include "window/app.h"
#include "window/resources.h"
#include "window/watch_window.h"

namespace varnok_window {

using namespace varnok_engine;

constexpr wchar_t kNoticeClass[] = L"VarnokWatchNotice";
constexpr UINT kIconMessage = WM_APP + 1;       // the icon's and the balloon's events
constexpr UINT_PTR kGiveUpTimer = 1;
// The icon stays this long after its balloon, for a click; then the check ends all the same.
constexpr UINT kIconMs = 60 * 60 * 1000;

namespace {

struct Notice {
    std::string Zone;           // the zone the window is opened on
    std::string Folder;         // the plug-in's
    NOTIFYICONDATAW Icon = {};
};

Notice TheNotice;

// Copied: text into a fixed field of count characters, cut to fit.
template <std::size_t N> void Copied(wchar_t (&field)[N], const std::wstring& text)
{
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field, length);
    field[length] = L'\0';
}

// Balloon: what the notice says of the report: the first zone to notice, what it does, how
// much mail it has touched, and what a click does; one sentence after another, as each
// language writes them.
std::string Balloon(const WatchReport& report)
{
    const std::string& zone = report.Now.Noticed.front();
    std::string text;
    for (const WatchedZone& bad : report.Bad) {
        if (bad.Zone == zone)
            text = Words(WatchMeaning(bad));
    }
    auto then = [&](const std::string& sentence) {
        text = Words(Text::kWindowWatchNoticeThen, {text, sentence});
    };
    if (report.Now.Noticed.size() > 1)
        then(Words(Text::kWindowWatchNoticeMore, {std::to_string(report.Now.Noticed.size() - 1)}));
    if (report.Checked >= 0)
        then(Words(report.HasLast ? Text::kWatchCheckedSince : Text::kWatchCheckedFirst,
                   {std::to_string(report.Checked)}));
    then(Words(Text::kWindowWatchNoticeClick, {}));
    return text;
}

// OpenWindow: the window started on the zone, the icon taken away, the check ended.
void OpenWindow(HWND window)
{
    // The folder without its last separator: "C:\x\" would quote the quote.
    std::string folder = TheNotice.Folder;
    while (folder.size() > 3 && folder.back() == '\\')
        folder.pop_back();
    std::wstring command = L"\"" + Wide(ThisProgram()) + L"\" --zone " + Wide(TheNotice.Zone) +
                           L" \"" + Wide(folder) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    DestroyWindow(window);
}

LRESULT CALLBACK NoticeProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case kIconMessage:
        switch (LOWORD(lparam)) {
        case NIN_BALLOONUSERCLICK:
        case NIN_SELECT:
        case NIN_KEYSELECT:
        case WM_LBUTTONUP:
            OpenWindow(window);
            return 0;
        default:
            return 0;
        }
    case WM_TIMER:
        if (wparam == kGiveUpTimer)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        Shell_NotifyIconW(NIM_DELETE, &TheNotice.Icon);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

int RunWatchNotices(const std::string& folder)
{
    const WatchReport report =
        RunWatch({WatchedPlugIn(folder, FolderOf(ThisProgram())), !folder.empty(), true});
    if (report.Now.Noticed.empty())
        return report.Status;
    TheNotice.Zone = report.Now.Noticed.front();
    TheNotice.Folder = FolderOf(report.Dll);
    const std::string title = Words(Text::kWindowWatchNoticeTitle, {});
    const std::string text = Balloon(report);

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = NoticeProcedure;
    window_class.hInstance = instance;
    window_class.lpszClassName = kNoticeClass;
    RegisterClassExW(&window_class);
    // A window never shown, for the icon's events.
    const HWND window = CreateWindowExW(0, kNoticeClass, Wide(title + "\n" + text).c_str(), 0,
                                        0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!window)
        return report.Status;
    NOTIFYICONDATAW& icon = TheNotice.Icon;
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = 1;
    icon.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP | NIF_INFO;
    icon.uCallbackMessage = kIconMessage;
    icon.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(VARNOK_SETUP_ICON));
    Copied(icon.szTip, Wide(title));
    Copied(icon.szInfo, Wide(text));
    Copied(icon.szInfoTitle, Wide(title));
    icon.dwInfoFlags = NIIF_WARNING;
    // Without a notification area (Explorer not running) the balloon is not seen; the check
    // has kept the zone as noticed all the same, and tomorrow's says it again.
    Shell_NotifyIconW(NIM_ADD, &icon);
    icon.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &icon);
    SetTimer(window, kGiveUpTimer, kIconMs, nullptr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return report.Status;
}

}  // namespace varnok_window
