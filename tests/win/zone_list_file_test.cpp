// Tests of reading the zone list file on Windows: text-mode delivery (CR LF as LF, 0x1A as
// the end), the single read of at most 65,535 file bytes, a file that is missing or is a
// folder, appending to the list, and the "RBL: " entry handed to the log for each zone.
#include "zones/zone_list_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_bytes.h"
#include "temp_folder.h"
#include "tests/unit/show.h"

using varnok::LoadZoneList;
using varnok_test::Show;
using varnok_test::TempFolder;
using varnok_test::WriteFileBytes;
using Zones = std::vector<std::string>;

namespace {

// The texts handed to the log, in order, since the test began.
std::vector<std::string> LoggedTexts;

void RecordLogText(const char* text)
{
    LoggedTexts.push_back(text);
}

// Empty when the log was handed one "RBL: <zone>\r\n" per zone appended, in order, and
// nothing else; otherwise the first text that differs.
std::string LogFault(const Zones& appended)
{
    std::vector<std::string> want;
    for (const std::string& zone : appended)
        want.push_back("RBL: " + zone + "\r\n");
    std::size_t i = 0;
    while (i < LoggedTexts.size() && i < want.size() && LoggedTexts[i] == want[i])
        ++i;
    if (i == LoggedTexts.size() && i == want.size())
        return "";
    return "log text " + std::to_string(i) + ": got " +
           (i < LoggedTexts.size() ? Show(LoggedTexts[i]) : "none") + ", want " +
           (i < want.size() ? Show(want[i]) : "none");
}

class ZoneListFile : public ::testing::Test {
protected:
    void SetUp() override { LoggedTexts.clear(); }

    // The zones that a file holding exactly bytes gives, appended to an empty list; the load
    // must also have logged each of them.
    Zones LoadBytes(const std::string& bytes, const char* label)
    {
        Zones zones;
        if (!WriteFileBytes(ZonePath, bytes)) {
            ADD_FAILURE() << label << ": cannot write " << ZonePath;
            return zones;
        }
        LoggedTexts.clear();
        LoadZoneList(ZonePath.c_str(), zones, RecordLogText);
        const std::string fault = LogFault(zones);
        if (!fault.empty())
            ADD_FAILURE() << label << ": " << fault;
        return zones;
    }

