// The address check's findings said as lines.
#include "console/address_lines.h"

#include "console/job_lines.h"
#include "console/say.h"
#include "engine/findings/ipv4_address.h"
#include "engine/jobs/address_check.h"

namespace varnok_console {

using namespace varnok_engine;

// SayStarted: the heading of one address: the zones it is asked in.
static void SayStarted(const AddressCheckReport& report, const AddressArgument& address)
{
    const std::string count = std::to_string(report.Zones.size());
    if (report.List.Given)
        Say(Text::kAddressCheckGiven, {address.Written, count});
    else
        Say(Text::kAddressCheckList, {address.Written, count, report.List.Path});
    const AddressChecked& checked = report.Addresses.back();
    if (checked.NeverFromHeader)
        Say(Text::kAddressNeverFromHeader,
            {FormatAddress(AddressOf(address.Numbers.data())), std::to_string(checked.Length)});
}

// SayAsked: the query name, its answer, the time and what the answer means; under a listing,
// the list's reason. The time is the address lookup's alone, the one the plug-in makes: the
// reason's TXT query is the tool's own, and no mail client waits for it.
static void SayAsked(const ExplainedLookup& asked)
{
    const LookupRecord& lookup = asked.Lookup;
    const Said meaning = MeaningText(asked);
    const std::string text = Message(CurrentLanguage, meaning);
    const std::string seconds = FormatSeconds(lookup.Seconds);
    if (TimedOut(lookup))
        Say(Text::kAddressLineTimedOut, {lookup.QueryName, seconds, text});
    else if (lookup.Result.Addresses.empty())
        Say(Text::kAddressLineNone, {lookup.QueryName, seconds, text});
    else
        Say(Text::kAddressLine,
            {lookup.QueryName, FormatAddresses(lookup.Result.Addresses), seconds, text});
    if (!asked.Reason.empty())
        Say(Text::kReasonLine, {asked.Reason});
}

// SayRead: what is told of the zone list; with no zone in it, that nothing is checked.
static void SayRead(const AddressCheckReport& report)
{
    SayNotes(InputNotices(report.PlugIn, report.List));
    if (report.List.Problem == ZoneListProblem::kNone && report.Zones.empty())
        Say(Text::kNothingChecked);
}

int ConsoleAddressCheck(const Options& options, const std::string& dll)
{
    const AddressJob job = {{options.ZoneNames, options.ZoneFile, dll, !options.Dll.empty()},
                            options.Addresses};
    const AddressCheckReport report = RunAddressCheck(job, {SayRead, SayStarted, SayAsked});
    if (report.WinsockError)
        SayWinsockFailed(report.WinsockError);
    return report.Status;
}

}  // namespace varnok_console
