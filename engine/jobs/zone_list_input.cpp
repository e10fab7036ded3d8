// The zone list input: the given zones' bytes, and what a person is told of the list.
#include "engine/jobs/zone_list_input.h"

#include <algorithm>
#include <cctype>

#include "contract/contract.h"
#include "contract/module_path.h"
#include "zones/zone_list_parse.h"

namespace varnok_engine {

std::string GivenZoneList(const std::vector<std::string>& zones)
{
    std::string list;
    for (const std::string& zone : zones)
        list += zone + "\r\n";
    return list;
}

std::string DeliveredOf(const std::string& file)
{
    const std::size_t read = std::min(file.size(), static_cast<std::size_t>(varnok::kZoneListReadMax));
    const std::size_t end = std::min(file.find(varnok::kZoneListEnd), read);
    std::string delivered;
    for (std::size_t i = 0; i < end; ++i) {
        if (!(file[i] == '\r' && i + 1 < end && file[i + 1] == '\n'))
            delivered += file[i];
    }
    return delivered;
}

std::string NotepadTwinOf(const std::string& name)
{
    const std::string ending = std::string(varnok::kZoneListExtension) + ".txt";
    if (name.size() <= ending.size())
        return "";
    const std::size_t at = name.size() - ending.size();
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[at + i])) != ending[i])
            return "";
    }
    return name.substr(0, name.size() - 4);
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
        if (!input.NamePlugInReads.empty())
            told.push_back({{Text::kNamePlugInNeverReads, {input.Name, input.NamePlugInReads}}});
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

// EachZoneGiven: "--zone a --zone b" for the name "a,b" (blanks around a piece dropped).
static std::string EachZoneGiven(const std::string& name)
{
    std::string options, piece;
    auto add = [&] {
        const std::size_t first = piece.find_first_not_of(" \t");
        if (first != std::string::npos) {
            const std::size_t last = piece.find_last_not_of(" \t");
            options += (options.empty() ? "" : " ") + std::string("--zone ") +
                       piece.substr(first, last - first + 1);
        }
        piece.clear();
    };
    for (char c : name) {
        if (c == ',')
            add();
        else
            piece += c;
    }
    add();
    return options;
}

void NoteCommas(const std::vector<std::string>& names, ZoneListReview& review)
{
    std::vector<LineNote> notes;
    for (const LineNote& note : review.Notes) {
        const bool on_name = note.Line >= 1 && static_cast<std::size_t>(note.Line) <= names.size();
        const std::string name = on_name ? names[note.Line - 1] : "";
        const auto read = std::find_if(review.Zones.begin(), review.Zones.end(),
                                       [&](const ZoneInUse& used) { return used.Line == note.Line; });
        if (name.find(',') == std::string::npos || read == review.Zones.end()) {
            notes.push_back(note);
        } else if (notes.empty() || notes.back().Line != note.Line ||
                   notes.back().What != Text::kNoteZoneComma) {
            // One note a name: the comma is what to fix, whatever else was dropped with it.
            notes.push_back({note.Line, NoteKind::kChangesName, Text::kNoteZoneComma,
                             Text::kFixZoneEach, {read->Zone, name, EachZoneGiven(name)}});
        }
    }
    review.Notes = notes;
}

bool ExaminesPlugIn(const ZoneListSource& source)
{
    return source.DllNamed || (source.ZoneNames.empty() && source.ZoneFile.empty());
}

std::vector<Note> PlugInNotices(const std::vector<Note>& plug_in, const ZoneListInput& list)
{
    std::vector<Note> told = plug_in;
    if (!plug_in.empty() && list.Problem == ZoneListProblem::kMissing)
        told.push_back(NoteOf(Text::kNoZoneListEither, {list.Path}));
    else if (!plug_in.empty() && list.Problem == ZoneListProblem::kNone)
        told.push_back(NoteOf(Text::kZoneListUsedAllTheSame));
    return told;
}

std::vector<Note> InputNotices(const std::vector<Note>& plug_in, const ZoneListInput& list)
{
    std::vector<Note> told = PlugInNotices(plug_in, list);
    if (!plug_in.empty() && list.Problem == ZoneListProblem::kMissing)
        return told;        // no word of writing a list beside a file that is no plug-in
    const std::vector<Note> notices = ZoneListNotices(list);
    told.insert(told.end(), notices.begin(), notices.end());
    return told;
}

}  // namespace varnok_engine
