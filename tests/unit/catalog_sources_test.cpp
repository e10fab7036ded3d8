// The catalog as the sources use it, read from the source tree (VARNOK_SOURCE_DIR, set by the
// build): every place that names a text gives it as many arguments as its highest
// placeholder, so that no sentence reaches a user with a hole in it; and the C string literals
// of a text are split only where a search of the sources still finds what it looks for (a
// Japanese sentence, a file name, a command whole).
//
// A text's arguments are read where its name is written: the braced list that follows it in
// the call or initialiser ("Say(Text::kX, {a, b})", "Said{Text::kX, {}}", "note(kind,
// Text::kX, Text::kFix, {zone})"), none when the call gives none. A text a function returns is
// followed to that function's callers, one kept in a variable to the variable's uses. What
// the reading cannot follow counts as no arguments, so a text with placeholders named there
// fails with the place to fix.
#include "engine/findings/catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/findings/utf8.h"

namespace {

using varnok_engine::Language;
using varnok_engine::Template;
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
        } else if (text[i] == '"' || (text[i] == '\'' && (i == 0 || !IsNameChar(text[i - 1])))) {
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

// Sources: every C++ file of the product and its tools, tests and build trees left out (the
// tests give texts too few arguments on purpose).
std::vector<Source> Sources()
{
    namespace fs = std::filesystem;
    const fs::path root = VARNOK_SOURCE_DIR;
    std::vector<Source> sources;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::end(entry); ++entry) {
        const std::string name = entry->path().filename().string();
        if (entry->is_directory() &&
            (name[0] == '.' || name.rfind("build", 0) == 0 || name == "tests")) {
            entry.disable_recursion_pending();
            continue;
        }
        const std::string extension = entry->path().extension().string();
        if (entry->is_regular_file() && (extension == ".cpp" || extension == ".h"))
            sources.push_back(Read(fs::relative(entry->path(), root).generic_string(),
                                   ReadFile(entry->path())));
    }
    std::sort(sources.begin(), sources.end(),
              [](const Source& a, const Source& b) { return a.Path < b.Path; });
    return sources;
}

// ---- brackets and the pieces of a call ----

bool IsOpener(char c) { return c == '(' || c == '{' || c == '['; }
bool IsCloser(char c) { return c == ')' || c == '}' || c == ']'; }

// Enclosing: the bracket that holds the code at at, or npos at the file's top level.
std::size_t Enclosing(const std::string& code, std::size_t at)
{
    int depth = 0;
    for (std::size_t i = at; i-- > 0;) {
        if (IsCloser(code[i]))
            ++depth;
        else if (IsOpener(code[i]) && depth-- == 0)
            return i;
    }
    return std::string::npos;
}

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

// Before: the code that ends at at, blanks skipped, as far back as the last length characters.
std::string Before(const std::string& code, std::size_t at, std::size_t length)
{
    std::size_t end = at;
    while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1])))
        --end;
    const std::size_t begin = end > length ? end - length : 0;
    return code.substr(begin, end - begin);
}

// After: the code that begins at at, blanks skipped, as far as length characters.
std::string After(const std::string& code, std::size_t at, std::size_t length)
{
    const std::size_t begin = code.find_first_not_of(" \t\r\n", at);
    return begin == std::string::npos ? "" : code.substr(begin, length);
}

// NameBefore: the name that ends at at (blanks skipped), or "".
std::string NameBefore(const std::string& code, std::size_t at)
{
    std::size_t end = at;
    while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1])))
        --end;
    std::size_t begin = end;
    while (begin > 0 && IsNameChar(code[begin - 1]))
        --begin;
    return code.substr(begin, end - begin);
}

// Whether the whole word at at (length long) stands there as a name of its own.
bool IsWordAt(const std::string& code, std::size_t at, std::size_t length)
{
    return (at == 0 || !IsNameChar(code[at - 1])) &&
           (at + length >= code.size() || !IsNameChar(code[at + length]));
}

