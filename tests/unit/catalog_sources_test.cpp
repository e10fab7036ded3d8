// The catalog's sources, read from the source tree (VARNOK_SOURCE_DIR, set by the build), for
// what the compiler does not see (it counts each text's arguments where the text is named):
// that a text's C string literals are split only where a search of the sources still finds
// what it looks for (a Japanese sentence, a file name, a command whole); and that each face's
// own texts are marked in texts.inc as that face's, by the rooms that name them.
#include "engine/findings/catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/findings/utf8.h"

namespace {

using varnok_engine::Text;

// ---- the sources, read as a compiler's first pass would ----

// A string literal of a source: where it stands (its quotes included) and what it holds.
struct Literal {
    std::size_t Begin, End;
    std::string Value;
};

// A source file with comments and the insides of literals blanked (line ends kept), so that
// brackets, commas and names are found in code alone, at the same offsets as in the file.
struct Source {
    std::string Path;       // relative to the source tree
    std::string Code;
    std::vector<Literal> Literals;

    std::size_t LineOf(std::size_t at) const
    {
        return 1 + static_cast<std::size_t>(std::count(Code.begin(), Code.begin() + at, '\n'));
    }
    std::string Where(std::size_t at) const { return Path + ":" + std::to_string(LineOf(at)); }
};

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// InNumber: whether the ' at at separates the digits of a number (1'000, 0xFF'FF), as opposed
// to opening a character literal ('x', L'x').
bool InNumber(const std::string& text, std::size_t at)
{
    std::size_t begin = at;
    while (begin > 0 && IsNameChar(text[begin - 1]))
        --begin;
    return begin < at && std::isdigit(static_cast<unsigned char>(text[begin]));
}

// Read: the source text with its comments and literals blanked and its string literals kept.
Source Read(const std::string& path, const std::string& text)
{
    Source source{path, text, {}};
    std::string& code = source.Code;
    auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (code[i] != '\n')
                code[i] = ' ';
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "//") == 0) {
            const std::size_t end = std::min(text.find('\n', i), text.size());
            blank(i, end);
            i = end;
        } else if (text.compare(i, 2, "/*") == 0) {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string::npos ? text.size() : close + 2;
            blank(i, end);
            i = end;
        } else if (text[i] == 'R' && i + 1 < text.size() && text[i + 1] == '"' &&
                   (i == 0 || !IsNameChar(text[i - 1]))) {
            const std::size_t open = text.find('(', i);
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = text.find(close, open) + close.size();
            source.Literals.push_back({i + 1, end, text.substr(open + 1, end - close.size() - open - 1)});
            blank(i + 2, end - 1);
            i = end;
        } else if (text[i] == '"' || (text[i] == '\'' && !InNumber(text, i))) {
            const char quote = text[i];
            std::string value;
            std::size_t end = i + 1;
            for (; end < text.size() && text[end] != quote; ++end) {
                if (text[end] != '\\') {
                    value += text[end];
                    continue;
                }
                const char escaped = text[++end];
                value += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped == 'r' ? '\r'
                                                                                        : escaped;
            }
            if (quote == '"')
                source.Literals.push_back({i, end + 1, value});
            blank(i + 1, end);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return source;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// SourcesIn: every C++ file under the source tree's folder room.
std::vector<Source> SourcesIn(const std::string& room)
{
    namespace fs = std::filesystem;
    const fs::path root = VARNOK_SOURCE_DIR;
    std::vector<Source> sources;
    for (const auto& entry : fs::recursive_directory_iterator(root / room)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
            sources.push_back(Read(fs::relative(entry.path(), root).generic_string(),
                                   ReadFile(entry.path())));
    }
    return sources;
}

// ---- the catalog's entries ----

bool IsOpener(char c) { return c == '(' || c == '{' || c == '['; }
bool IsCloser(char c) { return c == ')' || c == '}' || c == ']'; }

// Match: the bracket that closes the one at open.
std::size_t Match(const std::string& code, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i) {
        if (IsOpener(code[i]))
            ++depth;
        else if (IsCloser(code[i]) && --depth == 0)
            return i;
    }
    return code.size();
}

// Slots: the comma-separated pieces between the bracket at open and its match, [begin, end).
std::vector<std::pair<std::size_t, std::size_t>> Slots(const std::string& code, std::size_t open)
{
    std::vector<std::pair<std::size_t, std::size_t>> slots;
    const std::size_t close = Match(code, open);
    std::size_t begin = open + 1;
    int depth = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (IsOpener(code[i]))
            ++depth;
        else if (IsCloser(code[i]))
            --depth;
        else if (code[i] == ',' && depth == 0) {
            slots.emplace_back(begin, i);
            begin = i + 1;
        }
    }
    slots.emplace_back(begin, close);
    return slots;
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// One CATALOG_TEXT(name, English, Japanese) of texts.inc, or a face's CONSOLE_TEXT or
// WINDOW_TEXT: its mark, its name and where its bracket opens.
struct Entry {
    std::string Mark;
    std::string Name;
    std::size_t Open;
};

