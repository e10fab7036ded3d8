// The dry run's table file (--csv FILE), written as a careful editor writes a file: into a
// new file beside it, moved over the old one in one step once it is whole, so that a run
// that breaks off leaves the old table as it was. A file that is no table of ours is never
// replaced.
#pragma once

#include <windows.h>

#include <string>

namespace varnok_engine {

enum class TableTargetKind {
    kNew,           // nothing of that name yet
    kOurs,          // a table this tool wrote: replaced
    kFolder,
    kNotOurs,       // another file: left alone
    kCannotRead,    // Error says why
};

struct TableTarget {
    TableTargetKind Kind = TableTargetKind::kNew;
    DWORD Error = 0;
};

// PartialTablePath: the new file beside path that a table is written into until it is whole.
std::string PartialTablePath(const std::string& path);

// ExamineTableTarget: what stands at path now.
TableTarget ExamineTableTarget(const std::string& path);

class TableFile {
public:
    TableFile() = default;
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    ~TableFile();           // a table never committed is deleted

    // Open: the new file beside path, which gets start. Returns 0 or the error.
    DWORD Open(const std::string& path, const std::string& start);

    // Append: bytes at the table's end. Returns 0, or the error (then, and after, nothing
    // more is written).
    DWORD Append(const std::string& bytes);

    // Commit: the new file moved over path. Returns 0 or the error.
    DWORD Commit();

private:
    std::string path_;
    std::string partial_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    DWORD error_ = 0;
};

}  // namespace varnok_engine