// ---- the arguments a text is given ----

// What one place gives a text: a number of arguments, or the reason it cannot be read.
struct Given {
    std::string Where;
    std::size_t Count;
    std::string Unread;     // empty when Count was read
};

// The characters of a type's name written before a braced list.
const char* const kTypeChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_:<> \t\r\n";

class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<Source>& sources) : sources_(sources) {}

    // At: what the code [begin, end) of source, an expression that is or chooses a text, is
    // given wherever it goes; nothing when it is no use of a text (a comparison, a case
    // label, the template read unfilled).
    std::vector<Given> At(const Source& source, std::size_t begin, std::size_t end, int depth = 0)
    {
        const std::string& code = source.Code;
        if (depth > 8)
            return {{source.Where(begin), 0, "followed too far"}};
        const std::string before = Before(code, begin, 2), after = After(code, end, 2);
        if (before == "==" || before == "!=" || after == "==" || after == "!=" ||
            NameBefore(code, begin) == "case")
            return {};
        const std::size_t open = Enclosing(code, begin);
        if (open == std::string::npos)
            return {{source.Where(begin), 0, "outside any function"}};
        const std::string name = NameBefore(code, open);
        if (code[open] == '(') {
            if (name == "Template")
                return {};
            if (name == "if" || name == "while" || name == "for" || name == "switch")
                return {};
            if (name.empty() || name == "return")     // a parenthesised expression
                return At(source, open, Match(code, open) + 1, depth + 1);
            std::vector<Given> given = InList(source, open, begin);
            // ErrorNote puts the words for its error code after the arguments written out.
            if (name == "ErrorNote") {
                for (Given& each : given)
                    each.Count += each.Unread.empty() ? 1 : 0;
            }
            return given;
        }
        if (code[open] == '{' && !IsBlock(code, open))
            return InList(source, open, begin);
        if (code[open] == '[')
            return {{source.Where(begin), 0, "used as an index"}};
        return InStatement(source, open, begin, depth);
    }

