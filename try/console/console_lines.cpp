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

// The code points a console shows in two columns, first and last of each run, in order: the
// East Asian wide and full-width blocks (kana, CJK, Hangul, full-width forms and punctuation),
// the emoji a console draws as pictures, and the ideographs past the first plane (CJK
// Extension B and later, such as U+20BB7).
struct WideRun {
    char32_t First, Last;
};
const WideRun kWideRuns[] = {
    {0x1100, 0x115F},   // Hangul initial consonants
    {0x231A, 0x231B},   // watch, hourglass
    {0x23E9, 0x23EC},   // the double triangles
    {0x23F0, 0x23F0},   // alarm clock
    {0x23F3, 0x23F3},   // hourglass flowing
    {0x25FD, 0x25FE},   // medium small squares
    {0x2614, 0x2615},   // umbrella with rain, hot beverage
    {0x2648, 0x2653},   // the zodiac
    {0x267F, 0x267F},   // wheelchair
    {0x2693, 0x2693},   // anchor
    {0x26A1, 0x26A1},   // high voltage
    {0x26AA, 0x26AB},   // medium circles
    {0x26BD, 0x26BE},   // soccer ball, baseball
    {0x26C4, 0x26C5},   // snowman, sun behind cloud
    {0x26CE, 0x26CE},   // Ophiuchus
    {0x26D4, 0x26D4},   // no entry
    {0x26EA, 0x26EA},   // church
    {0x26F2, 0x26F3},   // fountain, golf
    {0x26F5, 0x26F5},   // sailboat
    {0x26FA, 0x26FA},   // tent
    {0x26FD, 0x26FD},   // fuel pump
    {0x2705, 0x2705},   // white heavy check mark
    {0x270A, 0x270B},   // raised fist and hand
    {0x2728, 0x2728},   // sparkles
    {0x274C, 0x274C},   // cross mark
    {0x274E, 0x274E},   // negative squared cross mark
    {0x2753, 0x2755},   // question and exclamation ornaments
    {0x2757, 0x2757},   // heavy exclamation mark
    {0x2795, 0x2797},   // heavy plus, minus, division
    {0x27B0, 0x27B0},   // curly loop
    {0x27BF, 0x27BF},   // double curly loop
    {0x2B1B, 0x2B1C},   // large squares
    {0x2B50, 0x2B50},   // star
    {0x2B55, 0x2B55},   // heavy large circle
    {0x2E80, 0xA4CF},   // CJK radicals to Yi: kana, CJK symbols and punctuation, ideographs
    {0xAC00, 0xD7A3},   // Hangul syllables
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE30, 0xFE4F},   // CJK compatibility forms
    {0xFF00, 0xFF60},   // full-width forms
    {0xFFE0, 0xFFE6},   // full-width signs
    {0x16FE0, 0x18CFF}, // Tangut and Khitan
    {0x1B000, 0x1B2FF}, // kana supplement and extensions (hentaigana)
    {0x1F004, 0x1F004}, // mahjong red dragon
    {0x1F0CF, 0x1F0CF}, // playing card black joker
    {0x1F18E, 0x1F18E}, // negative squared AB
    {0x1F191, 0x1F19A}, // squared CL to VS
    {0x1F200, 0x1F2FF}, // enclosed ideographic supplement
    // Pictographs, emoticons, transport and map symbols; the ones left out (such as U+1F321
    // thermometer) are drawn as text, one column, unless a variation selector asks otherwise.
    {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393},
    {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4},
    {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC},
    {0x1F6F4, 0x1F6FC},
    {0x1F7E0, 0x1F7EB}, // large coloured circles and squares
    {0x1F7F0, 0x1F7F0}, // heavy equals sign
    {0x1F90C, 0x1F93A}, // supplemental symbols and pictographs
    {0x1F93C, 0x1F945},
    {0x1F947, 0x1F9FF},
    {0x1FA70, 0x1FAFF}, // symbols and pictographs extended
    {0x20000, 0x2FFFD}, // CJK Extension B to F and the compatibility supplement
    {0x30000, 0x3FFFD}, // CJK Extension G and later
};

std::size_t CodePointColumns(char32_t c)
{
    for (const WideRun& run : kWideRuns) {
        if (c < run.First)
            break;
        if (c <= run.Last)
            return 2;
    }
    return 1;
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
        const Utf8Char read = DecodeUtf8(line.data() + i, line.size() - i);
        const std::size_t size = read.Length == 0 ? 1 : read.Length;
        const char32_t code = read.Length == 0 ? static_cast<unsigned char>(line[i]) : read.Code;
        glyphs.push_back({i, size, code, read.Length == 0 ? 1 : CodePointColumns(code)});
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
        // The first line's own indent is no place to break: a break there leaves a line of
        // blanks and takes the indent off the text.
        std::size_t text_from = start;
        while (text_from < glyphs.size() && glyphs[text_from].Code == ' ')
            ++text_from;
        // The last place the line may break, and the last where a reader pauses, if that
        // fills half the line or more: a Japanese line then ends at 、 or 。 rather than mid-word.
        std::size_t end = start, last_break = 0, last_pause = 0;
        while (end < glyphs.size() && columns + glyphs[end].Columns <= room) {
            columns += glyphs[end].Columns;
            ++end;
            if (end < glyphs.size() && end > text_from + 1 &&
                MayBreakBefore(glyphs, end, japanese)) {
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
