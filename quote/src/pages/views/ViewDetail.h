// CViewDetail: the detail page's view: the detail table window of one instrument, which
// follows the instrument the keyboard finder chooses or the page is switched to, under a
// title bar (template 30844).
#pragma once

#include "pages/cutpage/ViewCutPage.h"

class CViewDetail : public CViewCutPage {
  DECLARE_DYNCREATE(CViewDetail)

 public:
  static constexpr UINT kTitleTemplate = 30844;
  ~CViewDetail() override;

  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnKeyboardResult(int nKind, KqCurKeyInfo* pKey) override;
  int ShowStockPage(StockUserInfo* pStock, int nFlags, StockArray* pList) override;
  void SetPageViewInfo(PageViewInfo* pInfo) override;
  void CreateSupperTitle() override;
  // The title bar stands at the top of the page as its tab strip.
  void SetTitleTabSize() override;

 private:
  // The table window shows the instrument; 0 without a table window or instrument.
  int ShowInTable(const StockUserInfo* pStock);
};
