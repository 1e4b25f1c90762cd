// CDlgToolBarMain: bar 0x1002 along the frame's left edge, holding the main tool bar of
// eleven analysis buttons (bitmap 28598, 24 x 24 images).
#pragma once

#include "bars/base/DlgToolBarBase.h"
#include "controls/MainToolBar.h"

class CDlgToolBarMain : public CDlgToolBarBase {
  DECLARE_DYNAMIC(CDlgToolBarMain)

 public:
  CDlgToolBarMain();
  ~CDlgToolBarMain() override;

  static constexpr UINT kBitmapId = 28598;
  // The buttons' commands, in bar order.
  static const UINT kCommands[11];

  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void DestroyContents() override;
  void RepositionContents() override;
  void GetDefaultSize(CSize& size) override { size = CSize(30, 30); }

  CMainToolBar m_wndToolBar;
};