private:
    // InList: a text in a call or an initialiser: the first braced list after its piece.
    std::vector<Given> InList(const Source& source, std::size_t open, std::size_t at)
    {
        const std::string& code = source.Code;
        const auto slots = Slots(code, open);
        std::size_t slot = 0;
        while (slots[slot].second < at)
            ++slot;
        bool unreadable = false;
        for (std::size_t later = slot + 1; later < slots.size(); ++later) {
            const std::string piece =
                Trim(code.substr(slots[later].first, slots[later].second - slots[later].first));
            // A braced list, or one that names its type ("std::vector<std::string>{a, b}").
            const std::size_t brace = piece.find('{');
            if (!piece.empty() && piece.back() == '}' && brace != std::string::npos &&
                piece.find_first_not_of(kTypeChars) == brace) {
                const std::size_t list = code.find('{', slots[later].first);
                const auto items = Slots(code, list);
                const bool empty = items.size() == 1 &&
                    Trim(code.substr(items[0].first, items[0].second - items[0].first)).empty();
                return {{source.Where(list), empty ? 0 : items.size(), ""}};
            }
            unreadable |= piece.find("Text::k") == std::string::npos;
        }
        if (unreadable)
            return {{source.Where(at), 0, "its arguments are not written out as a braced list"}};
        return {{source.Where(at), 0, ""}};
    }

    // IsBlock: whether the brace at open begins a block or a class body, not an initialiser.
    static bool IsBlock(const std::string& code, std::size_t open)
    {
        const std::string before = Before(code, open, 1);
        if (before.empty() || before == ")" || before == ";" || before == "}" ||
            before == ":" || before == "]")
            return true;
        if (before == "{") {    // a brace that opens a piece of what holds it is of its kind
            const std::size_t outer = Enclosing(code, open);
            return outer == std::string::npos || IsBlock(code, outer);
        }
        const std::string name = NameBefore(code, open);
        if (name == "else" || name == "do" || name == "try" || name == "namespace")
            return true;
        if (name.empty() || name == "return")
            return false;
        const std::string kind = NameBefore(code, code.rfind(name, open));
        return kind == "struct" || kind == "class" || kind == "union" || kind == "enum" ||
               kind == "namespace";
    }

    // InStatement: a text named in a statement of a block: returned by a function or kept in
    // a variable, and followed to where it goes.
    std::vector<Given> InStatement(const Source& source, std::size_t open, std::size_t at,
                                   int depth)
    {
        const std::string& code = source.Code;
        std::size_t start = at;
        for (int nested = 0; start > open + 1; --start) {
            const char c = code[start - 1];
            if (nested == 0 && (c == ';' || c == '{' || c == '}'))
                break;
            if (IsCloser(c))
                ++nested;
            else if (IsOpener(c))
                --nested;
        }
        const std::size_t stop = std::min(code.find(';', at), Match(code, open));
        std::string statement = Trim(code.substr(start, stop - start));
        // Labels before it: "case Kind::kOne:", "default:", "public:".
        for (bool labelled = true; labelled;) {
            labelled = false;
            std::size_t colon = 0;
            while ((colon = statement.find(':', colon)) != std::string::npos &&
                   statement.compare(colon, 2, "::") == 0)
                colon += 2;
            const std::string first = statement.substr(0, statement.find_first_of(" :"));
            if (colon != std::string::npos &&
                (first == "case" || first == "default" || first == "public" ||
                 first == "private" || first == "protected")) {
                statement = Trim(statement.substr(colon + 1));
                labelled = true;
            }
        }
        if (statement.compare(0, 7, "return ") == 0)
            return ToCallers(source, open, at, depth);
        // "Text name = ...": the uses of name in the rest of the block.
        std::istringstream words(statement);
        std::string word, variable;
        while (words >> word && (word == "const" || word == "static"))
            continue;
        if (word.size() >= 4 && word.compare(word.size() - 4, 4, "Text") == 0 && words >> variable &&
            IsNameChar(variable[0])) {
            variable = variable.substr(0, variable.find_first_of("={"));
            std::vector<Given> given;
            const std::size_t close = Match(code, open);
            for (std::size_t use = code.find(variable, stop); use < close;
                 use = code.find(variable, use + 1)) {
                const std::string member = Before(code, use, 1);
                if (IsWordAt(code, use, variable.size()) && member != "." && member != ">" &&
                    member != ":")
                    for (const Given& g : At(source, use, use + variable.size(), depth + 1))
                        given.push_back(g);
            }
            if (given.empty())
                given.push_back({source.Where(at), 0, "the variable it is kept in is not used"});
            return given;
        }
        return {{source.Where(at), 0, "neither given its arguments, returned nor kept"}};
    }

    // ToCallers: a text a function returns: what each call of that function gives it.
    std::vector<Given> ToCallers(const Source& source, std::size_t open, std::size_t at,
                                 int depth)
    {
        const std::string& code = source.Code;
        for (std::size_t block = open; block != std::string::npos;
             block = Enclosing(code, block)) {
            if (code[block] != '{' || Before(code, block, 1) != ")")
                continue;
            const std::size_t close = code.rfind(')', block);
            const std::size_t paren = Enclosing(code, close);
            const std::string function = NameBefore(code, paren);
            const std::string type = NameBefore(code, code.rfind(function, paren));
            if (function == "switch" || function == "if" || function == "for" ||
                function == "while")
                continue;
            if (type != "Text")
                break;
            std::vector<Given> given;
            for (const Source& caller : sources_) {
                for (std::size_t call = caller.Code.find(function); call != std::string::npos;
                     call = caller.Code.find(function, call + 1)) {
                    if (IsWordAt(caller.Code, call, function.size()) &&
                        NameBefore(caller.Code, call) != "Text" &&
                        After(caller.Code, call + function.size(), 1) == "(")
                        for (const Given& g : At(caller, call, call + function.size(), depth + 1))
                            given.push_back(g);
                }
            }
            if (given.empty())
                given.push_back({source.Where(at), 0, function + " is never called"});
            return given;
        }
        return {{source.Where(at), 0, "returned from no function that returns a Text"}};
    }

    const std::vector<Source>& sources_;
};

