// The standard glyphs, and an image strip in each of the four looks it draws.
#include "ZetMenuImages.h"
#include "ZetToolBarImages.h"
#include "gallery.h"
#include "images/images_res.h"
#include "images/library_module.h"

namespace {

// Draws into the host's client area at paint time, so captures see it.
class Canvas : public gallery::Host {
 public:
  using Host::Host;
  std::function<void(CDC*)> paint;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT && paint) {
      PAINTSTRUCT ps;
      CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
      CRect client;
      GetClientRect(client);
      dc->FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
      paint(dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    return Host::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

GALLERY_SCENE(Glyphs) {
  // Each glyph at its size, spaced on a grid, as menus and buttons show them.
  Canvas canvas(22 * 16 + 8, 28);
  canvas.paint = [](CDC* dc) {
    for (int i = 0; i <= CZetMenuImages::IdChevronRight; ++i)
      CZetMenuImages::Draw(dc, (CZetMenuImages::IMAGES_IDS)i, CPoint(6 + i * 16, 8));
  };
  gallery::Shot(canvas, "glyphs");
}

GALLERY_SCENE(StripLooks) {
  CZetToolBarImages strip;
  strip.SetImageSize(CSize(9, 9));
  ASSERT_TRUE(strip.Load(IDB_ZET_MENU_IMAGES, kr::widgetry::LibraryModule()));
  strip.SetTransparentColor(RGB(255, 0, 255));
  strip.MapTo3dColors();
  struct Look {
    const char* name;
    BOOL hilite, disabled, indeterminate;
  } const looks[] = {
      {"strip_normal", FALSE, FALSE, FALSE},
      {"strip_hilite", TRUE, FALSE, FALSE},
      {"strip_disabled", FALSE, TRUE, FALSE},
      {"strip_indeterminate", FALSE, FALSE, TRUE},
  };
  for (const Look& look : looks) {
    Canvas canvas(strip.GetCount() * 16 + 8, 28);
    canvas.paint = [&](CDC* dc) {
      tagZetDrawState ds;
      if (!strip.PrepareDrawImage(ds)) return;
      for (int i = 0; i < strip.GetCount(); ++i)
        strip.Draw(dc, 6 + i * 16, 8, i, look.hilite, look.disabled, look.indeterminate);
      strip.EndDrawImage(ds);
    };
    gallery::Shot(canvas, look.name);
  }
}
