// Compare lists: the zones ticked in the main window measured on the user's own good mail
// and spam. The user drops a folder (or several, or mailboxes) on the Good mail box and on the
// Spam box, or chooses one with Browse; once both are given the run starts. The table shows a
// row a zone and one for the whole list: the good mail flagged, the spam caught, a bar of both,
// S/O, the spam no other zone caught, the wait over the good mail, and what the numbers say,
// the zones they advise against marked with the reason. One button switches those zones off
// in the main window's list (Save there keeps it); Save table as CSV writes varnok-try's
// comparison table.
//
// The run is the engine's comparison (engine/jobs/compare.h) in the thread pool: the same
// copy's run, asking ahead and tally as varnok-try --good --spam. Cancel breaks the second
// run's lifeline, as the main window's Cancel does for a dry run.
#include "window/compare_pane.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/jobs/compare.h"
#include "engine/windows/error_text.h"
#include "engine/windows/files.h"
#include "engine/windows/text_codes.h"
#include "window/app.h"
#include "window/run_slot.h"

namespace varnok_window {

// Windows hands pointers and handles in integers here, as in main.cpp.
// NOLINTBEGIN(performance-no-int-to-ptr)

using namespace varnok_engine;

constexpr wchar_t kCompareClass[] = L"VarnokCompareWindow";

// What the run posts to the Compare lists window: wParam the run's number, lParam a report
// the window then owns.
enum : UINT {
    kCompareProgressMessage = WM_APP + 1,       // RunProgress*
    kCompareEndMessage,                         // CompareEnded*
};

struct CompareEnded {
    std::vector<Note> Notes;            // the first run's, before the second run
    std::vector<FolderLeft> Left;
    std::vector<Note> Told;             // the copy's run's, as it went
    CompareEnd End;
};

// One side's inputs: what was dropped or chosen, shown in its box joined by "; ". A box the
// user typed in is read from its text instead, split at each ';'.
struct Side {
    std::vector<std::string> Paths;
    std::string Shown;
};

struct ComparePane {
    HWND Window = nullptr;
    HWND Controls[kSwitchOffButton - kGoodLabel + 1] = {};
    HWND Notice = nullptr, Progress = nullptr, Cancel = nullptr, Table = nullptr,
         SaveTable = nullptr;
    Side Good, Spam;
    bool Filling = false;               // a box's text is being set, not typed
    int Job = 0;
    bool Busy = false;
    std::optional<Comparison> Shown;    // the comparison the table shows
    std::vector<std::string> Against;   // its zones the numbers advise against
    std::vector<std::string> Lines;     // what the notice says
    std::string Detail;                 // the selected row's whole text, after them
    std::vector<std::string> Details;   // each row's: its zone and what the numbers say
};

static ComparePane Pane;

// ---- the run, in the thread pool ----

// The comparisons, one at a time.
static RunSlot Runs;

struct CompareWork {
    HWND Window;
    int Job;
    Options Asked;
    SecondRunCancel Cancel;

