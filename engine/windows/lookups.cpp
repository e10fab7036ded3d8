// The system resolver's seam, the lists' TXT texts, Windows Sockets and the clock.
#include <winsock2.h>        // before windows.h, which would bring the old winsock.h
#include <windows.h>
#include <windns.h>

#include "contract/contract.h"
#include "engine/windows/lookups.h"
#include "engine/windows/tool_resolver.h"
#include "engine/findings/list_reason.h"

namespace varnok_engine {

double SecondsNow()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LookupSeam SystemLookups()
{
    return {AskSystem, LookUpText};
}

std::string LookUpText(const std::string& name)
{
    // DnsQuery_UTF8 hands the records' strings back as the bytes the list sent; DnsQuery_A
    // would turn them into the ANSI code page, in which a Japanese reason is lost.
    DNS_RECORDA* records = nullptr;
    const DNS_STATUS status = DnsQuery_UTF8(name.c_str(), DNS_TYPE_TEXT, DNS_QUERY_STANDARD,
                                            nullptr, &records, nullptr);
    // No TXT record, or none to be had: the reason line is left out, as a list without texts
    // publishes none; the answer line has said what the address lookup gave.
    if (status != 0 || !records)
        return "";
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
    return CleanReason(text, kReasonBytes);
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
