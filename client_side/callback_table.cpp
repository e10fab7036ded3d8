// The callbacks' names and argument counts, from the one list of them.
#include "client_side/callback_table.h"

namespace varnok_client_side {

const Callback Callbacks[kCallbackCount] = {
#define VARNOK_CALLBACK(name, ordinal, arguments) {"BKC_" #name, (arguments)},
#include "contract/callbacks.inc"
#undef VARNOK_CALLBACK
};

int ArgumentBytes(int index)
{
    return 4 * Callbacks[index].Arguments;
}

bool RemovedItsArguments(int index, int removed)
{
    return removed == ArgumentBytes(index);
}

}  // namespace varnok_client_side
