// Test values as failure messages print them: bytes that do not print are escaped (CR as \r,
// LF as \n, the others as \xNN) and lists are written {"a", "b"}, so a "got X, want Y" line
// shows exactly which bytes differ. Runs of one byte longer than 16 are written x*N.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace varnok_test {

inline std::string ShowByte(unsigned char c)
{
    if (c == '\r')
        return "\\r";
    if (c == '\n')
        return "\\n";
    if (c == '"' || c == '\\')
        return std::string("\\") + static_cast<char>(c);
    if (c < 0x20 || c >= 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        return hex;
    }
    return std::string(1, static_cast<char>(c));
}

// Long runs are folded so that a 2000-character zone name still fits on a screen.
inline std::string Show(const std::string& s)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        std::size_t run = 1;
        while (i + run < s.size() && s[i + run] == s[i])
            ++run;
        if (run > 16) {
            out += "\"+" + ShowByte(static_cast<unsigned char>(s[i])) + "*" +
                   std::to_string(run) + "+\"";
            i += run;
        } else {
            out += ShowByte(static_cast<unsigned char>(s[i]));
            ++i;
        }
    }
    return out + "\"";
}

inline std::string Show(const std::vector<std::string>& list)
{
    std::string out = "{";
    for (std::size_t i = 0; i < list.size(); ++i)
        out += (i ? ", " : "") + Show(list[i]);
    return out + "}";
}

}  // namespace varnok_test
