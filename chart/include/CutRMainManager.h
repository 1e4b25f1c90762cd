// CCutRMainManager: the side-panel manager of a chart page, which picks the right-hand
// panels for a page kind; the panels come with the side-panel tables.
#pragma once

#include "CutBase.h"
#include "KqView.h"

class CCutRMainManager : public CCutBase {
  DECLARE_SERIAL(CCutRMainManager)

 public:
  CCutRMainManager();
  CCutRMainManager(CKqView::CutAtTimePageType kind, const StockUserInfo* stock, CKqView* view);
  ~CCutRMainManager() override;

  // The page kind it was made for.
  int GetType() const { return m_nType; }

 private:
  int m_nType = CKqView::PageNone;
};
