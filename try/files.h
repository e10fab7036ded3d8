// varnok-try's files and paths: the program's own folder, the plug-in's zone list and log
// beside it, whole files read, wildcards and folders expanded, the temporary folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace varnok_try {

std::string ThisProgram();                      // this program's full path
std::string FolderOf(const std::string& path);  // with its last separator; "" when none
std::string NameOf(const std::string& path);    // after the last separator
std::string FullPath(const std::string& path);
bool IsFolder(const std::string& path);
bool Exists(const std::string& path);

// BesideModule: the path the plug-in derives from its module path dll with the extension
// (".rbl", ".log"), cut where GetModuleFileNameA cuts it.
std::string BesideModule(const std::string& dll, const char* extension);

// ReadFileBytes: at most limit bytes of the file into bytes. Returns 0 or the error.
DWORD ReadFileBytes(const std::string& path, std::string& bytes, DWORD limit = 0xFFFFFFFF);

// ReadAsPlugInDoes: the zone list's bytes as the plug-in's text-mode read delivers them.
bool ReadAsPlugInDoes(const std::string& path, std::string& delivered);

// ExpandInputs: the message files the arguments name (files, folders, wildcards); what names
// none is said, and sets trouble.
std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs, bool& trouble);

// MakeTemporaryFolder: a new folder in the user's temporary folder; "" when none was made.
std::string MakeTemporaryFolder();

// RemoveFolder: the folder and the files in it. Returns false when the folder is still there.
bool RemoveFolder(const std::string& folder);

}  // namespace varnok_try
