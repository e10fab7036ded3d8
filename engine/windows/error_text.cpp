// What Windows says of an error, on one line, inside a sentence of ours.
#include "engine/windows/error_text.h"

#include "engine/windows/text_codes.h"

namespace varnok_engine {

// What Windows says of an error, on one line.
std::string ErrorText(Language language, DWORD error)
{
    wchar_t text[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   text, sizeof text / sizeof text[0], nullptr);
    // Windows ends its text with a full stop (。 in Japanese) and a line end; the text goes
    // inside a sentence of ours, which has its own.
    std::string line = Utf8(text);
    static const std::string kJapaneseFullStop = "\xE3\x80\x82";
    for (bool cut = true; cut;) {
        cut = false;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' ||
                                 line.back() == ' ' || line.back() == '.')) {
            line.pop_back();
            cut = true;
        }
        if (line.size() >= kJapaneseFullStop.size() &&
            line.compare(line.size() - kJapaneseFullStop.size(), kJapaneseFullStop.size(),
                         kJapaneseFullStop) == 0) {
            line.erase(line.size() - kJapaneseFullStop.size());
            cut = true;
        }
    }
    const std::string number = std::to_string(error);
    return line.empty() ? Message(language, Text::kWindowsErrorBare, {number})
                        : Message(language, Text::kWindowsError, {number, line});
}

}  // namespace varnok_engine
