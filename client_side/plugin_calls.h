// Loading a plug-in DLL and calling its callbacks, as the mail client does.
//
// LoadPlugIn() loads a DLL with LoadLibraryA and looks each callback of callback_table.h up by
// name; a missing one is left null, and MissingCallbacks() names them for the caller to
// report.
// CallCallback() calls one with 32-bit arguments as stdcall and says how many argument bytes
// the callee took off the stack, so a callback built with the wrong argument count is found
// (RemovedItsArguments) instead of corrupting the caller.
#pragma once

#include <windows.h>

#include <vector>

#include "client_side/callback_table.h"
#include "contract/host_interface.h"

namespace varnok_client_side {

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
inline std::vector<const char*> MissingCallbacks(const PlugIn& plugin)
{
    return MissingCallbacks(plugin.Functions);
}

// A pointer as the 32-bit argument the host passes.
inline DWORD Argument(const void* pointer)
{
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pointer));
}

}  // namespace varnok_client_side
