// Query names asked ahead of the plug-in, many at once: each distinct name once, through the
// same system resolver the plug-in asks (gethostbyname), on Windows' own thread pool, with
// never more than a given number in flight. The plug-in is then answered from what came.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/windows/tool_resolver.h"

namespace varnok_engine {

// AskAhead: every name of names asked, at most in_flight at once, between a Winsock start
// and end the caller holds; asked(count) is called on the caller's thread now and then with
// the names answered so far. A name the pool could not take is asked on the caller's thread.
AskedAhead AskAhead(const std::vector<std::string>& names, int in_flight,
                    const std::function<void(std::size_t asked)>& asked);

}  // namespace varnok_engine
