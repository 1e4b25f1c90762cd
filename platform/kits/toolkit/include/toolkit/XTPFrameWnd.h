// CXTPFrameWnd: the toolkit's frame window. Its command bars and themes are not needed by
// its callers; it is the framework's frame.
#pragma once

#include <afxwin.h>

class CXTPFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CXTPFrameWnd)

 public:
  CXTPFrameWnd();
  ~CXTPFrameWnd() override;
};
