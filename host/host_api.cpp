// Binding the mail client's functions and the host version gate.
#include "host/host_api.h"

#include "host/version_gate.h"

namespace varnok {

int HostApi::Bind()
{
    if (HostModule)
        return 1;
    HostModule = GetModuleHandleA(nullptr);
    if (!HostModule)
        return 0;

    // The names are looked up in slot order, except that the two optional ones come after
    // all the required ones.
    for (int slot = 0; slot < kHostSlots; ++slot) {
        if (slot == kSetStatusSlot || slot == kNextUnreadSlot)
            continue;
        Slots[slot] = GetProcAddress(HostModule, kHostFunctionNames[slot]);
        if (!Slots[slot]) {
            HostModule = nullptr;   // the names after it are not looked up
            return 0;
        }
    }
    Slots[kSetStatusSlot] = GetProcAddress(HostModule, kHostFunctionNames[kSetStatusSlot]);
    Slots[kNextUnreadSlot] = GetProcAddress(HostModule, kHostFunctionNames[kNextUnreadSlot]);

    // The version is compared as text, and only when it is short enough: 2.1 sorts after
    // the gate, 2.00.06, and so needs BKA_SetStatus like any newer host.
    using GetVersionFunction = LPCSTR(WINAPI*)();
    const auto get_version =
        reinterpret_cast<GetVersionFunction>(reinterpret_cast<void*>(Slots[kGetVersionSlot]));
    const LPCSTR version = get_version();
    if (HostAccepted(version, lstrlenA, lstrcmpA, Slots[kSetStatusSlot] != nullptr))
        return 1;
    HostModule = nullptr;
    return 0;
}

}  // namespace varnok
