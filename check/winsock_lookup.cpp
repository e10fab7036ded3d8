// Windows Sockets behind the check's lookup seam.
#include "check/winsock_lookup.h"

#include <winsock2.h>

namespace varnok {

// Version 2.0 is asked for; a failed start is not examined: the lookups then fail as misses.
static void StartWinsock()
{
    WSADATA data;
    WSAStartup(0x0002, &data);
}

// Only whether any address came back matters, not which.
static bool LookUpName(const char* name) { return gethostbyname(name) != nullptr; }

static void CleanupWinsock() { WSACleanup(); }

const Resolver WinsockResolver = {StartWinsock, LookUpName, CleanupWinsock};

}  // namespace varnok
