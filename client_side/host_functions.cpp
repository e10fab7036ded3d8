// The host functions a plug-in binds: one that answers the version, one stub for the rest.
#include "client_side/host_functions.h"

namespace varnok_client_side {

std::string HostVersion = kHostVersionDefault;
unsigned long VersionCalls;

}  // namespace varnok_client_side

extern "C" LPCSTR WINAPI BKA_GetVersion()
{
    ++varnok_client_side::VersionCalls;
    return varnok_client_side::HostVersion.c_str();
}

// Never called by a plug-in that keeps to the interface; it only looks the names up.
extern "C" int WINAPI HostFunctionStub()
{
    return 0;
}
