// The numbers the mail client and the plug-in agree on: the action code BKC_OnBeforeFilter
// sets, the layout of the plug-in info record, and the host's function names in slot order
// with the slots the plug-in names. Portable: no Windows header, so check/ can use it too.
#pragma once

#include <string_view>

namespace varnok {

// BKC_OnBeforeFilter's action code: the host adds the returned text to the message's header.
constexpr int kActionAddToHeader = 8;

// What BKC_OnBeforeFilter returns: 1, the text pointer is set and the host reads it. Every
// other callback returns 0.
constexpr int kBeforeFilterDone = 1;

// The host version gate: a host whose version text is at most kVersionGateLength characters
// and sorts before kVersionGate is accepted without BKA_SetStatus; any other needs it.
inline constexpr char kVersionGate[] = "2.00.06";
constexpr int kVersionGateLength = 7;

// The plug-in info record: four texts, each written at the start of its field with its NUL.
// Name, vendor and version have fields of 80 bytes; the description's field is the host's.
constexpr int kInfoFieldSize = 80;
constexpr int kInfoNameOffset = 0;
constexpr int kInfoVendorOffset = kInfoNameOffset + kInfoFieldSize;
constexpr int kInfoVersionOffset = kInfoVendorOffset + kInfoFieldSize;
constexpr int kInfoDescriptionOffset = kInfoVersionOffset + kInfoFieldSize;
static_assert(kInfoDescriptionOffset == 240, "the description field begins at byte 240");

// The host functions in slot order; the list is kept in a file of its own because the build
// reads it too, for the programs that play the mail client.
inline constexpr const char* kHostFunctionNames[] = {
#include "contract/host_functions.inc"
};
constexpr int kHostSlots = sizeof kHostFunctionNames / sizeof kHostFunctionNames[0];

// HostSlot: the slot of the named host function, or -1 when the table has no such name.
constexpr int HostSlot(std::string_view name)
{
    for (int slot = 0; slot < kHostSlots; ++slot) {
        if (name == kHostFunctionNames[slot])
            return slot;
    }
    return -1;
}

constexpr int kGetVersionSlot = HostSlot("BKA_GetVersion");
constexpr int kSetStatusSlot = HostSlot("BKA_SetStatus");     // the optional ones
constexpr int kNextUnreadSlot = HostSlot("BKA_NextUnread");

static_assert(kHostSlots == 56, "the host exports 56 functions for plug-ins");
static_assert(kGetVersionSlot >= 0, "BKA_GetVersion is in the table");
static_assert(kSetStatusSlot == HostSlot("BKA_GetStatus") + 1 &&
                  kSetStatusSlot + 1 == HostSlot("BKA_ComposeMail"),
              "BKA_SetStatus lies between BKA_GetStatus and BKA_ComposeMail");
static_assert(kNextUnreadSlot == kHostSlots - 1, "BKA_NextUnread takes the last slot");

}  // namespace varnok
