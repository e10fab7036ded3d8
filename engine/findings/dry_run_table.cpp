// The dry run's table.
#include "engine/findings/dry_run_table.h"

#include <cmath>


#include "engine/findings/comparison.h"
#include "engine/findings/csv.h"

namespace varnok_engine {

static const std::vector<std::string> kColumns = {
    "file", "message", "zone", "names asked", "hits", "listings", "error answers",
    "no answer", "wait ms",
};

std::string TableStart()
{
    return kCsvByteOrderMark + CsvRow(kColumns);
}

// Milliseconds, whole: a spreadsheet reads the number in any locale.
static std::string Milliseconds(double seconds)
{
    return std::to_string(std::llround(seconds * 1000));
}

std::string TableRows(const MessageFindings& message)
{
    const std::string number = std::to_string(message.Number == 0 ? 1 : message.Number);
    std::string rows;
    for (const MessageZone& zone : message.Zones)
        rows += CsvRow({message.Path, number, zone.Zone, std::to_string(zone.Asked),
                        std::to_string(zone.Hits), std::to_string(zone.Listings),
                        std::to_string(zone.ErrorAnswers), std::to_string(zone.NoAnswer),
                        Milliseconds(zone.WaitSeconds)});
    return rows;
}

bool IsOurTable(const std::string& head)
{
    for (const std::string& start : {TableStart(), CompareTableStart()}) {
        const std::string bare = start.substr(sizeof kCsvByteOrderMark - 1);
        if (head.compare(0, start.size(), start) == 0 || head.compare(0, bare.size(), bare) == 0)
            return true;
    }
    return false;
}

}  // namespace varnok_engine
