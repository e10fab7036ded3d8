// Tests of the second run's command line: each argument written as expected, and read back
// whole by Windows' own split of a command line (CommandLineToArgvW), whose rules of quotes
// and backslashes the C runtime's reading follows.
#include "engine/windows/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>

using varnok_engine::QuoteArgument;

namespace {

// The arguments after the program's name that Windows reads from line (ASCII).
std::vector<std::string> SplitAsWindowsDoes(const std::string& line)
{
    int count = 0;
    const std::wstring wide(line.begin(), line.end());
    wchar_t** split = CommandLineToArgvW(wide.c_str(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; split && i < count; ++i) {
        const std::wstring argument = split[i];
        arguments.emplace_back(argument.begin(), argument.end());
    }
    LocalFree(split);
    return arguments;
}

TEST(CommandLine, QuoteArgument)
{
    const struct {
        std::string argument, want;
    } cases[] = {
        {"plain.eml", "plain.eml"},
        {"", "\"\""},
        {"C:\\My Mail\\a.eml", "\"C:\\My Mail\\a.eml\""},
        {"C:\\My Mail\\", "\"C:\\My Mail\\\\\""},           // the last backslash kept
        {"a \\\"b", "\"a \\\\\\\"b\""},
        {"a\\\\b c", "\"a\\\\b c\""},                       // no quote after them: as they are
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
    };
    for (const auto& c : cases) {
        const std::string quoted = QuoteArgument(c.argument);
        EXPECT_EQ(quoted, c.want) << "[" << c.argument << "]";
        EXPECT_EQ(SplitAsWindowsDoes("varnok-try.exe " + quoted + " next"),
                  (std::vector<std::string>{c.argument, "next"}))
            << "[" << c.argument << "]";
    }
}

}  // namespace
