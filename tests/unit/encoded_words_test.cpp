// A header field's encoded words decoded: each charset, B and Q, words joined, and the broken
// ones shown as written. The code page conversion is a stand-in that shows what it was given,
// so that a row says which code page got which bytes.
#include "engine/findings/encoded_words.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "show.h"

namespace {

using varnok_test::Show;
using varnok_engine::DecodeEncodedWords;

// The stand-in: "<code page:bytes in hex>"; a byte 0xFF is no text in any code page.
bool ShownConversion(unsigned code_page, const std::string& bytes, std::string* utf8)
{
    if (bytes.find('\xFF') != std::string::npos)
        return false;
    *utf8 = "<" + std::to_string(code_page) + ":";
    for (char c : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
        *utf8 += hex;
    }
    *utf8 += ">";
    return true;
}

TEST(DecodeEncodedWords, AsAReaderSeesThem)
{
    const struct {
        const char* Label;
        std::string Field;
        std::string Want;
    } cases[] = {
        {"no encoded word", "Re: a = b? c", "Re: a = b? c"},
        {"UTF-8, B", "=?UTF-8?B?5pel5pys?=", "日本"},
        {"UTF-8, Q in small letters", "=?utf-8?q?caf=C3=A9_au_lait?=", "café au lait"},
        {"ISO-8859-1, Q", "=?ISO-8859-1?Q?Gr=FC=DFe?=", "Grüße"},
        {"US-ASCII", "=?us-ascii?Q?plain?=", "plain"},
        {"a language after the charset", "=?UTF-8*ja?B?5pel5pys?=", "日本"},
        {"Shift_JIS to its code page", "=?Shift_JIS?Q?=93=FA?=", "<932:93FA>"},
        {"EUC-JP to its code page", "=?EUC-JP?B?xvw=?=", "<20932:C6FC>"},
        {"ISO-2022-JP by way of EUC-JP, half-width katakana too", "=?ISO-2022-JP?B?GyRCRnwbKEkxGyhC?=",
         "<20932:C6FC8EB1>"},
        {"text around a word kept, its blanks too", "Re: =?ISO-8859-1?Q?=E9t=E9?= ok",
         "Re: été ok"},
        {"blanks between adjacent words dropped", "=?UTF-8?B?5pel?= \t =?UTF-8?B?5pys?=",
         "日本"},
        {"a character split between two words comes whole", "=?UTF-8?B?5pc=?= =?UTF-8?B?pQ==?=",
         "日"},
        {"adjacent words in two charsets", "=?ISO-8859-1?Q?=E9?= =?UTF-8?B?6Kqe?=", "é語"},
        {"B without its padding still read", "=?EUC-JP?B?xvw?=", "<20932:C6FC>"},
        {"unknown charset as written", "=?KOI8-R?B?8MnS?=", "=?KOI8-R?B?8MnS?="},
        {"bad Base64 as written", "=?UTF-8?B?5p*l?=", "=?UTF-8?B?5p*l?="},
        {"bad Q as written", "=?UTF-8?Q?a=G1?=", "=?UTF-8?Q?a=G1?="},
        {"Q cut short as written", "=?UTF-8?Q?a=4?=", "=?UTF-8?Q?a=4?="},
        {"no closing ?= as written", "=?UTF-8?B?5pel5pys", "=?UTF-8?B?5pel5pys"},
        {"unknown encoding as written", "=?UTF-8?X?abc?=", "=?UTF-8?X?abc?="},
        {"a blank inside as written", "=?UTF-8?Q?a b?=", "=?UTF-8?Q?a b?="},
        {"no UTF-8 in a UTF-8 word as written", "=?UTF-8?Q?=E6=97?=", "=?UTF-8?Q?=E6=97?="},
        {"a byte the code page lacks as written", "=?Shift_JIS?Q?=FF?=", "=?Shift_JIS?Q?=FF?="},
        {"an escape ISO-2022-JP lacks as written", "=?ISO-2022-JP?Q?=1B$(Dab=1B(B?=",
         "=?ISO-2022-JP?Q?=1B$(Dab=1B(B?="},
        {"blanks kept beside a broken word", "=?UTF-8?B?5pel?= =?KOI8-R?B?8MnS?= =?UTF-8?B?5pys?=",
         "日 =?KOI8-R?B?8MnS?= 本"},
        {"blanks kept beside a word that does not convert",
         "=?ISO-8859-1?Q?a?= =?UTF-8?Q?=FF?= =?ISO-8859-1?Q?b?=", "a =?UTF-8?Q?=FF?= b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(DecodeEncodedWords(c.Field, ShownConversion)), Show(c.Want)) << c.Label;
}

}  // namespace
