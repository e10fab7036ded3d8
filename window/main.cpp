// Varnok Setup.exe: the window for the user who never opens a console. It reads the
// varnok.rbl beside varnok.dll (this program's folder, or a folder given as its argument or
// chosen with "Open folder..."), checks its zones at once in the background, and shows each
// with its verdict and what to do; zones are switched on and off, added and removed, and
// Save writes the list so that the plug-in reads exactly the zones shown. One address can be
// looked up in every zone. Every verdict, note and text is varnok-try's: the same jobs, the
// same catalog, in Windows' language or the one --lang names.
//
// usage: "Varnok Setup.exe" [--lang ja|en] [FOLDER]
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "contract/module_path.h"
#include "engine/jobs/dry_run.h"
#include "engine/jobs/run_options.h"
#include "engine/findings/verdicts.h"
#include "engine/windows/error_text.h"
#include "engine/windows/files.h"
#include "engine/windows/text_codes.h"
#include "window/app.h"
#include "window/resources.h"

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

// ShowNotice: the notice box's lines, then the selected zone line's whole text, which its
// column may be too narrow for; a line end written as Windows' edit control wants.
static void ShowNoticeLines()
{
    std::vector<std::string> lines = TheApp.NoticeLines;
    lines.push_back(TheApp.Detail);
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
    SetWindowTextW(Item(kNotice), Wide(text).c_str());
}

