// The plug-in's file paths, derived from its own module file name.
#pragma once

namespace varnok {

constexpr int kModuleNameMax = 260;                 // bytes read, NUL included
constexpr int kPathArea = kModuleNameMax + 4;       // room for the extension's four characters

// ReplaceExtension: writes extension (".rbl", ".log") and a NUL over the last '.' of path,
// folder names included, or appends it when path has no '.'. path must hold a NUL within
// its first kModuleNameMax bytes and live in an area of kPathArea bytes.
void ReplaceExtension(char* path, const char* extension);

}  // namespace varnok
