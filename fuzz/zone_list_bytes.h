// What the zone list fuzz targets share: a list file made from the fuzzer's bytes, and the
// plug-in's one text-mode read of a list, written apart from the tools it checks (their oracle).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace zone_list_bytes {

// The plug-in reads at most this many bytes of its list.
constexpr std::size_t kReadMax = 65535;

// ListFromBytes: the file that data makes, as mode says: bit 1, each byte chooses one of pieces
// (else the bytes are the file's own); bit 2, first a zone and a comment line that ends up to 255
// bytes before the read's limit (data's first byte says how far), so that the limit falls among
// what follows; bit 4, written as UTF-16 LE as Notepad saves it, each byte a character of its own.
template <std::size_t N>
std::string ListFromBytes(unsigned mode, const unsigned char* data, std::size_t size,
                          const char* const (&pieces)[N])
{
    std::string text;
    std::size_t i = 0;
    if (mode & 2) {
        const std::size_t before = i < size ? data[i++] : 0;
        text = "a.test\r\n#" + std::string(kReadMax - before - 11, 'x') + "\r\n";
    }
    if (mode & 1) {
        for (; i < size; ++i)
            text += pieces[data[i] % N];
    } else {
        text.append(reinterpret_cast<const char*>(data + i), size - i);
    }
    if (!(mode & 4))
        return text;
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    return utf16;
}

// TextModeRead: the plug-in's one text-mode read: at most kReadMax bytes, CR LF delivered as LF,
// 0x1A the end of the data. A CR that is the last byte read is delivered as LF when the runtime
// looks past it and an LF follows in the file; else it stays a CR.
inline std::string TextModeRead(const std::string& file, bool looks_past_cr)
{
    const std::size_t read = std::min(file.size(), kReadMax);
    const std::size_t end = std::min(file.find('\x1A'), read);
    std::string out;
    for (std::size_t i = 0; i < end;) {
        const std::size_t cr = std::min(file.find('\r', i), end);
        out.append(file, i, cr - i);
        if (cr == end)
            break;
        const bool lf_next = cr + 1 < end ? file[cr + 1] == '\n'
                                          : cr + 1 == read && looks_past_cr &&
                                                file.size() > read && file[read] == '\n';
        out += lf_next ? '\n' : '\r';
        i = cr + (lf_next ? 2 : 1);
    }
    return out;
}

}  // namespace zone_list_bytes
