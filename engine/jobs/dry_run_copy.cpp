// The dry run's second run: the copy loaded, each message handed to it and explained.
//
// The tool's resolver sits behind the copy (tool_resolver.h) and records every lookup the
// plug-in makes. A run of one message, or --parallel 1, lets each lookup go to the system
// resolver as the plug-in makes it, one after another. A run of several asks ahead: the
// plug-in is first handed every message with each lookup answered "not found" at once, which
// names every query name it would ask; the distinct names are then asked at once, a few in
// flight; and the plug-in is handed every message again, each lookup answered from what came,
// with its recorded time. The plug-in's scan, block and log are the same either way, and so
// is every line shown. Messages are read one at a time, each when its turn comes. What is
// found goes onto the channel to the first run as it is found (copy_run_channel.h).
#include <winsock2.h>        // before windows.h, which would bring the old winsock.h
#include <windows.h>

#include "engine/jobs/dry_run.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "client_side/block_lines.h"
#include "contract/contract.h"
#include "contract/module_path.h"
#include "engine/findings/input_kind.h"
#include "engine/findings/mailbox.h"
#include "engine/windows/ask_ahead.h"
#include "engine/windows/copy_run.h"
#include "engine/windows/files.h"
#include "engine/windows/input_file.h"
#include "engine/windows/lookups.h"
#include "engine/windows/second_run.h"
#include "engine/windows/text_codes.h"
#include "engine/windows/tool_resolver.h"

namespace varnok_engine {

using namespace varnok_client_side;

// The lines the plug-in added, each hit with the answer its lookup got, when Windows Sockets
// start (the run's session may ask the .invalid name and a zone's 1.0.0.127 to tell what it
// means).
static void ReadBlock(const char* block, LookupSession& session, MessageFindings& found)
{
    const Winsock winsock;
    found.WinsockError = winsock.Error();       // the hits are then shown without answers
    std::size_t next = 0;                       // hits come in the order of their lookups
    for (const std::string& text : BlockLines(block)) {
        BlockLine line;
        line.Text = text;
        constexpr auto& kHit = varnok::kHitLine;
        if (text.compare(0, sizeof kHit - 1, kHit) == 0) {
            line.QueryName = text.substr(sizeof kHit - 1);
            while (next < found.Asked.size() &&
                   (found.Asked[next].QueryName != line.QueryName || found.Asked[next].Error != 0))
                ++next;
            line.Answered = !winsock.Error() && next < found.Asked.size();
            if (line.Answered)
                line.Answer = session.Explain(found.Asked[next++]);
        }
        found.Block.push_back(std::move(line));
    }
}

// One message through the plug-in, as the mail client hands it over (CR LF) unless raw; the
// lookups it made are taken from the tool's resolver when followed.
static MessageFindings CheckMessage(const PlugIn& plugin, bool raw, bool followed,
                                    const std::string& path, const std::string& bytes, int zones,
                                    LookupSession& session)
{
    MessageFindings found;
    found.Path = path;
    found.Raw = raw;
    std::string text = ToCrLf(bytes, found.BareLf);    // the bare LF counted either way
    if (raw)
        text = bytes;
    for (const CheckedAddress& address : CheckedAddresses(text.c_str())) {
        found.Lookups += static_cast<long long>(address.Count) * zones;
        found.Addresses.push_back({address.Token, RangeOf(address.Value), address.Count});
    }
    found.Skipped = SkippedAddresses(text.c_str());
    found.StoredHits = StoredHits(text);
    found.End = FindHeaderEnd(text);
    const FilterCall call = CallBeforeFilter(plugin, text);
    found.Seconds = call.Seconds;
    found.Followed = followed;
    if (followed) {
        found.Asked = TakeLookups();
        found.Lookups = static_cast<long long>(found.Asked.size());
    }
    found.HasBlock = call.Block != nullptr;
    found.ContractBreaks =
        ContractBreaks(call.Removed, call.Pushed, call.Action, call.Result, found.HasBlock);
    // A broken contract needs the user's attention even when the block says no hit; its
    // lines are shown all the same, for what they are worth.
    if (found.HasBlock)
        ReadBlock(call.Block, session, found);
    return found;
}

// A file to try, and what it is.
struct InputFile {
    std::string Path;
    InputKind Kind;
    int Input;                          // the argument that named it, from 0
};

// NotMessageText: what is said of a file of a kind that is no message ({1}: its path).
static NamedText<1> NotMessageText(InputKind kind)
{
    switch (kind) {
    case InputKind::kEmpty: return Text::kInputEmpty;
    case InputKind::kProgram: return Text::kInputProgram;
    case InputKind::kUtf16Text: return Text::kInputUtf16;
    case InputKind::kZoneList: return Text::kInputZoneListSkipped;
    case InputKind::kBinary:
    case InputKind::kMessage:
    case InputKind::kMailbox:
    case InputKind::kFromLineMessage:
        break;
    }
    return Text::kInputBinary;
}

// The files the arguments name, each examined: what names none or cannot be read is told in
// notes and makes trouble; what is no message is told and left out, as a folder of mail
// holds other files too (a run that tries no message at all ends with 1 all the same); a
// file that only begins like a mailbox is told, and tried as one message.
static std::vector<InputFile> ExamineInputs(const std::vector<std::string>& inputs,
                                            std::vector<Note>& notes, bool& trouble)
{
    std::vector<InputFile> files;
    for (std::size_t input = 0; input < inputs.size(); ++input) {
        const std::size_t noted = notes.size();
        const std::vector<std::string> paths = ExpandInputs({inputs[input]}, notes);
        trouble |= notes.size() > noted;
        for (const std::string& path : paths) {
            DWORD error = 0;
            const InputKind kind = ExamineInput(path, error);
            if (error) {
                notes.push_back(ErrorNote(Text::kCannotReadMessage, {path}, error));
                trouble = true;
            } else if (IsNotMessage(kind)) {
                notes.push_back(NoteOf(NotMessageText(kind), {path}));
            } else {
                if (kind == InputKind::kFromLineMessage)
                    notes.push_back(NoteOf(Text::kInputFromLineOnly, {path}));
                files.push_back({path, kind, static_cast<int>(input)});
            }
        }
    }
    return files;
}

namespace {

// A run over the message files: each read in its turn and handed to the plug-in.
struct Pass {
    const PlugIn& Plugin;
    const CopyRunAsked& Run;
    bool Followed;
    int Zones;
    const std::vector<InputFile>& Files;
    LookupSession& Session;             // the run's, for the hits' answers

