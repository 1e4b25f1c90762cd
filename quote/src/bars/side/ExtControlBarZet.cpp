// The side bars' base: the kit's bar, children placed by the derived bar.
#include "bars/side/ExtControlBarZet.h"

#include "bars/base/FrameBarMap.h"

IMPLEMENT_DYNCREATE(CExtControlBarZet, CExtControlBar)

BEGIN_MESSAGE_MAP(CExtControlBarZet, CExtControlBar)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CExtControlBarZet::CExtControlBarZet() {
  // The window's end deletes the object (the frame's map only borrows it).
  m_bAutoDelete = TRUE;
}

CExtControlBarZet::~CExtControlBarZet() = default;

int CExtControlBarZet::OnCreate(LPCREATESTRUCT lpcs) { return CControlBar::OnCreate(lpcs) == -1 ? -1 : 0; }

void CExtControlBarZet::OnSize(UINT nType, int cx, int cy) {
  CExtControlBar::OnSize(nType, cx, cy);
  RepositionChildren();
}

void CExtControlBarZet::OnDestroy() {
  ForgetFrameBar(this);
  CExtControlBar::OnDestroy();
}