    void Run()
    {
        EnterRun(Runs, Job, Cancel);
        auto ended = std::make_unique<CompareEnded>();
        DryRunProgress progress;
        progress.Started = [&](const DryRunStart& start) {
            TakeStartNotes(start, ended->Notes, ended->Left);
        };
        // The messages are tallied by the comparison; the window shows the tally at the end.
        progress.Copy.Started = [&](const CopyRunStart& start) {
            ended->Told.insert(ended->Told.end(), start.Notes.begin(), start.Notes.end());
        };
        progress.Copy.MessageDone = [](const MessageFindings&) {};
        progress.Copy.Working = [&](const RunProgress& now) {
            Post(Window, kCompareProgressMessage, Job, std::make_unique<RunProgress>(now));
        };
        progress.Copy.Told = [&](const Note& note) { ended->Told.push_back(note); };
        ended->End = Compare(Asked, Asked.Dll, progress, Cancel);
        RunEnded(Runs, Job);
        LeaveRun(Runs);
        Post(Window, kCompareEndMessage, Job, std::move(ended));
    }
};

// CancelCompare: the runs numbered below below cancelled; the running one ends at once.
static void CancelCompare(int below)
{
    CancelRuns(Runs, below);
}

// EndCompare: the same for a closing window, then a bounded wait while the run cleans up.
static void EndCompare(int below)
{
    EndRuns(Runs, below);
}

// ---- sizes: the main window's units, a twelfth of its font's line ----

constexpr int kUnitsALine = 12;
constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kRowHeight = 21;
constexpr int kButtonRoom = 24;
constexpr int kLabelHeight = 14;
constexpr int kNoticeHeight = 6 * kUnitsALine + kMargin;   // six lines
constexpr int kBarWidth = 10 * kUnitsALine;
// The table's columns: the zone, good mail flagged, spam caught, the bars, S/O, caught alone,
// the wait, then what the numbers say, which takes the room left. All but the bars and the
// last are as wide as their title or their widest cell.
constexpr int kColumns = 8;
constexpr int kBarsColumn = 3;
constexpr int kLeastWidth = 60 * kUnitsALine, kLeastHeight = 30 * kUnitsALine;
// The first size, in lines of kFirstLine pixels at 96 DPI, as the main window's.
constexpr int kFirstLine = 16;
constexpr int kFirstWidth = 74, kFirstHeight = 40;

static int Units(int units)
{
    return TheApp.LineHeight * units / kUnitsALine;
}

static HWND Part(int id)
{
    return GetDlgItem(Pane.Window, id);
}

static std::string TextIn(HWND control)
{
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return Utf8(text);
}

// WidthFor: a control's width for its own text (access key marks left out), with room.
static int WidthFor(int id, int room)
{
    std::wstring shown;
    for (wchar_t c : Wide(TextIn(Part(id)))) {
        if (c != L'&')
            shown += c;
    }
    const HDC dc = GetDC(Pane.Window);
    const HGDIOBJ old = SelectObject(dc, TheApp.Font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(Pane.Window, dc);
    return size.cx + room;
}

static void Put(int id, int x, int y, int width, int height)
{
    MoveWindow(Part(id), x, y, width > 0 ? width : 1, height > 0 ? height : 1, TRUE);
}

// FitColumns: the table's columns fitted to their titles and cells, the last given the rest.
static void FitColumns()
{
    RECT client = {};
    GetClientRect(Pane.Table, &client);
    int used = 0;
    for (int column = 0; column < kColumns - 1; ++column) {
        // The title's width with room for the header's margins and divider, which Windows'
        // own fitting to the title leaves out on some versions.
        wchar_t title[256] = {};
        LVCOLUMNW read = {};
        read.mask = LVCF_TEXT;
        read.pszText = title;
        read.cchTextMax = 256;
        SendMessageW(Pane.Table, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&read));
        const int titled = static_cast<int>(SendMessageW(Pane.Table, LVM_GETSTRINGWIDTHW, 0,
                                                         reinterpret_cast<LPARAM>(title))) +
                           Units(kUnitsALine);
        int width = Units(kBarWidth);
        if (column != kBarsColumn) {
            SendMessageW(Pane.Table, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE);
            width = static_cast<int>(SendMessageW(Pane.Table, LVM_GETCOLUMNWIDTH, column, 0)) +
                    Units(kGap);
        }
        width = std::max(width, titled);
        SendMessageW(Pane.Table, LVM_SETCOLUMNWIDTH, column, width);
        used += width;
    }
    SendMessageW(Pane.Table, LVM_SETCOLUMNWIDTH, kColumns - 1,
                 std::max(static_cast<int>(client.right) - used, Units(kBarWidth)));
}

// LayoutPane: the two sides' rows, the row of the run's buttons, the notice, the table, and the
// button that switches zones off under it.
static void LayoutPane()
{
    RECT client = {};
    GetClientRect(Pane.Window, &client);
    const int margin = Units(kMargin), gap = Units(kGap), height = Units(kRowHeight);
    const int pad = Units(kButtonRoom), label_height = Units(kLabelHeight);
    const int label_y = (height - TheApp.LineHeight) / 2;
    const int label = std::max(WidthFor(kGoodLabel, gap), WidthFor(kSpamLabel, gap));
    const int browse = std::max(WidthFor(kGoodBrowse, pad), WidthFor(kSpamBrowse, pad));
    int y = margin;
    for (const auto& [label_id, edit_id, browse_id] :
         {std::tuple{kGoodLabel, kGoodEdit, kGoodBrowse},
          std::tuple{kSpamLabel, kSpamEdit, kSpamBrowse}}) {
        Put(label_id, margin, y + label_y, label, label_height);
        Put(edit_id, margin + label, y, client.right - 2 * margin - label - gap - browse, height);
        Put(browse_id, client.right - margin - browse, y, browse, height);
        y += height + gap;
    }
    int x = margin + label;
    const int run = WidthFor(kCompareRunButton, pad);
    Put(kCompareRunButton, x, y, run, height);
    x += run + gap;
    const int cancel = WidthFor(kCancelButton, pad);
    const int save_table = WidthFor(kSaveTableButton, pad);
    Put(kCancelButton, client.right - margin - cancel, y, cancel, height);
    Put(kSaveTableButton, client.right - margin - cancel - gap - save_table, y, save_table,
        height);
    const int bar = client.right - margin - cancel - gap - save_table - gap - x;
    Put(kProgress, x, y + height / 4, bar, height / 2);
    y += height + gap;
    const int notice = Units(kNoticeHeight);
    Put(kNotice, margin, y, client.right - 2 * margin, notice);
    y += notice + gap;
    const int table = client.bottom - y - height - gap - margin;
    Put(kResults, margin, y, client.right - 2 * margin, table);
    FitColumns();
    y += table + gap;
    Put(kSwitchOffButton, margin, y, WidthFor(kSwitchOffButton, pad), height);
}

// ---- what the window says ----

// ShowNotice: the notice's lines, then the selected row's whole text, which its cells may be
// too narrow for.
static void ShowNotice()
{
    std::vector<std::string> lines;
    for (const std::string& line : Pane.Lines)
        lines.push_back(Trimmed(line));
    lines.push_back(Trimmed(Pane.Detail));
    SetWindowTextW(Pane.Notice, Wide(EditText(lines)).c_str());
}

static void Tell(const std::vector<std::string>& lines)
{
    Pane.Lines = lines;
    ShowNotice();
}

static void SetBusyHere(bool busy)
{
    Pane.Busy = busy;
    SendMessageW(Pane.Progress, PBM_SETRANGE32, 0, 1);
    SendMessageW(Pane.Progress, PBM_SETPOS, 0, 0);
    // The focus leaves a button before it is disabled: on the one the user needs next.
    if (busy)
        SetFocus(Pane.Cancel);
    EnableWindow(Pane.Cancel, busy);
    for (int id : {kGoodBrowse, kSpamBrowse, kCompareRunButton})
        EnableWindow(Part(id), !busy);
    EnableWindow(Pane.SaveTable, !busy && Pane.Shown.has_value());
    EnableWindow(Part(kSwitchOffButton),
                 !busy && TheApp.Editable && !Pane.Against.empty());
    if (!busy && GetFocus() == nullptr)
        SetFocus(Part(kCompareRunButton));
}

// Count: "2 of 10 (20.0%)".
static std::string Count(int flagged, int all)
{
    return Words(Text::kWindowCompareCount,
                 {std::to_string(flagged), std::to_string(all), PercentText(Share(flagged, all))});
}

// AddZoneRow: the row of a zone (or the whole list, alone "-") with what the numbers say.
static void AddZoneRow(const Comparison& comparison, const ComparedZone& zone,
                       const std::string& name, const std::string& alone,
                       const std::string& advice)
{
    AddRow(Pane.Table,
           {name, Count(zone.Good.Flagged, comparison.GoodMessages),
            Count(zone.Spam.Flagged, comparison.SpamMessages),
            Words(Text::kWindowCompareBars,
                  {PercentText(Share(zone.Spam.Flagged, comparison.SpamMessages)),
                   PercentText(Share(zone.Good.Flagged, comparison.GoodMessages))}),
            SpamOverAllText(zone), alone, SecondsText(TheApp.Lang, zone.Good.WaitSeconds),
            advice});
    Pane.Details.push_back(advice.empty() ? "" : name + ": " + advice);
}

// ShowComparison: the table's rows and the notice's lines for a comparison that ran.
static void ShowComparison(const Comparison& comparison, std::vector<std::string>& lines)
{
    const std::vector<CompareAdvice> advice = Advise(comparison);
    Pane.Against.clear();
    for (const ComparedZone& zone : comparison.Zones) {
        std::string against, other;
        for (const CompareAdvice& piece : advice) {
            if (piece.Zone != zone.Zone)
                continue;
            // The policy ranges' way out goes with the advice against the zone it is for.
            const bool with_against =
                AgainstZone(piece) || piece.What == CompareAdvice::kPolicyInstead;
            std::string& into = with_against ? against : other;
            // One sentence after another, as each language parts them.
            into += (into.empty() ? "" : TheApp.Lang == Language::kEnglish ? "; " : " ") +
                    Trimmed(Words(AdviceSaid(TheApp.Lang, comparison, piece)));
        }
        std::string said = other;
        if (!against.empty()) {
            Pane.Against.push_back(zone.Zone);
            said = Words(Text::kWindowCompareNotAdvised, {against}) +
                   (other.empty() ? "" : (TheApp.Lang == Language::kEnglish ? "; " : " ") + other);
        }
        AddZoneRow(comparison, zone, zone.Zone, std::to_string(zone.SpamAlone), said);
    }
    AddZoneRow(comparison, comparison.List, Words(Text::kCompareWholeList), "-",
               advice.empty() ? Trimmed(Words(Text::kCompareNothingToDo)) : "");
    lines.push_back(Words(Text::kCompareHeading, {std::to_string(comparison.GoodMessages),
                                                  std::to_string(comparison.SpamMessages)}));
    constexpr std::size_t kError = static_cast<std::size_t>(HitKind::kErrorCode);
    for (const ComparedZone& zone : comparison.Zones) {
        const int errors = zone.Good.ByKind[kError] + zone.Spam.ByKind[kError];
        if (errors > 0)
            lines.push_back(
                Words(Text::kWindowCompareErrorCodes, {zone.Zone, std::to_string(errors)}));
    }
    lines.push_back(Words(Text::kCompareColumnsSaid));
}

static void OnCompareEnded(std::unique_ptr<CompareEnded> ended)
{
    const CompareEnd& end = ended->End;
    std::vector<std::string> lines;
    for (const std::vector<Note>* notes : {&end.Refused, &std::as_const(ended->Notes)})
        for (const Note& note : *notes)
            lines.push_back(Words(note));
    for (const FolderLeft& left : ended->Left)
        lines.push_back(Words(LeftNote(left)));
    for (const std::optional<Note>& note : {end.Run.NotStarted, end.Run.Unreadable})
        if (note)
            lines.push_back(Words(*note));
    if (end.Run.Left)
        lines.push_back(Words(LeftNote(*end.Run.Left)));
    for (const Note& note : ended->Told)
        lines.push_back(Words(note));
    for (const Note& note : end.Sides)
        lines.push_back(Words(note));
    if (end.Run.Copy && end.Sides.empty()) {
        Pane.Shown = end.Counted;
        ShowComparison(end.Counted, lines);
        FitColumns();
        const RunTotals& totals = end.Run.Copy->Totals;
        lines.push_back(Words(Text::kTotals,
                              {std::to_string(totals.Messages),
                               SecondsText(TheApp.Lang, totals.Seconds),
                               std::to_string(totals.Lookups), std::to_string(totals.Flagged)}));
    }
    Tell(lines);
    SetBusyHere(false);
}

// ---- the window's side ----

// Shown: the paths as a box shows them.
static std::string Joined(const std::vector<std::string>& paths)
{
    std::string shown;
    for (const std::string& path : paths)
        shown += (shown.empty() ? "" : "; ") + path;
    return shown;
}

// PathsOf: the side's inputs: those dropped or chosen, or what was typed in its box.
static std::vector<std::string> PathsOf(const Side& side, int edit)
{
    const std::string text = TextIn(Part(edit));
    if (!side.Paths.empty() && text == side.Shown)
        return side.Paths;
    std::vector<std::string> paths;
    std::size_t start = 0;
    for (std::size_t end = 0; end != std::string::npos; start = end + 1) {
        end = text.find(';', start);
        std::string path =
            Trimmed(text.substr(start, end == std::string::npos ? end : end - start));
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
            path = path.substr(1, path.size() - 2);
        if (!path.empty())
            paths.push_back(path);
    }
    return paths;
}

static void StartCompare()
{
    if (Pane.Busy)
        return;
    Options run;
    run.Good = PathsOf(Pane.Good, kGoodEdit);
    run.Spam = PathsOf(Pane.Spam, kSpamEdit);
    if (run.Good.empty() || run.Spam.empty()) {
        Tell({Words(Text::kWindowCompareNeedBoth)});
        return;
    }
    // A file that is no plug-in is said in the main window's notice: nothing to hand mail to.
    if (!TheApp.DllNotes.empty()) {
        Tell({Words(TheApp.DllNotes.front())});
        return;
    }
    if (TheApp.Editable) {
        // The zones the main window shows switched on, saved or not, are the ones compared.
        run.ZoneNames = ZonesShown(TheApp.Edit);
        if (run.ZoneNames.empty()) {
            Tell({Words(Text::kWindowNoZonesUsed)});
            return;
        }
    }
    run.Dll = TheApp.Dll;
    SendMessageW(Pane.Table, LVM_DELETEALLITEMS, 0, 0);
    Pane.Detail.clear();
    Pane.Details.clear();
    Pane.Shown.reset();
    Pane.Against.clear();
    Tell({Words(Text::kWindowComparing)});
    SetBusyHere(true);
    auto* work = new CompareWork{Pane.Window, ++Pane.Job, run, {}};
    if (!TrySubmitThreadpoolCallback(RunWork<CompareWork>, work, nullptr)) {
        delete work;        // no thread to run it on: the window stays as it is
        SetBusyHere(false);
    }
}

// SetSide: the side's inputs, shown in its box; the run starts once both sides have some.
static void SetSide(Side& side, int edit, const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    side.Paths = paths;
    side.Shown = Joined(paths);
    Pane.Filling = true;
    SetWindowTextW(Part(edit), Wide(side.Shown).c_str());
    Pane.Filling = false;
    if (!TextIn(Part(kGoodEdit)).empty() && !TextIn(Part(kSpamEdit)).empty())
        StartCompare();
}

static void OnCancelHere()
{
    if (!Pane.Busy)
        return;
    ++Pane.Job;
    CancelCompare(Pane.Job);
    Pane.Shown.reset();
    SetBusyHere(false);
    Tell({Words(Text::kWindowCancelled)});
}

// OnDrop: files dropped on a side's row go to that side; elsewhere, where they go is said.
static void OnDrop(HDROP drop)
{
    POINT at = {};
    DragQueryPoint(drop, &at);
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.push_back(Utf8(path));
    }
    DragFinish(drop);
    if (Pane.Busy)
        return;
    // A side's row runs from its box's top to the next row's.
    RECT good = {}, spam = {};
    GetWindowRect(Part(kGoodEdit), &good);
    GetWindowRect(Part(kSpamEdit), &spam);
    POINT screen = at;
    ClientToScreen(Pane.Window, &screen);
    const int gap = Units(kGap);
    if (screen.y >= good.top && screen.y < spam.top)
        SetSide(Pane.Good, kGoodEdit, paths);
    else if (screen.y >= spam.top && screen.y < spam.bottom + gap)
        SetSide(Pane.Spam, kSpamEdit, paths);
    else
        Tell({Words(Text::kWindowCompareDropOnBox)});
}

