// An activity-log line read back.
#include "log/log_entry.h"

#include "contract/contract.h"

namespace varnok {

// The stamp's form, a digit where '9' stands: what FormatLogStamp writes for the years
// 0 to 9999, the only ones a mail client's clock gives.
constexpr std::string_view kStampForm = "9999/99/99 99:99:99 ";
static_assert(kStampForm.size() == static_cast<std::size_t>(kStampWidth), "the stamp's form is the stamp's width");

static bool IsStamp(std::string_view text)
{
    if (text.size() < kStampForm.size())
        return false;
    for (std::size_t i = 0; i < kStampForm.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kStampForm[i] == '9' ? !digit : text[i] != kStampForm[i])
            return false;
    }
    return true;
}

LogEntry ReadLogEntry(std::string_view line)
{
    LogEntry entry;
    if (!IsStamp(line))
        return entry;
    entry.Stamp = line.substr(0, kStampWidth);
    const std::string_view rest = line.substr(kStampWidth);
    const std::string_view zone = kZoneLogPrefix;
    const std::string_view check = kCheckLogPrefix;
    if (rest.substr(0, zone.size()) == zone) {
        entry.Kind = LogEntryKind::kZone;
        entry.Text = rest.substr(zone.size());
    } else if (rest.substr(0, check.size()) == check) {
        entry.Kind = LogEntryKind::kCheck;
        entry.Text = rest.substr(check.size());
    } else {
        entry.Kind = LogEntryKind::kOther;
        entry.Text = rest;
    }
    return entry;
}

}  // namespace varnok
