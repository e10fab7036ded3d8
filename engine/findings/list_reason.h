// A list's own reason for a listing, the TXT text it publishes beside the address: bytes from
// a server on the internet, which may hold anything, in any encoding, shown on the user's
// console. Portable.
#pragma once

#include <cstddef>
#include <string>

namespace varnok_engine {

// DecodeReason: a TXT record's bytes as UTF-8 text: the bytes as they are when they are
// well-formed UTF-8 throughout, else read one byte at a time, an ASCII byte kept and any
// other shown as one U+FFFD (the bytes' code page cannot be known, and a guess would show a
// sentence that was never written).
std::string DecodeReason(const std::string& bytes);

// CleanReason: a list's reason, as UTF-8, made fit for a console: control characters (ESC
// among them) and DEL removed, cut to at most max_bytes without splitting a character. A text
// that was cut ends in kReasonCut, past the max_bytes, so that a reader knows there was more.
// kReasonBytes is the most of it shown: a sentence and a URL.
constexpr std::size_t kReasonBytes = 200;
extern const char kReasonCut[];             // "...", the same in both languages
std::string CleanReason(const std::string& text, std::size_t max_bytes);

}  // namespace varnok_engine
