// The zone list as the window edits it: a row for each zone the plug-in reads and for each
// zone line switched off with a '#' ("#zen.spamhaus.org"), the starter zones offered beside
// them, and the bytes that saving the rows writes. A saved list keeps every line the window
// did not change byte for byte, a last line without a line end too, which the plug-in drops:
// given one, it would be read. The lines the window writes are ASCII and end in CR LF; the
// zones added go where the plug-in reads them, before an unterminated last line, a 0x1A or the
// end of its read. What the bytes give is checked with the plug-in's own reading before
// anything is written. Portable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/findings/catalog.h"
#include "engine/findings/zone_list_review.h"

namespace varnok_window {

struct ZoneRow {
    std::string Zone;
    bool On = false;            // the plug-in uses it
    bool OnAsRead = false;      // what the file said when it was read
    int Line = 0;               // its line in the file, from 1; 0: not in the file
    bool Removed = false;
};

struct ZoneListEdit {
    std::string File;               // the bytes as read
    std::vector<ZoneRow> Rows;      // in file order, then the zones added or offered
};

// A starter zone and the catalog's line on what its list lists.
struct StarterZone {
    const char* Zone;
    varnok_engine::NamedText<0> Lists;
};
const std::vector<StarterZone>& StarterZones();

// EditOf: the rows of file, whose zones in use review gives (ReviewZoneList of its bytes),
// and a row switched off for each starter zone the file does not name.
ZoneListEdit EditOf(const std::string& file, const varnok_engine::ZoneListReview& review);

// ZonesShown: the zones switched on, in the order the saved file will name them.
std::vector<std::string> ZonesShown(const ZoneListEdit& edit);

// SwitchOff: the rows of zones switched off; the zones of them that were on, as shown.
std::vector<std::string> SwitchOff(ZoneListEdit& edit, const std::vector<std::string>& zones);

// Changed: whether saving would write other bytes than the file holds.
bool Changed(const ZoneListEdit& edit);

// Why the window will not do something: what stands in the way, and what to do.
struct Refusal {
    varnok_engine::Said What;
    varnok_engine::Said Fix;
};

// WindowFix: a line note's fix as the window says it: one that points at a command of
// varnok-try or at Notepad points at the window's own boxes and buttons instead.
varnok_engine::Said WindowFix(const varnok_engine::LineNote& note);

// RefusalOfZone: why typed cannot be added as a zone, or nothing: the note that the plug-in's
// reading of the line "typed CR LF" gets, a name that is none, or one in use already.
std::optional<Refusal> RefusalOfZone(const ZoneListEdit& edit, const std::string& typed);

// AddZone: typed (RefusalOfZone found nothing) added, switched on; a row offered or
// switched off with that name is switched on instead.
void AddZone(ZoneListEdit& edit, const std::string& typed);

// SavedBytes: the file that saving the rows writes; refusal gets why it cannot be written
// (too long, or lines the plug-in would not read as the rows show) and the bytes are "".
std::string SavedBytes(const ZoneListEdit& edit, std::optional<Refusal>& refusal);

// Trimmed: text without the blanks (spaces, tabs, CR, LF) at its ends.
std::string Trimmed(const std::string& text);

// TypedZone: the name typed in the zone box (UTF-8), without the blanks at its ends, the
// full-width ones an input method left on types among them.
std::string TypedZone(const std::string& typed);

}  // namespace varnok_window
