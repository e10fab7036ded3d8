// Fuzz target of the window's zone list editor: a generated list read into rows, rows ticked,
// unticked, removed and zones added, then saved. The saved bytes, read as the plug-in reads
// them, give exactly the zones the rows show switched on, in order; every line the edits left
// alone comes back byte for byte, its line end or the lack of one too; and a save is refused
// only when no save of that kind exists. The oracle reads the bytes itself (the one text-mode
// read, then the plug-in's parser line by line) and knows nothing of how the editor decides
// where its lines go: it tries every place between lines for the zones added.
//
// The input's first byte chooses how the file is made (as bytes or as pieces, padded so that
// the 65,535-byte limit falls among them, written as UTF-16); the second how many of the
// following bytes make it; each pair of bytes after them is an edit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/findings/zone_list_review.h"
#include "engine/jobs/zone_list_input.h"
#include "window/zone_list_edit.h"
#include "fuzz/zone_list_bytes.h"
#include "zones/zone_list_parse.h"

using varnok_window::ZoneListEdit;
using varnok_window::ZoneRow;

namespace {

using zone_list_bytes::ListFromBytes;
using zone_list_bytes::TextModeRead;

void Hex(const char* name, const std::string& bytes)
{
    std::fprintf(stderr, "  %s of %zu bytes:", name, bytes.size());
    for (const char c : bytes.substr(0, 256))
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "%s\n", bytes.size() > 256 ? " ..." : "");
}

[[noreturn]] void Broken(const char* what, const std::string& file, const ZoneListEdit& edit,
                         const std::string& saved)
{
    std::fprintf(stderr, "broken invariant: %s\n", what);
    Hex("file", file);
    for (const ZoneRow& row : edit.Rows)
        std::fprintf(stderr, "  row %s line %d%s%s%s\n", row.Zone.c_str(), row.Line,
                     row.On ? " on" : " off", row.OnAsRead ? " (on as read)" : "",
                     row.Removed ? " removed" : "");
    Hex("saved", saved);
    std::abort();
}

// The pieces a generated file is made of: zones and their look-alikes, line ends, the end
// mark, remarks and what Notepad leaves.
const char* const kPieces[] = {
    "a.test", "b.test", "bl2.test", "c.test", "list", "x", "a.test.", "A.TEST",
    "\n", "\r\n", "\r", "\r\n", "\r\n", "\x1A", "#", "# ", " ", "\t", "# my zones",
    "zen.spamhaus.org", "bl.spamcop.net", "192.0.2.1", "http://", "\xEF\xBB\xBF", "\xE3\x80\x80",
    "\xFF",
};

// The names typed into the zone box.
const char* const kTyped[] = {
    "a.test", "b.test", "c.test", "bl2.test", "new.test", "zen.spamhaus.org", " d.test ", "x",
};

std::string Generate(const unsigned char* data, std::size_t size, std::size_t& used)
{
    used = std::min<std::size_t>(size, 2);
    if (size < 2)
        return "";
    used = 2 + std::min<std::size_t>(data[1], size - 2);
    return ListFromBytes(data[0], data + 2, used - 2, kPieces);
}

// The plug-in's one text-mode read, then its parser: at most 65,535 bytes, up to a 0x1A, CR LF
// delivered as LF (a CR that is the last byte read stays a CR), and the zones of the lines
// whose LF was delivered.
std::vector<std::string> PlugInZones(const std::string& file)
{
    const std::string delivered = TextModeRead(file, false);
    std::vector<std::string> zones;
    std::size_t start = 0;
    for (std::size_t lf; (lf = delivered.find('\n', start)) != std::string::npos; start = lf + 1) {
        const std::string line = delivered.substr(start, lf - start) + "\n";
        for (const std::string& zone : varnok::ParseZoneList(line.data(), line.size()))
            zones.push_back(zone);
    }
    return zones;
}

// A file's lines, each with its LF when it has one.
std::vector<std::string> LinesWithEnds(const std::string& file)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < file.size();) {
        const std::size_t lf = file.find('\n', start);
        const std::size_t next = lf == std::string::npos ? file.size() : lf + 1;
        lines.push_back(file.substr(start, next - start));
        start = next;
    }
    return lines;
}

