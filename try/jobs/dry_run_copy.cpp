// The dry run's second run: the copy loaded, each message handed to it and explained.
#include <winsock2.h>        // before windows.h, which would bring the old winsock.h
#include <windows.h>

#include "try/jobs/dry_run.h"

#include <utility>
#include <vector>

#include "client_side/block_lines.h"
#include "contract/contract.h"
#include "contract/module_path.h"
#include "try/windows/copy_run.h"
#include "try/windows/files.h"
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
    found.Skipped = SkippedAddresses(text.c_str());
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

// The messages the arguments name, read whole; notes gets what names none or cannot be read.
static std::vector<std::pair<std::string, std::string>> ReadMessages(
    const std::vector<std::string>& inputs, std::vector<Note>& notes)
{
    std::vector<std::pair<std::string, std::string>> messages;     // path, bytes
    for (const std::string& path : ExpandInputs(inputs, notes)) {
        std::string bytes;
        const DWORD error = ReadFileBytes(path, bytes);
        if (error)
            notes.push_back(ErrorNote(Text::kCannotReadMessage, {path}, error));
        else
            messages.emplace_back(path, bytes);
    }
    return messages;
}

CopyRunEnd CopyRun(const Options& options, const CopyRunProgress& progress)
{
    CopyRunStart start;
    CopyRunEnd end;
    const auto messages = ReadMessages(options.Inputs, start.Notes);
    bool trouble = !start.Notes.empty();
    PlugIn plugin;
    if (!messages.empty()) {
        std::vector<Note> refused = LoadCopy(options.RunCopy, plugin);
        start.Loaded = refused.empty();
        start.Notes.insert(start.Notes.end(), refused.begin(), refused.end());
    }
    std::vector<std::string> zones;
    if (start.Loaded) {
        const std::string log_path = BesideModule(options.RunCopy, varnok::kLogExtension);
        DWORD error = 0;
        const std::vector<std::string> log = ReadLogLines(log_path, error);
        if (error)
            start.Notes.push_back(ErrorNote(Text::kCannotReadCopyLog, {log_path}, error));
        zones = ZonesRead(log, start.ZoneEntries);
        trouble |= start.ZoneEntries == 0;      // the plug-in would check nothing
    }
    progress.Started(start);
    if (!start.Loaded)
        return end;
    end.Totals = StartTotals(zones);
    for (const auto& message : messages) {
        const MessageFindings found =
            CheckMessage(plugin, options.Raw, message.first, message.second, start.ZoneEntries);
        CountMessage(found, end.Totals);
        trouble |= NeedsAttention(found);
        progress.MessageDone(found);
    }
    UnloadCopy(plugin);
    end.Status = trouble ? 1 : 0;
    return end;
}

}  // namespace varnok_try
