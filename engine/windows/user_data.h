// What Varnok keeps for the user between runs, in the user's local application data folder
// (%LOCALAPPDATA%\Varnok): the folder the window last installed the plug-in into, which the
// window opens next time and the daily watch checks. Each file there is written beside and
// moved over, so that a run that stops half-way leaves the old one whole.
#pragma once

#include <windows.h>

#include <string>

namespace varnok_engine {

// UserDataFolder: %LOCALAPPDATA%\Varnok with a separator after it, made when it is not there
// yet; "" when Windows names no such folder or it cannot be made (error says why).
std::string UserDataFolder(DWORD& error);

// InstalledFolder: the folder Install last copied the plug-in into, with its separator; ""
// when none is remembered, or the folder remembered no longer holds varnok.dll.
std::string InstalledFolder();

// RememberInstalledFolder: folder kept as the one Install copied into. Returns 0 or the error.
DWORD RememberInstalledFolder(const std::string& folder);

}  // namespace varnok_engine
