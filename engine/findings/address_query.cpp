// An address argument and its query names.
#include "engine/findings/address_query.h"

#include <algorithm>
#include <vector>

#include "check/check.h"
#include "check/header_scan.h"
#include "engine/findings/ipv4_address.h"
#include "engine/findings/utf8.h"

namespace varnok_engine {

bool ParseAddressArgument(const std::string& argument, int numbers[4])
{
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at == argument.size() || argument[at] != '.')
                return false;
            ++at;
        }
        int value = 0, digits = 0;
        while (at < argument.size() && argument[at] >= '0' && argument[at] <= '9' && digits < 4) {
            value = value * 10 + (argument[at++] - '0');
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        numbers[part] = value;
    }
    return at == argument.size();
}

// ---- arguments that look like addresses ----

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static bool IsHex(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

static std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// Split: text cut at each separator, empty pieces kept.
static std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

// The last part of a file a user hands varnok-try: a message, a list, a text.
static bool HasFileExtension(const std::string& argument)
{
    static const char* const kExtensions[] = {".eml", ".msg", ".txt", ".rbl", ".mbox", ".mbx",
                                              ".dll", ".exe", ".log"};
    const std::string lowered = Lowered(argument);
    for (const char* extension : kExtensions) {
        const std::string tail(extension);
        if (lowered.size() > tail.size() &&
            lowered.compare(lowered.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

// IsHostName: labels of letters, digits and '-' joined by dots, the last one letters alone;
// at least `labels` of them.
static bool IsHostName(const std::string& text, std::size_t labels)
{
    const std::vector<std::string> parts = Split(text, '.');
    if (parts.size() < labels)
        return false;
    for (const std::string& part : parts) {
        if (part.empty() || part.size() > 63 || part.front() == '-' || part.back() == '-')
            return false;
        for (char c : part) {
            if (!IsDigit(c) && !IsLetter(c) && c != '-')
                return false;
        }
    }
    const std::string& top = parts.back();
    return top.size() >= 2 && std::all_of(top.begin(), top.end(), IsLetter);
}

// CountGroups: the groups of one side of an IPv6 address's "::" (or of all of it) added to
// counted, an IPv4 address as the last counting two; false when one is no group.
static bool CountGroups(const std::string& side, bool may_end_in_ipv4, int& counted)
{
    if (side.empty())
        return true;
    const std::vector<std::string> groups = Split(side, ':');
    int numbers[4];
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string& group = groups[i];
        if (may_end_in_ipv4 && i + 1 == groups.size() && ParseAddressArgument(group, numbers))
            counted += 2;
        else if (!group.empty() && group.size() <= 4 &&
                 std::all_of(group.begin(), group.end(), IsHex))
            ++counted;
        else
            return false;
    }
    return true;
}

bool IsIpv6Address(const std::string& text)
{
    if (std::count(text.begin(), text.end(), ':') < 2)
        return false;
    int counted = 0;
    const std::size_t gap = text.find("::");
    if (gap == std::string::npos)
        return CountGroups(text, true, counted) && counted == 8;
    if (text.find("::", gap + 1) != std::string::npos)
        return false;
    return CountGroups(text.substr(0, gap), false, counted) &&
           CountGroups(text.substr(gap + 2), true, counted) && counted < 8;
}

// ReadsAsIpv6: an IPv6 address, perhaps in brackets, with a zone (%eth0) or a prefix (/64).
static bool ReadsAsIpv6(std::string text)
{
    if (text.size() > 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    const std::size_t suffix = text.find_first_of("%/");
    if (suffix != std::string::npos)
        text.resize(suffix);
    return IsIpv6Address(text);
}

// FourNumbers: text begins with four runs of one to three digits joined by single dots; at
// gets where they end, too_large whether one is over 255.
static bool FourNumbers(const std::string& text, int numbers[4], std::size_t& at,
                        bool& too_large)
{
    at = 0;
    too_large = false;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at == text.size() || text[at] != '.')
                return false;
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        if (at == start)
            return false;
        const std::string digits = text.substr(start, at - start);
        numbers[part] = digits.size() > 3 ? 1000 : std::stoi(digits);
        too_large |= numbers[part] > 255;
    }
    return true;
}

static const char kFullWidthBlank[] = "\xE3\x80\x80";

// WithoutBlanks: text without the blanks and tabs at its ends, full-width blanks among them.
static std::string WithoutBlanks(std::string text)
{
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.pop_back();
            trimmed = true;
        }
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.erase(0, 1);
            trimmed = true;
        }
        if (text.size() >= 3 && text.compare(text.size() - 3, 3, kFullWidthBlank) == 0) {
            text.resize(text.size() - 3);
            trimmed = true;
        }
        if (text.compare(0, 3, kFullWidthBlank) == 0) {
            text.erase(0, 3);
            trimmed = true;
        }
    }
    return text;
}

