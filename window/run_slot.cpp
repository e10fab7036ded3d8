// One run at a time of a window's job that has a second run.
#include "window/run_slot.h"

namespace varnok_window {

// How long a closing window waits for a cancelled run to remove the copy's folder.
constexpr DWORD kEndWait = 10000;       // milliseconds
constexpr DWORD kEndPoll = 50;

void EnterRun(RunSlot& slot, int job, varnok_engine::SecondRunCancel& cancel)
{
    AcquireSRWLockExclusive(&slot.Run);
    AcquireSRWLockExclusive(&slot.Guard);
    // A run that has not started its second run yet gives it a broken lifeline, so that it
    // ends at once too.
    if (job < slot.CancelledBelow)
        cancel.Cancel();
    slot.Running = &cancel;
    slot.RunningJob = job;
    ReleaseSRWLockExclusive(&slot.Guard);
}

bool RunEnded(RunSlot& slot, int job)
{
    AcquireSRWLockExclusive(&slot.Guard);
    slot.Running = nullptr;
    const bool cancelled = job < slot.CancelledBelow;
    ReleaseSRWLockExclusive(&slot.Guard);
    return cancelled;
}

void LeaveRun(RunSlot& slot)
{
    ReleaseSRWLockExclusive(&slot.Run);
}

void CancelRuns(RunSlot& slot, int below)
{
    AcquireSRWLockExclusive(&slot.Guard);
    slot.CancelledBelow = below;
    if (slot.Running && slot.RunningJob < below)
        slot.Running->Cancel();
    ReleaseSRWLockExclusive(&slot.Guard);
}

void EndRuns(RunSlot& slot, int below)
{
    CancelRuns(slot, below);
    for (DWORD waited = 0; waited < kEndWait; waited += kEndPoll) {
        if (TryAcquireSRWLockExclusive(&slot.Run)) {
            ReleaseSRWLockExclusive(&slot.Run);
            return;
        }
        Sleep(kEndPoll);
    }
}

}  // namespace varnok_window
