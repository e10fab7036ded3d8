// Varnok Setup.exe: the window for the user who never opens a console. It reads the
// varnok.rbl beside varnok.dll (a folder given as its argument, else the folder the plug-in
// was last installed into, else this program's folder, or one chosen with "Open folder..."),
// checks its zones at once in the background, and shows each with its verdict and what to
// do; zones are switched on and off, added and removed, and Save writes the list so that the
// plug-in reads exactly the zones shown. One address can be looked up in every zone. Above
// them stand the steps from the zip to sorted mail, the one the user is at marked and its
// button the default. Every verdict, note and text is varnok-try's: the same jobs, the same
// catalog, in Windows' language or the one --lang names.
//
// usage: "Varnok Setup.exe" [--lang ja|en] [--zone ZONE] [FOLDER]
//        "Varnok Setup.exe" --watch [FOLDER]      the daily check: no window, a notification
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "contract/contract.h"
#include "contract/module_path.h"
#include "engine/jobs/dry_run.h"
#include "engine/jobs/run_options.h"
#include "engine/findings/verdicts.h"
#include "engine/windows/error_text.h"
#include "engine/windows/files.h"
#include "engine/windows/text_codes.h"
#include "engine/windows/user_data.h"
#include "window/app.h"
#include "window/compare_pane.h"
#include "window/resources.h"
#include "window/watch_window.h"
#include "window/steps.h"

namespace varnok_window {

// Windows hands pointers and handles in integers here: a message's WPARAM, LPARAM and result,
// a control's id as its menu, a system colour as a brush. The casts that read them are no
// slip, and the analysis is told so for this file alone.
// NOLINTBEGIN(performance-no-int-to-ptr)

using namespace varnok_engine;

App TheApp;

constexpr wchar_t kClassName[] = L"VarnokSetupWindow";

HWND Item(Control id)
{
    return TheApp.Controls[id - kOpenButton];
}

std::string Words(const Said& said)
{
    return Message(TheApp.Lang, said);
}

std::string Words(const Note& note)
{
    if (!note.HasError)
        return Words(note.What);
    std::vector<std::string> arguments = note.What.Arguments;
    arguments.push_back(ErrorText(TheApp.Lang, note.Error));
    return Words(Said(note.What.Id, arguments));
}

std::string EditText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        if (!text.empty())
            text += "\r\n";
        for (char c : line) {
            if (c == '\n')
                text += "\r\n";
            else
                text += c;
        }
    }
    return text;
}

// ShowNotice: the notice box's lines, then the selected zone line's whole text, which its
// column may be too narrow for.
static void ShowNoticeLines()
{
    std::vector<std::string> lines = TheApp.NoticeLines;
    lines.push_back(TheApp.Detail);
    const std::string text = EditText(lines);
    SetWindowTextW(Item(kNotice), Wide(text).c_str());
    // A screen reader reads the box anew: it is a live region (MakeLiveRegion).
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, Item(kNotice), OBJID_CLIENT, CHILDID_SELF);
}

void SetNotice(const std::vector<std::string>& lines)
{
    TheApp.NoticeLines = lines;
    // From inside a zip, nothing saved lasts: that is said first, whatever else is.
    if (!TheApp.ZipFolder.empty())
        TheApp.NoticeLines.insert(TheApp.NoticeLines.begin(),
                                  Words(Text::kWindowInZip, {TheApp.ZipFolder}));
    ShowNoticeLines();
    ShowSteps();
}

void SetDetail(const std::string& detail)
{
    TheApp.Detail = detail;
    ShowNoticeLines();
}

// ---- the font and the sizes, for the window's DPI ----

// The window's sizes are in units of its font, a twelfth of the message font's line each
// way, so that they grow with the font and the DPI; a twelfth, so that the margin (two thirds
// of a line), the gap (half a line) and a row (seven quarters) are whole units.
constexpr int kUnitsALine = 12;
constexpr int kMargin = 8;              // around the window's edge
constexpr int kGap = 6;                 // between controls, and between rows
constexpr int kRowHeight = 21;          // a button's, an edit box's
constexpr int kButtonRoom = 24;         // a button's room around its text
constexpr int kLabelHeight = 14;        // a label's, its line and room for its descenders
// The notice box beside the steps is at least this wide, and the lists at least this many
// rows high, at the window's least size.
constexpr int kLeastNotice = 16 * kUnitsALine;
constexpr int kLeastZoneRows = 5, kLeastResultRows = 3;
constexpr int kLeastLabel = 10 * kUnitsALine;  // the list's path, cut short with an ellipsis
constexpr int kLeastBar = 4 * kUnitsALine;     // the progress bar
constexpr int kZoneColumn = 14 * kUnitsALine;   // the zone's column, and the box to add one
constexpr int kAddressWidth = 9 * kUnitsALine;  // the box an address is typed in
constexpr int kVerdictRoom = kUnitsALine;       // beside the longest verdict in its column
constexpr int kLeastColumn = 8 * kUnitsALine;   // the last column's, however narrow the list
// The results' columns before the last: a dry run's item, query name and answer; an
// address's query name and answer.
static const std::vector<int> kDryRunColumns = {11 * kUnitsALine, 12 * kUnitsALine,
                                                9 * kUnitsALine};
static const std::vector<int> kAddressColumns = {16 * kUnitsALine, 8 * kUnitsALine};
// A button is at least 50 dialog units wide (and a row, 21 units, is 14 high), as Windows'
// own dialogs make them: a dialog unit across is a quarter of the font's average letter.
constexpr int kButtonLeastDialogUnits = 50;
// The window's first size, in lines of a font that is not measured yet: one a line of
// kFirstLine pixels at 96 DPI; never more than the screen's work area.
constexpr int kFirstLine = 16;
constexpr int kFirstWidth = 70, kFirstHeight = 44;

// Units: the size in pixels of units of the window's font.
static int Units(int units)
{
    return TheApp.LineHeight * units / kUnitsALine;
}

// DpiOf: the window's DPI (GetDpiForWindow where Windows has it, else the screen's).
static UINT DpiOf(HWND window)
{
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    const auto get = reinterpret_cast<GetDpiForWindowCall>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (get && window)
        return get(window);
    const HDC screen = GetDC(nullptr);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    return dpi ? dpi : 96;
}

// MessageFont: the system's message font (Yu Gothic UI or Meiryo UI on a Japanese Windows),
// at dpi. SystemParametersInfoW gives it at the system's DPI, which the screen's is.
static HFONT MessageFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const UINT system_dpi = DpiOf(nullptr);
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight,
                                            static_cast<int>(dpi), static_cast<int>(system_dpi));
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