// HalfWidthDigits: text of digits and dots, some of them full-width as Japanese input types
// them (the full-width digits and full stop, and the ideographic full stop), in half-width
// ones; "" when text holds anything else, or no full-width character.
static std::string HalfWidthDigits(const std::string& text)
{
    std::string half;
    bool wide = false;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = DecodeUtf8(text.data() + at, text.size() - at);
        const char ascii = c.Code == U'\u3002' ? '.' : c.Code < 0x80 ? static_cast<char>(c.Code)
                                                                    : HalfWidthOf(c.Code);
        if (c.Length == 0 || !(IsDigit(ascii) || ascii == '.'))
            return "";
        wide |= c.Length > 1;
        half += ascii;
        at += c.Length;
    }
    return wide ? half : "";
}

// HexadecimalAddress: the address that "0x" and one to eight hexadecimal digits stand for, as
// some programs read an address written as one number; false for any other text.
static bool HexadecimalAddress(const std::string& text, int numbers[4])
{
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X') ||
        !std::all_of(text.begin() + 2, text.end(), IsHex))
        return false;
    const unsigned long value = std::stoul(text.substr(2), nullptr, 16);
    for (int part = 0; part < 4; ++part)
        numbers[part] = static_cast<int>(value >> (24 - 8 * part) & 0xFF);
    return true;
}

// IsPrefixLength: the length after an IPv4 range's '/', 0 to 32 in one or two digits.
static bool IsPrefixLength(const std::string& digits)
{
    return !digits.empty() && digits.size() <= 2 && std::all_of(digits.begin(), digits.end(), IsDigit) &&
           std::stoi(digits) <= 32;
}

// FormOf: what an argument without blanks around it reads as, with the numbers of its
// address where it has one.
static ArgumentForm FormOf(const std::string& argument, ArgumentReading& reading)
{
    int* numbers = reading.Numbers.data();
    if (ParseAddressArgument(argument, numbers))
        return ArgumentForm::kAddress;
    if (ReadsAsIpv6(argument))
        return ArgumentForm::kIpv6;
    if (argument.size() > 2 && argument.front() == '[' && argument.back() == ']' &&
        ParseAddressArgument(argument.substr(1, argument.size() - 2), numbers))
        return ArgumentForm::kBracketed;
    if (HexadecimalAddress(argument, numbers))
        return ArgumentForm::kHexadecimal;
    std::size_t at = 0;
    bool too_large = false;
    const bool four = FourNumbers(argument, numbers, at, too_large);
    const std::string rest = four ? argument.substr(at) : "";
    if (four && !too_large && rest == ".")
        return ArgumentForm::kTrailingDot;
    if (four && !too_large && rest.size() > 1 && rest[0] == '/' &&
        std::all_of(rest.begin() + 1, rest.end(), IsDigit))
        return IsPrefixLength(rest.substr(1)) ? ArgumentForm::kRange : ArgumentForm::kBadPrefix;
    if (four && !too_large && rest.size() > 1 && rest[0] == '.' && IsHostName(rest.substr(1), 1)) {
        reading.Zone = rest.substr(1);
        std::reverse(reading.Numbers.begin(), reading.Numbers.end());
        return ArgumentForm::kQueryName;
    }
    if (four && too_large && rest.empty())
        return ArgumentForm::kNumberTooLarge;
    if (std::all_of(argument.begin(), argument.end(), [](char c) { return IsDigit(c) || c == '.'; }) &&
        std::count(argument.begin(), argument.end(), '.') > 0)
        return ArgumentForm::kNotFourNumbers;
    if (!HalfWidthDigits(argument).empty())
        return ArgumentForm::kFullWidth;
    if (IsHostName(argument, 3))
        return ArgumentForm::kHostName;
    return ArgumentForm::kNotAddress;
}

