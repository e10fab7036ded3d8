// A message's text as the plug-in gets and reads it.
#include "try/findings/message_text.h"

#include "check/header_scan.h"

namespace varnok_try {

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
    // The plug-in's own detector, byte by byte: a CR that breaks a run of CR LF CR LF starts
    // no new one, so "\r\n\r\r\n\r\n" is no end though a search for the four bytes finds one.
    int line = 1;
    int state = 0;
    for (const char c : text) {
        if (c == '\0')
            return {HeaderEndKind::kNul, line};
        state = varnok::NextHeaderEndState(state, static_cast<unsigned char>(c));
        if (state == varnok::kHeaderEnded)
            return {HeaderEndKind::kEmptyLine, line - 1};
        if (c == '\n')
            ++line;
    }
    return {HeaderEndKind::kNone, 0};
}

std::vector<CheckedAddress> CheckedAddresses(const char* text)
{
    std::vector<CheckedAddress> addresses;
    varnok::ScanHeader(text, [&](const char* token, const int* numbers) {
        for (CheckedAddress& seen : addresses) {
            if (seen.Token == token) {
                ++seen.Count;
                return;
            }
        }
        addresses.push_back({token, AddressOf(numbers), 1});
    });
    return addresses;
}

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

}  // namespace varnok_try