void SetNotice(const std::vector<std::string>& lines)
{
    TheApp.NoticeLines = lines;
    ShowNoticeLines();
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
// A missing list's notice and its way forward show whole in both languages in six lines.
constexpr int kNoticeHeight = 6 * kUnitsALine + kMargin;
constexpr int kZoneColumn = 14 * kUnitsALine;   // the zone's column, and the box to add one
constexpr int kAddressWidth = 9 * kUnitsALine;  // the box an address is typed in
constexpr int kVerdictRoom = kUnitsALine;       // beside the longest verdict in its column
constexpr int kLeastColumn = 8 * kUnitsALine;   // the last column's, however narrow the list
// The results' columns before the last: a dry run's item, query name and answer; an
// address's query name and answer.
static const std::vector<int> kDryRunColumns = {11 * kUnitsALine, 12 * kUnitsALine,
                                                9 * kUnitsALine};
static const std::vector<int> kAddressColumns = {16 * kUnitsALine, 8 * kUnitsALine};
constexpr int kLeastWidth = 40 * kUnitsALine, kLeastHeight = 30 * kUnitsALine;
// The window's first size, in lines of a font that is not measured yet: one a line of
// kFirstLine pixels at 96 DPI.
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

void AddColumns(HWND list, const std::vector<NamedText<0>>& titles)
{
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

static void MakeControls()
{
    const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    const DWORD list = WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL;
    const DWORD list_extras = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP;
    // Made in the order Tab goes through them: left to right, row by row. A label comes just
    // before the box its access key moves to.
    Make(kTryButton, WC_BUTTONW, button, Words(Text::kWindowTryButton, {}));
    Make(kInstallButton, WC_BUTTONW, button, Words(Text::kWindowInstallButton, {}));
    Make(kOpenButton, WC_BUTTONW, button, Words(Text::kWindowOpenButton, {}));
    Make(kNotice, WC_EDITW, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, "",
         WS_EX_CLIENTEDGE);
    Make(kListLabel, WC_STATICW, SS_LEFT | SS_PATHELLIPSIS, "");
    // The list's notes, over it; shown when there are any.
    ShowWindow(Make(kInfoBar, WC_STATICW, SS_OWNERDRAW | SS_NOPREFIX, ""), SW_HIDE);
    const HWND zones = Make(kZoneList, WC_LISTVIEWW, list, "");
    SendMessageW(zones, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, list_extras | LVS_EX_CHECKBOXES);
    SetUpZoneIcons(zones);
    AddColumns(zones, {Text::kWindowColumnZone, Text::kWindowColumnVerdict,
                       Text::kWindowColumnMeaning});
    Make(kAddLabel, WC_STATICW, SS_LEFT, Words(Text::kWindowAddLabel, {}));
    Make(kAddEdit, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, "", WS_EX_CLIENTEDGE);
    Make(kAddButton, WC_BUTTONW, button, Words(Text::kWindowAddButton, {}));
    Make(kRemoveButton, WC_BUTTONW, button, Words(Text::kWindowRemoveButton, {}));
    Make(kSaveButton, WC_BUTTONW, button, Words(Text::kWindowSaveButton, {}));
    Make(kCheckButton, WC_BUTTONW, button, Words(Text::kWindowCheckButton, {}));
    Make(kAddressLabel, WC_STATICW, SS_LEFT, Words(Text::kWindowAddressLabel, {}));
    Make(kAddressEdit, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, "", WS_EX_CLIENTEDGE);
    Make(kLookUpButton, WC_BUTTONW, button, Words(Text::kWindowLookUpButton, {}));
    Make(kProgress, PROGRESS_CLASSW, 0, "");
    Make(kSaveTableButton, WC_BUTTONW, button | WS_DISABLED, Words(Text::kWindowSaveTableButton, {}));
    Make(kCancelButton, WC_BUTTONW, button | WS_DISABLED, Words(Text::kWindowCancelButton, {}));
    const HWND results = Make(kResults, WC_LISTVIEWW, list, "");
    SendMessageW(results, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, list_extras);
    AddColumns(results, {Text::kWindowColumnQuery, Text::kWindowColumnAnswer,
                         Text::kWindowColumnMeaning});
    ApplyFont();
}

static void Place(Control id, int x, int y, int width, int height)
{
    MoveWindow(Item(id), x, y, width > 0 ? width : 1, height > 0 ? height : 1, TRUE);
}

// SetColumns: the list's columns shared out over room pixels, the last taking what is left.
static void SetColumns(HWND list, int room, const std::vector<int>& firsts)
{
    int used = 0;
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, i, firsts[i]);
        used += firsts[i];
    }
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
    int y = margin;

    // The top row: the list's path, then the buttons that work on the whole folder.
    int top_right = client.right - margin;
    for (Control id : {kOpenButton, kInstallButton, kTryButton}) {
        if (!(GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE))
            continue;
        const int w = WidthOf(id, pad);
        top_right -= w;
        Place(id, top_right, y, w, height);
        top_right -= gap;
    }
    // A label's line stands in the middle of its row.
    const int label_y = (height - TheApp.LineHeight) / 2;
    Place(kListLabel, margin, y + label_y, top_right - margin, label_height);
    y += height + gap;
    const int notice = Units(kNoticeHeight);
    Place(kNotice, margin, y, width, notice);
    y += notice + gap;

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

    int x = margin;
    const int label = WidthOf(kAddLabel, gap);
    Place(kAddLabel, x, y + label_y, label, label_height);
    x += label;
    Place(kAddEdit, x, y, Units(kZoneColumn), height);
    x += Units(kZoneColumn) + gap;
    for (Control id : {kAddButton, kRemoveButton}) {
        const int w = WidthOf(id, pad);
        Place(id, x, y, w, height);
        x += w + gap;
    }
    int right = client.right - margin;
    for (Control id : {kCheckButton, kSaveButton}) {
        const int w = WidthOf(id, pad);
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
    const int look_up = WidthOf(kLookUpButton, pad);
    Place(kLookUpButton, x, y, look_up, height);
    x += look_up + gap;
    const int cancel = WidthOf(kCancelButton, pad);
    Place(kCancelButton, client.right - margin - cancel, y, cancel, height);
    const int save_table = WidthOf(kSaveTableButton, pad);
    Place(kSaveTableButton, client.right - margin - cancel - gap - save_table, y, save_table,
          height);
    // The bar is half a row high, in the row's middle.
    const int bar = client.right - margin - cancel - gap - save_table - gap - x;
    Place(kProgress, x, y + height / 4, bar, height / 2);
    y += height + gap;

    Place(kResults, margin, y, width, client.bottom - margin - y);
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

void SetBusy(bool busy, int expected)
{
    TheApp.Busy = busy;
    TheApp.Expected = expected;
    SendMessageW(Item(kProgress), PBM_SETRANGE32, 0, expected > 0 ? expected : 1);
    SendMessageW(Item(kProgress), PBM_SETPOS, 0, 0);
    EnableWindow(Item(kCancelButton), busy);
    for (Control id : {kCheckButton, kLookUpButton, kOpenButton})
        EnableWindow(Item(id), !busy);
    // Only a file that may be the plug-in is tried or installed: the notice says what is
    // wrong with any other.
    for (Control id : {kTryButton, kInstallButton})
        EnableWindow(Item(id), !busy && TheApp.DllNotes.empty());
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

// UseFolder: the plug-in and its list in folder, then their check.
static void UseFolder(const std::string& folder)
{
    TheApp.Dll = PlugInInFolder(FullPath(folder));
    TheApp.ListPath = BesideModule(TheApp.Dll, varnok::kZoneListExtension);
    SetWindowTextW(Item(kListLabel), Wide(Words(Text::kWindowListLabel, {TheApp.ListPath})).c_str());
    StartCheck();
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
    case kSaveTableButton:
        OnSaveTable();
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
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        limits->ptMinTrackSize = {Units(kLeastWidth), Units(kLeastHeight)};
        return 0;
    }
    case WM_DPICHANGED: {
        TheApp.Dpi = HIWORD(wparam);
        ApplyFont();
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }
    case WM_COMMAND:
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
    case kDryRunReportMessage: {
        std::unique_ptr<DryRunReport> report(reinterpret_cast<DryRunReport*>(lparam));
        if (static_cast<int>(wparam) == TheApp.Job)
            OnDryRunReport(*report);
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
    case kProgressMessage:
        if (static_cast<int>(wparam) == TheApp.Job)
            SendMessageW(Item(kProgress), PBM_SETPOS, static_cast<WPARAM>(lparam), 0);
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
    const int line = MulDiv(kFirstLine, static_cast<int>(TheApp.Dpi), 96);
    TheApp.Window = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName,
                                    Wide(Words(Text::kWindowTitle, {})).c_str(),
                                    WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                    line * kFirstWidth, line * kFirstHeight, nullptr, nullptr,
                                    instance, nullptr);
    if (!TheApp.Window)
        return 1;
    TheApp.Dpi = DpiOf(TheApp.Window);
    MakeControls();
    Layout();
    // The check starts before the window shows, so that a shown window is busy until it ends.
    UseFolder(!arguments.Folder.empty() ? arguments.Folder : FolderOf(ThisProgram()));
    ShowWindow(TheApp.Window, show);
    UpdateWindow(TheApp.Window);
    SetFocus(Item(kZoneList));
    DragAcceptFiles(TheApp.Window, TRUE);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(TheApp.Window, &message)) {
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
