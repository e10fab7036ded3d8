// Windows Sockets behind the check's lookup seam.
#include "check/winsock_lookup.h"

#include <winsock2.h>

#include "contract/contract.h"

namespace varnok {

// A failed start is not examined: the lookups then fail as misses.
static void StartWinsock()
{
    WSADATA data;
    WSAStartup(kWinsockVersion, &data);
}

// Only whether any address came back matters, not which.
static bool LookUpName(const char* name) { return gethostbyname(name) != nullptr; }

static void CleanupWinsock() { WSACleanup(); }

const Resolver WinsockResolver = {StartWinsock, LookUpName, CleanupWinsock};

}  // namespace varnok
