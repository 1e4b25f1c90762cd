// A tool bar of the kit: buttons from a tool-bar resource, wrapped into as many rows as
// the bar's width needs, painted by the installed paint manager.
#pragma once

#include <afxwin.h>
#include <afxext.h>

#include <vector>

#include "controlbars/ExtControlBar.h"

namespace kr::controlbars {

// Button cells of a bar laid out in rows no wider than width (a row holds at least one
// cell): separators are 8 wide and end a row that has no room left; offsets from the
// client origin, 2 pixels of margin.
std::vector<CRect> WrapButtons(const std::vector<bool>& separators, CSize button, int width);
// The same with a width per cell (0 a separator), for buttons with texts or windows.
std::vector<CRect> WrapCells(const std::vector<int>& widths, int height, int width);
// Cells on one row: what does not fit before the overflow button at the right end is left
// out (an empty cell at the row's end); a window's cell narrows to the room left while at
// least kMinWindowCell of it shows. *overflow is that button's rectangle, empty when all fit.
constexpr int kOverflowWidth = 14, kMinWindowCell = 20;
std::vector<CRect> RowCells(const std::vector<int>& widths, const std::vector<bool>& windows, int height, int width,
                            CRect* overflow);

}  // namespace kr::controlbars

class CExtToolControlBar : public CToolBar {
  DECLARE_DYNCREATE(CExtToolControlBar)

 public:
  CExtToolControlBar() = default;
  ~CExtToolControlBar() override;

  BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID = AFX_IDW_TOOLBAR,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  // The buttons and bitmap of the resource; their commands go into the command profile of
  // the bar's frame when it has one.
  BOOL LoadToolBar(LPCTSTR lpszResourceName);
  BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }

  // The floating size; until set, floating bars take one row.
  void SetInitDesiredSizeFloating(CSize size) { m_sizeFloat = size; }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  // Where button nIndex is in the client area as the bar is now laid out.
  CRect ButtonRect(int nIndex) const;

  // Texts right of the pictures: each button's own, else its command's string (the part
  // after a line break); shown only once asked for.
  void ShowButtonTexts(BOOL bShow = TRUE);
  BOOL AreButtonTextsShown() const { return m_bShowTexts; }
  BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
  CString GetButtonText(int nIndex) const;
  // A child window (of the bar) standing on a button's slot: the slot is as wide as the
  // window, which the layout moves onto it. Null frees the slot.
  BOOL SetButtonCtrl(int nIndex, CWnd* pCtrl);
  CWnd* GetButtonCtrl(int nIndex) const;
  // A bar one row high keeps its buttons on that row: those that do not fit go behind the
  // overflow button at the right end, whose click offers them as a menu. Its rectangle in
  // the client area, empty while every button fits.
  CRect GetOverflowRect() const { return m_overflow; }
  // Lays the buttons out again for the bar's size now (after a slot's window changed width).
  void RecalcLayout();

 protected:
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnNcPaint();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<CRect> Layout(int width, int height, CRect* overflow) const;
  int CellWidth(int i, CSize button) const;
  void PlaceControls();
  void ShowOverflowMenu();
  CWnd* CommandTarget() const;
  int HitButton(CPoint pt) const;
  CSize ButtonSize() const;
  std::vector<CRect> m_cells;  // as laid out for the client width
  CSize m_sizeFloat{0, 0};
  HBITMAP m_images = nullptr;  // our own copy of the resource's bitmap
  CSize m_sizeImage{16, 15};
  int m_pressed = -1;
  int m_hot = -1;
  BOOL m_bShowTexts = FALSE;
  std::vector<CString> m_texts;  // per button; an empty one takes its command's string
  std::vector<HWND> m_ctrls;     // per button: the window on its slot
  CRect m_overflow{0, 0, 0, 0};
};
