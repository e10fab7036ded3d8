// The rows the window's second run (the run that loads the plug-in's copy) hands the window
// through its standard output, a line each: fields parted by a tab, the first naming what the
// row is. The second run renders every text in the window's language, so the window only puts
// the fields in its controls. A field's tab, line end and backslash are written "\t", "\n",
// "\r" and "\\", so that a row is always one line. Portable.
#pragma once

#include <string>
#include <vector>

namespace varnok_window {

// What a row is: its first field.
constexpr char kRowNote[] = "note";             // a text to show: what the run met
constexpr char kRowProgress[] = "progress";     // messages done, messages in all
constexpr char kRowMessage[] = "message";       // its file's name, its whole name, what it got
constexpr char kRowHit[] = "hit";               // message, query name, answer, its meaning
constexpr char kRowZone[] = "zone";             // the zone, what it did to the run's messages
constexpr char kRowTotals[] = "totals";         // what the run's messages add up to

// RowLine: the fields as one line, ended with LF.
std::string RowLine(const std::vector<std::string>& fields);

// RowFields: the fields of a line RowLine wrote (its LF taken off already).
std::vector<std::string> RowFields(const std::string& line);

}  // namespace varnok_window
