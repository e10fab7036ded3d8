// The dry run's second run: the copy loaded, each message handed to it and explained.
#include <winsock2.h>        // before windows.h, which would bring the old winsock.h
#include <windows.h>

#include "try/jobs/dry_run.h"

#include <utility>
#include <vector>

#include "client_side/block_lines.h"
#include "contract/contract.h"
#include "contract/module_path.h"
#include "try/findings/input_kind.h"
#include "try/findings/mailbox.h"
#include "try/windows/copy_run.h"
#include "try/windows/files.h"
#include "try/windows/input_file.h"
#include "try/windows/lookups.h"

namespace varnok_try {

using namespace varnok_client_side;

// The lines the plug-in added, each hit asked again, when Windows Sockets start.
static void ReadBlock(const char* block, MessageFindings& found)
{
    const Winsock winsock;
    found.WinsockError = winsock.Error();       // the hits are then shown without answers
    for (const std::string& text : BlockLines(block)) {
        BlockLine line;
        line.Text = text;
        constexpr auto& kHit = varnok::kHitLine;
        if (text.compare(0, sizeof kHit - 1, kHit) == 0) {
            line.QueryName = text.substr(sizeof kHit - 1);
            line.Answered = !winsock.Error();
            if (line.Answered)
                line.Answer = AskAgain(line.QueryName);
        }
        found.Block.push_back(std::move(line));
    }
}

// One message through the plug-in, as the mail client hands it over (CR LF) unless raw.
static MessageFindings CheckMessage(const PlugIn& plugin, bool raw, const std::string& path,
                                    const std::string& bytes, int zones)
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
    found.End = FindHeaderEnd(text);
    const FilterCall call = CallBeforeFilter(plugin, text);
    found.Seconds = call.Seconds;
    found.HasBlock = call.Block != nullptr;
    found.ContractBreaks =
        ContractBreaks(call.Removed, call.Pushed, call.Action, call.Result, found.HasBlock);
    // A broken contract needs the user's attention even when the block says no hit; its
    // lines are shown all the same, for what they are worth.
    if (found.HasBlock)
        ReadBlock(call.Block, found);
    return found;
}

// A file to try, and what it is.
struct InputFile {
    std::string Path;
    InputKind Kind;
};

// NotMessageText: what is said of a file of a kind that is no message ({1}: its path).
static Text NotMessageText(InputKind kind)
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
    const std::vector<std::string> paths = ExpandInputs(inputs, notes);
    trouble |= !notes.empty();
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
            files.push_back({path, kind});
        }
    }
    return files;
}

CopyRunEnd CopyRun(const Options& options, const CopyRunProgress& progress)
{
    CopyRunStart start;
    CopyRunEnd end;
    bool trouble = false;
    const std::vector<InputFile> inputs = ExamineInputs(options.Inputs, start.Notes, trouble);
    PlugIn plugin;
    if (!inputs.empty()) {
        std::vector<Note> refused = LoadCopy(options.RunCopy, plugin);
        start.Loaded = refused.empty();
        start.Notes.insert(start.Notes.end(), refused.begin(), refused.end());
    }
    std::vector<std::string> zones;
    std::vector<std::string> entries;       // the zones as the plug-in asks them, repeats kept
    if (start.Loaded) {
        const std::string log_path = BesideModule(options.RunCopy, varnok::kLogExtension);
        DWORD error = 0;
        const std::vector<std::string> log = ReadLogLines(log_path, error);
        if (error)
            start.Notes.push_back(ErrorNote(Text::kCannotReadCopyLog, {log_path}, error));
        zones = ZonesRead(log, start.ZoneEntries);
        entries = ZoneEntriesRead(log);
        trouble |= start.ZoneEntries == 0;      // the plug-in would check nothing
    }
    progress.Started(start);
    if (!start.Loaded)
        return end;
    end.Totals = StartTotals(zones);
    auto checked = [&](MessageFindings found) {
        found.Zones = MessageZones(found, entries);
        CountMessage(found, end.Totals);
        trouble |= NeedsAttention(found);
        progress.MessageDone(found);
    };
    // One message at a time, so that a mailbox of any size runs in the memory of its largest
    // message.
    for (const InputFile& input : inputs) {
        DWORD error = 0;
        if (input.Kind == InputKind::kMailbox) {
            error = ReadMailbox(input.Path, [&](int number, const std::string& text) {
                MessageFindings found =
                    CheckMessage(plugin, options.Raw, input.Path, text, start.ZoneEntries);
                found.Number = number;
                found.Subject = MessageSubject(text);
                checked(std::move(found));
            });
        } else {
            std::string bytes;
            error = ReadFileBytes(input.Path, bytes);
            if (!error)
                checked(CheckMessage(plugin, options.Raw, input.Path, bytes, start.ZoneEntries));
        }
        // Read once already: a file that fails now changed since.
        if (error) {
            progress.Told(ErrorNote(Text::kCannotReadMessage, {input.Path}, error));
            trouble = true;
        }
    }
    UnloadCopy(plugin);
    end.Status = trouble ? 1 : 0;
    return end;
}

}  // namespace varnok_try
