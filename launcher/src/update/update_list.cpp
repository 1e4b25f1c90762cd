/*
 * Turns the manifest into the list of updates to install. A newer launcher comes before everything
 * else and is then the whole plan. Otherwise the [updatelogs] keys are walked from oldest to
 * newest, and those above the installed version are collected with their notes.
 */
#include "update/update_list.h"

#include <cstdlib>

#include "app/profile.h"
#include "update/ini_section.h"
#include "update/version.h"

namespace launcher {

UpdatePlan PlanUpdates(const std::string& manifestFile, const std::string& localVersion) {
  UpdatePlan plan;
  const std::string launcherVersion = read_ini_string("launch", "version", "", manifestFile);
  // A manifest without this entry gives an empty version, which compares as smaller, so the walk
  // below goes on.
  if (CompareVersions(kLauncherVersion, launcherVersion) < 0) {
    plan.log = "启动程序升级\n版本号：" + launcherVersion + "\n\n";
    plan.mandatory = true;
    plan.list = {"Launcher"};
    plan.count = 1;
    return plan;
  }
  IniSection updates;
  if (read_ini_section(updates, "updatelogs", manifestFile) == 0) return plan;
  for (const auto& [key, value] : updates) {
    // The key names the package fetched into Packets\ and the version recorded as
    // installed: anything but a version would name another path.
    if (!IsVersionKey(key)) {
      plan.skipped.push_back(key);
      continue;
    }
    if (CompareVersions(key, localVersion) <= 0) continue;
    plan.list.push_back(key);
    unsigned long type = std::strtoul(value.c_str(), nullptr, 10);
    if (type == 1) plan.mandatory = true;
    if (type == 2) plan.fullInstaller = true;
    std::string text = key + "\n";
    IniSection notes;
    read_ini_section(notes, key.c_str(), manifestFile);
    for (const auto& [item, line] : notes) text += item + "." + line + "\n";
    plan.log += text + "\n\n";
    ++plan.count;
    if (plan.fullInstaller) {
      plan.mandatory = true;
      // A full installer replaces the packages collected so far and ends the walk, while their
      // notes and count stay. With 2017.02.10=0 and 2017.06.01=2 the list is just 2017.06.01.exe
      // and count is 2.
      plan.list = {key + ".exe"};
      break;
    }
  }
  for (const std::string& key : plan.skipped) plan.log += "更新清单中的版本号无效，已跳过：" + key + "\n";
  return plan;
}

bool IsVersionKey(const std::string& key) {
  // Digit fields joined by single dots: 2017.02.10.
  if (key.empty() || key.front() == '.' || key.back() == '.') return false;
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    // key[i + 1] exists because a dot in last place was refused above.
    if (c == '.' ? key[i + 1] == '.' : c < '0' || c > '9') return false;
  }
  return true;
}

std::string ManifestSha256(const std::string& manifestFile, const std::string& fileName) {
  return read_ini_string("sha256", fileName.c_str(), "", manifestFile);
}

}  // namespace launcher
