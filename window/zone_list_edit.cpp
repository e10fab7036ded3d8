// The zone list's rows, the zones added to them and the bytes a save writes.
#include "window/zone_list_edit.h"

#include <algorithm>
#include <cstddef>

#include "engine/jobs/zone_list_input.h"
#include "zones/zone_list_parse.h"

namespace varnok_window {

using varnok_engine::Said;
using varnok_engine::Text;

namespace {

// One line of the file: its bytes without the LF, and whether an LF ends it.
struct FileLine {
    std::string Bytes;
    bool Ended = false;
    std::size_t Start = 0;      // its offset in the file
};

std::vector<FileLine> LinesOf(const std::string& file)
{
    std::vector<FileLine> lines;
    std::size_t start = 0;
    while (start < file.size()) {
        const std::size_t lf = file.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back({file.substr(start), false, start});
            break;
        }
        lines.push_back({file.substr(start, lf - start), true, start});
        start = lf + 1;
    }
    return lines;
}

// CleanName: whether text is a zone name as the window writes one: name characters only,
// with a dot, and a plausible DNS name.
bool CleanName(const std::string& text)
{
    if (text.empty() || text.find('.') == std::string::npos)
        return false;
    for (unsigned char c : text) {
        if (!varnok::IsZoneNameChar(c))
            return false;
    }
    return varnok_engine::DnsNameFault(text) == varnok_engine::NameFault::kNone;
}

// SwitchedOffName: the zone of a line switched off, "#name" with blanks allowed after the
// '#', or of an unterminated last line, which the plug-in drops; "" when it is neither.
std::string SwitchedOffName(const FileLine& line)
{
    std::string text = Trimmed(line.Bytes);
    if (!text.empty() && text[0] == '#')
        text = Trimmed(text.substr(1));
    else if (line.Ended)
        return "";
    return CleanName(text) ? text : "";
}

std::string LineOfRow(const ZoneRow& row)
{
    return (row.On ? "" : "#") + row.Zone + "\r\n";
}

// The plug-in's read stops at 0x1A and after this many bytes: no row comes from past it.
std::size_t ReadEnd(const std::string& file)
{
    const std::size_t mark = file.find(varnok::kZoneListEnd);
    return std::min<std::size_t>(mark, varnok::kZoneListReadMax);
}

// PlaceFrom: the first place between the lines of bytes at or after offset from: their start,
// or just after an LF; npos when there is none.
std::size_t PlaceFrom(const std::string& bytes, std::size_t from)
{
    if (from == 0)
        return 0;
    const std::size_t lf = bytes.find('\n', from - 1);
    return lf == std::string::npos ? std::string::npos : lf + 1;
}

}  // namespace

const std::vector<StarterZone>& StarterZones()
{
    static const std::vector<StarterZone> zones = {
        {"zen.spamhaus.org", Text::kWindowStarterSpamhaus},
        {"bl.spamcop.net", Text::kWindowStarterSpamCop},
        {"psbl.surriel.com", Text::kWindowStarterPsbl},
        {"b.barracudacentral.org", Text::kWindowStarterBarracuda},
    };
    return zones;
}

std::string Trimmed(const std::string& text)
{
    const char* const blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string TypedZone(const std::string& typed)
{
    const std::string wide_blank = "\xE3\x80\x80";      // U+3000 in UTF-8
    std::string zone = Trimmed(typed);
    for (bool cut = true; cut;) {
        cut = false;
        if (zone.compare(0, wide_blank.size(), wide_blank) == 0) {
            zone = Trimmed(zone.substr(wide_blank.size()));
            cut = true;
        }
        if (zone.size() >= wide_blank.size() &&
            zone.compare(zone.size() - wide_blank.size(), wide_blank.size(), wide_blank) == 0) {
            zone = Trimmed(zone.substr(0, zone.size() - wide_blank.size()));
            cut = true;
        }
    }
    return zone;
}

ZoneListEdit EditOf(const std::string& file, const varnok_engine::ZoneListReview& review)
{
    ZoneListEdit edit;
    edit.File = file;
    const std::vector<FileLine> lines = LinesOf(file);
    const std::size_t read_end = ReadEnd(file);
    std::size_t used = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (used < review.Zones.size() && review.Zones[used].Line == number) {
            edit.Rows.push_back({review.Zones[used].Zone, true, true, number, false});
            ++used;
            continue;
        }
        if (lines[i].Start >= read_end)
            break;
        const std::string name = SwitchedOffName(lines[i]);
        if (!name.empty())
            edit.Rows.push_back({name, false, false, number, false});
    }
    for (const StarterZone& starter : StarterZones()) {
        const bool named = std::any_of(edit.Rows.begin(), edit.Rows.end(), [&](const ZoneRow& row) {
            return row.Zone == starter.Zone;
        });
        if (!named)
            edit.Rows.push_back({starter.Zone, false, false, 0, false});
    }
    return edit;
}

