// The bar at the bottom of the main frame that hosts the trading client's main window.
#pragma once

#include <controlbars/ExtControlBar.h>

class CKrTradeBar : public CExtControlBar {
  DECLARE_DYNCREATE(CKrTradeBar)

 public:
  CKrTradeBar() = default;
  ~CKrTradeBar() override;

  // Embeds a window (of this or another process): it becomes a child of the bar without
  // caption, system menu or sizing frame, a tool window, over the bar's client area;
  // the repaint timer restarts. FALSE for a handle that is not a window.
  BOOL AttachWindow(HWND hWnd);
  HWND GetAttachedWindow() const { return m_hAttached; }

  // The base layout, at least [TradeBar] MaxHeight tall, as wide as the main window's
  // client area.
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;

  // [TradeBar] MaxHeight, read on first use and kept for the process.
  static int MinimumHeight();
  // The repaint timer's period.
  static constexpr UINT kRepaintMs = 2000;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  UINT_PTR TimerId() const { return (UINT_PTR)this; }
  void FitAttached();

  HWND m_hAttached = nullptr;
};
