// A list's own reason for a listing, the TXT text it publishes beside the address: text from
// a server on the internet, which may hold anything, shown on the user's console. Portable.
#pragma once

#include <cstddef>
#include <string>

namespace varnok_try {

// CleanReason: a list's TXT text as it may be shown on a console: control characters (ESC
// among them) and DEL removed, cut to at most max_bytes without splitting a UTF-8 character.
// kReasonBytes is the most of it shown: a sentence and a URL.
constexpr std::size_t kReasonBytes = 200;
std::string CleanReason(const std::string& text, std::size_t max_bytes);

}  // namespace varnok_try
