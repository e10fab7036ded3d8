// A job's lookups: a session the job makes when it starts and drops when it ends, so that
// nothing a DNS server answered outlives the job that asked, and a job started later asks
// again. A session asks through the lookup seam it is given (the system resolver on Windows,
// a table in the tests), asks the .invalid name and each zone's 1.0.0.127 at most once, and
// only when an answer needs them, and says what an answer means. A session is one job's, on
// one thread: jobs at once each have their own. Portable.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/findings/verdicts.h"

namespace varnok_engine {

// The name under .invalid, a top-level domain reserved never to exist, that tells a resolver
// that invents answers from a list that answers everything.
extern const char kInvalidName[];

// The lookup seam: a name looked up as the plug-in looks it up, timed; and a listed query
// name's reason, the list's TXT text cleaned for showing ("" when it has none).
struct LookupSeam {
    std::function<LookupRecord(const std::string& name)> LookUp;
    std::function<std::string(const std::string& query_name)> Reason;
};

class LookupSession {
public:
    explicit LookupSession(LookupSeam seam) : seam_(std::move(seam)) {}
    LookupSession(const LookupSession&) = delete;
    LookupSession& operator=(const LookupSession&) = delete;

    // LookUp: name asked now, each call.
    LookupRecord LookUp(const std::string& name) { return seam_.LookUp(name); }

    // Probe: the lookup of kInvalidName, made at the session's first call only; asked_now,
    // when given, says whether this call made it.
    const LookupRecord& Probe(bool* asked_now = nullptr);

    // ResolverInventsAnswers: whether the DNS server answers kInvalidName with an address.
    bool ResolverInventsAnswers();

    // ZoneAnswersNotListed: whether zone answers 1.0.0.127, its entry never listed, with an
    // address; asked once a zone in the session.
    bool ZoneAnswersNotListed(const std::string& zone);

    // Explain: what lookup's answer means, the .invalid name and the zone's 1.0.0.127 asked
    // only when the answer needs them, and under a listing the list's reason.
    ExplainedLookup Explain(const LookupRecord& lookup);

private:
    LookupSeam seam_;
    std::optional<LookupRecord> probe_;
    std::map<std::string, bool> answers_not_listed_;      // by zone
};

}  // namespace varnok_engine
