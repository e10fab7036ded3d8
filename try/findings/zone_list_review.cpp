// Notes on the lines of a zone list, for the zone list doctor: what the plug-in makes of each
// line that is not plainly a zone, a comment or blank, what that costs, and its fix.
#include "try/findings/zone_list_review.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

#include "contract/contract.h"
#include "try/findings/address_query.h"
#include "try/findings/utf8.h"
#include "zones/zone_list_parse.h"

namespace varnok_try {

using varnok::IsZoneNameChar;
using varnok::kZoneListEnd;
using varnok::kZoneListReadMax;
using varnok::ZoneOfLine;

constexpr std::size_t kLabelMax = 63;
constexpr std::size_t kNameMax = 253;
constexpr int kHeaderLinesLooked = 50;      // a header's first lines tell it from a zone list

static const char kUtf8Bom[] = "\xEF\xBB\xBF";
static const char kFullWidthHashShiftJis[] = "\x81\x94";
static const char kFullWidthHashUtf8[] = "\xEF\xBC\x83";

static bool Contains(const char* text, std::size_t length, const char* what)
{
    return std::search(text, text + length, what, what + std::strlen(what)) != text + length;
}

static int CountLf(const std::string& bytes, std::size_t from, std::size_t to)
{
    return static_cast<int>(std::count(bytes.data() + from, bytes.data() + to, '\n'));
}

static bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

static bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

NameFault DnsNameFault(const std::string& zone)
{
    if (zone.size() > kNameMax)
        return NameFault::kLongName;
    if (zone.front() == '.')
        return NameFault::kLeadingDot;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = zone.find('.', start);
        const std::size_t end = dot == std::string::npos ? zone.size() : dot;
        if (end == start)       // the end of the name right after a dot is its trailing dot
            return end == zone.size() ? NameFault::kTrailingDot : NameFault::kEmptyLabel;
        if (end - start > kLabelMax)
            return NameFault::kLongLabel;
        if (dot == std::string::npos)
            return NameFault::kNone;
        start = dot + 1;
    }
}

bool NeedsAttention(const LineNote& note)
{
    return note.Kind != NoteKind::kInforms;
}

int ReviewStatus(const ZoneListReview& review)
{
    return review.Zones.empty() ||
                   std::any_of(review.Notes.begin(), review.Notes.end(), NeedsAttention)
               ? 1 : 0;
}

// Whether a name is an IPv4 address, read as an address argument is.
static bool IsIpv4Address(const std::string& name)
{
    int numbers[4];
    return ParseAddressArgument(name, numbers);
}

// Whether a word is written as a zone name would be: name characters only, a dot inside
// and a letter somewhere ("bl.example.org", not "1.5" nor "list").
static bool LooksLikeZone(const std::string& word)
{
    return word.size() >= 3 && word.front() != '.' && word.back() != '.' &&
           word.find('.') != std::string::npos && std::any_of(word.begin(), word.end(), IsLetter) &&
           std::all_of(word.begin(), word.end(),
                       [](char c) { return IsZoneNameChar(static_cast<unsigned char>(c)); });
}

// The words of a line that look like zones, the line cut at blanks, tabs, commas and
// semicolons: two of them is two zones written on one line.
static int ZonesWritten(const char* text, std::size_t length)
{
    int zones = 0;
    std::string word;
    for (std::size_t i = 0; i <= length; ++i) {
        const char c = i < length ? text[i] : ' ';
        if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r') {
            zones += LooksLikeZone(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return zones;
}

// The zone a comment line would give without its '#': "#zen.example.org", "# bl.test".
static std::string CommentedOutZone(const char* text, std::size_t length)
{
    std::size_t first = 0;
    std::size_t last = length;
    while (first < last && (text[first] == '#' || text[first] == ' ' || text[first] == '\t'))
        ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t' ||
                            text[last - 1] == '\r'))
        --last;
    const std::string word(text + first, last - first);
    return LooksLikeZone(word) ? word : "";
}

static bool IsUtf16(const std::string& file)
{
    return file.compare(0, 2, "\xFF\xFE") == 0 || file.compare(0, 2, "\xFE\xFF") == 0;
}

