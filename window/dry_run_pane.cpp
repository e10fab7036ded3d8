// Trying mail: messages, folders or mailboxes dropped on the window (or chosen with "Try
// messages..."), run through the plug-in's copy as the mail client would hand them over, and
// shown as a table: a row for each message with what it got, a row for each hit with its
// answer, what the answer means and the list's reason, then a row for each zone with what it
// did to the messages and what it cost the mail client. The table is saved as CSV.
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

namespace varnok_window {

using namespace varnok_engine;

// ---- the run, in the thread pool ----

// RunLock keeps a run that is cancelled, and still removing its folder, from meeting the next
// one. Running is the run under way, whose second run Cancel ends; a run numbered below
// CancelledBelow is cancelled: one that has not started its second run yet gives it a broken
// lifeline, so that it ends at once too. RunningLock guards both.
struct DryRunWork;
static SRWLOCK RunLock = SRWLOCK_INIT;
static SRWLOCK RunningLock = SRWLOCK_INIT;
static DryRunWork* Running = nullptr;
static int CancelledBelow = 0;

// How long a closing window waits for a cancelled run to remove the copy's folder.
constexpr DWORD kEndWait = 10000;       // milliseconds
constexpr DWORD kEndPoll = 50;

struct DryRunWork {
    HWND Window;
    int Job;
    Options Asked;
    SecondRunCancel Cancel;

    // Post: report to the window, which owns it then; dropped when the window is gone.
    template <class Report> void Post(UINT message, Report* report)
    {
        if (!PostMessageW(Window, message, static_cast<WPARAM>(Job),
                          reinterpret_cast<LPARAM>(report)))
            delete report;
    }

    void Report(DryRunReport report) { Post(kDryRunReportMessage, new DryRunReport(std::move(report))); }

    void Run()
    {
        AcquireSRWLockExclusive(&RunLock);
        AcquireSRWLockExclusive(&RunningLock);
        if (Job < CancelledBelow)
            Cancel.Cancel();
        Running = this;
        ReleaseSRWLockExclusive(&RunningLock);
        auto ended = std::make_unique<DryRunEnded>();
        DryRunProgress progress;
        progress.Started = [&](const DryRunStart& start) {
            ended->Notes = start.Notes;
            ended->Notes.insert(ended->Notes.end(), start.ZoneListNotes.begin(),
                                start.ZoneListNotes.end());
            if (start.Left)
                ended->Left.push_back(*start.Left);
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
        AcquireSRWLockExclusive(&RunningLock);
        Running = nullptr;
        const bool cancelled = Job < CancelledBelow;
        ReleaseSRWLockExclusive(&RunningLock);
        // A cancelled run's table, whole or not, is one the window no longer shows.
        if (cancelled)
            DeleteFileW(WidePath(Asked.Csv).c_str());
        ReleaseSRWLockExclusive(&RunLock);
        Post(kDryRunEndMessage, ended.release());
    }
};

void CancelDryRun(int below)
{
    AcquireSRWLockExclusive(&RunningLock);
    CancelledBelow = below;
    if (Running && Running->Job < below)
        Running->Cancel.Cancel();
    ReleaseSRWLockExclusive(&RunningLock);
}

void EndDryRun(int below)
{
    CancelDryRun(below);
    for (DWORD waited = 0; waited < kEndWait; waited += kEndPoll) {
        if (TryAcquireSRWLockExclusive(&RunLock)) {
            ReleaseSRWLockExclusive(&RunLock);
            return;
        }
        Sleep(kEndPoll);
    }
}

// LeftNote: the temporary folder the run could not remove, and what stays in it.
static Note LeftNote(const FolderLeft& left)
{
    if (left.Files.empty())
        return ErrorNote(Text::kTemporaryFolderLeft, {left.Folder}, left.Error);
    std::string files;
    for (const std::string& file : left.Files)
        files += (files.empty() ? "" : ", ") + file;
    return ErrorNote(Text::kTemporaryFilesLeft, {left.Folder, files}, left.Error);
}

// ---- the findings in the table's rows, in the window's language ----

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
    AddResultRow({"", "", "", Trimmed(text)});
}

// ShowMessage: the message's row, then a row for each hit with its answer and meaning.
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
    AddResultRow({MessageName(TheApp.Lang, message, true), "", "", got}, name + ": " + got);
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
            AddResultRow({"", line.QueryName, "", unseen});
            continue;
        }
        const ExplainedLookup& answer = line.Answer;
        const std::string answered = !answer.Lookup.Result.Addresses.empty()
                                         ? FormatAddresses(answer.Lookup.Result.Addresses)
                                         : Words(Text::kWindowNoAnswer, {});
        AddResultRow({"", line.QueryName, answered,
                      AnswerMeaning(answer)});
    }
    const int no_answer = LookupsWithNoAnswer(message);
    if (no_answer > 0)
        ShowLine(Words(Text::kMessageNoAnswer, {std::to_string(no_answer),
                                                std::to_string(message.Asked.size())}));
}

// ShowTotals: a row for each zone with what it did to the run's messages; the totals' own
// line goes to the notice (TotalsWords).
static void ShowTotals(const RunTotals& totals)
{
    for (const ZoneTotals& zone : totals.Zones)
        AddResultRow({zone.Zone, "", "",
                      Trimmed(Words(Text::kWindowZoneTotals,
                                    {std::to_string(zone.Flagged),
                                     std::to_string(totals.Messages),
                                     std::to_string(zone.ByListing),
                                     std::to_string(zone.Flagged - zone.ByListing),
                                     std::to_string(zone.Lookups), std::to_string(zone.NoAnswer),
                                     SecondsText(TheApp.Lang, zone.Seconds),
                                     SecondsText(TheApp.Lang, zone.Slowest)}))});
}

static std::string TotalsWords(const RunTotals& totals)
{
    return Words(Text::kTotals, {std::to_string(totals.Messages),
                                 SecondsText(TheApp.Lang, totals.Seconds),
                                 std::to_string(totals.Lookups), std::to_string(totals.Flagged)});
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
    if (TheApp.Busy || inputs.empty() || !TheApp.DllNotes.empty())
        return;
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
    ForgetTable();
    run.Csv = TablePath();
    TheApp.Table = run.Csv;
    TheApp.DryRunNotes.clear();
    SetResultColumns({Text::kWindowColumnItem, Text::kWindowColumnQuery,
                      Text::kWindowColumnAnswer, Text::kWindowColumnMeaning});
    SetNotice({Words(Text::kWindowTrying, {std::to_string(inputs.size())})});
    SetBusy(true, 1);
    Submit(new DryRunWork{TheApp.Window, ++TheApp.Job, run, {}});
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
    if (report.Message)
        ShowMessage(*report.Message);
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
