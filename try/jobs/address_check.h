// The address check: an IPv4 address looked up in every zone of the zone list, as the plug-in
// would ask for it, one line a zone with the query name, the answer and what it means, and
// the list's own reason under each listing.
#pragma once

#include <string>

#include "try/console/options.h"

namespace varnok_try {

// RunAddressCheck: options.Addresses looked up in the zones of the --zone names or of the
// varnok.rbl beside dll. Returns the exit status: 1 when a zone gave no answer or an answer
// that is no list's yes or no.
int RunAddressCheck(const Options& options, const std::string& dll);

}  // namespace varnok_try