static SIZE TextSize(const std::wstring& text)
{
    const HDC dc = GetDC(TheApp.Window);
    const HGDIOBJ old = SelectObject(dc, TheApp.Font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    TheApp.LineHeight = metrics.tmHeight;
    // The average letter as Windows' dialogs measure it, for the dialog units.
    static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE letters = {};
    GetTextExtentPoint32W(dc, kLetters, 52, &letters);
    TheApp.CharWidth = (letters.cx / 26 + 1) / 2;
    SelectObject(dc, old);
    ReleaseDC(TheApp.Window, dc);
    return size;
}

std::string TextOf(Control id)
{
    const int length = GetWindowTextLengthW(Item(id));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(Item(id), text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return Utf8(text);
}

// WidthOf: a control's width for its own text, with room for its frame.
static int WidthOf(Control id, int padding)
{
    const std::wstring text = Wide(TextOf(id));
    std::wstring shown;
    for (wchar_t c : text) {
        if (c != L'&')
            shown += c;
    }
    return TextSize(shown).cx + padding;
}

static void ApplyFont()
{
    if (TheApp.Font)
        DeleteObject(TheApp.Font);
    TheApp.Font = MessageFont(TheApp.Dpi);
    for (HWND control : TheApp.Controls)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(TheApp.Font), TRUE);
    TextSize(L"M");
}

// ---- the controls and their places ----


// A control's size in pixels until Layout places it. An edit box this narrow when its font
// comes keeps no margins beside its text (one with no size at all gets the font's), and the
// notice box has always shown its text so.
constexpr int kMadeSize = 10;

static HWND Make(Control id, const wchar_t* kind, DWORD style, const std::string& text,
                 DWORD extended = 0)
{
    const HWND control = CreateWindowExW(extended, kind, Wide(text).c_str(),
                                         WS_CHILD | WS_VISIBLE | style, 0, 0, kMadeSize,
                                         kMadeSize,
                                         TheApp.Window, reinterpret_cast<HMENU>(id),
                                         GetModuleHandleW(nullptr), nullptr);
    TheApp.Controls[id - kOpenButton] = control;
    return control;
}

// The most of a cell's text DetailOf reads back, in UTF-16 units: more than any cell holds.
constexpr int kCellRoom = 4096;

std::string DetailOf(HWND list, int item)
{
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    std::string detail;
    for (int column = 0; column < columns; ++column) {
        wchar_t text[kCellRoom] = {};
        LVITEMW cell = {};
        cell.iSubItem = column;
        cell.pszText = text;
        cell.cchTextMax = kCellRoom;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(&cell));
        const std::string said = Utf8(text);
        if (!said.empty())
            detail += (detail.empty() ? "" : ": ") + said;
    }
    return detail;
}

void SetCell(HWND list, int item, int column, const std::string& text)
{
    std::wstring wide = Wide(text);
    LVITEMW cell = {};
    cell.iSubItem = column;
    cell.pszText = wide.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
}

int AddRow(HWND list, const std::vector<std::string>& cells)
{
    std::wstring first = Wide(cells[0]);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = first.data();
    const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (std::size_t column = 1; column < cells.size(); ++column)
        SetCell(list, at, static_cast<int>(column), cells[column]);
    return at;
}


// The columns a list view has had shared out (SetColumns): the first ones' widths are then
// the user's to change, and a resize gives only the last the room that is left. AddColumns
// and a new font share them out anew.
static std::vector<HWND> SharedOut;

static void ShareOutAgain(HWND list)
{
    SharedOut.erase(std::remove(SharedOut.begin(), SharedOut.end(), list), SharedOut.end());
}

void AddColumns(HWND list, const std::vector<NamedText<0>>& titles)
{
    ShareOutAgain(list);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        std::wstring title = Wide(Words(titles[i], {}));
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = title.data();
        column.cx = Units(kLeastColumn);      // until the layout shares the width out
        column.iSubItem = static_cast<int>(i);
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

// The filter rule's header line: the one the plug-in adds to a message with a hit.
static std::string RuleLine()
{
    return std::string(varnok::kHitFlagLine) + "1";
}

// The Windows property that makes a control a live region, and its "polite" value: a screen
// reader reads the control's new text when it is told it changed, after what it is saying.
// {C12BCD8E-2A8E-4950-8AE7-3625111D58EB}
static const GUID kLiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950,
                                          {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;

// MakeLiveRegion: the control a live region, where Windows' accessibility offers it.
static void MakeLiveRegion(HWND control)
{
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services))))
        return;     // no such service (an older Windows): the notice is read when focused
    VARIANT polite = {};
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    services->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                          kLiveSettingProperty, polite);
    services->Release();
}

// NameForReaders: the name a screen reader gives control, told to Windows' accessibility: a
// list view or a bar is not named by the label before it everywhere.
static void NameForReaders(HWND control, const std::string& name)
{
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services))))
        return;     // the label before it names it where it can
    services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                             PROPID_ACC_NAME, Wide(name).c_str());
    services->Release();
}

