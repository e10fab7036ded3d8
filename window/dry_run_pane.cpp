// Trying mail: messages, folders or mailboxes dropped on the window (or chosen with "Try
// messages..."), run through the plug-in's copy as the mail client would hand them over, and
// shown as a table: a row for each message with what it got, a row for each hit with its
// answer, what the answer means and the list's reason, then a row for each zone with what it
// did to the messages and what it cost the mail client. The table is saved as CSV.
//
// The dry run is varnok-try's own job, run in the thread pool: its first run here, its second
// run (the one that loads the copy, which a process must end to let go of) this program again,
// with no window. That run hands its findings back as rows through a pipe that stands as its
// standard output, its texts already in the window's language; the rows are in our own program
// on both ends, so they need no format but a line each. Its standard input is a second pipe
// that only the window writes to: Cancel closes it, the second run sees it break and ends at
// once, and the first run then removes the copy's folder as it always does.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "engine/jobs/dry_run.h"
#include "engine/windows/error_text.h"
#include "engine/windows/files.h"
#include "engine/windows/table_file.h"
#include "engine/windows/text_codes.h"
#include "window/app.h"
#include "window/copy_run_rows.h"

namespace varnok_window {

using namespace varnok_engine;

// ---- the run, in the thread pool ----

// The standard handles are the process's: one dry run at a time sets them for its second
// run. RunLock keeps a run that is cancelled, and still removing its folder, from meeting the
// next one; Lifeline is the running one's pipe to its second run, closed to end it. A run
// numbered below CancelledBelow is cancelled: one that has not started its second run yet
// gives it a broken lifeline, so that it ends at once too.
static SRWLOCK RunLock = SRWLOCK_INIT;
static SRWLOCK LifelineLock = SRWLOCK_INIT;
static HANDLE Lifeline = nullptr;
static int CancelledBelow = 0;

// CloseLifeline: the running second run's lifeline broken; LifelineLock held.
static void CloseLifeline()
{
    if (Lifeline)
        CloseHandle(Lifeline);
    Lifeline = nullptr;
}

void CancelDryRun(int below)
{
    AcquireSRWLockExclusive(&LifelineLock);
    CancelledBelow = below;
    CloseLifeline();
    ReleaseSRWLockExclusive(&LifelineLock);
}

// How long a closing window waits for a cancelled run to remove the copy's folder.
constexpr DWORD kEndWait = 10000;       // milliseconds
constexpr DWORD kEndPoll = 50;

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
static Note LeftNote(const FolderLeft& left, Language language)
{
    if (left.Files.empty())
        return ErrorNote(Text::kTemporaryFolderLeft, {left.Folder}, left.Error);
    std::string files;
    for (const std::string& file : left.Files)
        files += (files.empty() ? "" : ", ") + file;
    // The error's words stand second, before the files.
    Note note = NoteOf(Text::kTemporaryFilesLeft, {left.Folder, "", files});
    note.What.Arguments[1] = ErrorText(language, left.Error);
    return note;
}

struct DryRunWork {
    HWND Window;
    int Job;
    Options Asked;
    Language Lang;
    HANDLE Rows = nullptr;          // the read end of the second run's output

    void Post(UINT message, void* report)
    {
        if (!PostMessageW(Window, message, static_cast<WPARAM>(Job),
                          reinterpret_cast<LPARAM>(report))) {
            if (message == kDryRunRowMessage)
                delete static_cast<std::string*>(report);
            else
                delete static_cast<DryRunEnded*>(report);
        }
    }

