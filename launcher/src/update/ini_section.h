// Helpers the manifest and the package names are read with.
#pragma once

#include <map>
#include <string>

#include "update/version.h"

namespace launcher {

// Lines of a section, key → value, in version order of the keys (note items 1 … 10 and
// versions alike). The key is the text before the first '=', the value the text after;
// a line without '=' is key and value both. A later key replaces an earlier one.
using IniSection = std::map<std::string, std::string, VersionLess>;
// The number of lines read (0 without a file name); at most 10,240 bytes of the section.
int read_ini_section(IniSection& map, const char* section, const std::string& file);

// True when suffix is not empty and text ends with it, ignoring ASCII case.
bool ends_with_nocase(const std::string& text, const std::string& suffix);

}  // namespace launcher
