// Lines fitted to the console's width.
#include "console/console_lines.h"

#include "engine/findings/utf8.h"

namespace varnok_console {

using namespace varnok_engine;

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

bool IsHiragana(char32_t c)
{
    return c >= 0x3041 && c <= 0x309F;
}

// A kanji or katakana: a run of them is one word or a compound ("ゾーン名", "問い合わせ"'s 問).
bool IsKanjiOrKatakana(char32_t c)
{
    return (c >= 0x30A1 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFD) || c == U'々';
}

bool IsClosingBracket(char32_t c)
{
    return c == U'）' || c == U'」' || c == U'』' || c == U'】' || c == ')';
}

// The particles a phrase ends with, by the hiragana that end them; the longer ones first.
const char32_t* const kParticles[] = {U"から", U"まで", U"より", U"では", U"には", U"とは",
                                      U"ので", U"ても", U"でも", U"は", U"が", U"を", U"に",
                                      U"で", U"と", U"も", U"の", U"へ", U"や", U"て"};

// The particle the hiragana run ending at glyph last ends with: its length, 0 for none.
std::size_t ParticleEndingAt(const std::vector<Glyph>& glyphs, std::size_t last)
{
    for (const char32_t* particle : kParticles) {
        const std::u32string form(particle);
        if (form.size() > last + 1)
            continue;
        bool matches = true;
        for (std::size_t k = 0; k < form.size(); ++k)
            matches &= glyphs[last + 1 - form.size() + k].Code == form[k];
        if (matches)
            return form.size();
    }
    return 0;
}

// Whether a Japanese phrase ends before glyph i: after a particle and before the next word,
// or after a run of hiragana and before a run of kanji or katakana. Never inside a word: not
// inside a run of kanji or katakana, nor after the okurigana inside a compound ("問い合わせ":
// one hiragana between two kanji), nor between hiragana that may be one word ("わずかに"),
// nor after the prefixes お and ご.
bool EndsPhrase(const std::vector<Glyph>& glyphs, std::size_t i)
{
    const char32_t before = glyphs[i - 1].Code, after = glyphs[i].Code;
    if (IsClosingBracket(before))
        return !IsHiragana(after);          // a particle after the bracket stays with it
    if (!IsHiragana(before))
        return false;
    std::size_t run = 1;                    // the hiragana run that ends before i
    while (run < i && IsHiragana(glyphs[i - 1 - run].Code))
        ++run;
    const bool after_word = run == i || !IsHiragana(glyphs[i - 1 - run].Code);
    const std::size_t particle = ParticleEndingAt(glyphs, i - 1);
    if (IsHiragana(after)) {
        // Between hiragana: only after a particle that follows a word of its own ("ゾーンは|
        // どの") or is seldom part of one (を, に, "では"), and not before more of a particle.
        static const std::u32string kParticleStarts = U"はがをにでともへや";
        if (particle == 0 || kParticleStarts.find(after) != std::u32string::npos)
            return false;
        if (before == U'で' && after == U'き')
            return false;                   // "できます" is one word
        const bool alone = particle == run && after_word && before != U'て';
        return before == U'を' || before == U'に' || particle >= 2 || alone;
    }
    if (!IsKanjiOrKatakana(after) && after != ' ' && glyphs[i].Columns != 1)
        return false;
    if (before == U'お' || before == U'ご')
        return false;
    const bool okurigana = run == 1 && i >= 2 && IsKanjiOrKatakana(glyphs[i - 2].Code);
    return particle > 0 || !okurigana;
}

// Whether the line may break before glyph i (the text from i on going to the next line), and
// how well: 0 never; 1 where nothing better is near (between two Japanese characters, never
// before a closing mark nor after an opening one); 2 where a phrase ends; 3 where a reader
// pauses: after 、 or 。, before an opening bracket, at a blank between English words. In a
// Japanese line, the English words in it are terms and commands ("CR LF", "varnok-try
// --zones"), broken only where nothing else would do.
int BreakBefore(const std::vector<Glyph>& glyphs, std::size_t i, bool japanese)
{
    const Glyph& before = glyphs[i - 1];
    const Glyph& after = glyphs[i];
    if (after.Code == ' ')
        return 0;               // the break goes after the blank, which then ends the line
    if (before.Code == ' ') {   // not before a Japanese word: 「DNS サーバー」 stays whole
        // A colon after Japanese text ("読み方）: C:\\...") ends no English word.
        const bool japanese_colon = i >= 3 && glyphs[i - 2].Code == ':' && glyphs[i - 3].Columns == 2;
        const bool between_english = i >= 2 && glyphs[i - 2].Columns == 1 && !japanese_colon;
        if (after.Columns != 1 || (japanese && between_english))
            return 0;
        return between_english ? 3 : 2;
    }
    if (MayNotBeginLine(after.Code) || MayNotEndLine(before.Code))
        return 0;
    // Between two characters of which one is Japanese; never inside an ASCII word.
    if (before.Columns != 2 && after.Columns != 2)
        return 0;
    static const std::u32string kPauses = U"、。，．！？";
    if (kPauses.find(before.Code) != std::u32string::npos || MayNotEndLine(after.Code))
        return 3;
    return EndsPhrase(glyphs, i) ? 2 : 1;
}

// The non-blank glyphs from i to the end of the line.
std::size_t GlyphsLeft(const std::vector<Glyph>& glyphs, std::size_t i)
{
    std::size_t left = 0;
    for (; i < glyphs.size(); ++i)
        left += glyphs[i].Code != ' ';
    return left;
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
        // The best place to break within the room: after 、 or 。 once a third of the line is
        // filled, else where a phrase ends, else between any two Japanese characters; in a
        // Japanese line never where it leaves one or two characters alone on the last line.
        std::size_t end = start, best[4] = {0, 0, 0, 0};
        while (end < glyphs.size() && columns + glyphs[end].Columns <= room) {
            columns += glyphs[end].Columns;
            ++end;
            if (end >= glyphs.size() || end <= text_from + 1)
                continue;
            int kind = BreakBefore(glyphs, end, japanese);
            if (kind == 3 && columns * 3 < room)
                kind = 2;
            if (kind > 0 && japanese && GlyphsLeft(glyphs, end) <= 2)
                kind = 0;
            for (int better = kind; better > 0; --better)
                best[better] = end;
        }
        if (end < glyphs.size()) {
            for (int kind = 3; kind > 0; --kind) {
                if (best[kind] > start) {
                    end = best[kind];
                    break;
                }
            }   // else a word wider than the line is cut where it must be
        }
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

}  // namespace varnok_console