ArgumentReading ReadArgument(const std::string& argument)
{
    ArgumentReading reading;
    const std::string bare = WithoutBlanks(argument);
    if (bare.empty() || HasFileExtension(bare))
        return reading;
    reading.Form = FormOf(bare, reading);
    switch (reading.Form) {
    case ArgumentForm::kAddress:
        reading.Written = bare;
        break;
    case ArgumentForm::kFullWidth:
        reading.Written = HalfWidthDigits(bare);
        break;
    case ArgumentForm::kBracketed:
    case ArgumentForm::kTrailingDot:
    case ArgumentForm::kRange:
    case ArgumentForm::kBadPrefix:
    case ArgumentForm::kQueryName:
    case ArgumentForm::kHexadecimal:
        reading.Written = FormatAddress(AddressOf(reading.Numbers.data()));
        break;
    case ArgumentForm::kNotAddress:
    case ArgumentForm::kNumberTooLarge:
    case ArgumentForm::kNotFourNumbers:
    case ArgumentForm::kIpv6:
    case ArgumentForm::kHostName:
        break;
    }
    return reading;
}

bool IsTaken(ArgumentForm form)
{
    return form == ArgumentForm::kAddress || form == ArgumentForm::kBracketed ||
           form == ArgumentForm::kTrailingDot;
}

Said ArgumentRefusal(const std::string& argument, const ArgumentReading& reading)
{
    const std::string& address = reading.Written;
    switch (reading.Form) {
    case ArgumentForm::kNumberTooLarge:
        return {Text::kArgumentNumberTooLarge, {argument}};
    case ArgumentForm::kNotFourNumbers:
        return {Text::kArgumentNotFourNumbers, {argument}};
    case ArgumentForm::kRange:
        return {Text::kArgumentRange, {argument, address}};
    case ArgumentForm::kIpv6:
        return {Text::kArgumentIpv6, {argument}};
    case ArgumentForm::kQueryName:
        return {Text::kArgumentQueryName, {argument, address, reading.Zone}};
    case ArgumentForm::kHostName:
        return {Text::kArgumentHostName, {argument}};
    case ArgumentForm::kBadPrefix:
        return {Text::kArgumentBadPrefix, {argument, address}};
    case ArgumentForm::kFullWidth:
        return {Text::kArgumentFullWidth, {argument, address}};
    case ArgumentForm::kHexadecimal:
        return {Text::kArgumentHexadecimal, {argument, address}};
    case ArgumentForm::kNotAddress:
    case ArgumentForm::kAddress:
    case ArgumentForm::kBracketed:
    case ArgumentForm::kTrailingDot:
        break;
    }
    return {Text::kArgumentNotFourNumbers, {argument}};     // never asked for a taken form
}

bool ScanSkips(const int numbers[4], std::size_t& length)
{
    length = FormatAddress(AddressOf(numbers)).size();
    return length < static_cast<std::size_t>(varnok::kTokenMin);
}

std::string QueryName(const int numbers[4], const std::string& zone)
{
    char area[varnok::kFormatArea];     // the call's own: jobs at once each format their names
    return varnok::FormatQueryName(area, numbers, zone) ? std::string(area) : std::string();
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

std::string AddressOfLabels(const std::string& labels)
{
    std::string address;
    std::size_t end = labels.size();
    while (end != std::string::npos) {
        const std::size_t dot = end == 0 ? std::string::npos : labels.rfind('.', end - 1);
        const std::size_t start = dot == std::string::npos ? 0 : dot + 1;
        address += (address.empty() ? "" : ".") + labels.substr(start, end - start);
        end = dot;
    }
    return address;
}

}  // namespace varnok_engine
