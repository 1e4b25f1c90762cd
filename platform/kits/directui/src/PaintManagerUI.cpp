// The paint manager's process-wide settings.
#include "directui/PaintManagerUI.h"

#include <mutex>

namespace DuiLib {
namespace {

struct Settings {
  HINSTANCE instance = nullptr;
  CDuiString resourcePath;
  CDuiString resourceZip;
  bool cachedZip = false;
  CDuiString defaultAttrFile;
};

// Set once at start-up and read by windows later; the lock covers a reader on another
// thread, the references handed out are valid until the next set.
Settings& State() {
  static Settings s;
  return s;
}
std::mutex& Lock() {
  static std::mutex mu;
  return mu;
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

}  // namespace

HINSTANCE CPaintManagerUI::GetInstance() {
  std::lock_guard<std::mutex> lock(Lock());
  return State().instance;
}

void CPaintManagerUI::SetInstance(HINSTANCE hInst) {
  std::lock_guard<std::mutex> lock(Lock());
  State().instance = hInst;
}

CDuiString CPaintManagerUI::GetInstancePath() {
  HINSTANCE inst = GetInstance();
  if (!inst) return CDuiString();
  char path[MAX_PATH * 4] = {0};
  DWORD n = ::GetModuleFileNameA(inst, path, sizeof path);
  if (n == 0 || n >= sizeof path) return CDuiString();
  while (n > 0 && !IsSep(path[n - 1])) --n;
  path[n] = 0;
  return CDuiString(path);
}

const CDuiString& CPaintManagerUI::GetResourcePath() {
  std::lock_guard<std::mutex> lock(Lock());
  return State().resourcePath;
}

void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
  CDuiString p = pStrPath ? pStrPath : "";
  if (!p.IsEmpty() && !IsSep(p[p.GetLength() - 1])) p += '\\';
  std::lock_guard<std::mutex> lock(Lock());
  State().resourcePath = p;
}

const CDuiString& CPaintManagerUI::GetResourceZip() {
  std::lock_guard<std::mutex> lock(Lock());
  return State().resourceZip;
}

bool CPaintManagerUI::IsCachedResourceZip() {
  std::lock_guard<std::mutex> lock(Lock());
  return State().cachedZip;
}

void CPaintManagerUI::SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip) {
  std::lock_guard<std::mutex> lock(Lock());
  State().resourceZip = pstrZip ? pstrZip : "";
  State().cachedZip = bCachedResourceZip;
}

const CDuiString& CPaintManagerUI::GetDefaultAttrFile() {
  std::lock_guard<std::mutex> lock(Lock());
  return State().defaultAttrFile;
}

void CPaintManagerUI::SetDefaultAttrFile(LPCTSTR pstrFile) {
  std::lock_guard<std::mutex> lock(Lock());
  State().defaultAttrFile = pstrFile ? pstrFile : "";
}

}  // namespace DuiLib
