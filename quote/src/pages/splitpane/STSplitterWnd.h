// ST_SplitterWnd: the two-pane splitter of the page layouts. Over the page splitter it can
// hide one pane and show it again (and maximise a pane by hiding the others), share the
// page between its panes by a ratio that honours fixed-size panes, keep its sizes and
// hidden pane in the application profile, forward the communication notification to its
// panes, hold alternative windows per pane and nest child splitters.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "pages/splitter/KqSplitterWnd.h"

class ST_SplitterWnd : public CKqSplitterWnd {
  DECLARE_DYNCREATE(ST_SplitterWnd)

 public:
  // The dynamic-creation entry: id 0, stacked.
  ST_SplitterWnd();
  // nId numbers the splitter in the profile ("Panes_<id>"); bSideBySide: one row and two
  // columns, else two rows and one column.
  ST_SplitterWnd(int nId, BOOL bSideBySide);
  ~ST_SplitterWnd() override;

  // ---- hiding and maximising ------------------------------------------------------------
  // Along the split axis; IsPaneHidden(-1) is true while no pane is hidden.
  BOOL IsPaneHidden(int nIndex) const;
  // Only when the index is not negative and nothing is hidden on that axis yet.
  void HideColumn(int nCol);
  void HideRow(int nRow);
  // The hidden column (row) comes back with the remembered sizes.
  void ShowColumn();
  void ShowRow();
  // Hides the pane, shows it again when it is the hidden one; another hidden: nothing.
  void TogglePane(int nIndex);
  // Nothing hidden: every pane but pWnd goes; otherwise what is hidden comes back.
  void ToggleMaximize(CWnd* pWnd);
  // Remembers the client rectangle and, while nothing is hidden, the panes' sizes.
  void CaptureSizes();

  // ---- sizes and the profile ------------------------------------------------------------
  // Index 0 or 1, total at least 1: the pane's remembered size and the framework's ideal
  // size of that row (bIsRow) or column, with no minimum. The caller lays out.
  void SetPaneSize(int nIndex, int nTotal, int nSize, BOOL bIsRow);
  // Index 0 or 1 only; other indices leave nSize as it was.
  void GetPaneSize(int nIndex, int& nSize) const;
  // "Panes_<id>" in section "SplitterWnd": hidden column, size 0, hidden row, size 1.
  void SavePanes();
  void LoadPanes();

  // ---- fixed-size panes ------------------------------------------------------------------
  BOOL IsPaneFixedWidth(int nRow, int nCol);
  BOOL IsPaneFixedHeight(int nRow, int nCol);
  // 0 when the window is none of the panes, else 1. A non-positive nSize becomes the
  // splitter's total fixed width (height).
  int SetPaneFixedSize(CWnd* pWnd, int& nSize, DWORD dwStyle, BOOL bIsColumn);
  // Every minimum back to 0; the column count.
  int ResetFixedSizes();
  int GetFixedWidth(DWORD dwStyle);
  int GetFixedHeight(DWORD dwStyle);

  // ---- pane windows and nesting ----------------------------------------------------------
  // Null outside the current rows and columns.
  CWnd* GetPaneChecked(int nRow, int nCol);
  void AttachPaneWnd(int nRow, int nCol, CWnd* pWnd);
  void DetachPaneWnd(int nRow, int nCol);
  // A static splitter of two panes (0x50800000, id nParentId) with a view of each class
  // given (100 x 100 to start). FALSE only when the splitter window could not be made.
  BOOL CreateSplit(CWnd* pParent, CRuntimeClass* pView0, CRuntimeClass* pView1, CCreateContext* pContext,
                   BOOL bSideBySide, UINT nParentId);
  // A splitter numbered id + 1 in pane nIndex; it deletes itself with its window. Null
  // when it could not be made.
  ST_SplitterWnd* CreateChildSplitter(int nIndex, CRuntimeClass* pView0, CRuntimeClass* pView1,
                                      CCreateContext* pContext, BOOL bSideBySide);
  // The child splitter of pane nIndex while its window lives, else null.
  ST_SplitterWnd* GetChildSplitter(int nIndex);
  // A new view of the class in pane nIndex, shown in place of the one there; its index in
  // the pane's list, -1 when it could not be made (the former window stays).
  int AddPaneView(int nIndex, CRuntimeClass* pViewClass, CCreateContext* pContext);
  // nWhich -1: the next one, round to the first.
  void SwitchPaneView(int nIndex, int nWhich);
  int GetPaneViewCount(int nIndex) const;
  int GetCurrentPaneView(int nIndex) const;

  // ---- layout ----------------------------------------------------------------------------
  void RecalcLayout() override;
  // Size changes lay out through LayoutPanes.
  int RelayoutUnlessProportional() override { return LayoutPanes(FALSE); }
  // The two-pane layout; bTracked: the current sizes come from a bar drag and stay.
  virtual int LayoutPanes(BOOL bTracked);
  // Kind 5 only: the ratio follows the current sizes (an empty rectangle: the client's).
  virtual void UpdateRatio(CRect rect);

  int GetId() const { return m_nId; }
  BOOL IsSideBySide() const { return m_bSideBySide; }
  int GetHiddenColumn() const { return m_nHiddenCol; }
  int GetHiddenRow() const { return m_nHiddenRow; }
  const CRect& GetSavedRect() const { return m_rcSaved; }
  static constexpr const char* kProfileSection = "SplitterWnd";

 protected:
  void TrackRowSize(int y, int row) override;
  void TrackColumnSize(int x, int col) override;
  void StopTracking(BOOL bAccept) override;
  void PostNcDestroy() override;

  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg LRESULT OnNotifyMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 protected:
  // The pane position of index along the split axis.
  void PanePosition(int nIndex, int& nRow, int& nCol) const;
  BOOL IsSplitViewPane(int nRow, int nCol);

  ST_SplitterWnd* m_pChildSplitter[2] = {nullptr, nullptr};
  int m_nHiddenCol = -1;
  int m_nHiddenRow = -1;
  CRect m_rcSaved;
  int m_nPaneSize[2] = {-1, -1};
  int m_nPaneMinSize[2] = {10, 10};
  BOOL m_bSideBySide = FALSE;
  CString m_strSection;
  int m_nId = 0;
  CArray<CWnd*, CWnd*> m_paneViews[2];
  int m_nCurrentPaneView[2] = {0, 0};

 private:
  // The framework records of the hidden column and row, kept aside while they are hidden,
  // so the layout sees only the shown ones (a grid maximised hides one of each).
  Info m_hiddenColInfo;
  Info m_hiddenRowInfo;
  // Child splitters are checked against their windows before use.
  HWND m_hChildSplitter[2] = {nullptr, nullptr};
  // Set on splitters made by CreateChildSplitter: the window tree owns them.
  bool m_bDeleteWithWindow = false;
};
