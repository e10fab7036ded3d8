// The time stamp that begins every activity-log entry: "YYYY/MM/DD hh:mm:ss " in local time.
#pragma once

#include <cstddef>

namespace varnok {

struct LocalTime {
    int Year, Month, Day, Hour, Minute, Second;
};

constexpr int kStampArea = 128;     // the stamp itself is always 20 characters

// FormatLogStamp: writes the stamp and a NUL into out (size bytes); returns its length.
int FormatLogStamp(char* out, std::size_t size, const LocalTime& time);

}  // namespace varnok
