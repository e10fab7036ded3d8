// The second run started, read and waited for, and its own side: the lifeline watched and the
// channel written.
#include "engine/windows/second_run.h"

#include "engine/windows/command_line.h"
#include "engine/windows/files.h"
#include "engine/windows/text_codes.h"

namespace varnok_engine {

void SecondRunCancel::Cancel()
{
    AcquireSRWLockExclusive(&lock_);
    cancelled_ = true;
    if (lifeline_)
        CloseHandle(lifeline_);
    lifeline_ = nullptr;
    ReleaseSRWLockExclusive(&lock_);
}

void SecondRunCancel::Hold(HANDLE lifeline)
{
    AcquireSRWLockExclusive(&lock_);
    if (cancelled_)
        CloseHandle(lifeline);
    else
        lifeline_ = lifeline;
    ReleaseSRWLockExclusive(&lock_);
}

void SecondRunCancel::Drop()
{
    AcquireSRWLockExclusive(&lock_);
    if (lifeline_)
        CloseHandle(lifeline_);
    lifeline_ = nullptr;
    ReleaseSRWLockExclusive(&lock_);
}

// The handles of one start: each pipe's two ends, the child's made inheritable, ours not.
struct Pipes {
    HANDLE ChannelRead = nullptr, ChannelWrite = nullptr;
    HANDLE LifelineRead = nullptr, LifelineWrite = nullptr;
    HANDLE Error = nullptr;                 // ours, duplicated for the child; none without one

    ~Pipes()
    {
        for (HANDLE handle : {ChannelRead, ChannelWrite, LifelineRead, LifelineWrite, Error}) {
            if (handle)
                CloseHandle(handle);
        }
    }

    // Make: both pipes; returns 0 or the error of the call that failed.
    DWORD Make()
    {
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
        if (!CreatePipe(&ChannelRead, &ChannelWrite, &inherited, 0) ||
            !CreatePipe(&LifelineRead, &LifelineWrite, &inherited, 0) ||
            !SetHandleInformation(ChannelRead, HANDLE_FLAG_INHERIT, 0) ||
            !SetHandleInformation(LifelineWrite, HANDLE_FLAG_INHERIT, 0))
            return GetLastError();
        // Our standard error for the child's, where there is one (a console's; the window has
        // none): what the runtime may say there still reaches the user. Without it the child
        // has none either.
        const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
        if (error && error != INVALID_HANDLE_VALUE &&
            !DuplicateHandle(GetCurrentProcess(), error, GetCurrentProcess(), &Error, 0, TRUE,
                             DUPLICATE_SAME_ACCESS))
            Error = nullptr;
        return 0;
    }

    // Take: a handle out of the set, which no longer closes it.
    static HANDLE Take(HANDLE& handle)
    {
        const HANDLE taken = handle;
        handle = nullptr;
        return taken;
    }
};

int RunSecondProgram(const std::vector<std::string>& arguments, SecondRunCancel& cancel,
                     const std::function<bool(const char*, std::size_t)>& take, DWORD& error)
{
    Pipes pipes;
    error = pipes.Make();
    if (error)
        return -1;
    const std::string program = ThisProgram();
    std::string line = QuoteArgument(program);
    for (const std::string& argument : arguments)
        line += " " + QuoteArgument(argument);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = pipes.LifelineRead;
    startup.hStdOutput = pipes.ChannelWrite;
    startup.hStdError = pipes.Error;
    PROCESS_INFORMATION process = {};
    std::wstring writable = Wide(line);
    writable.push_back(L'\0');
    const std::wstring wide_program = WidePath(program);     // kept until the error is read
    if (!CreateProcessW(wide_program.c_str(), writable.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &process)) {
        error = GetLastError();
        return -1;
    }
    CloseHandle(process.hThread);
    cancel.Hold(Pipes::Take(pipes.LifelineWrite));
    // The child's ends are the child's now: with ours closed, the channel ends when it does.
    CloseHandle(Pipes::Take(pipes.ChannelWrite));
    CloseHandle(Pipes::Take(pipes.LifelineRead));
    char bytes[16384];
    DWORD read = 0;
    while (ReadFile(pipes.ChannelRead, bytes, sizeof bytes, &read, nullptr) && read) {
        if (!take(bytes, read)) {
            cancel.Cancel();        // a channel not ours: nothing it says more is wanted
            break;
        }
    }
    // The wait fails only for a handle that is not the process's, which CreateProcessW just
    // gave; an exit code that cannot be read leaves the status at 1, something to look at.
    WaitForSingleObject(process.hProcess, INFINITE);
    cancel.Drop();
    DWORD status = 1;
    if (!GetExitCodeProcess(process.hProcess, &status))
        status = 1;
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

// The lifeline's watch: it only ever breaks; whatever is written into it is passed over.
static DWORD WINAPI WatchLifelineThread(void* lifeline)
{
    char byte;
    DWORD read = 0;
    while (ReadFile(static_cast<HANDLE>(lifeline), &byte, 1, &read, nullptr) && read)
        continue;
    TerminateProcess(GetCurrentProcess(), 1);
    return 0;
}

DWORD WatchLifeline()
{
    const HANDLE watcher = CreateThread(nullptr, 0, WatchLifelineThread,
                                        GetStdHandle(STD_INPUT_HANDLE), 0, nullptr);
    if (!watcher)
        return GetLastError();
    CloseHandle(watcher);
    return 0;
}

void WriteChannel(const std::string& bytes)
{
    const HANDLE channel = GetStdHandle(STD_OUTPUT_HANDLE);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(channel, bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                       &written, nullptr) || written == 0)
            TerminateProcess(GetCurrentProcess(), 1);
        done += written;
    }
}

}  // namespace varnok_engine
