// The console's lines that the jobs share.
#include "try/console/job_lines.h"

#include "try/console/say.h"

namespace varnok_try {

void SayNotices(const std::vector<Notice>& notices)
{
    for (const Notice& notice : notices) {
        std::vector<std::string> arguments = notice.What.Arguments;
        if (notice.WithError)
            arguments.push_back(ErrorText(static_cast<DWORD>(notice.Error)));
        Say(notice.What.Id, arguments);
    }
}

void SayWinsockFailed(int error)
{
    Say(Text::kWinsockFailed, {ErrorText(static_cast<DWORD>(error))});
}

void SayNoZoneList(const std::string& path)
{
    SayNotices(ZoneListNotices(FindZoneListFile(path, false)));
}

void SayIfTxtBeside(const std::string& path)
{
    const ZoneListInput found = FindZoneListFile(path, false);
    if (found.Problem == ZoneListProblem::kNone)
        SayNotices(ZoneListNotices(found));
}

}  // namespace varnok_try
