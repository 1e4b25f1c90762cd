// The registry store's text file: loaded as the user's hive, walked with every query, then
// edited so that the store writes what it parsed back out.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

int g_budget = 0;

void Walk(HKEY key, int depth) {
  if (depth > 8) return;
  DWORD subKeys = 0, values = 0, maxName = 0, maxValueName = 0, maxData = 0;
  RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &maxName, nullptr, &values, &maxValueName, &maxData,
                  nullptr, nullptr);
  for (DWORD i = 0; i < values && g_budget > 0; ++i, --g_budget) {
    char name[256];
    BYTE buf[512];
    DWORD cch = sizeof name, type = 0, cb = sizeof buf;
    if (RegEnumValue(key, i, name, &cch, nullptr, &type, buf, &cb) != ERROR_SUCCESS) continue;
    // Short buffers exactly their size, so that a write past one is seen.
    std::vector<BYTE> shortData(3);
    cb = (DWORD)shortData.size();
    RegQueryValueEx(key, name, nullptr, &type, shortData.data(), &cb);
    std::vector<char> shortName(2);
    cch = (DWORD)shortName.size();
    RegEnumValue(key, i, shortName.data(), &cch, nullptr, &type, nullptr, nullptr);
  }
  for (DWORD i = 0; i < subKeys && g_budget > 0; ++i, --g_budget) {
    char name[256];
    DWORD cch = sizeof name;
    if (RegEnumKeyEx(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
    HKEY sub = nullptr;
    if (RegOpenKeyEx(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      Walk(sub, depth + 1);
      RegCloseKey(sub);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The hive sits in the run's config folder.
  std::string hive = std::string(xdg ? xdg : "/tmp") + "/kr-suite/registry-HKCU.txt";
  kr::fuzz::Put(hive, data, size);
  g_budget = 256;
  Walk(HKEY_CURRENT_USER, 0);
  HKEY k = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) ==
      ERROR_SUCCESS) {
    DWORD v = 1;
    RegSetValueEx(k, "v", 0, REG_DWORD, (const BYTE*)&v, sizeof v);
    RegCloseKey(k);
    RegDeleteKey(HKEY_CURRENT_USER, "Software\\Fuzz");
  }
  kr::fuzz::Remove(hive);
  return 0;
}
