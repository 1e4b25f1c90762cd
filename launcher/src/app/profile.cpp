/*
 * Reads and writes launch.ini through the Windows profile calls, and keeps the command line's
 * program name in memory only.
 */
#include "app/profile.h"

#include <windows.h>

#include "app/folders.h"

namespace launcher {

std::string read_ini_string(const char* section, const char* key, const char* def, const std::string& file) {
  if (!section || !key || file.empty()) return def ? def : "";
  char buf[2048] = {0};
  // The call is given 2,047 of the 2,048 zeroed bytes, so the last one stays zero and ends the
  // text even when a value is cut.
  GetPrivateProfileString(section, key, def ? def : "", buf, sizeof buf - 1, file.c_str());
  return buf;
}

bool write_local_version(const std::string& version) {
  return WritePrivateProfileString("version", "local", version.c_str(), LaunchIni().c_str()) != FALSE;
}

namespace {
std::string g_launchOverride;
}  // namespace

const std::string& LaunchOverride() { return g_launchOverride; }
void SetLaunchOverride(const std::string& program) { g_launchOverride = program; }

std::string read_local_version() { return read_ini_string("version", "local", "", LaunchIni()); }

}  // namespace launcher