// The names of the texts, in the catalog's order.
const char* const kTextNames[] = {
#define CATALOG_TEXT(name, english, japanese) #name,
#include "engine/findings/texts.inc"
#undef CATALOG_TEXT
};

// HighestPlaceholder: the number of the highest placeholder in a template ("{2:line|lines}"
// is 2), "{{" skipped; 0 when it has none.
std::size_t HighestPlaceholder(const std::string& form)
{
    std::size_t highest = 0;
    for (std::size_t i = 0; i + 1 < form.size(); ++i) {
        if (form[i] == '{' && form[i + 1] == '{')
            ++i;
        else if (form[i] == '{' && form[i + 1] >= '1' && form[i + 1] <= '9')
            highest = std::max(highest, static_cast<std::size_t>(form[i + 1] - '0'));
    }
    return highest;
}

// Missing: one line for each place in sources that gives a text fewer arguments than it has
// placeholders, in either language.
std::vector<std::string> Missing(const std::vector<Source>& sources)
{
    std::map<std::string, std::size_t> wants;
    for (std::size_t index = 0; index < static_cast<std::size_t>(Text::kCount); ++index) {
        const Text text = static_cast<Text>(index);
        wants[kTextNames[index]] = std::max(HighestPlaceholder(Template(Language::kEnglish, text)),
                                            HighestPlaceholder(Template(Language::kJapanese, text)));
    }
    ArgumentReader reader(sources);
    std::vector<std::string> missing;
    for (const Source& source : sources) {
        const std::string& code = source.Code;
        for (std::size_t at = code.find("Text::k"); at != std::string::npos;
             at = code.find("Text::k", at + 1)) {
            if (at > 0 && IsNameChar(code[at - 1]))
                continue;
            std::size_t end = at + 6;
            while (end < code.size() && IsNameChar(code[end]))
                ++end;
            const std::string name = code.substr(at + 6, end - at - 6);
            if (name == "kCount")
                continue;
            const std::size_t want = wants[name];
            for (const Given& given : reader.At(source, at, end)) {
                if (given.Count >= want)
                    continue;
                std::string line = "Text::" + name + " (" + source.Where(at) + ") has {" +
                                   std::to_string(want) + "} but ";
                line += given.Unread.empty()
                            ? "is given " + std::to_string(given.Count) + " at " + given.Where
                            : "no argument the test can read at " + given.Where + ": " +
                                  given.Unread;
                missing.push_back(line);
            }
        }
    }
    return missing;
}

