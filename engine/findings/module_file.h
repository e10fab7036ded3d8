// What kind of file a DLL path names, from its bytes: varnok-try says why a file is no
// plug-in the mail client could load before Windows answers "bad format" (error 193), and
// tells a 32-bit DLL that exports none of the mail client's BKC_ callbacks from the plug-in.
//
// The exports are read from the file's PE export table rather than by loading it: no code
// of a file that may be anything is mapped into varnok-try (LoadLibraryEx without resolving
// references still maps it, and hands back a module of the same name already loaded in its
// place), and the reading is tested natively on small images built by the tests.
#pragma once

#include <string>
#include <vector>

#include "engine/findings/catalog.h"

namespace varnok_engine {

enum class ModuleKind {
    kWin32Dll,
    kWin64Dll,
    kOtherMachine,
    kProgram,
    kText,
    kNotModule,
    kEmpty,             // 0 bytes: what a failed copy or unpacking leaves
    kNoPlugInExports,   // a 32-bit DLL whose export table names no BKC_ function
};

// ExamineModuleFile: file holds the file's bytes (its first 4 KiB tell all but the exports;
// a 32-bit DLL whose export table lies past the bytes given is taken for kWin32Dll).
ModuleKind ExamineModuleFile(const std::string& file);

// ExportedNames: the names of the PE image's export table, in its order; read gets false
// when the table lies outside image or does not hold together (no table: none, read true).
std::vector<std::string> ExportedNames(const std::string& image, bool& read);

// ModuleKindText: the sentence said of a file of this kind, its name the text's {1}; a file
// varnok-try can load (kWin32Dll) is said nothing of, and gets kNotWindowsDll here.
NamedText<1> ModuleKindText(ModuleKind kind);

}  // namespace varnok_engine
