// The dry run's first run: the DLL checked, the copy made, the second run started, the
// copy's log read, the folder removed.
#include <windows.h>

#include "engine/jobs/dry_run.h"

#include "contract/module_path.h"
#include "engine/jobs/zone_list_input.h"
#include "engine/windows/copy_run.h"
#include "engine/windows/files.h"
#include "engine/windows/plug_in_file.h"
#include "engine/windows/second_run.h"
#include "engine/windows/table_file.h"
#include "engine/windows/text_codes.h"

namespace varnok_engine {

// RefusedTable: why the --csv file cannot take the table, or nothing: a file that is no table
// of ours is never replaced.
static std::vector<Note> RefusedTable(const std::string& path)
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

// SecondRunArguments: the command line of the second run, which loads copy and speaks the
// language this one chose, saying nothing of it again.
static std::vector<std::string> SecondRunArguments(const Options& options,
                                                   const std::string& copy, Language language)
{
    std::vector<std::string> arguments = {kRunCopyOption, copy, "--lang",
                                          language == Language::kJapanese ? "ja" : "en"};
    if (options.Raw)
        arguments.push_back("--raw");
    if (options.Parallel != kDefaultParallel)
        arguments.insert(arguments.end(), {"--parallel", std::to_string(options.Parallel)});
    if (options.Summary)
        arguments.push_back("--summary");
    if (!options.Csv.empty()) {
        arguments.push_back("--csv");
        arguments.push_back(FullPath(options.Csv));
    }
    arguments.push_back("--");
    arguments.insert(arguments.end(), options.Inputs.begin(), options.Inputs.end());
    return arguments;
}

DryRunEnd DryRun(const Options& options, const std::string& dll, Language language,
                 const std::function<void(const DryRunStart&)>& started)
{
    DryRunStart start;
    DryRunEnd end;
    start.Notes = PlugInFileNotes(dll);     // said before Windows says "bad format"
    if (start.Notes.empty() && !options.Csv.empty())
        start.Notes = RefusedTable(options.Csv);
    if (!start.Notes.empty()) {
        started(start);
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
        started(start);
        return end;
    }
    // The copy keeps the DLL's name, which its zone list and log are named after, unless the
    // ANSI code page cannot hold it; then it is varnok.dll, with its zone list beside it.
    const std::string name = AnsiHolds(NameOf(dll)) ? NameOf(dll) : varnok::kPlugInFileName;
    TemporaryFolder folder = MakeTemporaryFolder(name.size());
    start.Notes = std::move(folder.Notes);
    if (folder.Path.empty()) {
        started(start);
        return end;
    }
    const std::string copy = folder.Path + "\\" + name;
    const DWORD error = CopyFiles(options, dll, rbl, copy);
    if (error) {
        start.Notes.push_back(ErrorNote(Text::kCannotCopyPlugIn, {folder.Path}, error));
        start.Left = RemoveFolder(folder.Path);
        started(start);
        return end;
    }
    start.Ready = true;
    start.Dll = dll;
    start.ZonesGiven = given;
    start.ZoneList = given ? "" : rbl;
    if (list.Problem == ZoneListProblem::kNone)
        start.ZoneListNotes = ZoneListNotices(list);    // a ".txt" twin beside it
    started(start);

    DWORD start_error = 0;
    end.Status = RunSecondProgram(SecondRunArguments(options, copy, language), start_error);
    if (end.Status < 0) {
        end.NotStarted = ErrorNote(Text::kCannotStartSecondRun, {}, start_error);
        end.Status = 1;
    }
    if (options.Log) {
        const std::string log = BesideModule(copy, varnok::kLogExtension);
        end.ShowLog = true;
        end.LogName = NameOf(log);
        DWORD log_error = 0;
        end.Log = ReadLogLines(log, log_error);
        if (log_error)
            end.LogUnread = ErrorNote(Text::kCannotReadCopyLog, {log}, log_error);
        // A run that asked ahead shows the entries of the pass whose answers it shows.
        std::string first_pass;
        if (ReadFileBytes(BesideModule(copy, kFirstPassExtension), first_pass) == 0)
            end.Log = WithoutFirstPass(end.Log, first_pass);
    }
    // A folder that stays is told with what is left in it; the run's own verdict stands.
    end.Left = RemoveFolder(folder.Path);
    return end;
}

}  // namespace varnok_engine
