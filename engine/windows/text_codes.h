// varnok-try's text conversions, below both its output (say) and its files: UTF-8 inside the
// tool, UTF-16 for Windows' wide functions, and a code page for the console's redirected
// output and for the ANSI paths the plug-in reads.
#pragma once

#include <windows.h>

#include <string>

namespace varnok_engine {

std::wstring Wide(const std::string& utf8);     // UTF-8 to UTF-16
std::string Utf8(const std::wstring& wide);     // UTF-16 to UTF-8

// Encode: UTF-16 text in the code page, no best-fit stand-ins; lost, when given, is set
// when a character has no form there.
std::string Encode(UINT code_page, const std::wstring& text, bool* lost);

// CodePageHolds: whether text converts to the code page with no character lost.
bool CodePageHolds(UINT code_page, const std::string& text);

std::string AnsiPath(const std::string& path);  // in the ANSI code page, for the A functions
bool AnsiHolds(const std::string& path);        // the ANSI code page holds every character
std::string FromAnsi(const std::string& ansi);  // the ANSI code page's bytes in UTF-8

// FromCodePage: the bytes in the code page as UTF-8 into utf8; false when they are no text
// there (a byte the code page lacks, a character cut short) or Windows lacks the code page.
bool FromCodePage(unsigned code_page, const std::string& bytes, std::string* utf8);

}  // namespace varnok_engine
