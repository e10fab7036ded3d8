// The window's second run: "Varnok Setup.exe --run-copy COPY ..." as the dry run starts it, with
// no window. It loads the plug-in's copy, hands it each message as the mail client does, writes
// the dry run's table (--csv) and hands the window, through its standard output, a row for each
// thing it finds (copy_run_rows.h), its texts in the window's language. Its standard input is
// the window's lifeline: when the window cancels the run or ends, the pipe breaks and this run
// ends at once, lookups in flight or not.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/options.h"
#include "engine/findings/address_query.h"
#include "engine/findings/dry_run_table.h"
#include "engine/findings/ipv4_address.h"
#include "engine/jobs/dry_run.h"
#include "engine/windows/error_text.h"
#include "engine/windows/table_file.h"
#include "engine/windows/text_codes.h"
#include "window/app.h"
#include "window/copy_run_rows.h"

namespace varnok_window {

using namespace varnok_engine;
using varnok_console::ParseArguments;
using varnok_console::Parsed;

static HANDLE output = INVALID_HANDLE_VALUE;

// Hand: one row to the window. A window that is gone reads nothing; the lifeline ends us then.
static void Hand(const std::vector<std::string>& fields)
{
    const std::string line = RowLine(fields);
    DWORD written = 0;
    WriteFile(output, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

static DWORD WINAPI WatchLifeline(void* input)
{
    char byte;
    DWORD read = 0;
    while (ReadFile(static_cast<HANDLE>(input), &byte, 1, &read, nullptr) && read)
        continue;
    TerminateProcess(GetCurrentProcess(), 1);
    return 0;
}

std::string AnswerMeaning(Meaning meaning, Address code, const std::string& reason)
{
    const Said said = MeaningText(meaning, code);
    std::string text = Words(said.Id, said.Arguments);
    // The meaning, then the list's own reason ("listed; reason: ..."), as a sentence of each
    // language follows another.
    if (!reason.empty())
        text += (TheApp.Lang == Language::kEnglish ? "; " : " ") +
                Trimmed(Words(Text::kReasonLine, {reason}));
    return text;
}

// HandLine: a line of the message's own, under its row, in the meaning's column.
static void HandLine(const std::string& message, const std::string& text)
{
    Hand({kRowHit, message, "", "", Trimmed(text)});
}

// HandMessage: the message's row, then a row for each hit with its answer and meaning.
static void HandMessage(const MessageFindings& message)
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
    Hand({kRowMessage, MessageName(TheApp.Lang, message, true), name, got});
    // Why it needs a look stands in the rows under it: what the call broke, what kept the
    // lookups from being made, each hit's answer, the lookups that got none.
    for (const Said& broken : message.ContractBreaks)
        HandLine(name, Words(broken.Id, broken.Arguments));
    if (!message.ContractBreaks.empty())
        HandLine(name, Words(Text::kContractAdvice, {}));
    if (message.WinsockError)
        HandLine(name, Words(Text::kWinsockFailed,
                             {ErrorText(TheApp.Lang, static_cast<DWORD>(message.WinsockError))}));
    for (const BlockLine& line : message.Block) {
        if (line.QueryName.empty())
            continue;
        if (!line.Answered) {
            // With Windows Sockets not started, the row above already says why.
            const std::string unseen =
                message.WinsockError ? "" : Trimmed(Words(Text::kAnswerLineUnseen, {}));
            Hand({kRowHit, name, line.QueryName, "", unseen});
            continue;
        }
        const ExplainedLookup& answer = line.Answer;
        const std::string answered = !answer.Lookup.Result.Addresses.empty()
                                         ? FormatAddresses(answer.Lookup.Result.Addresses)
                                         : Words(Text::kWindowNoAnswer, {});
        Hand({kRowHit, name, line.QueryName, answered,
              AnswerMeaning(answer.Meaning, answer.Code, answer.Reason)});
    }
    const int no_answer = LookupsWithNoAnswer(message);
    if (no_answer > 0)
        HandLine(name, Words(Text::kMessageNoAnswer, {std::to_string(no_answer),
                                                      std::to_string(message.Asked.size())}));
}

static void HandTotals(const RunTotals& totals)
{
    Hand({kRowTotals, Words(Text::kTotals, {std::to_string(totals.Messages),
                                            SecondsText(TheApp.Lang, totals.Seconds),
                                            std::to_string(totals.Lookups),
                                            std::to_string(totals.Flagged)})});
    for (const ZoneTotals& zone : totals.Zones)
        Hand({kRowZone, zone.Zone,
              Trimmed(Words(Text::kWindowZoneTotals,
                            {std::to_string(zone.Flagged),
                             std::to_string(totals.Messages), std::to_string(zone.ByListing),
                             std::to_string(zone.Flagged - zone.ByListing),
                             std::to_string(zone.Lookups), std::to_string(zone.NoAnswer),
                             SecondsText(TheApp.Lang, zone.Seconds),
                             SecondsText(TheApp.Lang, zone.Slowest)}))});
}

int RunCopyForWindow(const std::vector<std::string>& arguments)
{
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input && input != INVALID_HANDLE_VALUE) {
        const HANDLE watcher = CreateThread(nullptr, 0, WatchLifeline, input, 0, nullptr);
        if (watcher)
            CloseHandle(watcher);
    }
    Options options;
    if (ParseArguments(arguments, options).Outcome != Parsed::kRun || options.RunCopy.empty())
        return 2;
    TheApp.Lang = options.Lang == LanguageChoice::kJapanese ? Language::kJapanese
                                                            : Language::kEnglish;
    TableFile table;
    DWORD table_error = options.Csv.empty() ? ERROR_INVALID_PARAMETER : 0;
    CopyRunProgress progress;
    progress.Started = [&](const CopyRunStart& start) {
        for (const Note& note : start.Notes)
            Hand({kRowNote, NoteWords(note)});
        if (start.Loaded && !table_error)
            table_error = table.Open(options.Csv, TableStart());
    };
    progress.MessageDone = [&](const MessageFindings& message) {
        HandMessage(message);
        if (!table_error)
            table_error = table.Append(TableRows(message));
    };
    progress.Working = [](const RunProgress& now) {
        Hand({kRowProgress, std::to_string(now.MessagesDone), std::to_string(now.Messages)});
    };
    progress.Told = [](const Note& note) { Hand({kRowNote, NoteWords(note)}); };
    const CopyRunEnd end = CopyRun(options, progress);
    HandTotals(end.Totals);
    if (!table_error)
        table_error = table.Commit();
    if (table_error && !options.Csv.empty())
        Hand({kRowNote, Words(Text::kCannotWriteTable,
                              {options.Csv, ErrorText(TheApp.Lang, table_error)})});
    return end.Status;
}

}  // namespace varnok_window