const char* const kMarks[] = {"CATALOG_TEXT", "CONSOLE_TEXT", "WINDOW_TEXT"};

// Entries: the entries of texts, in the file's order; each begins a line.
std::vector<Entry> Entries(const Source& texts)
{
    const std::string& code = texts.Code;
    std::vector<Entry> entries;
    for (std::size_t line = 0; line < code.size();) {
        for (const char* mark : kMarks) {
            const std::string opening = std::string(mark) + "(";
            if (code.compare(line, opening.size(), opening) != 0)
                continue;
            const std::size_t open = line + opening.size() - 1;
            const auto slots = Slots(code, open);
            entries.push_back(
                {mark, Trim(code.substr(slots[0].first, slots[0].second - slots[0].first)), open});
        }
        const std::size_t end = code.find('\n', line);
        line = end == std::string::npos ? code.size() : end + 1;
    }
    return entries;
}

Source TextsInc()
{
    const std::filesystem::path path =
        std::filesystem::path(VARNOK_SOURCE_DIR) / "engine" / "findings" / "texts.inc";
    return Read("engine/findings/texts.inc", ReadFile(path));
}

// ---- each face's own texts ----

// MarkFault: what is wrong with a text's mark, given the rooms that name it, or "". A face's
// own text is never named by the other face, though the engine may name it to choose that
// face's words for it; a shared text is named by the engine (which says it for either face)
// or by both faces; every text is named somewhere.
std::string MarkFault(const std::string& mark, bool engine, bool console, bool window)
{
    if (!engine && !console && !window)
        return "named by no room";
    if (mark == "CONSOLE_TEXT" && window)
        return "the console's own, named in window/";
    if (mark == "WINDOW_TEXT" && console)
        return "the window's own, named in console/";
    if (mark == "CATALOG_TEXT" && !engine && !(console && window))
        return console ? "shared, named in console/ alone" : "shared, named in window/ alone";
    return "";
}

TEST(CatalogSources, MarkFaultTellsAMarkFromTheRoomsThatNameAText)
{
    const struct {
        const char* Label;
        const char* Mark;
        bool Engine, Console, Window;
        const char* Want;
    } cases[] = {
        {"the console's, said by it", "CONSOLE_TEXT", false, true, false, ""},
        {"the window's, said by it", "WINDOW_TEXT", false, false, true, ""},
        {"the window's, chosen for it by the engine", "WINDOW_TEXT", true, false, false, ""},
        {"shared by both faces", "CATALOG_TEXT", false, true, true, ""},
        {"shared, said by the engine", "CATALOG_TEXT", true, false, false, ""},
        {"the console's, said by the window too", "CONSOLE_TEXT", false, true, true,
         "the console's own, named in window/"},
        {"the window's, said by the console", "WINDOW_TEXT", true, true, false,
         "the window's own, named in console/"},
        {"shared, said by the console alone", "CATALOG_TEXT", false, true, false,
         "shared, named in console/ alone"},
        {"shared, said by the window alone", "CATALOG_TEXT", false, false, true,
         "shared, named in window/ alone"},
        {"said by no one", "CATALOG_TEXT", false, false, false, "named by no room"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkFault(c.Mark, c.Engine, c.Console, c.Window), c.Want) << c.Label;
}

// NamedIn: the texts the code of room's sources names (Text::kName), comments and literals
// left out.
std::set<std::string> NamedIn(const std::string& room)
{
    std::set<std::string> names;
    for (const Source& source : SourcesIn(room)) {
        const std::string& code = source.Code;
        for (std::size_t at = code.find("Text::k"); at != std::string::npos;
             at = code.find("Text::k", at + 1)) {
            std::size_t end = at + 6;
            while (end < code.size() && IsNameChar(code[end]))
                ++end;
            names.insert(code.substr(at + 6, end - at - 6));
        }
    }
    return names;
}

// Every text's mark is true to the rooms that name it: a face's own texts are that face's,
// so that a maintainer of texts.inc sees whose they are, and the shared ones shared.
TEST(CatalogSources, EachFacesOwnTextsAreMarkedAsThatFaces)
{
    const Source texts = TextsInc();
    const std::vector<Entry> entries = Entries(texts);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(Text::Id::kCount))
        << "texts read from " << texts.Path;
    const std::set<std::string> engine = NamedIn("engine"), console = NamedIn("console"),
                                window = NamedIn("window");
    for (const Entry& entry : entries) {
        EXPECT_EQ(MarkFault(entry.Mark, engine.count(entry.Name) > 0,
                            console.count(entry.Name) > 0, window.count(entry.Name) > 0),
                  "")
            << entry.Name << " (" << texts.Where(entry.Open) << ") is a " << entry.Mark;
    }
}

// ---- where a text's literals are split ----

// The last and the first code point of two literals that meet.
char32_t LastCode(const std::string& text)
{
    std::size_t at = text.size();
    while (at > 0 && (static_cast<unsigned char>(text[at - 1]) & 0xC0) == 0x80)
        --at;
    return at > 0 ? varnok_engine::DecodeUtf8(text.data() + at - 1, text.size() - at + 1).Code : 0;
}