    // ReadRows: each line the second run writes, posted to the window, until its end.
    void ReadRows()
    {
        std::string pending;
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(Rows, buffer, sizeof buffer, &read, nullptr) && read) {
            pending.append(buffer, read);
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                Post(kDryRunRowMessage, new std::string(pending.substr(0, end)));
                pending.erase(0, end + 1);
            }
        }
    }

    static DWORD WINAPI ReadRowsOf(void* self)
    {
        static_cast<DryRunWork*>(self)->ReadRows();
        return 0;
    }

    void Run()
    {
        AcquireSRWLockExclusive(&RunLock);
        auto ended = std::make_unique<DryRunEnded>();
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
        HANDLE rows_out = nullptr, life_in = nullptr, life_out = nullptr;
        if (!CreatePipe(&Rows, &rows_out, &inherited, 0) ||
            !CreatePipe(&life_in, &life_out, &inherited, 0)) {
            ended->Notes.push_back(ErrorNote(Text::kCannotStartSecondRun, {}, GetLastError()));
        } else {
            // Only the second run's ends are handed down.
            SetHandleInformation(Rows, HANDLE_FLAG_INHERIT, 0);
            SetHandleInformation(life_out, HANDLE_FLAG_INHERIT, 0);
            AcquireSRWLockExclusive(&LifelineLock);
            if (Job < CancelledBelow)
                CloseHandle(life_out);
            else
                Lifeline = life_out;
            ReleaseSRWLockExclusive(&LifelineLock);
            SetStdHandle(STD_OUTPUT_HANDLE, rows_out);
            SetStdHandle(STD_INPUT_HANDLE, life_in);
            SetStdHandle(STD_ERROR_HANDLE, rows_out);
            const HANDLE reader = CreateThread(nullptr, 0, ReadRowsOf, this, 0, nullptr);
            const DryRunEnd end = DryRun(Asked, Asked.Dll, Lang, [&](const DryRunStart& start) {
                ended->Notes = start.Notes;
                ended->Notes.insert(ended->Notes.end(), start.ZoneListNotes.begin(),
                                    start.ZoneListNotes.end());
                if (start.Left)
                    ended->Notes.push_back(LeftNote(*start.Left, Lang));
            });
            SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
            SetStdHandle(STD_INPUT_HANDLE, nullptr);
            SetStdHandle(STD_ERROR_HANDLE, nullptr);
            // The second run has ended: with our write end closed, the reader meets the end.
            CloseHandle(rows_out);
            CloseHandle(life_in);
            if (reader) {
                WaitForSingleObject(reader, INFINITE);
                CloseHandle(reader);
            }
            CloseHandle(Rows);
            AcquireSRWLockExclusive(&LifelineLock);
            CloseLifeline();
            const bool cancelled = Job < CancelledBelow;
            ReleaseSRWLockExclusive(&LifelineLock);
            // A second run that broke off leaves its table half written; a cancelled run's
            // table, whole or not, is one the window no longer shows.
            DeleteFileW(WidePath(PartialTablePath(Asked.Csv)).c_str());
            if (cancelled)
                DeleteFileW(WidePath(Asked.Csv).c_str());
            if (end.NotStarted)
                ended->Notes.push_back(*end.NotStarted);
            if (end.Left)
                ended->Notes.push_back(LeftNote(*end.Left, Lang));
            ended->Status = end.Status;
        }
        ReleaseSRWLockExclusive(&RunLock);
        Post(kDryRunEndMessage, ended.release());
    }
};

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
    EnableWindow(Item(kSaveTableButton), FALSE);
}

void SetResultColumns(const std::vector<Text>& titles)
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
    Submit(new DryRunWork{TheApp.Window, ++TheApp.Job, run, TheApp.Lang});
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
    // The message files and mailboxes picked in Windows' file dialog.
    StartDryRun(PickPaths(CLSID_FileOpenDialog,
                          FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST,
                          nullptr));
}

void OnDryRunRow(const std::string& line)
{
    const std::vector<std::string> row = RowFields(line);
    const std::string& kind = row[0];
    auto field = [&row](std::size_t i) { return i < row.size() ? row[i] : std::string(); };
    if (kind == kRowProgress) {
        const int all = std::atoi(field(2).c_str());
        SendMessageW(Item(kProgress), PBM_SETRANGE32, 0, all > 0 ? all : 1);
        SendMessageW(Item(kProgress), PBM_SETPOS, static_cast<WPARAM>(std::atoi(field(1).c_str())), 0);
    } else if (kind == kRowMessage) {
        AddResultRow({field(1), "", "", field(3)}, field(2) + ": " + field(3));
    } else if (kind == kRowHit) {
        AddResultRow({"", field(2), field(3), field(4)});
    } else if (kind == kRowZone) {
        AddResultRow({field(1), "", "", field(2)});
    } else if (kind == kRowTotals || kind == kRowNote) {
        TheApp.DryRunNotes.push_back(field(1));
        SetNotice(TheApp.DryRunNotes);
    }
}

void OnDryRunEnded(std::unique_ptr<DryRunEnded> ended)
{
    SetBusy(false, 0);
    std::vector<std::string> lines;
    for (const Note& note : ended->Notes)
        lines.push_back(Words(note));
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
