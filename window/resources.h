// The numbers of Varnok Setup.exe's own resources, which window.rc gives them and the window
// loads them by. Read by the resource compiler too: macros alone.
#pragma once

#define VARNOK_SETUP_ICON 1
