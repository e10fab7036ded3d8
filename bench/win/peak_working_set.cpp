// The peak working set of a program and of every process it starts, as Windows counts it:
// varnok-peak starts the program in a job object of its own, so that the processes it starts
// (varnok-try's second run, say) are in the job too, and reads each one's
// PeakWorkingSetSize through GetProcessMemoryInfo. bench/year-of-mail.sh runs it on
// varnok-try over a large mailbox.
//
// Windows keeps a process's counters while a handle to it is open, so one reading after the
// process ends would do. Wine reads them from the living process alone, so the counters are
// read every few milliseconds while it runs, and the highest reading is kept: the peak is then
// the one Windows reports, up to what a process adds in its last few milliseconds.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/windows/command_line.h"

static const char kUsage[] =
    "usage: varnok-peak FIGURES-FILE PROGRAM [ARG...]\n"
    "Runs PROGRAM with its arguments, its output and input this program's, and writes to\n"
    "FIGURES-FILE one line a process it ran (the program and every process it started):\n"
    "  process <pid> peak-working-set <bytes>\n"
    "then `exit <status>`, the program's exit status. Exits with 0 when the figures were\n"
    "written, 1 when they could not be, 2 on a usage error.\n";

// How often the counters of the running processes are read.
static const DWORD kPollMilliseconds = 5;

struct Watched {
    DWORD Id;
    HANDLE Process;
    SIZE_T Peak;                        // the highest PeakWorkingSetSize read so far
};

// Read: the process's peak working set now, kept when higher than the last reading.
static void Read(Watched& watched)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(watched.Process, &counters, sizeof counters) &&
        counters.PeakWorkingSetSize > watched.Peak)
        watched.Peak = counters.PeakWorkingSetSize;
}

// Watch: a process that joined the job, opened so that its counters can be read. A process
// that cannot be opened (gone already) is kept with no handle and no figure.
static void Watch(std::vector<Watched>& watched, DWORD id)
{
    for (const Watched& known : watched)
        if (known.Id == id)
            return;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
    watched.push_back({id, process, 0});
}

// HasProcesses: whether a process of the job still runs; false when the job cannot say, and
// the program's own end is then the end.
static bool HasProcesses(HANDLE job)
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
    return QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                     sizeof accounting, nullptr) &&
           accounting.ActiveProcesses > 0;
}

// CommandLine: the program's arguments, argv[2] on, written for a Windows command line.
static std::string CommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 2; i < argc; ++i) {
        if (!line.empty())
            line += ' ';
        line += varnok_engine::QuoteArgument(argv[i]);
    }
    return line;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {};
    association.CompletionKey = job;
    association.CompletionPort = port;
    if (!job || !port ||
        !SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation,
                                 &association, sizeof association)) {
        std::fprintf(stderr, "varnok-peak: cannot make a job object: error %lu\n",
                     GetLastError());
        return 1;
    }

    // Started suspended and put in the job before it runs, so that every process it starts
    // is in the job from its start.
    std::string command_line = CommandLine(argc, argv);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(nullptr, &command_line[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &started)) {
        std::fprintf(stderr, "varnok-peak: cannot start %s: error %lu\n", argv[2],
                     GetLastError());
        return 1;
    }
    if (!AssignProcessToJobObject(job, started.hProcess)) {
        std::fprintf(stderr, "varnok-peak: cannot put %s in the job: error %lu\n", argv[2],
                     GetLastError());
        TerminateProcess(started.hProcess, 1);
        return 1;
    }
    std::vector<Watched> watched;
    watched.push_back({started.dwProcessId, started.hProcess, 0});
    ResumeThread(started.hThread);

    // The job tells each process that joins it and when the last one is gone; between its
    // messages, every process's counters are read.
    for (bool done = false; !done;) {
        DWORD message = 0;
        ULONG_PTR key = 0;
        LPOVERLAPPED detail = nullptr;
        if (GetQueuedCompletionStatus(port, &message, &key, &detail, kPollMilliseconds)) {
            const DWORD id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(detail));
            if (message == JOB_OBJECT_MSG_NEW_PROCESS)
                Watch(watched, id);
            done = message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO;
        }
        for (Watched& process : watched)
            if (process.Process)
                Read(process);
        // In case the job never says that its last process is gone.
        if (!done && WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0)
            done = !HasProcesses(job);
    }
    for (Watched& process : watched)
        if (process.Process)
            Read(process);

    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    FILE* figures = std::fopen(argv[1], "w");
    if (!figures) {
        std::fprintf(stderr, "varnok-peak: cannot write %s\n", argv[1]);
        return 1;
    }
    for (const Watched& process : watched)
        std::fprintf(figures, "process %lu peak-working-set %lu\n",
                     static_cast<unsigned long>(process.Id),
                     static_cast<unsigned long>(process.Peak));
    std::fprintf(figures, "exit %lu\n", static_cast<unsigned long>(status));
    return std::fclose(figures) == 0 ? 0 : 1;
}
