// CDlgToolBarBase: the base of the docked dialog bars of the workspace frames. One docking
// side the user changes from the bar menu; a resize edge towards the work area and zoom
// commands (30/50/75/100% of the frame) when the bar is sizeable; close (a 1-pixel strip)
// and open; the information background; typed keys handed to the active page view; and the
// frame's bar map through which bars show, hide and test each other.
#pragma once

#include <DialogBarBase.h>
#include <afxcmn.h>

#include "bars/base/FrameBarMap.h"
#include "bars/xp/ButtonXP.h"

class StockUserInfo;

class CDlgToolBarBase : public CDialogBarBase {
  DECLARE_DYNAMIC(CDlgToolBarBase)

 public:
  CDlgToolBarBase();
  ~CDlgToolBarBase() override;

  // The empty child template every bar is made from.
  static constexpr UINT kTemplateId = 103;
  // m_dwSide flags beside the one alignment bit.
  static constexpr DWORD kSizeable = 0x8;
  static constexpr DWORD kReopenRestored = 0x4;
  static constexpr DWORD kShownInMode = 0x2;
  static constexpr DWORD kSideMask = 0xF000;
  // The bar menu's commands and the close button's id.
  enum : UINT {
    kCmdClose = 100, kCmdOpen, kCmdZoom30, kCmdZoom50, kCmdZoom75, kCmdZoom100,
    kCmdTop, kCmdBottom, kCmdLeft, kCmdRight, kCmdNothing,
    kCmdToggle1001, kCmdToggle1002, kCmdToggle1003, kCmdToggle1004, kCmdHideAll,
    kCmdLast = 116, kCloseButtonId = 512
  };
  static constexpr int kEdgeWidth = 5;

  // ---- own virtuals, in slot order ---------------------------------------------------------
  virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
  virtual afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  virtual afx_msg void OnPaint();
  virtual afx_msg void OnSize(UINT nType, int cx, int cy);
  virtual afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  virtual afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  virtual afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  virtual afx_msg void OnDestroy();
  // After a settings change; 0 here.
  virtual LRESULT ApplyDisplaySettings(WPARAM wParam, LPARAM lParam);
  // The bar menu at the cursor; both arguments unused.
  virtual LRESULT ShowContextMenu(WPARAM wParam, LPARAM lParam);
  virtual void OnBarCommand(UINT nID);
  // Window up, visible, docked and thicker than 1.
  virtual BOOL IsBarShown();
  // -1 toggles, 0 closes, 5 opens; other values nothing.
  virtual void ShowBar(int nCmd);
  virtual void OnFrameModeChange(int bOpen, int nMode, StockUserInfo* pStock);
  // Frees the windows the bar hosts; may run more than once.
  virtual void DestroyContents() {}
  virtual void DrawBackground(CDC* pDC, CRect rc) {
    (void)pDC;
    (void)rc;
  }
  // Mode 1: the edge strip and its cursor; 0: the corner square; 2: the strip less the
  // corner (width 0: the client area less the edge's pixel).
  virtual HCURSOR GetEdgeRect(CRect& rc, int nWidth, int nMode);
  virtual void RepositionContents() {}
  // The frame's client size; a null frame is the bar's parent, (0, 0) when that is no frame.
  virtual void GetFrameClientSize(CSize& size, CWnd* pFrame);
  virtual void GetDefaultSize(CSize& size) { GetFrameClientSize(size, nullptr); }
  // MF_CHECKED (8) or 0 for a bar menu item.
  virtual UINT GetMenuCheck(UINT nID);
  virtual void ToggleBar() { ShowBar(-1); }
  virtual BOOL HasCloseButton() { return FALSE; }
  virtual void OnPageTypeChanged(int nPageType) { (void)nPageType; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The parent's bar map when the parent is a page frame or the main frame; null otherwise.
  CFrameBarMap* GetFrameBarMap();
  // The menu ShowContextMenu tracks, filled into an empty popup.
  void BuildBarMenu(CMenu& menu);
  // The side's alignment bit (CBRS_ALIGN_LEFT ...).
  DWORD GetSide() const { return m_dwSide & kSideMask; }
  BOOL IsSizeable() const { return (m_dwSide & kSizeable) != 0; }
  // The bar's thickness across its side: cx for a left or right bar, cy otherwise.
  int GetThickness() const;
  // The size the frame gives the bar (its width for left and right bars, height otherwise).
  CSize GetBarSize() const { return m_sizeDefault; }

  // The last frame mode any bar was told of.
  static int s_nLastFrameMode;

  CSize m_sizeRestore{1, 1};
  DWORD m_dwSide = 0;
  CButtonXP m_btnClose{kCloseButtonId};
  CImageList m_imageList;

 protected:
  void SetThickness(int n);
  BOOL IsDocked() const { return m_hWnd && !IsFloating(); }
  // The bar's own children, the frame's layout, the size kept, the hosted windows.
  void LayOutAfterChange();
  CFrameWnd* ParentFrame() const;
  // The private loop of a drag on the edge; the size reached when it ends.
  void TrackEdge(CPoint pressed);
  DECLARE_MESSAGE_MAP()
};