    // Each: on_message(findings) for each message read, those of a mailbox one at a time, so
    // that a mailbox of any size runs in the memory of its largest message; a file that can
    // no longer be read (it was read once already: it changed since) is said through
    // on_unread.
    template <class OnMessage, class OnUnread>
    void Each(OnMessage&& on_message, OnUnread&& on_unread) const
    {
        for (const InputFile& input : Files) {
            DWORD error = 0;
            if (input.Kind == InputKind::kMailbox) {
                error = ReadMailbox(input.Path, [&](int number, const std::string& text) {
                    MessageFindings found =
                        CheckMessage(Plugin, Run.Raw, Followed, input.Path, text, Zones, Session);
                    found.Input = input.Input;
                    found.Number = number;
                    found.Subject = MessageSubject(text, FromCodePage);
                    on_message(std::move(found));
                });
            } else {
                std::string bytes;
                error = ReadFileBytes(input.Path, bytes);
                if (!error) {
                    MessageFindings found = CheckMessage(Plugin, Run.Raw, Followed, input.Path,
                                                         bytes, Zones, Session);
                    found.Input = input.Input;
                    on_message(std::move(found));
                }
            }
            if (error)
                on_unread(ErrorNote(Text::kCannotReadMessage, {input.Path}, error));
        }
    }
};

}  // namespace

// The names every message makes the plug-in ask, each once, in the order first asked;
// messages gets how many messages there are.
static std::vector<std::string> NamesAsked(const Pass& pass, std::size_t& messages)
{
    AnswerLookups(ToolAnswers::kNamesOnly);
    std::vector<std::string> names;
    std::unordered_set<std::string> known;
    messages = 0;
    pass.Each(
        [&](const MessageFindings& found) {
            ++messages;
            for (const LookupRecord& lookup : found.Asked) {
                if (known.insert(lookup.QueryName).second)
                    names.push_back(lookup.QueryName);
            }
        },
        [](const Note&) {});            // said when the message's turn comes again
    return names;
}

// FirstPassEntries: where the first pass's entries lie in the copy's log, which held first
// lines before it; none when the log cannot be read (the log is then shown whole, both passes'
// entries in it).
static std::optional<LogEntries> FirstPassEntries(const std::string& copy, std::size_t first)
{
    DWORD error = 0;
    const std::size_t end = ReadLogLines(BesideModule(copy, varnok::kLogExtension), error).size();
    if (error)
        return std::nullopt;
    return LogEntries{first, end};
}

// CopyRun: the copy loaded and asked.Inputs checked, what is found handed to progress as it
// is found, and where the first pass's entries lie to first_pass once it is done.
static CopyRunEnd CopyRun(const CopyRunAsked& asked, const CopyRunProgress& progress,
                          const std::function<void(const LogEntries&)>& first_pass)
{
    CopyRunStart start;
    CopyRunEnd end;
    bool trouble = false;
    const std::vector<InputFile> files = ExamineInputs(asked.Inputs, start.Notes, trouble);
    PlugIn plugin;
    if (!files.empty()) {
        std::vector<Note> refused = LoadCopy(asked.Copy, plugin);
        start.Loaded = refused.empty();
        start.Notes.insert(start.Notes.end(), refused.begin(), refused.end());
    }
    std::vector<std::string> zones;
    std::size_t load_entries = 0;
    bool followed = false;
    std::vector<std::string> entries;       // the zones as the plug-in asks them, repeats kept
    if (start.Loaded) {
        const std::string log_path = BesideModule(asked.Copy, varnok::kLogExtension);
        DWORD error = 0;
        const std::vector<std::string> log = ReadLogLines(log_path, error);
        if (error)
            start.Notes.push_back(ErrorNote(Text::kCannotReadCopyLog, {log_path}, error));
        load_entries = log.size();
        zones = ZonesRead(log, start.ZoneEntries);
        entries = ZoneEntriesRead(log);
        trouble |= start.ZoneEntries == 0;      // the plug-in would check nothing
        // A DLL that imports no gethostbyname makes no lookup to follow; should it hit all
        // the same, its hits are said to be unexplained.
        followed = FollowLookups(plugin.Module);
    }
    progress.Started(start);
    if (!start.Loaded)
        return end;
    end.Totals = StartTotals(zones);
    LookupSession session(SystemLookups());
    const Pass pass = {plugin, asked, followed, start.ZoneEntries, files, session};
    RunProgress done;
    done.Messages = files.size();      // a mailbox counted once, until its messages are
    bool mailbox = false;
    for (const InputFile& file : files)
        mailbox |= file.Kind == InputKind::kMailbox;
    const double began = SecondsNow();
    AskedAhead answers;
    const bool ahead = followed && (files.size() > 1 || mailbox) && asked.Parallel > 1 &&
                       start.ZoneEntries > 0;
    if (ahead) {
        const std::vector<std::string> names = NamesAsked(pass, done.Messages);
        progress.Working(done);     // the messages' count, before the first answer comes
        if (const std::optional<LogEntries> first = FirstPassEntries(asked.Copy, load_entries))
            first_pass(*first);
        const Winsock winsock;      // failed, each name is recorded with its error
        answers = AskAhead(names, asked.Parallel, [&](std::size_t count) {
            done.NamesAsked = count;
            done.Seconds = SecondsNow() - began;
            done.SecondsLeft = SecondsLeft(count, names.size(), done.Seconds);
            progress.Working(done);
        });
        AnswerLookups(answers);
    } else {
        AnswerLookups(ToolAnswers::kSystem);
    }
    const double checking = SecondsNow();
    pass.Each(
        [&](MessageFindings found) {
            // Answered from what was asked ahead, the call took the recorded times too.
            if (ahead)
                found.Seconds += MailClientWait(found);
            found.Zones = MessageZones(found, entries);
            CountMessage(found, end.Totals);
            trouble |= NeedsAttention(found);
            progress.MessageDone(found);
            ++done.MessagesDone;
            done.Messages = std::max(done.Messages, done.MessagesDone);
            if (!ahead)
                done.NamesAsked += found.Asked.size();
            done.Seconds = SecondsNow() - began;
            done.SecondsLeft =
                SecondsLeft(done.MessagesDone, done.Messages, SecondsNow() - checking);
            progress.Working(done);
        },
        [&](const Note& unread) {
            progress.Told(unread);
            trouble = true;
        });
    if (followed)
        RestoreLookups();
    UnloadCopy(plugin);
    end.Status = trouble ? 1 : 0;
    return end;
}

int RunCopy(const std::vector<std::string>& arguments)
{
    CopyRunAsked asked;
    if (!ReadCopyRunArguments(arguments, asked))
        return 2;
    WriteChannel(ChannelOpening());
    // Without its watch, a run whose first run went away would go on alone: it does not start.
    if (const DWORD error = WatchLifeline()) {
        CopyRunStart start;
        start.Notes.push_back(ErrorNote(Text::kCannotWatchFirstRun, {}, error));
        WriteChannel(Record(start));
        return 1;
    }
    CopyRunProgress progress;
    progress.Started = [](const CopyRunStart& start) { WriteChannel(Record(start)); };
    progress.MessageDone = [](const MessageFindings& message) { WriteChannel(Record(message)); };
    progress.Working = [](const RunProgress& now) { WriteChannel(Record(now)); };
    progress.Told = [](const Note& note) { WriteChannel(Record(note)); };
    const CopyRunEnd end =
        CopyRun(asked, progress, [](const LogEntries& entries) { WriteChannel(Record(entries)); });
    WriteChannel(Record(end));
    return end.Status;
}

}  // namespace varnok_engine
