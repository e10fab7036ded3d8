// Notes on the lines of a zone list, for the zone list doctor: what the plug-in makes of each
// line that is not plainly a zone, a comment or blank, what that costs, and its fix.
#include "engine/findings/zone_list_review.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "contract/contract.h"
#include "engine/findings/address_query.h"
#include "engine/findings/text_lines.h"
#include "engine/findings/utf16.h"
#include "engine/findings/utf8.h"
#include "zones/zone_list_parse.h"

namespace varnok_engine {

using varnok::IsZoneNameChar;
using varnok::kZoneListEnd;
using varnok::kZoneListReadMax;
using varnok::ZoneOfLine;

constexpr std::size_t kLabelMax = 63;
constexpr std::size_t kNameMax = 253;

static const char kUtf8Bom[] = "\xEF\xBB\xBF";
static const char kFullWidthHashShiftJis[] = "\x81\x94";
static const char kFullWidthHashUtf8[] = "\xEF\xBC\x83";
static const char kFullWidthBlankShiftJis[] = "\x81\x40";
static const char kFullWidthBlankUtf8[] = "\xE3\x80\x80";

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

static char LowerCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether two zones are one name to DNS: it tells no case apart, and a name with a dot at its
// end is the same name without it.
static bool SameZone(const std::string& one, const std::string& other)
{
    const std::size_t length = one.size() - (one.size() > 1 && one.back() == '.');
    const std::size_t other_length = other.size() - (other.size() > 1 && other.back() == '.');
    if (length != other_length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (LowerCase(one[i]) != LowerCase(other[i]))
            return false;
    }
    return true;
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

bool LooksLikeZone(const std::string& word)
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

// The zones of a UTF-16 file as a person reads it in Notepad, by the plug-in's rules: the
// file's characters, not its bytes, and its lines as Notepad shows them, ended by CR LF, by
// an LF or by a CR alone.
static std::vector<std::string> Utf16ZonesAsWritten(const std::string& file)
{
    const std::string text = NarrowedUtf16(file, Utf16Bom(file));
    std::vector<std::string> zones;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            return zones;   // a last line without its line end is not used, as in any file
        const std::string zone = ZoneOfLine(text.data() + start, end - start);
        if (!zone.empty())
            zones.push_back(zone);
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

// The length of the blank at text[i..end): a blank or a tab, or a full-width blank (U+3000,
// as Japanese input types it), which the plug-in drops as it drops any other blank; 0 when
// none stands there.
static std::size_t BlankLength(const char* text, std::size_t i, std::size_t end, bool utf8)
{
    if (text[i] == ' ' || text[i] == '\t')
        return 1;
    const char* wide = utf8 ? kFullWidthBlankUtf8 : kFullWidthBlankShiftJis;
    const std::size_t length = std::strlen(wide);
    return end - i >= length && std::memcmp(text + i, wide, length) == 0 ? length : 0;
}

// The blank that ends text[..end), as BlankLength measures it; 0 when none does.
static std::size_t BlankLengthBefore(const char* text, std::size_t end, bool utf8)
{
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        if (BlankLength(text, end - length, end, utf8) == length)
            return length;
    }
    return 0;
}

// What the plug-in drops from a line that is no comment, found between its first and last
// character that is not blank (blanks at the ends show nothing). Unless the line is UTF-8,
// the byte after a byte from 0x80 is taken as the second byte of a double-byte character
// (Shift-JIS has them from 0x40 on): a name character there is a piece of a non-ASCII
// character read as a letter.
struct Dropped {
    bool High = false;          // bytes outside ASCII, full-width blanks aside
    bool Pieces = false;        // of which some were read as letters
    bool Control = false;
    bool Blanks = false;        // blanks or tabs between name characters
    bool Inside = false;        // anything dropped between the first and last name character
    bool CrJoins = false;       // a CR with name characters on both sides
    std::string Symbols;        // the other ASCII characters dropped, each once
    std::string SymbolsInside;  // those of them that stand between name characters
};

static Dropped FindDropped(const char* line, std::size_t length)
{
    Dropped dropped;
    const bool utf8 = IsUtf8(line, length);
    std::size_t first = 0;
    std::size_t last = length;
    while (first < last) {
        const std::size_t blank = BlankLength(line, first, last, utf8);
        if (blank == 0)
            break;
        first += blank;
    }
    while (last > first) {
        const std::size_t blank = BlankLengthBefore(line + first, last - first, utf8);
        if (blank == 0)
            break;
        last -= blank;
    }
    bool second_byte = false;
    bool name_before = false;       // a name character before this byte
    bool gap = false;               // something dropped since the last name character
    bool blank_since_name = false;
    bool cr_since_name = false;
    std::string symbols_since_name;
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
            for (char symbol : symbols_since_name) {
                if (dropped.SymbolsInside.find(symbol) == std::string::npos)
                    dropped.SymbolsInside += symbol;
            }
            name_before = true;
            gap = false;
            blank_since_name = false;
            cr_since_name = false;
            symbols_since_name.clear();
            continue;
        }
        if (c == '\r') {
            cr_since_name = name_before;
            continue;               // a CR that joins nothing shows nothing
        }
        gap = true;
        if (const std::size_t blank = BlankLength(line, i, last, utf8)) {
            blank_since_name = name_before;
            i += blank - 1;
        } else if (c >= 0x80) {
            dropped.High = true;
            second_byte = !utf8;
        } else if (c < 0x20 || c == 0x7F) {
            dropped.Control = true;
        } else {
            if (dropped.Symbols.find(static_cast<char>(c)) == std::string::npos)
                dropped.Symbols += static_cast<char>(c);
            if (name_before)
                symbols_since_name += static_cast<char>(c);
        }
    }
    return dropped;
}

