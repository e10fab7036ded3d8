// The zone list doctor's reading of varnok.rbl: which zones the plug-in uses, and a note on
// every line that yields nothing or something other than what it shows.
//
// The zones come from the plug-in's own line reader (ForEachZoneListLine, ZoneOfLine), over
// the bytes that the plug-in's one text-mode read delivers; the file's bytes as they are
// tell what that read left out (past 65,535 bytes, after a 0x1A). Notes are plain sentences
// for a person; lines are counted from 1, at each LF of the file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnok_tools {

struct ZoneInUse {
    int Line;
    std::string Zone;
};

struct LineNote {
    int Line;
    std::string Text;
};

struct ZoneListReview {
    std::vector<ZoneInUse> Zones;   // in file order, as the plug-in logs them, duplicates kept
    std::vector<LineNote> Notes;    // in line order
};

// ReviewZoneList: delivered is what the plug-in's read of the file delivers, file the file's
// bytes (all of them, or at least one more than the plug-in reads).
ZoneListReview ReviewZoneList(const std::string& delivered, const std::string& file);

// DnsNameFault: why zone is no plausible DNS name ("" when it is one).
std::string DnsNameFault(const std::string& zone);

// Counted: a count and its noun as a person writes them: "1 line", "2 lines".
std::string Counted(std::size_t count, const char* one, const char* more);

}  // namespace varnok_tools
