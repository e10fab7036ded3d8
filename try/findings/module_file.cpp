// The PE header of a would-be plug-in: "MZ", at 0x3C the offset of "PE\0\0", then the file
// header (machine, characteristics) and the optional header's magic.
#include "try/findings/module_file.h"

#include <cstdint>

namespace varnok_try {

constexpr std::size_t kPeOffsetField = 0x3C;
constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint16_t kMachineArm64 = 0xAA64;
constexpr std::uint16_t kFileIsDll = 0x2000;
constexpr std::uint16_t kMagicPe32Plus = 0x020B;

static std::uint32_t Little(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Text: no NUL and no control character other than tab, CR, LF, form feed and 0x1A.
static bool LooksLikeText(const std::string& head)
{
    if (head.empty())
        return false;
    for (unsigned char c : head) {
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != 0x1A)
            return false;
    }
    return true;
}

ModuleKind ExamineModuleFile(const std::string& head)
{
    if (head.size() < 0x40 || head[0] != 'M' || head[1] != 'Z')
        return LooksLikeText(head) ? ModuleKind::kText : ModuleKind::kNotModule;
    const std::uint32_t pe = Little(head, kPeOffsetField, 4);
    // "PE\0\0", the 20-byte file header and the optional header's magic.
    if (pe > head.size() - 26 || head.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return ModuleKind::kNotModule;
    const std::uint32_t machine = Little(head, pe + 4, 2);
    const std::uint32_t characteristics = Little(head, pe + 22, 2);
    const std::uint32_t magic = Little(head, pe + 24, 2);
    if (machine == kMachineAmd64 || machine == kMachineArm64 || magic == kMagicPe32Plus)
        return ModuleKind::kWin64Dll;
    if (machine != kMachineI386)
        return ModuleKind::kOtherMachine;
    if (!(characteristics & kFileIsDll))
        return ModuleKind::kProgram;
    return ModuleKind::kWin32Dll;
}

Text ModuleKindText(ModuleKind kind)
{
    switch (kind) {
    case ModuleKind::kWin64Dll: return Text::kDll64Bit;
    case ModuleKind::kOtherMachine: return Text::kDllOtherProcessor;
    case ModuleKind::kProgram: return Text::kDllIsProgram;
    case ModuleKind::kText: return Text::kDllIsText;
    case ModuleKind::kWin32Dll:
    case ModuleKind::kNotModule:
        break;
    }
    return Text::kNotWindowsDll;
}

}  // namespace varnok_try
