// A fresh folder under the temp path for each Windows test, removed again at its end with
// everything in it.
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

    const std::string& Path() const { return FolderPath; }
    std::string File(const std::string& name) const { return FolderPath + "\\" + name; }

private:
    std::string FolderPath;
};

}  // namespace varnok_test
