// The zone list input: the given zones' bytes, and what a person is told of the list.
#include "try/jobs/zone_list_input.h"

#include "contract/contract.h"

namespace varnok_try {

std::string GivenZoneList(const std::vector<std::string>& zones)
{
    std::string list;
    for (const std::string& zone : zones)
        list += zone + "\r\n";
    return list;
}

std::string DeliveredOfGiven(const std::string& file)
{
    std::string delivered;
    for (char c : file) {               // the text-mode read makes each CR LF an LF
        if (c != '\r')
            delivered += c;
    }
    return delivered;
}

// What a missing list beside the plug-in means; with the list saved as varnok.rbl.txt, the
// rename is all there is to do.
static void TellMissing(const ZoneListInput& input, std::vector<Note>& told)
{
    told.push_back({{Text::kNoZoneList, {input.Path}}});
    if (input.TxtBeside) {
        told.push_back({{Text::kNotepadAddedTxt, {input.Path + ".txt", input.Name}}});
        told.push_back({{Text::kShowExtensions, {}}});
    } else {
        told.push_back({{Text::kNoZoneListWhy, {varnok::kNoZoneListText}}});
    }
}

std::vector<Note> ZoneListNotices(const ZoneListInput& input)
{
    std::vector<Note> told;
    switch (input.Problem) {
    case ZoneListProblem::kNone:
        if (input.TxtBeside) {
            told.push_back({{Text::kTxtBesideList, {input.Path + ".txt", input.Name}}});
            told.push_back({{Text::kShowExtensions, {}}});
        }
        break;
    case ZoneListProblem::kMissing:
        TellMissing(input, told);
        break;
    case ZoneListProblem::kMissingNamed:
        // A name the user typed: the plug-in's own rules are beside the point.
        told.push_back({{Text::kNoZoneListNamed, {input.Path}}});
        break;
    case ZoneListProblem::kFolder:
        told.push_back({{Text::kZoneListIsFolder, {input.Path}}});
        break;
    case ZoneListProblem::kCannotRead:
        told.push_back(ErrorNote(Text::kCannotReadZoneList, {input.Path}, input.Error));
        break;
    case ZoneListProblem::kMessage:
        told.push_back({{Text::kZoneListIsMessage, {input.Path, input.HeaderField}}});
        told.push_back({{Text::kZoneListIsMessageFix, {input.Path}}});
        break;
    }
    return told;
}

std::vector<Note> InputNotices(const std::vector<Note>& plug_in, const ZoneListInput& list)
{
    std::vector<Note> told = plug_in;
    if (!plug_in.empty() && list.Problem == ZoneListProblem::kMissing) {
        told.push_back({{Text::kNoZoneListEither, {list.Path}}});
        return told;
    }
    if (!plug_in.empty() && list.Problem == ZoneListProblem::kNone)
        told.push_back({{Text::kZoneListUsedAllTheSame, {}}});
    const std::vector<Note> notices = ZoneListNotices(list);
    told.insert(told.end(), notices.begin(), notices.end());
    return told;
}

}  // namespace varnok_try
