// The zone list a job uses: the zones named with --zone, the file named with --zones, or the
// varnok.rbl beside the DLL; its bytes, what the plug-in's read of them delivers, and what a
// person is told of it (it is missing, a folder, a saved message, unreadable, or has a
// ".txt" twin that Notepad left). Found and read on Windows; what is told is portable.
#pragma once

#include <string>
#include <vector>

#include "engine/findings/catalog.h"
#include "engine/findings/notes.h"
#include "engine/findings/zone_list_review.h"

namespace varnok_engine {

// Where the zone list comes from.
struct ZoneListSource {
    std::vector<std::string> ZoneNames;     // not empty: these zones instead of any file
    std::string ZoneFile;                   // named by the user; empty: the list beside Dll
    std::string Dll;                        // the plug-in's full path
    bool DllNamed = false;                  // the user named it (--dll)
};

// ExaminesPlugIn: whether a job on this list looks at the plug-in's file first: when the
// user named it, or the list is the one beside it; a list named apart from it (--zones FILE,
// --zone) is checked without it.
bool ExaminesPlugIn(const ZoneListSource& source);

enum class ZoneListProblem {
    kNone,
    kMissing,           // no varnok.rbl beside the DLL
    kMissingNamed,      // the file the user named is not there
    kFolder,            // the path names a folder
    kCannotRead,        // it could not be opened or read: Error says why
    kMessage,           // a saved message given as the zone list: HeaderField
};

struct ZoneListInput {
    ZoneListProblem Problem = ZoneListProblem::kNone;
    bool Given = false;             // the --zone names: Path is empty
    std::string Path;
    std::string Name;               // Path's file name, for a person ("varnok.rbl")
    std::string File;               // the file's bytes (the given names, one a line)
    std::string Delivered;          // what the plug-in's read of them delivers
    // Path + ".txt" is a file: Notepad added ".txt" when Path is missing, or left it beside.
    bool TxtBeside = false;
    // Named by the user as Notepad saves it ("varnok.rbl.txt"): the name the plug-in reads
    // instead ("varnok.rbl"); empty for any other name.
    std::string NamePlugInReads;
    unsigned long Error = 0;        // kCannotRead: Windows' error code
    std::string HeaderField;        // kMessage: the message's first header field
};

// NotepadTwinOf: for a file name that ends in ".rbl.txt" in any case, as Notepad saves a
// zone list, the name without the ".txt"; else empty.
std::string NotepadTwinOf(const std::string& name);

// FindZoneList: where the source's list is and what stands there; nothing is read.
ZoneListInput FindZoneList(const ZoneListSource& source);

// FindZoneListFile: the same for the file at path; named: the user named it.
ZoneListInput FindZoneListFile(const std::string& path, bool named);

// ReadZoneListInput: FindZoneList, then the file read (its bytes, and what the plug-in's read
// delivers), a saved message refused. Problem is kNone when the list can be used.
ZoneListInput ReadZoneListInput(const ZoneListSource& source);

// GivenZoneList: the bytes of a varnok.rbl that holds zones, one a line.
std::string GivenZoneList(const std::vector<std::string>& zones);

// DeliveredOf: what the plug-in's one text-mode read delivers of a zone list's bytes, for a
// list that is not read from its own file (the --zone names, the window's lines before they
// are saved): its first 65,535 bytes up to a 0x1A, each CR LF an LF, a lone CR kept. A CR
// that is the last byte read stays a CR.
std::string DeliveredOf(const std::string& file);

// ZoneListNotices: what to tell of the list before anything else: why it cannot be used, or
// that a ".txt" twin stands beside it or is the list named, which the plug-in never reads; nothing when there is nothing to tell.
// A missing list's way forward is face's: the console's user writes the file, the window's
// ticks zones and saves.
std::vector<Note> ZoneListNotices(const ZoneListInput& input, Face face = Face::kConsole);

// NoteCommas: the review of the --zone names (names, in the order given, one a line of the
// copy's list) made a review of the options: each zone and note on the --zone it comes from,
// a name that holds a line end being several lines; the notes on a name that a comma joins
// into one zone ("a,b" is read as the zone "ab") or a line end parts into several made one
// note that says so, its fix naming each zone with a --zone of its own.
void NoteCommas(const std::vector<std::string>& names, ZoneListReview& review);

// InputNotices: what a job that reads the list tells first: why the plug-in's file is none
// (plug_in, none when it may be one), then the list's notices. Beside a file that is no
// plug-in, a missing list is not asked for (the place is wrong, or the DLL is gone: writing
// a list there helps nothing), and a list that can be used is said to be used all the same.
std::vector<Note> InputNotices(const std::vector<Note>& plug_in, const ZoneListInput& list);

// PlugInNotices: the part of InputNotices told of the plug-in's file, without the list's own
// notices: for the doctor, which tells a usable list's notices after the list.
std::vector<Note> PlugInNotices(const std::vector<Note>& plug_in, const ZoneListInput& list);

}  // namespace varnok_engine
