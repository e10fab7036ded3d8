// The zone list doctor: the notes on each line of the zone list, then each zone's test
// entries asked through the user's resolver, a verdict line a zone, a summary, what to do.
#pragma once

#include <string>
#include <vector>

#include "try/console/options.h"

namespace varnok_try {

// RunZones: the doctor on the zone list options name, or the one beside dll. Returns the
// exit status: 1 when a note on the list needs attention or a zone's verdict is not ok.
int RunZones(const Options& options, const std::string& dll);

// SayNoZoneList: what a missing zone list beside the plug-in means, and what to do.
void SayNoZoneList(const std::string& path);

// ReadZoneList: the zone list a job uses: the --zone names, the file options name, or the
// varnok.rbl beside dll; path gets its name for a person, file its bytes and delivered what
// the plug-in's read of them delivers. False, with what went wrong said, when it cannot be read.
bool ReadZoneList(const Options& options, const std::string& dll, std::string& path,
                  std::string& delivered, std::string& file);

// GivenZoneList: the bytes of a varnok.rbl that holds zones, one a line.
std::string GivenZoneList(const std::vector<std::string>& zones);

}  // namespace varnok_try