// Whether a line is a zone name written in full-width letters and digits ("ｂｌ２．ｔｅｓｔ"),
// in Shift-JIS or UTF-8, half-width name characters and blanks beside them.
static bool IsFullWidthName(const char* line, std::size_t length)
{
    const bool utf8 = IsUtf8(line, length);
    bool wide = false;
    for (std::size_t i = 0; i < length;) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (const std::size_t blank = BlankLength(line, i, length, utf8)) {
            i += blank;
        } else if (c == '\r' || IsZoneNameChar(c)) {
            ++i;
        } else if (utf8) {
            // the full-width forms of '-', '.', the digits, the letters and '_'
            const Utf8Char full = DecodeUtf8(line + i, length - i);
            const char ascii = HalfWidthOf(full.Code);
            if (ascii == '\0' || !IsZoneNameChar(static_cast<unsigned char>(ascii)))
                return false;
            wide |= IsLetter(ascii) || IsDigit(ascii);
            i += full.Length;
        } else if (!utf8 && length - i >= 2 && (c == 0x81 || c == 0x82)) {
            // Shift-JIS: 82 4F to 82 9A the digits and letters, 81 44 '.', 81 7C '-', 81 51 '_'
            const unsigned char second = static_cast<unsigned char>(line[i + 1]);
            const bool letter = c == 0x82 && ((second >= 0x4F && second <= 0x58) ||
                                              (second >= 0x60 && second <= 0x79) ||
                                              (second >= 0x81 && second <= 0x9A));
            if (!letter && !(c == 0x81 && (second == 0x44 || second == 0x7C || second == 0x51)))
                return false;
            wide |= letter;
            i += 2;
        } else {
            return false;
        }
    }
    return wide;
}

// The full-width dots and blanks that Japanese input types in place of '.' and ' ' (U+3002,
// U+FF0E, U+3000), found between a line's name characters: Dots, Blanks; Other for any other
// character outside ASCII anywhere on the line, in UTF-8 or Shift-JIS.
struct WideMarks {
    bool Dots = false;
    bool Blanks = false;
    bool Other = false;
};

static WideMarks FindWideMarks(const char* line, std::size_t length)
{
    const bool utf8 = IsUtf8(line, length);
    WideMarks marks;
    bool name_before = false;
    bool dot = false, blank = false;        // since the last name character
    for (std::size_t i = 0; i < length;) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) {
            if (IsZoneNameChar(c)) {
                marks.Dots |= dot;
                marks.Blanks |= blank;
                name_before = true;
                dot = blank = false;
            }
            ++i;
            continue;
        }
        char32_t code = 0;
        std::size_t size = 0;
        if (utf8) {
            const Utf8Char wide = DecodeUtf8(line + i, length - i);
            code = wide.Code;
            size = wide.Length;
        } else if (length - i >= 2) {
            // Shift-JIS: 81 42 U+3002, 81 44 U+FF0E, 81 40 U+3000
            const unsigned char second = static_cast<unsigned char>(line[i + 1]);
            code = c != 0x81 ? 0 : second == 0x42 ? 0x3002 : second == 0x44 ? 0xFF0E
                 : second == 0x40 ? 0x3000 : 0;
            size = 2;
        }
        if (size == 0)
            size = 1;
        if (code == 0x3002 || code == 0xFF0E)
            dot = name_before;
        else if (code == 0x3000)
            blank = name_before;
        else
            marks.Other = true;
        i += size;
    }
    return marks;
}

