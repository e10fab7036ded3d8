// Loading a plug-in DLL and calling its callbacks, as the mail client does.
//
// LoadPlugIn() loads a DLL with LoadLibraryA and looks each callback of contract/callbacks.inc
// up by name; a missing one is left null, and MissingCallbacks() names them for the caller to
// report.
// CallCallback() calls one with 32-bit arguments as stdcall and says how many argument bytes
// the callee took off the stack, so a callback built with the wrong argument count is found
// (RemovedItsArguments) instead of corrupting the caller.
#pragma once

#include <windows.h>

#include <vector>

#include "contract/host_interface.h"

namespace varnok_client_side {

// The callbacks in ordinal order, from contract/callbacks.inc: kOnStart for BKC_OnStart, and so
// on; an index is the ordinal less one.
enum CallbackIndex {
#define VARNOK_CALLBACK(name, ordinal, arguments) k##name,
#include "contract/callbacks.inc"
#undef VARNOK_CALLBACK
    kCallbackCount
};
#define VARNOK_CALLBACK(name, ordinal, arguments)                        \
    static_assert(k##name == (ordinal) - 1,                              \
                  "BKC_" #name ": contract/callbacks.inc lists the callbacks in ordinal order");
#include "contract/callbacks.inc"
#undef VARNOK_CALLBACK

struct Callback {
    const char* Name;
    int Arguments;              // 32-bit arguments, removed by the callee
};

extern const Callback Callbacks[kCallbackCount];

// The plug-in info record as this host hands it over: the three 80-byte fields of
// contract/host_interface.h, then a description field of the host's choosing.
constexpr int kInfoDescriptionField = 256;
constexpr int kInfoRecordSize = varnok::kInfoDescriptionOffset + kInfoDescriptionField;

struct PlugIn {
    HMODULE Module = nullptr;
    FARPROC Functions[kCallbackCount] = {};     // null where the DLL does not export one
};

// LoadPlugIn: loads the DLL at path. Returns 0 with plugin filled, or GetLastError() of the
// refused load.
DWORD LoadPlugIn(const char* path, PlugIn& plugin);

// CallCallback: calls the callback with Callbacks[index].Arguments arguments and returns its
// result; removed gets the argument bytes the callee took (4 a 32-bit argument, as wanted).
int CallCallback(const PlugIn& plugin, int index, const DWORD* arguments, int& removed);

// MissingCallbacks: the names of the callbacks the loaded plugin does not export, in ordinal
// order; empty when it exports all of them.
std::vector<const char*> MissingCallbacks(const PlugIn& plugin);

// ArgumentBytes: the bytes of arguments the callback at index takes off the stack as stdcall
// wants, 4 a 32-bit argument. RemovedItsArguments: whether removed, as CallCallback gave it,
// is that many.
int ArgumentBytes(int index);
bool RemovedItsArguments(int index, int removed);

// A pointer as the 32-bit argument the host passes.
inline DWORD Argument(const void* pointer)
{
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pointer));
}

}  // namespace varnok_client_side
