// CCatchScreenDlg: the screen capture tool. Made, it takes a picture of the whole screen;
// run, it covers the screen with that frozen picture, lets the user drag out and adjust a
// selection, and on a double click inside it puts the area, between a white band above and
// one below, on the clipboard and ends with IDOK (m_hCaptured then holds the picture; the
// clipboard owns it, as the system's clipboard owns what it is given).
#pragma once

#include <ZetBaseDialog.h>
#include <afxext.h>
#include <afxwin.h>

class CCatchScreenDlg : public CZetBaseDialog {
  DECLARE_DYNAMIC(CCatchScreenDlg)

 public:
  // The selection: an inverted frame with black handles; while it is dragged the window
  // follows it, the information box too.
  class CTrack : public CRectTracker {
   public:
    void Draw(CDC* pDC) const override;
    void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override;
  };

  // The help tip: note paper behind transparent text, no caret, and it jumps out of the
  // way of the mouse, to the left edge and back to the right.
  class CMyEdit : public CEdit {
   public:
    BOOL m_bJumpLeft = TRUE;

   protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
  };

  explicit CCatchScreenDlg(CWnd* pParent = nullptr);
  ~CCatchScreenDlg() override;

  // The screen's pixels of lpRect (clipped to the screen), null for an empty area. With
  // bSave: taken from the frozen picture between the title and source bands and put on
  // the clipboard; without: straight from the screen.
  HBITMAP CopyScreenToBitmap(LPRECT lpRect, BOOL bSave = FALSE);
  // Where the information box goes: its bottom-left corner beside the cursor, on the other
  // side of the cursor where it would pass the screen's right or top edge.
  static CRect InfoBoxRect(CPoint cursor, CSize box, int screenWidth);

  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
  bool m_bLButtonDown = false;
  bool m_bDrawing = false;
  bool m_bHaveSelection = false;
  CPoint m_ptStart;
  CTrack m_tracker;
  HCURSOR m_hCursor = nullptr;
  CBitmap* m_pScreenBitmap = nullptr;
  HBITMAP m_hCaptured = nullptr;
  CRgn m_rgnInvalid;
  CString m_strTitle;
  CString m_strSource;

  CMyEdit m_tipEdit;
  CEdit m_editTitle;
  CEdit m_editSource;
  CStatic m_staticHint;
  CButton m_btnSave;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnQueryDragIcon(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  // The tip's text for the state, shown unless the left button is down.
  void DrawTip();
  // Redraws everything but the tip (all of it while the button is down).
  void PaintWindow();
  // The box with the selection's corner and size and the cursor's position.
  void DrawMessage(CDC* pDC);

 private:
  HBITMAP m_hOwnCapture = nullptr;  // a result the clipboard did not take
};
