// The table file examined, written beside and moved into place.
#include "engine/windows/table_file.h"

#include "engine/findings/dry_run_table.h"
#include "engine/windows/files.h"

namespace varnok_engine {

// The first bytes of a file, enough for a table's header row.
constexpr DWORD kTableHead = 1024;

std::string PartialTablePath(const std::string& path)
{
    return path + ".partial";
}

TableTarget ExamineTableTarget(const std::string& path)
{
    if (!Exists(path))
        return {TableTargetKind::kNew, 0};
    if (IsFolder(path))
        return {TableTargetKind::kFolder, 0};
    std::string head;
    const DWORD error = ReadFileBytes(path, head, kTableHead);
    if (error)
        return {TableTargetKind::kCannotRead, error};
    return {IsOurTable(head) ? TableTargetKind::kOurs : TableTargetKind::kNotOurs, 0};
}

TableFile::~TableFile()
{
    if (file_ == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(file_);
    DeleteFileW(WidePath(partial_).c_str());    // a file of our own, left if this fails
}

DWORD TableFile::Open(const std::string& path, const std::string& start)
{
    path_ = path;
    partial_ = PartialTablePath(path);
    const std::wstring wide = WidePath(partial_);
    file_ = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE)
        return error_ = GetLastError();
    return Append(start);
}

DWORD TableFile::Append(const std::string& bytes)
{
    if (error_ || file_ == INVALID_HANDLE_VALUE)
        return error_;
    DWORD written = 0;
    if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        error_ = GetLastError();
    else if (written != bytes.size())
        error_ = ERROR_HANDLE_DISK_FULL;    // written short without a failure: no room
    return error_;
}

DWORD TableFile::Commit()
{
    if (error_ || file_ == INVALID_HANDLE_VALUE)
        return error_;
    const BOOL closed = CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    error_ = closed ? MoveOver(partial_, path_, true) : GetLastError();
    if (error_)
        DeleteFileW(WidePath(partial_).c_str());    // nothing is left half written
    return error_;
}

}  // namespace varnok_engine
