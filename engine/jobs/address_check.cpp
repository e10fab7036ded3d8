// What the address check's answers come to: its exit status.
#include "engine/jobs/address_check.h"

namespace varnok_engine {

bool AnswerNeedsAttention(const ExplainedLookup& lookup)
{
    return !IsListing(lookup.Meaning) && lookup.Meaning != Meaning::kNotListed;
}

int AddressCheckStatus(const AddressCheckReport& report)
{
    if (!report.PlugIn.empty() || report.List.Problem != ZoneListProblem::kNone ||
        report.Zones.empty() || report.WinsockError != 0)
        return 1;
    for (const AddressChecked& address : report.Addresses) {
        for (const ExplainedLookup& lookup : address.Lookups) {
            if (IsListing(lookup.Meaning) || AnswerNeedsAttention(lookup))
                return 1;
        }
    }
    return 0;
}

}  // namespace varnok_engine
