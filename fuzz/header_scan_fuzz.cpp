// Fuzz target of the header scan, through the whole check: any bytes, NUL-terminated as the
// mail client hands them over, checked with one zone and a resolver that resolves nothing.
// Whatever the text, the block reports no hit and each log entry names one address token.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/check.h"
#include "tests/support/check_strings.h"

namespace {

const char kZone[] = "bl.example.org";

// What the fake resolver and the log saw during one check.
struct Calls {
    int starts = 0;
    int cleanups = 0;
    std::vector<std::string> logged;
    std::vector<std::string> looked_up;
};
Calls g_calls;

void Require(bool ok, const char* what, const std::string& detail)
{
    if (ok)
        return;
    std::fprintf(stderr, "broken invariant: %s: \"%s\"\n", what, detail.c_str());
    std::abort();
}

void Start()
{
    Require(g_calls.starts == 0, "resolver started twice", "");
    ++g_calls.starts;
}

bool Lookup(const char* name)
{
    Require(g_calls.starts == 1 && g_calls.cleanups == 0, "lookup outside start and clean-up",
            name);
    g_calls.looked_up.push_back(name);
    return false;
}

void Cleanup()
{
    Require(g_calls.starts == 1 && g_calls.cleanups == 0, "clean-up without a start", "");
    ++g_calls.cleanups;
}

void Log(const char* text)
{
    Require(g_calls.starts == 0, "log entry after the lookups began", text);
    g_calls.logged.push_back(text);
}

// The query name the token asks for, worked out apart from the product's parser: the first
// four dot-separated fields as decimal numbers, in reverse order, then the zone.
std::string QueryNameOf(const std::string& token)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : token + '.') {
        if (c != '.') {
            field += c;
        } else {
            fields.push_back(field);
            field.clear();
        }
    }
    Require(fields.size() >= 4, "token of fewer than four fields", token);
    std::string name;
    for (int i = 3; i >= 0; --i) {
        Require(!fields[i].empty() && fields[i].size() <= 15, "empty field in token", token);
        const long value = std::strtol(fields[i].c_str(), nullptr, 10);
        Require(value <= 255, "number above 255 in token", token);
        name += std::to_string(value) + '.';
    }
    return name + kZone;
}

// Checks one log entry and returns its token.
std::string TokenOf(const std::string& entry)
{
    const std::string prefix = "check: ";
    Require(entry.compare(0, prefix.size(), prefix) == 0, "log entry without \"check: \"", entry);
    Require(entry.size() >= prefix.size() + 2 &&
                entry.compare(entry.size() - 2, 2, "\r\n") == 0,
            "log entry without CR LF", entry);
    const std::string token = entry.substr(prefix.size(), entry.size() - prefix.size() - 2);
    Require(token.size() >= 8 && token.size() <= 15, "token not of 8 to 15 characters", entry);
    for (char c : token)
        Require((c >= '0' && c <= '9') || c == '.', "token not of digits and dots", entry);
    return token;
}

// Where the scan must stop: the first CR LF CR LF met as the detector meets it, with a CR
// that breaks a run starting no new one, so that CR LF CR CR LF CR LF is no end.
std::size_t HeaderLength(const std::string& text)
{
    static const char kEnd[] = "\r\n\r\n";
    int state = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        state = text[i] == kEnd[state] ? state + 1 : 0;
        if (state == 4)
            return i + 1;
    }
    return text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);   // adds the NUL
    g_calls = Calls();
    const std::string block =
        varnok::CheckMessage(text.c_str(), {kZone}, {Start, Lookup, Cleanup}, Log);

    Require(block == "X-Varnok-HitCount: 0\r\nX-Varnok-HitFlag: 0", "block", block);
    Require(g_calls.starts == 1 && g_calls.cleanups == 1, "resolver not started and cleaned up",
            "");
    Require(g_calls.looked_up.size() == g_calls.logged.size(),
            "not one lookup per logged address", "");

    // Tokens stand in the header, in order and without overlap; the scan stops at the NUL
    // and at the header end.
    std::string header = text.c_str();
    header.resize(HeaderLength(header));
    std::size_t from = 0;
    for (std::size_t i = 0; i < g_calls.logged.size(); ++i) {
        const std::string token = TokenOf(g_calls.logged[i]);
        const std::size_t at = header.find(token, from);
        Require(at != std::string::npos, "token not in the header, in order", token);
        from = at + token.size();
        Require(g_calls.looked_up[i] == QueryNameOf(token), "query name", g_calls.looked_up[i]);
    }
    return 0;
}
