// The PE header of a would-be plug-in: "MZ", at 0x3C the offset of "PE\0\0", then the file
// header (machine, number of sections, size of the optional header, characteristics), the
// optional header (its magic; for PE32, the data directories from offset 92), the section
// table after it, and the export directory the first data directory points at.
#include "engine/findings/module_file.h"

#include <algorithm>
#include <cstdint>

namespace varnok_engine {

constexpr std::size_t kPeOffsetField = 0x3C;
constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint16_t kMachineArm64 = 0xAA64;
constexpr std::uint16_t kFileIsDll = 0x2000;
constexpr std::uint16_t kMagicPe32Plus = 0x020B;
constexpr std::size_t kOptionalHeader = 24;        // from "PE\0\0"
constexpr std::size_t kDirectoryCount = 92;        // in a PE32 optional header
constexpr std::size_t kExportDirectory = 96;
constexpr std::size_t kSectionHeader = 40;
constexpr std::size_t kExportNameCount = 24;       // in the export directory
constexpr std::size_t kExportNames = 32;
constexpr std::uint32_t kMostNames = 65536;        // a damaged table is not read for ever
constexpr char kCallbackPrefix[] = "BKC_";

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

// FileOffset: where the image's relative address rva lies in the file, by its section; false
// when no section holds it, or its place lies past the image. The section's file offset is
// any number a file puts there: it is compared with the image's size before anything is
// added to it, so that no sum wraps a 32-bit size_t back into the image (0xFFFFF000 plus
// 0x1200 is 0x200 there, and past the image in a 64-bit build).
static bool FileOffset(const std::string& image, std::uint32_t pe, std::uint32_t rva,
                       std::size_t& offset)
{
    const std::uint32_t sections = Little(image, pe + 6, 2);
    const std::size_t table = pe + kOptionalHeader + Little(image, pe + 20, 2);
    for (std::uint32_t i = 0; i < sections; ++i) {
        const std::size_t at = table + i * kSectionHeader;
        if (at + kSectionHeader > image.size())
            return false;
        const std::uint32_t size = std::max(Little(image, at + 8, 4), Little(image, at + 16, 4));
        const std::uint32_t start = Little(image, at + 12, 4);
        if (rva >= start && rva - start < size) {
            const std::uint32_t raw = Little(image, at + 20, 4);
            if (raw >= image.size() || rva - start >= image.size() - raw)
                return false;
            offset = static_cast<std::size_t>(raw) + (rva - start);
            return true;
        }
    }
    return false;
}

std::vector<std::string> ExportedNames(const std::string& image, bool& read)
{
    read = false;
    std::vector<std::string> names;
    if (image.size() < 0x40)
        return names;
    const std::uint32_t pe = Little(image, kPeOffsetField, 4);
    const std::size_t optional = static_cast<std::size_t>(pe) + kOptionalHeader;
    if (pe > image.size() || optional + kExportDirectory + 8 > image.size())
        return names;
    if (Little(image, optional + kDirectoryCount, 4) == 0 ||
        Little(image, optional + kExportDirectory, 4) == 0) {
        read = true;                // no export table: nothing exported
        return names;
    }
    std::size_t directory = 0;
    if (!FileOffset(image, pe, Little(image, optional + kExportDirectory, 4), directory) ||
        directory + kExportNames + 4 > image.size())
        return names;
    const std::uint32_t count = Little(image, directory + kExportNameCount, 4);
    std::size_t list = 0;
    if (count > kMostNames ||
        (count > 0 && !FileOffset(image, pe, Little(image, directory + kExportNames, 4), list)) ||
        4 * static_cast<std::size_t>(count) > image.size() - list)
        return names;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t name = 0;
        const std::size_t entry = list + 4 * static_cast<std::size_t>(i);
        if (!FileOffset(image, pe, Little(image, entry, 4), name))
            return names;
        const std::size_t end = image.find('\0', name);
        if (end == std::string::npos)
            return names;
        names.push_back(image.substr(name, end - name));
    }
    read = true;
    return names;
}

// ExportsCallbacks: whether the DLL exports a BKC_ function, as every plug-in of the mail
// client does; true when the table cannot be read from the bytes given.
static bool ExportsCallbacks(const std::string& image)
{
    bool read = false;
    const std::vector<std::string> names = ExportedNames(image, read);
    if (!read)
        return true;
    for (const std::string& name : names) {
        if (name.compare(0, sizeof kCallbackPrefix - 1, kCallbackPrefix) == 0)
            return true;
    }
    return false;
}

ModuleKind ExamineModuleFile(const std::string& file)
{
    if (file.empty())
        return ModuleKind::kEmpty;
    if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z')
        return LooksLikeText(file) ? ModuleKind::kText : ModuleKind::kNotModule;
    const std::uint32_t pe = Little(file, kPeOffsetField, 4);
    // "PE\0\0", the 20-byte file header and the optional header's magic.
    if (pe > file.size() - 26 || file.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return ModuleKind::kNotModule;
    const std::uint32_t machine = Little(file, pe + 4, 2);
    const std::uint32_t characteristics = Little(file, pe + 22, 2);
    const std::uint32_t magic = Little(file, pe + 24, 2);
    if (machine == kMachineAmd64 || machine == kMachineArm64 || magic == kMagicPe32Plus)
        return ModuleKind::kWin64Dll;
    if (machine != kMachineI386)
        return ModuleKind::kOtherMachine;
    if (!(characteristics & kFileIsDll))
        return ModuleKind::kProgram;
    return ExportsCallbacks(file) ? ModuleKind::kWin32Dll : ModuleKind::kNoPlugInExports;
}

NamedText<1> ModuleKindText(ModuleKind kind)
{
    switch (kind) {
    case ModuleKind::kWin64Dll: return Text::kDll64Bit;
    case ModuleKind::kOtherMachine: return Text::kDllOtherProcessor;
    case ModuleKind::kProgram: return Text::kDllIsProgram;
    case ModuleKind::kText: return Text::kDllIsText;
    case ModuleKind::kEmpty: return Text::kDllEmpty;
    case ModuleKind::kNoPlugInExports: return Text::kDllNotPlugIn;
    case ModuleKind::kWin32Dll:
    case ModuleKind::kNotModule:
        break;
    }
    return Text::kNotWindowsDll;
}

}  // namespace varnok_engine
