// A Windows command line written from its arguments, as the second run of varnok-try gets
// it: Windows hands a program one line, and the C runtime splits it back into arguments by
// its own rules of quotes and backslashes, which the writing here mirrors.
#pragma once

#include <string>

namespace varnok_engine {

// QuoteArgument: argument written for a Windows command line, so that the C runtime's
// reading of the line gives it back unchanged (backslashes doubled only before a quote).
std::string QuoteArgument(const std::string& argument);

}  // namespace varnok_engine
