// Generation of the benchmark texts, from a fixed-seed pseudo-random sequence.
//
// Every address written is at least 8 characters long and stands between characters that are
// neither digits nor dots, so the scan and a plain dotted-quad pattern both find exactly the
// addresses counted here. Other numbers (dates, ids, versions, base64) are kept dot-free or
// too short to be taken for an address by either.
#include "bench/scan_inputs.h"

#include <cstdint>
#include <cstdio>

namespace varnok_bench {

namespace {

// A 32-bit xorshift: small, fast and the same everywhere.
std::uint32_t Next(std::uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// A random address of 8 to 15 characters; shorter ones would be skipped by the scan.
std::string Address(std::uint32_t& rng)
{
    char area[16];
    int length;
    do {
        const std::uint32_t r = Next(rng);
        length = std::snprintf(area, sizeof area, "%u.%u.%u.%u", r >> 24, (r >> 16) & 255,
                               (r >> 8) & 255, r & 255);
    } while (length < 8);
    return area;
}

std::string Base64(std::uint32_t& rng, int length)
{
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (int i = 0; i < length; ++i)
        out += kAlphabet[Next(rng) % 64];
    return out;
}

// One group of header lines, cycling through the kinds a real header is made of. Each group
// is well under 512 bytes. Adds the addresses it writes to addresses.
std::string HeaderLines(std::uint32_t& rng, unsigned n, int& addresses)
{
    char area[512];
    switch (n % 6) {
    case 0:
        std::snprintf(area, sizeof area,
                      "Received: from mail%u.example.org (mail%u.example.org [%s])\r\n"
                      "\tby mx2.example.net with ESMTPS id 4F%08X\r\n"
                      "\tfor <user@example.com>; Tue, 3 Jun 2025 10:%02u:%02u +0200\r\n",
                      n % 97, n % 97, Address(rng).c_str(), Next(rng), n % 60, (n / 7) % 60);
        addresses += 1;
        break;
    case 1:
        std::snprintf(area, sizeof area,
                      "Received: from [%s] (helo=unknown)\r\n"
                      "\tby relay.example.com (8.15/8.15) with SMTP id x%uQ;\r\n"
                      "\tTue, 3 Jun 2025 10:11:12 +0200\r\n"
                      "X-Originating-IP: [%s]\r\n",
                      Address(rng).c_str(), Next(rng), Address(rng).c_str());
        addresses += 2;
        break;
    case 2:
        std::snprintf(area, sizeof area,
                      "DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=example.org;\r\n"
                      "\ts=sel2025; t=%u; h=from:to:subject:date:message-id;\r\n"
                      "\tbh=%s=;\r\n\tb=%s\r\n\t %s\r\n\t %s==\r\n",
                      Next(rng), Base64(rng, 43).c_str(), Base64(rng, 70).c_str(),
                      Base64(rng, 70).c_str(), Base64(rng, 60).c_str());
        break;
    case 3:
        std::snprintf(area, sizeof area,
                      "Authentication-Results: mx2.example.net; spf=pass\r\n"
                      "\tsmtp.mailfrom=example.org smtp.remote-ip=%s;\r\n"
                      "\tdkim=pass header.d=example.org header.s=sel2025\r\n",
                      Address(rng).c_str());
        addresses += 1;
        break;
    case 4:
        std::snprintf(area, sizeof area,
                      "Message-ID: <%u.%05X@mail.example.org>\r\n"
                      "Date: Tue, 3 Jun 2025 10:%02u:%02u +0200\r\n"
                      "Subject: Quarterly report %u, draft v1.2\r\n",
                      Next(rng), Next(rng) & 0xFFFFF, n % 60, (n / 3) % 60, n);
        break;
    default:
        std::snprintf(area, sizeof area,
                      "From: Sender %u <sender%u@example.org>\r\n"
                      "To: user@example.com\r\n"
                      "X-Mailer: Mail Client 2.80.03\r\n"
                      "X-Spam-Score: 1.5\r\n",
                      n, n);
        break;
    }
    return area;
}

// A header of exactly size bytes: groups of lines whose kinds follow kinds, cycled from the
// first, until a group could overflow, then a pad line up to size - 2 and the empty line, so the header ends
// on its last byte; then a body of body_lines lines, each with an address that must not count.
std::string Header(std::uint32_t& rng, std::size_t size, const unsigned* kinds,
                   unsigned kind_count, unsigned first, int body_lines, int& addresses)
{
    std::string text;
    for (unsigned n = 0; text.size() < size - 512; ++n)
        text += HeaderLines(rng, kinds[(first + n) % kind_count] + 6 * n, addresses);
    text += "X-Pad: ";
    text.append(size - 2 - 2 - text.size(), 'x');
    text += "\r\n\r\n";
    for (int i = 0; i < body_lines; ++i)
        text += "The relay at " + Address(rng) + " was seen again today.\r\n";
    return text;
}

// count messages with headers of kSmallHeaderBytes, from the sequence that starts at seed.
ScanInput SmallHeaders(int count, std::uint32_t seed)
{
    // Received lines of both kinds make most of a delivered header; the other kinds once each.
    static const unsigned kKinds[] = {0, 1, 0, 1, 3, 0, 1, 2, 0, 4, 1, 5};
    std::uint32_t rng = seed;
    ScanInput input{{}, 0, 0};
    for (int i = 0; i < count; ++i) {
        input.texts.push_back(Header(rng, kSmallHeaderBytes, kKinds, 12, i, 2, input.addresses));
        input.scanned += kSmallHeaderBytes;
    }
    return input;
}

}  // namespace

ScanInput MakeSmallHeaders() { return SmallHeaders(kSmallHeaders, 0x5eed5678); }

ScanInput MakeDistinctHeaders() { return SmallHeaders(kDistinctHeaders, 0xd157a9c7); }

ScanInput MakeHeaderMessage()
{
    static const unsigned kKinds[] = {0, 1, 2, 3, 4, 5};
    std::uint32_t rng = 0x5eed1234;
    ScanInput input{{}, kHeaderBytes, 0};
    input.texts.push_back(Header(rng, kHeaderBytes, kKinds, 6, 0, 64, input.addresses));
    return input;
}

ScanInput MakeUnendedText()
{
    std::uint32_t rng = 0xfeedbeef;
    ScanInput input{{std::string()}, kUnendedBytes, 0};
    std::string& text = input.texts[0];
    char area[256];
    for (unsigned n = 0; text.size() < kUnendedBytes - 256; ++n) {
        if (n % 4 == 0) {
            std::snprintf(area, sizeof area,
                          "Jun  3 10:%02u:%02u mx postfix/smtpd[%u]: connect from unknown[%s]\n",
                          n % 60, (n / 60) % 60, Next(rng) % 65536, Address(rng).c_str());
            input.addresses += 1;
        } else {
            std::snprintf(area, sizeof area,
                          "Line %u of the report: nothing was listed, no relay was refused.\n", n);
        }
        text += area;
    }
    text.append(kUnendedBytes - 1 - text.size(), 'z');
    text += '\n';
    return input;
}

}  // namespace varnok_bench
