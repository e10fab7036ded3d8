// The console's lines that the jobs share: what a job tells of its zone list (a missing or
// unreadable list, a ".txt" twin beside it), and that Windows Sockets would not start.
#pragma once

#include <string>
#include <vector>

#include "engine/findings/notes.h"

namespace varnok_console {

using namespace varnok_engine;

// SayNote: the note's text in the run's language, Windows' words for its error as its last
// argument; SayNotes: each note a line.
void SayNote(const Note& note);
void SayNotes(const std::vector<Note>& notes);

// SayWinsockFailed: that no lookup can be made, and why (error: WSAStartup's).
void SayWinsockFailed(int error);

}  // namespace varnok_console
