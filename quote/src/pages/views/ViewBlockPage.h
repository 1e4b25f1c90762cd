// CViewBlockPage: a cut page that serves as one pane of a composite page (the home page's
// four panes). It joins its frame's view list without becoming the frame's page view,
// hands the keys the quote tables pass on to the current page, and gathers the requests of
// the frame's views into one composite request when its linked views follow an instrument.
#pragma once

#include "pages/cutpage/ViewCutPage.h"

class CViewBlockPage : public CViewCutPage {
  DECLARE_DYNCREATE(CViewBlockPage)

 public:
  // The marker with which a quote table hands a key on, and the key data it goes on with.
  static constexpr UINT kPassedKey = 0x1000;
  static constexpr LPARAM kPassedKeyData = 4096;
  // Flags of the composite request.
  static constexpr int kCompositeFlags = 0x201;

  void OnInitialUpdate() override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnDraw(CDC* pDC) override;
  // Kinds 13 and 34 ask the frame's views, 34 and 41 this view; the number of the frame's
  // views, 0 without a list or frame.
  long SwitchLinkedViews(int nKind, StockUserInfo* pStock, int nSend) override;
  // The page description goes on to the pane's table, so that a linked grid that gives the
  // pane a new block shows it (the table reads its own description).
  void SetPageViewInfo(PageViewInfo* pInfo) override;
  // The answer of the last passed key (tests read it: OnKeyDown itself answers nothing).
  LRESULT GetLastPassedAnswer() const { return m_lastPassed; }

 private:
  LRESULT m_lastPassed = 0;
};