// The mark that other files begin a comment with, when the line begins with one (blanks
// before it aside): ';' or "//"; else "".
static std::string CommentLikeMark(const char* line, std::size_t length)
{
    std::size_t first = 0;
    while (first < length && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    if (first < length && line[first] == ';')
        return ";";
    if (length - first >= 2 && line[first] == '/' && line[first + 1] == '/')
        return "//";
    return "";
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


// The reading of the delivered lines, carried from one line to the next.
struct LineReading {
    CutKind Cut = CutKind::kNone;   // where the plug-in's read stops short of the file's end
    bool Utf16 = false;             // a UTF-16 file: its lines get no notes of their own
    std::vector<ZoneInUse> Used;    // every zone the plug-in uses, known before any note
    ZoneListReview Review;
    int Number = 0;                 // the line being read, from 1; 0 the file as a whole
    bool LastLineEnded = true;
    int CommentedLine = 0;          // the first comment line that holds a zone
    std::string CommentedZone;
};

// FirstUse: the first line but skipped from which the plug-in uses zone, or a name DNS takes
// for the same; 0 when there is none. A note that a line's copy of a zone is lost says so
// only when no other line keeps it.
static int FirstUse(const LineReading& reading, const std::string& zone, int skipped)
{
    for (const ZoneInUse& used : reading.Used) {
        if (used.Line != skipped && SameZone(used.Zone, zone))
            return used.Line;
    }
    return 0;
}

namespace {

// NoteSink: a note called as note(kind, what, fix, {arguments}), put on the line being read;
// a template, so that the arguments are counted where the note is named.
class NoteSink {
public:
    explicit NoteSink(LineReading& reading) : reading_(reading) {}

    template <std::size_t W, std::size_t F>
    void operator()(NoteKind kind, NamedText<W> what, NamedText<F> fix,
                    const ArgumentsFor<std::max(W, F)>& arguments = {}) const
    {
        reading_.Review.Notes.push_back({reading_.Number, kind, what, fix, arguments});
    }

private:
    LineReading& reading_;
};

}  // namespace

using Note = NoteSink;

// NoteOn: where reading's notes go: each on the line being read.
static Note NoteOn(LineReading& reading)
{
    return Note(reading);
}

// ReviewLine: the notes on what one delivered line that is no comment yields: the zone the
// plug-in uses from it, or nothing, when that is not what the line shows.
static void ReviewLine(const char* text, std::size_t length, const std::string& zone,
                       const Dropped& dropped, const Note& note)
{
    const NoteKind changed = dropped.Inside ? NoteKind::kChangesName : NoteKind::kInforms;
    const bool sjis_hash = !IsUtf8(text, length) && Contains(text, length, kFullWidthHashShiftJis);
    const std::string mark = CommentLikeMark(text, length);
    // A query name (2.0.0.127.bl.example.org) makes the plug-in ask names under it, which no
    // list answers; an address before the zone is what such a name begins with.
    const ArgumentReading query = ReadArgument(zone);
    const WideMarks wide = FindWideMarks(text, length);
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
    } else if (IsFullWidthName(text, length)) {
        note(NoteKind::kChangesName, Text::kNoteFullWidthName, Text::kFixHalfWidthName, {zone});
    } else if (!mark.empty()) {
        note(NoteKind::kChangesName, Text::kNoteNotAComment, Text::kFixHashForMark, {zone, mark});
    } else if (Contains(text, length, "://")) {
        note(NoteKind::kChangesName, Text::kNoteUrl, Text::kFixUrl, {zone});
    } else if (IsIpv4Address(zone)) {
        note(NoteKind::kDropsZone, Text::kNoteAddress, Text::kFixAddress,
             {zone, varnok::kListedTestEntry});
    } else if (query.Form == ArgumentForm::kQueryName) {
        note(NoteKind::kDropsZone, Text::kNoteQueryName, Text::kFixQueryName,
             {zone, query.Zone, query.Written});
    } else if (ZonesWritten(text, length) >= 2) {
        note(NoteKind::kChangesName, Text::kNoteTwoZones, Text::kFixOneZoneALine,
             {zone, std::to_string(ZonesWritten(text, length))});
    } else if ((wide.Dots || wide.Blanks) && !wide.Other) {
        note(NoteKind::kChangesName, wide.Dots ? Text::kNoteFullWidthDots
                                               : Text::kNoteFullWidthBlanks,
             Text::kFixHalfWidthInput, {zone});
    } else if (dropped.High) {
        if (dropped.Pieces)
            note(NoteKind::kChangesName, Text::kNoteNonAsciiPieces, Text::kFixRemarkOwnLine,
                 {zone});
        else
            note(changed, Text::kNoteNonAscii, Text::kFixRemarkOwnLine, {zone});
    } else if (dropped.Control) {
        note(changed, Text::kNoteControl, Text::kFixRetype, {zone});
    } else if (dropped.Blanks && !dropped.SymbolsInside.empty()) {
        note(NoteKind::kChangesName, Text::kNoteBlanksAndSymbols, Text::kFixZoneAlone,
             {zone, dropped.SymbolsInside});
    } else if (dropped.Blanks) {
        note(NoteKind::kChangesName, Text::kNoteBlanksInside, Text::kFixRemoveBlanks, {zone});
    } else if (!dropped.Symbols.empty()) {
        note(changed, Text::kNoteSymbols, Text::kFixNameChars, {zone, dropped.Symbols});
    }
}

// ReviewUnendedLine: the note on a last line without its line end that would yield zone:
// the plug-in uses nothing from it, which loses zone only when no other line has it.
// shows_zone: whether the line shows zone as it stands, so that the fix can name it.
static void ReviewUnendedLine(const std::string& zone, bool shows_zone, LineReading& reading,
                              const Note& note)
{
    if (const int other = FirstUse(reading, zone, reading.Number))
        note(NoteKind::kInforms, Text::kNoteNoLineEndUsed, Text::kFixWhileLineStays,
             {zone, std::to_string(other)});
    else if (shows_zone)
        note(NoteKind::kDropsZone, Text::kNoteNoLineEnd, Text::kFixPressEnter, {zone});
    else
        note(NoteKind::kDropsZone, Text::kNoteNoLineEndReadsAs, Text::kFixPressEnterLine, {zone});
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

// The note on a zone used from an earlier line too: the same name, or one DNS takes for it.
static void ReviewDuplicate(const std::string& zone, const LineReading& reading,
                            const Note& note)
{
    for (const ZoneInUse& used : reading.Review.Zones) {
        if (used.Zone == zone) {
            note(NoteKind::kInforms, Text::kNoteDuplicate, Text::kFixRemoveDuplicate,
                 {zone, std::to_string(used.Line)});
            return;
        }
        if (SameZone(used.Zone, zone)) {
            note(NoteKind::kInforms, Text::kNoteDuplicateWritten, Text::kFixRemoveDuplicate,
                 {zone, std::to_string(used.Line), used.Zone});
            return;
        }
    }
}

static std::string Joined(const std::vector<std::string>& zones)
{
    std::string joined;
    for (const std::string& zone : zones)
        joined += (joined.empty() ? "" : ", ") + zone;
    return joined;
}

// Whether the file's first 0x1A stands on a line of its own at the file's end, with nothing
// but line ends, blanks and more of them after it, as copy /a and old editors leave one.
static bool EndMarkEndsTheFile(const std::string& file)
{
    const std::size_t mark = file.find(kZoneListEnd);
    return mark != std::string::npos && mark > 0 && file[mark - 1] == '\n' &&
           file.find_first_not_of("\x1A \t\r\n", mark) == std::string::npos;
}

// The note on the line where the read stops (cut_line): the zones of the file's lines from
// there on, the whole of that line, as a read of the whole file would take them, each either
// lost or kept by an earlier line that has it too.
static void ReviewCut(const std::string& file, CutKind kind, int cut_line, LineReading& reading,
                      const Note& note)
{
    std::size_t start = 0;
    for (int line = 1; line < cut_line && start <= file.size(); ++line) {
        const std::size_t lf = file.find('\n', start);
        start = lf == std::string::npos ? file.size() + 1 : lf + 1;
    }
    if (start >= file.size())
        return;             // the read took the whole file after all (a CR LF split at the end)
    const std::string lines =
        std::to_string(CountLf(file, start, file.size()) + (file.back() != '\n' ? 1 : 0));
    std::vector<std::string> lost;
    std::vector<std::string> kept;
    while (start < file.size()) {
        std::size_t lf = file.find('\n', start);
        if (lf == std::string::npos)
            lf = file.size();
        const std::string zone = ZoneOfLine(file.data() + start, lf - start);
        start = lf + 1;
        if (zone.empty())
            continue;
        std::vector<std::string>& into = FirstUse(reading, zone, 0) ? kept : lost;
        if (std::none_of(into.begin(), into.end(),
                         [&zone](const std::string& one) { return SameZone(one, zone); }))
            into.push_back(zone);
    }
    const bool mark = kind == CutKind::kEndMark;
    if (!lost.empty())
        note(NoteKind::kLosesLines, mark ? Text::kNoteEndMark : Text::kNoteCut,
             mark ? Text::kFixEndMark : Text::kFixCut,
             {lines, Joined(lost), std::to_string(lost.size())});
    else if (mark && EndMarkEndsTheFile(file))
        note(NoteKind::kInforms, Text::kNoteEndMarkAtEnd, Text::kFixNothing, {});
    else if (!kept.empty())
        note(NoteKind::kInforms, mark ? Text::kNoteEndMarkZonesUsed : Text::kNoteCutZonesUsed,
             mark ? Text::kFixEndMarkNoLoss : Text::kFixCutNoLoss, {lines, Joined(kept)});
    else
        note(NoteKind::kInforms, mark ? Text::kNoteEndMarkNoZone : Text::kNoteCutNoZone,
             mark ? Text::kFixEndMarkNoLoss : Text::kFixCutNoLoss, {lines});
}

// ReviewCommentLine: a line that holds a '#' at hash, all of it a comment to the plug-in: a
// zone before the '#' is lost unless another line has it; a zone after it may be the one the
// user meant to switch on.
static void ReviewCommentLine(const char* text, const char* hash, std::size_t length,
                              LineReading& reading, const Note& note)
{
    const std::string remarked = ZoneOfLine(text, static_cast<std::size_t>(hash - text));
    if (!remarked.empty()) {
        if (const int other = FirstUse(reading, remarked, reading.Number))
            note(NoteKind::kInforms, Text::kNoteRemarkAfterZoneUsed, Text::kFixWhileLineStays,
                 {remarked, std::to_string(other)});
        else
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
            ReviewUnendedLine(zone, true, reading, note);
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
    const Dropped dropped = FindDropped(text, text_length);
    if (dropped.CrJoins) {
        if (!has_line_end) {
            note(NoteKind::kDropsZone, Text::kNoteCrJoinsNothing, Text::kFixCrLf, {});
            return;
        }
        note(NoteKind::kChangesName, Text::kNoteCrJoins, Text::kFixCrLf, {zone});
    } else if (!has_line_end && !zone.empty()) {
        // Nothing of it is used: what it would read as waits for its line end.
        ReviewUnendedLine(zone, !dropped.Inside, reading, note);
        return;
    } else {
        ReviewLine(text, text_length, zone, dropped, note);
    }
    if (zone.empty())
        return;
    ReviewName(zone, note);
    ReviewDuplicate(zone, reading, note);
    reading.Review.Zones.push_back({reading.Number, zone});
}

// Utf16Note: the note on a UTF-16 file, first of all: whether the zones read are the ones
// Notepad shows, and when they are not, the ones the plug-in reads instead.
static LineNote Utf16Note(const std::string& file, const std::vector<ZoneInUse>& zones)
{
    std::vector<std::string> read;
    read.reserve(zones.size());
    for (const ZoneInUse& used : zones)
        read.push_back(used.Zone);
    if (read == Utf16ZonesAsWritten(file))
        return {1, NoteKind::kInforms, Text::kNoteUtf16, Text::kFixSaveAnsi, {}};
    if (read.empty())
        return {1, NoteKind::kDropsZone, Text::kNoteUtf16ReadsNone, Text::kFixSaveAnsi, {}};
    return {1, NoteKind::kChangesName, Text::kNoteUtf16Breaks, Text::kFixSaveAnsi,
            {std::to_string(read.size()), Joined(read)}};
}

// Whether every line of the file is a comment (it holds a '#') or blank: a line the plug-in
// does not read whole, cut by a 0x1A or at the read's end, is still what it shows. A UTF-16
// file's lines are its characters' as Notepad shows them; a UTF-8 BOM shows nothing.
static bool OnlyCommentsAndBlanks(const std::string& file)
{
    const Utf16Order order = Utf16Bom(file);
    std::string text = order == Utf16Order::kNone ? file : NarrowedUtf16(file, order);
    if (text.compare(0, 3, kUtf8Bom) == 0)
        text.erase(0, 3);
    const char* const line_ends = order == Utf16Order::kNone ? "\n" : "\r\n";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(line_ends, start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find('#') == std::string::npos &&
            line.find_first_not_of(" \t\r\x1A") != std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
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
    else if (OnlyCommentsAndBlanks(file))
        note(NoteKind::kDropsZone, Text::kNoteNoZone, Text::kFixWriteZones, {});
    else
        note(NoteKind::kDropsZone, Text::kNoteNoLineYieldsZone, Text::kFixWriteZones, {});
}

// The zones the plug-in uses, with their lines: what every note that a zone is lost asks first.
static std::vector<ZoneInUse> ZonesUsed(const std::string& delivered)
{
    std::vector<ZoneInUse> used;
    int number = 0;
    varnok::ForEachZoneListLine(
        delivered.data(), delivered.size(),
        [&](const char* line, std::size_t length, bool has_line_end) {
            ++number;
            std::string zone = has_line_end ? ZoneOfLine(line, length) : "";
            if (!zone.empty())
                used.push_back({number, std::move(zone)});
        });
    return used;
}

ZoneListReview ReviewZoneList(const std::string& delivered, const std::string& file)
{
    LineReading reading;
    reading.Cut = FindCut(file);
    reading.Utf16 = Utf16Bom(file) != Utf16Order::kNone;
    reading.Used = ZonesUsed(delivered);
    varnok::ForEachZoneListLine(
        delivered.data(), delivered.size(),
        [&reading](const char* line, std::size_t length, bool has_line_end) {
            ReviewListLine(line, length, has_line_end, reading);
        });
    if (reading.Cut != CutKind::kNone) {
        // The read ended inside its last line, or right after a line end.
        if (reading.LastLineEnded)
            ++reading.Number;
        ReviewCut(file, reading.Cut, reading.Number, reading, NoteOn(reading));
    }
    if (reading.Utf16)
        reading.Review.Notes.insert(reading.Review.Notes.begin(),
                                    Utf16Note(file, reading.Review.Zones));
    ReviewWholeFile(file, reading);
    return reading.Review;
}

// The fields a saved message's header has one of at least; a list of "Name: value" lines,
// such as "Spamhaus: zen.spamhaus.org", has none of them.
static const char* const kMessageFields[] = {
    "Received", "Return-Path", "Delivered-To", "From", "To", "Cc", "Subject", "Date",
    "Message-ID", "MIME-Version", "Content-Type",
};

static bool IsMessageField(const std::string& name)
{
    return std::any_of(std::begin(kMessageFields), std::end(kMessageFields),
                       [&name](const char* field) {
                           return name.size() == std::strlen(field) &&
                                  std::equal(name.begin(), name.end(), field,
                                             [](char one, char other) {
                                                 return LowerCase(one) == LowerCase(other);
                                             });
                       });
}

bool BeginsLikeHeaderField(const std::string& line)
{
    const std::size_t colon = line.find(':');
    return colon != std::string::npos && IsMessageField(line.substr(0, colon));
}

// A header is "Name: value" lines, with continuation lines, and a message's fields among
// them, ended by an empty line.
std::string MessageHeaderField(const std::string& file)
{
    std::string first_field;
    int fields = 0;
    bool message_field = false;
    std::size_t start = 0;
    for (bool first_line = true; start < file.size(); first_line = false) {
        const std::string line = NextLine(file, start);
        if (line.empty())                           // the empty line that ends a header
            return fields >= 2 && message_field ? first_field : "";
        if (line[0] == ' ' || line[0] == '\t') {    // a field's continuation line
            if (fields == 0)
                return "";
            continue;
        }
        if (first_line && line.compare(0, 5, "From ") == 0)
            continue;                               // a mailbox file's separator line
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 ||
            !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                         [](char c) { return IsLetter(c) || IsDigit(c) || c == '-'; }))
            return "";
        const std::string name = line.substr(0, colon);
        message_field |= IsMessageField(name);
        if (fields++ == 0)
            first_field = name;
    }
    return "";                  // no empty line after them: no message's header
}

}  // namespace varnok_engine
