// The second run's command line, start and wait.
#include "engine/windows/second_run.h"

#include "engine/windows/command_line.h"
#include "engine/windows/files.h"
#include "engine/windows/text_codes.h"

namespace varnok_engine {

int RunSecondProgram(const std::vector<std::string>& arguments, DWORD& error)
{
    const std::string program = ThisProgram();
    std::string line = QuoteArgument(program);
    for (const std::string& argument : arguments)
        line += " " + QuoteArgument(argument);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::wstring writable = Wide(line);
    writable.push_back(L'\0');
    error = 0;
    if (!CreateProcessW(WidePath(program).c_str(), writable.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &process)) {
        error = GetLastError();
        return -1;
    }
    // The wait fails only for a handle that is not the process's, which CreateProcessW just
    // gave; an exit code that cannot be read leaves the status at 1, something to look at.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    if (!GetExitCodeProcess(process.hProcess, &status))
        status = 1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

}  // namespace varnok_engine
