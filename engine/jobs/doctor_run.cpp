// The zone list doctor's run: the list read and reviewed, each zone's test entries asked of
// the system resolver.
#include "engine/jobs/doctor.h"

#include "engine/windows/lookups.h"
#include "engine/windows/plug_in_file.h"

namespace varnok_engine {

// AskSystemResolver: the zones asked of the system resolver (AskZones), between a Winsock
// start and end; when Windows Sockets cannot start, no lookup is made and WinsockError says why.
static void AskSystemResolver(DoctorReport& report, const DoctorProgress& progress)
{
    const Winsock winsock;
    report.WinsockError = winsock.Error();
    if (!report.WinsockError)
        AskZones(report, SystemLookups(), progress);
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
        AskSystemResolver(report, progress);
    }
    report.Status = DoctorStatus(report);
    return report;
}

}  // namespace varnok_engine
