// The address check's run: the zone list read, each address asked in each of its zones.
#include "try/jobs/address_check.h"

#include "try/findings/zone_list_review.h"

namespace varnok_try {

// Explain: query_name looked up, what its answer means (the .invalid name and the zone's
// 1.0.0.127 asked only when the answer needs them) and, under a listing, the list's reason.
static AddressLookup Explain(const std::string& query_name)
{
    AddressLookup asked;
    asked.QueryName = query_name;
    asked.Lookup = LookUp(query_name);
    const Answer& answer = asked.Lookup.Result;
    asked.Meaning = MeaningOfLookup(query_name, answer);
    asked.Code = answer.Addresses.empty() ? 0 : WorstAddress(answer.Addresses);
    if (IsListing(asked.Meaning))
        asked.Reason = LookUpText(query_name);
    return asked;
}

AddressCheckReport RunAddressCheck(const AddressJob& job, const AddressProgress& progress)
{
    AddressCheckReport report;
    report.List = ReadZoneListInput(job.Source);
    if (report.List.Problem == ZoneListProblem::kNone) {
        for (const ZoneInUse& used : ReviewZoneList(report.List.Delivered, report.List.File).Zones)
            report.Zones.push_back(used.Zone);
    }
    if (progress.Read)
        progress.Read(report);
    if (report.List.Problem != ZoneListProblem::kNone || report.Zones.empty())
        return report;
    Winsock winsock;
    report.WinsockError = winsock.Error();
    if (report.WinsockError)
        return report;
    for (const AddressArgument& address : job.Addresses) {
        report.Addresses.push_back({address, {}});
        if (progress.Started)
            progress.Started(report, address);
        for (const std::string& zone : report.Zones) {
            const std::string name = QueryName(address.Numbers.data(), zone);
            if (name.empty())
                continue;           // too long a name: the plug-in asks nothing either
            report.Addresses.back().Lookups.push_back(Explain(name));
            if (progress.Asked)
                progress.Asked(report.Addresses.back().Lookups.back());
        }
    }
    report.Status = AddressCheckStatus(report);
    return report;
}

}  // namespace varnok_try
