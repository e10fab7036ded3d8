// varnok-try's message catalog: every text the tool shows a person, in English and in
// Japanese, side by side in texts.inc, each under one name.
//
// A text is a whole sentence; what varies in it (a count, a zone, a path) goes in through a
// placeholder, so that each language puts it where its own word order wants it:
//   {1}              the first argument as it is ({2} the second, and so on up to {9})
//   {1:zone|zones}   the first argument, a blank, then the first noun when the argument is "1"
//                    and the second otherwise, for English counts ("1 zone", "2 zones")
// "{{" stands for a "{" of its own. Both languages of a text use the same placeholders. A
// text named in the code (Text::kName) has the type NamedText<N>, N the highest placeholder of
// its two languages, and is given its arguments as a braced list beside it ("Say(
// Text::kName, {a, b})", "Said{Text::kName, {a}}", none for a text without placeholders):
// a list of another length does not compile. A Japanese text's C literals are split only
// between sentences, and no text's inside a file name or a command, so that a search of the
// sources finds them. Texts are UTF-8. The lines that scripts read ("zone <name>: <verdict>",
// the X-Varnok- lines) are not in the catalog: they are the same in every language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace varnok_engine {

enum class Language { kEnglish, kJapanese };

// HighestPlaceholder: the number of the highest placeholder in form ("{2:line|lines}" is 2),
// "{{" skipped; 0 when it has none.
constexpr std::size_t HighestPlaceholder(const char* form)
{
    std::size_t highest = 0;
    for (std::size_t i = 0; form[i] != '\0'; ++i) {
        if (form[i] == '{' && form[i + 1] == '{')
            ++i;
        else if (form[i] == '{' && form[i + 1] >= '1' && form[i + 1] <= '9' &&
                 static_cast<std::size_t>(form[i + 1] - '0') > highest)
            highest = static_cast<std::size_t>(form[i + 1] - '0');
    }
    return highest;
}

// PlaceholdersOf: the arguments a text in two languages takes.
constexpr std::size_t PlaceholdersOf(const char* english, const char* japanese)
{
    return HighestPlaceholder(english) > HighestPlaceholder(japanese)
               ? HighestPlaceholder(english)
               : HighestPlaceholder(japanese);
}

template <std::size_t N> class NamedText;

// Text: one of the catalog's texts, kept as a value (a note's, a parsed command line's, a
// channel record's); Text::kName names one with its count of arguments. It compares and
// switches as its Id does.
class Text {
public:
    enum class Id : std::uint16_t {
#define CATALOG_TEXT(name, english, japanese) name,
#include "engine/findings/texts.inc"
#undef CATALOG_TEXT
        kCount          // no text: the catalog holds none under it
    };

    constexpr Text() = default;
    constexpr explicit Text(Id id) : id_(id) {}
    constexpr operator Id() const { return id_; }

// (name is a declarator here: it takes no parentheses.)
#define CATALOG_TEXT(name, english, japanese) \
    static const NamedText<PlaceholdersOf(english, japanese)> name;  // NOLINT(bugprone-macro-parentheses)
#include "engine/findings/texts.inc"
#undef CATALOG_TEXT
    static const NamedText<0> kNone;       // no text: "" in both languages

private:
    Id id_ = Id::kCount;
};

// NamedText: a text named in the code, which takes N arguments. One that takes fewer stands
// where one that takes more is wanted (c ? Text::kOne : Text::kOneOrTwo): the arguments past
// its own are not said.
template <std::size_t N> class NamedText : public Text {
public:
    template <std::size_t More, std::enable_if_t<(More > N), int> = 0>
    constexpr operator NamedText<More>() const
    {
        return NamedText<More>(Id(*this));
    }

private:
    friend class Text;
    template <std::size_t> friend class NamedText;
    constexpr explicit NamedText(Id id) : Text(id) {}
};

#define CATALOG_TEXT(name, english, japanese) \
    inline constexpr NamedText<PlaceholdersOf(english, japanese)> Text::name{Text::Id::name};
#include "engine/findings/texts.inc"
#undef CATALOG_TEXT
inline constexpr NamedText<0> Text::kNone{Text::Id::kCount};

// ArgumentsFor: the N arguments of a text that takes N, written out as a braced list where
// the text is named; a list of another length stops the build here, at the call that gives it.
template <std::size_t N> struct ArgumentsFor {
    template <class... Given,
              std::enable_if_t<(std::is_convertible_v<Given, std::string> && ...), int> = 0>
    ArgumentsFor(Given&&... given) : Values{std::string(std::forward<Given>(given))...}
    {
        static_assert(sizeof...(Given) == N,
                      "a catalog text is given one argument for each of its placeholders");
    }
    std::vector<std::string> Values;
};

// Said: a text and what fills its placeholders: what the portable part hands back for the
// Windows side to say in the run's language. It is made from a text named with its arguments;
// or from a Text kept as a value with the arguments kept beside it since it was named (a
// note's); or read back empty, field by field.
struct Said {
    Said() = default;

    template <std::size_t N>
    Said(NamedText<N> text, const ArgumentsFor<N>& arguments = {})
        : Id(text), Arguments(arguments.Values)
    {
    }

    template <class Kept, std::enable_if_t<std::is_same_v<Kept, Text>, int> = 0>
    Said(Kept text, std::vector<std::string> arguments) : Id(text), Arguments(std::move(arguments))
    {
    }

    Text Id;
    std::vector<std::string> Arguments;
};

// Message: the text in the language with its placeholders filled from its arguments. A
// placeholder left without its argument (only a Text kept as a value can be) stays written
// as it is ("{2}"), for the reader to see that something is missing.
std::string Message(Language language, const Said& said);

template <std::size_t N>
std::string Message(Language language, NamedText<N> text, const ArgumentsFor<N>& arguments = {})
{
    return Message(language, Said(text, arguments));
}

// SecondsText: a time as a person reads it, "0.4 ms" below a second, "1.25 s" from one on
// ("0.4 ミリ秒", "1.25 秒").
std::string SecondsText(Language language, double seconds);

// Template: the text as the catalog holds it, placeholders unfilled; "" for no text.
const char* Template(Language language, Text text);

}  // namespace varnok_engine
