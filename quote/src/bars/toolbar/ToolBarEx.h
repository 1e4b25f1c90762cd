// CToolBarEx: the client's dockable flat tool bar. On the platform tool bar it keeps a record
// of every button with its text, shows the texts under, beside or without the images (one
// choice for all bars, kept in the profile), wraps rows around texts and embedded controls,
// draws its own gripper and borders, lists the buttons a vertical bar cuts off in a menu
// from its bottom reserve, and opens menus from drop-down buttons. CKqCJToolBar is the bar
// the page frames load from a tool-bar resource.
#pragma once

#include <afxwin.h>
#include <afxext.h>

#include <vector>

class CImageList;
class CMenu;

class CToolBarEx : public CToolBar {
  DECLARE_DYNAMIC(CToolBarEx)

 public:
  struct CToolBarButtonInfo {
    TBBUTTON tbButton{};
    CString strText;
  };
  // The text option of every bar: labels under the images, beside them, or none.
  enum { kTextLabels = 0, kTextOnRight = 1, kNoTextLabels = 2 };
  enum { kSmallIcons = 0, kLargeIcons = 1 };
  // The main bar, and the page bars that share its row.
  static constexpr int kMainBarId = 30859;
  static constexpr int kFirstRowBarId = 24201, kLastRowBarId = 24205;
  // What a vertical bar keeps free at its bottom for the overflow glyphs.
  static constexpr int kOverflowReserve = 60;

  CToolBarEx();
  ~CToolBarEx() override;

  // The sides the bar docks on; the bar drags with the client's dock context.
  void EnableDocking(DWORD dwDockStyle);
  void SetTextOptions(int nOption, BOOL bUpdate = TRUE);
  void SetIconOptions(int nOption, BOOL bUpdate = TRUE);
  static int GetTextOptions() { return m_eTextOptions; }
  static int GetIconOptions() { return m_eIconOptions; }
  void InitButtonInfo();
  void UpdateButtonText(int nIndex);
  BOOL ReloadBitmap(BOOL bLarge);
  // Whether the button shows its text under the text-beside option.
  virtual BOOL HasButtonText(UINT nID);
  // dwArrow above 0xFFFF: the whole button drops down; a non-zero low word: the control
  // draws the arrows.
  BOOL SetDropDownButton(UINT nID, DWORD dwArrow);
  BOOL AddDropDownButton(UINT nID, UINT nMenuID, DWORD dwArrow);
  // The first submenu of the button's menu at the bottom-left of rc (screen), owned by the
  // main window; 1 when a menu was shown.
  BOOL ShowDropDownMenu(NMTOOLBAR* pNotify, UINT nID, const CRect& rc);
  // The buttons the bar's edge cuts off, in bar order; what a click in the reserve lists.
  int BuildOverflowMenu(CMenu* pMenu);

  int GetButtonInfoCount() const { return (int)m_aButtons.size(); }
  // Out of range: the platform's invalid-argument exception.
  CToolBarButtonInfo& GetButtonInfoAt(int nIndex);

  CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // The right border is 0 docked at the top or bottom, the 60-pixel reserve otherwise.
  void CalcInsideRect(CRect& rect, BOOL bHorz) const override;

  // The layout, text- and control-aware; pData holds the control's records.
  CSize GetButtonSize(const TBBUTTON* pData, int nIndex, DWORD dwMode);
  CSize CalcSize(TBBUTTON* pData, int nCount, DWORD dwMode);
  int WrapToolBar(TBBUTTON* pData, int nCount, int nWidth, DWORD dwMode);
  void SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert, DWORD dwMode);
  CSize CalcLayout(DWORD dwMode, int nLength = -1);

  BOOL m_bHideCtrlsVert = TRUE;
  int m_nResButtons = 0;
  CPtrList* m_pControls = nullptr;
  struct DropDownEntry {
    DropDownEntry* pNext;
    UINT nIDButton;
    UINT nIDMenu;
  };
  DropDownEntry* m_pDropDowns = nullptr;
  std::vector<CToolBarButtonInfo> m_aButtons;
  COLORREF m_clrBtnHilite, m_clrBtnShadow, m_clrBtnFace;
  int m_nStateId = -1;

  static int m_eTextOptions;
  static int m_eIconOptions;
  static CImageList* m_pChevronImages;
  static int m_nInstances;
  // The main bar's row, which the page bars share.
  static int s_nMainBarTop, s_nMainBarBottom, s_nMainBarWidth;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDropDown(NMHDR* pNotify, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 protected:
  // Asks the control to size itself, lays the frame out again and updates the buttons.
  void Refresh();
  // TRUE when the press (screen) was the overflow area's.
  BOOL PressAt(CPoint ptScreen);
  void DrawFlatBorders(CDC* pDC, CRect& rect);
  void DrawDots(CDC* pDC, const CRect& rect);
  // The control recomputes its text metrics.
  void ForceTextMetrics();

 private:
  int TextIndex(const CString& text);
  void ApplyListStyle(int nOption);
  std::vector<CSize> m_sizes;  // the buttons' sizes for the layout pass running
  bool m_measured = false;
};

// A frame's own docking, then CDockBarEx windows in place of its four dock bars.
void FrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle);

class CKqCJToolBar : public CToolBarEx {
  DECLARE_DYNAMIC(CKqCJToolBar)

 public:
  CKqCJToolBar() = default;
  // Remembers the id as the bar's state id, loads the resource of its low word, records the
  // buttons and lays the bar out.
  BOOL LoadToolBar(UINT nIDResource);

 protected:
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
