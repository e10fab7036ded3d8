// Fuzz target of the zone list doctor's notes: each note's claim (this line's zone is used, is
// not used, is lost, reads as this name) held against the plug-in's own reader, on files made
// of the pieces awkward lists are made of. The oracle reads the file itself: the one
// text-mode read (65,535 bytes, CR LF as LF, 0x1A the end), then the plug-in's parser line by
// line; it knows what each note's sentence says, and nothing of how the review decides.
//
// The input's first byte chooses how the rest makes the file: as bytes or as pieces, padded
// so that the 65,535-byte limit falls among them, written as UTF-16, read with or without the
// C runtime's look past a CR at the end of the read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/findings/catalog.h"
#include "engine/findings/zone_list_review.h"
#include "fuzz/zone_list_bytes.h"
#include "zones/zone_list_parse.h"

using varnok_engine::LineNote;
using varnok_engine::NoteKind;
using varnok_engine::Text;

namespace {

using zone_list_bytes::kReadMax;
using zone_list_bytes::ListFromBytes;
using zone_list_bytes::TextModeRead;

[[noreturn]] void Broken(const char* what, const LineNote* note, const std::string& file)
{
    std::fprintf(stderr, "broken invariant: %s\n", what);
    if (note) {
        std::fprintf(stderr, "  note on line %d: %s; %s (kind %d)\n", note->Line,
                     varnok_engine::Message(varnok_engine::Language::kEnglish,
                                            varnok_engine::Said(note->What, note->Arguments))
                         .c_str(),
                     varnok_engine::Message(varnok_engine::Language::kEnglish,
                                            varnok_engine::Said(note->Fix, note->Arguments))
                         .c_str(),
                     static_cast<int>(note->Kind));
    }
    std::fprintf(stderr, "  file of %zu bytes:", file.size());
    for (const char c : file.substr(0, 256))      // enough to see what the note is about
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "%s\n", file.size() > 256 ? " ..." : "");
    std::abort();
}

// The pieces a generated file is made of: zones and their look-alikes, line ends, marks that
// are or are not comments, and the characters that Notepad and Japanese input leave.
const char* const kPieces[] = {
    "a.test", "b.test", "A.TEST", "a.test.", "bl2.test", ".a", "a..b", "x",
    "\n", "\r\n", "\r", "\n", "\r\n", "\x1A", "#", " ", "\t", ";", "//", "://", ":", ",",
    "Spamhaus: ", "192.0.2.1", "http://", "/", "'", "!", "\x01", "\x7F",
    "\xEF\xBB\xBF",                     // a UTF-8 BOM
    "\xEF\xBC\x83", "\x81\x94",         // the full-width number sign, UTF-8 and Shift-JIS
    "\xE3\x80\x80", "\x81\x40",         // the full-width blank
    "\xEF\xBD\x82\xEF\xBD\x8C\xEF\xBC\x8E",                 // "ｂｌ．" in UTF-8
    "\x82\x82\x82\x8C\x82\x51\x81\x44\x82\x94",             // "ｂｌ２．ｔ" in Shift-JIS
    "\x83X\x83p\x83\x80",               // "スパム" in Shift-JIS: its second bytes are letters
    "\xE3\x83\xAA",                     // "リ" in UTF-8
    "\xFF", "\x80",
};

struct Generated {
    std::string File;
    bool CrtLooksPastCr = false;
};

Generated Generate(const unsigned char* data, std::size_t size)
{
    Generated made;
    if (size == 0)
        return made;
    const unsigned mode = data[0];
    made.CrtLooksPastCr = mode & 8;
    made.File = ListFromBytes(mode, data + 1, size - 1, kPieces);
    return made;
}

std::vector<std::string> SplitAtLf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos)
            lf = text.size();
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

// The zone the plug-in's parser takes from one line given its line end; "" for none.
std::string ZoneWithLineEnd(std::string line)
{
    line.erase(std::remove(line.begin(), line.end(), '\x1A'), line.end());
    line += '\n';
    const std::vector<std::string> zones = varnok::ParseZoneList(line.data(), line.size());
    return zones.empty() ? "" : zones.front();
}