// PaintCue: over the empty results, what may be dropped there.
static LRESULT CALLBACK PaintCue(HWND list, UINT message, WPARAM wparam, LPARAM lparam,
                                 UINT_PTR, DWORD_PTR)
{
    const LRESULT result = DefSubclassProc(list, message, wparam, lparam);
    if (message != WM_PAINT || SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != 0)
        return result;
    RECT room = {};
    GetClientRect(list, &room);
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT below = {};
    if (header && GetWindowRect(header, &below))
        room.top += below.bottom - below.top;
    InflateRect(&room, -Units(kMargin), -Units(kMargin));
    const HDC dc = GetDC(list);
    const HGDIOBJ old = SelectObject(dc, TheApp.Font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const std::wstring cue = Wide(Words(Text::kWindowResultsCue, {}));
    DrawTextW(dc, cue.c_str(), static_cast<int>(cue.size()), &room,
              DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return result;
}

static void MakeControls()
{
    const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    const DWORD list = WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL;
    const DWORD list_extras = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP;
    // A control that shows no label of its own is named by a hidden label just before it:
    // Windows' accessibility names a control by the label before it, shown or not.
    const DWORD hidden_label = SS_LEFT | SS_NOPREFIX;
    // Made in the order Tab goes through them: left to right, row by row. A label comes just
    // before the box its access key moves to.
    Make(kWatchBox, WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX, Words(Text::kWindowWatchBox, {}));
    Make(kTryButton, WC_BUTTONW, button, Words(Text::kWindowTryButton, {}));
    Make(kCompareButton, WC_BUTTONW, button, Words(Text::kWindowCompareButton, {}));
    Make(kInstallButton, WC_BUTTONW, button, Words(Text::kWindowInstallButton, {}));
    Make(kOpenButton, WC_BUTTONW, button, Words(Text::kWindowOpenButton, {}));
    Make(kSteps, WC_STATICW, SS_LEFT | SS_NOPREFIX, "");
    Make(kRuleLabel, WC_STATICW, SS_LEFT, Words(Text::kWindowRuleLabel, {}));
    Make(kRuleEdit, WC_EDITW, WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, RuleLine(),
         WS_EX_CLIENTEDGE);
    Make(kCopyButton, WC_BUTTONW, button, Words(Text::kWindowCopyButton, {}));
    Make(kNoticeName, WC_STATICW, hidden_label, Words(Text::kWindowNoticeName, {}));
    ShowWindow(Item(kNoticeName), SW_HIDE);
    Make(kNotice, WC_EDITW, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, "",
         WS_EX_CLIENTEDGE);
    MakeLiveRegion(Item(kNotice));
    Make(kListLabel, WC_STATICW, SS_LEFT | SS_PATHELLIPSIS, "");
    const HWND zones = Make(kZoneList, WC_LISTVIEWW, list, "");
    SendMessageW(zones, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, list_extras | LVS_EX_CHECKBOXES);
    SetUpZoneIcons(zones);
    AddColumns(zones, {Text::kWindowColumnZone, Text::kWindowColumnVerdict,
                       Text::kWindowColumnMeaning});
    // The list's notes, shown over it when there are any; made after it, so that the list's
    // label stands right before the list, which a screen reader names it by.
    ShowWindow(Make(kInfoBar, WC_STATICW, SS_OWNERDRAW | SS_NOPREFIX, ""), SW_HIDE);
    Make(kAddLabel, WC_STATICW, SS_LEFT, Words(Text::kWindowAddLabel, {}));
    Make(kAddEdit, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, "", WS_EX_CLIENTEDGE);
    Make(kAddButton, WC_BUTTONW, button, Words(Text::kWindowAddButton, {}));
    Make(kRemoveButton, WC_BUTTONW, button, Words(Text::kWindowRemoveButton, {}));
    Make(kSaveButton, WC_BUTTONW, button, Words(Text::kWindowSaveButton, {}));
    Make(kCheckButton, WC_BUTTONW, button, Words(Text::kWindowCheckButton, {}));
    Make(kAddressLabel, WC_STATICW, SS_LEFT, Words(Text::kWindowAddressLabel, {}));
    Make(kAddressEdit, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, "", WS_EX_CLIENTEDGE);
    Make(kLookUpButton, WC_BUTTONW, button, Words(Text::kWindowLookUpButton, {}));
    // What the bar counts stands before it, and names it; both show only while busy.
    Make(kProgressLabel, WC_STATICW, SS_RIGHT | SS_NOPREFIX, "");
    Make(kProgress, PROGRESS_CLASSW, 0, "");
    ShowWindow(Item(kProgressLabel), SW_HIDE);
    ShowWindow(Item(kProgress), SW_HIDE);
    Make(kSaveTableButton, WC_BUTTONW, button | WS_DISABLED, Words(Text::kWindowSaveTableButton, {}));
    Make(kCancelButton, WC_BUTTONW, button | WS_DISABLED, Words(Text::kWindowCancelButton, {}));
    Make(kResultsName, WC_STATICW, hidden_label, Words(Text::kWindowResultsName, {}));
    ShowWindow(Item(kResultsName), SW_HIDE);
    const HWND results = Make(kResults, WC_LISTVIEWW, list, "");
    SendMessageW(results, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, list_extras);
    AddColumns(results, {Text::kWindowColumnQuery, Text::kWindowColumnAnswer,
                         Text::kWindowColumnMeaning});
    SetWindowSubclass(results, PaintCue, 0, 0);
    NameForReaders(results, Words(Text::kWindowResultsName, {}));
    ApplyFont();
}

// A layout's places are made at once (DeferWindowPos) while Deferred holds them, so that the
// window is painted once, whole; MoveWindow when Windows could not keep them.
static HDWP Deferred = nullptr;

static void Place(Control id, int x, int y, int width, int height)
{
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    if (Deferred)
        Deferred = DeferWindowPos(Deferred, Item(id), nullptr, x, y, width, height,
                                  SWP_NOZORDER | SWP_NOACTIVATE);
    if (!Deferred)
        MoveWindow(Item(id), x, y, width, height, TRUE);
}

// SetColumns: the list's columns shared out over room pixels, the last taking what is left.
// Once shared out, the first columns keep the widths they have (the user's, when dragged).
static void SetColumns(HWND list, int room, const std::vector<int>& firsts)
{
    const bool shared = std::find(SharedOut.begin(), SharedOut.end(), list) != SharedOut.end();
    int used = 0;
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        if (!shared)
            SendMessageW(list, LVM_SETCOLUMNWIDTH, i, firsts[i]);
        used += static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0));
    }
    if (!shared)
        SharedOut.push_back(list);
    const int rest = room - used;
    const int least = Units(kLeastColumn);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, firsts.size(), rest > least ? rest : least);
}

// VerdictColumnWidth: room for the longest verdict in words, slow or not, and the header.
static int VerdictColumnWidth()
{
    int widest = TextSize(Wide(Words(Text::kWindowColumnVerdict, {}))).cx;
    for (Verdict verdict : {Verdict::kOk, Verdict::kNoTestEntry, Verdict::kNoAnswer,
                            Verdict::kMisspeltZone, Verdict::kRefusesResolver,
                            Verdict::kResolverRewrites, Verdict::kListsEverything,
                            Verdict::kAllowList, Verdict::kDomainList}) {
        const int width = TextSize(Wide(VerdictWords(verdict, verdict == Verdict::kOk))).cx;
        widest = width > widest ? width : widest;
    }
    return widest + Units(kVerdictRoom);
}

// ButtonWidth: a button's width: room for its text, and never less than Windows' least.
static int ButtonWidth(Control id)
{
    const int text = WidthOf(id, Units(kButtonRoom));
    const int least = kButtonLeastDialogUnits * TheApp.CharWidth / 4;
    return text > least ? text : least;
}

static int Widest(const std::vector<int>& widths)
{
    int widest = 0;
    for (int width : widths)
        widest = width > widest ? width : widest;
    return widest;
}

// The steps' texts, each line as the steps box shows it, marked.
static const NamedText<0> kStepTexts[kStepCount] = {
    Text::kWindowStepChoose, Text::kWindowStepTry, Text::kWindowStepInstall,
    Text::kWindowStepRule, Text::kWindowStepRestart};

// StepsWidth: the steps' column: its widest line, marked, or the filter rule's row.
static int StepsWidth()
{
    std::vector<int> widths;
    for (const NamedText<0>& step : kStepTexts)
        widths.push_back(TextSize(Wide(Words(Text::kWindowStepNext, {Words(step, {})}))).cx);
    widths.push_back(WidthOf(kRuleLabel, Units(kGap)) + WidthOf(kRuleEdit, Units(kButtonRoom)) +
                     Units(kGap) + ButtonWidth(kCopyButton));
    return Widest(widths) + Units(kGap);
}

