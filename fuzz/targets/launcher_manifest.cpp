// The launcher's update manifest: the update list, its flags and its log from a manifest
// of any content, against installed versions from the input itself; every entry listed
// names a package file that stays inside the packets folder.
#include <string>

#include "fuzz_support.h"
#include "install/workers.h"
#include "update/update_list.h"
#include "update/version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first line is the installed version; the rest is the manifest.
  std::string input((const char*)data, size);
  size_t nl = input.find('\n');
  std::string local = nl == std::string::npos ? std::string() : input.substr(0, nl);
  std::string manifest = kr::fuzz::Put("UpdateLogs.cfg", nl == std::string::npos ? input : input.substr(nl + 1));
  launcher::UpdatePlan plan = launcher::PlanUpdates(manifest, local);
  // What the workers rely on: a full installer stands alone, and every package listed is
  // newer than the installed version.
  if (plan.fullInstaller && plan.list.size() != 1) __builtin_trap();
  if (plan.list.size() > (size_t)plan.count) __builtin_trap();
  if (plan.list != std::vector<std::string>{"Launcher"} && !plan.fullInstaller)
    for (const std::string& v : plan.list)
      if (launcher::CompareVersions(v, local) <= 0) __builtin_trap();
  for (const std::string& entry : plan.list) {
    const std::string file = launcher::PackageName(entry);
    if (file.empty() || file.find_first_of("/\\:") != std::string::npos || file.find("..") != std::string::npos)
      __builtin_trap();
  }
  launcher::ManifestSha256(manifest, local);
  return 0;
}