std::string LineWritten(const ZoneRow& row)
{
    return (row.On ? "" : "#") + row.Zone + "\r\n";
}

bool Touched(const ZoneRow& row)
{
    return row.Line > 0 && (row.Removed || row.On != row.OnAsRead);
}

// Whether any save keeps the lines left alone in order, writes each changed one, and reads as
// shown: the zones added tried at every place between those lines.
bool SaveExists(const std::vector<std::string>& lines, const ZoneListEdit& edit,
                const std::vector<std::string>& shown)
{
    std::vector<std::string> kept;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const ZoneRow* row = nullptr;
        for (const ZoneRow& one : edit.Rows) {
            if (one.Line == static_cast<int>(n) + 1)
                row = &one;
        }
        if (!row || !Touched(*row))
            kept.push_back(lines[n]);
        else if (!row->Removed)
            kept.push_back(LineWritten(*row));
    }
    std::string added;
    for (const ZoneRow& row : edit.Rows) {
        if (row.Line == 0 && row.On && !row.Removed)
            added += LineWritten(row);
    }
    for (std::size_t at = 0; at <= kept.size(); ++at) {
        // Not after an unterminated last line: the zones added would join it, so that line
        // would not keep its bytes.
        if (at > 0 && kept[at - 1].back() != '\n')
            break;
        std::string bytes;
        for (std::size_t n = 0; n <= kept.size(); ++n) {
            if (n == at)
                bytes += added;
            if (n < kept.size())
                bytes += kept[n];
        }
        if (PlugInZones(bytes) == shown)
            return true;
        if (added.empty())
            break;      // every place gives the same bytes
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::size_t used = 0;
    const std::string file = Generate(data, size, used);
    ZoneListEdit edit =
        varnok_window::EditOf(file, varnok_engine::ReviewZoneList(
                                        varnok_engine::DeliveredOf(file), file));
    if (varnok_window::ZonesShown(edit) != PlugInZones(file))
        Broken("the rows switched on are not the plug-in's zones", file, edit, "");

    for (std::size_t i = used; i + 1 < size; i += 2) {
        const unsigned what = data[i] % 4;
        ZoneRow& row = edit.Rows[data[i + 1] % edit.Rows.size()];     // starter rows: never empty
        if (what == 0 && !row.Removed)
            row.On = true;
        else if (what == 1)
            row.On = false;
        else if (what == 2)
            row.Removed = true;
        else if (what == 3) {
            const std::string typed = kTyped[data[i + 1] % (sizeof kTyped / sizeof kTyped[0])];
            if (!varnok_window::RefusalOfZone(edit, typed))
                varnok_window::AddZone(edit, typed);
        }
    }
    const std::vector<std::string> shown = varnok_window::ZonesShown(edit);
    const std::vector<std::string> lines = LinesWithEnds(file);

    std::optional<varnok_window::Refusal> refusal;
    const std::string saved = varnok_window::SavedBytes(edit, refusal);
    if (refusal) {
        if (SaveExists(lines, edit, shown))
            Broken("a save refused that exists", file, edit, saved);
        return 0;
    }
    if (PlugInZones(saved) != shown)
        Broken("the saved list does not read as the rows show", file, edit, saved);

    // The lines left alone, in order, each a whole line of the saved file; the others the
    // window's own lines, one for each row changed and each zone added.
    std::size_t written = 0;
    std::vector<std::string> left_alone;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        bool touched = false;
        for (const ZoneRow& row : edit.Rows)
            touched = touched || (row.Line == static_cast<int>(n) + 1 && Touched(row));
        if (!touched)
            left_alone.push_back(lines[n]);
    }
    for (const ZoneRow& row : edit.Rows)
        written += (Touched(row) && !row.Removed) || (row.Line == 0 && row.On && !row.Removed);
    const std::vector<std::string> saved_lines = LinesWithEnds(saved);
    std::size_t next = 0;
    for (const std::string& line : saved_lines) {
        if (next < left_alone.size() && line == left_alone[next])
            ++next;
    }
    if (next != left_alone.size())
        Broken("a line left alone is not kept byte for byte", file, edit, saved);
    if (saved_lines.size() != left_alone.size() + written)
        Broken("the saved list has other lines than those kept and written", file, edit, saved);
    return 0;
}
