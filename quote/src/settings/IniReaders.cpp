// The profile readers and the alarm run flag.
#include "settings/IniReaders.h"

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <vector>

#include "kr/paths.h"

namespace {

std::atomic<int> g_alarmRunState{-1};

// The file's size in bytes; 0 when it is missing.
long FileSize(LPCSTR pszFile) {
  std::string native;
  struct stat st;
  if (!pszFile || !kr::ResolvePath(pszFile, &native) || stat(native.c_str(), &st) != 0) return 0;
  return (long)st.st_size;
}

// The NUL-separated names the profile gives for section (null: the sections), read into a
// buffer as large as the file, since no list of names can be longer than the file itself.
std::vector<std::string> NamesOf(LPCSTR pszFile, LPCSTR pszSection, long size) {
  std::vector<char> buf((size_t)size + 1, 0);
  ::GetPrivateProfileStringA(pszSection, nullptr, "", buf.data(), (DWORD)size, pszFile);
  std::vector<std::string> names;
  for (long at = 0; at < size && buf[at];) {
    std::string name(&buf[at]);
    names.push_back(name);
    at += (long)name.size() + 1;
  }
  return names;
}

}  // namespace

int ReadIniSectionNames(LPCSTR pszFile, CStringArray& names) {
  long size = FileSize(pszFile);
  if (size < 1) return 0;
  for (const std::string& n : NamesOf(pszFile, nullptr, size)) names.Add(n.c_str());
  return (int)names.GetSize();
}

int ReadIniSectionEntries(LPCSTR pszFile, LPCSTR pszSection, CStringArray& keys, CStringArray* pValues) {
  long size = FileSize(pszFile);
  if (size < 1) return 0;
  for (const std::string& k : NamesOf(pszFile, pszSection, size)) {
    char value[1023] = {};
    ::GetPrivateProfileStringA(pszSection, k.c_str(), "", value, sizeof value, pszFile);
    keys.Add(k.c_str());
    if (pValues) pValues->Add(value);
  }
  return (int)keys.GetSize();
}

int GetAlarmRunState() { return g_alarmRunState.load(); }

void SetAlarmRunState(int nState) {
  if (g_alarmRunState.load() == nState) return;
  for (int i = 0; i < 100; ++i) {
    g_alarmRunState.store(nState);
    ::Sleep(200);
    if (g_alarmRunState.load() == nState) break;
  }
}
