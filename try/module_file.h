// What kind of file a DLL path names, from its first bytes: varnok-try says why a file is no
// plug-in the mail client could load before Windows answers "bad format" (error 193).
#pragma once

#include <string>

namespace varnok_tools {

enum class ModuleKind { kWin32Dll, kWin64Dll, kOtherMachine, kProgram, kText, kNotModule };

// ExamineModuleFile: head holds the file's first bytes (4 KiB is plenty).
ModuleKind ExamineModuleFile(const std::string& head);

// ModuleKindText: what to say of a file of this kind, after its name ("" for kWin32Dll).
const char* ModuleKindText(ModuleKind kind);

}  // namespace varnok_tools
