// The copy's load, its call, its log.
#include <winsock2.h>        // before windows.h, which would bring the old winsock.h
#include <windows.h>

#include "engine/windows/copy_run.h"

#include "client_side/block_lines.h"
#include "engine/windows/files.h"
#include "engine/windows/lookups.h"
#include "engine/windows/text_codes.h"

namespace varnok_engine {

using namespace varnok_client_side;

std::vector<Note> LoadCopy(const std::string& copy, PlugIn& plugin)
{
    const std::string name = NameOf(copy);
    const DWORD error = LoadPlugIn(AnsiPath(copy).c_str(), plugin);
    if (error == ERROR_DLL_INIT_FAILED)
        return {ErrorNote(Text::kPlugInHostCheckFailed, {name}, error),
                NoteOf(Text::kPlugInWantsAnotherHost)};
    if (error)
        return {ErrorNote(Text::kPlugInNotLoaded, {name}, error)};
    std::string missing;
    for (const char* callback : MissingCallbacks(plugin))
        missing += (missing.empty() ? "" : ", ") + std::string(callback);
    if (missing.empty())
        return {};
    FreeLibrary(plugin.Module);     // refused all the same: nothing to say if this fails
    return {NoteOf(Text::kPlugInLacksCallbacks, {name, missing})};
}

void UnloadCopy(const PlugIn& plugin)
{
    // The run ends here and the module with it: should the unload fail, nothing is left to do.
    FreeLibrary(plugin.Module);
}

FilterCall CallBeforeFilter(const PlugIn& plugin, const std::string& text)
{
    FilterCall call;
    const DWORD arguments[3] = {Argument(text.c_str()), Argument(&call.Action),
                                Argument(&call.Block)};
    const double start = SecondsNow();
    call.Result = CallCallback(plugin, kOnBeforeFilter, arguments, call.Removed);
    call.Seconds = SecondsNow() - start;
    call.Pushed = ArgumentBytes(kOnBeforeFilter);
    return call;
}

std::vector<std::string> ReadLogLines(const std::string& path, DWORD& error)
{
    std::string log;
    error = ReadFileBytes(path, log);
    return BlockLines(log.c_str());
}

}  // namespace varnok_engine
