// CMainToolBar: the tool bar of the main tool-bar window, the drawing tool-bar and the page
// mini frame. Its buttons' commands go to the active page frame's command router; inside a
// docking bar they go nowhere (the bar's own frame routes them). Tips of the function
// commands come from the base.
#pragma once

#include <ZetToolBarBase.h>

class CMainToolBar : public CZetToolBarBase {
  DECLARE_DYNAMIC(CMainToolBar)

 public:
  CMainToolBar() = default;

 protected:
  // Always handled.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()
};
