// A line of text fitted to the console's width, so that a person reads whole words.
//
// A console breaks a line that is wider than its buffer wherever the last column falls,
// inside a word or between a kana and the full stop after it. FitToWidth breaks it first
// where a reader expects: at a blank in English; in Japanese after 、 or 。 once a third of
// the line is filled, else where a phrase ends (after a particle, or before a run of kanji
// or katakana), never inside a word, never before the punctuation and small kana that may
// not begin a line nor after an opening bracket, and never leaving one or two characters
// alone on the last line. Its continuation lines keep the line's own indent and two blanks
// more. Redirected output is never fitted: scripts read each line whole.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnok_console {

// Columns: the columns a UTF-8 text takes at a console: two for a full-width character (kana,
// CJK ideographs of every plane, full-width forms) and for an emoji drawn as a picture, one for
// any other and for a byte that begins no UTF-8 character. The one width rule of varnok-try.
std::size_t Columns(const std::string& text);

// FitToWidth: the UTF-8 line as lines of at most width - 1 columns (a console moves to the
// next line once the last column is written); the line itself when it fits or width is
// too small to fit anything.
std::vector<std::string> FitToWidth(const std::string& line, std::size_t width);

}  // namespace varnok_console
