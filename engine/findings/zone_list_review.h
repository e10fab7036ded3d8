// The zone list doctor's reading of varnok.rbl: which zones the plug-in uses, and a note on
// every line that yields nothing or something other than what it shows, each with its fix.
//
// The zones come from the plug-in's own line reader (ForEachZoneListLine, ZoneOfLine), over
// the bytes that the plug-in's one text-mode read delivers; the file's bytes as they are
// tell what that read left out (past 65,535 bytes, after a 0x1A) and which zones are lost
// with it. A note is two catalog texts (what the plug-in does, what to do) filled from one
// list of arguments, so the tool says it in the run's language; lines are counted from 1,
// at each LF of the file, and line 0 stands for the file as a whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/findings/catalog.h"

namespace varnok_engine {

struct ZoneInUse {
    int Line;
    std::string Zone;
};

// What a note's line costs the user. Every kind but kInforms needs their attention: the
// doctor's exit status is then 1, and the note stands in its summary and "what to do".
enum class NoteKind {
    kDropsZone,         // a zone written on the line is not used, or cannot work
    kChangesName,       // the zone the plug-in reads is not the one the line shows, or it
                        // reads one from a line meant as a comment
    kLosesLines,        // the plug-in does not read this line and the ones after it, and
                        // loses a zone with them
    kInforms,           // costs no zone: a BOM dropped harmlessly, a duplicate, a copy of a
                        // zone lost while another line keeps it
};

struct LineNote {
    LineNote() = default;       // no note yet: one to be filled in

    // A note named with its texts: its arguments fill both, as many as the text that takes
    // more takes.
    template <std::size_t W, std::size_t F>
    LineNote(int line, NoteKind kind, NamedText<W> what, NamedText<F> fix,
             const ArgumentsFor<std::max(W, F)>& arguments = {})
        : Line(line), Kind(kind), What(what), Fix(fix), Arguments(arguments.Values)
    {
    }

    // A note's texts kept as values, with the arguments kept beside them.
    template <class Kept, std::enable_if_t<std::is_same_v<Kept, Text>, int> = 0>
    LineNote(int line, NoteKind kind, Kept what, Kept fix, std::vector<std::string> arguments)
        : Line(line), Kind(kind), What(what), Fix(fix), Arguments(std::move(arguments))
    {
    }

    int Line = 0;                           // 0: the file as a whole
    NoteKind Kind = NoteKind::kInforms;
    Text What;                  // what the plug-in makes of the line
    Text Fix;                   // what to do, one sentence
    std::vector<std::string> Arguments;     // fill both texts
};

struct ZoneListReview {
    std::vector<ZoneInUse> Zones;   // in file order, as the plug-in logs them, duplicates kept
    std::vector<LineNote> Notes;    // in line order, the file's own notes last
};

// ReviewZoneList: delivered is what the plug-in's read of the file delivers, file the file's
// bytes (all of them, or at least one more than the plug-in reads).
ZoneListReview ReviewZoneList(const std::string& delivered, const std::string& file);

// NeedsAttention: whether the note loses a zone or lines, or changes the name read.
bool NeedsAttention(const LineNote& note);

// ReviewStatus: the doctor's exit status from the list alone: 1 when a note needs attention
// or no zone is used, else 0.
int ReviewStatus(const ZoneListReview& review);

// MessageHeaderField: when the file begins with a message's header ("Received: from ...",
// "Subject: ...", then an empty line) rather than zone names, the name of its first field;
// else "". A saved message given as the zone list: its header text must never go to a DNS
// server. A list of "Name: zone" lines is no header: it has none of a message's fields.
std::string MessageHeaderField(const std::string& file);

// BeginsLikeHeaderField: whether the line begins with one of a message's own fields
// ("Received:", "Subject:", "From:", ...): no zone list line does.
bool BeginsLikeHeaderField(const std::string& line);

// LooksLikeZone: whether word is written as a zone name would be: name characters only, a
// dot inside and a letter somewhere ("bl.example.org", not "1.5" nor "list").
bool LooksLikeZone(const std::string& word);

// Why a zone is no plausible DNS name.
enum class NameFault { kNone, kLeadingDot, kTrailingDot, kEmptyLabel, kLongLabel, kLongName };
NameFault DnsNameFault(const std::string& zone);

}  // namespace varnok_engine
