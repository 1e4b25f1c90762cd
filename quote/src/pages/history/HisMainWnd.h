// CHisMainWnd: the history-replay window, a top-level MDI frame of its own beside the main
// window. One exists at most (g_pHisMainWnd); its close button hides it, and its one child,
// the replay page frame, is kept until the window goes with the program.
#pragma once

#include <afxwin.h>

#include "pages/history/HisFrameWnd.h"

// The window's resource (title, menu bar) and its two commands.
constexpr UINT KQ_IDR_HISTORY = 10084;
constexpr UINT KQ_ID_HISTORY_PREV_DAY = 10085;
constexpr UINT KQ_ID_HISTORY_NEXT_DAY = 10086;
constexpr UINT KQ_IDI_HISTORY = 128;

class CHisMainWnd : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CHisMainWnd)

 public:
  // ppOwner: the program-wide variable that points at the window; cleared when it goes.
  explicit CHisMainWnd(CWnd** ppOwner);
  ~CHisMainWnd() override;

  CHisFrameWnd* GetHisFrame() const { return m_pFrame; }
  // The profile file that keeps the window's placement.
  static CString PlacementFile();

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnHelp(WPARAM wParam, LPARAM lParam);
  afx_msg void OnHelpFinder() {}
  afx_msg void OnPrevDay() { WalkDay(VK_LEFT); }
  afx_msg void OnNextDay() { WalkDay(VK_RIGHT); }
  DECLARE_MESSAGE_MAP()

  // The main window's active page moves its K-line cursor (arrow key, key data minus the
  // day position) and replays the new day (Space); the focus comes back here.
  void WalkDay(UINT nArrow);

  CWnd** m_ppOwner;
  CHisFrameWnd* m_pFrame = nullptr;
};

// The replay page frame of the history window. create 0: the existing one or null;
// otherwise the window is made when there is none.
CHisFrameWnd* OpenHistoryWindow(int create);
