// A message's text as the plug-in gets and reads it.
#include "engine/findings/message_text.h"

#include <cctype>
#include <cstring>

#include "check/header_scan.h"
#include "engine/findings/address_query.h"

namespace varnok_engine {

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

// HeaderLength: the bytes of text the plug-in's scan reads: up to the NUL, or to the end of
// its CR LF CR LF.
static std::size_t HeaderLength(const char* text)
{
    int state = 0;
    std::size_t at = 0;
    for (; text[at] != '\0'; ++at) {
        state = varnok::NextHeaderEndState(state, static_cast<unsigned char>(text[at]));
        if (state == varnok::kHeaderEnded)
            return at + 1;
    }
    return at;
}

static void AddSkipped(std::vector<SkippedAddress>& skipped, const std::string& written,
                       SkipReason why)
{
    for (SkippedAddress& seen : skipped) {
        if (seen.Written == written) {
            ++seen.Count;
            return;
        }
    }
    skipped.push_back({written, why, 1});
}

// ShortTokenAt: the run of digits and dots the scan starts at, when it holds an address in
// fewer characters than the scan examines; the scan drops a run's 16th character and starts
// a new token after it, so only a run of 15 or fewer is one token. at moves past the run.
static bool ShortTokenAt(const std::string& header, std::size_t& at, std::string& token)
{
    const std::size_t start = at;
    while (at < header.size() && varnok::IsTokenChar(static_cast<unsigned char>(header[at])) &&
           at - start < varnok::kTokenMax)
        ++at;
    token = header.substr(start, at - start);
    const bool ended = at == header.size() ||
                       !varnok::IsTokenChar(static_cast<unsigned char>(header[at]));
    if (!ended)
        ++at;                           // the dropped 16th character
    int numbers[4];
    return ended && token.size() < static_cast<std::size_t>(varnok::kTokenMin) &&
           ParseAddressArgument(token, numbers);
}

static bool IsIpv6Char(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

// Ipv6At: an IPv6 address starting at, as a Received line writes one ("[2001:db8::25]",
// "[IPv6:2001:db8::25]"): a run of hex digits, colons and dots that begins a word, holds a
// decimal digit (so that "a::b" in a subject is no address) and ends perhaps in a sentence's
// dot. at moves past the run.
static bool Ipv6At(const std::string& header, std::size_t& at, std::string& address)
{
    const std::size_t start = at;
    while (at < header.size() && IsIpv6Char(header[at]))
        ++at;
    address = header.substr(start, at - start);
    while (!address.empty() && address.back() == '.')
        address.pop_back();
    return address.find_first_of("0123456789") != std::string::npos && IsIpv6Address(address);
}

static bool BeginsWord(const std::string& header, std::size_t at)
{
    if (at == 0)
        return true;
    if (at >= 5 && header.compare(at - 5, 5, "IPv6:") == 0)
        return true;
    const unsigned char before = static_cast<unsigned char>(header[at - 1]);
    return !std::isalnum(before) && before != ':' && before != '.';
}

std::vector<SkippedAddress> SkippedAddresses(const char* text)
{
    const std::string header(text, HeaderLength(text));
    std::vector<SkippedAddress> skipped;
    // The IPv4 tokens as the scan cuts them, the IPv6 addresses as words.
    for (std::size_t at = 0; at < header.size();) {
        if (varnok::IsTokenChar(static_cast<unsigned char>(header[at]))) {
            std::string token;
            if (ShortTokenAt(header, at, token))
                AddSkipped(skipped, token, SkipReason::kShort);
        } else {
            ++at;
        }
    }
    for (std::size_t at = 0; at < header.size();) {
        std::string address;
        if (IsIpv6Char(header[at]) && BeginsWord(header, at)) {
            if (Ipv6At(header, at, address))
                AddSkipped(skipped, address, SkipReason::kIpv6);
        } else {
            ++at;
        }
    }
    return skipped;
}

}  // namespace varnok_engine