std::vector<std::string> ZonesShown(const ZoneListEdit& edit)
{
    std::vector<std::string> zones;
    for (const ZoneRow& row : edit.Rows) {
        if (row.On && !row.Removed)
            zones.push_back(row.Zone);
    }
    return zones;
}

std::vector<std::string> SwitchOff(ZoneListEdit& edit, const std::vector<std::string>& zones)
{
    std::vector<std::string> off;
    for (ZoneRow& row : edit.Rows) {
        if (!row.On || row.Removed || std::find(zones.begin(), zones.end(), row.Zone) == zones.end())
            continue;
        row.On = false;
        off.push_back(row.Zone);
    }
    return off;
}

bool Changed(const ZoneListEdit& edit)
{
    std::optional<Refusal> refusal;
    const std::string bytes = SavedBytes(edit, refusal);
    return refusal || bytes != edit.File;
}

varnok_engine::Said WindowFix(const varnok_engine::LineNote& note)
{
    if (note.Fix == varnok_engine::Text::kFixAddress)
        return {varnok_engine::Text::kWindowFixAddress,
                {note.Arguments.empty() ? std::string() : note.Arguments[0]}};
    // A zone switched off is switched on here with its box, not in Notepad.
    if (note.Fix == varnok_engine::Text::kFixRemoveHash)
        return {varnok_engine::Text::kWindowFixTick, {}};
    return {note.Fix, note.Arguments};
}

std::optional<Refusal> RefusalOfZone(const ZoneListEdit& edit, const std::string& typed)
{
    const std::string zone = TypedZone(typed);
    if (zone.empty())
        return Refusal{{Text::kWindowZoneEmpty, {}}, {Text::kWindowTypeZone, {}}};
    // The line as it would be written, read as the plug-in reads it: its first note is the
    // reason, and so is any other zone than the one typed.
    const std::string line = zone + "\r\n";
    const varnok_engine::ZoneListReview review =
        varnok_engine::ReviewZoneList(varnok_engine::DeliveredOf(line), line);
    for (const varnok_engine::LineNote& note : review.Notes) {
        if (note.Line != 1)
            continue;
        // The box has no lines: a remark after the zone is said as what saving would do.
        if (note.What == Text::kNoteRemarkAfterZone)
            return Refusal{{Text::kWindowZoneWithRemark, {note.Arguments.at(0)}},
                           {Text::kWindowFixZoneAlone, {}}};
        return Refusal{{note.What, note.Arguments}, WindowFix(note)};
    }
    if (review.Zones.size() != 1 || review.Zones[0].Zone != zone || !CleanName(zone))
        return Refusal{{Text::kWindowZoneNotAName, {zone}}, {Text::kWindowTypeZone, {}}};
    for (const ZoneRow& row : edit.Rows) {
        if (row.Zone == zone && row.On && !row.Removed)
            return Refusal{{Text::kWindowZoneInList, {zone}}, {Text::kFixNothing, {}}};
    }
    return std::nullopt;
}

void AddZone(ZoneListEdit& edit, const std::string& typed)
{
    const std::string zone = TypedZone(typed);
    for (ZoneRow& row : edit.Rows) {
        if (row.Zone == zone && !row.Removed) {
            row.On = true;
            return;
        }
    }
    edit.Rows.push_back({zone, true, false, 0, false});
}

