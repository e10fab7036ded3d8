// The host functions a plug-in binds: one that answers the version, one stub for the rest.
#include "hosting/host_functions.h"

namespace varnok_tools {

std::string HostVersion = kHostVersionDefault;
unsigned long VersionCalls;

}  // namespace varnok_tools

extern "C" LPCSTR WINAPI BKA_GetVersion()
{
    ++varnok_tools::VersionCalls;
    return varnok_tools::HostVersion.c_str();
}

// Never called by a plug-in that keeps to the interface; it only looks the names up.
extern "C" int WINAPI HostFunctionStub()
{
    return 0;
}
