// The window base of the client's DirectUI windows: the skin built at creation with the
// client's control callback, no system caption (the skin draws its own and the caption
// rectangle drags the window), a rounded region, the maximised size of the work area and
// the four system buttons; and the command names the skins' buttons use.
#pragma once

#include <directui/UIlib.h>

namespace kr::quote::dui {

using DuiLib::CDuiString;

class CMenuElementUI;

// What a DirectUI popup menu needs of the window that opened it.
class IDuiMenuHandler {
 public:
  virtual ~IDuiMenuHandler() = default;
  virtual void OnMenuCommand(UINT nCommand) = 0;
  virtual void OnMenuItemCreated(CMenuElementUI* pItem) = 0;
  virtual DuiLib::CPaintManagerUI* GetPaintManager() = 0;
};

// The window's paint manager, with the menu handler its popup menus talk to.
class CPaintManagerEx : public DuiLib::CPaintManagerUI {
 public:
  IDuiMenuHandler* m_pMenuHandler = nullptr;
};

// Makes the client's own controls for their skin tags (compared without regard to case).
class CDialogBuilderCallbackEx : public DuiLib::IDialogBuilderCallback {
 public:
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
};

class CBaseWindowImpl : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
 public:
  CBaseWindowImpl() = default;
  ~CBaseWindowImpl() override {
    if (m_rgnRound) ::DeleteObject(m_rgnRound);
  }

  LPCTSTR GetWindowClassName() const override { return "UIBaseWindow"; }
  // The classes of the controls that keep a click on the caption instead of dragging it.
  static bool IsClickKeepingClass(const char* cls);
  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  virtual CDuiString GetWindowTitle() const { return "No Title"; }
  virtual void InitWindow();
  virtual void OnPrepare() {}
  virtual bool OnNotify(DuiLib::TNotifyUI&) { return false; }
  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnClose(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
  }
  virtual LRESULT OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
  }
  virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcCalcSize(UINT, WPARAM, LPARAM, bool&) { return 0; }
  virtual LRESULT OnNcPaint(UINT, WPARAM, LPARAM, bool&) { return 0; }
  virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual void OnTimer(WPARAM, LPARAM) {}
  virtual CDuiString GetSkinFile() = 0;

  void Notify(DuiLib::TNotifyUI& msg) override;

  // Creates the window over the application's main window with the window title as its
  // text and runs it modally; the value it was closed with.
  UINT DoModalOverMainWindow();

  // Plain operations: nothing (0) on a dead handle.
  BOOL ShowWindow(int nCmdShow);
  BOOL MoveWindow(const RECT& rc, BOOL bRepaint = TRUE);
  BOOL MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint = TRUE);
  BOOL EnableWindow(BOOL bEnable);
  BOOL InvalidateClient(BOOL bErase = FALSE);
  BOOL IsVisible() const;
  BOOL IsEnabled() const;
  BOOL IsZoomed() const;
  HWND GetHWND() const;
  BOOL GetClientRect(RECT* rc) const { return ::GetClientRect(m_hWnd, rc); }
  BOOL GetWindowRect(RECT* rc) const { return ::GetWindowRect(m_hWnd, rc); }
  UINT_PTR SetTimer(UINT_PTR id, UINT ms) { return ::SetTimer(m_hWnd, id, ms, nullptr); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  int MessageBox(LPCSTR text, LPCSTR caption, UINT flags) { return ::MessageBoxA(m_hWnd, text, caption, flags); }

  CPaintManagerEx& GetManager() { return m_pm; }
  // The rounded outline of the window as its last size made it; null without round corners.
  HRGN RoundRegion() const { return m_rgnRound; }

 protected:
  // The hit test in the caption area: these classes keep the click, others drag.
  LRESULT HitTestCaption(LPARAM lParam, const char* const* clientClasses, int count);

  CPaintManagerEx m_pm;
  DuiLib::CControlUI* m_pCloseBtn = nullptr;
  DuiLib::CControlUI* m_pMaxBtn = nullptr;
  DuiLib::CControlUI* m_pRestoreBtn = nullptr;
  DuiLib::CControlUI* m_pMinBtn = nullptr;
  HRGN m_rgnRound = nullptr;
};

// The command names of the skins' buttons ("cmd_..."), filled once at start-up.
void FillCommandNameTable();
// The command id of a name; -1 (all bits set) for a name not in the table.
UINT LookupCommandName(LPCTSTR pszName);

}  // namespace kr::quote::dui
