// Installing a ZIP package: every entry is checked and unpacked into a staging folder
// first, then moved over the installation file by file with the ".old" rule; anything
// that fails puts the installation back as it was.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "basekit/zip.h"

namespace launcher {

// A stored entry name as a path below the installation ('/'-separated), or false with
// the reason: absolute, a drive or stream (":"), ".." anywhere, or empty.
bool SafeEntryPath(const std::string& name, std::string* relative, std::string* why);

// Unpacks entry index of the open archive below folder (native path): a folder entry
// becomes a folder, a file entry a file with its data checked to the CRC. False with the
// reason when the entry cannot be opened, read or written.
bool extract_entry(basekit::ZipReader& archive, int index, const std::string& folder, std::string* error);

struct PackageResult {
  bool ok = false;
  std::string error;  // the log's reason, naming the entry where there is one
};

// Installs the package at packageFile (native) into installFolder (native). progress
// gets 0…100 as the work goes on. The staging folder is made under stagingParent and
// removed again whatever happens.
PackageResult InstallPackage(const std::string& packageFile, const std::string& installFolder,
                             const std::string& stagingParent, const std::function<void(int)>& progress);

}  // namespace launcher
