// Whole files written and read back as bytes by the Windows tests, straight on the Win32 file
// calls, so that no C-runtime translation stands between a test and the bytes on disk.
#pragma once

#include <string>

namespace varnok_test {

// WriteFileBytes: makes path hold exactly bytes; false if it cannot.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// ReadFileBytes: the whole content of path, read with every kind of sharing allowed, so that
// it also reads a file the log holds open; sets ok to false when the file cannot be read.
std::string ReadFileBytes(const std::string& path, bool& ok);

}  // namespace varnok_test
