// Notes on the lines of a zone list, for the zone list doctor.
#include "try/zone_list_review.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "zones/zone_list_parse.h"

namespace varnok_tools {

using varnok::IsZoneNameChar;
using varnok::kZoneListEnd;
using varnok::kZoneListReadMax;
using varnok::ZoneOfLine;

constexpr std::size_t kLabelMax = 63;
constexpr std::size_t kNameMax = 253;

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

std::string DnsNameFault(const std::string& zone)
{
    if (zone.size() > kNameMax)
        return "a name of over 253 characters";
    if (zone.front() == '.')
        return "it begins with a dot";
    if (zone.back() == '.')
        return "it ends with a dot";
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = zone.find('.', start);
        const std::size_t end = dot == std::string::npos ? zone.size() : dot;
        if (end == start)
            return "an empty label (two dots in a row)";
        if (end - start > kLabelMax)
            return "a label of over 63 characters";
        if (dot == std::string::npos)
            return "";
        start = dot + 1;
    }
}

// Whether the bytes are UTF-8 whose characters outside ASCII are all of two to four bytes.
static bool IsUtf8(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t size = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3
                                 : (c >> 3) == 30 ? 4 : 0;
        if (size == 0 || i + size > length)
            return false;
        for (std::size_t k = 1; k < size; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        }
        i += size;
    }
    return true;
}

