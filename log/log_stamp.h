// The time stamp that begins every activity-log entry: "YYYY/MM/DD hh:mm:ss " in local time.
#pragma once

#include <cstddef>

#include "contract/contract.h"    // kStampWidth, the stamp's length

namespace varnok {

struct LocalTime {
    int Year, Month, Day, Hour, Minute, Second;
};

constexpr int kStampArea = 128;     // room for any stamp: years past 9999 take more digits

// FormatLogStamp: writes the stamp and a NUL into out (size bytes); returns its length, which
// is kStampWidth for the years 0 to 9999 when out has room.
int FormatLogStamp(char* out, std::size_t size, const LocalTime& time);

}  // namespace varnok
