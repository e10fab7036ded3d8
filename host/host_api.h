// HostApi: the mail client's exported functions, as the plug-in finds them, and the host
// version gate.
//
// Bind() looks the 54 required BKA_ functions up by name in the process's main executable,
// then the two optional ones, and accepts the host when its version text is short and sorts
// before the version gate, or when it exports BKA_SetStatus. The plug-in calls none of the
// host's functions but BKA_GetVersion, and that one only in Bind(). The names and their
// slots, the gate and its length are in contract/host_interface.h.
#pragma once

#include <windows.h>

#include "contract/host_interface.h"

namespace varnok {

class HostApi {
public:
    // Returns 1 when the host's functions are bound and the host is accepted, else 0,
    // leaving HostModule null. Once bound, returns 1 at once.
    int Bind();

    FARPROC Slots[kHostSlots];      // host functions in slot order; null where not bound
    HMODULE HostModule;             // null while unbound
};

}  // namespace varnok