// ProgressLabelWidth: room for what the bar counts, at its longest.
static int ProgressLabelWidth()
{
    const std::string most = "9999";
    return Widest({TextSize(Wide(Words(Text::kWindowProgressLookups, {most, most}))).cx,
                   TextSize(Wide(Words(Text::kWindowProgressMessages, {most, most}))).cx}) +
           Units(kGap);
}

// StepsHeight: the steps box's, a line a step.
static int StepsHeight()
{
    return kStepCount * TheApp.LineHeight + Units(kGap);
}

// WatchBoxWidth: the daily check's box, its text and its box.
static int WatchBoxWidth()
{
    return WidthOf(kWatchBox, Units(kButtonRoom)) + GetSystemMetrics(SM_CXMENUCHECK);
}

// LeastClient: the least client area in which every row of the layout fits whole.
static SIZE LeastClient()
{
    const int margin = Units(kMargin), gap = Units(kGap), row = Units(kRowHeight);
    const int top = Units(kLeastLabel) + gap + WatchBoxWidth() + gap +
                    ButtonWidth(kOpenButton) + gap + ButtonWidth(kInstallButton) + gap +
                    ButtonWidth(kCompareButton) + gap + ButtonWidth(kTryButton);
    const int band = StepsWidth() + gap + Units(kLeastNotice);
    const int add = WidthOf(kAddLabel, gap) + Units(kZoneColumn) + gap + ButtonWidth(kAddButton) +
                    gap + ButtonWidth(kRemoveButton) + gap + ButtonWidth(kSaveButton) + gap +
                    ButtonWidth(kCheckButton);
    const int address = WidthOf(kAddressLabel, gap) + Units(kAddressWidth) + gap +
                        ButtonWidth(kLookUpButton) + gap + ProgressLabelWidth() +
                        Units(kLeastBar) + gap + ButtonWidth(kSaveTableButton) + gap +
                        ButtonWidth(kCancelButton);
    // A list's rows are a line and a bit each, under a header of about the same.
    const int list_row = TheApp.LineHeight + Units(kGap) / 2;
    const int height = row + gap + StepsHeight() + gap + row + gap +
                       (kLeastZoneRows + 1) * list_row + gap + 2 * (row + gap) +
                       (kLeastResultRows + 1) * list_row;
    return {2 * margin + Widest({top, band, add, address}), 2 * margin + height};
}

// Layout: rows of controls from the top, the two lists sharing the height that is left,
// the zones taking the larger part.
void Layout()
{
    RECT client = {};
    GetClientRect(TheApp.Window, &client);
    const int margin = Units(kMargin);
    const int gap = Units(kGap);
    const int height = Units(kRowHeight);
    const int pad = Units(kButtonRoom);
    const int label_height = Units(kLabelHeight);
    const int width = client.right - 2 * margin;
    Deferred = BeginDeferWindowPos(kLastControl - kOpenButton + 1);
    int y = margin;

    // The top row: the list's path, then the buttons that work on the whole folder.
    int top_right = client.right - margin;
    for (Control id : {kOpenButton, kInstallButton, kCompareButton, kTryButton}) {
        const int w = ButtonWidth(id);
        top_right -= w;
        Place(id, top_right, y, w, height);
        top_right -= gap;
    }
    const int watch = WatchBoxWidth();
    top_right -= watch;
    Place(kWatchBox, top_right, y, watch, height);
    top_right -= gap;
    // A label's line stands in the middle of its row.
    const int label_y = (height - TheApp.LineHeight) / 2;
    Place(kListLabel, margin, y + label_y, top_right - margin, label_height);
    y += height + gap;

    // The steps, the filter rule's header line under them, and the notice beside them.
    const int steps = StepsWidth();
    Place(kSteps, margin, y, steps, StepsHeight());
    const int rule_y = y + StepsHeight() + gap;
    int x = margin;
    const int rule_label = WidthOf(kRuleLabel, gap);
    Place(kRuleLabel, x, rule_y + label_y, rule_label, label_height);
    x += rule_label;
    const int rule = WidthOf(kRuleEdit, pad);
    Place(kRuleEdit, x, rule_y, rule, height);
    x += rule + gap;
    Place(kCopyButton, x, rule_y, ButtonWidth(kCopyButton), height);
    const int band = StepsHeight() + gap + height;
    Place(kNotice, margin + steps + gap, y, width - steps - gap, band);
    y += band + gap;

    // The information bar: the list's notes, when it has any.
    if (const int bar = InfoBarHeight(width)) {
        Place(kInfoBar, margin, y, width, bar);
        y += bar + gap;
    }
    const int rows_below = 2 * (height + gap) + gap;
    const int lists = client.bottom - y - rows_below - margin;
    const int zones = lists * 3 / 5;
    Place(kZoneList, margin, y, width, zones);
    // The zones' columns leave room for the list's edge and for a vertical scroll bar, which
    // comes as zones are added.
    SetColumns(Item(kZoneList),
               width - GetSystemMetrics(SM_CXVSCROLL) - 2 * GetSystemMetrics(SM_CXEDGE),
               {Units(kZoneColumn), VerdictColumnWidth()});
    y += zones + gap;

    x = margin;
    const int label = WidthOf(kAddLabel, gap);
    Place(kAddLabel, x, y + label_y, label, label_height);
    x += label;
    Place(kAddEdit, x, y, Units(kZoneColumn), height);
    x += Units(kZoneColumn) + gap;
    for (Control id : {kAddButton, kRemoveButton}) {
        const int w = ButtonWidth(id);
        Place(id, x, y, w, height);
        x += w + gap;
    }
    int right = client.right - margin;
    for (Control id : {kCheckButton, kSaveButton}) {
        const int w = ButtonWidth(id);
        right -= w;
        Place(id, right, y, w, height);
        right -= gap;
    }
    y += height + gap;

    x = margin;
    const int address = WidthOf(kAddressLabel, gap);
    Place(kAddressLabel, x, y + label_y, address, label_height);
    x += address;
    Place(kAddressEdit, x, y, Units(kAddressWidth), height);
    x += Units(kAddressWidth) + gap;
    const int look_up = ButtonWidth(kLookUpButton);
    Place(kLookUpButton, x, y, look_up, height);
    x += look_up + gap;
    const int cancel = ButtonWidth(kCancelButton);
    Place(kCancelButton, client.right - margin - cancel, y, cancel, height);
    const int save_table = ButtonWidth(kSaveTableButton);
    Place(kSaveTableButton, client.right - margin - cancel - gap - save_table, y, save_table,
          height);
    // What the bar counts, then the bar, half a row high in the row's middle.
    const int counted = ProgressLabelWidth();
    Place(kProgressLabel, x, y + label_y, counted - gap, label_height);
    x += counted;
    const int bar = client.right - margin - cancel - gap - save_table - gap - x;
    Place(kProgress, x, y + height / 4, bar, height / 2);
    y += height + gap;

    Place(kResults, margin, y, width, client.bottom - margin - y);
    if (Deferred)
        EndDeferWindowPos(Deferred);
    Deferred = nullptr;
    LayoutResults();
}

