// Trying mail: messages, folders or mailboxes dropped on the window (or chosen with "Try
// messages..."), run through the plug-in's copy as the mail client would hand them over, and
// shown as a table in groups: each message's row in bold with what it got, and under it the
// addresses its header shows, checked or not and why, and a row for each hit with its answer,
// what the answer means and the list's reason; then apart, under a bold row of the run's
// totals, a row for each zone with what it did to the messages and what it cost the mail
// client. The table of the run shown is saved as CSV. Messages dropped while the window is busy
// wait, and are tried when it is free.
//
// The dry run is the engine's job, run in the thread pool: its first run here, its second run
// (the one that loads the copy, which a process must end to let go of) this program again,
// with no window. What the run finds comes to the window as data, posted as it comes, and the
// window makes the table's rows of it in its own language. Cancel breaks the second run's
// lifeline: it ends at once, and the first run then removes the copy's folder as it always
// does.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "engine/findings/ipv4_address.h"
#include "engine/jobs/dry_run.h"
#include "engine/windows/error_text.h"
#include "engine/windows/files.h"
#include "engine/windows/table_file.h"
#include "engine/windows/text_codes.h"
#include "window/app.h"
#include "window/run_slot.h"

namespace varnok_window {

using namespace varnok_engine;

// ---- the run, in the thread pool ----

// The dry runs, one at a time.
static RunSlot Runs;

// Waiting: what was dropped or chosen while the window was busy, tried once it is free. The
// window's thread alone touches it.
static std::vector<std::string> Waiting;

struct DryRunWork {
    HWND Window;
    int Job;
    Options Asked;
    SecondRunCancel Cancel;

    void Report(DryRunReport report)
    {
        Post(Window, kDryRunReportMessage, Job, std::make_unique<DryRunReport>(std::move(report)));
    }

    void Run()
    {
        EnterRun(Runs, Job, Cancel);
        auto ended = std::make_unique<DryRunEnded>();
        DryRunProgress progress;
        progress.Started = [&](const DryRunStart& start) {
            TakeStartNotes(start, ended->Notes, ended->Left);
        };
        progress.Copy.Started = [&](const CopyRunStart& start) {
            for (const Note& note : start.Notes)
                Report({{}, {}, note});
        };
        progress.Copy.MessageDone = [&](const MessageFindings& message) {
            Report({message, {}, {}});
        };
        progress.Copy.Working = [&](const RunProgress& now) { Report({{}, now, {}}); };
        progress.Copy.Told = [&](const Note& note) { Report({{}, {}, note}); };
        ended->End = DryRun(Asked, Asked.Dll, progress, Cancel);
        // A cancelled run's table, whole or not, is one the window no longer shows.
        if (RunEnded(Runs, Job))
            DeleteFileW(WidePath(Asked.Csv).c_str());
        LeaveRun(Runs);
        Post(Window, kDryRunEndMessage, Job, std::move(ended));
    }
};

void CancelDryRun(int below)
{
    Waiting.clear();        // Cancel stops what waits too, as the notice said it would
    CancelRuns(Runs, below);
}

void EndDryRun(int below)
{
    Waiting.clear();
    EndRuns(Runs, below);
}

void TakeStartNotes(const DryRunStart& start, std::vector<Note>& notes,
                    std::vector<FolderLeft>& left)
{
    notes = start.Notes;
    notes.insert(notes.end(), start.ZoneListNotes.begin(), start.ZoneListNotes.end());
    if (start.Left)
        left.push_back(*start.Left);
}

// LeftNote: the temporary folder the run could not remove, and what stays in it.
Note LeftNote(const FolderLeft& left)
{
    if (left.Files.empty())
        return ErrorNote(Text::kTemporaryFolderLeft, {left.Folder}, left.Error);
    std::string files;
    for (const std::string& file : left.Files)
        files += (files.empty() ? "" : ", ") + file;
    return ErrorNote(Text::kTemporaryFilesLeft, {left.Folder, files}, left.Error);
}

// ---- the findings in the table's rows, in the window's language ----

// The results' rows by kind, kept in each row's lParam: a heading (a message, the zones'
// totals) is drawn in bold, and the rows of the zones' totals stand indented under theirs.
// A row under a message leaves the first column empty, which sets it under the message's.
enum RowKind : LPARAM { kPlainRow, kHeadingRow, kIndentedRow };

// RangesSaid: whether the running dry run has said what its marks on addresses mean.
static bool RangesSaid = false;

// Rows come faster than a list view draws them again: while they stream in, the results are
// drawn at most every kRedrawEvery, not after each row, which would make the window the slow
// part of a large run.
constexpr UINT kRedrawEvery = 200;          // milliseconds
constexpr UINT_PTR kRedrawTimer = 1;        // the window's one timer
static bool Held = false;                   // the results are not drawn until ShowHeldRows

static void ShowHeldRows()
{
    if (!Held)
        return;
    Held = false;
    KillTimer(TheApp.Window, kRedrawTimer);
    SendMessageW(Item(kResults), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Item(kResults), nullptr, TRUE);
}

static void CALLBACK OnRedrawTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ShowHeldRows();
}

