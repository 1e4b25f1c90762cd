// CKqDockContext: the client tool bars' dock context. The drag loop is the platform's in
// shape (capture, XOR feedback on the locked desktop, Ctrl floats, Shift flips, Esc or the
// right button cancels); a drop on a dock bar puts the bar flush behind the last bar whose
// row holds the drop's centre, and lays out only the dock bars concerned, not the frame.
#pragma once

#include <afxwin.h>
#include <afxext.h>

class CKqDockContext : public CDockContext {
 public:
  explicit CKqDockContext(CControlBar* pBar);
  ~CKqDockContext() override;

  void StartDrag(CPoint pt) override;
  void StartResize(int nHitTest, CPoint pt) override;
  void ToggleDocking() override;

  BOOL Track();
  void Move(CPoint pt);
  void Stretch(CPoint pt);
  void OnKey(int nChar, BOOL bDown);
  DWORD CanDock();
  CDockBar* GetDockBar(DWORD dwOverDockStyle);
  void EndDrag();
  void EndResize();
  void CancelLoop();
  void InitLoop();
  // Draws (or, with bRemove, takes away) the feedback rectangle.
  void DrawFocusRect(BOOL bRemove = FALSE);

  // Where a drop at rect (screen) lands on pDock: behind the last visible bar whose row
  // holds the centre, else at the dock bar's start.
  static CRect SnapRect(CDockBar* pDock, CControlBar* pBar, CRect rect, BOOL bHorz);

 private:
  // Lays out the bars of one dock bar in the space the frame's layout last gave it.
  static void RelayoutDockBar(CDockBar* pDock);
  bool m_bDrawn = false;
};
