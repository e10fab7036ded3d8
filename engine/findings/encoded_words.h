// A header field's MIME encoded words ("=?charset?B?...?=", "=?charset?Q?...?=") decoded to
// UTF-8, as a mail reader shows the field. Adjacent encoded words are joined with the blanks
// between them dropped, and words of one charset are joined before their bytes are converted,
// so that a character split across two words comes whole. A word that is broken (bad Base64 or
// Q, no closing "?="), in a charset not known here or whose bytes are no text in its charset
// stays as written. UTF-8, US-ASCII and ISO-8859-1 are converted here; Shift_JIS and EUC-JP
// through the caller's code page conversion (Windows' code pages 932 and 20932), and
// ISO-2022-JP by way of EUC-JP, which holds the same characters. Portable.
#pragma once

#include <functional>
#include <string>

namespace varnok_engine {

// The code pages a CodePageConversion is asked for.
constexpr unsigned kShiftJisCodePage = 932;
constexpr unsigned kEucJpCodePage = 20932;

// A CodePageConversion: the bytes in the code page as UTF-8 into utf8; false when they are
// no text in it (or there is no conversion).
using CodePageConversion =
    std::function<bool(unsigned code_page, const std::string& bytes, std::string* utf8)>;

// DecodeEncodedWords: the field's text (its folded lines already joined) with its encoded
// words decoded; the rest as it is.
std::string DecodeEncodedWords(const std::string& field, const CodePageConversion& convert);

}  // namespace varnok_engine
