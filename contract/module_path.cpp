// Derivation of the zone list and log paths from the module's file name.
#include "contract/module_path.h"

#include <cstring>

namespace varnok {

void ReplaceExtension(char* path, const char* extension)
{
    char* dot = std::strrchr(path, '.');
    std::strcpy(dot ? dot : path + std::strlen(path), extension);
}

}  // namespace varnok
