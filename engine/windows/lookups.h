// varnok-try's lookups, made as the plug-in makes them: gethostbyname between one WSAStartup
// and one WSACleanup, timed, with the resolver's reason when no address came; and the lists'
// TXT texts, asked through the Windows DNS API, which the plug-in never asks.
#pragma once

#include <string>
#include <vector>

#include "engine/findings/verdicts.h"

namespace varnok_engine {


// A resolver waits a second or more for a server before it gives up on it: a lookup that
// got no answer and took that long waited for one in vain.
constexpr double kTimedOutAfter = 1.0;      // seconds

struct LookupResult {
    Answer Result;
    double Seconds = 0;
    bool TimedOut() const;
};

// LookUp: the name looked up with gethostbyname, between the caller's Winsock start and end.
LookupResult LookUp(const std::string& name);

// The name under .invalid, a top-level domain reserved never to exist, that tells a resolver
// that invents answers from a list that answers everything.
extern const char kInvalidName[];

// ProbeInvalidName: the lookup of kInvalidName, made at the first call of the process only;
// asked_now, when given, says whether this call made it.
const LookupResult& ProbeInvalidName(bool* asked_now = nullptr);

// ResolverInventsAnswers: whether the DNS server answers kInvalidName with an address.
bool ResolverInventsAnswers();

// ZoneAnswersNotListed: whether zone answers 1.0.0.127, its entry never listed, with an
// address; asked once a zone in a process.
bool ZoneAnswersNotListed(const std::string& zone);

// MeaningOfLookup: what the answer to query_name means, asking the DNS server for the
// .invalid name and the zone's 1.0.0.127 only when the answer needs them.
varnok_engine::Meaning MeaningOfLookup(const std::string& query_name, const Answer& answer);

struct TextResult {
    std::string Text;           // the TXT records' text in UTF-8, cleaned for a console; "" if none
    double Seconds = 0;
};

// Explained: a query name's lookup with what it means: the answer, its meaning, the answer's
// worst address (for the meaning's words), and the list's own reason (asked only for a
// listing). What a person reads of it is the face's to say.
struct Explained {
    std::string QueryName;
    LookupResult Lookup;
    varnok_engine::Meaning Meaning = varnok_engine::Meaning::kNoAnswer;
    Address Code = 0;
    TextResult Reason;              // empty Text: no listing, or no TXT record
};

// ExplainLookup: query_name looked up, its answer's meaning and, under a listing, the reason.
Explained ExplainLookup(const std::string& query_name);

// LookUpText: the TXT records of name through DnsQuery_UTF8, each record's strings joined and
// decoded (DecodeReason), the records joined by " / ", cleaned and bounded for printing, a
// text that was cut marked as such.
TextResult LookUpText(const std::string& name);

// Windows Sockets for the life of the object, asked for the version the plug-in asks for.
class Winsock {
public:
    Winsock();
    ~Winsock();
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;
    int Error() const { return error_; }        // WSAStartup's result: 0 when started
private:
    int error_;
};

// SecondsNow: the performance counter's time in seconds, for timing a call.
double SecondsNow();


}  // namespace varnok_engine
