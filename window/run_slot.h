// One run at a time of a window's job that has a second run (the dry run, the comparison of
// good mail and spam), each numbered by the window's job count. A run that is cancelled, and
// still removing its copy's folder, is kept from meeting the next; Cancel ends the second run
// of the run under way, and a run numbered below the last Cancel's number ends as soon as it
// starts. A closing window waits a bounded time for the run under way to clean up.
#pragma once

#include <windows.h>

#include "engine/windows/second_run.h"

namespace varnok_window {

struct RunSlot {
    SRWLOCK Run = SRWLOCK_INIT;     // held by a run from its start to its end
    SRWLOCK Guard = SRWLOCK_INIT;   // guards the three below
    varnok_engine::SecondRunCancel* Running = nullptr;  // the run under way's, or none
    int RunningJob = 0;
    int CancelledBelow = 0;
};

// EnterRun: the run of job, whose second run cancel ends, takes the slot once the one before
// it has left; cancelled at once when its job is below the last Cancel's.
void EnterRun(RunSlot& slot, int job, varnok_engine::SecondRunCancel& cancel);

// RunEnded: the run of job is past its second run, which Cancel no longer reaches; whether it
// was cancelled. It still holds the slot, for what it removes before the next run starts.
bool RunEnded(RunSlot& slot, int job);

// LeaveRun: the run that ended leaves the slot to the next.
void LeaveRun(RunSlot& slot);

// CancelRuns: the runs numbered below below cancelled: the one under way ends at once.
void CancelRuns(RunSlot& slot, int below);

// EndRuns: the same for a closing window, then a bounded wait while that run cleans up.
void EndRuns(RunSlot& slot, int below);

}  // namespace varnok_window
