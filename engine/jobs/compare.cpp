// The comparison's run: the inputs checked, one dry run over both sides, the table written.
#include <windows.h>

#include "engine/jobs/compare.h"

#include <cctype>
#include <set>

#include "engine/windows/files.h"
#include "engine/windows/table_file.h"

namespace varnok_engine {

// Expanded: the message files inputs name, each by its full path in lower case (Windows'
// names are the same in any case); what names none is said by the run itself.
static std::set<std::string> Expanded(const std::vector<std::string>& inputs)
{
    std::vector<Note> naming_none;
    std::set<std::string> paths;
    for (std::string path : ExpandInputs(inputs, naming_none)) {
        path = FullPath(path);
        for (char& c : path)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        paths.insert(path);
    }
    return paths;
}

// BothSides: a note for each file that the good mail and the spam both name.
static std::vector<Note> BothSides(const Options& options)
{
    std::vector<Note> notes;
    const std::set<std::string> spam = Expanded(options.Spam);
    for (const std::string& path : Expanded(options.Good)) {
        if (spam.count(path))
            notes.push_back(NoteOf(Text::kCompareBothSides, {path}));
    }
    return notes;
}

CompareEnd Compare(const Options& options, const std::string& dll,
                   const DryRunProgress& progress, SecondRunCancel& cancel)
{
    CompareEnd end;
    end.Refused = BothSides(options);
    if (end.Refused.empty() && !options.Csv.empty())
        end.Refused = RefusedTable(options.Csv);
    if (!end.Refused.empty())
        return end;
    Options run = options;
    run.Csv.clear();                    // the table is the comparison's, written below
    run.Inputs = options.Good;
    run.Inputs.insert(run.Inputs.end(), options.Spam.begin(), options.Spam.end());
    const int good_inputs = static_cast<int>(options.Good.size());
    DryRunProgress counting = progress;
    counting.Copy.MessageDone = [&](const MessageFindings& message) {
        CountCompared(message, message.Input >= good_inputs, end.Counted);
        progress.Copy.MessageDone(message);
    };
    end.Run = DryRun(run, dll, counting, cancel);
    end.Status = end.Run.Status;
    if (!end.Run.Copy)
        return end;                     // the run broke off, or never began
    if (end.Counted.GoodMessages == 0)
        end.Sides.push_back(NoteOf(Text::kCompareNoGood));
    if (end.Counted.SpamMessages == 0)
        end.Sides.push_back(NoteOf(Text::kCompareNoSpam));
    if (!end.Sides.empty())
        end.Status = 1;
    if (!options.Csv.empty()) {
        end.Table = true;
        end.TablePath = FullPath(options.Csv);
        TableFile table;
        end.TableError = table.Open(end.TablePath, CompareTableStart());
        if (!end.TableError)
            end.TableError = table.Append(CompareTableRows(end.Counted));
        if (!end.TableError)
            end.TableError = table.Commit();
        if (end.TableError)
            end.Status = 1;
    }
    return end;
}

}  // namespace varnok_engine
