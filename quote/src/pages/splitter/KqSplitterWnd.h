// The page splitter: thin bars in the chart colours, a kind that decides how it behaves, the
// first pane's share kept across resizes, keyboard moves between panes, and the keys and
// right clicks that land on the bars handed to the page.
#pragma once

#include <afxwin.h>

struct ColorProperty;
struct PageDefine;
class CKqChildFrame;

class CKqSplitterWnd : public CSplitterWnd {
  DECLARE_DYNAMIC(CKqSplitterWnd)

 public:
  CKqSplitterWnd();
  ~CKqSplitterWnd() override;

  // 1, 2: plain (2 repaints on losing the focus); 3 to 5: keys and right clicks go to the
  // page; 4: bars in the splitter's own colour; 5: proportional layout. A null colour keeps
  // the one before.
  void SetKind(int nKind, ColorProperty* pBarColor = nullptr);
  int GetKind() const { return m_nKind; }
  CWnd* GetPaneWnd(int row, int col);
  void SetPaneWnd(int row, int col, CWnd* pWnd);
  void AdjustPaneBorder(CWnd* pWnd);
  // The pane next to pWnd towards 'L', 'T', 'R' or 'B', or null.
  CWnd* FindNeighbourPane(CWnd* pWnd, int nDirection);
  void SetRatio(float fRatio) { m_fRatio = fRatio; }
  float GetRatio() const { return m_fRatio; }
  // Kind 5 leaves the layout to the page frame (0); the others lay out now (1).
  virtual int RelayoutUnlessProportional();

  void RecalcLayout() override;
  // Called while a bar is tracked: 3 when the pane crosses its minimum, 1 otherwise.
  virtual void OnTrackLimit(int nWhich);

  // What the page allows: dragging bars (read from the active page frame) and keeping the
  // first pane's share (read from the splitter's own frame). No frame allows both.
  virtual BOOL PageAllowsSplitting(CKqChildFrame* pFrame);
  virtual BOOL PageAllowsProportional(CKqChildFrame* pFrame);

  // The client rectangle of the last layout; empty until the first and after a drag.
  const CRect& GetLastLayoutRect() const { return m_rcLastLayout; }

 protected:
  void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;
  void TrackRowSize(int y, int row) override;
  void TrackColumnSize(int x, int col) override;

  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  BOOL IsPageWindow() const { return m_nKind >= 3 && m_nKind <= 5; }
  // The chart settings' colours, with system colours when there are none.
  COLORREF BorderColor() const;
  COLORREF BarFillColor() const;

  int m_nKind = 2;
  ColorProperty* m_pBarColor = nullptr;  // not owned
  float m_fRatio = 0.5f;
  CRect m_rcLastLayout;
};
