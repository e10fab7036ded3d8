// What the address check's answers come to: its exit status.
#include "try/jobs/address_check.h"

#include <algorithm>

namespace varnok_try {

// Reduces finished lookups to 0 or 1, where a meaning that is neither a listing nor kNotListed
// counts like a listing.
bool AnswerNeedsAttention(const Explained& lookup)
{
    return !IsListing(lookup.Meaning) && lookup.Meaning != Meaning::kNotListed;
}

int AddressCheckStatus(const AddressCheckReport& report)
{
    if (!report.PlugIn.empty() || report.List.Problem != ZoneListProblem::kNone ||
        report.Zones.empty() || report.WinsockError != 0)
        return 1;
    for (const AddressChecked& address : report.Addresses) {
        if (std::any_of(address.Lookups.begin(), address.Lookups.end(), AnswerNeedsAttention))
            return 1;
    }
    return 0;
}

}  // namespace varnok_try
