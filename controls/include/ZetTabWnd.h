// CZetTabWnd: a self-drawn tab window. It owns a list of tabs, each naming a child window
// shown while its tab is active; draws the tabs 3-D (at the top or bottom) or flat (at the
// bottom, scrolled by arrows), can share a horizontal scroll bar with the active window,
// and tells its parent about activation, right-clicks and scrolling with BCGM_CHANGE_ACTIVE_TAB,
// BCGM_ONRBUP_ACTIVE_TAB and BCGM_ON_HSCROLL (WidgetryMessages.h).
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "ZetButton.h"
#include "ZetScrollBar.h"

class CZetTabWnd : public CWnd {
 public:
  enum Style { STYLE_3D = 0, STYLE_FLAT = 1, STYLE_FLAT_SHARED_HORZ_SCROLL = 2 };
  enum Location { LOCATION_BOTTOM = 0, LOCATION_TOP = 1 };
  // Option flags of Create.
  enum { FLAG_MORE_BUTTON = 0x0001 };
  enum { ID_MORE_BUTTON = 1001 };

  // One tab. The window is not the record's: the tab window destroys it with the tab.
  class CBCGTabInfo : public CObject {
   public:
    CBCGTabInfo(const CString& strText, UINT uiIcon, CWnd* pWnd)
        : m_strText(strText), m_strDisplayedText(strText), m_uiIcon((int)uiIcon), m_pWnd(pWnd) {}
    ~CBCGTabInfo() override = default;

    CString m_strText;
    CString m_strDisplayedText;  // the text, maybe shortened with "..."
    int m_uiIcon;                // -1 for none, always -1 in the flat styles
    CRect m_rect;                // in the tab window's client coordinates
    CWnd* m_pWnd;
    int m_nFullWidth = 0;        // what the tab would take unshortened
    int m_nTabID = 0;            // for derived classes; GetTabIndex finds it
  };

  CZetTabWnd();
  ~CZetTabWnd() override;

  BOOL Create(Style style, const RECT& rect, CWnd* pParentWnd, UINT nID, Location location = LOCATION_BOTTOM,
              WORD wFlags = 0);

  void AddTab(CWnd* pTabWnd, LPCTSTR lpszTabLabel, UINT uiImageId = (UINT)-1);
  void AddTab(CWnd* pTabWnd, UINT uiResTabLabel, UINT uiImageId = (UINT)-1);
  BOOL RemoveTab(int iTab);
  void RemoveAllTabs();

  BOOL SetActiveTab(int iTab);
  CWnd* GetActiveWnd() const;
  CWnd* GetTabWnd(int iTab) const;
  BOOL GetTabRect(int iTab, CRect& rect) const;
  BOOL GetTabLabel(int iTab, CString& strLabel) const;
  UINT GetTabIcon(int iTab) const;
  void SetTabText(int iTab, CString strText);
  int GetTabIndex(int nTabID) const;
  int GetTabsNum() const { return m_iTabsNum; }
  int GetActiveTab() const { return m_iActiveTab; }

  BOOL SetImageList(UINT uiID, int cx = 15, COLORREF clrTransp = RGB(255, 0, 255));
  BOOL EnsureVisible(int iTab);
  // Style 2: makes pWnd the owner of the shared bar and hands the bar over; else NULL.
  CZetScrollBar* GetScrollBar(CWnd* pWnd);

  void RecalcLayout();
  void AdjustTabs();
  void AdjustTabsScroll();
  void AdjustScrollTabs();
  void AdjustWndScroll();
  void SetTabsHeight();
  // Shortens strText with "..." to nMaxWidth, dropping whole characters.
  void TruncateText(CDC* pDC, CString& strText, int nMaxWidth);
  CWnd* FindTargetWnd(const CPoint& point);

  // Call points for derived classes; nothing here.
  int SynchronizeScrollBar(SCROLLINFO* pScrollInfo);
  void HideActiveWindowHorzScrollBar();

  virtual COLORREF GetActiveTabColor();
  virtual COLORREF GetActiveTabTextColor();
  virtual COLORREF GetTabBorderColor();
  virtual COLORREF GetTabBKColor();
  virtual COLORREF GetTextColor();
  // After the user activated a tab (bMenu FALSE), after a right-click or a click on a flat
  // tab's glyph (bMenu TRUE); nothing here.
  virtual void ChangeTabType(int iTab, BOOL bMenu);
  virtual void Draw3DTab(CDC* pDC, CBCGTabInfo* pTab, BOOL bActive);
  virtual void DrawFlatTab(CDC* pDC, CBCGTabInfo* pTab, BOOL bActive);
  // The "more" button: the menu a derived class shows on a right press.
  virtual void OnChangeTabBtn();

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  CBCGTabInfo* Tab(int i) const { return (CBCGTabInfo*)m_arTabs[i]; }
  int TabAt(CPoint point) const;
  // The tab scroll bar's arrows, remembered as last enabled (ESB_* flags).
  void EnableTabArrows(UINT nFlags);

  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnCancelMode();
  afx_msg LRESULT OnSysColorChange(WPARAM, LPARAM);
  afx_msg LRESULT OnSettingChange(WPARAM, LPARAM);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  DECLARE_MESSAGE_MAP()

 protected:
  BOOL m_bFlat = FALSE;
  BOOL m_bSharedScroll = FALSE;
  Location m_location = LOCATION_BOTTOM;
  CPtrArray m_arTabs;
  int m_iTabsNum = 0;
  int m_iActiveTab = -1;
  int m_nScrollBarRight = 0;
  CRect m_rectTabsArea{0, 0, 0, 0};
  CRect m_rectWndArea{0, 0, 0, 0};
  int m_nTabsHeight = 0;
  CImageList m_Images;
  CSize m_sizeImage{0, 0};
  CToolTipCtrl m_ToolTip;
  CScrollBar m_wndScrollTabs;
  CZetScrollBar m_wndScrollWnd;
  int m_nTabsHorzOffset = 0;
  int m_nTabsHorzOffsetMax = 0;
  int m_nTabsTotalWidth = 0;
  int m_nHorzScrollWidth = 0;
  CRect m_rectTabSplitter{0, 0, 0, 0};
  BOOL m_bTrackSplitter = FALSE;
  CFont m_fntTabs;
  CFont m_fntTabsBold;
  WORD m_wFlags = 0;
  CZetButton m_btnMore;
  UINT m_nTabArrows = ESB_ENABLE_BOTH;
};
