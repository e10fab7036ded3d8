// varnok-try's lookups.
#include <winsock2.h>        // before windows.h, which would bring the old winsock.h
#include <windows.h>
#include <windns.h>

#include <cstdio>
#include <map>

#include "contract/contract.h"
#include "engine/windows/lookups.h"
#include "engine/windows/tool_resolver.h"
#include "engine/findings/list_reason.h"
#include "engine/findings/address_query.h"

namespace varnok_engine {

const char kInvalidName[] = "varnok-try-probe.invalid";

bool LookupResult::TimedOut() const
{
    return Result.Kind == Outcome::kNoAnswer && Seconds >= kTimedOutAfter;
}

double SecondsNow()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The name looked up as the plug-in does, with gethostbyname, between the caller's
// WSAStartup and WSACleanup; the reason for no address from WSAGetLastError, read at once.
LookupResult LookUp(const std::string& name)
{
    const LookupRecord lookup = AskSystem(name);
    LookupResult result;
    result.Result = lookup.Result;
    result.Seconds = lookup.Seconds;
    return result;
}

const LookupResult& ProbeInvalidName(bool* asked_now)
{
    static bool asked = false;
    static LookupResult probe;
    if (asked_now)
        *asked_now = !asked;
    if (!asked) {
        probe = LookUp(kInvalidName);
        asked = true;
    }
    return probe;
}

bool ResolverInventsAnswers()
{
    return ProbeInvalidName().Result.Kind == Outcome::kAddresses;
}

bool ZoneAnswersNotListed(const std::string& zone)
{
    static std::map<std::string, bool> answers;
    auto known = answers.find(zone);
    if (known == answers.end())
        known = answers.emplace(zone, LookUp(varnok::kUnlistedTestEntry + ("." + zone)).Result.Kind ==
                                          Outcome::kAddresses).first;
    return known->second;
}

Meaning MeaningOfLookup(const std::string& query_name, const Answer& answer)
{
    const std::string zone = ZoneOfQueryName(query_name);
    return MeaningOf(answer, ResolverInventsAnswers, [&] { return ZoneAnswersNotListed(zone); });
}

Explained ExplainLookup(const std::string& query_name)
{
    Explained explained;
    explained.QueryName = query_name;
    explained.Lookup = LookUp(query_name);
    const Answer& answer = explained.Lookup.Result;
    explained.Meaning = MeaningOfLookup(query_name, answer);
    explained.Code = answer.Addresses.empty() ? 0 : WorstAddress(answer.Addresses);
    if (IsListing(explained.Meaning))
        explained.Reason = LookUpText(query_name);
    return explained;
}

TextResult LookUpText(const std::string& name)
{
    const double start = SecondsNow();
    // DnsQuery_UTF8 hands the records' strings back as the bytes the list sent; DnsQuery_A
    // would turn them into the ANSI code page, in which a Japanese reason is lost.
    DNS_RECORDA* records = nullptr;
    const DNS_STATUS status = DnsQuery_UTF8(name.c_str(), DNS_TYPE_TEXT, DNS_QUERY_STANDARD,
                                            nullptr, &records, nullptr);
    TextResult result;
    result.Seconds = SecondsNow() - start;
    // No TXT record, or none to be had: the reason line is left out, as a list without texts
    // publishes none; the answer line has said what the address lookup gave.
    if (status != 0 || !records)
        return result;
    std::string text;
    for (const DNS_RECORDA* record = records; record; record = record->pNext) {
        if (record->wType != DNS_TYPE_TEXT || record->Flags.S.Section != DnsSectionAnswer)
            continue;
        // A long text comes in strings of 255 bytes, which may part a character: a record's
        // strings are joined before they are decoded.
        std::string one;
        for (DWORD i = 0; i < record->Data.TXT.dwStringCount; ++i)
            one += record->Data.TXT.pStringArray[i] ? record->Data.TXT.pStringArray[i] : "";
        text += (text.empty() ? "" : " / ") + DecodeReason(one);
    }
    DnsRecordListFree(reinterpret_cast<PDNS_RECORD>(records), DnsFreeRecordList);
    result.Text = CleanReason(text, kReasonBytes);
    return result;
}

Winsock::Winsock()
{
    WSADATA data;
    error_ = WSAStartup(varnok::kWinsockVersion, &data);    // the version the plug-in asks for
}

Winsock::~Winsock()
{
    if (error_ == 0)
        WSACleanup();
}

}  // namespace varnok_engine