// The zones of a UTF-16 file as a person reads it in Notepad, by the plug-in's rules: the
// file's characters, not its bytes.
static std::vector<std::string> Utf16ZonesAsWritten(const std::string& file)
{
    const bool big_endian = file[0] == '\xFE';
    std::vector<std::string> zones;
    std::string zone;
    bool comment = false;
    for (std::size_t i = 2; i + 1 < file.size(); i += 2) {
        const unsigned first = static_cast<unsigned char>(file[i]);
        const unsigned second = static_cast<unsigned char>(file[i + 1]);
        const unsigned unit = big_endian ? first << 8 | second : second << 8 | first;
        if (unit == '\n') {
            if (!comment && !zone.empty())
                zones.push_back(zone);
            zone.clear();
            comment = false;
        } else if (unit == '#') {
            comment = true;
        } else if (unit < 0x80 && IsZoneNameChar(static_cast<unsigned char>(unit))) {
            zone += static_cast<char>(unit);
        }
    }
    return zones;       // a last line without its line end is not used, as in any file
}

// What the plug-in drops from a line that is no comment, found between its first and last
// byte that is neither a blank nor a tab (blanks at the ends show nothing). Unless the line
// is UTF-8, the byte after a byte from 0x80 is taken as the second byte of a double-byte
// character (Shift-JIS has them from 0x40 on): a name character there is a piece of a
// non-ASCII character read as a letter.
struct Dropped {
    bool High = false;          // bytes outside ASCII
    bool Pieces = false;        // of which some were read as letters
    bool Control = false;
    bool Blanks = false;        // blanks or tabs between name characters
    bool Inside = false;        // anything dropped between the first and last name character
    bool CrJoins = false;       // a CR with name characters on both sides
    std::string Symbols;        // the other ASCII characters dropped, each once
};

