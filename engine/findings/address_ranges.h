// The IPv4 ranges that no public blacklist lists: private networks, shared address space,
// link-local and loopback. The plug-in asks for addresses in them all the same; the dry run
// marks them, so that a user learns why they never hit. Portable.
#pragma once

#include "engine/findings/catalog.h"
#include "engine/findings/ipv4_address.h"

namespace varnok_engine {

enum class AddressRange { kPublic, kPrivate, kShared, kLinkLocal, kLoopback };

// RangeOf: the range of address; kPublic for any address outside them.
AddressRange RangeOf(Address address);

// RangeMark: the catalog text that marks an address of range, any range but kPublic, which
// has no mark.
NamedText<0> RangeMark(AddressRange range);

}  // namespace varnok_engine
