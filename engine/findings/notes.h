// What a job hands its face to say, as plain data: a catalog text with its arguments and,
// when a Windows call failed, that call's error code, read right after the call and kept as
// the code, which the face puts into words (Windows' own) in the run's language. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/findings/catalog.h"

namespace varnok_engine {

// Whom a job's notes are for: varnok-try's user, who names files on its command line, or the
// window's, who picks a folder and saves the list from there. A note on what to do next is
// worded for the one it is for.
enum class Face { kConsole, kWindow };

struct Note {
    Said What;
    bool HasError = false;
    std::uint32_t Error = 0;        // HasError: its words are the text's last argument
};

template <std::size_t N>
Note NoteOf(NamedText<N> text, const ArgumentsFor<N>& arguments = {})
{
    return {{text, arguments}, false, 0};
}

// ErrorNote: text said with arguments, then the words for error as its last argument.
template <std::size_t N>
Note ErrorNote(NamedText<N> text, const ArgumentsFor<N - 1>& arguments, std::uint32_t error)
{
    static_assert(N > 0, "an error note's text takes the error's words as its last argument");
    return {{Text(text), arguments.Values}, true, error};
}

// A folder that could not be removed: where, RemoveDirectoryW's error, and the names of the
// files still in it (none: the folder alone stays).
struct FolderLeft {
    std::string Folder;
    std::uint32_t Error = 0;
    std::vector<std::string> Files;
};

}  // namespace varnok_engine
