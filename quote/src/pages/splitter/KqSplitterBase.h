// A bar between two child windows of a dialog or panel, with no window of its own: the host
// forwards its mouse messages, and is told by message 2025 how far the bar was moved.
#pragma once

#include <afxwin.h>

class CKqSplitterBase {
 public:
  // Sent to the host when a drag ends away from where it began: wParam 1 for a bar moved
  // left or right, 0 for up or down; lParam the offset in pixels.
  static constexpr UINT kMovedMessage = 2025;
  enum Orientation { kVertical = 1, kHorizontal = 2 };

  CKqSplitterBase();
  virtual BOOL OnMouseMove(CPoint point, CWnd* pWnd = nullptr);
  virtual BOOL OnLButtonUp(CPoint point, CWnd* pWnd = nullptr);
  virtual BOOL OnLButtonDown(CPoint point);
  // Moves one side of a child window of the host by nDelta: nSide 0 left or top, 1 right
  // or bottom, 2 the whole window to the position nDelta.
  virtual void OffsetWindowSide(CWnd* pWnd, int nDelta, int nSide, BOOL bHorizontal);
  virtual ~CKqSplitterBase();
  // Inverts the rectangle with the button face pattern; a second call restores it.
  virtual void DrawDragRect(const CRect& rect);
  // The gap between the two windows in the host's client coordinates; 0 when one is missing.
  virtual BOOL GetBarRect(CRect& rect);

  void Init(CWnd* pHost, CWnd* pFirst, CWnd* pSecond, int nOrientation);
  // The panes of a host that makes them after Init: the first is left of a vertical bar or
  // above a horizontal one. Nothing moves; the bar is worked out from them when needed.
  // The flag is the callers' and has no effect.
  void SetFirstPane(CWnd* pPane, int nUnused = 1);
  void SetSecondPane(CWnd* pPane, int nUnused = 1);
  BOOL IsDragging() const { return m_bDragging; }
  const CRect& GetDragRect() const { return m_rcDrag; }

 protected:
  // The point kept inside the host less twice the margin on each side.
  CPoint ClampPoint(CPoint point) const;
  HCURSOR SplitCursor();

  CWnd* m_pFirst = nullptr;
  CWnd* m_pSecond = nullptr;
  CWnd* m_pHost = nullptr;
  int m_nOrientation = kHorizontal;
  BOOL m_bDragging = FALSE;
  CPoint m_ptPress{-1, -1};
  CPoint m_ptLast{-1, -1};
  int m_nMarginX = 0;
  int m_nMarginY = 0;
  HCURSOR m_hCursor = nullptr;
  CRect m_rcBar;
  CRect m_rcDrag;
};
