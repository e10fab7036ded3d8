// The jobs run in Windows' thread pool, never on the window's thread, and post what they
// find to the window, tagged with the job's number: the window drops what an older job
// posts. A post to a window that is gone fails, and the report is freed here.
#include <windows.h>

#include <memory>

#include "window/app.h"

namespace varnok_window {

using namespace varnok_engine;

struct DoctorWork {
    HWND Window;
    int Job;
    DoctorJob Doctor;

    void Run()
    {
        int made = 0;
        DoctorProgress progress;
        progress.Reviewed = [this](const DoctorReport& report) {
            Post(Window, kReviewedMessage, Job, std::make_unique<DoctorReport>(report));
        };
        progress.Asking = [] {};
        // Each zone's verdict shows as it comes; the progress counts the lookups answered.
        progress.Judged = [this, &made](const std::string& zone, const ZoneCheck& check) {
            Post(Window, kZoneJudgedMessage, Job,
                 std::make_unique<ZoneJudged>(ZoneJudged{zone, check}));
            made += 2;
            PostMessageW(Window, kProgressMessage, static_cast<WPARAM>(Job), made);
        };
        Post(Window, kCheckedMessage, Job,
             std::make_unique<DoctorReport>(RunDoctor(Doctor, progress)));
    }
};

struct AddressWork {
    HWND Window;
    int Job;
    AddressJob Check;

    void Run()
    {
        int made = 0;
        AddressProgress progress;
        progress.Read = [](const AddressCheckReport&) {};
        progress.Started = [](const AddressCheckReport&, const AddressArgument&) {};
        progress.Asked = [this, &made](const ExplainedLookup&) {
            PostMessageW(Window, kProgressMessage, static_cast<WPARAM>(Job), ++made);
        };
        Post(Window, kAddressMessage, Job,
             std::make_unique<AddressCheckReport>(RunAddressCheck(Check, progress)));
    }
};

// ZoneCheckWork: the doctor on one zone, ticked or added; its verdict alone is posted, apart
// from the list's check, which it neither waits for nor stops.
struct ZoneCheckWork {
    HWND Window;
    int Read;
    DoctorJob Doctor;

    void Run()
    {
        auto checked = std::make_unique<ZoneChecked>();
        checked->Zone = Doctor.Source.ZoneNames.front();
        checked->Report = RunDoctor(Doctor, {[](const DoctorReport&) {}, [] {},
                                             [](const std::string&, const ZoneCheck&) {},
                                             [](const DoctorLookup&) {}});
        Post(Window, kZoneCheckedMessage, Read, std::move(checked));
    }
};

void StartZoneCheck(int read, const DoctorJob& doctor)
{
    auto* work = new ZoneCheckWork{TheApp.Window, read, doctor};
    if (!TrySubmitThreadpoolCallback(RunWork<ZoneCheckWork>, work, nullptr))
        delete work;        // no thread: the zone stays "checking..." until Check again
}

void StartDoctor(int job, const DoctorJob& doctor)
{
    Submit(new DoctorWork{TheApp.Window, job, doctor});
}

void StartAddressCheck(int job, const AddressJob& check)
{
    Submit(new AddressWork{TheApp.Window, job, check});
}

}  // namespace varnok_window
