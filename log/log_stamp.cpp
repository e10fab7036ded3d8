// Formatting of the activity log's time stamp, by hand: it is written once per log entry,
// and a formatted print costs more than the rest of the entry's work.
#include "log/log_stamp.h"

#include <cstring>

#include "log/decimal.h"

namespace varnok {

int FormatLogStamp(char* out, std::size_t size, const LocalTime& t)
{
    char stamp[kStampArea];
    char* p = stamp;
    p = WriteDecimal(p, t.Year, 4);
    *p++ = '/';
    p = WriteDecimal(p, t.Month, 2);
    *p++ = '/';
    p = WriteDecimal(p, t.Day, 2);
    *p++ = ' ';
    p = WriteDecimal(p, t.Hour, 2);
    *p++ = ':';
    p = WriteDecimal(p, t.Minute, 2);
    *p++ = ':';
    p = WriteDecimal(p, t.Second, 2);
    *p++ = ' ';
    if (size == 0)
        return 0;                   // nothing written: an area of 0 bytes holds not even the NUL
    const std::size_t length = static_cast<std::size_t>(p - stamp);
    const std::size_t written = length < size ? length : size - 1;
    std::memcpy(out, stamp, written);
    out[written] = '\0';
    return static_cast<int>(written);
}

}  // namespace varnok
