// The plug-in's callbacks as the mail client knows them: each one's name and argument count,
// in ordinal order, and what the client checks of a loaded plug-in against them.
//
// Portable: no Windows header, so that the native unit tests cover it. MissingCallbacks()
// names the callbacks a DLL does not export; RemovedItsArguments() says whether a callback
// took as many bytes of arguments off the stack as stdcall wants. client_side/plugin_calls.h
// loads and calls a DLL with them.
#pragma once

#include <vector>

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

// MissingCallbacks: the names of the callbacks whose entry in functions (what a DLL exports,
// in ordinal order) is null, in ordinal order; empty when it exports all of them.
template <typename Function>
std::vector<const char*> MissingCallbacks(const Function (&functions)[kCallbackCount])
{
    std::vector<const char*> missing;
    for (int index = 0; index < kCallbackCount; ++index) {
        if (!functions[index])
            missing.push_back(Callbacks[index].Name);
    }
    return missing;
}

// ArgumentBytes: the bytes of arguments the callback at index takes off the stack as stdcall
// wants, 4 a 32-bit argument. RemovedItsArguments: whether removed, the bytes a call of it
// took, is that many.
int ArgumentBytes(int index);
bool RemovedItsArguments(int index, int removed);

}  // namespace varnok_client_side
