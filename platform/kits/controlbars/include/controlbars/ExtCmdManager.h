// Command profiles: the commands a frame's bars show (id, menu text, tip), kept per
// profile name; a frame and every window under it belong to the profile it was set up with.
#pragma once

#include <afxwin.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct CExtCmdItem {
  UINT m_nCmdID = 0;
  CString m_sMenuText;  // the prompt: the command string up to its first line break
  CString m_sTipTool;   // the part after the line break
};

class CExtCmdProfile {
 public:
  explicit CExtCmdProfile(LPCTSTR sName = nullptr) : m_sName(sName ? sName : "") {}
  virtual ~CExtCmdProfile() = default;

  // Adds the command, its texts from the string of the same id when there is one; a
  // command already there keeps its texts.
  CExtCmdItem* CmdAllocPtr(UINT nCmdID);
  CExtCmdItem* CmdGetPtr(UINT nCmdID);
  // Every command of a tool-bar resource (separators skipped); false when it is missing.
  bool UpdateFromToolBar(LPCTSTR lpszResourceName);
  size_t CmdCount() const { return m_cmds.size(); }

  CString m_sName;
  std::vector<HWND> m_wnds;

 private:
  std::map<UINT, CExtCmdItem> m_cmds;
};

class CExtCmdManager {
 public:
  CExtCmdManager() = default;
  virtual ~CExtCmdManager() = default;
  CExtCmdManager(const CExtCmdManager&) = delete;
  CExtCmdManager& operator=(const CExtCmdManager&) = delete;

  // Makes the profile (with pNewProfileInstance when given, which the manager then owns;
  // its name is set to sProfileName) or finds it, and adds hProfileWnd to it. Fails for an
  // empty name, for a window that is not one, and when the window belongs to another
  // profile; a refused pNewProfileInstance is deleted.
  bool ProfileSetup(LPCTSTR sProfileName, HWND hProfileWnd = nullptr, CExtCmdProfile* pNewProfileInstance = nullptr);
  bool ProfileWndAdd(LPCTSTR sProfileName, HWND hProfileWnd);
  bool ProfileWndRemove(HWND hProfileWnd);
  // The profile of a window or of the nearest window above it that has one; null: none.
  LPCTSTR ProfileNameFromWnd(HWND hWnd) const;
  CExtCmdProfile* ProfileGetPtr(LPCTSTR sProfileName);
  void ProfileDestroyAll() { m_profiles.clear(); }

 private:
  std::map<std::string, std::unique_ptr<CExtCmdProfile>> m_profiles;
};

class CExtCmdManagerAutoPtr {
 public:
  CExtCmdManager* operator->() { return &m_manager; }
  CExtCmdManager* GetCM() { return &m_manager; }

 private:
  CExtCmdManager m_manager;
};

extern CExtCmdManagerAutoPtr g_CmdManager;
