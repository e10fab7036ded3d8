// The host functions a plug-in binds: one that answers the version, one stub for the rest.
#include "hosting/host_functions.h"

namespace varnok_hosting {

std::string HostVersion = kHostVersionDefault;
unsigned long VersionCalls;

}  // namespace varnok_hosting

extern "C" LPCSTR WINAPI BKA_GetVersion()
{
    ++varnok_hosting::VersionCalls;
    return varnok_hosting::HostVersion.c_str();
}

// Never called by a plug-in that keeps to the interface; it only looks the names up.
extern "C" int WINAPI HostFunctionStub()
{
    return 0;
}