// Two names DNS takes for one: case aside, and a last dot aside.
std::string DnsForm(std::string name)
{
    if (name.size() > 1 && name.back() == '.')
        name.pop_back();
    for (char& c : name)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// What the oracle knows of the file: its delivered lines and what each yields.
struct Reading {
    std::string File;
    std::string Delivered;
    std::vector<std::string> Lines;     // delivered lines, without their LF
    bool LastEnded = true;              // the last delivered line has its LF
    std::vector<std::string> Used;      // the plug-in's zones, in order
    std::vector<std::string> LineZone;  // the zone used from each line, "" for none

    std::string Line(int number) const
    {
        return number >= 1 && number <= static_cast<int>(Lines.size()) ? Lines[number - 1] : "";
    }
    bool Ended(int number) const
    {
        return number < static_cast<int>(Lines.size()) || LastEnded;
    }
    std::string Yield(int number) const
    {
        return number >= 1 && number <= static_cast<int>(LineZone.size()) ? LineZone[number - 1]
                                                                           : "";
    }
    bool UsedAnywhere(const std::string& zone) const
    {
        return std::any_of(Used.begin(), Used.end(), [&](const std::string& used) {
            return DnsForm(used) == DnsForm(zone);
        });
    }
};

Reading Read(const std::string& file, bool looks_past_cr)
{
    Reading reading;
    reading.File = file;
    reading.Delivered = TextModeRead(file, looks_past_cr);
    reading.Lines = SplitAtLf(reading.Delivered);
    reading.LastEnded = reading.Delivered.empty() || reading.Delivered.back() == '\n';
    reading.Used = varnok::ParseZoneList(reading.Delivered.data(), reading.Delivered.size());
    for (int n = 1; n <= static_cast<int>(reading.Lines.size()); ++n)
        reading.LineZone.push_back(reading.Ended(n) ? ZoneWithLineEnd(reading.Lines[n - 1]) : "");
    return reading;
}

// The file's lines the read does not deliver whole: from the line after the last delivered
// LF on, with the zones each would give; and the first of them.
struct Unread {
    int FirstLine = 0;
    int Lines = 0;
    std::vector<std::string> Lost;      // not used from any read line, each name once
    std::vector<std::string> Kept;      // used from a read line all the same, each name once
};

Unread UnreadLines(const Reading& reading)
{
    Unread unread;
    unread.FirstLine =
        static_cast<int>(std::count(reading.Delivered.begin(), reading.Delivered.end(), '\n')) +
        1;
    const std::vector<std::string> lines = SplitAtLf(reading.File);
    for (int n = unread.FirstLine; n <= static_cast<int>(lines.size()); ++n) {
        ++unread.Lines;
        const std::string zone = ZoneWithLineEnd(lines[n - 1]);
        if (zone.empty())
            continue;
        std::vector<std::string>& into = reading.UsedAnywhere(zone) ? unread.Kept : unread.Lost;
        if (std::none_of(into.begin(), into.end(),
                         [&](const std::string& one) { return DnsForm(one) == DnsForm(zone); }))
            into.push_back(zone);
    }
    return unread;
}

void Check(bool ok, const char* what, const LineNote& note, const Reading& reading)
{
    if (!ok)
        Broken(what, &note, reading.File);
}

int Number(const std::string& text)
{
    return std::atoi(text.c_str());
}

// The claim of a note that the plug-in uses zone from its line.
void ClaimReads(const LineNote& note, const Reading& reading)
{
    Check(!note.Arguments.empty() && reading.Yield(note.Line) == note.Arguments[0],
          "the note's zone is not the one the plug-in uses from its line", note, reading);
}

// The claim of a note that its line, given its line end, would yield zone (or nothing).
void ClaimWouldYield(const LineNote& note, const Reading& reading, const std::string& zone)
{
    Check(ZoneWithLineEnd(reading.Line(note.Line)) == zone,
          "the line would yield another zone than the note says", note, reading);
}

// The claim of a note on an unterminated last line: nothing of it is used.
void ClaimUnended(const LineNote& note, const Reading& reading)
{
    Check(note.Line == static_cast<int>(reading.Lines.size()) && !reading.LastEnded,
          "a note on a missing line end stands on another line", note, reading);
}

// The claims of a note that zone is used from line other all the same.
void ClaimKeptOn(const LineNote& note, const Reading& reading)
{
    const int other = Number(note.Arguments.at(1));
    Check(other != note.Line && DnsForm(reading.Yield(other)) == DnsForm(note.Arguments[0]),
          "the line said to keep the zone does not use it", note, reading);
    Check(note.Kind == NoteKind::kInforms, "a note that loses no zone needs attention", note,
          reading);
}

// The claims of a note on where the read stops: the lines it leaves out, and their zones lost
// or kept, against the file's own lines.
void ClaimCut(const LineNote& note, const Reading& reading, bool mark, int zones)
{
    const Unread unread = UnreadLines(reading);
    const std::size_t first_mark = reading.File.find('\x1A');
    const bool by_mark = first_mark != std::string::npos && first_mark < kReadMax;
    Check(by_mark == mark, "the note names the wrong end of the read", note, reading);
    Check(mark || reading.File.size() > kReadMax, "a cut in a file of 65,535 bytes or fewer",
          note, reading);
    Check(note.Line == unread.FirstLine, "the note on the cut stands on the wrong line", note,
          reading);
    if (note.What != Text::kNoteEndMarkAtEnd)       // which counts no lines
        Check(Number(note.Arguments.at(0)) == unread.Lines, "the lines not read are miscounted",
              note, reading);
    if (zones == 1) {
        Check(note.Arguments.at(1) == Joined(unread.Lost) &&
                  Number(note.Arguments.at(2)) == static_cast<int>(unread.Lost.size()) &&
                  !unread.Lost.empty(),
              "the zones said lost are not the ones lost", note, reading);
        Check(note.Kind == NoteKind::kLosesLines, "a lost zone only informs", note, reading);
        return;
    }
    Check(unread.Lost.empty(), "a zone is lost where the note says none is", note, reading);
    Check(note.Kind == NoteKind::kInforms, "a cut that costs no zone needs attention", note,
          reading);
    if (zones == 2)
        Check(note.Arguments.at(1) == Joined(unread.Kept) && !unread.Kept.empty(),
              "the zones said kept are not the ones past the cut", note, reading);
    else
        Check(unread.Kept.empty(), "the note says no zone stands past the cut", note, reading);
}

bool IsUtf16(const std::string& file)
{
    return file.compare(0, 2, "\xFF\xFE") == 0 || file.compare(0, 2, "\xFE\xFF") == 0;
}

// The lines of a file as Notepad shows them: a UTF-16 file's characters (every non-ASCII one
// a byte the plug-in drops), ended by CR LF, by LF or by a CR alone; other files' bytes,
// ended by LF. The last line is in the list whether or not a line end follows it. A 0x1A
// stays in its line: it ends no line a person sees.
std::vector<std::string> ShownLines(const std::string& file, bool& last_ended)
{
    std::string text;
    if (IsUtf16(file)) {
        const bool big_endian = file[0] == '\xFE';
        for (std::size_t i = 2; i + 1 < file.size(); i += 2) {
            const unsigned high = static_cast<unsigned char>(file[big_endian ? i : i + 1]);
            const unsigned low = static_cast<unsigned char>(file[big_endian ? i + 1 : i]);
            const unsigned unit = high << 8 | low;
            text += unit == '\r' ? '\n' : unit < 0x80 ? static_cast<char>(unit) : '\x80';
            if (unit == '\r' && i + 3 < file.size() &&
                (big_endian ? file[i + 2] == 0 && file[i + 3] == '\n'
                            : file[i + 2] == '\n' && file[i + 3] == 0))
                i += 2;     // CR LF: one line end
        }
    } else {
        text = file;
    }
    last_ended = text.empty() || text.back() == '\n';
    return SplitAtLf(text);
}

// The person's reading of a UTF-16 file: its lines by the plug-in's rules.
std::vector<std::string> Utf16AsWritten(const std::string& file)
{
    bool last_ended = true;
    std::vector<std::string> zones;
    const std::vector<std::string> lines = ShownLines(file, last_ended);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string zone = n + 1 < lines.size() || last_ended ? ZoneWithLineEnd(lines[n]) : "";
        if (!zone.empty())
            zones.push_back(zone);
    }
    return zones;
}

