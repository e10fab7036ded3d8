// Tests of the address check's exit status, a blacklist lookup tool's: 0 only when every
// address was asked and no zone lists any, 1 for a listing or an answer that needs attention.
#include "engine/jobs/address_check.h"

#include <gtest/gtest.h>

#include <vector>

using namespace varnok_engine;

namespace {

AddressCheckReport Answered(const std::vector<Meaning>& meanings)
{
    AddressCheckReport report;
    report.Zones = {"bl.test"};
    report.Addresses.push_back({{"127.0.0.2", {127, 0, 0, 2}}, {}});
    for (Meaning meaning : meanings) {
        ExplainedLookup lookup;
        lookup.Meaning = meaning;
        report.Addresses.back().Lookups.push_back(lookup);
    }
    return report;
}

TEST(AddressCheck, ExitStatus)
{
    AddressCheckReport missing = Answered({Meaning::kListed});
    missing.List.Problem = ZoneListProblem::kMissing;
    // A report without lookups gives 0 by itself, as the table's second case has it, so the 1
    // wanted of no_zones and no_winsock comes from the one field changed in each.
    AddressCheckReport no_zones = Answered({});
    no_zones.Zones.clear();
    AddressCheckReport no_winsock = Answered({});
    no_winsock.WinsockError = 10091;
    const struct {
        const char* label;
        AddressCheckReport report;
        int want;
    } cases[] = {
        {"not listed anywhere", Answered({Meaning::kNotListed, Meaning::kNotListed}), 0},
        {"no zone could make a query name", Answered({}), 0},
        {"listed in one zone of two", Answered({Meaning::kNotListed, Meaning::kListed}), 1},
        {"listed oddly is still a listing", Answered({Meaning::kListedOddly}), 1},
        {"no answer", Answered({Meaning::kNotListed, Meaning::kNoAnswer}), 1},
        {"an error code", Answered({Meaning::kPublicResolver}), 1},
        {"a zone that lists everything", Answered({Meaning::kListsEverything}), 1},
        {"no zone list", missing, 1},
        {"no zone in the list", no_zones, 1},
        {"Windows Sockets would not start", no_winsock, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressCheckStatus(c.report), c.want) << c.label;
}

}  // namespace
