// The console's lines that the jobs share: what a job tells of its zone list (a missing or
// unreadable list, a ".txt" twin beside it), and that Windows Sockets would not start.
#pragma once

#include <string>
#include <vector>

#include "try/jobs/zone_list_input.h"

namespace varnok_try {

// SayNotices: each notice a line, in the run's language, Windows' words for its error filled in.
void SayNotices(const std::vector<Notice>& notices);

// SayWinsockFailed: that no lookup can be made, and why (error: WSAStartup's).
void SayWinsockFailed(int error);

// SayNoZoneList: what a missing zone list beside the plug-in means, and what to do.
void SayNoZoneList(const std::string& path);

// SayIfTxtBeside: when path + ".txt" stands beside path, as Notepad's "Save as" leaves the
// edited list, which of the two the plug-in reads and how to make the edited one it.
void SayIfTxtBeside(const std::string& path);

}  // namespace varnok_try