std::string SavedBytes(const ZoneListEdit& edit, std::optional<Refusal>& refusal)
{
    refusal.reset();
    const std::vector<FileLine> lines = LinesOf(edit.File);
    std::vector<const ZoneRow*> at_line(lines.size() + 1, nullptr);
    for (const ZoneRow& row : edit.Rows) {
        if (row.Line > 0)
            at_line[static_cast<std::size_t>(row.Line)] = &row;
    }
    // Where the zones not in the file go first: after the last zone line, or in a list that
    // has none after the last line the plug-in reads whole; never after an unterminated last
    // line, a 0x1A or the end of the read, where the plug-in would not read them.
    const std::size_t read_end = ReadEnd(edit.File);
    std::size_t after_last = 0;         // lines before the zones added
    bool after_zone = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ZoneRow* row = at_line[i + 1];
        if (row && row->On && !row->Removed) {
            after_last = i + 1;
            after_zone = true;
        } else if (!after_zone && lines[i].Ended &&
                   lines[i].Start + lines[i].Bytes.size() < read_end) {
            after_last = i + 1;
        }
    }
    std::string added;
    for (const ZoneRow& row : edit.Rows) {
        if (row.Line == 0 && !row.Removed && row.On)
            added += LineOfRow(row);
    }
    // The lines as saved without the zones added. A line the window did not change keeps its
    // bytes, its line end or the lack of one: an unterminated last line given a CR LF would
    // be read, as a zone perhaps.
    std::string kept;
    std::size_t preferred = 0;          // where the zones added go first, in those bytes
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const FileLine& line = lines[i];
        const ZoneRow* row = at_line[i + 1];
        if (row && !row->Removed && row->On != row->OnAsRead)
            kept += LineOfRow(*row);
        else if (!row || !row->Removed)
            kept += line.Bytes + (line.Ended ? "\n" : "");
        if (i + 1 == after_last)
            preferred = kept.size();
    }
    // What the plug-in will read of the bytes must be what the rows show. A list longer than
    // the read is saved all the same when what is read is right: its tail was never read.
    const std::vector<std::string> shown = ZonesShown(edit);
    const auto reads_as_shown = [&shown](const std::string& bytes) {
        std::vector<std::string> read;
        for (const varnok_engine::ZoneInUse& used :
             varnok_engine::ReviewZoneList(varnok_engine::DeliveredOf(bytes), bytes).Zones)
            read.push_back(used.Zone);
        return read == shown;
    };
    const auto with_added_at = [&](std::size_t at) {
        return kept.substr(0, at) + added + kept.substr(at);
    };
    if (reads_as_shown(with_added_at(preferred)))
        return with_added_at(preferred);
    // The zones added are none of the file's zones shown and none twice, so there are two
    // ways to read as shown: all of them read right after the file's zones (the place
    // preferred, or first, where they push out again a zone that lines removed bring into a
    // list of no zone line from past the end of the read), or none of them read, when what
    // lines removed bring in is the very zones added: at a place less than their length
    // before the end of the read, or the first place past it (every later one reads as it).
    const std::size_t kept_read_end =
        std::min<std::size_t>(kept.find(varnok::kZoneListEnd), varnok::kZoneListReadMax);
    if (!added.empty() && preferred != 0 && reads_as_shown(with_added_at(0)))
        return with_added_at(0);
    const std::size_t from = kept_read_end - std::min(kept_read_end, added.size());
    for (std::size_t at = PlaceFrom(kept, from); !added.empty() && at != std::string::npos;
         at = PlaceFrom(kept, at + 1)) {
        if (at != preferred && reads_as_shown(with_added_at(at)))
            return with_added_at(at);
        if (at >= kept_read_end)
            break;
    }
    const std::size_t size = kept.size() + added.size();
    if (size > static_cast<std::size_t>(varnok::kZoneListReadMax))
        refusal = Refusal{{Text::kWindowListTooLong, {std::to_string(size)}},
                          {Text::kWindowFixInNotepad, {}}};
    else
        refusal = Refusal{{Text::kWindowListNotAsShown, {}}, {Text::kWindowFixInNotepad, {}}};
    return "";
}

}  // namespace varnok_window
