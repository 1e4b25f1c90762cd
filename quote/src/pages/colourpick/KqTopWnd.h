// CKqTopWnd: the colour pick overlay. It covers the whole screen and paints nothing, so the
// windows under it stay as they were; a click hands the colour of the screen pixel under it
// to the colour settings, a key ends the pick without a colour.
#pragma once

#include <afxwin.h>

#include <functional>

// What the colour settings give the overlay: the pick handler (it closes the overlay and
// looks the colour up among the chart colours) and their picking flag.
struct ColourPickHost {
  std::function<void(COLORREF colour, CWnd* pWnd)> onPick;
  bool picking = false;
};
ColourPickHost& GetColourPickHost();

// The colour of the screen at a point: the topmost shown window of the program there, as
// it was last drawn, the overlays that draw nothing looked through; CLR_INVALID where no
// window is.
COLORREF ReadScreenPixel(POINT screenPoint, HWND skip = nullptr);

class CKqTopWnd : public CWnd {
  DECLARE_DYNAMIC(CKqTopWnd)

 public:
  CKqTopWnd() = default;
  ~CKqTopWnd() override;

  // A shown pop-up over the whole screen, owned by pOwner; FALSE when it cannot be made.
  BOOL CreateOverlay(CWnd* pOwner);
  // Back over the whole screen, shown and redrawn, with the cross cursor.
  void ShowOverlay();
  CWnd* GetOwnerWnd() const { return m_pOwner; }

 protected:
  void PostNcDestroy() override;
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

  CWnd* m_pOwner = nullptr;
};

