// A message's text as the plug-in gets and reads it.
#include "try/message_text.h"

#include <algorithm>

#include "check/header_scan.h"

namespace varnok_tools {

// Prepares and reads message text and names around the plug-in's run. Line ends are made CR LF
// first, because the header search below recognises only CR LF CR LF as the empty line. The
// functions share no state. Here the previous byte is looked up in the input, not the output, so
// "a\n\n" becomes "a\r\n\r\n" with bare_lf 2, while an existing CR LF passes unchanged.
std::string ToCrLf(const std::string& text, std::size_t& bare_lf)
{
    bare_lf = 0;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
            ++bare_lf;
        }
        out += text[i];
    }
    return out;
}

HeaderEnd FindHeaderEnd(const std::string& text)
{
    const std::size_t nul = text.find('\0');
    const std::size_t read = nul == std::string::npos ? text.size() : nul;
    const std::size_t end = text.substr(0, read).find("\r\n\r\n");
    if (end != std::string::npos)
        return {HeaderEndKind::kEmptyLine,
                1 + static_cast<int>(std::count(text.data(), text.data() + end, '\n'))};
    if (nul != std::string::npos)
        return {HeaderEndKind::kNul,
                1 + static_cast<int>(std::count(text.data(), text.data() + nul, '\n'))};
    return {HeaderEndKind::kNone, 0};
}

// Repeats raise Count on the first entry, so the result keeps the order of first appearance.
std::vector<CheckedAddress> CheckedAddresses(const char* text)
{
    std::vector<CheckedAddress> addresses;
    varnok::ScanHeader(text, [&](const char* token, const int*) {
        for (CheckedAddress& seen : addresses) {
            if (seen.Token == token) {
                ++seen.Count;
                return;
            }
        }
        addresses.push_back({token, 1});
    });
    return addresses;
}

// Skips four labels, the reversed address: "2.0.0.127.zone.example" gives "zone.example". Fewer
// than four dots give "".
std::string ZoneOfQueryName(const std::string& name)
{
    std::size_t start = 0;
    for (int label = 0; label < 4; ++label) {
        const std::size_t dot = name.find('.', start);
        if (dot == std::string::npos)
            return "";
        start = dot + 1;
    }
    return name.substr(start);
}

std::string QuoteArgument(const std::string& argument)
{
    // An empty argument must be quoted, or it would vanish from the line.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each stands for two, and the quote
        // gets one of its own.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');      // before the closing quote
    return out + "\"";
}

}  // namespace varnok_tools
