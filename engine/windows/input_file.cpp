// A given file examined, a mailbox read in pieces.
#include "engine/windows/input_file.h"

#include <vector>

#include "engine/windows/files.h"

namespace varnok_engine {

constexpr DWORD kPieceSize = 1 << 20;

InputKind ExamineInput(const std::string& path, DWORD& error)
{
    std::string head;
    // One byte more than the head tells whether the head is the whole file.
    error = ReadFileBytes(path, head, kInputHeadSize + 1);
    const bool whole = head.size() <= kInputHeadSize;
    if (!whole)
        head.resize(kInputHeadSize);
    return ClassifyInput(head, whole);
}

DWORD ReadMailbox(const std::string& path, const MailboxSplitter::MessageHandler& handler)
{
    const std::wstring wide = WidePath(path);
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    MailboxSplitter mailbox(handler);
    std::vector<char> piece(kPieceSize);
    DWORD error = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, piece.data(), kPieceSize, &got, nullptr)) {
            error = GetLastError();
            break;
        }
        if (got == 0)
            break;
        mailbox.Feed(piece.data(), got);
    }
    CloseHandle(file);
    // A read that failed leaves the message it was in unfinished: it is not handed over.
    if (error == 0)
        mailbox.Finish();
    return error;
}

}  // namespace varnok_engine
