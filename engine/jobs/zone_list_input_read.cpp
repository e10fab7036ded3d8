// The zone list input found and read, through Windows' wide file functions.
#include <windows.h>

#include <stdlib.h>

#include "contract/module_path.h"
#include "engine/findings/zone_list_review.h"
#include "engine/jobs/zone_list_input.h"
#include "engine/windows/files.h"
#include "zones/zone_list_read.h"

namespace varnok_engine {

// ReadAsPlugInDoes: the zone list's bytes as the plug-in's text-mode read delivers them
// (zones/zone_list_read.h): the same one read, CR LF delivered as LF, a 0x1A ending the data,
// nothing past the first 65,535 bytes; only the file is opened by its wide name. Returns 0,
// or Windows' error for the open or the read that failed, which the plug-in takes for an
// empty file and varnok-try does not. The C runtime keeps that error in _doserrno.
static unsigned long ReadAsPlugInDoes(const std::string& path, std::string& delivered)
{
    delivered.clear();
    const int fd = _wsopen(WidePath(path).c_str(), _O_RDONLY | _O_TEXT, _SH_DENYNO);
    if (fd == -1)
        return _doserrno;
    const int read = varnok::ReadZoneListDescriptor(fd, [&](const char* data, std::size_t size) {
        delivered.assign(data, size);
    });
    return read < 0 ? _doserrno : 0;
}

ZoneListInput FindZoneListFile(const std::string& path, bool named)
{
    ZoneListInput input;
    input.Path = path;
    input.Name = NameOf(path);
    const std::string txt = path + ".txt";
    input.TxtBeside = Exists(txt) && !IsFolder(txt);
    if (named)
        input.NamePlugInReads = NotepadTwinOf(input.Name);
    if (IsFolder(path))
        input.Problem = ZoneListProblem::kFolder;
    else if (!Exists(path))
        input.Problem = named ? ZoneListProblem::kMissingNamed : ZoneListProblem::kMissing;
    return input;
}

ZoneListInput FindZoneList(const ZoneListSource& source)
{
    if (!source.ZoneNames.empty()) {
        // The zones named on the command line, one a line, as the copy's varnok.rbl holds them.
        ZoneListInput input;
        input.Given = true;
        return input;
    }
    if (!source.ZoneFile.empty())
        return FindZoneListFile(source.ZoneFile, true);
    return FindZoneListFile(BesideModule(source.Dll, varnok::kZoneListExtension), false);
}

ZoneListInput ReadZoneListInput(const ZoneListSource& source)
{
    ZoneListInput input = FindZoneList(source);
    if (input.Given) {
        input.File = GivenZoneList(source.ZoneNames);
        input.Delivered = DeliveredOf(input.File);
        return input;
    }
    if (input.Problem != ZoneListProblem::kNone)
        return input;
    input.Error = ReadFileBytes(input.Path, input.File);
    if (input.Error == 0)
        input.Error = ReadAsPlugInDoes(input.Path, input.Delivered);
    if (input.Error != 0) {
        input.Problem = ZoneListProblem::kCannotRead;
        return input;
    }
    // A saved message given as the zone list: its header lines are no zones to look up.
    input.HeaderField = MessageHeaderField(input.File);
    if (!input.HeaderField.empty())
        input.Problem = ZoneListProblem::kMessage;
    return input;
}

}  // namespace varnok_engine
