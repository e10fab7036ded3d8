// The address check's run: the zone list read, each address asked in each of its zones.
#include "engine/jobs/address_check.h"

#include "engine/findings/lookup_session.h"
#include "engine/findings/zone_list_review.h"
#include "engine/windows/lookups.h"
#include "engine/windows/plug_in_file.h"

namespace varnok_engine {

AddressCheckReport RunAddressCheck(const AddressJob& job, const AddressProgress& progress)
{
    AddressCheckReport report;
    if (ExaminesPlugIn(job.Source))
        report.PlugIn = PlugInFileNotes(job.Source.Dll);
    report.List = ReadZoneListInput(job.Source);
    if (report.List.Problem == ZoneListProblem::kNone) {
        for (const ZoneInUse& used : ReviewZoneList(report.List.Delivered, report.List.File).Zones)
            report.Zones.push_back(used.Zone);
    }
    if (progress.Read)
        progress.Read(report);
    if (report.List.Problem != ZoneListProblem::kNone || report.Zones.empty())
        return report;
    const Winsock winsock;
    report.WinsockError = winsock.Error();
    if (report.WinsockError)
        return report;
    LookupSession session(SystemLookups());
    for (const AddressArgument& address : job.Addresses) {
        report.Addresses.push_back({address, {}, false, 0});
        AddressChecked& checked = report.Addresses.back();
        checked.NeverFromHeader = ScanSkips(address.Numbers.data(), checked.Length);
        if (progress.Started)
            progress.Started(report, address);
        for (const std::string& zone : report.Zones) {
            const std::string name = QueryName(address.Numbers.data(), zone);
            if (name.empty())
                continue;           // too long a name: the plug-in asks nothing either
            report.Addresses.back().Lookups.push_back(session.Explain(session.LookUp(name)));
            if (progress.Asked)
                progress.Asked(report.Addresses.back().Lookups.back());
        }
    }
    report.Status = AddressCheckStatus(report);
    return report;
}

}  // namespace varnok_engine
