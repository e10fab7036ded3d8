// Tests of the activity log's time stamp: "YYYY/MM/DD hh:mm:ss ", twenty characters with the
// blank at the end, every part zero-filled; and an area too small for it, at every size,
// which must get a NUL-terminated cut stamp and a length that matches what was written.
#include "log/log_stamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "show.h"

using varnok::FormatLogStamp;
using varnok::kStampArea;
using varnok::LocalTime;
using varnok_test::Show;

namespace {

TEST(FormatLogStamp, Cases)
{
    struct Case {
        const char* label;
        LocalTime time;
        std::string want;
    };
    const Case cases[] = {
        {"one-digit parts get a leading zero", {2024, 1, 2, 3, 4, 5}, "2024/01/02 03:04:05 "},
        {"two-digit parts", {1999, 12, 31, 23, 59, 59}, "1999/12/31 23:59:59 "},
        {"midnight", {2000, 1, 1, 0, 0, 0}, "2000/01/01 00:00:00 "},
        {"the year in four digits", {987, 6, 7, 8, 9, 10}, "0987/06/07 08:09:10 "},
    };
    for (const Case& c : cases) {
        char out[kStampArea];
        std::memset(out, 'x', sizeof out);
        const int length = FormatLogStamp(out, sizeof out, c.time);
        if (out != c.want)
            ADD_FAILURE() << c.label << ": got " << Show(out) << ", want " << Show(c.want);
        if (length != 20)
            ADD_FAILURE() << c.label << ": length: got " << length << ", want 20";
    }
}

// A cut stamp is the stamp's first size - 1 characters and a NUL; the length returned is
// what was written, so a caller that writes that many bytes never writes past the area.
TEST(FormatLogStamp, EveryAreaSize)
{
    const std::string full = "2024/01/02 03:04:05 ";
    for (std::size_t size = 0; size <= full.size() + 1; ++size) {
        char out[32];
        std::memset(out, 'x', sizeof out);
        const int length = FormatLogStamp(out, size, LocalTime{2024, 1, 2, 3, 4, 5});
        const std::size_t written = size == 0 ? 0 : std::min(size - 1, full.size());
        if (length != static_cast<int>(written))
            ADD_FAILURE() << "area of " << size << " bytes: length: got " << length
                          << ", want " << written;
        if (size == 0) {
            if (out[0] != 'x')
                ADD_FAILURE() << "area of 0 bytes: got a write, want none";
            continue;
        }
        const std::string want = full.substr(0, written);
        if (std::string(out, strnlen(out, sizeof out)) != want || out[written] != '\0')
            ADD_FAILURE() << "area of " << size << " bytes: got "
                          << Show(std::string(out, sizeof out)) << ", want " << Show(want)
                          << " and a NUL";
    }
}

}  // namespace