// HoldRows: the results drawn again once kRedrawEvery has passed, with every row come by then.
static void HoldRows()
{
    if (Held)
        return;
    Held = true;
    SendMessageW(Item(kResults), WM_SETREDRAW, FALSE, 0);
    SetTimer(TheApp.Window, kRedrawTimer, kRedrawEvery, OnRedrawTimer);
}

// ShowRow: a results row of kind.
static void ShowRow(RowKind kind, const std::vector<std::string>& cells,
                    const std::string& detail = "")
{
    AddResultRow(cells, detail);
    const HWND list = Item(kResults);
    LVITEMW item = {};
    item.mask = LVIF_PARAM | LVIF_INDENT;
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) - 1;
    item.lParam = kind;
    item.iIndent = kind == kIndentedRow ? 1 : 0;
    SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// BoldFont: the window's font in bold, made again when the window's font changes.
static HFONT BoldFont()
{
    static HFONT of = nullptr, bold = nullptr;
    if (of != TheApp.Font) {
        LOGFONTW font = {};
        GetObjectW(TheApp.Font, sizeof font, &font);
        font.lfWeight = FW_BOLD;
        if (bold)
            DeleteObject(bold);
        bold = CreateFontIndirectW(&font);
        of = TheApp.Font;
    }
    return bold;
}

LRESULT PaintResultItem(NMLVCUSTOMDRAW& draw)
{
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw.nmcd.lItemlParam == kHeadingRow) {
        SelectObject(draw.nmcd.hdc, BoldFont());
        return CDRF_NEWFONT;
    }
    return CDRF_DODEFAULT;
}

// SetIndentStep: the results' indent step, one line of the window's font: a list view
// indents by the width of its small images, so it is given images of that width, never drawn.
static void SetIndentStep()
{
    const HWND list = Item(kResults);
    const int step = TheApp.LineHeight;
    const HIMAGELIST now = ListView_GetImageList(list, LVSIL_SMALL);
    int width = 0, height = 0;
    if (now && ImageList_GetIconSize(now, &width, &height) && width == step)
        return;
    const HIMAGELIST steps = ImageList_Create(step, 1, ILC_COLOR32, 0, 0);
    const HIMAGELIST old = ListView_SetImageList(list, steps, LVSIL_SMALL);
    if (old)
        ImageList_Destroy(old);
}

std::string AnswerMeaning(const ExplainedLookup& answer)
{
    const Said said = MeaningText(answer);
    const std::string& reason = answer.Reason;
    std::string text = Words(said);
    // The meaning, then the list's own reason ("listed; reason: ..."), as a sentence of each
    // language follows another.
    if (!reason.empty())
        text += (TheApp.Lang == Language::kEnglish ? "; " : " ") +
                Trimmed(Words(Text::kReasonLine, {reason}));
    return text;
}

