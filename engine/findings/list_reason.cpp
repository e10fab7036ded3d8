// A list's reason decoded and made fit for a console.
#include "engine/findings/list_reason.h"

#include "engine/findings/utf8.h"

namespace varnok_engine {

// Three full stops rather than U+2026, which redirected output in an OEM code page such as
// 437 cannot hold: there it would be a question mark.
const char kReasonCut[] = "...";
static const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER

std::string DecodeReason(const std::string& bytes)
{
    if (IsUtf8(bytes.data(), bytes.size()))
        return bytes;
    std::string text;
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) < 0x80)
            text += byte;
        else
            text += kReplacement;
    }
    return text;
}

std::string CleanReason(const std::string& text, std::size_t max_bytes)
{
    std::string clean;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text.data() + at, text.size() - at);
        if (length == 0) {              // no character: DecodeReason's callers never get here
            ++at;
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const unsigned char next = length == 2 ? static_cast<unsigned char>(text[at + 1]) : 0;
        // C0 controls, DEL and the C1 controls U+0080 to U+009F, which a terminal may obey.
        const bool control = lead < 0x20 || lead == 0x7F || (lead == 0xC2 && next < 0xA0);
        if (!control) {
            if (clean.size() + length > max_bytes)
                return clean + kReasonCut;
            clean.append(text, at, length);
        }
        at += length;
    }
    return clean;
}

}  // namespace varnok_engine
