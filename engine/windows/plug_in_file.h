// The plug-in's file as varnok-try finds it before anything else is done with it: there, read,
// and a 32-bit DLL that exports the mail client's callbacks; said in the words of its fault
// before Windows answers a load with "bad format" (error 193), or a job reads the zone list
// beside a file that is no plug-in.
#pragma once

#include <string>
#include <vector>

#include "engine/findings/notes.h"

namespace varnok_engine {

// PlugInFileNotes: why the file at dll is no plug-in the mail client could load (missing,
// unreadable, empty, not a 32-bit DLL, no BKC_ exports); none when it may be one, which only
// loading it tells for sure. A missing file, a text and a program are worded for face: the
// console's user gave the wrong --dll, the window's has the wrong file in the folder.
std::vector<Note> PlugInFileNotes(const std::string& dll, Face face = Face::kConsole);

}  // namespace varnok_engine
