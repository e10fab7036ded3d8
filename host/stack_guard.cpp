// The stack protector's guard and its failure routine, for code built with
// -fstack-protector-strong. GCC's own (libssp) seeds the guard through ADVAPI32's
// cryptographic provider, an import the plug-in must not have; this one seeds it as
// Windows' own compilers seed their cookie, from the clocks and the process and thread
// ids, and ends the process at once on a smashed stack instead of printing or unwinding in
// the mail client.
#include <windows.h>

#include <cstdint>

extern "C" {

// The two names are the compiler's, which protected code refers to: reserved, and meant so.

// The guard until it is seeded: not zero, and with a NUL and a line end in it, so that no
// string copy writes it back.
uintptr_t __stack_chk_guard = 0xff0a0000;  // NOLINT(bugprone-reserved-identifier)

// Called by a protected function whose frame's copy of the guard was overwritten.
[[noreturn]] void __stack_chk_fail(void)  // NOLINT(bugprone-reserved-identifier)
{
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    __builtin_trap();
}

}  // extern "C"

// Runs among the module's constructors, before DllMain (before main in a program): no frame
// of a protected function is live then, so none returns to find the guard changed. It takes
// the addresses of its locals, so it must not be protected itself.
__attribute__((constructor, no_stack_protector)) static void SeedStackGuard()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    uintptr_t seed = now.dwLowDateTime ^ now.dwHighDateTime ^ counter.LowPart ^
                     counter.HighPart ^ GetTickCount() ^ GetCurrentProcessId() ^
                     (static_cast<uintptr_t>(GetCurrentThreadId()) << 16) ^
                     reinterpret_cast<uintptr_t>(&now);    // where the stack is, under ASLR
    seed &= ~static_cast<uintptr_t>(0xff);                 // a NUL byte stops string copies
    if (seed != 0)
        __stack_chk_guard = seed;
}
