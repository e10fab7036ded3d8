// One line out, and the console's own: its width, its code page, the wait for Enter.
#include "console/say.h"

#include <cstdio>

#include "console/console_lines.h"
#include "engine/windows/text_codes.h"

namespace varnok_console {

using namespace varnok_engine;

Language CurrentLanguage = Language::kEnglish;

void Say(const Said& said)
{
    Say(Message(CurrentLanguage, said));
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

// The console's width in columns; 0 when it cannot be read.
static std::size_t ConsoleWidth(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    return GetConsoleScreenBufferInfo(console, &info) && info.dwSize.X > 0
               ? static_cast<std::size_t>(info.dwSize.X)
               : 0;
}

// CrLf: the UTF-8 text in UTF-16, each LF written CR LF.
static std::wstring CrLf(const std::string& text)
{
    std::wstring wide;
    for (const wchar_t c : Wide(text)) {
        if (c == L'\n')
            wide += L'\r';
        wide += c;
    }
    return wide;
}

void Say(const std::string& line)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (IsConsole(out)) {
        // At a console, a line wider than it is broken where a reader expects, not where the
        // last column falls; each line of a text with line ends of its own is fitted apart.
        std::string fitted;
        std::size_t start = 0;
        for (std::size_t end; start <= line.size(); start = end + 1) {
            end = line.find('\n', start);
            if (end == std::string::npos)
                end = line.size();
            for (const std::string& part :
                 FitToWidth(line.substr(start, end - start), ConsoleWidth(out)))
                fitted += part + "\n";
        }
        const std::wstring text = CrLf(fitted);
        // A failed write to the console has nowhere else to be said.
        WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = Encode(OutputCodePage(), CrLf(line + "\n"), nullptr);
    // Output that cannot be written (a closed pipe) has nowhere else to be said either.
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// InPlace: text written at the console as it is, no line end; nothing when output is no console.
static void InPlace(const std::string& text)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!IsConsole(out))
        return;
    const std::wstring wide = Wide(text);
    DWORD written = 0;
    // A progress line that cannot be written costs nothing but the sight of it.
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

void ProgressLine::Show(const std::string& text)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!IsConsole(out))
        return;
    // Never wider than the console: a line that wrapped could not be rewritten in place.
    const std::string fitted = FitToWidth(text, ConsoleWidth(out)).front();
    const std::size_t columns = Columns(fitted);
    InPlace("\r" + fitted + std::string(shown_ > columns ? shown_ - columns : 0, ' '));
    shown_ = columns;
}

void ProgressLine::Clear()
{
    if (shown_ == 0)
        return;
    InPlace("\r" + std::string(shown_, ' ') + "\r");
    shown_ = 0;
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

std::string FormatSeconds(double seconds)
{
    return SecondsText(CurrentLanguage, seconds);
}

std::string ErrorText(DWORD error)
{
    return ErrorText(CurrentLanguage, error);
}

}  // namespace varnok_console
