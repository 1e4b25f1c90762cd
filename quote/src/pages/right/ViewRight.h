// CViewRight: the page view of the right information bar. It keeps the small panels the bar
// hands it by page id and shows or hides them; its chart part answers GetAtTimeObj with its
// right-hand panel manager (the chart's side-panel object) as any chart page does. Its tab
// strip is the cut page's DirectUI strip, made hidden as chart pages make it.
#pragma once

#include <afxtempl.h>

#include "pages/cutpage/ViewCutPage.h"

class CViewRight : public CViewCutPage {
  DECLARE_DYNCREATE(CViewRight)

 public:
  CViewRight();
  ~CViewRight() override;

  int IsRightView() override { return 1; }
  // The bar's view is no page of the frame: the frame's page view stays as it is.
  void OnInitialUpdate() override;
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;

  // A panel under a page id; an id already taken deletes pPanel and answers FALSE.
  BOOL AddPanel(UINT nPageId, CWnd* pPanel);
  // With data the panel of that id is shown and enabled, with none hidden and disabled;
  // FALSE when no panel has that id.
  BOOL ShowPanel(UINT nPageId, void* pData);
  CWnd* GetPanel(UINT nPageId) const;
  int GetPanelCount() const { return (int)m_mapPanels.GetCount(); }

 private:
  void LayOutTabStrip();
  CMap<UINT, UINT, CWnd*, CWnd*> m_mapPanels;
};
