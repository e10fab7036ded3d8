// One line out, and Windows' error texts on one line.
#include "try/say.h"

#include <cstdio>

namespace varnok_try {

Language CurrentLanguage = Language::kEnglish;

void Say(Text text, const std::vector<std::string>& arguments)
{
    Say(Message(CurrentLanguage, text, arguments));
}

void Say(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// What Windows says of an error, on one line.
std::string ErrorText(DWORD error)
{
    char text[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   text, sizeof text, nullptr);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' ||
                             line.back() == '.'))
        line.pop_back();
    return "error " + std::to_string(error) + (line.empty() ? "" : ": " + line);
}

}  // namespace varnok_try
