// The plug-in's file name as it ships, and the paths of its zone list and log, derived from
// its own module file name. Portable: no Windows header.
#pragma once

namespace varnok {

// The plug-in's file name as the release ships it, and the extensions of the files the plug-in
// derives from its module path: the zone list it reads and the log it writes.
inline constexpr char kPlugInFileName[] = "varnok.dll";
inline constexpr char kZoneListExtension[] = ".rbl";
inline constexpr char kLogExtension[] = ".log";
constexpr int kExtensionLength = 4;                 // characters of either extension
static_assert(sizeof kZoneListExtension - 1 == kExtensionLength &&
                  sizeof kLogExtension - 1 == kExtensionLength,
              "both extensions are four characters long");

constexpr int kModuleNameMax = 260;                 // bytes read, NUL included
constexpr int kPathArea = kModuleNameMax + kExtensionLength;    // room for the extension

// ReplaceExtension: writes extension (kZoneListExtension, kLogExtension) and a NUL over the
// last '.' of path, folder names included, or appends it when path has no '.'. path must hold
// a NUL within its first kModuleNameMax bytes and live in an area of kPathArea bytes.
void ReplaceExtension(char* path, const char* extension);

}  // namespace varnok