// SwitchOffAdvised: the zones the numbers advise against switched off in the main window's
// list, which the user then saves there.
static void SwitchOffAdvised()
{
    const std::vector<std::string> off = SwitchOff(TheApp.Edit, Pane.Against);
    FillZoneList();
    std::string zones;
    for (const std::string& zone : off)
        zones += (zones.empty() ? "" : Words(Text::kListSeparator)) + zone;
    if (!off.empty())
        Tell({Words(Text::kWindowCompareSwitchedOff, {zones})});
    EnableWindow(Part(kSwitchOffButton), FALSE);
    SetFocus(Pane.Table);
}

// ChooseCsv: where to save the table, from Windows' save dialog; "" when none.
static std::string ChooseCsv()
{
    const std::vector<std::string> path =
        PickPaths(CLSID_FileSaveDialog, 0, [](IFileDialog& dialog) {
            const COMDLG_FILTERSPEC types[] = {{L"CSV", L"*.csv"}};
            dialog.SetFileTypes(1, types);
            dialog.SetDefaultExtension(L"csv");
            dialog.SetFileName(L"varnok-compare.csv");
        });
    return path.empty() ? "" : path[0];
}

static void SaveTable()
{
    if (!Pane.Shown)
        return;
    const std::string path = ChooseCsv();
    if (path.empty())
        return;
    const std::string bytes = CompareTableStart() + CompareTableRows(*Pane.Shown);
    if (const DWORD error = WriteNewFile(path, bytes))
        Tell({Words(Text::kCannotWriteTable, {path, ErrorText(TheApp.Lang, error)})});
    else
        Tell({Words(Text::kWindowTableSaved, {path})});
}

