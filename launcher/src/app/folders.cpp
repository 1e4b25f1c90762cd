// The installation is wherever the launcher's program file lies: nothing is installed
// system-wide, so the same copy works from any folder it is unpacked to.
#include "app/folders.h"

#include <windows.h>

#include <mutex>

namespace launcher {
namespace {

std::mutex g_mu;
std::string g_install;  // with trailing backslash; empty until first use

std::string ModulePath() {
  char path[MAX_PATH + 1] = "";
  DWORD n = GetModuleFileName(nullptr, path, MAX_PATH);
  return std::string(path, n < MAX_PATH ? n : MAX_PATH);
}

std::string WorkFolder(const char* name) {
  std::string folder = InstallFolder() + name;
  CreateDirectory(folder.c_str(), nullptr);  // an existing folder is the usual case
  return folder + "\\";
}

}  // namespace

std::string InstallFolder() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_install.empty()) {
    std::string module = ModulePath();
    size_t cut = module.find_last_of("/\\");
    g_install = (cut == std::string::npos ? std::string(".") : module.substr(0, cut)) + "\\";
  }
  return g_install;
}

std::string ProgramFile() { return ModulePath(); }

std::string SettingFolder() { return WorkFolder("Setting"); }
std::string StylesFolder() { return WorkFolder("Styles"); }
std::string PacketsFolder() { return WorkFolder("Packets"); }
std::string LaunchIni() { return SettingFolder() + "launch.ini"; }

void SetInstallFolderForTesting(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_install = folder;
  if (!g_install.empty() && g_install.back() != '\\' && g_install.back() != '/') g_install += "\\";
}

}  // namespace launcher
