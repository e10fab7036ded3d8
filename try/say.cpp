// One line out, the console's own, and Windows' error texts on one line.
#include "try/say.h"

#include "try/text_codes.h"

namespace varnok_try {

Language CurrentLanguage = Language::kEnglish;

void Say(Text text, const std::vector<std::string>& arguments)
{
    Say(Message(CurrentLanguage, text, arguments));
}

static bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

UINT OutputCodePage()
{
    if (IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)))
        return 0;
    const UINT console = GetConsoleOutputCP();     // 0 when this program has no console
    return console != 0 ? console : GetOEMCP();
}

void Say(const std::string& line)
{
    std::wstring text;
    for (const wchar_t c : Wide(line + "\n")) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (IsConsole(out)) {
        // A failed write to the console has nowhere else to be said.
        WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = Encode(OutputCodePage(), text, nullptr);
    // Output that cannot be written (a closed pipe) has nowhere else to be said either.
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool ConsoleIsOwn()
{
    DWORD processes[2] = {};
    return GetConsoleProcessList(processes, 2) == 1 && IsConsole(GetStdHandle(STD_INPUT_HANDLE)) &&
           IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

void WaitForEnter()
{
    Say(Text::kPressEnter);
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    // Keys pressed while it ran are not the answer; should the flush fail, such a key ends
    // the wait early, which costs nothing but the window.
    FlushConsoleInputBuffer(in);
    wchar_t typed[64];
    DWORD got = 0;
    // Until a line ends; a read that fails (the console gone) ends the wait too.
    while (ReadConsoleW(in, typed, 64, &got, nullptr) && got > 0) {
        if (std::wstring(typed, got).find(L'\r') != std::wstring::npos ||
            std::wstring(typed, got).find(L'\n') != std::wstring::npos)
            break;
    }
}

// What Windows says of an error, on one line.
std::string ErrorText(DWORD error)
{
    wchar_t text[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   text, sizeof text / sizeof text[0], nullptr);
    std::string line = Utf8(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' ||
                             line.back() == '.'))
        line.pop_back();
    const std::string number = std::to_string(error);
    return line.empty() ? Message(CurrentLanguage, Text::kWindowsErrorBare, {number})
                        : Message(CurrentLanguage, Text::kWindowsError, {number, line});
}

}  // namespace varnok_try
