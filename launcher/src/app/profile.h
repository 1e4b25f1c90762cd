// launch.ini: every value is read through read_ini_string; write_local_version is the one
// writer.
#pragma once

#include <string>

namespace launcher {

// At most 2,047 characters; the default without reading when file, section or key is
// missing.
std::string read_ini_string(const char* section, const char* key, const char* def, const std::string& file);
// Sets [version] local of Setting\launch.ini.
bool write_local_version(const std::string& version);
std::string read_local_version();

// The program named on the launcher's command line (its first argument), in place of
// [config] launch; empty when there is none.
const std::string& LaunchOverride();
void SetLaunchOverride(const std::string& program);

}  // namespace launcher
