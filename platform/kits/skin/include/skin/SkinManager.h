// The skin manager of the skin framework. Skins of the original format cannot be read on
// this system: loading one keeps the standard look, and the answer says so.
#pragma once

#include <windows.h>
#include <afx.h>

// What a loaded skin would change; the apply options keep them for callers that ask.
enum XTPSkinApplyOptions : DWORD {
  xtpSkinApplyMetrics = 0x1,
  xtpSkinApplyFrame = 0x2,
  xtpSkinApplyColors = 0x4,
  xtpSkinApplyMenus = 0x8,
};

class CXTPSkinManager {
 public:
  CXTPSkinManager() = default;
  CXTPSkinManager(const CXTPSkinManager&) = delete;
  CXTPSkinManager& operator=(const CXTPSkinManager&) = delete;

  DWORD GetApplyOptions() const { return m_dwApplyOptions; }
  void SetApplyOptions(DWORD dwOptions) { m_dwApplyOptions = dwOptions; }

  // An empty or null path asks for the standard look: TRUE. A skin file is not loaded:
  // FALSE, with ERROR_FILE_NOT_FOUND when it is missing and ERROR_NOT_SUPPORTED when it
  // exists. Either way the standard look stays and nothing else changes.
  BOOL LoadSkin(LPCTSTR lpszResourcePath, LPCTSTR lpszIniFileName = nullptr);
  // The skin in use: always empty here (the standard look).
  CString GetResourcePath() const { return CString(); }

 private:
  DWORD m_dwApplyOptions = xtpSkinApplyFrame | xtpSkinApplyColors;
};

// The process's one skin manager.
CXTPSkinManager* XTPSkinManager();
