// CZetMenuImages: the standard glyphs from the library's own bitmap.
#include "ZetMenuImages.h"

#include "images_res.h"
#include "library_module.h"

// Loads the 9 by 9 menu glyphs on first use and draws them by id. Size and Draw both go through
// Initialize, so neither needs an earlier call.
BOOL CZetMenuImages::Initialize() {
  if (m_Images.IsValid()) return TRUE;
  HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(kr::widgetry::LibraryModule());
  m_Images.SetImageSize(CSize(9, 9));
  BOOL ok = m_Images.Load(IDB_ZET_MENU_IMAGES, NULL, TRUE);
  if (ok) {
    m_Images.SetTransparentColor(RGB(255, 0, 255));
    m_Images.MapTo3dColors();
  }
  // Reached after a failed load too, so the resource handle never stays switched to the library.
  AfxSetResourceHandle(previous);
  return ok;
}

CSize CZetMenuImages::Size() {
  Initialize();
  return m_Images.GetImageSize();
}

void CZetMenuImages::Draw(CDC* pDC, IMAGES_IDS id, const CPoint& ptImage) {
  if (!Initialize()) return;
  tagZetDrawState ds;
  if (!m_Images.PrepareDrawImage(ds)) return;
  m_Images.Draw(pDC, ptImage.x, ptImage.y, id);
  m_Images.EndDrawImage(ds);
}