    TempFolder Folder;
    const std::string ZonePath = Folder.File("varnok.rbl");
};

// The syntax itself is tested natively on bytes; these cases are about what the text-mode
// read delivers to it.
TEST_F(ZoneListFile, TextModeDelivery)
{
    struct Case {
        const char* Label;
        std::string Bytes;
        Zones Want;
    };
    const Case cases[] = {
        {"LF line ends", "a.example\nb-c_d.example\n", {"a.example", "b-c_d.example"}},
        {"CR LF line ends give the same", "a.example\r\nb-c_d.example\r\n",
         {"a.example", "b-c_d.example"}},
        {"mixed line ends", "a.example\r\nb.example\nc.example\r\n",
         {"a.example", "b.example", "c.example"}},
        {"CR alone ends no line", "a.example\rb.example\r", {}},
        {"a last line without a line end", "a.example\r\nb.example", {"a.example"}},
        {"0x1A in a line ends the list there", "a.example\nb.ex\x1A" "ample\nc.example\n",
         {"a.example"}},
        {"0x1A between CR and LF", "a.example\nb.example\r\x1A\nc.example\n", {"a.example"}},
        {"0x1A after the last line end", "a.example\r\n\x1A", {"a.example"}},
        {"0x1A first", "\x1A" "a.example\n", {}},
        {"digits are kept", "zen2.example\r\n0spam.example\n", {"zen2.example", "0spam.example"}},
        {"an empty file", "", {}},
        {"comments and blank lines only", "# zones\r\n\r\n  \t\r\n#a.example\n", {}},
    };
    for (const Case& c : cases) {
        const Zones got = LoadBytes(c.Bytes, c.Label);
        if (got != c.Want)
            ADD_FAILURE() << c.Label << ": got " << Show(got) << ", want " << Show(c.Want);
    }
}

// The file is read once, asking for 65,535 bytes. The limit counts bytes of the file, not
// bytes delivered: with CR LF line ends the read delivers one byte fewer per line than it
// takes from the file and does not read on to make up for them, so a line whose LF lies
// past the 65,535th file byte is not taken, however many CRs were dropped before it. At the
// very edge, a CR that is the 65,535th byte with its LF the 65,536th makes no line either:
// a CR that ends the bytes read is held back for the next read, to see whether an LF
// follows, and there is no next read (so it goes with the C runtime that Wine provides). So
// with CR LF ends, as with LF ends, the last line taken is one whose LF is at most the
// 65,535th byte of the file.
//
// Each file is 1,000 short lines, then one long line placed so that its LF is the given
// byte of the file, then one more short line that always lies past the limit.
TEST_F(ZoneListFile, ReadsAtMost65535FileBytes)
{
    struct Case {
        const char* Label;
        std::string LineEnd;
        std::size_t LfPosition;     // 1-based byte of the file that holds the long line's LF
        bool Taken;
    };
    const Case cases[] = {
        {"LF is byte 65,534", "\n", 65534, true},
        {"LF is byte 65,535", "\n", 65535, true},
        {"LF is byte 65,536", "\n", 65536, false},
        {"CR LF, LF is byte 65,535", "\r\n", 65535, true},
        {"CR LF, CR is byte 65,535 and LF byte 65,536", "\r\n", 65536, false},
        {"CR LF, LF is byte 65,537", "\r\n", 65537, false},
        {"CR LF, LF within 65,535 delivered bytes but past 65,535 file bytes", "\r\n", 66000,
         false},
    };
    const std::string kShortLine = "short.example";
    const int kShortLines = 1000;
    for (const Case& c : cases) {
        std::string bytes;
        for (int i = 0; i < kShortLines; ++i)
            bytes += kShortLine + c.LineEnd;
        const std::size_t name_length = c.LfPosition - bytes.size() - c.LineEnd.size();
        const std::string long_name(name_length, 'z');
        bytes += long_name + c.LineEnd + "after.example" + c.LineEnd;

        Zones want(kShortLines, kShortLine);
        if (c.Taken)
            want.push_back(long_name);
        const Zones got = LoadBytes(bytes, c.Label);
        if (got != want)
            ADD_FAILURE() << c.Label << ": got " << got.size() << " zones, the last "
                          << (got.empty() ? "none" : Show(got.back())) << "; want "
                          << want.size() << ", the last " << Show(want.back());
    }
}

// Nothing can be read: the list keeps what it held, nothing is logged and the load goes on.
// Without a display the message box returns at once; what it shows is checked end to end.
TEST_F(ZoneListFile, MissingFileOrFolderLeavesTheListAsItWas)
{
    const std::string folder_path = Folder.File("folder.rbl");
    ASSERT_TRUE(CreateDirectoryA(folder_path.c_str(), nullptr));
    struct Case {
        const char* Label;
        std::string Path;
    };
    const Case cases[] = {
        {"a missing file", Folder.File("missing.rbl")},
        {"a path that is a folder", folder_path},
    };
    for (const Case& c : cases) {
        Zones zones = {"kept.example"};
        LoggedTexts.clear();
        LoadZoneList(c.Path.c_str(), zones, RecordLogText);
        if (zones != Zones{"kept.example"})
            ADD_FAILURE() << c.Label << ": got " << Show(zones) << ", want {\"kept.example\"}";
        const std::string fault = LogFault({});
        if (!fault.empty())
            ADD_FAILURE() << c.Label << ": " << fault;
    }
}

TEST_F(ZoneListFile, AppendsToTheListAndKeepsDuplicates)
{
    ASSERT_TRUE(WriteFileBytes(ZonePath, "second.example\r\nfirst.example\r\nsecond.example\r\n"));
    Zones zones = {"first.example"};
    LoadZoneList(ZonePath.c_str(), zones, RecordLogText);
    const Zones want = {"first.example", "second.example", "first.example", "second.example"};
    if (zones != want)
        ADD_FAILURE() << "got " << Show(zones) << ", want " << Show(want);
    const std::string fault = LogFault({"second.example", "first.example", "second.example"});
    if (!fault.empty())
        ADD_FAILURE() << "only what was appended is logged: " << fault;
}

// The zone list is opened with no sharing restriction, so a user's editor holding it open
// for writing does not stop the load; and it is closed after the read, which shows in that
// the file can be deleted then (an open descriptor would not let it go).
TEST_F(ZoneListFile, ReadsAFileHeldByAWriterAndClosesIt)
{
    ASSERT_TRUE(WriteFileBytes(ZonePath, "held.example\r\n"));
    HANDLE editor = CreateFileA(ZonePath.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(editor, INVALID_HANDLE_VALUE) << "editor: error " << GetLastError();
    Zones zones;
    LoadZoneList(ZonePath.c_str(), zones, RecordLogText);
    CloseHandle(editor);
    if (zones != Zones{"held.example"})
        ADD_FAILURE() << "held by a writer: got " << Show(zones) << ", want {\"held.example\"}";
    if (!DeleteFileA(ZonePath.c_str()))
        ADD_FAILURE() << "after the load: cannot delete the zone list (error " << GetLastError()
                      << "), want it closed";
}

// One "RBL: " entry per zone taken, in file order, duplicates included; comment and blank
// lines log nothing.
TEST_F(ZoneListFile, LogsOneEntryPerZoneInOrder)
{
    ASSERT_TRUE(WriteFileBytes(ZonePath, "# lists\r\nb.example\r\n\r\na.example\n"
                                         "zen2.example # remark\r\nb.example\r\n"));
    Zones zones;
    LoadZoneList(ZonePath.c_str(), zones, RecordLogText);
    const std::vector<std::string> want = {"RBL: b.example\r\n", "RBL: a.example\r\n",
                                           "RBL: b.example\r\n"};
    if (LoggedTexts != want)
        ADD_FAILURE() << "log texts: got " << Show(LoggedTexts) << ", want " << Show(want);
}

}  // namespace
