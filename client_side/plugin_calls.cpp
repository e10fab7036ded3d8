// A plug-in DLL loaded and called as the mail client does.
#include "client_side/plugin_calls.h"

// CallStdcall: calls function with count 32-bit arguments and returns its result; removed
// gets the number of argument bytes the callee took off the stack. A callee built with the
// wrong argument count leaves the caller's stack pointer off by the difference, which a call
// made by the compiler would not notice before it corrupted something; here the stack pointer
// is put back from the frame, so the run goes on and the fault can be reported.
extern "C" int CallStdcall(FARPROC function, const DWORD* arguments, int count, int* removed);
asm(R"(
    .text
    .globl _CallStdcall
_CallStdcall:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi         # arguments
    movl 16(%ebp), %ecx         # count
1:  testl %ecx, %ecx            # the last argument goes first, so the first ends on top
    jz 2f
    pushl -4(%esi,%ecx,4)
    decl %ecx
    jmp 1b
2:  movl %esp, %edi             # edi survives the call: stdcall callees keep it
    call *8(%ebp)
    movl %esp, %edx
    subl %edi, %edx
    movl 20(%ebp), %ecx
    movl %edx, (%ecx)           # *removed
    leal -8(%ebp), %esp         # whatever the callee took, back to the saved registers
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

namespace varnok_client_side {

DWORD LoadPlugIn(const char* path, PlugIn& plugin)
{
    plugin = PlugIn();
    plugin.Module = LoadLibraryA(path);
    if (!plugin.Module)
        return GetLastError();
    for (int index = 0; index < kCallbackCount; ++index)
        plugin.Functions[index] = GetProcAddress(plugin.Module, Callbacks[index].Name);
    return 0;
}

int CallCallback(const PlugIn& plugin, int index, const DWORD* arguments, int& removed)
{
    removed = 0;
    return CallStdcall(plugin.Functions[index], arguments, Callbacks[index].Arguments, &removed);
}

}  // namespace varnok_client_side
