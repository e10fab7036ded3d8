// Comma-separated values as a spreadsheet opens them (RFC 4180): fields parted by commas,
// rows ended by CR LF, a field that holds a comma, a quote or a line end written between
// quotes with each quote doubled. A table that starts with UTF-8's byte order mark is read
// as UTF-8 by spreadsheets that would otherwise take the ANSI code page. Portable.
#pragma once

#include <string>
#include <vector>

namespace varnok_engine {

constexpr char kCsvByteOrderMark[] = "\xEF\xBB\xBF";

// CsvField: text as one field.
std::string CsvField(const std::string& text);

// CsvRow: the fields as one row, with its CR LF.
std::string CsvRow(const std::vector<std::string>& fields);

}  // namespace varnok_engine
