// The message catalog's two languages and the filling of its placeholders.
#include "engine/findings/catalog.h"

#include <cstdio>

namespace varnok_engine {

struct Entry {
    const char* English;
    const char* Japanese;
};

// A text missing in one language is a CATALOG_TEXT line with two arguments: it does not compile.
static const Entry kEntries[] = {
#define CATALOG_TEXT(name, english, japanese) {english, japanese},
#include "engine/findings/texts.inc"
#undef CATALOG_TEXT
};
static_assert(sizeof kEntries / sizeof kEntries[0] == static_cast<std::size_t>(Text::Id::kCount),
              "one entry per text");

const char* Template(Language language, Text text)
{
    const auto index = static_cast<std::size_t>(Text::Id(text));
    if (index >= static_cast<std::size_t>(Text::Id::kCount))
        return "";
    const Entry& entry = kEntries[index];
    return language == Language::kJapanese ? entry.Japanese : entry.English;
}

// Fill: one placeholder's text, "{" and "}" already taken off ("1" or "1:zone|zones"); one
// without its argument as it stands.
static std::string Fill(const std::string& placeholder, const std::vector<std::string>& arguments)
{
    const std::size_t index = static_cast<std::size_t>(placeholder[0] - '1');
    if (index >= arguments.size())
        return "{" + placeholder + "}";
    const std::string& argument = arguments[index];
    if (placeholder.size() < 2 || placeholder[1] != ':')
        return argument;
    const std::size_t bar = placeholder.find('|');
    const std::string one = placeholder.substr(2, bar == std::string::npos ? std::string::npos
                                                                           : bar - 2);
    const std::string more = bar == std::string::npos ? one : placeholder.substr(bar + 1);
    return argument + " " + (argument == "1" ? one : more);
}

std::string Message(Language language, const Said& said)
{
    const std::string form = Template(language, said.Id);
    std::string out;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '{' && i + 1 < form.size() && form[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const std::size_t close = form[i] == '{' ? form.find('}', i) : std::string::npos;
        if (close == std::string::npos || close == i + 1 || form[i + 1] < '1' ||
            form[i + 1] > '9') {
            out += form[i];
            continue;
        }
        out += Fill(form.substr(i + 1, close - i - 1), said.Arguments);
        i = close;
    }
    return out;
}

std::string SecondsText(Language language, double seconds)
{
    char number[32];
    if (seconds < 1.0)
        std::snprintf(number, sizeof number, "%.1f", seconds * 1000);
    else
        std::snprintf(number, sizeof number, "%.2f", seconds);
    return Message(language, seconds < 1.0 ? Text::kMilliseconds : Text::kSeconds, {number});
}

}  // namespace varnok_engine
