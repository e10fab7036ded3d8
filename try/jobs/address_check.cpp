// The address check.
#include "try/jobs/address_check.h"

#include <vector>

#include "try/findings/address_query.h"
#include "try/jobs/doctor.h"
#include "try/windows/lookups.h"
#include "try/console/say.h"
#include "try/findings/verdicts.h"
#include "try/findings/zone_list_review.h"

namespace varnok_try {


// One address in every zone; false when an answer needs the user's attention.
static bool CheckAddress(const int numbers[4], const std::vector<std::string>& zones)
{
    bool all_well = true;
    for (const std::string& zone : zones) {
        const std::string name = QueryName(numbers, zone);
        if (name.empty())
            continue;               // too long a name: the plug-in asks nothing either
        const Explained explained = ExplainLookup(name);
        const LookupResult& result = explained.Lookup;
        const std::string& text = explained.Text;
        const std::string seconds = FormatSeconds(result.Seconds + explained.Reason.Seconds);
        if (result.TimedOut())
            Say(Text::kAddressLineTimedOut, {name, seconds, text});
        else if (result.Result.Addresses.empty())
            Say(Text::kAddressLineNone, {name, seconds, text});
        else
            Say(Text::kAddressLine,
                {name, FormatAddresses(result.Result.Addresses), seconds, text});
        if (!explained.Reason.Text.empty())
            Say(Text::kReasonLine, {explained.Reason.Text});
        if (!IsListing(explained.Meaning) && explained.Meaning != Meaning::kNotListed)
            all_well = false;
    }
    return all_well;
}

int RunAddressCheck(const Options& options, const std::string& dll)
{
    std::string path, delivered, file;
    if (!ReadZoneList(options, dll, path, delivered, file))
        return 1;
    std::vector<std::string> zones;
    for (const ZoneInUse& used : ReviewZoneList(delivered, file).Zones)
        zones.push_back(used.Zone);         // duplicates kept: the plug-in asks each line
    if (zones.empty()) {
        Say(Text::kNothingChecked);
        return 1;
    }
    Winsock winsock;
    if (winsock.Error()) {
        SayWinsockFailed(winsock.Error());
        return 1;
    }
    bool all_well = true;
    for (const AddressArgument& address : options.Addresses) {
        const std::string count = std::to_string(zones.size());
        if (options.ZoneNames.empty())
            Say(Text::kAddressCheckList, {address.Written, count, path});
        else
            Say(Text::kAddressCheckGiven, {address.Written, count});
        all_well &= CheckAddress(address.Numbers.data(), zones);
    }
    return all_well ? 0 : 1;
}

}  // namespace varnok_try
