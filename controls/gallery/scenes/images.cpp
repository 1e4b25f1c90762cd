// The standard glyphs, and an image strip in each of the four looks it draws.
#include "ZetMenuImages.h"
#include "ZetToolBarImages.h"
#include "gallery.h"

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

namespace {

// A toolbar strip as host programs carry them: 16 x 15 glyphs on the light grey that the
// strip maps to the button face, so that the disabled and indeterminate looks can tell
// ink from background. (The library's own menu glyphs sit on magenta for transparent
// drawing and have no such background.)
HBITMAP MakeToolbarStrip(int count) {
  CWindowDC screen((CWnd*)nullptr);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen.GetSafeHdc(), 16 * count, 15);
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bmp);
  dc.FillSolidRect(0, 0, 16 * count, 15, RGB(192, 192, 192));
  for (int i = 0; i < count; ++i) {
    const int x = i * 16;
    switch (i % 4) {
      case 0:  // a page with a folded corner
        dc.FillSolidRect(x + 3, 1, 9, 13, RGB(0, 0, 0));
        dc.FillSolidRect(x + 4, 2, 7, 11, RGB(255, 255, 255));
        dc.FillSolidRect(x + 9, 2, 2, 2, RGB(192, 192, 192));
        break;
      case 1:  // a red up arrow
        for (int r = 0; r < 6; ++r) dc.FillSolidRect(x + 7 - r, 2 + r, 2 * r + 2, 1, RGB(192, 0, 0));
        dc.FillSolidRect(x + 5, 8, 6, 5, RGB(192, 0, 0));
        break;
      case 2:  // a blue bar chart
        dc.FillSolidRect(x + 2, 8, 3, 6, RGB(0, 0, 160));
        dc.FillSolidRect(x + 6, 4, 3, 10, RGB(0, 0, 160));
        dc.FillSolidRect(x + 10, 1, 3, 13, RGB(0, 0, 160));
        break;
      default:  // a green tick
        for (int k = 0; k < 4; ++k) dc.FillSolidRect(x + 2 + k, 7 + k, 2, 2, RGB(0, 128, 0));
        for (int k = 0; k < 7; ++k) dc.FillSolidRect(x + 6 + k, 9 - k, 2, 2, RGB(0, 128, 0));
        break;
    }
  }
  ::SelectObject(dc.GetSafeHdc(), old);
  return bmp;
}

}  // namespace

GALLERY_SCENE(StripLooks) {
  constexpr int kCount = 8;
  CZetToolBarImages strip;
  strip.SetImageSize(CSize(16, 15));
  HBITMAP source = MakeToolbarStrip(kCount);
  ASSERT_GE(strip.AddImage(source), 0);
  ::DeleteObject(source);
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
    Canvas canvas(strip.GetCount() * 22 + 8, 28);
    canvas.paint = [&](CDC* dc) {
      tagZetDrawState ds;
      if (!strip.PrepareDrawImage(ds)) return;
      for (int i = 0; i < strip.GetCount(); ++i)
        strip.Draw(dc, 6 + i * 22, 6, i, look.hilite, look.disabled, look.indeterminate);
      strip.EndDrawImage(ds);
    };
    gallery::Shot(canvas, look.name);
  }
}
