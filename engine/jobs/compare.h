// The comparison of the zone list on the user's own good mail and spam (--good, --spam): one
// dry run over both, the same copy's run and the same asking ahead, each message tallied on
// its side as it comes (comparison.h), then the table (--csv). A message given as both good
// and spam is refused before anything runs; a side with no message in it is said after.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/findings/comparison.h"
#include "engine/jobs/dry_run.h"

namespace varnok_engine {

struct CompareEnd {
    std::vector<Note> Refused;          // what stopped the run before it began
    DryRunEnd Run;                      // the dry run's end, when it ran
    Comparison Counted;
    std::vector<Note> Sides;            // a side that held no message, and what to do
    bool Table = false;                 // --csv: the table was written, or tried
    std::string TablePath;
    std::uint32_t TableError = 0;
    int Status = 1;
};

// Compare: options.Good and options.Spam run through the plug-in dll as one dry run
// (options.Inputs is not read); progress hears the run as a dry run's face does.
CompareEnd Compare(const Options& options, const std::string& dll,
                   const DryRunProgress& progress, SecondRunCancel& cancel);

}  // namespace varnok_engine
