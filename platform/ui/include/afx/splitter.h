// CSplitterWnd: a grid of panes with bars between them. Static splitters have a fixed
// grid; dynamic ones start with one pane and split into new rows and columns whose views
// are made from the creation context, up to their maximum.
#pragma once

#include "afx/frame.h"

#ifndef SPLS_DYNAMIC_SPLIT
#define SPLS_DYNAMIC_SPLIT 0x0001
#define SPLS_INVERT_TRACKER 0x0002
#endif

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)

 public:
  CSplitterWnd();

  BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST);
  // A dynamic splitter of at most nMaxRows x nMaxCols (each 1 or 2) panes of the context's
  // view class; panes smaller than sizeMin are removed when a bar is dragged over them.
  BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | SPLS_DYNAMIC_SPLIT, UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
  // The new row (column) goes below (right of) the others; the existing ones keep cyBefore
  // (cxBefore) and the new one takes the rest.
  virtual BOOL SplitRow(int cyBefore);
  virtual BOOL SplitColumn(int cxBefore);
  virtual void DeleteRow(int rowDelete);
  virtual void DeleteColumn(int colDelete);
  virtual void DeleteView(int row, int col);
  int GetMaxRowCount() const { return m_nMaxRows; }
  int GetMaxColumnCount() const { return m_nMaxCols; }
  BOOL IsDynamic() const { return m_bDynamic; }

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

  // Width of the bar drawn between two panes, and of the room left between them; the
  // border drawn around the inside of the splitter (0: none).
  int m_cxSplitter = 6;
  int m_cySplitter = 6;
  int m_cxSplitterGap = 6;
  int m_cySplitterGap = 6;
  int m_cxBorder = 0;
  int m_cyBorder = 0;

  // What a point of the splitter is over: the split boxes, a bar after row or column n
  // (vSplitterBar1 + n, hSplitterBar1 + n), or where two bars cross.
  enum HitTestValue {
    noHit = 0,
    vSplitterBox = 1,
    hSplitterBox = 2,
    bothSplitterBox = 3,
    vSplitterBar1 = 101,
    vSplitterBar15 = 115,
    hSplitterBar1 = 201,
    hSplitterBar15 = 215,
    splitterIntersection1 = 301,
    splitterIntersection225 = 525
  };
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

  int HitTest(CPoint pt) const;
  // The client area less the borders: where panes and bars go.
  void GetInsideRect(CRect& rect) const;
  // Starts moving the bars from the keyboard: arrows move them, Enter keeps, Esc drops.
  virtual BOOL DoKeyboardSplit();

 protected:
  struct CRowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
  };
  using Info = CRowColInfo;

  // Without a DC only invalidates the area; otherwise paints one part of the splitter.
  virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
  virtual void StartTracking(int ht);
  // The tracked row (column) ends at y (x); a dynamic splitter removes a row or column
  // dragged below its minimum.
  virtual void TrackRowSize(int y, int row);
  virtual void TrackColumnSize(int x, int col);
  // Where a column (row) starts in the client area, after the split box and the panes and
  // gaps before it.
  int ColumnStart(int col) const;
  int RowStart(int row) const;
  virtual void StopTracking(BOOL bAccept);
  // The bar area as the tracker shows it while moving.
  void GetHitRect(int ht, CRect& rect) const;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnCancelMode();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 protected:

  // Which bar is at point: the index of the row/column before it, or -1.
  int HitColumnBar(CPoint pt) const;
  int HitRowBar(CPoint pt) const;
  static void Layout(std::vector<Info>& infos, int total, int bar);

  int m_nRows = 0;
  int m_nCols = 0;
  std::vector<Info> m_rows, m_cols;
  int m_trackCol = -1;
  int m_trackRow = -1;
  // Tracking state: what is tracked, where the tracker is, and whether the keyboard drives it.
  BOOL m_bTracking = FALSE;
  BOOL m_bTracking2 = FALSE;
  BOOL m_bKeyboardTracking = FALSE;
  int m_htTrack = noHit;
  CPoint m_ptTrack;
  CRect m_rectTracker;
  CRect m_rectTracker2;

  // Dynamic splitting: the strips along the top and left edges that start a new row or
  // column when dragged, and what new panes are made of.
  bool HitRowSplitBox(CPoint pt) const;
  bool HitColumnSplitBox(CPoint pt) const;
  int RowBoxHeight() const { return m_bDynamic && m_nRows < m_nMaxRows ? m_cySplitter : 0; }
  int ColumnBoxWidth() const { return m_bDynamic && m_nCols < m_nMaxCols ? m_cxSplitter : 0; }
  BOOL CreatePaneView(int row, int col, CWnd* pLike);
  void RenumberPanes(int rowFrom, int rowTo, int colFrom, int colTo);
  BOOL m_bDynamic = FALSE;
  int m_nMaxRows = 0;
  int m_nMaxCols = 0;
  CRuntimeClass* m_pDynamicViewClass = nullptr;
  CCreateContext m_dynamicContext;
  bool m_trackRowBox = false;
  bool m_trackColBox = false;
};