static Dropped FindDropped(const char* line, std::size_t length)
{
    Dropped dropped;
    std::size_t first = 0;
    std::size_t last = length;
    while (first < last && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    while (last > first && (line[last - 1] == ' ' || line[last - 1] == '\t'))
        --last;
    const bool utf8 = IsUtf8(line, length);
    bool second_byte = false;
    bool name_before = false;       // a name character before this byte
    bool gap = false;               // something dropped since the last name character
    bool blank_since_name = false;
    bool cr_since_name = false;
    for (std::size_t i = first; i < last; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (second_byte) {
            second_byte = false;
            if (IsZoneNameChar(c))
                dropped.Pieces = true;
            gap = true;
            continue;
        }
        if (IsZoneNameChar(c)) {
            dropped.Inside |= name_before && gap;
            dropped.Blanks |= blank_since_name;
            dropped.CrJoins |= cr_since_name;
            name_before = true;
            gap = false;
            blank_since_name = false;
            cr_since_name = false;
            continue;
        }
        if (c == '\r') {
            cr_since_name = name_before;
            continue;               // a CR that joins nothing shows nothing
        }
        gap = true;
        if (c >= 0x80) {
            dropped.High = true;
            second_byte = !utf8;
        } else if (c == ' ' || c == '\t') {
            blank_since_name = name_before;
        } else if (c < 0x20 || c == 0x7F) {
            dropped.Control = true;
        } else if (dropped.Symbols.find(static_cast<char>(c)) == std::string::npos) {
            dropped.Symbols += static_cast<char>(c);
        }
    }
    return dropped;
}

// Where the plug-in's read stops short of the file's end, from the file's bytes: at a 0x1A
// within the bytes read, or at the 65,535th byte.
enum class CutKind { kNone, kEndMark, kReadMax };

static CutKind FindCut(const std::string& file)
{
    const std::size_t read = std::min(file.size(), static_cast<std::size_t>(kZoneListReadMax));
    const std::size_t end_mark = file.find(kZoneListEnd);
    if (end_mark != std::string::npos && end_mark < read)
        return CutKind::kEndMark;
    return file.size() > read ? CutKind::kReadMax : CutKind::kNone;
}

// ReviewLine: the notes on one delivered line that is no comment. Returns false when a note
// already says why the line's zone is not used (so that no other note says it again).
using Note = std::function<void(NoteKind, Text, Text, std::vector<std::string>)>;

static bool ReviewLine(const char* text, std::size_t length, const std::string& zone,
                       bool has_line_end, const Note& note)
{
    const Dropped dropped = FindDropped(text, length);
    const bool used = has_line_end && !zone.empty();
    const NoteKind changed = dropped.Inside ? NoteKind::kChangesName : NoteKind::kInforms;
    const bool sjis_hash = !IsUtf8(text, length) && Contains(text, length, kFullWidthHashShiftJis);
    if (dropped.CrJoins) {
        if (used)
            note(NoteKind::kChangesName, Text::kNoteCrJoins, Text::kFixCrLf, {zone});
        else
            note(NoteKind::kDropsZone, Text::kNoteCrJoinsNothing, Text::kFixCrLf, {});
        return used;            // a line without LF: the note said its zone is not used
    }
    if (sjis_hash || Contains(text, length, kFullWidthHashUtf8)) {
        if (zone.empty())
            note(NoteKind::kInforms, Text::kNoteFullWidthHashNothing, Text::kFixAsciiHash, {});
        else
            note(NoteKind::kChangesName, Text::kNoteFullWidthHash, Text::kFixAsciiHash, {zone});
    } else if (zone.empty()) {
        if (dropped.High)
            note(NoteKind::kDropsZone, Text::kNoteNonAsciiNothing, Text::kFixNonAsciiNothing, {});
        else if (dropped.Control || !dropped.Symbols.empty())
            note(NoteKind::kInforms, Text::kNoteNothingLeft, Text::kFixHashForRemark, {});
    } else if (Contains(text, length, "://")) {
        note(NoteKind::kChangesName, Text::kNoteUrl, Text::kFixUrl, {zone});
    } else if (IsIpv4Address(zone)) {
        note(NoteKind::kDropsZone, Text::kNoteAddress, Text::kFixAddress,
             {zone, varnok::kListedTestEntry});
    } else if (ZonesWritten(text, length) >= 2) {
        note(NoteKind::kChangesName, Text::kNoteTwoZones, Text::kFixOneZoneALine,
             {zone, std::to_string(ZonesWritten(text, length))});
    } else if (dropped.High) {
        if (dropped.Pieces)
            note(NoteKind::kChangesName, Text::kNoteNonAsciiPieces, Text::kFixRemarkOwnLine,
                 {zone});
        else
            note(changed, Text::kNoteNonAscii, Text::kFixRemarkOwnLine, {zone});
    } else if (dropped.Control) {
        note(changed, Text::kNoteControl, Text::kFixRetype, {zone});
    } else if (dropped.Blanks) {
        note(NoteKind::kChangesName, Text::kNoteBlanksInside, Text::kFixRemoveBlanks, {zone});
    } else if (!dropped.Symbols.empty()) {
        note(changed, Text::kNoteSymbols, Text::kFixNameChars, {zone, dropped.Symbols});
    }
    return true;
}

// The note on a zone that the plug-in uses but DNS may not take as written.
static void ReviewName(const std::string& zone, const Note& note)
{
    switch (DnsNameFault(zone)) {
    case NameFault::kNone:
        return;
    case NameFault::kTrailingDot:
        note(NoteKind::kInforms, Text::kNoteTrailingDot, Text::kFixTrailingDot,
             {zone, varnok::kListedTestEntry});
        return;
    case NameFault::kLeadingDot:
        note(NoteKind::kDropsZone, Text::kNoteLeadingDot, Text::kFixLeadingDot, {zone});
        return;
    case NameFault::kEmptyLabel:
        note(NoteKind::kDropsZone, Text::kNoteEmptyLabel, Text::kFixEmptyLabel, {zone});
        return;
    case NameFault::kLongLabel:
        note(NoteKind::kDropsZone, Text::kNoteLongLabel, Text::kFixCheckName, {zone});
        return;
    case NameFault::kLongName:
        note(NoteKind::kDropsZone, Text::kNoteLongName, Text::kFixCheckName, {zone});
        return;
    }
}

// The note on the line where the read stops (cut_line), naming each zone of the file's
// lines from there on: the whole of that line, as a read of the whole file would take it.
static void ReviewCut(const std::string& file, CutKind kind, int cut_line, const Note& note)
{
    std::size_t start = 0;
    for (int line = 1; line < cut_line && start <= file.size(); ++line) {
        const std::size_t lf = file.find('\n', start);
        start = lf == std::string::npos ? file.size() + 1 : lf + 1;
    }
    if (start >= file.size())
        return;             // the read took the whole file after all (a CR LF split at the end)
    const int lines = CountLf(file, start, file.size()) + (file.back() != '\n' ? 1 : 0);
    std::string lost;
    int zones = 0;
    while (start < file.size()) {
        std::size_t lf = file.find('\n', start);
        if (lf == std::string::npos)
            lf = file.size();
        const std::string zone = ZoneOfLine(file.data() + start, lf - start);
        if (!zone.empty())
            lost += (zones++ ? ", " : "") + zone;
        start = lf + 1;
    }
    const bool mark = kind == CutKind::kEndMark;
    const Text what = mark ? (lost.empty() ? Text::kNoteEndMarkNoZone : Text::kNoteEndMark)
                           : (lost.empty() ? Text::kNoteCutNoZone : Text::kNoteCut);
    note(NoteKind::kLosesLines, what, mark ? Text::kFixEndMark : Text::kFixCut,
         {std::to_string(lines), lost, std::to_string(zones)});
}

// The reading of the delivered lines, carried from one line to the next.
struct LineReading {
    CutKind Cut = CutKind::kNone;   // where the plug-in's read stops short of the file's end
    bool Utf16 = false;             // a UTF-16 file: its lines get no notes of their own
    ZoneListReview Review;
    int Number = 0;                 // the line being read, from 1; 0 the file as a whole
    bool LastLineEnded = true;
    int CommentedLine = 0;          // the first comment line that holds a zone
    std::string CommentedZone;
};

// NoteOn: where reading's notes go: each on the line being read.
static Note NoteOn(LineReading& reading)
{
    return [&reading](NoteKind kind, Text what, Text fix, std::vector<std::string> arguments) {
        reading.Review.Notes.push_back({reading.Number, kind, what, fix, std::move(arguments)});
    };
}

// ReviewCommentLine: a line that holds a '#' at hash, all of it a comment to the plug-in: a
// zone before the '#' is lost; a zone after it may be the one the user meant to switch on.
static void ReviewCommentLine(const char* text, const char* hash, std::size_t length,
                              LineReading& reading, const Note& note)
{
    const std::string remarked = ZoneOfLine(text, static_cast<std::size_t>(hash - text));
    if (!remarked.empty()) {
        note(NoteKind::kDropsZone, Text::kNoteRemarkAfterZone, Text::kFixRemarkAfterZone,
             {remarked});
    } else if (reading.CommentedZone.empty()) {
        reading.CommentedZone = CommentedOutZone(text, length);
        reading.CommentedLine = reading.Number;
    }
}

// ReviewListLine: one line as the plug-in's reader delivers it: the zone it uses, and the
// notes on what the line yields other than what it shows.
static void ReviewListLine(const char* line, std::size_t length, bool has_line_end,
                           LineReading& reading)
{
    ++reading.Number;
    reading.LastLineEnded = has_line_end;
    if (!has_line_end && reading.Cut != CutKind::kNone)
        return;         // cut short: the note on the cut says it
    const Note note = NoteOn(reading);
    const std::string zone = ZoneOfLine(line, length);
    if (reading.Utf16) {
        // One note on the file; the bytes of each line say nothing a person wrote.
        if (!zone.empty() && has_line_end)
            reading.Review.Zones.push_back({reading.Number, zone});
        else if (!zone.empty())
            note(NoteKind::kDropsZone, Text::kNoteNoLineEnd, Text::kFixPressEnter, {zone});
        return;
    }
    const bool bom = reading.Number == 1 && length >= 3 && std::memcmp(line, kUtf8Bom, 3) == 0;
    const char* text = bom ? line + 3 : line;
    const std::size_t text_length = bom ? length - 3 : length;
    if (bom)
        note(NoteKind::kInforms, Text::kNoteBom, Text::kFixNothing, {});

    if (const char* hash = static_cast<const char*>(std::memchr(text, '#', text_length))) {
        ReviewCommentLine(text, hash, text_length, reading, note);
        return;
    }
    if (!ReviewLine(text, text_length, zone, has_line_end, note) || zone.empty())
        return;
    if (!has_line_end) {
        note(NoteKind::kDropsZone, Text::kNoteNoLineEnd, Text::kFixPressEnter, {zone});
        return;
    }
    ReviewName(zone, note);
    for (const ZoneInUse& used : reading.Review.Zones) {
        if (used.Zone == zone) {
            note(NoteKind::kInforms, Text::kNoteDuplicate, Text::kFixRemoveDuplicate,
                 {zone, std::to_string(used.Line)});
            break;
        }
    }
    reading.Review.Zones.push_back({reading.Number, zone});
}

// Utf16Note: the note on a UTF-16 file, first of all: whether the zones read are the ones
// Notepad shows.
static LineNote Utf16Note(const std::string& file, const std::vector<ZoneInUse>& zones)
{
    std::vector<std::string> read;
    read.reserve(zones.size());
    for (const ZoneInUse& used : zones)
        read.push_back(used.Zone);
    const bool right = read == Utf16ZonesAsWritten(file);
    return {1, right ? NoteKind::kInforms : NoteKind::kChangesName,
            right ? Text::kNoteUtf16 : Text::kNoteUtf16Breaks, Text::kFixSaveAnsi, {}};
}

// ReviewWholeFile: a list that yields no zone while no note says why: the file as a whole
// is the fault.
static void ReviewWholeFile(const std::string& file, LineReading& reading)
{
    const ZoneListReview& review = reading.Review;
    if (!review.Zones.empty() ||
        std::any_of(review.Notes.begin(), review.Notes.end(), NeedsAttention))
        return;
    reading.Number = 0;
    const Note note = NoteOn(reading);
    if (file.find_first_not_of(" \t\r\n") == std::string::npos)
        note(NoteKind::kDropsZone, Text::kNoteEmptyList, Text::kFixWriteZones, {});
    else if (!reading.CommentedZone.empty())
        note(NoteKind::kDropsZone, Text::kNoteAllCommentedOut, Text::kFixRemoveHash,
             {reading.CommentedZone, std::to_string(reading.CommentedLine)});
    else
        note(NoteKind::kDropsZone, Text::kNoteNoZone, Text::kFixWriteZones, {});
}

ZoneListReview ReviewZoneList(const std::string& delivered, const std::string& file)
{
    LineReading reading;
    reading.Cut = FindCut(file);
    reading.Utf16 = IsUtf16(file);
    varnok::ForEachZoneListLine(
        delivered.data(), delivered.size(),
        [&reading](const char* line, std::size_t length, bool has_line_end) {
            ReviewListLine(line, length, has_line_end, reading);
        });
    if (reading.Cut != CutKind::kNone) {
        // The read ended inside its last line, or right after a line end.
        if (reading.LastLineEnded)
            ++reading.Number;
        ReviewCut(file, reading.Cut, reading.Number, NoteOn(reading));
    }
    if (reading.Utf16)
        reading.Review.Notes.insert(reading.Review.Notes.begin(),
                                    Utf16Note(file, reading.Review.Zones));
    ReviewWholeFile(file, reading);
    return reading.Review;
}

std::string MessageHeaderField(const std::string& file)
{
    std::string first_field;
    int fields = 0;
    std::size_t start = 0;
    for (int looked = 0; start < file.size() && looked < kHeaderLinesLooked; ++looked) {
        std::size_t end = file.find('\n', start);
        if (end == std::string::npos)
            end = file.size();
        std::string line = file.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            break;                                  // the empty line that ends a header
        if (line[0] == ' ' || line[0] == '\t') {    // a field's continuation line
            if (fields == 0)
                return "";
            continue;
        }
        if (looked == 0 && line.compare(0, 5, "From ") == 0)
            continue;                               // a mailbox file's separator line
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 ||
            !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                         [](char c) { return IsLetter(c) || IsDigit(c) || c == '-'; }))
            return "";
        if (fields++ == 0)
            first_field = line.substr(0, colon);
    }
    return fields >= 2 ? first_field : "";
}

}  // namespace varnok_try