// ShowLine: a line of the message's own, under its row, in the meaning's column.
static void ShowLine(const std::string& text)
{
    ShowRow(kPlainRow, {"", "", "", Trimmed(text)});
}

// ShowMessage: the message's row; under it the addresses checked and those that are not, the
// header that has no end, and a row for each hit with its answer and meaning.
static void ShowMessage(const MessageFindings& message)
{
    const std::string name = MessageName(TheApp.Lang, message);
    const int hits = Hits(message);
    const double wait = MailClientWait(message);
    const std::string waited =
        !message.Followed ? ""
                          : Words(wait > kSlowWait ? Text::kSummaryWaitSlow : Text::kSummaryWait,
                                  {SecondsText(TheApp.Lang, wait)});
    const std::string got =
        NeedsAttention(message) ? Words(Text::kWindowMessageNeedsLook, {std::to_string(hits), waited})
        : hits                  ? Words(Text::kWindowMessageFlagged, {std::to_string(hits), waited})
                                : Words(Text::kWindowMessageNoHit, {waited});
    ShowRow(kHeadingRow, {MessageName(TheApp.Lang, message, true), "", "", got}, name + ": " + got);
    for (const Said& said : AddressesSaid(TheApp.Lang, message, RangesSaid))
        ShowLine(Words(said));
    // Where the header ends is said only when it is not at an empty line, as the mail client
    // hands it over: then the plug-in reads the whole file, or stops short of its end.
    if (message.End.Kind != HeaderEndKind::kEmptyLine)
        ShowLine(Words(HeaderEndSaid(message.End)));
    // Why it needs a look stands in the rows under it: what the call broke, what kept the
    // lookups from being made, each hit's answer, the lookups that got none.
    for (const Said& broken : message.ContractBreaks)
        ShowLine(Words(broken));
    if (!message.ContractBreaks.empty())
        ShowLine(Words(Text::kContractAdvice, {}));
    if (message.WinsockError)
        ShowLine(Words(Text::kWinsockFailed,
                       {ErrorText(TheApp.Lang, static_cast<DWORD>(message.WinsockError))}));
    for (const BlockLine& line : message.Block) {
        if (line.QueryName.empty())
            continue;
        if (!line.Answered) {
            // With Windows Sockets not started, the row above already says why.
            const std::string unseen =
                message.WinsockError ? "" : Trimmed(Words(Text::kAnswerLineUnseen, {}));
            ShowRow(kPlainRow, {"", line.QueryName, "", unseen});
            continue;
        }
        const ExplainedLookup& answer = line.Answer;
        const std::string answered = !answer.Lookup.Result.Addresses.empty()
                                         ? FormatAddresses(answer.Lookup.Result.Addresses)
                                         : Words(Text::kWindowNoAnswer, {});
        ShowRow(kPlainRow, {"", line.QueryName, answered, AnswerMeaning(answer)});
    }
    const int no_answer = LookupsWithNoAnswer(message);
    if (no_answer > 0)
        ShowLine(Words(Text::kMessageNoAnswer, {std::to_string(no_answer),
                                                std::to_string(message.Asked.size())}));
}

static std::string TotalsWords(const RunTotals& totals)
{
    return Words(Text::kTotals, {std::to_string(totals.Messages),
                                 SecondsText(TheApp.Lang, totals.Seconds),
                                 std::to_string(totals.Lookups), std::to_string(totals.Flagged)});
}

