// The mail client's BKA_ functions, as the programs that play its part export them.
//
// A plug-in binds the host's functions by name from the process's main executable and calls
// only BKA_GetVersion. The program's .def file (cmake/host_functions.cmake) exports
// BKA_GetVersion under its own name and every other name as an alias of HostFunctionStub.
// The program sets HostVersion before the first load; VersionCalls counts the calls.
#pragma once

#include <windows.h>

#include <string>

extern "C" LPCSTR WINAPI BKA_GetVersion();
extern "C" int WINAPI HostFunctionStub();

namespace varnok_client_side {

// The version text a current mail client answers, which these programs answer unless told
// otherwise. It is the host's own fact, not the plug-in's version gate (contract/
// host_interface.h), though the two are the same text today: a current host is not older
// than the gate, so the plug-in wants its BKA_SetStatus, which these programs export.
inline constexpr char kHostVersionDefault[] = "2.00.06";

extern std::string HostVersion;     // the text BKA_GetVersion answers
extern unsigned long VersionCalls;  // BKA_GetVersion calls so far in this process

}  // namespace varnok_client_side