static void OnCommand(int id, int code)
{
    switch (id) {
    case IDOK:
    case kCompareRunButton:
        StartCompare();
        return;
    case IDCANCEL:
        if (Pane.Busy)
            OnCancelHere();
        else
            ShowWindow(Pane.Window, SW_HIDE);
        return;
    case kCancelButton:
        OnCancelHere();
        return;
    case kGoodBrowse:
        SetSide(Pane.Good, kGoodEdit,
                {ChooseFolder(Words(Text::kWindowCompareChooseGood))});
        return;
    case kSpamBrowse:
        SetSide(Pane.Spam, kSpamEdit,
                {ChooseFolder(Words(Text::kWindowCompareChooseSpam))});
        return;
    case kSwitchOffButton:
        SwitchOffAdvised();
        return;
    case kSaveTableButton:
        SaveTable();
        return;
    case kGoodEdit:
    case kSpamEdit:
        // What is typed in a box is read from the box; its dropped paths are forgotten.
        if (code == EN_CHANGE && !Pane.Filling)
            (id == kGoodEdit ? Pane.Good : Pane.Spam).Paths.clear();
        return;
    default:
        return;
    }
}

// PaintRow: the bars' cell drawn: the spam caught above, the good mail flagged below, each
// as long as its share; the other cells as the list view draws them, a zone advised against
// in red (its cell of what the numbers say begins with the word too).
static LRESULT PaintRow(NMLVCUSTOMDRAW& draw)
{
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
        return CDRF_NOTIFYSUBITEMDRAW;
    if (draw.nmcd.dwDrawStage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM) || !Pane.Shown)
        return CDRF_DODEFAULT;
    const Comparison& comparison = *Pane.Shown;
    const auto item = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
    const ComparedZone& zone = item < comparison.Zones.size() ? comparison.Zones[item]
                                                             : comparison.List;
    const bool against = std::find(Pane.Against.begin(), Pane.Against.end(), zone.Zone) !=
                         Pane.Against.end() && item < comparison.Zones.size();
    draw.clrText = against ? RGB(190, 0, 0) : GetSysColor(COLOR_WINDOWTEXT);
    if (draw.iSubItem != kBarsColumn)
        return CDRF_NEWFONT;
    RECT cell = {};
    cell.top = kBarsColumn;
    cell.left = LVIR_BOUNDS;
    SendMessageW(Pane.Table, LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&cell));
    FillRect(draw.nmcd.hdc, &cell, GetSysColorBrush(COLOR_WINDOW));
    const int margin = Units(2);
    const int room = cell.right - cell.left - 2 * margin;
    const int half = (cell.bottom - cell.top - 2 * margin) / 2;
    const struct {
        double Share;
        COLORREF Colour;
    } bars[] = {{Share(zone.Spam.Flagged, comparison.SpamMessages), RGB(0, 110, 0)},
                {Share(zone.Good.Flagged, comparison.GoodMessages), RGB(190, 0, 0)}};
    int top = cell.top + margin;
    for (const auto& bar : bars) {
        const RECT frame = {cell.left + margin, top, cell.left + margin + room, top + half - 1};
        FrameRect(draw.nmcd.hdc, &frame, GetSysColorBrush(COLOR_GRAYTEXT));
        const RECT filled = {frame.left, frame.top,
                             frame.left + static_cast<int>(std::lround(room * bar.Share)),
                             frame.bottom};
        const HBRUSH brush = CreateSolidBrush(bar.Colour);
        FillRect(draw.nmcd.hdc, &filled, brush);
        DeleteObject(brush);
        top += half;
    }
    return CDRF_SKIPDEFAULT;
}