// LayoutResults: the results' columns shared out: an address's query names and answers, or
// a dry run's messages, hits and answers.
void LayoutResults()
{
    RECT client = {};
    GetClientRect(Item(kResults), &client);
    const HWND header = reinterpret_cast<HWND>(SendMessageW(Item(kResults), LVM_GETHEADER, 0, 0));
    const auto columns = static_cast<std::size_t>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    std::vector<int> firsts;
    for (int units : columns == kDryRunColumns.size() + 1 ? kDryRunColumns : kAddressColumns)
        firsts.push_back(Units(units));
    SetColumns(Item(kResults), client.right, firsts);
}

// ---- the steps, the focus, the keyboard ----

void EnableControl(Control id, bool on)
{
    const HWND control = Item(id);
    // The focus moves on before this one goes out of reach: to the zones, where the user's
    // next step mostly is, else to the next control Tab reaches.
    if (!on && GetFocus() == control) {
        const HWND zones = Item(kZoneList);
        if (control != zones && IsWindowEnabled(zones))
            SendMessageW(TheApp.Window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(zones), TRUE);
        else
            SendMessageW(TheApp.Window, WM_NEXTDLGCTL, 0, FALSE);
    }
    EnableWindow(control, on);
}

// Done: what the user has done, as the window knows it now.
static StepsDone Done()
{
    StepsDone done;
    done.ZonesSaved = TheApp.Check != CheckStage::kReading && !TheApp.Report.Review.Zones.empty();
    done.Unsaved = Unsaved();
    done.Tried = TheApp.Tried;
    done.Installed = !TheApp.InstalledFolder.empty() || TheApp.EditsInstalled;
    done.RuleCopied = TheApp.RuleCopied;
    return done;
}

// StepButton: the button that takes the step; 0 for the restart, which is the mail client's.
static int StepButton(Step step)
{
    switch (step) {
    case Step::kChoose:
        return kSaveButton;
    case Step::kTry:
        return kTryButton;
    case Step::kInstall:
        return kInstallButton;
    case Step::kRule:
        return kCopyButton;
    default:
        return 0;
    }
}

