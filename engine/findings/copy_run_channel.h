// What the dry run's two runs say to each other. The first run starts the copy's run (the
// second run, which loads the plug-in's copy and must end to let go of it) with the command
// line CopyRunArguments writes; the copy's run hands back what it finds, as it finds it, as
// records on one channel, its standard output; the first run reads them (ChannelReader) and
// hands them on to whichever face asked: the console says them as lines, the window shows them
// as rows. Neither face reads the other's text. Portable.
//
// The channel is a format of our own, with one writer (Record) and one reader: each record's
// fields are listed once, in the Fields() of its type, which both walk. First comes a record
// that names the format and its version, then a record for each thing found, in the order
// found. A record is its kind and its payload; a payload is its fields one after another: a
// number as its decimal digits and a ';', a text as its length in bytes, a ':' and its bytes,
// a list as its count and then its items, a time as the bits of its double, so that it comes
// back exactly as it was measured.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/findings/dry_run_findings.h"
#include "engine/findings/notes.h"

namespace varnok_engine {

// ---- the copy's run's command line ----

// The option that makes a run of varnok-try or of the window the copy's run; it stands first.
constexpr char kRunCopyOption[] = "--run-copy";

// What the first run asks of the copy's run.
struct CopyRunAsked {
    std::string Copy;                   // the plug-in's copy, its zone list beside it
    bool Raw = false;                   // the messages handed over as they are (--raw)
    int Parallel = 1;                   // the lookups a run of several asks at once
    std::vector<std::string> Inputs;    // messages: files, folders, wildcards
};

// CopyRunArguments: the arguments after the program's name that ask the copy's run for asked.
std::vector<std::string> CopyRunArguments(const CopyRunAsked& asked);

// ReadCopyRunArguments: arguments that CopyRunArguments wrote, into asked; false when they
// are not such (the program was started by hand with --run-copy, say).
bool ReadCopyRunArguments(const std::vector<std::string>& arguments, CopyRunAsked& asked);

// ---- the channel back ----

// What the copy's run hands its face as it goes.
struct CopyRunProgress {
    std::function<void(const CopyRunStart&)> Started;           // before the first message
    std::function<void(const MessageFindings&)> MessageDone;    // each message, once checked
    std::function<void(const RunProgress&)> Working;            // now and then, as it works
    std::function<void(const Note&)> Told;      // what is met on the way: a file that can no
                                                // longer be read
};

// The version of the channel's format: a change to any record's fields makes a new one.
constexpr int kChannelVersion = 2;

// Record: the bytes of one record. The channel opens with ChannelOpening(); then each thing
// found is one Record, in the order found, the first pass's log entries (LogEntries) once the
// first pass is done, and the run's end (CopyRunEnd) last.
std::string ChannelOpening();
std::string Record(const CopyRunStart& start);
std::string Record(const MessageFindings& message);
std::string Record(const RunProgress& progress);
std::string Record(const Note& told);
std::string Record(const LogEntries& first_pass);
std::string Record(const CopyRunEnd& end);

// What the first run does with each record read.
struct ChannelHandlers {
    CopyRunProgress Progress;
    std::function<void(const LogEntries&)> FirstPass;
    std::function<void(const CopyRunEnd&)> Ended;
};

// The first run's reader of the channel: bytes taken as they come, in pieces of any size, each
// whole record handed on as soon as its last byte is in.
class ChannelReader {
public:
    explicit ChannelReader(ChannelHandlers handlers) : handlers_(std::move(handlers)) {}

    // Take: the next bytes of the channel. Returns false once the channel is broken (it does
    // not open with this format and version, or holds a record of no known kind or shape):
    // nothing more is handed on then.
    bool Take(const char* bytes, std::size_t size);

    // Broken: whether Take met a broken channel; Between: whether what was taken ends between
    // two records (a channel that ends elsewhere was cut off in a record).
    bool Broken() const { return broken_; }
    bool Between() const { return pending_.empty(); }

private:
    bool HandOn(int kind, const std::string& payload);

    ChannelHandlers handlers_;
    std::string pending_;           // the bytes of a record not yet whole
    bool opened_ = false;           // the opening record was read
    bool broken_ = false;
};

}  // namespace varnok_engine
