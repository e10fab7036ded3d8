// varnok-try's text conversions, through MultiByteToWideChar and WideCharToMultiByte.
#include "engine/windows/text_codes.h"

namespace varnok_engine {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            size);
    return wide;
}

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                            size, nullptr, nullptr);
    return utf8;
}

std::string Encode(UINT code_page, const std::wstring& text, bool* lost)
{
    if (lost)
        *lost = false;
    if (text.empty())
        return std::string();
    // UTF-8 and UTF-7 hold every character and take no default character.
    const bool unicode = code_page == CP_UTF8 || code_page == CP_UTF7;
    BOOL used_default = FALSE;
    BOOL* used = unicode || !lost ? nullptr : &used_default;
    const DWORD flags = unicode ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size = WideCharToMultiByte(code_page, flags, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0, nullptr, used);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(code_page, flags, text.data(), static_cast<int>(text.size()),
                            out.data(), size, nullptr, used);
    if (lost)
        *lost = size <= 0 || used_default;
    return out;
}

bool CodePageHolds(UINT code_page, const std::string& text)
{
    bool lost = false;
    Encode(code_page, Wide(text), &lost);
    return !lost;
}

std::string AnsiPath(const std::string& path)
{
    return Encode(GetACP(), Wide(path), nullptr);
}

bool AnsiHolds(const std::string& path)
{
    return CodePageHolds(GetACP(), path);
}

std::string FromAnsi(const std::string& ansi)
{
    if (ansi.empty())
        return std::string();
    const int size =
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
                            size);
    return Utf8(wide);
}

bool FromCodePage(unsigned code_page, const std::string& bytes, std::string* utf8)
{
    if (bytes.empty()) {
        utf8->clear();
        return true;
    }
    const int size = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, 0);
    if (size <= 0)
        return false;
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                        static_cast<int>(bytes.size()), wide.data(), size);
    *utf8 = Utf8(wide);
    return true;
}

}  // namespace varnok_engine