// ShowTotals: the run's totals in a heading row of their own, and under it a row for each
// zone with what it did to the run's messages.
static void ShowTotals(const RunTotals& totals)
{
    ShowRow(kHeadingRow, {Words(Text::kWindowZonesHeading, {}), "", "", TotalsWords(totals)});
    for (const ZoneTotals& zone : totals.Zones)
        ShowRow(kIndentedRow, {zone.Zone, "", "",
                      Trimmed(Words(Text::kWindowZoneTotals,
                                    {std::to_string(zone.Flagged),
                                     std::to_string(totals.Messages),
                                     std::to_string(zone.ByListing),
                                     std::to_string(zone.Flagged - zone.ByListing),
                                     std::to_string(zone.Lookups), std::to_string(zone.NoAnswer),
                                     SecondsText(TheApp.Lang, zone.Seconds),
                                     SecondsText(TheApp.Lang, zone.Slowest)}))});
}

// ---- the window's side ----

// TablePath: where the second run writes this window's table, in the temporary folder.
static std::string TablePath()
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH)
        return "";
    return Utf8(folder) + "Varnok Setup " + std::to_string(GetCurrentProcessId()) + ".csv";
}

void ForgetTable()
{
    if (!TheApp.Table.empty())
        DeleteFileW(WidePath(TheApp.Table).c_str());
    TheApp.Table.clear();
    EnableControl(kSaveTableButton, false);
}

void SetResultColumns(const std::vector<NamedText<0>>& titles)
{
    // The table saved is the one shown: a table of something else leaves none to save.
    ForgetTable();
    ShowHeldRows();
    SetIndentStep();
    const HWND list = Item(kResults);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    TheApp.ResultDetails.clear();
    SetDetail("");
    while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0))
        continue;
    AddColumns(list, titles);
    LayoutResults();
}

void StartDryRun(const std::vector<std::string>& inputs)
{
    // A file that is no plug-in is said in the notice already: nothing to hand messages to.
    if (inputs.empty() || !TheApp.DllNotes.empty())
        return;
    if (TheApp.Busy) {
        Waiting.insert(Waiting.end(), inputs.begin(), inputs.end());
        std::vector<std::string> lines = TheApp.NoticeLines;
        lines.push_back(Words(Text::kWindowTryWaiting, {std::to_string(Waiting.size())}));
        SetNotice(lines);
        return;
    }
    Options run;
    if (TheApp.Editable) {
        // The zones the window shows switched on, saved or not, are the ones tried.
        run.ZoneNames = ZonesShown(TheApp.Edit);
        if (run.ZoneNames.empty()) {
            SetNotice({Words(Text::kWindowNoZonesUsed, {})});
            return;
        }
    }
    run.Dll = TheApp.Dll;
    run.Inputs = inputs;
    SetResultColumns({Text::kWindowColumnItem, Text::kWindowColumnQuery,
                      Text::kWindowColumnAnswer, Text::kWindowColumnMeaning});
    run.Csv = TablePath();
    TheApp.Table = run.Csv;
    TheApp.DryRunNotes.clear();
    RangesSaid = false;
    SetNotice({Words(Text::kWindowTrying, {std::to_string(inputs.size())})});
    SetBusy(true, 1);
    Submit(new DryRunWork{TheApp.Window, ++TheApp.Job, run, {}});
}

void TryWaiting()
{
    // Posted, so that the end of the work that made the window free is shown first.
    if (!Waiting.empty())
        PostMessageW(TheApp.Window, kTryWaitingMessage, 0, 0);
}

void OnTryWaiting()
{
    if (TheApp.Busy)
        return;
    std::vector<std::string> inputs;
    inputs.swap(Waiting);
    StartDryRun(inputs);
}

void OnDropFiles(HDROP drop)
{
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
    StartDryRun(paths);
}

