// The resource library manager.
#include "MenucaseManager.h"

#include <shlwapi.h>
#include <unistd.h>

#include <string>

#include "KqFilePath.h"
#include "KqTools.h"
#include "sysbench_internal.h"
#include "kr/paths.h"
#include "win/module.h"

CMenucaseManager g_ResManager;

namespace {

std::string ExecutableFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  // readlink adds no terminating NUL, so the text is built from the returned length; /opt/app/run
  // then yields /opt/app/, slash included.
  std::string s(buf, (size_t)n);
  return s.substr(0, s.rfind('/') + 1);
}

// The library exists as named, or as the shared object its Windows name stands for in
// the same folder (or beside the running program when that folder is the program folder),
// exactly where LoadLibrary will look for it.
bool LibraryExists(const CString& path) {
  if (PathFileExists(path)) return true;
  int sep = sysbench::LastSeparator(path);
  CString folder = sep < 0 ? CString() : path.Left(sep + 1);
  CString so = kr::SharedObjectName((LPCSTR)path.Mid(sep + 1)).c_str();
  if (PathFileExists(folder + so)) return true;
  std::string a, b;
  // Both folders are resolved to native paths and stripped of trailing slashes first, since one
  // folder can be written in several ways and a plain text comparison would miss it.
  if (sep >= 0 && kr::ResolvePath(folder, &a) && kr::ResolvePath(CKqTools::ZetGetCurrentExeBasePath(), &b)) {
    while (!a.empty() && a.back() == '/') a.pop_back();
    while (!b.empty() && b.back() == '/') b.pop_back();
    if (a == b) return PathFileExists((ExecutableFolder() + (LPCSTR)so).c_str());
  }
  return false;
}

}  // namespace

// Returns 1 once the new library is in place. The old one is released only after the new one has
// loaded, so a missing or unloadable file leaves the previous library and its name in use.
int CMenucaseManager::SetResFile(LPCSTR pszFile) {
  if (!pszFile || !LibraryExists(pszFile)) return 0;
  HMODULE h = ::LoadLibrary(pszFile);
  if (!h) return 0;
  if (m_hResource && m_hResource != h) ::FreeLibrary(m_hResource);
  else if (m_hResource == h) ::FreeLibrary(h);  // balance the extra reference of a reload
  m_hResource = h;
  m_strResFile = pszFile;
  return 1;
}

void CMenucaseManager::ReleaseResHandle() {
  if (m_hResource) ::FreeLibrary(m_hResource);
  m_hResource = NULL;
}

int CMenucaseManager::LoadBmpFromRes(CBitmap* pBitmap, UINT nID) {
  if (!m_hResource || !pBitmap || pBitmap->m_hObject) return 0;
  // Only the low 16 bits of an id can name a numbered resource, so 0x10065 loads 101.
  HBITMAP h = ::LoadBitmapA(m_hResource, MAKEINTRESOURCE(nID & 0xFFFF));
  if (!h) return 0;
  return pBitmap->Attach(h) ? 1 : 0;
}

// The menu object must be empty on entry. After a successful attach it owns the handle; otherwise
// the handle is destroyed here.
int CMenucaseManager::LoadMenuFromRes(CMenu* pMenu, UINT nID) {
  if (!pMenu || pMenu->m_hMenu) return 0;
  HMENU h = LoadMenuHandle(nID);
  if (!h) return 0;
  if (!pMenu->Attach(h)) {
    ::DestroyMenu(h);
    return 0;
  }
  return 1;
}

HMENU CMenucaseManager::LoadMenuHandle(UINT nID) {
  if (!m_hResource) return NULL;
  return ::LoadMenuA(m_hResource, MAKEINTRESOURCE(nID & 0xFFFF));
}

// With no library set, str keeps its old text; with one set, a missing string empties it and
// returns 0. The buffer allows 255 characters, and longer text is cut.
int CMenucaseManager::LoadStringFromRes(CString& str, UINT nID) {
  if (!m_hResource) return 0;
  char buf[256] = {};
  int n = ::LoadStringA(m_hResource, nID & 0xFFFF, buf, sizeof buf);
  if (n < 0) n = 0;
  str = CString(buf, n);
  return n > 0 ? 1 : 0;
}

HACCEL CMenucaseManager::LoadAcceleratorsA(UINT nID) {
  return ::LoadAcceleratorsA(m_hResource, MAKEINTRESOURCE(nID & 0xFFFF));
}
