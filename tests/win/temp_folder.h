// What the Windows tests share: a fresh folder under the temp path for each test, removed
// again at its end, whole files written and read back as bytes, and the release of the log's
// descriptor, which the plug-in itself never closes.
#pragma once

#include <string>

namespace varnok_test {

// A folder of its own under GetTempPath, made on construction and removed with everything in
// it on destruction; a folder that cannot be removed is reported as a test failure.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

// WriteFileBytes: makes path hold exactly bytes; false if it cannot.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// ReadFileBytes: the whole content of path, read with every kind of sharing allowed, so that
// it also reads a file the log holds open; sets ok to false when the file cannot be read.
std::string ReadFileBytes(const std::string& path, bool& ok);

// CloseDescriptorHolding: closes the C-runtime descriptor of this process that has path open,
// if there is one. The log stays open until the process ends, and a file held open without
// delete sharing cannot be removed, so a test that opened a log calls this before tidying.
void CloseDescriptorHolding(const std::string& path);

}  // namespace varnok_test
