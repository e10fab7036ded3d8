// What the dry run finds, as plain data for a face to render: from the first run, the DLL
// checked, the copy made, the second run, the copy's log and the folder removed; from the
// copy's run, what each message got from the plug-in and why, and the totals of the run. The
// tally of a run's messages, the reading of the copy's log and the judging of a call against
// the mail client's contract need no Windows and live here too. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/findings/address_ranges.h"
#include "engine/findings/catalog.h"
#include "engine/findings/message_text.h"
#include "engine/findings/notes.h"
#include "engine/findings/verdicts.h"

namespace varnok_engine {

// ---- the first run ----

// What the first run finds before it starts the second: the DLL refused, the temporary
// folder's notes, a copy that could not be made and the folder it left.
struct DryRunStart {
    std::vector<Note> Notes;            // in the order met
    std::optional<FolderLeft> Left;     // after Notes
    bool Ready = false;                 // the copy stands in its folder; the second run is next
    std::string Dll;                    // Ready: the plug-in copied
    bool ZonesGiven = false;            // Ready: the --zone names are the copy's zone list,
    std::string ZoneList;               // else this file, copied beside it
    std::vector<Note> ZoneListNotes;    // Ready: told of the zone list after the copy's line
};

// ---- the copy's run ----

// What the copy's run finds before its first message: the arguments that name no message,
// the messages that cannot be read, and the copy's load and log.
struct CopyRunStart {
    std::vector<Note> Notes;            // in the order met; after the messages' the copy's
    bool Loaded = false;                // false: no message is checked, the run ends
    int ZoneEntries = 0;                // Loaded: the zones its log says it read, repeats too
};

// An address the plug-in checks in a message.
struct AddressFound {
    std::string Token;                  // as written
    AddressRange Range;
    int Count;                          // the times it stands in the header
};

// A wait of more than this is slow: the mail client's window stops for it.
constexpr double kSlowWait = 1.0;       // seconds

// A line the plug-in added to the header.
struct BlockLine {
    std::string Text;                   // without its CR LF
    std::string QueryName;              // a hit line's query name; "" for other lines
    bool Answered = false;              // a hit whose lookup was recorded: Answer
    ExplainedLookup Answer;             // that lookup, what it means and the list's reason
};

// What one zone of the list cost one message, and what it found.
struct MessageZone {
    std::string Zone;
    long long Asked = 0;                // the names the plug-in asks in it (each address, each
                                        // time the zone stands in the list)
    int Hits = 0;
    int Listings = 0;                   // hits whose answer, asked again, is a listing
    int ErrorAnswers = 0;               // hits whose answer is an error code or no list's
    // From the record of the plug-in's own lookups (none when they were not followed):
    long long NoAnswer = 0;             // lookups no DNS server answered
    double WaitSeconds = 0;             // what the zone's lookups made the mail client wait
};

// What one message got from the plug-in, and why.
struct MessageFindings {
    std::string Path;
    int Input = 0;                      // the run's input it came from, from 0
    int Number = 0;                     // its place in a mailbox file, from 1; 0: a file alone
    std::string Subject;                // Number: its Subject, to name it by
    bool Raw = false;                   // handed over as it is (--raw)
    std::size_t BareLf = 0;             // lines that end in LF alone; made CR LF unless Raw
    std::vector<AddressFound> Addresses;
    std::vector<SkippedAddress> Skipped;    // shown in the header, never asked by the plug-in
    HeaderEnd End = {HeaderEndKind::kNone, 0};
    double Seconds = 0;                 // BKC_OnBeforeFilter's time
    long long Lookups = 0;              // the lookups the plug-in makes for the message
    bool Followed = false;              // the tool's resolver saw the plug-in's lookups:
    std::vector<LookupRecord> Asked;    // each of them, in the order made
    std::vector<Said> ContractBreaks;   // what the call broke of the mail client's contract
    bool HasBlock = false;              // false: the call handed back no text
    int WinsockError = 0;               // HasBlock: no hit could be looked up again (WSAStartup)
    std::vector<BlockLine> Block;
    std::vector<MessageZone> Zones;     // one a zone the copy read, in the order read
    std::vector<std::string> StoredHits;    // the X-Varnok-Hit lines it came with (StoredHits)
};

// MessageName: the message as a person finds it: its file (or only the file's name), and in a
// mailbox its place there and its Subject.
std::string MessageName(Language language, const MessageFindings& message,
                        bool file_name_only = false);

// MailClientWait: the seconds the mail client waits for the message's lookups, one after
// another: their times summed.
double MailClientWait(const MessageFindings& message);

// Hits: the message's X-Varnok-Hit lines.
int Hits(const MessageFindings& message);

// LookupsWithNoAnswer: the message's lookups that got no answer.
int LookupsWithNoAnswer(const MessageFindings& message);

// ListedText: items in one text of language, "a, b" or "a、b".
std::string ListedText(Language language, const std::vector<std::string>& items);

// AddressesSaid: what a face says of the addresses the message's header shows, a text a line:
// those checked (each marked when it lies in a range no public list lists, with the times it
// stands there, rendered in language), the marks explained under the first line of a run that
// has one (ranges_said: whether they were), then those the plug-in never asks for, a line for
// each reason.
std::vector<Said> AddressesSaid(Language language, const MessageFindings& message,
                                bool& ranges_said);

// HeaderEndSaid: where the plug-in's reading of the message's header ends.
Said HeaderEndSaid(const HeaderEnd& end);

// What one zone did to the messages of a run.
struct ZoneTotals {
    std::string Zone;
    int Flagged = 0;                    // messages with a hit in the zone
    int ByListing = 0;                  // of those, messages with a hit that is a listing
    long long Lookups = 0;              // the recorded lookups of names in the zone
    long long NoAnswer = 0;             // of those, the ones that got no answer
    double Seconds = 0;                 // their times summed: what the zone costs the client
    double Slowest = 0;                 // the longest of them
};

// What the messages of a run add up to.
struct RunTotals {
    int Messages = 0;
    int Flagged = 0;                    // messages with a hit whose answer was asked
    long long Lookups = 0;
    double Seconds = 0;
    std::vector<ZoneTotals> Zones;      // one a zone the copy read, in the order read
};

// How far a run of several messages has come, for a face to show while it waits.
struct RunProgress {
    std::size_t MessagesDone = 0;       // messages checked and handed over
    std::size_t Messages = 0;
    std::size_t NamesAsked = 0;         // query names the DNS server answered so far
    double Seconds = 0;                 // since the run's first message
    double SecondsLeft = -1;            // an estimate; below 0 while none can be made
};

// SecondsLeft: the time the rest of all takes at the pace done took seconds; -1 before
// anything is done.
double SecondsLeft(std::size_t done, std::size_t all, double seconds);

// What the copy's run finds after its last message.
struct CopyRunEnd {
    RunTotals Totals;
    int Status = 1;                     // the exit status
};

// ---- the first run, at its end ----

// What the first run finds after the second run ends.
struct DryRunEnd {
    std::optional<Note> NotStarted;     // the second run could not be started
    std::optional<Note> Unreadable;     // it handed back what is no channel of ours
    std::optional<CopyRunEnd> Copy;     // the copy's run's end, when it got that far
    bool Table = false;                 // --csv: the table was begun (the copy was loaded)
    std::string TablePath;              // Table: its file, its whole path
    std::uint32_t TableError = 0;       // Table: 0, or why it could not be written
    long long TableRows = 0;            // Table: its rows, one a message and zone
    bool ShowLog = false;               // --log: the copy's log is shown
    std::string LogName;
    std::optional<Note> LogUnread;      // ShowLog: why the log could not be read
    std::vector<std::string> Log;       // ShowLog: its lines, without their CR LF
    std::optional<FolderLeft> Left;     // the temporary folder that stays
    int Status = 1;                     // the exit status
};

// ZonesRead: the zones the copy's log lines say it read, each once, in the order read;
// entries gets the number of "RBL:" entries, repeats counted, as the plug-in asks each.
std::vector<std::string> ZonesRead(const std::vector<std::string>& log_lines, int& entries);

// Entries of the copy's log: its lines First up to End, End left out.
struct LogEntries {
    std::size_t First = 0;
    std::size_t End = 0;
};

// WithoutEntries: the log's lines without entries (all of them when entries lie outside).
std::vector<std::string> WithoutEntries(const std::vector<std::string>& log_lines,
                                        const LogEntries& entries);

// ZoneEntriesRead: the zones of the copy's log lines, each "RBL:" entry, repeats kept.
std::vector<std::string> ZoneEntriesRead(const std::vector<std::string>& log_lines);

// MessageZones: what each zone of entries (ZoneEntriesRead) cost the message and found, a
// zone listed twice once, in the order read.
std::vector<MessageZone> MessageZones(const MessageFindings& message,
                                      const std::vector<std::string>& entries);

// StartTotals: the totals of no message yet, with a line for each zone.
RunTotals StartTotals(const std::vector<std::string>& zones);

// CountMessage: the message added to totals. A zone is counted once a message, a listing
// when any of its hits there is one; a hit whose answer was not recorded counts for nothing.
// Each recorded lookup counts for the zone of its name.
void CountMessage(const MessageFindings& message, RunTotals& totals);

// NeedsAttention: whether the message wants the user's eyes: the call broke the contract or
// handed back no text, a hit is no listing or has no recorded lookup, the hits' answers
// could not be explained, or a lookup got no answer.
bool NeedsAttention(const MessageFindings& message);

// ContractBreaks: what a BKC_OnBeforeFilter call broke of the mail client's contract, one
// text a break: the argument bytes it took off the stack against the bytes pushed, the
// action code, the result, the text handed back.
std::vector<Said> ContractBreaks(int removed, int pushed, int action, int result,
                                 bool has_block);

}  // namespace varnok_engine
