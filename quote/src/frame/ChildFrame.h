// Stand-in of the page frame: a plain MDI child; its template shows it maximised.
#pragma once

#include <afxwin.h>

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
};
