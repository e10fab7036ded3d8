// The copy's run on Windows' side: the plug-in's copy loaded as the mail client loads it, a
// message handed to BKC_OnBeforeFilter as the mail client hands it, and the copy's log read
// back.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "client_side/plugin_calls.h"
#include "engine/findings/notes.h"

namespace varnok_engine {

// LoadCopy: loads the copy at path into plugin; the notes say why it was refused, empty when
// it is loaded. A DLL that lacks a callback is refused here: the mail client would call it.
std::vector<Note> LoadCopy(const std::string& copy, varnok_client_side::PlugIn& plugin);

// UnloadCopy: the loaded copy unloaded, at the end of the run.
void UnloadCopy(const varnok_client_side::PlugIn& plugin);

// What one BKC_OnBeforeFilter call handed back.
struct FilterCall {
    int Action = -1;
    int Result = 0;
    const char* Block = nullptr;        // the plug-in's own text, read before its next call
    int Removed = 0;                    // argument bytes it took off the stack
    int Pushed = 0;                     // argument bytes the mail client pushes
    double Seconds = 0;
};

// CallBeforeFilter: text, NUL-terminated, handed to the plug-in as the mail client hands a
// message, and timed.
FilterCall CallBeforeFilter(const varnok_client_side::PlugIn& plugin, const std::string& text);

// ReadLogLines: the lines of the log at path, each without its CR LF; error gets 0, or why
// the file could not be read (then no line).
std::vector<std::string> ReadLogLines(const std::string& path, DWORD& error);

}  // namespace varnok_engine
