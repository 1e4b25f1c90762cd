// The installation folder and its work folders, the launcher's only places on disk.
#pragma once

#include <string>

namespace launcher {

// The folder of the launcher's own program file, with a trailing backslash; computed
// once (the module path cut at its last '/' or '\').
std::string InstallFolder();
// The launcher's own program file, as the module path names it.
std::string ProgramFile();
// "Setting\", "Styles\" and "Packets\" below the installation, each made (one level) when
// asked for and returned with a trailing backslash.
std::string SettingFolder();
std::string StylesFolder();
std::string PacketsFolder();
// Setting\launch.ini.
std::string LaunchIni();

// Tests move the installation elsewhere; an empty folder goes back to the module path.
void SetInstallFolderForTesting(const std::string& folder);

}  // namespace launcher
