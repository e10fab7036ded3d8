// The dry run's second run, the one that loads the plug-in's copy: this program started again
// with its arguments on a Windows command line, and read until it ends. The first run cannot
// load the copy itself: the plug-in never closes its log, and the folder that holds an open
// file cannot be removed until the process that opened it ends.
//
// The second run is given three handles and nothing else of ours to use: its standard output
// is the channel it writes its findings into (copy_run_channel.h), its standard input is its
// lifeline, a pipe that only the first run holds the other end of: when that end is closed
// (the run is cancelled, or the first run ends) the second run ends at once, lookups in flight
// or not; its standard error is ours.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace varnok_engine {

// A second run that another thread may end: Cancel breaks its lifeline, and a second run
// started after Cancel is given a broken one, so that it ends at once too.
class SecondRunCancel {
public:
    SecondRunCancel() = default;
    SecondRunCancel(const SecondRunCancel&) = delete;
    SecondRunCancel& operator=(const SecondRunCancel&) = delete;
    ~SecondRunCancel() { Drop(); }

    void Cancel();

    // Hold: the write end of the lifeline of the second run just started, closed at once when
    // the run is cancelled already; Drop: closed, at the run's end.
    void Hold(HANDLE lifeline);
    void Drop();

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
    HANDLE lifeline_ = nullptr;
    bool cancelled_ = false;
};

// RunSecondProgram: this program again with arguments, each piece of its channel handed to
// take as it comes, until the second run ends. When take returns false (the channel is not
// ours), the second run is ended and nothing more is read. Returns its exit status, or -1
// with error set to the error of the call that failed when it could not be started (a pipe,
// or the process).
int RunSecondProgram(const std::vector<std::string>& arguments, SecondRunCancel& cancel,
                     const std::function<bool(const char* bytes, std::size_t size)>& take,
                     DWORD& error);

// WatchLifeline: in the second run, a thread that ends this process as soon as its lifeline
// breaks. Returns 0, or CreateThread's error (the run must then not go on: nothing would end
// it if the first run went away).
DWORD WatchLifeline();

// WriteChannel: bytes onto the channel, whole. A channel that takes them no more has no
// first run behind it: this process ends then, as when its lifeline breaks.
void WriteChannel(const std::string& bytes);

}  // namespace varnok_engine
