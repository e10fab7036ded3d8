// Tests of the activity log on Windows: the file created or emptied by the open, each entry a
// local-time stamp and the text byte for byte, nothing written before an open or after one
// that failed, the file shared with other openers, and entries whole under eight threads.
#include "log/activity_log.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "temp_folder.h"
#include "tests/unit/show.h"

using varnok::OpenActivityLog;
using varnok::WriteActivityLog;
using varnok_test::ReadFileBytes;
using varnok_test::Show;
using varnok_test::TempFolder;
using varnok_test::WriteFileBytes;

namespace {

constexpr std::size_t kStampLength = 20;

// The local time now, as a stamp is written. Stamps have a fixed width and go from the year
// down to the second, so comparing them as strings compares the times.
std::string LocalStampNow()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", now.wYear,
                  now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    return stamp;
}

// Empty when stamp is a well-formed stamp taken between before and after (the second may
// tick in between); otherwise what is wrong with it.
std::string StampFault(const std::string& stamp, const std::string& before,
                       const std::string& after)
{
    const std::string kShape = "dddd/dd/dd dd:dd:dd ";
    bool well_formed = stamp.size() == kShape.size();
    for (std::size_t i = 0; well_formed && i < kShape.size(); ++i)
        well_formed =
            kShape[i] == 'd' ? stamp[i] >= '0' && stamp[i] <= '9' : stamp[i] == kShape[i];
    if (!well_formed)
        return "stamp " + Show(stamp) + " is not of the form \"YYYY/MM/DD hh:mm:ss \"";
    if (stamp < before || stamp > after)
        return "stamp " + Show(stamp) + " is not the local time: want one from " + Show(before) +
               " to " + Show(after);
    return "";
}

DWORD FileAttributes(const std::string& path)
{
    return GetFileAttributesA(path.c_str());
}

// The same file is recognised by its volume and file index, not by a name, so that no other
// descriptor that merely looks alike is taken for it.
bool SameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION x, y;
    if (!GetFileInformationByHandle(a, &x) || !GetFileInformationByHandle(b, &y))
        return false;
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

