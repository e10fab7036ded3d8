// The dry run's first run: the DLL checked, the copy made, the second run started and read,
// the table written, the copy's log read, the folder removed.
#include <windows.h>

#include "engine/jobs/dry_run.h"

#include "contract/module_path.h"
#include "engine/jobs/zone_list_input.h"
#include "engine/windows/copy_run.h"
#include "engine/windows/files.h"
#include "engine/windows/plug_in_file.h"
#include "engine/windows/second_run.h"
#include "engine/windows/table_file.h"
#include "engine/findings/dry_run_table.h"
#include "engine/windows/text_codes.h"

namespace varnok_engine {

// RefusedTable: why the --csv file cannot take the table, or nothing: a file that is no table
// of ours is never replaced.
std::vector<Note> RefusedTable(const std::string& path)
{
    const TableTarget target = ExamineTableTarget(path);
    switch (target.Kind) {
    case TableTargetKind::kFolder:
        return {NoteOf(Text::kTableIsFolder, {path})};
    case TableTargetKind::kNotOurs:
        return {NoteOf(Text::kTableNotOurs, {path})};
    case TableTargetKind::kCannotRead:
        return {ErrorNote(Text::kCannotReadTable, {path}, target.Error)};
    case TableTargetKind::kNew:
    case TableTargetKind::kOurs:
        break;
    }
    return {};
}

// CopyFiles: the DLL and its zone list (or the --zone names) into the folder as copy and the
// zone list beside it. Returns 0, or the error of the copy that failed.
static DWORD CopyFiles(const Options& options, const std::string& dll, const std::string& rbl,
                       const std::string& copy)
{
    if (const DWORD error = CopyOneFile(dll, copy))
        return error;
    const std::string rbl_copy = BesideModule(copy, varnok::kZoneListExtension);
    if (!options.ZoneNames.empty())
        return WriteNewFile(rbl_copy, GivenZoneList(options.ZoneNames));
    return CopyOneFile(rbl, rbl_copy);
}

// The second run read: what it finds handed to the face as it comes, each message into the
// table as well, where the first pass's log entries lie, and its end.
struct ChannelRead {
    const Options& Asked;
    const CopyRunProgress& Face;
    DryRunEnd& End;
    TableFile Table;
    std::optional<LogEntries> FirstPass;

    ChannelHandlers Handlers()
    {
        ChannelHandlers handlers;
        handlers.Progress.Started = [this](const CopyRunStart& start) {
            Face.Started(start);
            End.Table = start.Loaded && !Asked.Csv.empty();
            if (End.Table) {
                End.TablePath = FullPath(Asked.Csv);
                End.TableError = Table.Open(End.TablePath, TableStart());
            }
        };
        handlers.Progress.MessageDone = [this](const MessageFindings& message) {
            Face.MessageDone(message);
            if (End.Table && !End.TableError) {
                End.TableError = Table.Append(TableRows(message));
                End.TableRows += static_cast<long long>(message.Zones.size());
            }
        };
        handlers.Progress.Working = Face.Working;
        handlers.Progress.Told = Face.Told;
        handlers.FirstPass = [this](const LogEntries& entries) { FirstPass = entries; };
        handlers.Ended = [this](const CopyRunEnd& end) { End.Copy = end; };
        return handlers;
    }
};

DryRunEnd DryRun(const Options& options, const std::string& dll, const DryRunProgress& progress,
                 SecondRunCancel& cancel)
{
    DryRunStart start;
    DryRunEnd end;
    start.Notes = PlugInFileNotes(dll);     // said before Windows says "bad format"
    if (start.Notes.empty() && !options.Csv.empty())
        start.Notes = RefusedTable(options.Csv);
    if (!start.Notes.empty()) {
        progress.Started(start);
        return end;
    }
    // The --zone names stand in for the user's varnok.rbl, which is then not read. A list
    // that is missing is told in the doctor's words; anything else about it (a folder of
    // that name, say) shows when it is copied.
    const ZoneListInput list = FindZoneList({options.ZoneNames, "", dll});
    const bool given = list.Given;
    const std::string& rbl = list.Path;
    if (list.Problem == ZoneListProblem::kMissing) {
        start.Notes = ZoneListNotices(list);
        progress.Started(start);
        return end;
    }
    // The copy keeps the DLL's name, which its zone list and log are named after, unless the
    // ANSI code page cannot hold it; then it is varnok.dll, with its zone list beside it.
    const std::string name = AnsiHolds(NameOf(dll)) ? NameOf(dll) : varnok::kPlugInFileName;
    TemporaryFolder folder = MakeTemporaryFolder(name.size());
    start.Notes = std::move(folder.Notes);
    if (folder.Path.empty()) {
        progress.Started(start);
        return end;
    }
    const std::string copy = folder.Path + "\\" + name;
    const DWORD error = CopyFiles(options, dll, rbl, copy);
    if (error) {
        start.Notes.push_back(ErrorNote(Text::kCannotCopyPlugIn, {folder.Path}, error));
        start.Left = RemoveFolder(folder.Path);
        progress.Started(start);
        return end;
    }
    start.Ready = true;
    start.Dll = dll;
    start.ZonesGiven = given;
    start.ZoneList = given ? "" : rbl;
    if (list.Problem == ZoneListProblem::kNone)
        start.ZoneListNotes = ZoneListNotices(list);    // a ".txt" twin beside it
    progress.Started(start);

    ChannelRead read = {options, progress.Copy, end, {}, {}};
    ChannelReader reader(read.Handlers());
    const CopyRunAsked asked = {copy, options.Raw, options.Parallel, options.Inputs};
    DWORD start_error = 0;
    end.Status = RunSecondProgram(CopyRunArguments(asked), cancel,
                                  [&](const char* bytes, std::size_t size) {
                                      return reader.Take(bytes, size);
                                  },
                                  start_error);
    if (end.Status < 0) {
        end.NotStarted = ErrorNote(Text::kCannotStartSecondRun, {}, start_error);
        end.Status = 1;
    }
    if (reader.Broken()) {
        end.Unreadable = NoteOf(Text::kSecondRunUnreadable);
        end.Status = 1;
    }
    // A run that broke off leaves its table as it was: the new one is never moved over it.
    if (end.Copy && end.Table && !end.TableError)
        end.TableError = read.Table.Commit();
    if (end.Table && end.TableError)
        end.Status = 1;
    if (options.Log) {
        const std::string log = BesideModule(copy, varnok::kLogExtension);
        end.ShowLog = true;
        end.LogName = NameOf(log);
        DWORD log_error = 0;
        end.Log = ReadLogLines(log, log_error);
        if (log_error)
            end.LogUnread = ErrorNote(Text::kCannotReadCopyLog, {log}, log_error);
        // A run that asked ahead shows the entries of the pass whose answers it shows.
        if (read.FirstPass)
            end.Log = WithoutEntries(end.Log, *read.FirstPass);
    }
    // A folder that stays is told with what is left in it; the run's own verdict stands.
    end.Left = RemoveFolder(folder.Path);
    return end;
}

}  // namespace varnok_engine