static LRESULT CALLBACK CompareProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_SIZE:
        LayoutPane();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        limits->ptMinTrackSize = {Units(kLeastWidth), Units(kLeastHeight)};
        return 0;
    }
    case WM_COMMAND:
        OnCommand(LOWORD(wparam), HIWORD(wparam));
        return 0;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<NMHDR*>(lparam);
        if (header.hwndFrom == Pane.Table && header.code == NM_CUSTOMDRAW)
            return PaintRow(*reinterpret_cast<NMLVCUSTOMDRAW*>(lparam));
        if (header.hwndFrom == Pane.Table && header.code == LVN_ITEMCHANGED) {
            const auto& change = *reinterpret_cast<NMLISTVIEW*>(lparam);
            if ((change.uChanged & LVIF_STATE) &&
                ((change.uNewState ^ change.uOldState) & LVIS_SELECTED)) {
                const auto row = static_cast<std::size_t>(change.iItem);
                Pane.Detail = (change.uNewState & LVIS_SELECTED) && row < Pane.Details.size()
                                  ? Pane.Details[row] : "";
                ShowNotice();
            }
        }
        return 0;
    }
    case WM_DROPFILES:
        OnDrop(reinterpret_cast<HDROP>(wparam));
        return 0;
    case kCompareProgressMessage: {
        std::unique_ptr<RunProgress> now(reinterpret_cast<RunProgress*>(lparam));
        if (static_cast<int>(wparam) == Pane.Job) {
            const auto all = static_cast<LPARAM>(now->Messages);
            SendMessageW(Pane.Progress, PBM_SETRANGE32, 0, all > 0 ? all : 1);
            SendMessageW(Pane.Progress, PBM_SETPOS, static_cast<WPARAM>(now->MessagesDone), 0);
        }
        return 0;
    }
    case kCompareEndMessage: {
        std::unique_ptr<CompareEnded> ended(reinterpret_cast<CompareEnded*>(lparam));
        if (static_cast<int>(wparam) == Pane.Job)
            OnCompareEnded(std::move(ended));
        return 0;
    }
    case WM_CLOSE:
        // Closed, it is hidden: the main window opens it again as the user left it. A run
        // under way goes on, and shows its table when it is opened again.
        ShowWindow(window, SW_HIDE);
        return 0;
    case WM_DESTROY:
        // With the main window: a run under way is ended, and waited for while it removes
        // the copy's folder.
        ++Pane.Job;
        EndCompare(Pane.Job);
        Pane = ComparePane();
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

