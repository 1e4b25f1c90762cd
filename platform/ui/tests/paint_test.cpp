#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kr/display.h"
#include "kr/test/headless_display.h"
#include "kr/ui_internal.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {
std::vector<RECT> g_paints;
int g_erases = 0;

LRESULT CALLBACK PaintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ERASEBKGND) ++g_erases;
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    g_paints.push_back(ps.rcPaint);
    RECT all;
    GetClientRect(h, &all);
    HBRUSH br = CreateSolidBrush((COLORREF)GetWindowLongPtr(h, GWLP_USERDATA));
    FillRect(dc, &all, br);
    DeleteObject(br);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

void Register() {
  static bool done = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = PaintProc;
    wc.lpszClassName = "PaintTest";
    return RegisterClass(&wc) != 0;
  }();
  (void)done;
}

// Pixel of a top-level window's surface as RGB.
COLORREF Pixel(HWND top, int x, int y) {
  kr::display::Surface s = kr::display::Current().GetSurface(top);
  if (!s.bits || x >= s.width || y >= s.height) return CLR_INVALID;
  const uint8_t* p = s.bits + y * s.stride + x * 4;
  return RGB(p[2], p[1], p[0]);
}
}  // namespace

TEST(Paint, TwoInvalidationsGiveOnePaintWithTheUnion) {
  Register();
  HWND h = CreateWindow("PaintTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  kr::ui::PumpPending();
  g_paints.clear();
  g_erases = 0;
  RECT a{10, 10, 20, 20}, b{50, 5, 60, 15};
  InvalidateRect(h, &a, TRUE);
  InvalidateRect(h, &b, FALSE);
  RECT upd;
  EXPECT_TRUE(GetUpdateRect(h, &upd, FALSE));
  kr::ui::PumpPending();
  ASSERT_EQ(g_paints.size(), 1u);
  EXPECT_EQ(g_paints[0].left, 10);
  EXPECT_EQ(g_paints[0].top, 5);
  EXPECT_EQ(g_paints[0].right, 60);
  EXPECT_EQ(g_paints[0].bottom, 20);
  EXPECT_EQ(g_erases, 1);
  EXPECT_FALSE(GetUpdateRect(h, &upd, FALSE));
  // Validated before the loop looks: no paint.
  InvalidateRect(h, nullptr, FALSE);
  ValidateRect(h, nullptr);
  kr::ui::PumpPending();
  EXPECT_EQ(g_paints.size(), 1u);
  // Hidden windows are not painted.
  ShowWindow(h, SW_HIDE);
  InvalidateRect(h, nullptr, FALSE);
  kr::ui::PumpPending();
  EXPECT_EQ(g_paints.size(), 1u);
  DestroyWindow(h);
}

TEST(Paint, ChildrenDrawIntoTheTopLevelSurfaceClippedBySiblingsAbove) {
  Register();
  HWND top = CreateWindow("PaintTest", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 60, nullptr, nullptr,
                          nullptr, nullptr);
  SetWindowLongPtr(top, GWLP_USERDATA, RGB(0, 0, 255));
  HWND below = CreateWindow("PaintTest", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 40, 40, top, nullptr, nullptr,
                            nullptr);
  SetWindowLongPtr(below, GWLP_USERDATA, RGB(255, 0, 0));
  HWND above = CreateWindow("PaintTest", "", WS_CHILD | WS_VISIBLE, 30, 10, 40, 40, top, nullptr, nullptr, nullptr);
  SetWindowLongPtr(above, GWLP_USERDATA, RGB(0, 255, 0));
  ASSERT_EQ(GetWindow(top, GW_CHILD), above);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  kr::ui::PumpPending();
  // Paint the lower sibling again last: it must not draw over the one above it.
  InvalidateRect(below, nullptr, FALSE);
  kr::ui::PumpPending();
  EXPECT_EQ(Pixel(top, 5, 5), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(top, 15, 15), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(top, 35, 15), RGB(0, 255, 0));  // the overlap belongs to the upper sibling
  EXPECT_EQ(Pixel(top, 65, 45), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(top, 90, 55), RGB(0, 0, 255));
  DestroyWindow(top);
}

// A page left waiting for its paint when the sheet switches pages: hidden, it must not draw
// over the page shown in its place, whether the loop or an UpdateWindow would paint it.
TEST(Paint, AChildHiddenBeforeItsPaintDrawsNothing) {
  Register();
  HWND top = CreateWindow("PaintTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtr(top, GWLP_USERDATA, RGB(0, 0, 255));
  auto page = [&](COLORREF c, DWORD visible) {
    HWND h = CreateWindow("PaintTest", "", WS_CHILD | visible, 10, 10, 40, 40, top, nullptr, nullptr, nullptr);
    SetWindowLongPtr(h, GWLP_USERDATA, c);
    return h;
  };
  HWND first = page(RGB(255, 0, 0), WS_VISIBLE), second = page(RGB(0, 255, 0), 0);
  HWND inner = CreateWindow("PaintTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, first, nullptr, nullptr, nullptr);
  SetWindowLongPtr(inner, GWLP_USERDATA, RGB(255, 255, 0));
  kr::ui::PumpPending();
  for (bool update : {false, true}) {
    SCOPED_TRACE(update ? "UpdateWindow" : "the loop");
    ShowWindow(first, SW_SHOW);
    ShowWindow(second, SW_HIDE);
    kr::ui::PumpPending();
    InvalidateRect(first, nullptr, TRUE);
    InvalidateRect(inner, nullptr, TRUE);
    ShowWindow(first, SW_HIDE);
    ShowWindow(second, SW_SHOW);
    g_paints.clear();
    if (update) UpdateWindow(top);  // the parent first, then every child
    kr::ui::PumpPending();
    EXPECT_EQ(Pixel(top, 15, 15), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(top, 45, 45), RGB(0, 255, 0));
  }
  DestroyWindow(top);
}

// A 40 x 30 window moved from (10, 10) to (100, 50): a fill far past its edges on dc, then
// released, lands inside the window at its new place only.
void ExpectFillOnlyAtTheNewPlace(HWND top, HWND wnd, HDC dc) {
  RECT all{-20, -20, 200, 200};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);
  ReleaseDC(wnd, dc);
  EXPECT_EQ(Pixel(top, 100, 50), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(top, 139, 79), RGB(255, 0, 0));
  EXPECT_NE(Pixel(top, 99, 50), RGB(255, 0, 0));
  EXPECT_NE(Pixel(top, 140, 50), RGB(255, 0, 0));
  EXPECT_NE(Pixel(top, 15, 15), RGB(255, 0, 0)) << "nothing at the old place";
}

// A class with CS_OWNDC: one DC for the window's life, given again by GetDC and BeginPaint
// with the attributes the window left in it, placed where the window is now, and gone with
// the window.
TEST(Paint, AnOwnDcIsKeptPlacedAfreshAndGoesWithItsWindow) {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PaintTestOwnDC";
    return RegisterClass(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  HWND top = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND own = CreateWindow("PaintTestOwnDC", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, top, nullptr, nullptr, nullptr);
  kr::ui::PumpPending();
  HDC first = GetDC(own);
  ASSERT_NE(first, nullptr);
  SetTextColor(first, RGB(1, 2, 3));
  EXPECT_EQ(ReleaseDC(own, first), 1);
  HDC again = GetDC(own);
  EXPECT_EQ(again, first);
  EXPECT_EQ(GetTextColor(again), RGB(1, 2, 3)) << "what the window set stays";
  EXPECT_EQ(WindowFromDC(again), own);
  ReleaseDC(own, again);
  PAINTSTRUCT ps;
  EXPECT_EQ(BeginPaint(own, &ps), first);
  EndPaint(own, &ps);
  // Moved, the same DC draws at the new place and only inside the window.
  MoveWindow(own, 100, 50, 40, 30, FALSE);
  HDC moved = GetDC(own);
  EXPECT_EQ(moved, first);
  ExpectFillOnlyAtTheNewPlace(top, own, moved);
  // A window DC of it is its own, made and deleted as ever.
  HDC whole = GetWindowDC(own);
  EXPECT_NE(whole, first);
  ReleaseDC(own, whole);
  EXPECT_EQ(GetObjectType(whole), 0u);
  DestroyWindow(own);
  EXPECT_EQ(GetObjectType(first), 0u) << "deleted with the window";
  EXPECT_EQ(WindowFromDC(first), nullptr);
  DestroyWindow(top);
}

// A kept DC: the same DC each time, placed where the window is now and started as a new one
// whatever it was left with; asked again while it is out, a DC of its own; gone with the window.
TEST(Paint, AKeptDcComesBackAsANewOneWhereTheWindowIsNow) {
  HWND top = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, top, nullptr, nullptr, nullptr);
  kr::ui::PumpPending();
  HDC first = kr::ui::KeptDC(child);
  ASSERT_NE(first, nullptr);
  SetTextColor(first, RGB(1, 2, 3));
  SetViewportOrgEx(first, 5, 5, nullptr);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(first, blue);
  IntersectClipRect(first, 0, 0, 1, 1);
  SaveDC(first);
  HDC second = kr::ui::KeptDC(child);
  EXPECT_NE(second, first) << "the kept DC was started afresh under its user";
  ReleaseDC(child, second);
  EXPECT_EQ(GetObjectType(second), 0u) << "the second DC stays after its release";
  EXPECT_EQ(ReleaseDC(child, first), 1);
  EXPECT_NE(GetObjectType(first), 0u) << "the kept DC went at its release";
  EXPECT_FALSE(DeleteObject(blue)) << "the kept DC still holds the brush it was left with";

  MoveWindow(child, 100, 50, 40, 30, FALSE);
  HDC again = kr::ui::KeptDC(child);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(DeleteObject(blue)) << "started afresh, the DC let the brush go";
  EXPECT_EQ(GetTextColor(again), RGB(0, 0, 0));
  POINT org{};
  GetViewportOrgEx(again, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_EQ(RestoreDC(again, -1), FALSE) << "no saved state is left";
  ExpectFillOnlyAtTheNewPlace(top, child, again);
  DestroyWindow(child);
  EXPECT_EQ(GetObjectType(first), 0u) << "deleted with the window";
  DestroyWindow(top);
}

namespace {
// The headless surfaces, with every area presented kept.
class PresentLog : public kr::test::HeadlessDisplay {
 public:
  const char* name() const override { return "present log"; }
  void Present(HWND h, const RECT* a) override { Present(h, a, 1); }
  void Present(HWND h, const RECT* a, int n) override {
    areas.insert(areas.end(), a, a + n);
    HeadlessDisplay::Present(h, a, n);
  }
  std::vector<RECT> areas;
};

struct PresentLogGuard {
  PresentLog* log;
  PresentLogGuard() {
    auto b = std::make_unique<PresentLog>();
    log = b.get();
    kr::display::SetCurrent(std::move(b));
  }
  ~PresentLogGuard() { kr::display::SetCurrent(nullptr); }
};
}  // namespace

// A released DC sends what it drew, inside what it reaches, and nothing when it drew
// nothing: a DC taken to convert coordinates or to measure text, a hidden window's.
TEST(Paint, AReleasedDcSendsOnlyWhatItDrew) {
  PresentLogGuard guard;
  HWND top = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 40, 20, 100, 80, top, nullptr, nullptr, nullptr);
  HWND hidden = CreateWindow("STATIC", "", WS_CHILD, 150, 20, 100, 80, top, nullptr, nullptr, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  struct Case {
    const char* what;
    HWND hwnd;
    void (*draw)(HDC dc, HBRUSH brush);
    std::vector<RECT> sent;
    bool inside = false;  // what is sent lies inside sent[0] (text: its glyphs' reach)
  };
  const Case cases[] = {
      {"coordinates converted", top,
       [](HDC dc, HBRUSH) {
         POINT p{5, 5};
         DPtoLP(dc, &p, 1);
         LPtoDP(dc, &p, 1);
         SIZE sz;
         GetTextExtentPoint32A(dc, "600000", 6, &sz);
         RECT r{0, 0, 50, 20};
         DrawTextA(dc, "600000", 6, &r, DT_CALCRECT);
       },
       {}},
      {"a hidden window's fill", hidden,
       [](HDC dc, HBRUSH brush) {
         RECT r{0, 0, 100, 80};
         FillRect(dc, &r, brush);
       },
       {}},
      {"a fill", top,
       [](HDC dc, HBRUSH brush) {
         RECT r{10, 10, 30, 20};
         FillRect(dc, &r, brush);
       },
       {{10, 10, 30, 20}}},
      {"a child's fill, part outside it", child,
       [](HDC dc, HBRUSH brush) {
         RECT r{-10, 70, 20, 90};
         FillRect(dc, &r, brush);
       },
       {{40, 90, 60, 100}}},
      {"a fill past the clip", top,
       [](HDC dc, HBRUSH brush) {
         IntersectClipRect(dc, 100, 100, 120, 110);
         RECT r{0, 0, 300, 200};
         FillRect(dc, &r, brush);
       },
       {{100, 100, 120, 110}}},
      {"a line and a pixel", top,
       [](HDC dc, HBRUSH) {
         MoveToEx(dc, 10, 50, nullptr);
         LineTo(dc, 60, 50);
         SetPixel(dc, 70, 52, RGB(0, 0, 255));
       },
       {{10, 50, 71, 53}}},
      {"a copy from a memory DC", top,
       [](HDC dc, HBRUSH) {
         HDC mem = CreateCompatibleDC(dc);
         HBITMAP bm = CreateCompatibleBitmap(dc, 40, 30);
         HGDIOBJ old = SelectObject(mem, bm);
         BitBlt(dc, 200, 150, 40, 30, mem, 0, 0, SRCCOPY);
         SelectObject(mem, old);
         DeleteObject(bm);
         DeleteDC(mem);
       },
       {{200, 150, 240, 180}}},
      {"text in a cell", top,
       [](HDC dc, HBRUSH) {
         RECT cell{120, 60, 180, 80};
         DrawTextA(dc, "10.25", 5, &cell, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
       },
       {{120, 60, 180, 80}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kr::ui::PumpPending();
    guard.log->areas.clear();
    HDC dc = GetDC(c.hwnd);
    ASSERT_NE(dc, nullptr);
    c.draw(dc, red);
    ReleaseDC(c.hwnd, dc);
    kr::ui::PumpPending();
    ASSERT_EQ(guard.log->areas.size(), c.sent.size());
    for (size_t i = 0; i < c.sent.size(); ++i) {
      const RECT& a = guard.log->areas[i];
      RECT both;
      if (c.inside)
        EXPECT_TRUE(IntersectRect(&both, &a, &c.sent[i]) && EqualRect(&both, &a) && a.right == c.sent[i].right)
            << a.left << "," << a.top << "," << a.right << "," << a.bottom;
      else
        EXPECT_TRUE(EqualRect(&a, &c.sent[i])) << a.left << "," << a.top << "," << a.right << "," << a.bottom;
    }
  }
  // A paint sends what its handler drew, not the whole window.
  RECT part{260, 120, 290, 140};  // clear of the children, which would paint too
  InvalidateRect(top, &part, FALSE);
  guard.log->areas.clear();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(top, &ps);
  FillRect(dc, &ps.rcPaint, red);
  EndPaint(top, &ps);
  kr::ui::PumpPending();
  ASSERT_EQ(guard.log->areas.size(), 1u);
  EXPECT_TRUE(EqualRect(&guard.log->areas[0], &part));
  DeleteObject(red);
  DestroyWindow(top);
}

// Cells painted apart on one DC, each noted as it is done: the screen gets the cells, and
// past eight areas it joins the nearest ones rather than sending the row they span.
TEST(Paint, CellsNotedOnOneDcAreSentApart) {
  PresentLogGuard guard;
  HWND top = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 100, nullptr, nullptr, nullptr, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  struct Case {
    const char* what;
    std::vector<int> lefts;  // 10 x 10 cells at these columns, on one row
    long long most;          // pixels sent at most
  } cases[] = {
      {"three cells", {0, 300, 600}, 3 * 100},
      // The row they span is 822 x 10; twice the cells is the bound a quote push keeps to.
      {"ten cells", {0, 100, 200, 300, 400, 500, 600, 700, 800, 812}, 2 * 10 * 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kr::ui::PumpPending();
    guard.log->areas.clear();
    HDC dc = GetDC(top);
    for (int left : c.lefts) {
      RECT cell{left, 40, left + 10, 50};
      FillRect(dc, &cell, red);
      kr::ui::NoteDrawnSoFar(dc);
    }
    ReleaseDC(top, dc);
    kr::ui::PumpPending();
    long long sent = 0;
    for (const RECT& a : guard.log->areas) sent += (long long)(a.right - a.left) * (a.bottom - a.top);
    EXPECT_LE(sent, c.most) << [&] {
      std::string s;
      for (const RECT& a : guard.log->areas) s += " " + std::to_string(a.left) + "-" + std::to_string(a.right);
      return s;
    }();
    for (int left : c.lefts) {
      const RECT cell{left, 40, left + 10, 50};
      EXPECT_TRUE(std::any_of(guard.log->areas.begin(), guard.log->areas.end(), [&](const RECT& a) {
        RECT both;
        return IntersectRect(&both, &a, &cell) && EqualRect(&both, &cell);
      })) << left;
    }
  }
  DeleteObject(red);
  DestroyWindow(top);
}