void OnTry()
{
    // The message files and mailboxes picked in Windows' file dialog, which opens in the
    // plug-in's folder, where test-listed.eml is.
    const std::wstring title = Wide(Words(Text::kWindowTryTitle, {}));
    const std::wstring messages = Wide(Words(Text::kWindowTypeMessages, {}));
    const std::wstring mailboxes = Wide(Words(Text::kWindowTypeMailboxes, {}));
    const std::wstring all = Wide(Words(Text::kWindowTypeAll, {}));
    const std::wstring folder = WidePath(FolderOf(TheApp.Dll));
    StartDryRun(PickPaths(CLSID_FileOpenDialog,
                          FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST,
                          [&](IFileDialog& dialog) {
                              const COMDLG_FILTERSPEC types[] = {{messages.c_str(), L"*.eml"},
                                                                 {mailboxes.c_str(), L"*.mbox"},
                                                                 {all.c_str(), L"*.*"}};
                              dialog.SetFileTypes(3, types);
                              dialog.SetTitle(title.c_str());
                              IShellItem* start = nullptr;
                              if (SUCCEEDED(SHCreateItemFromParsingName(
                                      folder.c_str(), nullptr, IID_PPV_ARGS(&start)))) {
                                  dialog.SetFolder(start);
                                  start->Release();
                              }
                          }));
}

void OnDryRunReport(const DryRunReport& report)
{
    if (report.Progress)
        ShowProgress(static_cast<int>(report.Progress->MessagesDone),
                     static_cast<int>(report.Progress->Messages), Counting::kMessages);
    if (report.Message) {
        HoldRows();
        ShowMessage(*report.Message);
    }
    if (report.Told) {
        TheApp.DryRunNotes.push_back(Words(*report.Told));
        SetNotice(TheApp.DryRunNotes);
    }
}

void OnDryRunEnded(std::unique_ptr<DryRunEnded> ended)
{
    SetBusy(false, 0);
    const DryRunEnd& end = ended->End;
    // The first run's notes first, then what the copy's run told, its totals and the table.
    std::vector<std::string> lines;
    for (const Note& note : ended->Notes)
        lines.push_back(Words(note));
    for (const FolderLeft& left : ended->Left)
        lines.push_back(Words(LeftNote(left)));
    for (const std::optional<Note>& note : {end.NotStarted, end.Unreadable})
        if (note)
            lines.push_back(Words(*note));
    if (end.Left)
        lines.push_back(Words(LeftNote(*end.Left)));
    if (end.Copy) {
        ShowTotals(end.Copy->Totals);
        TheApp.DryRunNotes.push_back(TotalsWords(end.Copy->Totals));
        if (end.Table && end.TableError)
            TheApp.DryRunNotes.push_back(
                Words(Text::kCannotWriteTable,
                      {end.TablePath, ErrorText(TheApp.Lang, end.TableError)}));
    }
    ShowHeldRows();
    lines.insert(lines.end(), TheApp.DryRunNotes.begin(), TheApp.DryRunNotes.end());
    SetNotice(lines);
    const bool table = !TheApp.Table.empty() && Exists(TheApp.Table);
    EnableWindow(Item(kSaveTableButton), table);
}

// ChooseTableFile: where to save the table, from Windows' save dialog; "" when none.
static std::string ChooseTableFile()
{
    const std::vector<std::string> path =
        PickPaths(CLSID_FileSaveDialog, 0, [](IFileDialog& dialog) {
            const COMDLG_FILTERSPEC types[] = {{L"CSV", L"*.csv"}};
            dialog.SetFileTypes(1, types);
            dialog.SetDefaultExtension(L"csv");
            dialog.SetFileName(L"varnok-dry-run.csv");
        });
    return path.empty() ? "" : path[0];
}

void OnSaveTable()
{
    if (TheApp.Table.empty())
        return;
    const std::string path = ChooseTableFile();
    if (path.empty())
        return;
    if (const DWORD error = CopyOneFile(TheApp.Table, path))
        SetNotice({Words(Text::kCannotWriteTable, {path, ErrorText(TheApp.Lang, error)})});
    else
        SetNotice({Words(Text::kWindowTableSaved, {path})});
}

}  // namespace varnok_window
