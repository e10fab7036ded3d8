// Lines fitted to the console's width.
#include "try/console/console_lines.h"

#include "try/findings/utf8.h"

namespace varnok_try {

namespace {

// One character of the line: its bytes, its code point and its columns.
struct Glyph {
    std::size_t Start, Size;
    char32_t Code;
    std::size_t Columns;
};

// Whether a console shows the code point in two columns: the East Asian wide and full-width
// blocks that Japanese text uses (kana, CJK, full-width forms and punctuation).
bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

// The characters a Japanese line may not begin with: closing punctuation, the long-vowel
// mark and the small kana.
bool MayNotBeginLine(char32_t c)
{
    static const char32_t kClosers[] = U"、。，．）」』】！？：；ー・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ";
    for (char32_t closer : kClosers) {
        if (closer != 0 && c == closer)
            return true;
    }
    return c == ')' || c == ',' || c == '.' || c == ':' || c == ';';
}

bool MayNotEndLine(char32_t c)
{
    return c == U'（' || c == U'「' || c == U'『' || c == U'【' || c == '(';
}

// Glyphs: the line's characters; a byte that begins no well-formed UTF-8 character is one of
// its own, one column wide.
std::vector<Glyph> Glyphs(const std::string& line)
{
    std::vector<Glyph> glyphs;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t length = Utf8Length(line.data() + i, line.size() - i);
        const std::size_t size = length == 0 ? 1 : length;
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        char32_t code = size == 1 ? lead : lead & (0x7F >> size);
        for (std::size_t k = 1; k < size; ++k)
            code = code << 6 | (static_cast<unsigned char>(line[i + k]) & 0x3F);
        glyphs.push_back({i, size, code, IsWide(code) ? 2u : 1u});
        i += size;
    }
    return glyphs;
}

// Whether the line may break before glyph i (the text from i on going to the next line). In
// a Japanese line, the English words in it are terms and commands ("CR LF", "varnok-try
// --zones"), broken only where nothing else would do.
bool MayBreakBefore(const std::vector<Glyph>& glyphs, std::size_t i, bool japanese)
{
    const Glyph& before = glyphs[i - 1];
    const Glyph& after = glyphs[i];
    if (after.Code == ' ')
        return false;           // the break goes after the blank, which then ends the line
    if (before.Code == ' ') {   // not before a Japanese word: 「DNS サーバー」 stays whole
        const bool between_english = i >= 2 && glyphs[i - 2].Columns == 1;
        return after.Columns == 1 && !(japanese && between_english);
    }
    if (MayNotBeginLine(after.Code) || MayNotEndLine(before.Code))
        return false;
    // Between two characters of which one is Japanese; never inside an ASCII word.
    return before.Columns == 2 || after.Columns == 2;
}

// Whether a break before glyph i falls where a reader pauses: at a blank between English
// words, after 、 or 。 (not after a closing bracket, which a particle may follow), or before
// an opening bracket.
bool IsPause(const std::vector<Glyph>& glyphs, std::size_t i)
{
    static const char32_t kPauses[] = U"、。，．！？";
    for (char32_t pause : kPauses) {
        if (pause != 0 && glyphs[i - 1].Code == pause)
            return true;
    }
    // A blank between English words; one beside Japanese text is only spacing.
    const bool english_blank = glyphs[i - 1].Code == ' ' && i >= 2 && glyphs[i - 2].Columns == 1 &&
                               glyphs[i].Columns == 1;
    return english_blank || MayNotEndLine(glyphs[i].Code);
}

}  // namespace

std::size_t Columns(const std::string& text)
{
    std::size_t columns = 0;
    for (const Glyph& glyph : Glyphs(text))
        columns += glyph.Columns;
    return columns;
}

std::vector<std::string> FitToWidth(const std::string& line, std::size_t width)
{
    const std::size_t indent_size = line.find_first_not_of(' ');
    const std::string indent(indent_size == std::string::npos ? 0 : indent_size + 2, ' ');
    if (width < 2 * indent.size() + 20 || Columns(line) < width)
        return {line};
    const std::size_t room = width - 1;

    std::vector<std::string> lines;
    const std::vector<Glyph> glyphs = Glyphs(line);
    bool japanese = false;
    for (const Glyph& glyph : glyphs)
        japanese |= glyph.Columns == 2;
    std::size_t start = 0;          // the glyph that begins the current line
    while (start < glyphs.size()) {
        const std::string prefix = lines.empty() ? "" : indent;
        std::size_t columns = prefix.size();
        // The last place the line may break, and the last where a reader pauses, if that
        // fills half the line or more: a Japanese line then ends at 、 or 。 rather than mid-word.
        std::size_t end = start, last_break = 0, last_pause = 0;
        while (end < glyphs.size() && columns + glyphs[end].Columns <= room) {
            columns += glyphs[end].Columns;
            ++end;
            if (end < glyphs.size() && end > start + 1 && MayBreakBefore(glyphs, end, japanese)) {
                last_break = end;
                if (IsPause(glyphs, end) && columns * 2 >= room)
                    last_pause = end;
            }
        }
        if (end < glyphs.size() && last_pause > start)
            end = last_pause;
        else if (end < glyphs.size() && last_break > start)
            end = last_break;       // else a word wider than the line is cut where it must be
        std::size_t text_end = end;
        while (text_end > start && glyphs[text_end - 1].Code == ' ')
            --text_end;             // the blanks at a break end no line
        const std::size_t from = glyphs[start].Start;
        const std::size_t to = text_end > start ? glyphs[text_end - 1].Start +
                                                      glyphs[text_end - 1].Size : from;
        lines.push_back(prefix + line.substr(from, to - from));
        start = end;
        while (start < glyphs.size() && glyphs[start].Code == ' ')
            ++start;                // nor does one begin the next
    }
    return lines;
}

}  // namespace varnok_try
