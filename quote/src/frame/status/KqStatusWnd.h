// CKqStatusWnd: the one-line status window at the bottom of the main frame: logo, the index
// line of up to three rotating instruments, the market breadth of both exchanges, the
// connection, help and alarm icons, and the clock that doubles as the transfer bar and
// sends the keep-alive once a minute.
#pragma once

#include <afxwin.h>

#include <functional>

#include "frame/status/StatusModel.h"

class CKqBaseDC;
class CMenu;

class CKqStatusWnd : public CWnd {
  DECLARE_DYNAMIC(CKqStatusWnd)

 public:
  enum : UINT_PTR { kClockTimer = 1, kRotationTimer = 2, kBlinkTimer = 3 };
  static constexpr UINT kControlId = 1001;
  static constexpr int kBreadthWidth = 125;

  explicit CKqStatusWnd(BYTE mode = 1);
  ~CKqStatusWnd() override;

  // The one status window, null until made.
  static CKqStatusWnd* Instance();

  BOOL Create(CWnd* pParent, const CRect& rc = CRect(0, 0, 93, 17));
  // Recomputes the cells; with 0 it first gives the hosting bar the text's height.
  void RecalcLayout(int bResizeBar);
  // Null: only the index area is repainted; else the breadth records of a 0x0A02 answer.
  void UpdateMarketBreadth(const void* answer, long length = 0);
  void SetTransferProgress(float p);
  // The clock shows the server's time from now on.
  void SetServerTime(__time64_t serverTime);
  // The status window's real-time request, sent again.
  void RequestIndexData();
  // The index line: the global items from rc.left on; rc.left comes back as the flag's
  // result (0: whether the line's end moved; else the end of the last item).
  static void DrawIndexItems(CDC* pDC, CRect& rc, int bKeepPositions);
  // 0..2 the name zone of a group, 3 the logo cell, -1 elsewhere.
  int HitTestIndexName(CPoint pt);
  // What the user-defined index dialog's OK brings: the rotation delay in whole seconds
  // (below 1 stops the rotation and shows set 0), then the line asks again.
  void ApplyIndexSettings(int delaySeconds);
  // The news ticker when it is a window and a child of this one; whether it shows in its
  // cell (visible, and the index line is not three groups long).
  CWnd* Ticker() const;
  bool TickerShown() const;

  // ---- state, read by the tests -----------------------------------------------------------
  BYTE m_cMode = 1;
  int m_bBlink = 0, m_bBlinkPhase = 0;
  BreadthState m_breadth[2];
  CRect m_rcIndex, m_rcBreadth, m_rcTicker, m_rcIcons, m_rcClock, m_rcLogo;
  int m_nBreadthWidth = kBreadthWidth;
  float m_fProgress = -1.0f;
  UINT_PTR m_nClockTimer = 0, m_nRotationTimer = 0, m_nBlinkTimer = 0;
  CString m_strTime;
  CBitmap m_bmpLogo;
  CString m_strStatus;
  __time64_t m_tClockBase = 0;
  DWORD m_dwTickBase = 0;
  int m_nKeepAliveTicks = 0;
  int m_nLastMarketClass = 0;
  // The x positions of the index line: group 1's and group 2's starts, its end.
  static short s_nGroupStart[2];
  static short s_nLineEnd;

 protected:
  void DrawBreadth(CDC* pDC);
  void DrawClockCell(CDC* pDC);
  void DrawStatusIcons(CDC* pDC);
  void DrawLogo(CDC* pDC);
  void OnClockTick();
  void ConnectionMenu(CPoint screen);
  CSize LetterSize();
  int ClockTextWidth();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The window object goes with its window (make it with new).
  void PostNcDestroy() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg UINT OnGetDlgCode();
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// The status line's font: "宋体" 12 pixels, and the clock's, bold 14; made once.
CFont* GetStatusFont();
CFont* GetClockFont();

// Copies the entries of source into target (popups as new popups of the target's kind);
// start -1 empties items first; with a CZetMenu target and keepFutures 0 entries naming
// "期货" are left out. 0 when either menu has no handle.
int CopyMenuItems(CArray<CMenu*, CMenu*>& items, CMenu* target, CMenu* source, int start, int keepFutures);

// The hosting bar of the status window (bar 4099 of the main frame): its stored height.
int GetStatusBarHeight(CWnd* bar);
void SetStatusBarHeight(CWnd* bar, int height);