// What was dropped from the part of a line between its first and last byte that is neither a
// blank nor a tab: blanks and tabs at the ends show nothing, so they are not worth a note.
// Unless the line is UTF-8, the byte after a byte from 0x80 is taken as the second byte of a
// double-byte character (Shift-JIS has them from 0x40 on): a name character there is a piece
// of a non-ASCII character read as a letter, said apart, and any other is no symbol of its own.
static std::string DroppedNote(const char* line, std::size_t length, bool skip_cr)
{
    std::size_t first = 0;
    std::size_t last = length;
    while (first < last && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    while (last > first && (line[last - 1] == ' ' || line[last - 1] == '\t'))
        --last;
    bool blanks = false, tabs = false, high = false, control = false, pieces = false;
    const bool utf8 = IsUtf8(line, length);
    bool second_byte = false;
    std::string symbols;
    for (std::size_t i = first; i < last; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (second_byte) {
            second_byte = false;
            if (IsZoneNameChar(c))
                pieces = true;
            else
                high = true;
            continue;
        }
        if (IsZoneNameChar(c))
            continue;
        if (c >= 0x80) {
            high = true;
            second_byte = !utf8;
        } else if (c == ' ') {
            blanks = true;
        } else if (c == '\t') {
            tabs = true;
        } else if (c == '\r' && skip_cr) {
            continue;
        } else if (c < 0x20 || c == 0x7F) {
            control = true;
        } else if (symbols.find(static_cast<char>(c)) == std::string::npos) {
            symbols += static_cast<char>(c);
        }
    }
    std::vector<std::string> what;
    if (blanks)
        what.push_back("blanks");
    if (tabs)
        what.push_back("tabs");
    if (high)
        what.push_back("bytes outside ASCII");
    if (control)
        what.push_back("control characters");
    if (!symbols.empty())
        what.push_back("the characters " + symbols);
    if (what.empty())
        return "";
    std::string note = "dropped: ";
    for (std::size_t i = 0; i < what.size(); ++i)
        note += (i ? ", " : "") + what[i];
    if (pieces)
        note += " (bytes of non-ASCII characters were read as letters)";
    return note;
}

// Where the plug-in's read stops short of the file's end: the line of the 0x1A that ends
// the data, or the line in which the 65,535 bytes read end; 0 when the whole file is read.
struct Cut {
    int Line = 0;
    std::string Note;
};

std::string Counted(std::size_t count, const char* one, const char* more)
{
    return std::to_string(count) + " " + (count == 1 ? one : more);
}

// "3 lines after it": the lines of a file of last_line lines that follow line.
static std::string LinesAfter(int last_line, int line)
{
    return Counted(static_cast<std::size_t>(last_line - line), "line", "lines") + " after it";
}

static Cut FindCut(const std::string& file)
{
    Cut cut;
    const std::size_t read = std::min(file.size(), static_cast<std::size_t>(kZoneListReadMax));
    const int last_line = CountLf(file, 0, file.size()) +
                          (!file.empty() && file.back() != '\n' ? 1 : 0);
    const std::size_t end_mark = file.find(kZoneListEnd);
    if (end_mark != std::string::npos && end_mark < read) {
        cut.Line = 1 + CountLf(file, 0, end_mark);
        cut.Note = "a byte 0x1A (an end-of-file mark) ends what the plug-in reads: the rest of"
                   " this line and the " + LinesAfter(last_line, cut.Line) + " are not read";
    } else if (file.size() > read) {
        cut.Line = 1 + CountLf(file, 0, read);
        cut.Note = "the plug-in reads only the first 65,535 bytes of the file: this line and the " +
                   LinesAfter(last_line, cut.Line) + " are not read";
    }
    return cut;
}

ZoneListReview ReviewZoneList(const std::string& delivered, const std::string& file)
{
    ZoneListReview review;
    const Cut cut = FindCut(file);
    int number = 0;
    auto note = [&](const std::string& text) { review.Notes.push_back({number, text}); };

    varnok::ForEachZoneListLine(
        delivered.data(), delivered.size(),
        [&](const char* line, std::size_t length, bool has_line_end) {
            ++number;
            const bool bom = number == 1 && length >= 3 && std::memcmp(line, kUtf8Bom, 3) == 0;
            const char* text = bom ? line + 3 : line;
            const std::size_t text_length = bom ? length - 3 : length;
            if (number == 1 && length >= 2 &&
                (std::memcmp(line, "\xFF\xFE", 2) == 0 || std::memcmp(line, "\xFE\xFF", 2) == 0))
                note("the file is UTF-16 (Unicode): the plug-in reads it byte by byte; save it as"
                     " ANSI or UTF-8 instead");
            if (bom)
                note("a UTF-8 byte-order mark begins the file: it is dropped, the first line reads"
                     " as written");

            const std::string zone = ZoneOfLine(line, length);
            const char* hash = static_cast<const char*>(std::memchr(text, '#', text_length));
            if (hash) {
                const std::string before = ZoneOfLine(text, static_cast<std::size_t>(hash - text));
                if (!before.empty())
                    note("'#' after the zone " + before + ": a '#' makes the whole line a comment,"
                         " so " + before + " is not used; put a remark on a line of its own");
                return;
            }
            const bool cr = std::memchr(text, '\r', text_length) != nullptr;
            if (cr)
                note("a CR without LF: the plug-in ends a line only at LF, so the text around"
                     " each CR is one line to it; save the file with Windows (CR LF) line ends");
            if (Contains(text, text_length, kFullWidthHashShiftJis) ||
                Contains(text, text_length, kFullWidthHashUtf8))
                note("a full-width number sign is no comment: only the ASCII '#' is");
            const std::string dropped = DroppedNote(text, text_length, cr);
            if (!dropped.empty())
                note(zone.empty() ? dropped + "; nothing is left, the line yields no zone"
                                  : dropped + "; the zone read is " + zone);
            if (number == cut.Line) {
                note(cut.Note);
                if (!has_line_end)
                    return;
            }
            if (zone.empty())
                return;
            if (!has_line_end) {
                note("no line end: the last line counts only when it ends with a line end, so " +
                     zone + " is not used; press Enter at its end");
                return;
            }
            const std::string fault = DnsNameFault(zone);
            if (!fault.empty())
                note(zone + " is no DNS name: " + fault);
            for (const ZoneInUse& used : review.Zones) {
                if (used.Zone == zone) {
                    note(zone + " is listed again (first on line " + std::to_string(used.Line) +
                         "): the plug-in asks it twice for every address");
                    break;
                }
            }
            review.Zones.push_back({number, zone});
        });
    if (cut.Line > number) {        // the read ended right after a line end
        number = cut.Line;
        note(cut.Note);
    }
    return review;
}

}  // namespace varnok_tools
