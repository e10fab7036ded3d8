// The kind of a file given as a message.
#include "engine/findings/input_kind.h"

#include <algorithm>

#include "engine/findings/utf16.h"
#include "engine/findings/zone_list_review.h"

namespace varnok_engine {

static const char kUtf8Bom[] = "\xEF\xBB\xBF";
static const char kFullWidthBlankUtf8[] = "\xE3\x80\x80";
static const char kFullWidthBlankShiftJis[] = "\x81\x40";

// The bytes looked at for control characters and for UTF-16's zero bytes.
constexpr std::size_t kSampleSize = 8192;

static bool StartsWith(const std::string& text, std::size_t at, const char* prefix)
{
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

static bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-' || c == '_';
}

// SkipBlanks: the offset of the first character of line at or after at that is no blank
// (ASCII, or the full-width blank of UTF-8 or Shift-JIS).
static std::size_t SkipBlanks(const std::string& line, std::size_t at)
{
    for (;;) {
        if (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r' ||
                                 line[at] == '\f' || line[at] == '\x1A'))
            ++at;
        else if (StartsWith(line, at, kFullWidthBlankUtf8))
            at += 3;
        else if (StartsWith(line, at, kFullWidthBlankShiftJis))
            at += 2;
        else
            return at;
    }
}

// StartsWithZone: whether a zone name stands at at, whatever follows it (a remark, an
// answer code).
static bool StartsWithZone(const std::string& line, std::size_t at)
{
    std::size_t end = at;
    while (end < line.size() && IsNameChar(line[end]))
        ++end;
    std::string word = line.substr(at, end - at);
    if (!word.empty() && word.back() == '.')
        word.pop_back();                // a trailing dot is the same name to DNS
    return LooksLikeZone(word);
}

enum class ListLine { kBlank, kComment, kZone, kOther };

// KindOfListLine: a line as people write zone lists: blank, a comment ('#' anywhere, which
// the plug-in skips; ';' or "//" first, which people take for one), or a zone name first,
// perhaps after a label ("Spamhaus: zen.spamhaus.org"). A message's own header field is none.
static ListLine KindOfListLine(const std::string& line)
{
    const std::size_t at = SkipBlanks(line, 0);
    if (at == line.size())
        return ListLine::kBlank;
    if (line.find('#') != std::string::npos)
        return ListLine::kComment;
    if (line[at] == ';' || StartsWith(line, at, "//"))
        return ListLine::kComment;
    if (BeginsLikeHeaderField(line.substr(at)))
        return ListLine::kOther;
    if (StartsWithZone(line, at))
        return ListLine::kZone;
    const std::size_t colon = line.find(':', at);
    if (colon != std::string::npos &&
        std::all_of(line.begin() + static_cast<std::ptrdiff_t>(at),
                    line.begin() + static_cast<std::ptrdiff_t>(colon),
                    [](char c) { return IsNameChar(c) || c == ' '; }) &&
        StartsWithZone(line, SkipBlanks(line, colon + 1)))
        return ListLine::kZone;
    return ListLine::kOther;
}

// ReadsAsZoneList: every line of text is blank, a comment or a zone, and one at least is no
// blank line.
static bool ReadsAsZoneList(const std::string& text, bool whole)
{
    bool listed = false;
    std::size_t start = StartsWith(text, 0, kUtf8Bom) ? 3 : 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (!whole)
                break;                  // cut where the head ends: no telling what it was
            end = text.size();
        }
        const ListLine kind = KindOfListLine(text.substr(start, end - start));
        if (kind == ListLine::kOther)
            return false;
        listed |= kind != ListLine::kBlank;
        start = end + 1;
    }
    return listed;
}

// Utf16OrderOf: the byte order of UTF-16 text: its byte-order mark, or, without one, zero
// bytes at one place of each pair, as ASCII text has them in UTF-16; kNone for other text.
static Utf16Order Utf16OrderOf(const std::string& head)
{
    if (const Utf16Order marked = Utf16Bom(head); marked != Utf16Order::kNone)
        return marked;
    const std::size_t pairs = std::min(head.size(), kSampleSize) / 2;
    if (pairs < 2)
        return Utf16Order::kNone;
    std::size_t zero_high = 0, zero_low = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        zero_high += head[2 * i + 1] == '\0' && head[2 * i] != '\0';
        zero_low += head[2 * i] == '\0' && head[2 * i + 1] != '\0';
    }
    if (zero_high * 4 >= pairs * 3)
        return Utf16Order::kLittleEndian;
    if (zero_low * 4 >= pairs * 3)
        return Utf16Order::kBigEndian;
    return Utf16Order::kNone;
}

// LooksBinary: control bytes that no text has (NUL among them) are more than one in 32 of
// the first bytes. A message with a stray NUL is still a message: the plug-in reads it up to
// the NUL, and the dry run says so.
static bool LooksBinary(const std::string& head)
{
    const std::size_t size = std::min(head.size(), kSampleSize);
    std::size_t control = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(head[i]);
        control += c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != 0x1A &&
                   c != 0x1B;
    }
    return control * 32 > size;
}

static bool IsEmpty(const std::string& head)
{
    return std::all_of(head.begin(), head.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    });
}

InputKind ClassifyInput(const std::string& head, bool whole)
{
    if (whole && IsEmpty(head))
        return InputKind::kEmpty;
    if (StartsWith(head, 0, "MZ"))
        return InputKind::kProgram;
    if (const Utf16Order order = Utf16OrderOf(head); order != Utf16Order::kNone)
        return ReadsAsZoneList(NarrowedUtf16(head, order), whole) ? InputKind::kZoneList
                                                                  : InputKind::kUtf16Text;
    // A header first: what has one is a message, however odd the rest of it.
    const bool has_header = !MessageHeaderField(head).empty();
    if (StartsWith(head, 0, "From "))
        return has_header ? InputKind::kMailbox : InputKind::kFromLineMessage;
    if (has_header)
        return InputKind::kMessage;
    if (LooksBinary(head))
        return InputKind::kBinary;
    if (ReadsAsZoneList(head, whole))
        return InputKind::kZoneList;
    return InputKind::kMessage;
}

bool IsNotMessage(InputKind kind)
{
    return kind != InputKind::kMessage && kind != InputKind::kMailbox &&
           kind != InputKind::kFromLineMessage;
}

}  // namespace varnok_engine
