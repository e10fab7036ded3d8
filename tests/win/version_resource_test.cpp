// The version resources of the shipped programs read back as Windows reads them (what
// Explorer's Properties show): the version texts and the fixed version numbers are the
// project's version, and the product is Varnok, in varnok-try.exe and varnok.dll alike.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The build hands over the files' paths and project(VERSION).
constexpr char kProjectVersion[] = VARNOK_VERSION;

struct VersionResource {
    bool Read = false;
    std::vector<unsigned char> Data;
};

VersionResource ReadVersionResource(const wchar_t* path)
{
    VersionResource resource;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0)
        return resource;
    resource.Data.resize(size);
    resource.Read = GetFileVersionInfoW(path, 0, size, resource.Data.data()) != 0;
    return resource;
}

// The text of the named value in the US English, Unicode block; "(missing)" when none.
std::string StringValue(const VersionResource& resource, const std::wstring& name)
{
    const std::wstring key = L"\\StringFileInfo\\040904B0\\" + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.Data.data(), key.c_str(), &value, &length) || !value)
        return "(missing)";
    std::string text;
    for (const wchar_t* c = static_cast<const wchar_t*>(value); *c; ++c)
        text += *c < 0x80 ? static_cast<char>(*c) : '?';
    return text;
}

// The fixed file or product version as "major.minor.patch.build".
std::string FixedVersion(const VersionResource& resource, bool product)
{
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.Data.data(), L"\\", &value, &length) ||
        length < sizeof(VS_FIXEDFILEINFO))
        return "(missing)";
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const DWORD high = product ? fixed->dwProductVersionMS : fixed->dwFileVersionMS;
    const DWORD low = product ? fixed->dwProductVersionLS : fixed->dwFileVersionLS;
    char text[48];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", high >> 16, high & 0xFFFF, low >> 16,
                  low & 0xFFFF);
    return text;
}

TEST(VersionResource, ShippedProgramsSayTheProjectVersion)
{
    const struct {
        const char* Label;
        const wchar_t* Path;
    } files[] = {
        {"varnok-try.exe", VARNOK_TRY_EXE},
        {"varnok.dll", VARNOK_DLL},
    };
    const std::string version = kProjectVersion;
    for (const auto& file : files) {
        SCOPED_TRACE(file.Label);
        const VersionResource resource = ReadVersionResource(file.Path);
        ASSERT_TRUE(resource.Read) << "no version resource read, error " << GetLastError();
        EXPECT_EQ(StringValue(resource, L"FileVersion"), version);
        EXPECT_EQ(StringValue(resource, L"ProductVersion"), version);
        EXPECT_EQ(StringValue(resource, L"ProductName"), "Varnok");
        EXPECT_EQ(FixedVersion(resource, false), version + ".0");
        EXPECT_EQ(FixedVersion(resource, true), version + ".0");
    }
}

}  // namespace
