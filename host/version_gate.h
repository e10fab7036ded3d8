// The host version gate's decision, apart from the platform calls that feed it.
//
// Portable: no Windows header, so that the native unit tests cover it. HostApi::Bind() hands
// in the host's version text, the platform's own length and comparison (lstrlenA, lstrcmpA)
// and whether the host exports BKA_SetStatus.
#pragma once

#include "contract/host_interface.h"

namespace varnok {

// HostAccepted: true when a host with this version text is accepted: the text is at most
// kVersionGateLength characters and compare(version, kVersionGate) is below 0, or the host
// exports BKA_SetStatus. A longer text is never compared: the comparison is the platform's,
// locale-aware, and is asked only of a text short enough for the gate.
template <typename Length, typename Compare>
bool HostAccepted(const char* version, Length length, Compare compare, bool has_set_status)
{
    if (length(version) <= kVersionGateLength && compare(version, kVersionGate) < 0)
        return true;
    return has_set_status;
}

}  // namespace varnok
