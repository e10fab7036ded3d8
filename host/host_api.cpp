// Binding the mail client's functions and the host version gate.
#include "host/host_api.h"

namespace varnok {

// Slot order. The names are looked up in this order too, except that the two optional ones,
// BKA_SetStatus and BKA_NextUnread, come after all the required ones.
const char* const HostApi::SlotNames[kHostSlots] = {
    "BKA_GetVersion", "BKA_Command", "BKA_GetWindowHandles", "BKA_RegisterCommand",
    "BKA_RegisterUICallback", "BKA_GetDataFolder", "BKA_GetTempFolder",
    "BKA_GetTempFileName", "BKA_GetCurrentMailBox", "BKA_SetCurrentMailBox",
    "BKA_GetCurrentFolder", "BKA_SetCurrentFolder", "BKA_GetFolderDisplayName",
    "BKA_SetMessageText", "BKA_GetCurrentMail", "BKA_SetCurrentMail", "BKA_GetNextMail",
    "BKA_SetSel", "BKA_AppendMessage", "BKA_MoveSelectedMessages", "BKA_GetStatus",
    "BKA_SetStatus", "BKA_ComposeMail", "BKA_GetCharSet", "BKA_GetSource", "BKA_SetSource",
    "BKA_GetHeader", "BKA_GetText", "BKA_SetText", "BKA_GetSpecifiedHeader",
    "BKA_SetSpecifiedHeader", "BKA_CompGetCharSet", "BKA_CompGetSource", "BKA_CompSetSource",
    "BKA_CompGetHeader", "BKA_CompGetSpecifiedHeader", "BKA_CompSetSpecifiedHeader",
    "BKA_CompGetText", "BKA_CompSetText", "BKA_CompAttachFile", "BKA_Alloc", "BKA_ReAlloc",
    "BKA_Free", "BKA_ISO_2022_JP", "BKA_ISO_2022_KR", "BKA_HZ_GB2312", "BKA_ISO_8859_2",
    "BKA_EUC_JP", "BKA_UTF_7", "BKA_UTF_8", "BKA_B64Convert", "BKA_QPConvert",
    "BKA_MIMEHeader", "BKA_SerializeRcpts", "BKA_Connect", "BKA_NextUnread",
};

int HostApi::Bind()
{
    if (HostModule)
        return 1;
    HostModule = GetModuleHandleA(nullptr);
    if (!HostModule)
        return 0;

    for (int slot = 0; slot < kHostSlots; ++slot) {
        if (slot == kSetStatusSlot || slot == kNextUnreadSlot)
            continue;
        Slots[slot] = GetProcAddress(HostModule, SlotNames[slot]);
        if (!Slots[slot]) {
            HostModule = nullptr;   // the names after it are not looked up
            return 0;
        }
    }
    Slots[kSetStatusSlot] = GetProcAddress(HostModule, SlotNames[kSetStatusSlot]);
    Slots[kNextUnreadSlot] = GetProcAddress(HostModule, SlotNames[kNextUnreadSlot]);

    // The version is compared as text, and only when it is at most seven characters long:
    // 2.1 sorts after 2.00.06, and so needs BKA_SetStatus like any newer host.
    using GetVersionFunction = LPCSTR(WINAPI*)();
    const LPCSTR version = reinterpret_cast<GetVersionFunction>(reinterpret_cast<void*>(Slots[0]))();
    if (lstrlenA(version) <= 7 && lstrcmpA(version, "2.00.06") < 0)
        return 1;
    if (Slots[kSetStatusSlot])
        return 1;
    HostModule = nullptr;
    return 0;
}

}  // namespace varnok
