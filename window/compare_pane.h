// Compare lists: a window of its own, owned by the main window, where the user gives a folder
// of good mail and a folder of spam (dropped on their boxes or chosen) and sees each zone
// ticked in the main window measured on them: the good mail it flags, the spam it catches (a
// bar a row), what the numbers advise, and a button that switches off, in the main window's
// zone list, the zones they advise against. The run is the engine's comparison, the one
// varnok-try --good --spam makes.
#pragma once

#include <windows.h>

namespace varnok_window {

// OpenCompare: the Compare lists window shown and brought to the front, made on first use.
void OpenCompare();

// CompareDialogMessage: whether message was the Compare lists window's keyboard (Tab, access
// keys, Enter, Esc) and was handled as a dialog handles it.
bool CompareDialogMessage(MSG& message);

}  // namespace varnok_window