// ReleaseLog: closes the C-runtime descriptor of this process that has path open, if there is
// one. The log keeps its file open until the process ends, by design, and a file held open
// without delete sharing cannot be removed, so a test that opened the log releases it before
// its folder is removed. A test process has only a handful of descriptors: its standard
// three and the log.
void ReleaseLog(const std::string& path)
{
    HANDLE probe = CreateFileA(path.c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return;
    for (int fd = 0; fd < 64; ++fd) {
        const intptr_t os = _get_osfhandle(fd);
        if (os != -1 && SameFile(reinterpret_cast<HANDLE>(os), probe))
            _close(fd);
    }
    CloseHandle(probe);
}

// Each test opens at most one log, in a folder of its own, and lets go of it before the
// folder is removed.
class ActivityLog : public ::testing::Test {
protected:
    void TearDown() override { ReleaseLog(LogPath); }

    std::string LogBytes()
    {
        bool ok = false;
        std::string bytes = ReadFileBytes(LogPath, ok);
        if (!ok)
            ADD_FAILURE() << "cannot read " << LogPath << ": error " << GetLastError();
        return bytes;
    }

    TempFolder Folder;
    const std::string LogPath = Folder.File("varnok.log");
};

TEST_F(ActivityLog, OpenCreatesAMissingFileEmptyAndWritable)
{
    OpenActivityLog(LogPath.c_str());
    const DWORD attributes = FileAttributes(LogPath);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "open: got no file, want one created";
    if (attributes & FILE_ATTRIBUTE_READONLY)
        ADD_FAILURE() << "open: got a read-only file, want one with read and write permission";
    const std::string bytes = LogBytes();
    if (!bytes.empty())
        ADD_FAILURE() << "open: got " << Show(bytes) << ", want an empty file";
}

// The old content is longer than the new entry, so a file that was not emptied shows the
// rest of it after the entry.
TEST_F(ActivityLog, OpenEmptiesAnEarlierLog)
{
    std::string earlier;
    for (int i = 0; i < 100; ++i)
        earlier += "2001/02/03 04:05:06 RBL: earlier.example\r\n";
    ASSERT_TRUE(WriteFileBytes(LogPath, earlier));

    OpenActivityLog(LogPath.c_str());
    const std::string opened = LogBytes();
    if (!opened.empty())
        ADD_FAILURE() << "after the open: got " << opened.size() << " bytes, want none";

    const std::string before = LocalStampNow();
    WriteActivityLog("RBL: new.example\r\n");
    const std::string after = LocalStampNow();
    const std::string bytes = LogBytes();
    const std::string text = bytes.size() >= kStampLength ? bytes.substr(kStampLength) : "";
    if (text != "RBL: new.example\r\n")
        ADD_FAILURE() << "after one entry: got " << Show(bytes)
                      << ", want a stamp and \"RBL: new.example\\r\\n\"";
    const std::string fault = StampFault(bytes.substr(0, kStampLength), before, after);
    if (!fault.empty())
        ADD_FAILURE() << fault;
}

// The entries follow one another with nothing between them: a text without a line end leaves
// the next stamp on its line, an empty text is the stamp alone, and every byte but NUL,
// CR and LF included, reaches the file as it was.
TEST_F(ActivityLog, EachEntryIsAStampAndTheTextByteForByte)
{
    std::string every_byte;
    for (int c = 1; c <= 0xFF; ++c)
        every_byte += static_cast<char>(c);
    struct Case {
        const char* Label;
        std::string Text;
    };
    const Case cases[] = {
        {"a zone entry", "RBL: bl.example\r\n"},
        {"an empty text", ""},
        {"a text without a line end", "check: 192.0.2.1"},
        {"a line end alone", "\r\n"},
        {"a lone LF and a lone CR", "LF\nCR\r"},
        {"CR LF twice", "\r\n\r\n"},
        {"every byte from 0x01 to 0xFF", every_byte},
        {"8-bit bytes", "\x82\xA0\xE9\xFF\r\n"},
    };

    OpenActivityLog(LogPath.c_str());
    const std::string before = LocalStampNow();
    for (const Case& c : cases)
        WriteActivityLog(c.Text.c_str());
    const std::string after = LocalStampNow();
    const std::string bytes = LogBytes();

    std::size_t at = 0;
    for (const Case& c : cases) {
        const std::string stamp = bytes.substr(at, kStampLength);
        const std::string fault = StampFault(stamp, before, after);
        if (!fault.empty()) {
            ADD_FAILURE() << c.Label << ": at byte " << at << ": " << fault;
            return;
        }
        const std::string text = bytes.substr(at + kStampLength, c.Text.size());
        if (text != c.Text) {
            ADD_FAILURE() << c.Label << ": at byte " << at + kStampLength << ": got "
                          << Show(text) << ", want " << Show(c.Text);
            return;
        }
        at += kStampLength + c.Text.size();
    }
    if (at != bytes.size())
        ADD_FAILURE() << "after the last entry: got " << Show(bytes.substr(at))
                      << ", want the end of the file";
}

// A log whose descriptor started at 0 rather than -1 would write to standard input, so
// descriptor 0 is pointed at a file of the test's own while the write is made. A write that
// took the lock, which only the open initialises, would hang here until the test's timeout.
//
// ctest runs every test of this program as a process of its own (--gtest_filter names one
// test), so no log has been opened in this process yet; run with other tests in the same
// process the check would mean nothing, so it is skipped then.
TEST_F(ActivityLog, WriteBeforeAnyOpenWritesNothing)
{
    if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1)
        GTEST_SKIP() << "needs a process of its own: run it with --gtest_filter";

    const std::string trap_path = Folder.File("descriptor-0");
    ASSERT_TRUE(WriteFileBytes(trap_path, ""));
    const int trap = _open(trap_path.c_str(), _O_WRONLY | _O_BINARY);
    ASSERT_NE(trap, -1) << "cannot open " << trap_path;
    const int saved_input = _dup(0);
    ASSERT_EQ(_dup2(trap, 0), 0) << "cannot point descriptor 0 at " << trap_path;

    WriteActivityLog("check: 192.0.2.1\r\n");

    if (saved_input != -1) {
        _dup2(saved_input, 0);
        _close(saved_input);
    } else {
        _close(0);
    }
    _close(trap);
    bool ok = false;
    const std::string trapped = ReadFileBytes(trap_path, ok);
    if (!trapped.empty())
        ADD_FAILURE() << "descriptor 0: got " << Show(trapped) << ", want nothing";
    if (FileAttributes(LogPath) != INVALID_FILE_ATTRIBUTES)
        ADD_FAILURE() << "log file: got one, want none before the open";
}

