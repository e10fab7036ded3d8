// Tests of what installing decides before it copies: a folder under Program Files (either
// case, either separator, the folder itself or below it, but not a folder whose name only
// begins the same), whether the folder is the mail client's PlugIns folder, one below it or
// one holding it, whether a varnok.dll already there is replaced only when asked, and which
// verdicts stop a list from being installed as it is.
#include "window/install_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace varnok_window;
using varnok_engine::Text;
using varnok_engine::Verdict;

namespace {

const std::vector<std::string> kProgramFiles = {"C:\\Program Files", "C:\\Program Files (x86)"};

TEST(UnderFolder, FindsProgramFilesWholeNamesOnly)
{
    const struct {
        const char* label;
        const char* path;
        const char* want;
    } cases[] = {
        {"below", "C:\\Program Files\\Mail\\PlugIns", "C:\\Program Files"},
        {"the folder itself", "C:\\Program Files\\", "C:\\Program Files"},
        {"other case, slashes", "c:/PROGRAM FILES/mail", "C:\\Program Files"},
        {"the x86 twin", "C:\\Program Files (x86)\\Mail", "C:\\Program Files (x86)"},
        {"a name that only begins the same", "C:\\Program Files Extra\\Mail", ""},
        {"the user's folders", "C:\\Users\\kenji\\AppData\\Roaming\\Mail\\PlugIns", ""},
        {"another drive", "D:\\Program Files\\Mail", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnderFolder(c.path, kProgramFiles), c.want) << c.label;
}

TEST(AskBeforeReplacing, OnlyANewerDllThereIsAskedAbout)
{
    const FileVersion ours = {{1, 4, 0, 0}};
    const struct {
        const char* label;
        std::optional<FileVersion> ours;
        std::optional<FileVersion> theirs;
        bool want;
    } cases[] = {
        {"nothing there", ours, std::nullopt, false},
        {"the same version", ours, ours, false},
        {"an older one", ours, FileVersion{{1, 3, 9, 9}}, false},
        {"newer in minor", ours, FileVersion{{1, 5, 0, 0}}, true},
        {"newer in revision only", ours, FileVersion{{1, 4, 0, 1}}, true},
        {"older major, larger minor", ours, FileVersion{{0, 9, 0, 0}}, false},
        {"ours has no version", std::nullopt, ours, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AskBeforeReplacing(c.ours, c.theirs), c.want) << c.label;
    EXPECT_EQ(VersionText({{1, 4, 0, 12}}), "1.4.0.12");
}

TEST(LookOfFolder, OnlyAPlugInsFolderItselfPasses)
{
    const struct {
        const char* label;
        const char* folder;
        const char* inside;     // a PlugIns folder in it, as written there
        FolderLook want;
        const char* plug_ins;
    } cases[] = {
        {"the data folder's PlugIns, empty", "C:\\Users\\kenji\\AppData\\Roaming\\Mail\\PlugIns", "",
         FolderLook::kPlugIns, ""},
        {"PlugIns beside the client's program", "D:\\Mail\\plugins\\", "", FolderLook::kPlugIns, ""},
        {"PlugIns\\sub", "C:\\Mail\\PlugIns\\varnok", "", FolderLook::kBelowPlugIns,
         "C:\\Mail\\PlugIns"},
        {"two below, slashes", "C:/Mail/PLUGINS/a/b", "", FolderLook::kBelowPlugIns,
         "C:\\Mail\\PLUGINS"},
        {"the data folder itself", "C:\\Mail", "PlugIns", FolderLook::kHoldsPlugIns,
         "C:\\Mail\\PlugIns"},
        {"a drive's root holding one", "E:\\", "plugins", FolderLook::kHoldsPlugIns,
         "E:\\plugins"},
        {"Downloads", "C:\\Users\\kenji\\Downloads", "", FolderLook::kElsewhere, ""},
        {"the Desktop", "C:\\Users\\kenji\\Desktop", "", FolderLook::kElsewhere, ""},
        {"a folder of other plug-ins, not PlugIns", "C:\\Mail\\Extras", "",
         FolderLook::kElsewhere, ""},
        {"a name that only begins the same", "C:\\Mail\\PlugIns-old", "", FolderLook::kElsewhere,
         ""},
    };
    for (const auto& c : cases) {
        const FolderSeen seen = LookOfFolder(c.folder, c.inside);
        EXPECT_EQ(seen.Look, c.want) << c.label;
        EXPECT_EQ(seen.PlugIns, c.plug_ins) << c.label;
    }
}

TEST(HarmfulZones, NamesEachZoneThatWouldFlagMailOrIsGone)
{
    const struct {
        const char* label;
        varnok_engine::ZoneVerdict verdict;
        Text harm;          // Text::kNone: installed as it is
    } cases[] = {
        {"ok", {Verdict::kOk, 0}, Text::kNone},
        {"silent: the mail waits, but nothing is flagged", {Verdict::kNoAnswer, 0}, Text::kNone},
        {"a domain list never hits", {Verdict::kDomainList, 0}, Text::kNone},
        {"not checked", {Verdict::kUnchecked, 0}, Text::kNone},
        {"lists everything", {Verdict::kListsEverything, 0}, Text::kWindowHarmListsEverything},
        {"refuses the DNS server", {Verdict::kRefusesResolver, 0x7FFFFFFE},
         Text::kWindowHarmRefuses},
        {"an error code for every query", {Verdict::kMisspeltZone, 0x7FFFFFFC},
         Text::kWindowHarmErrorCode},
        {"a DNS server that answers every name", {Verdict::kResolverRewrites, 0},
         Text::kWindowHarmRewrites},
        {"an allow list", {Verdict::kAllowList, 0}, Text::kWindowHarmAllowList},
        {"does not exist", {Verdict::kNoTestEntry, 0}, Text::kWindowHarmNoSuchZone},
    };
    for (const auto& c : cases) {
        const std::vector<HarmfulZone> harmful =
            HarmfulZones({{1, "z.test"}}, {{"z.test", {c.verdict, 0, false}}});
        if (c.harm == Text::kNone) {
            EXPECT_TRUE(harmful.empty()) << c.label;
            continue;
        }
        ASSERT_EQ(harmful.size(), 1u) << c.label;
        EXPECT_EQ(harmful[0].Zone, "z.test") << c.label;
        EXPECT_EQ(harmful[0].Harm.Id, c.harm) << c.label;
    }
    // The error code is named as the list answered it.
    EXPECT_EQ(HarmfulZones({{1, "r.test"}},
                           {{"r.test", {{Verdict::kRefusesResolver, 0x7FFFFFFE}, 0, false}}})[0]
                  .Harm.Arguments,
              std::vector<std::string>{"127.255.255.254"});
    // Each zone once, in the list's order; a zone with no check (switched off) is not named.
    const std::map<std::string, varnok_engine::ZoneCheck> checks = {
        {"every.test", {{Verdict::kListsEverything, 0}, 0, false}},
        {"bl.test", {{Verdict::kOk, 0}, 0, false}},
        {"gone.test", {{Verdict::kNoTestEntry, 0}, 0, false}},
    };
    std::vector<std::string> named;
    for (const HarmfulZone& zone : HarmfulZones({{1, "gone.test"}, {2, "bl.test"},
                                                 {3, "every.test"}, {4, "gone.test"},
                                                 {5, "off.test"}},
                                                checks))
        named.push_back(zone.Zone);
    EXPECT_EQ(named, (std::vector<std::string>{"gone.test", "every.test"}));
}

}  // namespace
