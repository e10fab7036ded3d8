// varnok-try's lookups.
#include <winsock2.h>        // before windows.h, which would bring the old winsock.h
#include <windows.h>

#include <cstdio>

#include "host/contract.h"
#include "try/lookups.h"

namespace varnok_try {

// The name looked up as the plug-in does, with gethostbyname, between the caller's
// WSAStartup and WSACleanup.
LookupResult LookUp(const std::string& name)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const hostent* host = gethostbyname(name.c_str());
    QueryPerformanceCounter(&end);
    LookupResult result;
    result.Seconds = static_cast<double>(end.QuadPart - start.QuadPart) /
                     static_cast<double>(frequency.QuadPart);
    if (host && host->h_addrtype == AF_INET && host->h_length == 4) {
        for (char** entry = host->h_addr_list; *entry; ++entry) {
            const unsigned char* b = reinterpret_cast<const unsigned char*>(*entry);
            result.Addresses.push_back(static_cast<Address>(b[0]) << 24 | b[1] << 16 |
                                       b[2] << 8 | b[3]);
        }
    }
    return result;
}

Winsock::Winsock()
{
    WSADATA data;
    WSAStartup(varnok::kWinsockVersion, &data);    // the version the plug-in asks for
}

Winsock::~Winsock()
{
    WSACleanup();
}

std::string FormatSeconds(double seconds)
{
    char text[32];
    if (seconds < 1.0)
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
    else
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

}  // namespace varnok_try
