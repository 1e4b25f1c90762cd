// The menu resource library: menus, bitmaps, strings and accelerators of the quote
// client kept in a resource-only library that can be exchanged without rebuilding.
#pragma once

#include <afxwin.h>
#include <win/winuser.h>

class CMenucaseManager {
 public:
  CMenucaseManager() : m_hResource(NULL) {}
  // One manager owns its library: a copy would free it a second time.
  CMenucaseManager(const CMenucaseManager&) = delete;
  CMenucaseManager& operator=(const CMenucaseManager&) = delete;
  // The library stays loaded until ReleaseResHandle or the end of the process.
  ~CMenucaseManager() {}

  // Loads the library of the path and makes it the one in use, releasing the one it
  // replaces. 0 for a null path, a missing file or a file that cannot be loaded as a
  // module; the library in use then stays.
  int SetResFile(LPCSTR pszFile);
  CString GetResFileName() const { return m_strResFile; }
  HMODULE GetResHandle() const { return m_hResource; }
  void ReleaseResHandle();

  // 1 when the resource was loaded and attached; 0 without a library, for a null object,
  // an object that holds one already, or a missing resource.
  int LoadBmpFromRes(CBitmap* pBitmap, UINT nID);
  int LoadMenuFromRes(CMenu* pMenu, UINT nID);
  // The string of the id, at most 255 characters; 1 when one of at least one character
  // was loaded. Without a library the string is left as it was.
  int LoadStringFromRes(CString& str, UINT nID);
  HACCEL LoadAcceleratorsA(UINT nID);

  // The menu of the id from the library, owned by the caller; NULL without one.
  HMENU LoadMenuHandle(UINT nID);

 private:
  HMODULE m_hResource;
  CString m_strResFile;
};

extern CMenucaseManager g_ResManager;
