// The plug-in module: its module-wide objects, its entry routine with the load sequence, and
// the callbacks the mail client calls (contract/callbacks.inc lists them). Only
// BKC_OnPlugInInfo and BKC_OnBeforeFilter do anything; the others read no argument, touch no
// state and return 0.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/winsock_lookup.h"
#include "contract/host_interface.h"
#include "contract/module_path.h"
#include "log/activity_log.h"
#include "zones/zone_list_file.h"
#include "host/host_api.h"

using namespace varnok;

// Module-wide objects. ZoneList is constructed before ResultHeaderBlock and so destroyed
// after it; HostApi and the paths are zero-initialised and need no construction.
static HostApi Host;
static std::vector<std::string> ZoneList;
static std::string ResultHeaderBlock;
static char ZoneListPath[kPathArea];
static char LogPath[kPathArea];

// A truncated module name may come back without its NUL on older systems, so the last byte
// read is always made one: the four characters of the extension then still fit.
static void DerivePath(HINSTANCE instance, char (&path)[kPathArea], const char* extension)
{
    GetModuleFileNameA(instance, path, kModuleNameMax);
    path[kModuleNameMax - 1] = '\0';
    ReplaceExtension(path, extension);
}

// A host refused by Bind() leaves no trace: no path, no log, no zone list, no message.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    if (!Host.Bind())
        return FALSE;
    DerivePath(instance, ZoneListPath, kZoneListExtension);
    DerivePath(instance, LogPath, kLogExtension);
    OpenActivityLog(LogPath);
    LoadZoneList(ZoneListPath, ZoneList, WriteActivityLog);   // after the open: entries go there
    return TRUE;
}

// The texts of the plug-in info record.
static const char kPlugInName[] = "Becky! Varnok plug-in";
static const char kVendor[] = "Quillon";
static const char kVersion[] = VARNOK_INFO_VERSION;     // from project(VERSION)
// The description is Shift-JIS: "RBL wo sanshou shi, sono kekka wo header ni tsuika shimasu."
static const char kDescription[] =
    "RBL\x82\xF0\x8E\x51\x8F\xC6\x82\xB5\x81\x43\x82\xBB\x82\xCC\x8C\x8B\x89\xCA\x82\xF0"
    "\x83\x77\x83\x62\x83\x5F\x81\x5B\x82\xC9\x92\xC7\x89\xC1\x82\xB5\x82\xDC\x82\xB7\x81\x44";
static_assert(sizeof kPlugInName <= kInfoFieldSize && sizeof kVendor <= kInfoFieldSize &&
                  sizeof kVersion <= kInfoFieldSize,
              "each text and its NUL fit their field");

// Each text goes to the start of its field with its NUL; the bytes behind it keep what the
// host put there.
extern "C" int WINAPI BKC_OnPlugInInfo(char* info)
{
    std::memcpy(info + kInfoNameOffset, kPlugInName, sizeof kPlugInName);
    std::memcpy(info + kInfoVendorOffset, kVendor, sizeof kVendor);
    std::memcpy(info + kInfoVersionOffset, kVersion, sizeof kVersion);
    std::memcpy(info + kInfoDescriptionOffset, kDescription, sizeof kDescription);
    return 0;
}

// The result stays in ResultHeaderBlock, where the host reads it, until the next call, which
// reuses its storage. Running out of memory does not throw into the host: the call then hands
// back the block of a message without hits, from storage that needs no allocation.
extern "C" int WINAPI BKC_OnBeforeFilter(const char* text, int* action, char** result)
{
    const char* block =
        CheckMessageOrNoHit(ResultHeaderBlock, text, ZoneList, WinsockResolver, WriteActivityLog);
    *action = kActionAddToHeader;
    *result = const_cast<char*>(block);
    return kBeforeFilterDone;
}

extern "C" {
int WINAPI BKC_OnStart() { return 0; }
int WINAPI BKC_OnExit() { return 0; }
int WINAPI BKC_OnMenuInit(void*, void*, int) { return 0; }
int WINAPI BKC_OnOpenFolder(const char*) { return 0; }
int WINAPI BKC_OnOpenMail(const char*) { return 0; }
int WINAPI BKC_OnEveryMinute() { return 0; }
int WINAPI BKC_OnOpenCompose(void*, int) { return 0; }
int WINAPI BKC_OnOutgoing(void*, int) { return 0; }
int WINAPI BKC_OnKeyDispatch(void*, int, int) { return 0; }
int WINAPI BKC_OnRetrieve(const char*, const char*) { return 0; }
int WINAPI BKC_OnSend(const char*) { return 0; }
int WINAPI BKC_OnFinishRetrieve(int) { return 0; }
int WINAPI BKC_OnPlugInSetup(void*) { return 0; }
int WINAPI BKC_OnDragDrop(const char*, const char*, int, int) { return 0; }
}

// ArgumentCount: the number of arguments of a callback, each of them 32 bits wide.
template <class Result, class... Arguments>
constexpr int ArgumentCount(Result(WINAPI*)(Arguments...))
{
    static_assert(((sizeof(Arguments) == 4) && ...), "a callback takes 32-bit arguments");
    return static_cast<int>(sizeof...(Arguments));
}

// Each callback of the list is defined here with the arguments the list gives it, which the
// .def file's stdcall decorations were written from.
#define VARNOK_CALLBACK(name, ordinal, arguments)                      \
    static_assert(ArgumentCount(&BKC_##name) == (arguments),             \
                  "BKC_" #name " takes the arguments contract/callbacks.inc gives it");
#include "contract/callbacks.inc"
#undef VARNOK_CALLBACK
