// The zone list doctor: the notes on each line of the zone list, then each zone's test
// entries asked through the user's resolver, a verdict line a zone, a summary, what to do.
#pragma once

#include <string>

#include "try/options.h"

namespace varnok_try {

// RunZones: the doctor on the zone list options name, or the one beside dll. Returns the
// exit status: 1 when a note on the list needs attention or a zone's verdict is not ok.
int RunZones(const Options& options, const std::string& dll);

// SayNoZoneList: what a missing zone list beside the plug-in means, and what to do.
void SayNoZoneList(const std::string& path);

extern const char kNothingChecked[];

}  // namespace varnok_try
