// The DirectUI window the layout and the queue and fund windows share: the skin built at
// WM_CREATE, the whole window as client area, the caption and its buttons, the round
// region, maximising to the work area.
#pragma once

#include "directui/UIlib.h"

class CDuiBaseWindow : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
 public:
  CDuiBaseWindow();
  ~CDuiBaseWindow() override;

  DuiLib::CPaintManagerUI& PaintManager() { return m_pm; }
  // The message switch; public so owners and tests may drive it directly.
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCTSTR GetWindowClassName() const override { return "UIBaseWindow"; }
  virtual LPCTSTR GetSuperClassName() const { return nullptr; }
  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  void OnFinalMessage(HWND hWnd) override { DuiLib::CWindowWnd::OnFinalMessage(hWnd); }
  virtual void InitWindow();
  virtual void OnPrepare() {}
  // Sees each notification first; true when it consumed it.
  virtual bool OnNotify(DuiLib::TNotifyUI&) { return false; }

  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
  virtual LRESULT OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

  virtual DuiLib::CDuiString GetSkinFile() = 0;

  DuiLib::CPaintManagerUI m_pm;
  DuiLib::CButtonUI* m_pCloseBtn = nullptr;
  DuiLib::CButtonUI* m_pMaxBtn = nullptr;
  DuiLib::CButtonUI* m_pRestoreBtn = nullptr;
  DuiLib::CButtonUI* m_pMinBtn = nullptr;
};
