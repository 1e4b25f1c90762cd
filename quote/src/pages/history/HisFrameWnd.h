// CHisFrameWnd: the page frame inside the history-replay window. Its host-frame interface
// takes the replay request of a K-line page: a splitter with the replayed day's trend above
// and the tables beside it below, made on the first request and given each later day.
#pragma once

#include <cstdint>

#include "frame/KqChildFrame.h"

class CViewCutPage;
class StockUserInfo;

// The page message a K-line page sends for the replay of one of its days.
constexpr UINT KQ_MSG_HISTORY_REPLAY = 40003;

// The replay request: in-process only, so the cursor and the instrument travel as pointers.
struct HisReplayRequest {
  int32_t nMessage = KQ_MSG_HISTORY_REPLAY;
  int32_t nDate = 0;  // yyyymmdd
  int32_t nReserved = 0;
  int* pCursor = nullptr;  // the asking K-line's cursor position, or null
  StockUserInfo* pStock = nullptr;
  int32_t nSpare[3] = {};
};

class CHisFrameWnd : public CKqChildFrame {
  DECLARE_DYNCREATE(CHisFrameWnd)

 public:
  // The page types and options of the replayed page.
  static constexpr int kReplayPageType = 96;
  static constexpr int kReplayPageOptions = 0x20030;
  static constexpr DWORD kReplayObjectStyle = 0x804000;
  static constexpr DWORD kHistoryDayStyle = 0x800000;

  CHisFrameWnd() = default;
  ~CHisFrameWnd() override;

  // ---- host-frame interface
  int SetActCutView(void*, int) override { return 0; }
  void RequestData() override;
  // lParam: a HisReplayRequest; the message number itself is not looked at. 0.
  long SendMsg(UINT msg, LPARAM lParam) override;

  CViewCutPage* GetTopView() const { return m_pTopView; }
  CViewCutPage* GetBottomView() const { return m_pBottomView; }
  int GetDayPosition() const { return m_nDayPosition; }
  const CString& GetTitleText() const { return m_strTitle; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  // The frame lives as long as its window: closing the pages hides the history window.
  afx_msg void OnClose();
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnDataNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // The splitter and its two views on the first request; false when a pane failed.
  bool MakePanes();

  CViewCutPage* m_pTopView = nullptr;
  CViewCutPage* m_pBottomView = nullptr;
  int m_nDayPosition = 0;
  CString m_strTitle;
  bool m_bPanesFailed = false;
};

// The history-replay main window, null while none exists.
extern CWnd* g_pHisMainWnd;
// Closes the history-replay main window (its placement stored, its page frame deleted, its
// object deleted by itself) and forgets it; nothing without one.
void DestroyHisMainWnd();
