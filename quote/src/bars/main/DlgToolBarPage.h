// CDlgToolBarPage: bar 0x1006 along the bottom, holding the market tab strip.
#pragma once

#include "bars/base/DlgToolBarBase.h"

class CZetCoolTab;

class CDlgToolBarPage : public CDlgToolBarBase {
  DECLARE_DYNAMIC(CDlgToolBarPage)

 public:
  CDlgToolBarPage();
  ~CDlgToolBarPage() override;

  // The strip, made on the first call.
  CZetCoolTab* CreateTabStrip();

  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void DestroyContents() override;
  void RepositionContents() override;
  void GetDefaultSize(CSize& size) override { size = CSize(20, 20); }

  CZetCoolTab* m_pTabStrip = nullptr;
};