// DefaultButton: what Enter presses: the button with the focus, the box's own button, or the
// step's. 0 when none is enabled.
static int DefaultButton()
{
    const HWND focus = GetFocus();
    int id = StepButton(NextStep(Done()));
    if (focus && GetParent(focus) == TheApp.Window &&
        (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        id = GetDlgCtrlID(focus);
    else if (focus == Item(kAddEdit))
        id = kAddButton;
    else if (focus == Item(kAddressEdit))
        id = kLookUpButton;
    return id && IsWindowEnabled(GetDlgItem(TheApp.Window, id)) ? id : 0;
}

void ShowSteps()
{
    const Step next = NextStep(Done());
    std::string lines;
    for (int i = 0; i < kStepCount; ++i) {
        const std::string step = Words(kStepTexts[i], {});
        const int at = static_cast<int>(next);
        // Installed, the rule and the restart are both still to do.
        const bool now = i == at || (next == Step::kRule && i == at + 1);
        lines += (i ? "\r\n" : "") +
                 Words(now ? Text::kWindowStepNext : i < at ? Text::kWindowStepDone
                                                            : Text::kWindowStepLater,
                       {step});
    }
    SetWindowTextW(Item(kSteps), Wide(lines).c_str());
    // The step's button shows as the default, and the others as ordinary buttons.
    const int step_button = StepButton(next);
    for (Control id : {kSaveButton, kTryButton, kInstallButton, kCopyButton})
        SendMessageW(Item(id), BM_SETSTYLE, id == step_button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                     TRUE);
}

// OnCopyRule: the filter rule's header line on the clipboard, and how to make the rule.
static void OnCopyRule()
{
    const std::wstring line = Wide(RuleLine());
    const std::size_t bytes = (line.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool copied = false;
    if (memory && OpenClipboard(TheApp.Window)) {
        memcpy(GlobalLock(memory), line.c_str(), bytes);
        GlobalUnlock(memory);
        EmptyClipboard();
        copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        CloseClipboard();
    }
    if (!copied && memory)
        GlobalFree(memory);     // the clipboard owns it only once it took it
    // Copied or not, the line stands in its box to be selected and copied by hand.
    SendMessageW(Item(kRuleEdit), EM_SETSEL, 0, -1);
    TheApp.RuleCopied = TheApp.RuleCopied || copied;
    SetNotice({copied ? Words(Text::kWindowRuleCopied, {RuleLine()})
                      : Words(Text::kWindowRuleNotCopied, {}),
               Words(Text::kWindowRuleHow, {RuleLine()})});
}

// A refusal's balloon goes after this many milliseconds, or when its box changes.
constexpr UINT kTipMs = 10000;
constexpr UINT_PTR kTipTimer = 1;

static void HideRefusal()
{
    if (!TheApp.Tip)
        return;
    TOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = TheApp.Window;
    SendMessageW(TheApp.Tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    KillTimer(TheApp.Window, kTipTimer);
}

void ShowRefusal(Control box, const std::string& text)
{
    HideRefusal();
    if (!TheApp.Tip)
        TheApp.Tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP |
                                         TTS_NOFADE | TTS_NOANIMATE, 0, 0,
                                     0, 0, TheApp.Window, nullptr, GetModuleHandleW(nullptr),
                                     nullptr);
    if (!TheApp.Tip)
        return;     // the notice says it all the same
    std::wstring said = Wide(text);
    TOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
    tool.hwnd = TheApp.Window;
    tool.uId = reinterpret_cast<UINT_PTR>(Item(box));
    tool.lpszText = said.data();
    SendMessageW(TheApp.Tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(TheApp.Tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(TheApp.Tip, TTM_SETMAXTIPWIDTH, 0, Units(kLeastNotice) * 2);
    SendMessageW(TheApp.Tip, TTM_SETTITLEW, TTI_WARNING,
                 reinterpret_cast<LPARAM>(Wide(Words(Text::kWindowRefusedTitle, {})).c_str()));
    RECT place = {};
    GetWindowRect(Item(box), &place);
    SendMessageW(TheApp.Tip, TTM_TRACKPOSITION, 0,
                 MAKELPARAM((place.left + place.right) / 2, place.bottom));
    SendMessageW(TheApp.Tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    SetTimer(TheApp.Window, kTipTimer, kTipMs, nullptr);
}

void ShowProgress(int done, int all, Counting what)
{
    const int most = all > 0 ? all : 1;
    SendMessageW(Item(kProgress), PBM_SETRANGE32, 0, most);
    SendMessageW(Item(kProgress), PBM_SETPOS, static_cast<WPARAM>(done), 0);
    if (all <= 0)
        return;     // how many is not known yet
    const std::string counted = Words(what == Counting::kMessages ? Text::kWindowProgressMessages
                                                                  : Text::kWindowProgressLookups,
                                      {std::to_string(done), std::to_string(all)});
    SetWindowTextW(Item(kProgressLabel), Wide(counted).c_str());
    NameForReaders(Item(kProgress), counted);
}

bool HighContrast()
{
    HIGHCONTRASTW contrast = {};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

// The message box AskToSave shows, whose Yes and No buttons it names Save and Don't save:
// the CBT hook sees the box made, on this thread.
static HHOOK SaveHook = nullptr;

static LRESULT CALLBACK NameSaveButtons(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wparam);
        SetDlgItemTextW(box, IDYES, Wide(Words(Text::kWindowSaveChoice, {})).c_str());
        SetDlgItemTextW(box, IDNO, Wide(Words(Text::kWindowDontSave, {})).c_str());
        UnhookWindowsHookEx(SaveHook);
        SaveHook = nullptr;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

int AskToSave(const std::string& question)
{
    SaveHook = SetWindowsHookExW(WH_CBT, NameSaveButtons, nullptr, GetCurrentThreadId());
    const int answer = Ask(question, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON1);
    if (SaveHook)
        UnhookWindowsHookEx(SaveHook);
    SaveHook = nullptr;
    return answer;
}

void SetBusy(bool busy, int expected)
{
    TheApp.Busy = busy;
    TheApp.Expected = expected;
    SetWindowTextW(Item(kProgressLabel), L"");
    ShowProgress(0, 0, Counting::kLookups);
    for (Control id : {kProgressLabel, kProgress})
        ShowWindow(Item(id), busy ? SW_SHOWNA : SW_HIDE);
    // What comes on first, so that a button going off has a control to hand the focus to.
    if (busy)
        EnableControl(kCancelButton, true);
    for (Control id : {kCheckButton, kLookUpButton, kOpenButton})
        EnableControl(id, !busy);
    // Only a file that may be the plug-in is tried or installed: the notice says what is
    // wrong with any other. Messages chosen while the window is busy wait their turn.
    EnableControl(kTryButton, TheApp.DllNotes.empty());
    EnableControl(kInstallButton, !busy && TheApp.DllNotes.empty());
    if (!busy)
        EnableControl(kCancelButton, false);
    ShowSteps();
    if (!busy)
        TryWaiting();
}

// OnCancel: the running job's findings are dropped when they come; the window is free at once.
static void OnCancel()
{
    if (!TheApp.Busy)
        return;
    ++TheApp.Job;
    CancelDryRun(TheApp.Job);
    ForgetTable();
    SetBusy(false, 0);
    if (TheApp.Check == CheckStage::kReading || TheApp.Check == CheckStage::kAsking) {
        // The zones shown say they were not checked, not that they are being checked.
        TheApp.Check = CheckStage::kNotChecked;
        FillZoneList();
    }
    SetNotice({Words(Text::kWindowCancelled, {})});
}

int Ask(const std::string& question, UINT kind)
{
    return MessageBoxW(TheApp.Window, Wide(question).c_str(),
                       Wide(Words(Text::kWindowTitle, {})).c_str(), kind);
}

// AddPathOf: the item's file system path added to paths, when it has one.
static void AddPathOf(IShellItem* item, std::vector<std::string>& paths)
{
    wchar_t* path = nullptr;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        paths.push_back(Utf8(path));
    CoTaskMemFree(path);
}

// PathsPicked: the paths a shown dialog was left with. An open dialog holds them as a list,
// one or several; a save dialog holds one.
static std::vector<std::string> PathsPicked(IFileDialog* dialog)
{
    std::vector<std::string> paths;
    IFileOpenDialog* open = nullptr;
    if (SUCCEEDED(dialog->QueryInterface(IID_PPV_ARGS(&open)))) {
        IShellItemArray* items = nullptr;
        DWORD count = 0;
        if (SUCCEEDED(open->GetResults(&items)) && SUCCEEDED(items->GetCount(&count))) {
            for (DWORD i = 0; i < count; ++i) {
                IShellItem* item = nullptr;
                if (SUCCEEDED(items->GetItemAt(i, &item))) {
                    AddPathOf(item, paths);
                    item->Release();
                }
            }
        }
        if (items)
            items->Release();
        open->Release();
        return paths;
    }
    IShellItem* item = nullptr;
    if (SUCCEEDED(dialog->GetResult(&item))) {
        AddPathOf(item, paths);
        item->Release();
    }
    return paths;
}

std::vector<std::string> PickPaths(REFCLSID kind, FILEOPENDIALOGOPTIONS options,
                                   const std::function<void(IFileDialog&)>& set_up)
{
    IFileDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
        return {};
    FILEOPENDIALOGOPTIONS own = 0;
    dialog->GetOptions(&own);
    dialog->SetOptions(own | options);
    if (set_up)
        set_up(*dialog);
    std::vector<std::string> paths;
    if (SUCCEEDED(dialog->Show(TheApp.Window)))
        paths = PathsPicked(dialog);
    dialog->Release();
    return paths;
}

std::string ChooseFolder(const std::string& title)
{
    const std::vector<std::string> folder =
        PickPaths(CLSID_FileOpenDialog, FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM,
                  [&title](IFileDialog& dialog) {
                      if (!title.empty())
                          dialog.SetTitle(Wide(title).c_str());
                  });
    return folder.empty() ? "" : folder[0];
}

// SameFolder: whether the two paths name one folder, whatever the case of their letters and
// the separators after them.
static bool SameFolder(std::string one, std::string other)
{
    for (std::string* path : {&one, &other}) {
        while (!path->empty() && (path->back() == '\\' || path->back() == '/'))
            path->pop_back();
    }
    const std::wstring a = Wide(one), b = Wide(other);
    return !a.empty() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

void ShowListPath()
{
    const std::string folder = FolderOf(TheApp.Dll);
    TheApp.ZipFolder = ZipFolder(folder);
    // The list installed this run, or at an earlier one, is the one the mail client reads.
    TheApp.EditsInstalled = SameFolder(folder, TheApp.InstalledFolder) ||
                            SameFolder(folder, InstalledFolder());
    SetWindowTextW(TheApp.Window, Wide(Words(TheApp.EditsInstalled ? Text::kWindowTitleInstalled
                                                                    : Text::kWindowTitle, {}))
                                      .c_str());
    SetWindowTextW(Item(kListLabel),
                   Wide(Words(TheApp.EditsInstalled ? Text::kWindowListLabelInstalled
                                                    : Text::kWindowListLabel,
                              {TheApp.ListPath}))
                       .c_str());
    NameForReaders(Item(kZoneList), TextOf(kListLabel));
}

void UseFolder(const std::string& folder)
{
    const std::string full = FullPath(folder);
    TheApp.Dll = PlugInInFolder(full);
    TheApp.ListPath = BesideModule(TheApp.Dll, varnok::kZoneListExtension);
    ShowListPath();
    StartCheck();
}

// OnShortcut: the keys that work anywhere in the window: Delete removes the selected zone,
// Ctrl+S saves, F5 checks again. Whether the key was one of them.
static bool OnShortcut(const MSG& message)
{
    if (message.message != WM_KEYDOWN ||
        (message.hwnd != TheApp.Window && GetParent(message.hwnd) != TheApp.Window))
        return false;
    int id = 0;
    if (message.wParam == VK_F5)
        id = kCheckButton;
    else if (message.wParam == 'S' && GetKeyState(VK_CONTROL) < 0)
        id = kSaveButton;
    else if (message.wParam == VK_DELETE && message.hwnd == Item(kZoneList))
        id = kRemoveButton;
    if (!id)
        return false;
    if (IsWindowEnabled(Item(static_cast<Control>(id))))
        SendMessageW(TheApp.Window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Item(static_cast<Control>(id))));
    return true;
}

static void OnCommand(int id)
{
    switch (id) {
    case IDOK: {
        // Enter acts on the box that has the focus.
        const HWND focus = GetFocus();
        if (focus == Item(kAddEdit))
            OnAdd();
        else if (focus == Item(kAddressEdit))
            OnLookUp();
        return;
    }
    case IDCANCEL:
        if (TheApp.Busy)
            OnCancel();
        else
            PostMessageW(TheApp.Window, WM_CLOSE, 0, 0);
        return;
    case kOpenButton: {
        const std::string folder = ChooseFolder("");
        if (!folder.empty() && MayClose())
            UseFolder(folder);
        return;
    }
    case kAddButton:
        OnAdd();
        return;
    case kRemoveButton:
        OnRemove();
        return;
    case kSaveButton:
        OnSave();
        return;
    case kCheckButton:
        if (MayClose())
            StartCheck();
        return;
    case kLookUpButton:
        OnLookUp();
        return;
    case kCancelButton:
        OnCancel();
        return;
    case kInstallButton:
        OnInstall();
        return;
    case kTryButton:
        OnTry();
        return;
    case kCompareButton:
        OpenCompare();
        return;
    case kSaveTableButton:
        OnSaveTable();
        return;
    case kWatchBox:
        OnWatchBox();
        return;
    case kCopyButton:
        OnCopyRule();
        return;
    default:
        return;
    }
}

// ResultDetail: the results line's whole text: what was kept of it, or its cells.
static std::string ResultDetail(int item)
{
    const std::size_t at = static_cast<std::size_t>(item);
    if (item >= 0 && at < TheApp.ResultDetails.size() && !TheApp.ResultDetails[at].empty())
        return TheApp.ResultDetails[at];
    return DetailOf(Item(kResults), item);
}

// GiveTip: an info tip's text, in the room the list view gives it.
static void GiveTip(const NMHDR& header, const std::string& tip)
{
    auto& asked = reinterpret_cast<NMLVGETINFOTIPW&>(const_cast<NMHDR&>(header));
    if (!asked.pszText || asked.cchTextMax <= 0)
        return;
    const std::wstring text = Wide(tip);
    const std::size_t room = static_cast<std::size_t>(asked.cchTextMax) - 1;
    const std::size_t length = text.size() < room ? text.size() : room;
    text.copy(asked.pszText, length);
    asked.pszText[length] = L'\0';
}

static LRESULT OnNotify(const NMHDR& header)
{
    if (header.idFrom == kResults && header.code == NM_CUSTOMDRAW)
        return PaintResultItem(reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(header)));
    // Each row's whole text, without selecting it: the zone's verdict and advice, a result.
    if (header.code == LVN_GETINFOTIPW && (header.idFrom == kZoneList || header.idFrom == kResults)) {
        const int item = reinterpret_cast<const NMLVGETINFOTIPW&>(header).iItem;
        GiveTip(header, header.idFrom == kZoneList ? ZoneTip(item) : ResultDetail(item));
        return 0;
    }
    if (header.idFrom == kResults && header.code == LVN_ITEMCHANGED) {
        // A result's whole text, which its columns may be too narrow for.
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if ((change.uChanged & LVIF_STATE) &&
            ((change.uNewState ^ change.uOldState) & LVIS_SELECTED))
            SetDetail(change.uNewState & LVIS_SELECTED ? ResultDetail(change.iItem) : "");
        return 0;
    }
    if (header.idFrom != kZoneList)
        return 0;
    switch (header.code) {
    case LVN_ITEMCHANGING:
        return RefuseZoneItemChange(reinterpret_cast<const NMLISTVIEW&>(header)) ? TRUE : FALSE;
    case LVN_ITEMCHANGED:
        OnZoneItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
        ShowSteps();        // a zone ticked or not: the list is to be saved, or is as saved
        return 0;
    case NM_CUSTOMDRAW:
        return PaintZoneItem(reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(header)));
    default:
        return 0;
    }
}

static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_GETMINMAXINFO: {
        if (!TheApp.Controls[0])
            return 0;       // no controls to fit yet
        const SIZE least = LeastClient();
        RECT frame = {0, 0, least.cx, least.cy};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // As a dialog does: the control named, or the next (previous) one Tab reaches. A
        // label's access key comes here, and so does a focused control being disabled.
        const HWND next = LOWORD(lparam) ? reinterpret_cast<HWND>(wparam)
                                         : GetNextDlgTabItem(window, GetFocus(), wparam != 0);
        if (next) {
            SetFocus(next);
            if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessageW(next, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    case DM_GETDEFID: {
        const int id = DefaultButton();
        return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case WM_TIMER:
        if (wparam == kTipTimer)
            HideRefusal();
        return 0;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
        // High contrast switched on or off: the zone rows are painted anew in its colours.
        InvalidateRect(window, nullptr, TRUE);
        InvalidateRect(Item(kZoneList), nullptr, TRUE);
        return 0;
    case WM_DPICHANGED: {
        TheApp.Dpi = HIWORD(wparam);
        ApplyFont();
        SharedOut.clear();
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == kAddEdit && HIWORD(wparam) == EN_CHANGE)
            HideRefusal();
        OnCommand(LOWORD(wparam));
        return 0;
    case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<const NMHDR*>(lparam));
    case WM_DRAWITEM:
        if (wparam == kInfoBar) {
            PaintInfoBar(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
            return TRUE;
        }
        return FALSE;
    case kZoneCheckedMessage:
        OnZoneChecked(static_cast<int>(wparam),
                      std::unique_ptr<ZoneChecked>(reinterpret_cast<ZoneChecked*>(lparam)));
        return 0;
    case kReviewedMessage:
    case kCheckedMessage:
    case kAddressMessage: {
        // What an older job posts is dropped.
        const bool current = static_cast<int>(wparam) == TheApp.Job;
        if (message == kAddressMessage) {
            std::unique_ptr<AddressCheckReport> report(reinterpret_cast<AddressCheckReport*>(lparam));
            if (current)
                OnAddressChecked(std::move(report));
        } else {
            std::unique_ptr<DoctorReport> report(reinterpret_cast<DoctorReport*>(lparam));
            if (current && message == kReviewedMessage)
                OnReviewed(std::move(report));
            else if (current)
                OnChecked(std::move(report));
        }
        return 0;
    }
    case kZoneJudgedMessage: {
        std::unique_ptr<ZoneJudged> judged(reinterpret_cast<ZoneJudged*>(lparam));
        if (static_cast<int>(wparam) == TheApp.Job)
            OnZoneJudged(*judged);
        return 0;
    }
    case kDryRunReportMessage: {
        std::unique_ptr<DryRunReport> report(reinterpret_cast<DryRunReport*>(lparam));
        if (static_cast<int>(wparam) == TheApp.Job) {
            TheApp.Tried = TheApp.Tried || report->Message.has_value();
            OnDryRunReport(*report);
        }
        return 0;
    }
    case kDryRunEndMessage: {
        std::unique_ptr<DryRunEnded> ended(reinterpret_cast<DryRunEnded*>(lparam));
        if (static_cast<int>(wparam) == TheApp.Job)
            OnDryRunEnded(std::move(ended));
        return 0;
    }
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wparam));
        return 0;
    case kTryWaitingMessage:
        OnTryWaiting();
        return 0;
    case kProgressMessage:
        if (static_cast<int>(wparam) == TheApp.Job)
            ShowProgress(static_cast<int>(lparam), TheApp.Expected, Counting::kLookups);
        return 0;
    case WM_CLOSE:
        if (MayClose())
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        // A check still running ends with the process: it writes nothing, and its posts are
        // dropped. A dry run's second run sees its lifeline break and ends; its first run is
        // waited for while it removes the copy's folder and its table.
        ++TheApp.Job;
        EndDryRun(TheApp.Job);
        ForgetTable();
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

struct Arguments {
    LanguageChoice Lang = LanguageChoice::kWindows;
    std::string Folder;
    bool Watch = false;             // --watch: the daily check
    std::string Zone;               // --zone ZONE: the zone to show once checked
};

static Arguments ReadArguments()
{
    Arguments read;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; argv && i < count; ++i) {
        const std::string argument = Utf8(argv[i]);
        if (argument == "--lang" && i + 1 < count) {
            const std::string value = Utf8(argv[++i]);
            read.Lang = value == "ja" ? LanguageChoice::kJapanese
                        : value == "en" ? LanguageChoice::kEnglish
                                        : LanguageChoice::kWindows;
        } else if (argument == "--watch") {
            read.Watch = true;
        } else if (argument == "--zone" && i + 1 < count) {
            read.Zone = Utf8(argv[++i]);
        } else {
            read.Folder = argument;
        }
    }
    LocalFree(argv);
    return read;
}

// SecondRun: the arguments after the program's name when this is a dry run's second run,
// which shows no window.
static bool SecondRun(std::vector<std::string>& arguments)
{
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; argv && i < count; ++i)
        arguments.push_back(Utf8(argv[i]));
    LocalFree(argv);
    return !arguments.empty() && arguments[0] == kRunCopyOption;
}

static int Run(HINSTANCE instance, int show)
{
    std::vector<std::string> second;
    if (SecondRun(second))
        return RunCopy(second);
    const Arguments arguments = ReadArguments();
    TheApp.Lang = LanguageOf(arguments.Lang);
    if (arguments.Watch)
        return RunWatchNotices(arguments.Folder);
    ZoneAsked = arguments.Zone;
    const INITCOMMONCONTROLSEX controls = {sizeof controls,
                                           ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS |
                                               ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = WindowProcedure;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(VARNOK_SETUP_ICON));
    window_class.hIconSm = static_cast<HICON>(LoadImageW(instance,
                                                         MAKEINTRESOURCEW(VARNOK_SETUP_ICON),
                                                         IMAGE_ICON,
                                                         GetSystemMetrics(SM_CXSMICON),
                                                         GetSystemMetrics(SM_CYSMICON), 0));
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));   // IDC_ARROW
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);

    TheApp.Dpi = DpiOf(nullptr);
    // The first size, in the middle of the screen's work area, never under the taskbar.
    const int line = MulDiv(kFirstLine, static_cast<int>(TheApp.Dpi), 96);
    RECT work = {0, 0, line * kFirstWidth, line * kFirstHeight};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int work_width = work.right - work.left, work_height = work.bottom - work.top;
    const int first_width = std::min(line * kFirstWidth, work_width);
    const int first_height = std::min(line * kFirstHeight, work_height);
    TheApp.Window = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName,
                                    Wide(Words(Text::kWindowTitle, {})).c_str(),
                                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                    work.left + (work_width - first_width) / 2,
                                    work.top + (work_height - first_height) / 2, first_width,
                                    first_height, nullptr, nullptr, instance, nullptr);
    if (!TheApp.Window)
        return 1;
    TheApp.Dpi = DpiOf(TheApp.Window);
    MakeControls();
    ShowWatchTask();
    Layout();
    // The check starts before the window shows, so that a shown window is busy until it ends.
    // With no folder given, the window opens the list installed last, which the mail client
    // reads, else the one beside it.
    const std::string installed = arguments.Folder.empty() ? InstalledFolder() : "";
    UseFolder(!arguments.Folder.empty() ? arguments.Folder
              : !installed.empty()      ? installed
                                        : FolderOf(ThisProgram()));
    ShowWindow(TheApp.Window, show);
    UpdateWindow(TheApp.Window);
    SetFocus(Item(kZoneList));
    DragAcceptFiles(TheApp.Window, TRUE);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!OnShortcut(message) && !IsDialogMessageW(TheApp.Window, &message) &&
            !CompareDialogMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

// NOLINTEND(performance-no-int-to-ptr)

}  // namespace varnok_window

// Its parameters are named as Windows' own declaration of it names them.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int nShowCmd)
{
    return varnok_window::Run(hInstance, nShowCmd);
}
