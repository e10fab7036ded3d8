// The dry run's findings said as lines.
#include "console/dry_run_lines.h"

#include "console/job_lines.h"
#include "console/say.h"
#include "engine/jobs/dry_run.h"
#include "engine/windows/lookups.h"

namespace varnok_console {

using namespace varnok_engine;

// A list in the run's language: "a, b" or "a、b".
static std::string Listed(const std::vector<std::string>& items)
{
    return ListedText(CurrentLanguage, items);
}

static void SayFolderLeft(const std::optional<FolderLeft>& left)
{
    if (!left)
        return;
    const std::string error = ErrorText(left->Error);
    if (left->Files.empty())
        Say(Text::kTemporaryFolderLeft, {left->Folder, error});
    else
        Say(Text::kTemporaryFilesLeft, {left->Folder, Listed(left->Files), error});
}

static void SayDryRunStart(const DryRunStart& start)
{
    SayNotes(start.Notes);
    SayFolderLeft(start.Left);
    if (start.Ready)
        Say(Text::kPlugInFromCopy,
            {start.Dll,
             start.ZonesGiven ? Message(CurrentLanguage, Text::kZonesGiven) : start.ZoneList});
    SayNotes(start.ZoneListNotes);
}

void SayDryRunEnd(const DryRunEnd& end)
{
    if (end.NotStarted)
        SayNote(*end.NotStarted);
    if (end.ShowLog) {
        Say(Text::kLogHeading, {end.LogName});
        if (end.LogUnread)
            SayNote(*end.LogUnread);
        for (const std::string& line : end.Log)
            Say("  " + line);
    }
    SayFolderLeft(end.Left);
}

static void SayCopyRunStart(const CopyRunStart& start)
{
    SayNotes(start.Notes);
    if (!start.Loaded)
        return;
    if (start.ZoneEntries == 0)
        Say(Text::kNothingChecked);
    else
        Say(Text::kZonesRead, {std::to_string(start.ZoneEntries)});
}

// The answer line after a hit: the name looked up again and what the answer means, and the
// list's own reason under a listing.
static void SayAnswer(const ExplainedLookup& answer)
{
    const Said meaning = MeaningText(answer);
    const std::string text = Message(CurrentLanguage, meaning);
    if (TimedOut(answer.Lookup))
        Say(Text::kAnswerLineTimedOut, {FormatSeconds(answer.Lookup.Seconds), text});
    else if (answer.Lookup.Result.Addresses.empty())
        Say(Text::kAnswerLineNone, {text});
    else
        Say(Text::kAnswerLine, {FormatAddresses(answer.Lookup.Result.Addresses), text});
    if (!answer.Reason.empty())
        Say(Text::kReasonLine, {answer.Reason});
}

static void SayMessage(const MessageFindings& message, bool& ranges_said)
{
    Say(Text::kMessageHeading, {MessageName(CurrentLanguage, message)});
    const std::string bare_lf = std::to_string(message.BareLf);
    if (message.BareLf)
        Say(message.Raw ? Text::kPassedRaw : Text::kPassedWithCrLf, {bare_lf});
    for (const Said& said : AddressesSaid(CurrentLanguage, message, ranges_said))
        Say(said);
    Say(HeaderEndSaid(message.End));
    Say(Text::kCheckTook, {FormatSeconds(message.Seconds), std::to_string(message.Lookups)});
    const double wait = MailClientWait(message);
    if (message.Followed)
        Say(wait > kSlowWait ? Text::kMessageWaitSlow : Text::kMessageWait, {FormatSeconds(wait)});
    for (const Said& broken : message.ContractBreaks)
        Say(broken);
    if (!message.ContractBreaks.empty())
        Say(Text::kContractAdvice);
    if (!message.HasBlock)
        return;
    if (message.WinsockError)
        Say(Text::kWinsockFailed, {ErrorText(static_cast<DWORD>(message.WinsockError))});
    for (const BlockLine& line : message.Block) {
        Say(line.Text);
        if (line.Answered)
            SayAnswer(line.Answer);
        else if (!line.QueryName.empty() && !message.WinsockError)
            Say(Text::kAnswerLineUnseen);
    }
    const int no_answer = LookupsWithNoAnswer(message);
    if (no_answer > 0)
        Say(Text::kMessageNoAnswer,
            {std::to_string(no_answer), std::to_string(message.Asked.size())});
}

// The totals of a run of several messages, and one line a zone: pointed at mail the user
// knows is good, what each list would have cost them.
static void SayTotals(const RunTotals& totals)
{
    if (totals.Messages < 2)
        return;
    Say(Text::kTotals, {std::to_string(totals.Messages), FormatSeconds(totals.Seconds),
                        std::to_string(totals.Lookups), std::to_string(totals.Flagged)});
    for (const ZoneTotals& zone : totals.Zones)
        Say(Text::kZoneTotals,
            {zone.Zone, std::to_string(zone.Flagged), std::to_string(totals.Messages),
             std::to_string(zone.ByListing), std::to_string(zone.Flagged - zone.ByListing),
             std::to_string(zone.Lookups), std::to_string(zone.NoAnswer),
             FormatSeconds(zone.Seconds), FormatSeconds(zone.Slowest)});
}

// How far the run has come, in the line rewritten in place.
static std::string ProgressText(const RunProgress& progress)
{
    const std::string done = std::to_string(progress.MessagesDone);
    const std::string all = std::to_string(progress.Messages);
    const std::string names = std::to_string(progress.NamesAsked);
    if (progress.SecondsLeft < 0)
        return Message(CurrentLanguage, Text::kRunProgressStarting, {done, all, names});
    return Message(CurrentLanguage, Text::kRunProgress,
                   {done, all, names, FormatSeconds(progress.SecondsLeft)});
}

// A run shorter than this shows no progress line: it would only flicker.
constexpr double kProgressAfter = 1.0;      // seconds

// SaySummaryLine: the message in one line (--summary): its name, its hits, whether it is
// flagged or needs a look (true), and what the mail client would wait for it.
static bool SaySummaryLine(const MessageFindings& message)
{
    const std::string name = MessageName(CurrentLanguage, message);
    const int hits = Hits(message);
    const std::string counted = std::to_string(hits);
    const double wait = MailClientWait(message);
    const std::string waited =
        !message.Followed ? ""
                          : Message(CurrentLanguage,
                                    wait > kSlowWait ? Text::kSummaryWaitSlow : Text::kSummaryWait,
                                    {FormatSeconds(wait)});
    if (NeedsAttention(message)) {
        Say(Text::kSummaryNeedsLook, {name, counted, waited});
        return true;
    }
    if (hits == 0)
        Say(Text::kSummaryNoHit, {name, counted, waited});
    else
        Say(Text::kSummaryFlagged, {name, counted, waited});
    return false;
}

// SayTable: the --csv table written, or why it could not be.
static void SayTable(const DryRunEnd& end)
{
    if (!end.Table)
        return;
    if (end.TableError)
        Say(Text::kCannotWriteTable, {end.TablePath, ErrorText(end.TableError)});
    else
        Say(Text::kTableWritten, {end.TablePath, std::to_string(end.TableRows)});
}

DryRunProgress ConsoleProgress(ProgressLine& line,
                               const std::function<void(const MessageFindings&)>& each)
{
    DryRunProgress progress;
    progress.Started = SayDryRunStart;
    progress.Copy.Started = SayCopyRunStart;
    progress.Copy.MessageDone = [&line, each](const MessageFindings& message) {
        line.Clear();
        each(message);
    };
    progress.Copy.Working = [&line](const RunProgress& now) {
        if (now.Seconds > kProgressAfter && now.MessagesDone < now.Messages)
            line.Show(ProgressText(now));
        else
            line.Clear();
    };
    progress.Copy.Told = [&line](const Note& note) {
        line.Clear();
        SayNote(note);
    };
    return progress;
}

int RunDry(const Options& options, const std::string& dll)
{
    bool ranges_said = false;       // the marks of private addresses explained once a run
    bool needs_look = false;        // a --summary line said so: how to see why, once
    ProgressLine line;              // at a console only; cleared before any other line
    const DryRunProgress progress = ConsoleProgress(line, [&](const MessageFindings& message) {
        if (options.Summary)
            needs_look = SaySummaryLine(message) || needs_look;
        else
            SayMessage(message, ranges_said);
    });
    SecondRunCancel never;          // a console's run ends with Ctrl+C, both runs at once
    const DryRunEnd end = DryRun(options, dll, progress, never);
    line.Clear();
    if (needs_look)
        Say(Text::kSummaryWhy);
    // A copy's run that broke off said what it got to; its totals and table never came.
    if (end.Unreadable)
        SayNote(*end.Unreadable);
    if (end.Copy) {
        SayTotals(end.Copy->Totals);
        SayTable(end);
    }
    SayDryRunEnd(end);
    return end.Status;
}

}  // namespace varnok_console
