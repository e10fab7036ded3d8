// The second run's rows: fields joined and parted, their tabs and line ends escaped.
#include "window/copy_run_rows.h"

namespace varnok_window {

std::string RowLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The tab goes before each field but the first, so an empty field keeps its place: {"hit",
        // "", "x"} has two tabs between hit and x.
        if (i)
            line += '\t';
        for (char c : fields[i]) {
            switch (c) {
            case '\\': line += "\\\\"; break;
            case '\t': line += "\\t"; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            default: line += c;
            }
        }
    }
    return line + '\n';
}

std::vector<std::string> RowFields(const std::string& line)
{
    // One field from the start, so even an empty line gives a row[0], which OnDryRunRow reads
    // unchecked.
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            // Taking the escaped character here keeps the second backslash of a pair from starting
            // an escape of its own.
            const char next = line[++i];
            // Any other character stands for itself, which turns "\\" back into one backslash.
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace varnok_window
