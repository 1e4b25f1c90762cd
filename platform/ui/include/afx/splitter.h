// CSplitterWnd: a grid of panes with bars between them (static splitters).
#pragma once

#include "afx/frame.h"

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)

 public:
  CSplitterWnd();

  BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  CWnd* GetPane(int row, int col) const;
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
  virtual void RecalcLayout();
  virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
  virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);

  // Width of the bar between two panes.
  int m_cxSplitter = 6;
  int m_cySplitter = 6;

 protected:
  struct Info {
    int ideal = 0;
    int minimum = 0;
    int current = 0;
  };
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

  // Which bar is at point: the index of the row/column before it, or -1.
  int HitColumnBar(CPoint pt) const;
  int HitRowBar(CPoint pt) const;
  static void Layout(std::vector<Info>& infos, int total, int bar);

  int m_nRows = 0;
  int m_nCols = 0;
  std::vector<Info> m_rows, m_cols;
  int m_trackCol = -1;
  int m_trackRow = -1;
};
