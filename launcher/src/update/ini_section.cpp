/*
 * Reads an INI section into a version-ordered map through the Windows profile API, and compares
 * text endings without regard to case.
 */
#include "update/ini_section.h"

#include <windows.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace launcher {

int read_ini_section(IniSection& map, const char* section, const std::string& file) {
  map.clear();
  if (file.empty() || !section) return 0;
  std::vector<char> buf(10240, 0);
  DWORD n = GetPrivateProfileSection(section, buf.data(), (DWORD)buf.size(), file.c_str());
  int lines = 0;
  // The buffer holds lines that each end in a NUL, with an empty one after the last, so each step
  // skips the line and its terminator.
  for (DWORD at = 0; at < n && buf[at];) {
    std::string line(&buf[at]);
    at += (DWORD)line.size() + 1;
    size_t eq = line.find('=');
    if (eq == std::string::npos)
      map[line] = line;
    else
      map[line.substr(0, eq)] = line.substr(eq + 1);
    // Counts lines, not keys: a repeated key adds 2 here but leaves one map entry.
    ++lines;
  }
  return lines;
}

bool ends_with_nocase(const std::string& text, const std::string& suffix) {
  if (suffix.empty() || text.size() < suffix.size()) return false;
  const char* tail = text.c_str() + (text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower((unsigned char)tail[i]) != std::tolower((unsigned char)suffix[i])) return false;
  return true;
}

}  // namespace launcher
