// Tests of an activity-log line read back: its stamp, its prefix and the text after it.
#include "log/log_entry.h"

#include <gtest/gtest.h>

#include <string>

using namespace varnok;

namespace {

// A line counts as an entry only if it opens with the full twenty-character stamp, digits and
// separators in their places and a blank at the end. The prefix is then matched exactly, in its
// case and with its blank; a near miss such as "RBL:x" is still an entry, of kind kOther.
TEST(LogEntry, Read)
{
    const struct {
        const char* label;
        std::string line;
        LogEntryKind kind;
        // Includes the closing blank; empty for kNoEntry.
        const char* stamp;
        const char* text;
    } cases[] = {
        {"a zone", "2026/12/22 09:14:05 RBL: dnsbl.example", LogEntryKind::kZone,
         "2026/12/22 09:14:05 ", "dnsbl.example"},
        {"an address", "2026/12/22 09:14:05 check: 010.0.0.1", LogEntryKind::kCheck,
         "2026/12/22 09:14:05 ", "010.0.0.1"},
        {"a zone with no name", "2026/12/22 09:14:05 RBL: ", LogEntryKind::kZone,
         "2026/12/22 09:14:05 ", ""},
        {"the prefix without its blank", "2026/12/22 09:14:05 RBL:x", LogEntryKind::kOther,
         "2026/12/22 09:14:05 ", "RBL:x"},
        {"a prefix in another case", "2026/12/22 09:14:05 rbl: x", LogEntryKind::kOther,
         "2026/12/22 09:14:05 ", "rbl: x"},
        {"a stamp alone", "2026/12/22 09:14:05 ", LogEntryKind::kOther, "2026/12/22 09:14:05 ",
         ""},
        {"the prefix where the stamp should be", "RBL: dnsbl.example", LogEntryKind::kNoEntry,
         "", ""},
        {"a stamp a character short", "2026/12/22 09:14:5 RBL: x", LogEntryKind::kNoEntry, "",
         ""},
        {"a letter in the stamp", "2026/12/22 09:1x:05 RBL: x", LogEntryKind::kNoEntry, "", ""},
        {"a dash for a slash", "2026-12-22 09:14:05 RBL: x", LogEntryKind::kNoEntry, "", ""},
        {"no blank after the stamp", "2026/12/22 09:14:05RBL: x", LogEntryKind::kNoEntry, "",
         ""},
        {"empty", "", LogEntryKind::kNoEntry, "", ""},
    };
    for (const auto& c : cases) {
        const LogEntry entry = ReadLogEntry(c.line);
        // Cast to int so that a failed check prints the kinds as plain numbers.
        EXPECT_EQ(static_cast<int>(entry.Kind), static_cast<int>(c.kind)) << c.label;
        EXPECT_EQ(entry.Stamp, c.stamp) << c.label;
        EXPECT_EQ(entry.Text, c.text) << c.label;
    }
}

}  // namespace
