// CFlatSplitterWnd: a framework splitter with narrow flat bars and a one-pixel client
// border, whose panes with a client edge overlap that border by one pixel only.
#pragma once

#include <afxwin.h>

class CFlatSplitterWnd : public CSplitterWnd {
  DECLARE_DYNCREATE(CFlatSplitterWnd)

 public:
  CFlatSplitterWnd();
  ~CFlatSplitterWnd() override;

  // The framework's layout, then each pane with a client edge (or itself a splitter)
  // grown by one pixel on every side over the border.
  void RecalcLayout() override;
};
