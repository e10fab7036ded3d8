// varnok-try's one way out: a line for the person at the console, and Windows' own words for
// an error. Every line the tool prints goes through Say.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "try/catalog.h"

namespace varnok_try {

// The language of every text said; main sets it before anything is said.
extern Language CurrentLanguage;

// Say: the catalog's text in the current language, its placeholders filled from arguments.
void Say(Text text, const std::vector<std::string>& arguments = {});

// Say: one line, with its line end, written out at once.
void Say(const std::string& line);

// ErrorText: "error N: what Windows says of it", on one line.
std::string ErrorText(DWORD error);

}  // namespace varnok_try