static HWND MakeControl(int id, const wchar_t* kind, DWORD style, const std::string& text,
                        DWORD extended = 0)
{
    const HWND control = CreateWindowExW(extended, kind, Wide(text).c_str(),
                                         WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                                         Pane.Window,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(TheApp.Font), FALSE);
    return control;
}

// MakeWindow: the window and its controls, made in Tab order.
static bool MakeWindow()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = CompareProcedure;
    window_class.hInstance = instance;
    window_class.hIcon = reinterpret_cast<HICON>(GetClassLongPtrW(TheApp.Window, GCLP_HICON));
    window_class.hIconSm = reinterpret_cast<HICON>(GetClassLongPtrW(TheApp.Window, GCLP_HICONSM));
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));   // IDC_ARROW
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kCompareClass;
    RegisterClassExW(&window_class);
    const int line = MulDiv(kFirstLine, static_cast<int>(TheApp.Dpi), 96);
    Pane.Window = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kCompareClass,
                                  Wide(Words(Text::kWindowCompareTitle)).c_str(),
                                  WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  line * kFirstWidth, line * kFirstHeight, TheApp.Window, nullptr,
                                  instance, nullptr);
    if (!Pane.Window)
        return false;
    const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;
    MakeControl(kGoodLabel, WC_STATICW, SS_LEFT, Words(Text::kWindowCompareGoodLabel));
    MakeControl(kGoodEdit, WC_EDITW, edit, "", WS_EX_CLIENTEDGE);
    MakeControl(kGoodBrowse, WC_BUTTONW, button, Words(Text::kWindowCompareBrowseGood));
    MakeControl(kSpamLabel, WC_STATICW, SS_LEFT, Words(Text::kWindowCompareSpamLabel));
    MakeControl(kSpamEdit, WC_EDITW, edit, "", WS_EX_CLIENTEDGE);
    MakeControl(kSpamBrowse, WC_BUTTONW, button, Words(Text::kWindowCompareBrowseSpam));
    MakeControl(kCompareRunButton, WC_BUTTONW, WS_TABSTOP | BS_DEFPUSHBUTTON,
                Words(Text::kWindowCompareRunButton));
    Pane.Progress = MakeControl(kProgress, PROGRESS_CLASSW, 0, "");
    Pane.SaveTable = MakeControl(kSaveTableButton, WC_BUTTONW, button | WS_DISABLED,
                                 Words(Text::kWindowSaveTableButton));
    Pane.Cancel = MakeControl(kCancelButton, WC_BUTTONW, button | WS_DISABLED,
                              Words(Text::kWindowCancelButton));
    Pane.Notice = MakeControl(kNotice, WC_EDITW,
                              ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, "",
                              WS_EX_CLIENTEDGE);
    Pane.Table = MakeControl(kResults, WC_LISTVIEWW,
                             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS |
                                 LVS_SINGLESEL,
                             "");
    SendMessageW(Pane.Table, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
    AddColumns(Pane.Table, {Text::kWindowColumnZone, Text::kWindowCompareColumnGood,
                            Text::kWindowCompareColumnSpam, Text::kWindowCompareColumnBars,
                            Text::kWindowCompareColumnRatio, Text::kWindowCompareColumnAlone,
                            Text::kWindowCompareColumnWait, Text::kWindowCompareColumnAdvice});
    MakeControl(kSwitchOffButton, WC_BUTTONW, button | WS_DISABLED,
                Words(Text::kWindowCompareSwitchOff));
    // A row as high as its two bars need: the small image list's height sets it.
    const HIMAGELIST rows = ImageList_Create(1, Units(kRowHeight), ILC_COLOR, 1, 0);
    SendMessageW(Pane.Table, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rows));
    LayoutPane();
    Tell({Words(Text::kWindowCompareStart)});
    return true;
}

void OpenCompare()
{
    if (!Pane.Window && !MakeWindow())
        return;
    ShowWindow(Pane.Window, SW_SHOW);
    SetForegroundWindow(Pane.Window);
    SetFocus(Part(TextIn(Part(kGoodEdit)).empty() ? kGoodBrowse : kCompareRunButton));
}

bool CompareDialogMessage(MSG& message)
{
    return Pane.Window && IsDialogMessageW(Pane.Window, &message);
}

// NOLINTEND(performance-no-int-to-ptr)

}  // namespace varnok_window
