// The data search page (26041): a cut page that draws nothing itself, and the two HTML panes
// the page frame puts above and below it.
#pragma once

#include "html/view/KqHtmlView.h"
#include "pages/cutpage/ViewCutPage.h"

class CViewSearch : public CViewCutPage {
  DECLARE_DYNCREATE(CViewSearch)

 public:
  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}
};

class CViewSearchContent : public CKqHtmlView {
  DECLARE_DYNCREATE(CViewSearchContent)

 protected:
  DECLARE_MESSAGE_MAP()
};

class CViewSearchIndex : public CKqHtmlView {
  DECLARE_DYNCREATE(CViewSearchIndex)

 protected:
  DECLARE_MESSAGE_MAP()
};