// Whether every line the file shows holds a '#' or blanks alone (0x1A among them, which
// shows as nothing); a UTF-8 byte-order mark shows nothing either.
bool OnlyCommentsAndBlanks(const std::string& file)
{
    bool last_ended = true;
    const bool bom = file.compare(0, 3, "\xEF\xBB\xBF") == 0;
    for (std::string line : ShownLines(bom ? file.substr(3) : file, last_ended)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find('#') == std::string::npos &&
            line.find_first_not_of(std::string(" \t\r\x1A")) != std::string::npos)
            return false;
    }
    return true;
}

void CheckNote(const LineNote& note, const Reading& reading)
{
    const std::vector<std::string>& arguments = note.Arguments;
    switch (note.What) {
    // The plug-in uses the zone named from the note's line.
    case Text::kNoteCrJoins:
    case Text::kNoteFullWidthHash:
    case Text::kNoteUrl:
    case Text::kNoteAddress:
    case Text::kNoteTwoZones:
    case Text::kNoteNonAscii:
    case Text::kNoteNonAsciiPieces:
    case Text::kNoteControl:
    case Text::kNoteBlanksInside:
    case Text::kNoteBlanksAndSymbols:
    case Text::kNoteSymbols:
    case Text::kNoteFullWidthName:
    case Text::kNoteFullWidthDots:
    case Text::kNoteFullWidthBlanks:
    case Text::kNoteLeadingDot:
    case Text::kNoteEmptyLabel:
    case Text::kNoteLongLabel:
    case Text::kNoteLongName:
    case Text::kNoteTrailingDot:
        ClaimReads(note, reading);
        return;
    case Text::kNoteQueryName: {
        // The zone said to be queried is what follows the name's first four labels.
        ClaimReads(note, reading);
        const std::string& name = arguments.at(0);
        std::size_t after = 0;     // past the fourth label's dot
        for (int label = 0; label < 4 && after != std::string::npos; ++label) {
            const std::size_t dot = name.find('.', after);
            after = dot == std::string::npos ? dot : dot + 1;
        }
        Check(after != std::string::npos && name.substr(after) == arguments.at(1),
              "the zone said to be queried does not follow the name's four labels", note,
              reading);
        return;
    }
    case Text::kNoteNotAComment: {
        ClaimReads(note, reading);
        // What the user sees first on the line: past the blanks (full-width ones too) and,
        // on the first line, the byte-order mark that Notepad writes and never shows.
        const std::string line = reading.Line(note.Line);
        std::size_t first = 0;
        for (bool skipped = true; skipped;) {
            skipped = false;
            for (const char* blank : {" ", "\t", "\xE3\x80\x80", "\xEF\xBB\xBF"}) {
                const std::string mark = blank;
                if (mark == "\xEF\xBB\xBF" && (note.Line != 1 || first != 0))
                    continue;
                if (line.compare(first, mark.size(), mark) == 0) {
                    first += mark.size();
                    skipped = true;
                }
            }
        }
        Check(line.compare(first, arguments.at(1).size(), arguments[1]) == 0,
              "the line does not begin with the mark the note names", note, reading);
        return;
    }
    case Text::kNoteDuplicate:
    case Text::kNoteDuplicateWritten: {
        ClaimReads(note, reading);
        const int first = Number(arguments.at(1));
        const std::string earlier = reading.Yield(first);
        Check(first < note.Line && !earlier.empty() &&
                  DnsForm(earlier) == DnsForm(arguments[0]),
              "the line said to have the zone first does not", note, reading);
        for (int before = 1; before < first; ++before)
            Check(DnsForm(reading.Yield(before)) != DnsForm(arguments[0]),
                  "the zone stands on a line before the one said first", note, reading);
        Check((note.What == Text::kNoteDuplicate) == (earlier == arguments[0]) &&
                  (note.What == Text::kNoteDuplicate || earlier == arguments.at(2)),
              "the duplicate's spelling is said wrong", note, reading);
        return;
    }
    // The line yields nothing, and would yield nothing with its line end.
    case Text::kNoteFullWidthHashNothing:
    case Text::kNoteNonAsciiNothing:
    case Text::kNoteNothingLeft:
        Check(reading.Yield(note.Line).empty(), "a line said to yield nothing yields a zone",
              note, reading);
        ClaimWouldYield(note, reading, "");
        return;
    case Text::kNoteCrJoinsNothing:
        Check(reading.Yield(note.Line).empty(), "a line said to yield nothing yields a zone",
              note, reading);
        return;
    // A remark after a zone: the line yields nothing; the zone before the '#' is lost, or
    // kept by another line.
    case Text::kNoteRemarkAfterZone:
    case Text::kNoteRemarkAfterZoneUsed: {
        const std::string line = reading.Line(note.Line);
        const std::size_t hash = line.find('#');
        Check(hash != std::string::npos && ZoneWithLineEnd(line.substr(0, hash)) == arguments.at(0),
              "the zone said to stand before a '#' does not", note, reading);
        if (note.What == Text::kNoteRemarkAfterZone)
            Check(!reading.UsedAnywhere(arguments[0]), "a zone said not used is used", note,
                  reading);
        else
            ClaimKeptOn(note, reading);
        return;
    }
    case Text::kNoteNoLineEnd:
    case Text::kNoteNoLineEndReadsAs:
    case Text::kNoteNoLineEndUsed:
        ClaimUnended(note, reading);
        ClaimWouldYield(note, reading, arguments.at(0));
        if (note.What == Text::kNoteNoLineEndUsed)
            ClaimKeptOn(note, reading);
        else
            Check(!reading.UsedAnywhere(arguments[0]), "a zone said not used is used", note,
                  reading);
        return;
    case Text::kNoteCut:
        ClaimCut(note, reading, false, 1);
        return;
    case Text::kNoteCutZonesUsed:
        ClaimCut(note, reading, false, 2);
        return;
    case Text::kNoteCutNoZone:
        ClaimCut(note, reading, false, 0);
        return;
    case Text::kNoteEndMark:
        ClaimCut(note, reading, true, 1);
        return;
    case Text::kNoteEndMarkZonesUsed:
        ClaimCut(note, reading, true, 2);
        return;
    case Text::kNoteEndMarkNoZone:
    case Text::kNoteEndMarkAtEnd:
        ClaimCut(note, reading, true, 0);
        if (note.What == Text::kNoteEndMarkAtEnd) {
            const std::size_t mark = reading.File.find('\x1A');
            Check(mark > 0 && reading.File[mark - 1] == '\n' &&
                      reading.File.find_first_not_of("\x1A \t\r\n", mark) == std::string::npos,
                  "the file does not end with its end mark", note, reading);
        }
        return;
    case Text::kNoteBom:
        Check(note.Line == 1 && reading.Delivered.compare(0, 3, "\xEF\xBB\xBF") == 0,
              "no BOM begins the file", note, reading);
        return;
    case Text::kNoteUtf16:
    case Text::kNoteUtf16Breaks:
    case Text::kNoteUtf16ReadsNone:
        Check(IsUtf16(reading.File), "a file said to be UTF-16 is not", note, reading);
        Check((reading.Used == Utf16AsWritten(reading.File)) == (note.What == Text::kNoteUtf16),
              "the UTF-16 file's zones are said to read right, or wrong, and do not", note,
              reading);
        if (note.What == Text::kNoteUtf16Breaks)
            Check(Number(arguments.at(0)) == static_cast<int>(reading.Used.size()) &&
                      arguments.at(1) == Joined(reading.Used) && !reading.Used.empty(),
                  "the zones said to be read are not the plug-in's", note, reading);
        else if (note.What == Text::kNoteUtf16ReadsNone)
            Check(reading.Used.empty(), "a UTF-16 file said to read no zone reads one", note,
                  reading);
        Check((note.Kind == NoteKind::kInforms) == (note.What == Text::kNoteUtf16),
              "a UTF-16 file read wrong only informs, or one read right needs attention", note,
              reading);
        return;
    // The file as a whole: no zone is used.
    case Text::kNoteEmptyList:
        Check(reading.File.find_first_not_of(" \t\r\n") == std::string::npos,
              "a file said empty holds something", note, reading);
        [[fallthrough]];
    case Text::kNoteNoZone:
        Check(OnlyCommentsAndBlanks(reading.File),
              "a list said to hold only comments and blank lines holds another line", note,
              reading);
        [[fallthrough]];
    case Text::kNoteNoLineYieldsZone:
        Check(note.Line == 0 && reading.Used.empty(), "a list said to use no zone uses one",
              note, reading);
        return;
    case Text::kNoteAllCommentedOut: {
        const std::string line = reading.Line(Number(arguments.at(1)));
        Check(note.Line == 0 && reading.Used.empty(), "a list said to use no zone uses one",
              note, reading);
        Check(line.find('#') != std::string::npos &&
                  line.find(arguments.at(0)) != std::string::npos,
              "the commented-out zone does not stand on the line named", note, reading);
        return;
    }
    default:
        Check(false, "a note whose claim the oracle does not know", note, reading);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const Generated made = Generate(data, size);
    const Reading reading = Read(made.File, made.CrtLooksPastCr);
    const varnok_engine::ZoneListReview review =
        varnok_engine::ReviewZoneList(reading.Delivered, made.File);

    // The zones are the plug-in's, each on the line it comes from.
    std::vector<std::string> zones;
    for (const varnok_engine::ZoneInUse& used : review.Zones) {
        if (reading.Yield(used.Line) != used.Zone)
            Broken("a zone used is said to come from another line", nullptr, made.File);
        zones.push_back(used.Zone);
    }
    if (zones != reading.Used)
        Broken("the review's zones are not the plug-in's", nullptr, made.File);

    int line = 0;
    for (const LineNote& note : review.Notes) {
        if (note.Line < line && note.Line != 0 && !(note.What == Text::kNoteUtf16 ||
                                                     note.What == Text::kNoteUtf16Breaks ||
                                                     note.What == Text::kNoteUtf16ReadsNone))
            Broken("the notes are out of line order", &note, made.File);
        line = std::max(line, note.Line);
        CheckNote(note, reading);
    }
    return 0;
}
