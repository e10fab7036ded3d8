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

}  // namespace

ScanInput MakeHeaderMessage()
{
    std::uint32_t rng = 0x5eed1234;
    ScanInput input{{}, kHeaderBytes, 0};
    std::string& text = input.text;
    // Stop a group short of the limit, then pad to exactly kHeaderBytes - 2 and add the
    // empty line: the header then ends on its last byte.
    for (unsigned n = 0; text.size() < kHeaderBytes - 512; ++n)
        text += HeaderLines(rng, n, input.addresses);
    text += "X-Pad: ";
    text.append(kHeaderBytes - 2 - 2 - text.size(), 'x');
    text += "\r\n\r\n";

    // The body is never scanned; its addresses must not count.
    for (int i = 0; i < 64; ++i)
        text += "The relay at " + Address(rng) + " was seen again today.\r\n";
    return input;
}

ScanInput MakeUnendedText()
{
    std::uint32_t rng = 0xfeedbeef;
    ScanInput input{{}, kUnendedBytes, 0};
    std::string& text = input.text;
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
