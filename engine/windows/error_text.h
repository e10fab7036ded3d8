// Windows' own words for an error code, for a sentence of varnok-try's: a job keeps the code
// where the call failed, and a face says it with ErrorText in the run's language.
#pragma once

#include <windows.h>

#include <string>

#include "engine/findings/catalog.h"

namespace varnok_engine {

// ErrorText: "error N: what Windows says of it", on one line, Windows' text in Windows' own
// language and our words around it in language.
std::string ErrorText(Language language, DWORD error);

}  // namespace varnok_engine
