// varnok-try's one way out: a line for the person at the console, and Windows' own words for
// an error. Every line the tool prints goes through Say. Texts are UTF-8 inside the tool; a
// console gets them through WriteConsoleW, right in any code page; output sent to a file or
// a pipe is written in the console's output code page, or the OEM code page when there is
// no console, as cmd's own commands write, with CR LF line ends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/findings/catalog.h"
#include "engine/windows/error_text.h"

namespace varnok_console {

using namespace varnok_engine;

// The language of every text said; main sets it before anything is said.
extern Language CurrentLanguage;

// Say: the catalog's text in the current language, its placeholders filled from its arguments.
void Say(const Said& said);

template <std::size_t N> void Say(NamedText<N> text, const ArgumentsFor<N>& arguments = {})
{
    Say(Said(text, arguments));
}

// Say: one line (or several, parted by '\n'), with its line end, written out at once.
void Say(const std::string& line);

// A line at the console rewritten in place while a job works, and cleared before anything
// else is said; nothing of it ever goes to redirected output.
class ProgressLine {
public:
    void Show(const std::string& text);     // replaces what the line showed
    void Clear();                           // the line blanked, the cursor at its start
    ProgressLine() = default;
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
private:
    std::size_t shown_ = 0;                 // the columns the line now takes
};

// OutputCodePage: the code page redirected output is written in; 0 when it goes to a console.
UINT OutputCodePage();

// ConsoleIsOwn: this program started in a console of its own (a double-click, or files
// dropped on it), which closes as soon as it ends; false when run from a prompt or with its
// input or output redirected.
bool ConsoleIsOwn();

// WaitForEnter: asks to press Enter, and waits for it.
void WaitForEnter();

// FormatSeconds: "0.4 ms", "1.25 s" in the current language ("0.4 ミリ秒", "1.25 秒").
std::string FormatSeconds(double seconds);

// ErrorText: Windows' words for error in the current language (windows/error_text.h).
std::string ErrorText(DWORD error);

}  // namespace varnok_console
