// varnok-try's message catalog: every text the tool shows a person, in English and in
// Japanese, side by side in texts.inc, each under one name.
//
// A text is a whole sentence; what varies in it (a count, a zone, a path) goes in through a
// placeholder, so that each language puts it where its own word order wants it:
//   {1}              the first argument as it is ({2} the second, and so on up to {9})
//   {1:zone|zones}   the first argument, a blank, then the first noun when the argument is "1"
//                    and the second otherwise, for English counts ("1 zone", "2 zones")
// "{{" stands for a "{" of its own. Both languages of a text use the same placeholders, and
// every place that names a text gives it all its arguments, written out beside it ("Say(
// Text::kName, {a, b})"): a unit test reads each of them from the sources. A Japanese text's C
// literals are split only between sentences, and no text's inside a file name or a command,
// so that a search of the sources finds them. Texts are UTF-8. The lines that scripts read
// ("zone <name>: <verdict>", the X-Varnok- lines) are not in the catalog: they are the same
// in every language.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnok_engine {

enum class Language { kEnglish, kJapanese };

enum class Text {
#define CATALOG_TEXT(name, english, japanese) name,
#include "engine/findings/texts.inc"
#undef CATALOG_TEXT
    kCount
};

// A text and what fills its placeholders: what the portable part hands back for the Windows
// side to say in the run's language.
struct Said {
    Text Id;
    std::vector<std::string> Arguments;
};

// Message: the text in the language with its placeholders filled from arguments (a
// placeholder without its argument is left out, which the sources' test keeps from happening).
std::string Message(Language language, Text text, const std::vector<std::string>& arguments = {});

// SecondsText: a time as a person reads it, "0.4 ms" below a second, "1.25 s" from one on
// ("0.4 ミリ秒", "1.25 秒").
std::string SecondsText(Language language, double seconds);

// Template: the text as the catalog holds it, placeholders unfilled; for the tests.
const char* Template(Language language, Text text);

}  // namespace varnok_engine
