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

}  // namespace varnok_try
