// Stand-in of the page frame: a plain MDI child, always maximised.
#pragma once

#include <afxwin.h>

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)

 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};
