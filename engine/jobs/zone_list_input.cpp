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
// rename is all there is to do. The window writes the list itself when the user saves.
static void TellMissing(const ZoneListInput& input, Face face, std::vector<Note>& told)
{
    told.push_back({{Text::kNoZoneList, {input.Path}}});
    if (input.TxtBeside) {
        told.push_back({{Text::kNotepadAddedTxt, {input.Path + ".txt", input.Name}}});
        told.push_back({{Text::kShowExtensions, {}}});
    }
    if (face == Face::kWindow)
        told.push_back({{Text::kWindowListMissing, {input.Name}}});
    else if (!input.TxtBeside)
        told.push_back({{Text::kNoZoneListWhy, {varnok::kNoZoneListText}}});
}

std::vector<Note> ZoneListNotices(const ZoneListInput& input, Face face)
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
        TellMissing(input, face, told);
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

// EachZoneGiven: "--zone a --zone b" for the name "a,b" or "a LF b" (blanks around a piece
// dropped).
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
        if (c == ',' || c == '\n' || c == '\r')
            add();
        else
            piece += c;
    }
    add();
    return options;
}

// The --zone option, from 1, that each line of GivenZoneList(names) comes from: one line a
// name, and one more for each LF the name holds.
static std::vector<int> OptionOfEachLine(const std::vector<std::string>& names)
{
    std::vector<int> options;
    for (std::size_t i = 0; i < names.size(); ++i)
        options.insert(options.end(), std::count(names[i].begin(), names[i].end(), '\n') + 1,
                       static_cast<int>(i) + 1);
    return options;
}

// NameNote: the one note on the --zone name that is option number of names, when a line end
// parts it into two zones or more, or a comma joins its pieces into one; false when its own
// notes, if any, stand.
static bool NameNote(const std::vector<std::string>& names, const ZoneListReview& review,
                     int number, LineNote& note)
{
    if (number < 1 || static_cast<std::size_t>(number) > names.size())
        return false;
    const std::string& name = names[static_cast<std::size_t>(number) - 1];
    std::vector<std::string> read;
    std::string joined;
    for (const ZoneInUse& used : review.Zones) {
        if (used.Line == number) {
            read.push_back(used.Zone);
            joined += (joined.empty() ? "" : ", ") + used.Zone;
        }
    }
    if (read.size() >= 2)
        note = {number, NoteKind::kChangesName, Text::kNoteZoneLineEnd, Text::kFixZoneEach,
                {joined, std::to_string(read.size()), EachZoneGiven(name)}};
    else if (read.size() == 1 && name.find(',') != std::string::npos)
        note = {number, NoteKind::kChangesName, Text::kNoteZoneComma, Text::kFixZoneEach,
                {joined, name, EachZoneGiven(name)}};
    else
        return false;
    return true;
}

void NoteCommas(const std::vector<std::string>& names, ZoneListReview& review)
{
    const std::vector<int> option_of_line = OptionOfEachLine(names);
    auto option = [&option_of_line](int line) {
        return line >= 1 && static_cast<std::size_t>(line) <= option_of_line.size()
                   ? option_of_line[static_cast<std::size_t>(line) - 1] : line;
    };
    for (ZoneInUse& used : review.Zones)
        used.Line = option(used.Line);
    std::vector<LineNote> notes;
    std::vector<bool> said(names.size() + 1, false);
    // Each name's note in line order: in place of the name's own notes, or, for a name that
    // has none, before the first note on a later one (the file's own notes, line 0, last).
    auto say_names_up_to = [&](int last) {
        for (int number = 1; number <= last && static_cast<std::size_t>(number) <= names.size();
             ++number) {
            LineNote note;
            if (!said[number] && NameNote(names, review, number, note)) {
                notes.push_back(note);
                said[number] = true;
            }
        }
    };
    for (LineNote note : review.Notes) {
        note.Line = option(note.Line);
        say_names_up_to(note.Line == 0 ? static_cast<int>(names.size()) : note.Line);
        LineNote replaced;
        if (!NameNote(names, review, note.Line, replaced))
            notes.push_back(note);
    }
    say_names_up_to(static_cast<int>(names.size()));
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
