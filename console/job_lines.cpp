// The console's lines that the jobs share.
#include "console/job_lines.h"

#include "console/say.h"

namespace varnok_console {

using namespace varnok_engine;

void SayNote(const Note& note)
{
    std::vector<std::string> arguments = note.What.Arguments;
    if (note.HasError)
        arguments.push_back(ErrorText(note.Error));
    Say(Said(note.What.Id, arguments));
}

void SayNotes(const std::vector<Note>& notes)
{
    for (const Note& note : notes)
        SayNote(note);
}

void SayWinsockFailed(int error)
{
    Say(Text::kWinsockFailed, {ErrorText(static_cast<DWORD>(error))});
}

}  // namespace varnok_console
