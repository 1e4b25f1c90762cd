// CViewFinanceAnalysis: the finance-analysis page's view: the cut page with a fixed first
// scroll range and no painting of its own.
#pragma once

#include "pages/cutpage/ViewCutPage.h"

class CViewFinanceAnalysis : public CViewCutPage {
  DECLARE_DYNCREATE(CViewFinanceAnalysis)

 public:
  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}
};
