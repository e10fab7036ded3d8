// varnok-try's files and paths: the program's own folder, the plug-in's zone list and log
// beside it, whole files read, wildcards and folders expanded, the temporary folder. Paths
// are UTF-8 inside the tool and every file function here calls Windows' wide (W) functions,
// so a name of any characters works and a path may be longer than MAX_PATH. The plug-in
// itself reads its paths through the ANSI functions: the temporary folder its copy runs
// from is one whose path the ANSI code page holds. A function that fails returns its error,
// read right after the call that failed: a wide path freed after the call may change what
// GetLastError says.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/findings/notes.h"

namespace varnok_engine {

// WidePath: the path for a W function; one longer than MAX_PATH gets its "\\?\" form.
std::wstring WidePath(const std::string& path);

std::string ThisProgram();                      // this program's full path
std::string FolderOf(const std::string& path);  // with its last separator; "" when none
std::string NameOf(const std::string& path);    // after the last separator
std::string FullPath(const std::string& path);
bool IsFolder(const std::string& path);
bool Exists(const std::string& path);

// PlugInInFolder: the plug-in's path in folder: varnok.dll, after a separator when folder
// ends in none.
std::string PlugInInFolder(const std::string& folder);

// CopyOneFile: from copied to to, a file there replaced. Returns 0 or the error.
DWORD CopyOneFile(const std::string& from, const std::string& to);

// MoveOver: from moved to to in one step, written through; a file there is replaced only with
// replace. Returns 0 or the error.
DWORD MoveOver(const std::string& from, const std::string& to, bool replace);

// BesideModule: the path the plug-in derives from its module path dll with the extension
// (varnok::kZoneListExtension, varnok::kLogExtension), cut where GetModuleFileNameA cuts it.
std::string BesideModule(const std::string& dll, const char* extension);

// ReadFileBytes: at most limit bytes of the file into bytes. Returns 0 or the error.
DWORD ReadFileBytes(const std::string& path, std::string& bytes, DWORD limit = 0xFFFFFFFF);

// WriteNewFile: bytes into a new file at path (one there is replaced), flushed to the disk.
// Returns 0 or the error of the call that failed, read right after it; a write that comes out
// short without a failure is ERROR_HANDLE_DISK_FULL.
DWORD WriteNewFile(const std::string& path, const std::string& bytes);

// ExpandInputs: the message files the arguments name (files, folders, wildcards);
// naming_none gets a note for each argument that names none.
std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs,
                                      std::vector<Note>& naming_none);

// A folder made for the plug-in's copy: its path ("" when none was made), and the notes on
// why the user's temporary folder was not used and where the copy runs instead, or on why
// no folder was made.
struct TemporaryFolder {
    std::string Path;
    std::vector<Note> Notes;
};

// MakeTemporaryFolder: a new folder for the plug-in's copy, in the user's temporary folder
// when the ANSI code page holds its path, else in one it holds.
TemporaryFolder MakeTemporaryFolder(std::size_t room_for_name);

// RemoveFolder: the folder and the files in it. Returns what is left behind when the folder
// is still there.
std::optional<FolderLeft> RemoveFolder(const std::string& folder);

}  // namespace varnok_engine
