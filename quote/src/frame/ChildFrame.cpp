#include "frame/ChildFrame.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_MAXIMIZE;
  return CMDIChildWnd::PreCreateWindow(cs);
}