// The reading of arguments, on fixtures that hold each form a call site takes.
TEST(CatalogSources, ReadsTheArgumentsOfEachFormOfCall)
{
    // kUsageUnknownOption has {1}, kCheckTook {2}, kUsageHint none.
    const struct {
        const char* Label;
        const char* Code;
        std::size_t Missing;    // places the reading finds short of arguments
    } cases[] = {
        {"a call with its arguments", "void f() { Say(Text::kUsageUnknownOption, {x}); }", 0},
        {"a call one short", "void f() { Say(Text::kCheckTook, {x}); }", 1},
        {"a call with none", "void f() { Say(Text::kUsageUnknownOption); }", 1},
        {"an empty list", "void f() { Say(Text::kUsageUnknownOption, {}); }", 1},
        {"no placeholder, no argument", "void f() { Say(Text::kUsageHint); }", 0},
        {"a nested call among the arguments",
         "void f() { Say(Text::kCheckTook, {Message(l, Text::kUsageHint), y}); }", 0},
        {"the arguments on the next line", "void f() {\n Say(Text::kCheckTook,\n {a,\n b}); }",
         0},
        {"a choice of texts", "void f() { Say(c ? Text::kUsageHint : Text::kCheckTook, {a}); }",
         1},
        {"an initialiser", "Said f() { return {Text::kCheckTook, {a}}; }", 1},
        {"a named initialiser", "void f() { g(Said{Text::kCheckTook, {a, b}}); }", 0},
        {"an error note, its error the last argument",
         "void f() { g(ErrorNote(Text::kCheckTook, {a}, error)); }", 0},
        {"two texts and one list", "void f() { note(k, Text::kCheckTook, Text::kUsageHint, {a}); }",
         1},
        {"arguments in a variable", "void f() { Say(Text::kCheckTook, arguments); }", 1},
        {"a list that names its type",
         "void f() { v.emplace_back(Text::kCheckTook, std::vector<std::string>{a, b}); }", 0},
        {"a text kept in a variable",
         "void f() { const Text what = c ? (d ? Text::kCheckTook : Text::kUsageHint)\n"
         "  : Text::kUsageHint; note(k, what, {a}); note(k, what, {a, b}); }",
         1},
        {"a text a function returns, called twice",
         "Text Pick(int k) { switch (k) { case 1: return Text::kCheckTook; }\n"
         " return Text::kUsageHint; }\n void f() { Say(Pick(1), {a}); Say(Pick(2), {a, b}); }",
         1},
        {"a text a function returns that nobody calls",
         "Text Pick() { return Text::kUsageUnknownOption; }", 1},
        {"comparisons, case labels and the unfilled template are no uses",
         "void f() { if (t == Text::kCheckTook) g(); switch (t) { case Text::kCheckTook: break; }\n"
         " Template(l, Text::kCheckTook); }",
         0},
        {"comments and literals are no code",
         "void f() { // Say(Text::kCheckTook)\n Say(\"Text::kCheckTook\"); /* Text::kCheckTook */ }",
         0},
        {"a member's default", "struct P { Text Error = Text::kCheckTook; };", 1},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> got = Missing({Read("fixture.cpp", c.Code)});
        std::string lines;
        for (const std::string& line : got)
            lines += "\n  " + line;
        EXPECT_EQ(got.size(), c.Missing) << c.Label << ": " << c.Code << lines;
    }
}

// Every text named anywhere in the sources gets all its arguments.
TEST(CatalogSources, EveryCallGivesEveryArgument)
{
    const std::vector<Source> sources = Sources();
    ASSERT_FALSE(sources.empty()) << "no source read under " << VARNOK_SOURCE_DIR;
    for (const std::string& line : Missing(sources))
        ADD_FAILURE() << line;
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
    const std::filesystem::path path =
        std::filesystem::path(VARNOK_SOURCE_DIR) / "engine" / "findings" / "texts.inc";
    const Source texts = Read("engine/findings/texts.inc", ReadFile(path));
    ASSERT_FALSE(texts.Literals.empty()) << path;
    const std::string& code = texts.Code;
    std::size_t entries = 0;
    for (std::size_t at = code.find("CATALOG_TEXT("); at != std::string::npos;
         at = code.find("CATALOG_TEXT(", at + 1), ++entries) {
        const std::size_t open = at + 12;
        const auto slots = Slots(code, open);
        const std::string name = Trim(code.substr(slots[0].first, slots[0].second - slots[0].first));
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
                EXPECT_EQ(fault, "") << name << " (" << texts.Where(pieces[i]->Begin) << "): \""
                                     << pieces[i - 1]->Value << "\" \"" << pieces[i]->Value
                                     << "\"";
            }
        }
    }
    EXPECT_EQ(entries, static_cast<std::size_t>(Text::kCount)) << "texts read from " << path;
}

}  // namespace