// Another reader and another writer may open the file while the log holds it, and what the
// log writes is in the file at once, not held in a buffer.
TEST_F(ActivityLog, OtherReadersAndWritersMayOpenTheHeldLog)
{
    OpenActivityLog(LogPath.c_str());
    const DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE writer = CreateFileA(LogPath.c_str(), GENERIC_WRITE, kShare, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writer == INVALID_HANDLE_VALUE)
        ADD_FAILURE() << "another writer: got error " << GetLastError() << ", want the file";
    else
        CloseHandle(writer);
    HANDLE reader = CreateFileA(LogPath.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE)
        << "another reader: got error " << GetLastError() << ", want the file";

    WriteActivityLog("RBL: shared.example\r\n");
    char buffer[256];
    DWORD got = 0;
    ReadFile(reader, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(reader);
    const std::string read(buffer, got);
    const std::string text = read.size() >= kStampLength ? read.substr(kStampLength) : "";
    if (text != "RBL: shared.example\r\n")
        ADD_FAILURE() << "the other reader: got " << Show(read)
                      << ", want a stamp and \"RBL: shared.example\\r\\n\"";
}

// An open that fails leaves the file as it was, and the entries after it are dropped. Here
// it fails for a cause that no user rights get round: another program holds the file and lets
// others read it but not write it. Without a display the message box returns at once, so the
// open comes back; what the box shows is checked end to end, and so is a read-only log, which
// only a read-only mount keeps from a Wine run as root.
TEST_F(ActivityLog, FileHeldAgainstWritersIsNotOpenedAndLaterWritesDoNothing)
{
    ASSERT_TRUE(WriteFileBytes(LogPath, "kept\r\n"));
    HANDLE holder = CreateFileA(LogPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE) << "holder: error " << GetLastError();

    OpenActivityLog(LogPath.c_str());
    WriteActivityLog("RBL: lost.example\r\n");
    WriteActivityLog("check: 192.0.2.1\r\n");
    CloseHandle(holder);
    const std::string bytes = LogBytes();
    if (bytes != "kept\r\n")
        ADD_FAILURE() << "log held against writers: got " << Show(bytes)
                      << ", want \"kept\\r\\n\"";
}

// Eight threads, held at a gate so that they start together, write 500 entries each; every
// text is unique and they differ in length, so an entry cut by another shows when the file
// is read back: each entry must be a stamp and one whole text, and each thread's entries
// must come in the order it wrote them.
constexpr int kThreads = 8;
constexpr int kEntriesPerThread = 500;

std::string ThreadText(int thread, int entry)
{
    return "thread " + std::to_string(thread) + " entry " + std::to_string(entry) + " " +
           std::string(entry % 40, static_cast<char>('a' + thread)) + "\r\n";
}

struct WriterJob {
    int Thread;
    HANDLE Gate;
};

DWORD WINAPI WriteThreadEntries(LPVOID argument)
{
    const WriterJob* job = static_cast<const WriterJob*>(argument);
    WaitForSingleObject(job->Gate, INFINITE);
    for (int entry = 0; entry < kEntriesPerThread; ++entry)
        WriteActivityLog(ThreadText(job->Thread, entry).c_str());
    return 0;
}

TEST_F(ActivityLog, EntriesFromEightThreadsAtOnceAreEachWhole)
{
    OpenActivityLog(LogPath.c_str());
    HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(gate, nullptr);
    WriterJob jobs[kThreads];
    HANDLE threads[kThreads];
    const std::string before = LocalStampNow();
    for (int t = 0; t < kThreads; ++t) {
        jobs[t] = WriterJob{t, gate};
        threads[t] = CreateThread(nullptr, 0, WriteThreadEntries, &jobs[t], 0, nullptr);
        ASSERT_NE(threads[t], nullptr) << "CreateThread: error " << GetLastError();
    }
    SetEvent(gate);
    ASSERT_EQ(WaitForMultipleObjects(kThreads, threads, TRUE, 60000), WAIT_OBJECT_0)
        << "the writers did not finish within a minute";
    const std::string after = LocalStampNow();
    for (HANDLE thread : threads)
        CloseHandle(thread);
    CloseHandle(gate);

    const std::string bytes = LogBytes();
    std::vector<int> next_entry(kThreads, 0);
    std::size_t at = 0;
    int entries = 0;
    while (at < bytes.size()) {
        const std::string fault = StampFault(bytes.substr(at, kStampLength), before, after);
        if (!fault.empty()) {
            ADD_FAILURE() << "entry " << entries << " at byte " << at << ": " << fault;
            return;
        }
        const std::size_t text_at = at + kStampLength;
        const std::size_t end = bytes.find("\r\n", text_at);
        const std::string text =
            bytes.substr(text_at, end == std::string::npos ? end : end + 2 - text_at);
        int thread = -1, entry = -1;
        std::sscanf(text.c_str(), "thread %d entry %d", &thread, &entry);
        if (thread < 0 || thread >= kThreads || entry != next_entry[thread] ||
            text != ThreadText(thread, entry)) {
            ADD_FAILURE() << "entry " << entries << " at byte " << text_at << ": got "
                          << Show(text) << ", want the next whole entry of a thread";
            return;
        }
        ++next_entry[thread];
        ++entries;
        at += kStampLength + text.size();
    }
    for (int t = 0; t < kThreads; ++t)
        if (next_entry[t] != kEntriesPerThread)
            ADD_FAILURE() << "thread " << t << ": got " << next_entry[t] << " entries, want "
                          << kEntriesPerThread;
}

}  // namespace
