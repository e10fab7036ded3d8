// The plug-in's file examined through Windows' wide file functions.
#include "engine/windows/plug_in_file.h"

#include "engine/findings/module_file.h"
#include "engine/windows/files.h"

namespace varnok_engine {

// A plug-in is a few hundred KiB; its export table lies well inside this much of it.
constexpr DWORD kModuleRead = 64 * 1024 * 1024;

std::vector<Note> PlugInFileNotes(const std::string& dll, Face face)
{
    if (!Exists(dll))
        return {NoteOf(face == Face::kWindow ? Text::kWindowNoPlugIn : Text::kNoPlugIn, {dll})};
    std::string bytes;
    const DWORD error = ReadFileBytes(dll, bytes, kModuleRead);
    if (error)
        return {ErrorNote(Text::kCannotReadPlugIn, {dll}, error)};
    const ModuleKind kind = ExamineModuleFile(bytes);
    if (kind == ModuleKind::kWin32Dll)
        return {};
    // The window's user has the wrong file in its folder, not a wrong --dll.
    if (face == Face::kWindow && kind == ModuleKind::kText)
        return {NoteOf(Text::kWindowDllIsText, {dll})};
    if (face == Face::kWindow && kind == ModuleKind::kProgram)
        return {NoteOf(Text::kWindowDllIsProgram, {dll})};
    return {NoteOf(ModuleKindText(kind), {dll})};
}

}  // namespace varnok_engine
