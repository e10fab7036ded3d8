// A job's lookup session: the .invalid name and the zones' 1.0.0.127 asked once in it.
#include "engine/findings/lookup_session.h"

#include "contract/contract.h"
#include "engine/findings/address_query.h"

namespace varnok_engine {

const char kInvalidName[] = "varnok-try-probe.invalid";

const LookupRecord& LookupSession::Probe(bool* asked_now)
{
    if (asked_now)
        *asked_now = !probe_;
    if (!probe_)
        probe_ = seam_.LookUp(kInvalidName);
    return *probe_;
}

bool LookupSession::ResolverInventsAnswers()
{
    return Probe().Result.Kind == Outcome::kAddresses;
}

bool LookupSession::ZoneAnswersNotListed(const std::string& zone)
{
    auto known = answers_not_listed_.find(zone);
    if (known == answers_not_listed_.end()) {
        const LookupRecord not_listed = seam_.LookUp(varnok::kUnlistedTestEntry + ("." + zone));
        known = answers_not_listed_.emplace(zone, not_listed.Result.Kind == Outcome::kAddresses)
                    .first;
    }
    return known->second;
}

ExplainedLookup LookupSession::Explain(const LookupRecord& lookup)
{
    ExplainedLookup explained;
    explained.Lookup = lookup;
    const Answer& answer = lookup.Result;
    const std::string zone = ZoneOfQueryName(lookup.QueryName);
    explained.Meaning = MeaningOf(answer, [this] { return ResolverInventsAnswers(); },
                                  [&] { return ZoneAnswersNotListed(zone); });
    explained.Code = answer.Addresses.empty() ? 0 : WorstAddress(answer.Addresses);
    if (IsListing(explained.Meaning))
        explained.Reason = seam_.Reason(lookup.QueryName);
    return explained;
}

}  // namespace varnok_engine
