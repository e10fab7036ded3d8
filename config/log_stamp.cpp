// Formatting of the activity log's time stamp.
#include "config/log_stamp.h"

#include <cstdio>

namespace varnok {

int FormatLogStamp(char* out, std::size_t size, const LocalTime& t)
{
    const int length = std::snprintf(out, size, "%04d/%02d/%02d %02d:%02d:%02d ", t.Year,
                                     t.Month, t.Day, t.Hour, t.Minute, t.Second);
    if (length < 0 || size == 0)
        return 0;                   // nothing written: an area of 0 bytes holds not even the NUL
    return static_cast<std::size_t>(length) < size ? length : static_cast<int>(size) - 1;
}

}  // namespace varnok
