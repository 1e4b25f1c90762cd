// The MFC bars that host DirectUI windows: the container bar keeps its window filling the
// bar and passes messages to it; the caption bar hosts the main frame's caption window.
#pragma once

#include <afxwin.h>

#include "dialogs/bar/VnDialogBar.h"

class StockUserInfo;

namespace kr::quote::dui {
class CBaseWindowImpl;
class CPzDuiCaptionWindow;
}  // namespace kr::quote::dui

class CPzDuiContainerBar : public CVnDialogBar {
  DECLARE_DYNAMIC(CPzDuiContainerBar)

 public:
  CPzDuiContainerBar();
  ~CPzDuiContainerBar() override;

  virtual BOOL CreateBar(CWnd* pParent, WORD nTemplate, DWORD dwStyle, UINT nID);
  virtual int GetBarHeight();
  // Sent to the hosted window; 0 without one.
  virtual LRESULT SendToDuiWindow(UINT uMsg, WPARAM wParam, LPARAM lParam);
  virtual void ResetBarHeight(int);
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;

  kr::quote::dui::CBaseWindowImpl* GetDuiWindow() const { return m_pDuiWindow; }

  // The shell's control colours (eight kinds, a background and a text colour each, in that
  // order) with its flag: kept for the hosted window, which is repainted.
  virtual void SetControlColors(int nFlag, const COLORREF* pColors);
  bool HasControlColors() const { return m_bHasColors; }
  int GetControlColorFlag() const { return m_nColorFlag; }
  COLORREF GetControlColor(int nKind, bool bText) const { return m_colors[(nKind & 7) * 2 + (bText ? 1 : 0)]; }

 protected:
  bool HasWindow() const;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 protected:
  kr::quote::dui::CBaseWindowImpl* m_pDuiWindow = nullptr;
  int m_nHeight = 20;
  COLORREF m_colors[16] = {};
  int m_nColorFlag = 0;
  bool m_bHasColors = false;
};

class CPzDuiCaptionBar : public CPzDuiContainerBar {
  DECLARE_DYNAMIC(CPzDuiCaptionBar)

 public:
  BOOL CreateBar(CWnd* pParent, WORD nTemplate, DWORD dwStyle, UINT nID) override;
  // The caption window's own height; 40 before it exists.
  int GetBarHeight() override;
  virtual void RefreshCaption(int, int) {}
  virtual void ReinitCaption();
  virtual void UpdateSelfStockLayout();
  void ForwardToCaptionWindow(LPCSTR pszPageName, const StockUserInfo* pStock, int nPageKind);
  kr::quote::dui::CPzDuiCaptionWindow* GetCaptionWindow() const;

  // Whether the bar paints the frame's non-client area: not while the frame keeps its menu
  // bar, whose default paint stays until the main menu is assembled at display time.
  bool DrawsWindowFrame() const { return false; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};

namespace kr::quote {
// The frame's one caption bar (made once per process, as a child of pFrame).
CPzDuiCaptionBar& FrameCaptionBar();
bool CreateCaptionBar(CFrameWnd* pFrame, UINT nID, DWORD dwStyle);
}  // namespace kr::quote
