// The IPv4 ranges that no public blacklist lists: private networks, shared address space,
// link-local and loopback. The plug-in asks for addresses in them all the same; the dry run
// marks them, so that a user learns why they never hit. Portable.
#pragma once

#include <string>

#include "try/catalog.h"

namespace varnok_try {

enum class AddressRange { kPublic, kPrivate, kShared, kLinkLocal, kLoopback };

// RangeOf: the range of a dotted IPv4 address as the plug-in logs it; kPublic for any other
// address and for text that is no address.
AddressRange RangeOf(const std::string& address);

// RangeMark: the catalog text that marks an address of the range (kPublic has none: it
// returns Text::kCount).
Text RangeMark(AddressRange range);

}  // namespace varnok_try
