// The comparison's findings said as lines.
#include "console/compare_lines.h"

#include "console/console_lines.h"
#include "console/dry_run_lines.h"
#include "console/job_lines.h"
#include "console/say.h"
#include "engine/jobs/compare.h"

namespace varnok_console {

using namespace varnok_engine;

// The table's columns, in console columns: 76 in all, so that a line fits 80 with room; the
// wait's takes "999.9 ミリ秒" and a blank before it.
constexpr std::size_t kZoneWidth = 22;
constexpr std::size_t kSideWidth = 14;      // a count and its share
constexpr std::size_t kRatioWidth = 6;
constexpr std::size_t kAloneWidth = 6;
constexpr std::size_t kWaitWidth = 14;

static std::string Padded(const std::string& text, std::size_t width, bool left)
{
    const std::size_t columns = Columns(text);
    const std::string blanks(columns < width ? width - columns : 0, ' ');
    return left ? text + blanks : blanks + text;
}

template <std::size_t N>
static std::string Words(NamedText<N> text, const ArgumentsFor<N>& arguments = {})
{
    return Message(CurrentLanguage, text, arguments);
}

static std::string SideCell(const SideCount& side, int messages)
{
    return Padded(std::to_string(side.Flagged), 6, false) +
           Padded(PercentText(Share(side.Flagged, messages)), kSideWidth - 6, false);
}

// SayRow: a zone's row (or the whole list's, alone ""); a name too long for its column
// stands on a line of its own, the numbers under it.
static void SayRow(const Comparison& comparison, const ComparedZone& zone,
                   const std::string& name, const std::string& alone)
{
    const std::string numbers = SideCell(zone.Good, comparison.GoodMessages) +
                                SideCell(zone.Spam, comparison.SpamMessages) +
                                Padded(SpamOverAllText(zone), kRatioWidth, false) +
                                Padded(alone, kAloneWidth, false) +
                                Padded(FormatSeconds(zone.Good.WaitSeconds), kWaitWidth, false);
    if (Columns(name) >= kZoneWidth) {
        Say(name);
        Say(std::string(kZoneWidth, ' ') + numbers);
    } else {
        Say(Padded(name, kZoneWidth, true) + numbers);
    }
}

static void SayTable(const Comparison& comparison)
{
    Say(Text::kCompareHeading,
        {std::to_string(comparison.GoodMessages), std::to_string(comparison.SpamMessages)});
    Say(Padded(Words(Text::kCompareColumnZone), kZoneWidth, true) +
        Padded(Words(Text::kCompareColumnGood), kSideWidth, false) +
        Padded(Words(Text::kCompareColumnSpam), kSideWidth, false) +
        Padded("S/O", kRatioWidth, false) +
        Padded(Words(Text::kCompareColumnAlone), kAloneWidth, false) +
        Padded(Words(Text::kCompareColumnWait), kWaitWidth, false));
    for (const ComparedZone& zone : comparison.Zones)
        SayRow(comparison, zone, zone.Zone, std::to_string(zone.SpamAlone));
    SayRow(comparison, comparison.List, Words(Text::kCompareWholeList), "-");
    Say(Text::kCompareColumnsSaid);
    constexpr std::size_t kError = static_cast<std::size_t>(HitKind::kErrorCode);
    for (const ComparedZone& zone : comparison.Zones) {
        const int errors = zone.Good.ByKind[kError] + zone.Spam.ByKind[kError];
        if (errors > 0)
            Say(Text::kCompareErrorCodes, {zone.Zone, std::to_string(errors)});
    }
}

static void SayAdvice(const Comparison& comparison)
{
    Say(Text::kCompareWhatToDo);
    const std::vector<CompareAdvice> advice = Advise(comparison);
    for (const CompareAdvice& piece : advice)
        Say(AdviceSaid(CurrentLanguage, comparison, piece));
    if (advice.empty())
        Say(Text::kCompareNothingToDo);
}

int ConsoleCompare(const Options& options, const std::string& dll)
{
    ProgressLine line;              // the messages themselves are not said, only counted
    const DryRunProgress progress = ConsoleProgress(line, [](const MessageFindings&) {});
    SecondRunCancel never;          // a console's run ends with Ctrl+C, both runs at once
    const CompareEnd end = Compare(options, dll, progress, never);
    line.Clear();
    SayNotes(end.Refused);
    if (!end.Refused.empty())
        return end.Status;
    if (end.Run.Unreadable)
        SayNote(*end.Run.Unreadable);
    SayNotes(end.Sides);
    if (end.Run.Copy && end.Sides.empty()) {
        SayTable(end.Counted);
        SayAdvice(end.Counted);
    }
    if (end.Table && end.TableError)
        Say(Text::kCannotWriteTable, {end.TablePath, ErrorText(end.TableError)});
    else if (end.Table)
        Say(Text::kCompareTableWritten,
            {end.TablePath, std::to_string(end.Counted.Zones.size() + 1)});
    SayDryRunEnd(end.Run);
    return end.Status;
}

}  // namespace varnok_console