char32_t FirstCode(const std::string& text)
{
    return varnok_engine::DecodeUtf8(text.data(), text.size()).Code;
}

bool HasJapanese(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const varnok_engine::Utf8Char c = varnok_engine::DecodeUtf8(text.data() + at, text.size() - at);
        if (c.Code >= 0x3000)
            return true;
        at += c.Length == 0 ? 1 : c.Length;
    }
    return false;
}

// Word before and after a join, blanks skipped, on the same line.
std::string LastWord(const std::string& text)
{
    const std::size_t end = text.find_last_not_of(' ');
    if (end == std::string::npos || text[end] == '\n')
        return "";
    const std::size_t begin = text.find_last_of(" \n", end);
    return text.substr(begin == std::string::npos ? 0 : begin + 1, end - begin);
}

std::string FirstWord(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos || text[begin] == '\n')
        return "";
    return text.substr(begin, text.find_first_of(" \n", begin) - begin);
}

bool IsOption(const std::string& word)
{
    return word.size() > 1 && (word[0] == '-' || word[0] == '/');
}

// SplitFault: what is wrong with a text split into the literals before and after, or "": a
// Japanese sentence is never split (a search for one of its phrases would miss it), nor a
// file name, a word or a command in either language.
std::string SplitFault(const std::string& before, const std::string& after, bool japanese)
{
    if (before.empty() || after.empty())
        return "";
    const char32_t first = FirstCode(after);
    char32_t last = LastCode(before);
    auto in_word = [](char32_t c) { return c > ' ' && c < 0x7F; };
    if (in_word(last) && in_word(first))
        return "inside a word or a file name";
    if (last != '\n' && (IsOption(LastWord(before)) || IsOption(FirstWord(after)) ||
                         LastWord(before) == "varnok-try"))
        return "inside a command";
    // A Japanese sentence ends at a line end or at 。！？, a closing bracket and blanks after.
    const std::u32string sentence_ends = U"\n。！？";
    const std::u32string closers = U"」』）";
    std::string shorter = before;
    while (!shorter.empty() && shorter.back() == ' ')
        shorter.pop_back();
    last = LastCode(shorter);
    if (closers.find(last) != std::u32string::npos) {
        while ((static_cast<unsigned char>(shorter.back()) & 0xC0) == 0x80)
            shorter.pop_back();
        shorter.pop_back();
        last = LastCode(shorter);
    }
    if (japanese && sentence_ends.find(last) == std::u32string::npos)
        return "inside a Japanese sentence";
    return "";
}

TEST(CatalogSources, SplitFaultTellsWhereASplitMayFall)
{
    const struct {
        const char* Label;
        const char* Before;
        const char* After;
        bool Japanese;
        const char* Want;
    } cases[] = {
        {"English between words", "the rest", " is in English", false, ""},
        {"English after a line end", "varnok-try --zones\n", "--offline", false, ""},
        {"inside a file name", "beside varnok.", "rbl", false, "inside a word or a file name"},
        {"between a program and its option", "run varnok-try ", "--zones", false,
         "inside a command"},
        {"between an option and its value", "--zones ", "FILE", false, "inside a command"},
        {"Japanese after a full stop", "使われません。", "コメントを", true, ""},
        {"Japanese after a full stop in brackets", "（既定です。）", "次に", true, ""},
        {"Japanese after a line end", "一時フォルダー: {1}\n", "この", true, ""},
        {"Japanese inside a sentence", "どちらか一方に", "してください。", true,
         "inside a Japanese sentence"},
        {"Japanese after a comma", "英語で、", "表示します。", true, "inside a Japanese sentence"},
        {"a command inside Japanese", "varnok-try ", "--zones で確かめます。", true,
         "inside a command"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitFault(c.Before, c.After, c.Japanese), c.Want) << c.Label;
}

// Every split of a catalog text's literals falls where SplitFault allows.
TEST(CatalogSources, TextsAreSplitOnlyWhereASearchStillFindsThem)
{
    const Source texts = TextsInc();
    ASSERT_FALSE(texts.Literals.empty()) << texts.Path;
    const std::vector<Entry> entries = Entries(texts);
    for (const Entry& entry : entries) {
        const auto slots = Slots(texts.Code, entry.Open);
        for (std::size_t slot = 1; slot < slots.size(); ++slot) {
            std::vector<const Literal*> pieces;
            for (const Literal& literal : texts.Literals)
                if (literal.Begin >= slots[slot].first && literal.End <= slots[slot].second)
                    pieces.push_back(&literal);
            bool japanese = false;
            for (const Literal* piece : pieces)
                japanese |= HasJapanese(piece->Value);
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                const std::string fault =
                    SplitFault(pieces[i - 1]->Value, pieces[i]->Value, japanese);
                EXPECT_EQ(fault, "") << entry.Name << " (" << texts.Where(pieces[i]->Begin)
                                     << "): \"" << pieces[i - 1]->Value << "\" \""
                                     << pieces[i]->Value << "\"";
            }
        }
    }
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(Text::Id::kCount))
        << "texts read from " << texts.Path;
}

}  // namespace
