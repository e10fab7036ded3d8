// The zone list doctor's run: the list read and reviewed, each zone's test entries asked of
// the system resolver, many at once on Windows' thread pool.
#include "engine/jobs/doctor.h"

#include <windows.h>

#include <deque>
#include <memory>

#include "engine/windows/lookups.h"
#include "engine/windows/plug_in_file.h"
#include "engine/windows/tool_resolver.h"

namespace varnok_engine {

namespace {

// The system resolver's lookups in flight: each name asked by AskSystem on a pool thread, its
// answer queued for the job's thread, which takes the answers as they come. A name the pool
// will not take is asked at once on the job's thread.
class PoolLookups {
public:
    PoolLookups() = default;
    PoolLookups(const PoolLookups&) = delete;
    PoolLookups& operator=(const PoolLookups&) = delete;

    // The lookups still out write into this object: it waits for them.
    ~PoolLookups()
    {
        AcquireSRWLockExclusive(&lock_);
        while (out_ > 0)
            SleepConditionVariableSRW(&came_, &lock_, INFINITE, 0);
        ReleaseSRWLockExclusive(&lock_);
    }

    void Start(std::size_t number, const std::string& name)
    {
        AcquireSRWLockExclusive(&lock_);
        ++out_;
        ReleaseSRWLockExclusive(&lock_);
        auto* asked = new Asked{this, number, name};
        if (!TrySubmitThreadpoolCallback(Ask, asked, nullptr)) {
            delete asked;
            Answered(number, AskSystem(name));
        }
    }

    std::pair<std::size_t, LookupRecord> Next()
    {
        AcquireSRWLockExclusive(&lock_);
        while (answers_.empty())
            SleepConditionVariableSRW(&came_, &lock_, INFINITE, 0);
        std::pair<std::size_t, LookupRecord> first = std::move(answers_.front());
        answers_.pop_front();
        ReleaseSRWLockExclusive(&lock_);
        return first;
    }

private:
    struct Asked {
        PoolLookups* Owner;
        std::size_t Number;
        std::string Name;
    };

    static void CALLBACK Ask(PTP_CALLBACK_INSTANCE, void* context)
    {
        const std::unique_ptr<Asked> asked(static_cast<Asked*>(context));
        asked->Owner->Answered(asked->Number, AskSystem(asked->Name));
    }

    // Answered: record queued, under the lock to the last, so that the owner, woken, never
    // goes before this thread is done with it.
    void Answered(std::size_t number, LookupRecord record)
    {
        AcquireSRWLockExclusive(&lock_);
        answers_.emplace_back(number, std::move(record));
        --out_;
        WakeAllConditionVariable(&came_);
        ReleaseSRWLockExclusive(&lock_);
    }

    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE came_ = CONDITION_VARIABLE_INIT;
    std::deque<std::pair<std::size_t, LookupRecord>> answers_;
    std::size_t out_ = 0;           // started, not yet answered
};

}  // namespace

// AskSystemResolver: the zones asked of the system resolver (AskZones), between a Winsock
// start and end; when Windows Sockets cannot start, no lookup is made and WinsockError says why.
static void AskSystemResolver(DoctorReport& report, int in_flight, const DoctorProgress& progress)
{
    const Winsock winsock;
    report.WinsockError = winsock.Error();
    if (report.WinsockError)
        return;
    PoolLookups pool;
    const LookupsInFlight flight = {
        [&pool](std::size_t number, const std::string& name) { pool.Start(number, name); },
        [&pool] { return pool.Next(); }};
    AskZones(report, SystemLookups(), flight, in_flight, progress);
}

DoctorReport RunDoctor(const DoctorJob& job, const DoctorProgress& progress)
{
    DoctorReport report;
    report.Offline = job.Offline;
    if (ExaminesPlugIn(job.Source))
        report.PlugIn = PlugInFileNotes(job.Source.Dll);
    report.List = ReadZoneListInput(job.Source);
    if (report.List.Problem == ZoneListProblem::kNone) {
        report.Review = ReviewZoneList(report.List.Delivered, report.List.File);
        if (report.List.Given)
            NoteCommas(job.Source.ZoneNames, report.Review);
        report.NotesToFix = NotesToFix(report.Review);
    }
    if (progress.Reviewed)
        progress.Reviewed(report);
    if (report.List.Problem != ZoneListProblem::kNone || report.Review.Zones.empty())
        return report;
    if (job.Offline) {
        report.Summary = SumUp(report.Review.Zones, report.Checks, false);  // all unchecked
        report.Checked = true;
    } else {
        AskSystemResolver(report, job.InFlight, progress);
    }
    report.Status = DoctorStatus(report);
    return report;
}

}  // namespace varnok_engine
