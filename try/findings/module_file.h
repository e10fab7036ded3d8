// What kind of file a DLL path names, from its first bytes: varnok-try says why a file is no
// plug-in the mail client could load before Windows answers "bad format" (error 193).
#pragma once

#include <string>

#include "try/findings/catalog.h"

namespace varnok_try {

enum class ModuleKind { kWin32Dll, kWin64Dll, kOtherMachine, kProgram, kText, kNotModule };

// ExamineModuleFile: head holds the file's first bytes (4 KiB is plenty).
ModuleKind ExamineModuleFile(const std::string& head);

// ModuleKindText: the sentence said of a file of this kind, its name the text's {1}; a file
// varnok-try can load (kWin32Dll) is said nothing of, and gets kNotWindowsDll here.
Text ModuleKindText(ModuleKind kind);

}  // namespace varnok_try
