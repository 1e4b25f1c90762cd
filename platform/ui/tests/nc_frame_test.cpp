// The frame's facts: client insets for each style, the hit-test code of each part, and the
// system colour each part is painted in. A few windows are also written as PNGs under
// build/captures/platform/nc/ to be looked at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kr/test/captures.h"
#include "kr/display.h"
#include "kr/ui_internal.h"
#include "win/commctrl_api.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

// Builds windows of many styles and checks their frames from outside: the client insets, the
// answer to WM_NCHITTEST, and the colour of single pixels read back from the display surface.
// Expected places are worked out from GetSystemMetrics and a few fixed gaps, so the arithmetic in
// each test mirrors the frame's layout. A window class must be registered before its windows are
// created, and where pixels are read after showing a window, kr::ui::PumpPending runs first so
// that pending paints have landed. Part positions are given in window coordinates, and small
// helpers shift them to the screen or to the top-level surface.
LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Draws its own frame in one colour and answers every hit test itself.
LRESULT CALLBACK OwnFrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Returning 0 without calling DefWindowProc keeps the default frame from being drawn for this
  // message. The fill covers the whole window rectangle, so a standard frame painted later by
  // another path would show up as a pixel of another colour.
  if (m == WM_NCPAINT) {
    HDC dc = GetWindowDC(h);
    RECT r;
    GetWindowRect(h, &r);
    // A window DC has its origin at the window's top-left corner, while GetWindowRect answers in
    // screen coordinates, so the rectangle is moved to 0,0 before filling.
    OffsetRect(&r, -r.left, -r.top);
    HBRUSH b = CreateSolidBrush(RGB(0, 200, 0));
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// The static's initialiser runs once per process, so each test can call this first, in whatever
// order the tests run. Registering the same class name twice would fail.
void Register() {
  static bool done = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    // A system colour passed as a class brush is its index plus one. The client area is therefore
    // erased in COLOR_WINDOW, which the child edge test relies on for its points just inside an
    // edge.
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "NcPlain";
    RegisterClass(&wc);
    // The same structure is reused, so the second class differs from the first only in its
    // procedure and name.
    wc.lpfnWndProc = OwnFrameProc;
    wc.lpszClassName = "NcOwnFrame";
    return RegisterClass(&wc) != 0;
  }();
  (void)done;
}

int M(int i) { return GetSystemMetrics(i); }

// Coordinates count from the top-left of the surface of a top-level window; for a child, go
// through WindowPixel.
COLORREF Pixel(HWND top, int x, int y) {
  kr::display::Surface s = kr::display::Current().GetSurface(top);
  // CLR_INVALID has its top byte set and RGB() leaves that byte zero, so a missing surface or a
  // point outside it can never match an expected colour.
  if (!s.bits || x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
  // Pixels are four bytes wide with blue first, so the bytes are swapped round to build a
  // COLORREF. Rows are stepped by stride, which need not equal width times four.
  const uint8_t* p = s.bits + y * s.stride + x * 4;
  return RGB(p[2], p[1], p[0]);
}

// A pixel of any window, in its own window coordinates, read from its top-level surface.
COLORREF WindowPixel(HWND h, int x, int y) {
  // For a top-level window GA_ROOT gives the window itself and the shift is zero. For a child at
  // 10,10 in a frameless popup, its point 0,30 is read at 10,40 of the popup's surface.
  HWND top = GetAncestor(h, GA_ROOT);
  RECT wr, tr;
  GetWindowRect(h, &wr);
  GetWindowRect(top, &tr);
  return Pixel(top, wr.left - tr.left + x, wr.top - tr.top + y);
}

// Window-relative insets of the client area.
RECT Insets(HWND h) {
  RECT wr, cr;
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  // The client rectangle starts at 0,0, so its right and bottom are a width and a height, to be
  // added to the client origin on the screen. A 300 wide window at 10 with a one pixel border has
  // its client origin at 11 and a client width of 298, so the right inset is 310 - (11 + 298) = 1.
  return RECT{o.x - wr.left, o.y - wr.top, wr.right - (o.x + cr.right), wr.bottom - (o.y + cr.bottom)};
}

void Capture(HWND h, const char* name) {
  std::string dir = kr::test::CaptureDir("nc");
  // An empty directory name means no capture is written. The result of the write is not checked,
  // so pictures cannot fail a test.
  if (!dir.empty()) kr::display::CaptureWindow(h, (dir + "/" + name).c_str());
}

struct InsetCase {
  const char* name;
  DWORD style, ex;
  // A function rather than a value: the metrics are read when the case runs, not while the table
  // is built.
  std::function<RECT()> want;  // left, top, right, bottom
};

TEST(NcFrame, ClientInsetsAreTheMetricsOfEachStyle) {
  Register();
  auto all = [](int n) { return RECT{n, n, n, n}; };
  // Only the top grows by the caption height: a frame of 4 with a caption of 19 gives 4, 23, 4, 4.
  auto capped = [](int n, int cap) { return RECT{n, n + cap, n, n}; };
  // The table also fixes how styles combine. A thick frame replaces a dialog frame instead of
  // adding to it, a client edge adds to whatever frame is there, WS_EX_WINDOWEDGE takes no room by
  // itself, and a tool window swaps the caption height for the small one.
  const std::vector<InsetCase> cases = {
      {"none", WS_POPUP, 0, [&] { return all(0); }},
      {"border", WS_POPUP | WS_BORDER, 0, [&] { return all(M(SM_CXBORDER)); }},
      {"dlgframe", WS_POPUP | WS_DLGFRAME, 0, [&] { return all(M(SM_CXDLGFRAME)); }},
      {"modalframe", WS_POPUP, WS_EX_DLGMODALFRAME, [&] { return all(M(SM_CXDLGFRAME)); }},
      {"thickframe", WS_POPUP | WS_THICKFRAME, 0, [&] { return all(M(SM_CXFRAME)); }},
      {"thick+dlg", WS_POPUP | WS_THICKFRAME | WS_DLGFRAME, 0, [&] { return all(M(SM_CXFRAME)); }},
      {"clientedge", WS_POPUP, WS_EX_CLIENTEDGE, [&] { return all(M(SM_CXEDGE)); }},
      {"staticedge", WS_POPUP, WS_EX_STATICEDGE, [&] { return all(M(SM_CXBORDER)); }},
      {"windowedge", WS_POPUP, WS_EX_WINDOWEDGE, [&] { return all(0); }},
      {"border+clientedge", WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, [&] { return all(1 + M(SM_CXEDGE)); }},
      {"overlapped", WS_OVERLAPPEDWINDOW, 0, [&] { return capped(M(SM_CXFRAME), M(SM_CYCAPTION)); }},
      {"overlapped+clientedge", WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE,
       [&] { return capped(M(SM_CXFRAME) + M(SM_CXEDGE), M(SM_CYCAPTION)); }},
      {"caption", WS_POPUP | WS_CAPTION, 0, [&] { return capped(M(SM_CXDLGFRAME), M(SM_CYCAPTION)); }},
      {"toolwindow", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW,
       [&] { return capped(M(SM_CXDLGFRAME), M(SM_CYSMCAPTION)); }},
      {"sizing toolwindow", WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW,
       [&] { return capped(M(SM_CXFRAME), M(SM_CYSMCAPTION)); }},
      {"scrollbars", WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, [&] {
         int b = 1 + M(SM_CXEDGE);
         // The bars lie inside the border and the edge, so they add to the right and bottom insets
         // and leave left and top alone.
         return RECT{b, b, b + M(SM_CXVSCROLL), b + M(SM_CYHSCROLL)};
       }},
  };
  for (const InsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // None of the styles has WS_VISIBLE, so the insets must be right from creation, before the
    // window is ever shown.
    HWND h = CreateWindowEx(c.ex, "NcPlain", "", c.style, 10, 10, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(h);
    RECT want = c.want(), got = Insets(h);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
    // AdjustWindowRectEx leaves the scroll bars out, as it does on the original system.
    if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
      // The call grows a client rectangle outwards, so the insets come back as negative left and
      // top and as the excess over 100 at right and bottom. With a frame of 4 and a caption of 19,
      // the result is -4, -23, 104, 104. FALSE says there is no menu.
      RECT r{0, 0, 100, 100};
      AdjustWindowRectEx(&r, c.style, FALSE, c.ex);
      EXPECT_EQ(-r.left, want.left);
      EXPECT_EQ(-r.top, want.top);
      EXPECT_EQ(r.right - 100, want.right);
      EXPECT_EQ(r.bottom - 100, want.bottom);
    }
    // The same as a child.
    HWND parent = CreateWindow("NcPlain", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // WS_CHILD and WS_POPUP exclude each other, so the popup bit is taken out before the child bit
    // goes in.
    HWND child = CreateWindowEx(c.ex, "NcPlain", "", WS_CHILD | (c.style & ~WS_POPUP), 5, 5, 300, 200, parent, nullptr,
                                nullptr, nullptr);
    RECT cg = Insets(child);
    EXPECT_EQ(cg.left, want.left);
    EXPECT_EQ(cg.top, want.top);
    EXPECT_EQ(cg.bottom, want.bottom);
    // Destroying the parent destroys the child with it.
    DestroyWindow(parent);
    DestroyWindow(h);
  }
}

struct HitCase {
  int x, y;  // window coordinates
  LRESULT want;
};

LRESULT HitAt(HWND h, int x, int y) {
  RECT wr;
  GetWindowRect(h, &wr);
  // WM_NCHITTEST carries screen coordinates, hence the added window origin. Sending the message
  // straight to the window leaves stacking order and mouse capture out of the answer, and lets a
  // case ask about a point outside the window.
  return SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(wr.left + x, wr.top + y));
}

TEST(NcFrame, EachPartAnswersItsHitTestCode) {
  Register();
  const int W = 400, H = 300;
  HWND h = CreateWindow("NcPlain", "frame", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 100, 100, W, H, nullptr,
                        nullptr, nullptr, nullptr);
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_STRING, 1, "File");
  SetMenu(h, menu);
  int f = M(SM_CXFRAME), cap = M(SM_CYCAPTION), bw = M(SM_CXSIZE) - 2, sb = M(SM_CXVSCROLL);
  // Buttons are laid out from the right: frame, a gap of 2, close, a gap of 2, maximise, then
  // minimise touching it. With a frame of 4 and a button width of 16, closeL is 378, maxL 360 and
  // minL 344. The point closeL - 1 thus falls in the gap and must answer as caption.
  int closeL = W - f - 2 - bw, maxL = closeL - 2 - bw, minL = maxL - bw, by = f + 2 + 4;
  // Asked for only after SetMenu, since the bar has no place before that. The result is used as
  // window coordinates in the table below.
  RECT bar = kr::ui::MenuBarRect(h);
  ASSERT_GT(bar.bottom, bar.top);
  // The corner zones reach further along the sides than the frame is thick: 1, f + 5 is on the
  // left edge below the top border, yet it sizes diagonally. The square where the two scroll bars
  // meet answers HTSIZE.
  const std::vector<HitCase> cases = {
      {W / 2, 1, HTTOP},           {1, H / 2, HTLEFT},          {W - 2, H / 2, HTRIGHT},
      {W / 2, H - 1, HTBOTTOM},    {0, 0, HTTOPLEFT},           {W - 1, 0, HTTOPRIGHT},
      {0, H - 1, HTBOTTOMLEFT},    {W - 1, H - 1, HTBOTTOMRIGHT}, {1, f + 5, HTTOPLEFT},
      {W / 2, f + cap / 2, HTCAPTION}, {closeL + 3, by, HTCLOSE}, {maxL + 3, by, HTMAXBUTTON},
      {minL + 3, by, HTMINBUTTON}, {closeL - 1, by, HTCAPTION}, {f + 8, f + cap / 2, HTSYSMENU},
      {W / 2, bar.top + 2, HTMENU}, {W / 2, H / 2, HTCLIENT},  {W - f - sb / 2, H / 2, HTVSCROLL},
      {W / 2, H - f - sb / 2, HTHSCROLL}, {W - f - sb / 2, H - f - sb / 2, HTSIZE}, {W + 3, H / 2, HTNOWHERE},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(HitAt(h, c.x, c.y), c.want);
  }
  DestroyWindow(h);

  // Fixed frames: the border does not size, a dialog frame shows no icon, a tool window
  // has a small close button, a help button stands where minimise and maximise would.
  int d = M(SM_CXDLGFRAME);
  HWND dlg = CreateWindowEx(WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP, "NcPlain", "dialog",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  // The same layout as above with the dialog frame's width in place of the sizing frame's. The
  // help button takes the next place to the left, one gap and one button width from close.
  int dClose = 300 - d - 2 - bw;
  const std::vector<HitCase> fixed = {
      {1, 100, HTBORDER}, {d + 8, d + cap / 2, HTCAPTION}, {dClose + 3, d + 6, HTCLOSE}, {dClose - 2 - bw + 3, d + 6, HTHELP}};
  for (const HitCase& c : fixed) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(HitAt(dlg, c.x, c.y), c.want);
  }
  HWND tool = CreateWindowEx(WS_EX_TOOLWINDOW, "NcPlain", "tool", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 100,
                             nullptr, nullptr, nullptr, nullptr);
  int sbw = M(SM_CXSMSIZE) - 2;
  // The first point is the middle of the small close button; the next is 6 pixels left of its left
  // edge, where only caption is left.
  EXPECT_EQ(HitAt(tool, 200 - d - 2 - sbw / 2, d + 5), HTCLOSE);
  EXPECT_EQ(HitAt(tool, 200 - d - 2 - sbw - 6, d + 5), HTCAPTION);
  EXPECT_EQ(HitAt(tool, d + 4, d + 5), HTCAPTION);  // no system-menu icon
  DestroyWindow(dlg);
  DestroyWindow(tool);
}

struct ColourCase {
  const char* part;
  int x, y;
  int color;  // COLOR_*
};

// Colours must match exactly. The checks do not stop at the first mismatch, so one run names each
// part that is wrong.
void ExpectColours(HWND h, const std::vector<ColourCase>& cases) {
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.part);
    EXPECT_EQ(WindowPixel(h, c.x, c.y), GetSysColor(c.color));
  }
}

TEST(NcFrame, EachPartHasTheSystemColourOfThatPart) {
  Register();
  const int W = 300, H = 200;
  HWND h = CreateWindow("NcPlain", "colours", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 50, 50, W, H, nullptr, nullptr, nullptr,
                        nullptr);
  // Range 0 to 99 with a page of 10 makes 90 the last position (99 - 10 + 1), so 45 puts the thumb
  // exactly halfway.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 45, 0};
  SetScrollInfo(h, SB_VERT, &si, FALSE);
  ShowWindow(h, SW_SHOW);
  kr::ui::PumpPending();
  // Everything expected below is in active colours, so the test stops here if showing the window
  // did not activate it.
  ASSERT_EQ(GetActiveWindow(), h);
  int f = M(SM_CXFRAME), cap = M(SM_CYCAPTION), bw = M(SM_CXSIZE) - 2, sb = M(SM_CXVSCROLL);
  int closeL = W - f - 2 - bw, by = f + 2;
  int barL = W - f - sb, barT = f + cap;
  // There is no horizontal bar or menu here, so the vertical bar runs from the caption down to the
  // lower frame.
  int barH = H - f - barT;
  // The thumb of a page of 10 in 100 at 45 of 90, on the track between the arrows.
  int track = barH - 2 * sb, thumbLen = track * 10 / 100;
  // Adding 45, half the divisor, rounds to the nearest pixel. With a frame of 4, a caption of 19
  // and bars of 16, the track is 141 and the thumb 14 long; 127 * 45 / 90 is 63.5, which becomes
  // 64, so the thumb starts at 23 + 16 + 64 = 103.
  int thumbTop = barT + sb + ((track - thumbLen) * 45 + 45) / 90;
  // The line below the caption is sampled at f + cap - 1, so SM_CYCAPTION includes that line and
  // the client area or scroll bar starts right after it.
  ExpectColours(h, {
                       {"frame outer light", 0, H / 2, COLOR_3DLIGHT},
                       {"frame inner highlight", 1, H / 2, COLOR_3DHIGHLIGHT},
                       {"frame fill", 2, H / 2, COLOR_ACTIVEBORDER},
                       {"frame outer shadow", W - 1, H / 2, COLOR_3DDKSHADOW},
                       {"caption active", f, f + 1, COLOR_ACTIVECAPTION},
                       {"line below caption", W / 2, f + cap - 1, COLOR_3DFACE},
                       {"close face", closeL + 2, by + 2, COLOR_3DFACE},
                       {"close outer edge", closeL, by, COLOR_3DLIGHT},
                       {"close shadow", closeL + bw - 1, by + 13, COLOR_3DDKSHADOW},
                       {"close glyph", closeL + 3 + 4, by + 3 + 4, COLOR_BTNTEXT},
                       {"arrow face", barL + 2, barT + 2, COLOR_3DFACE},
                       {"arrow outer edge", barL, barT, COLOR_3DLIGHT},
                       {"up arrow tip", barL + sb / 2, barT + sb / 2 - 2, COLOR_BTNTEXT},
                       {"down arrow tip", barL + sb / 2, barT + barH - sb + sb / 2 + 2, COLOR_BTNTEXT},
                       {"thumb face", barL + sb / 2, thumbTop + thumbLen / 2, COLOR_3DFACE},
                       {"thumb edge", barL, thumbTop, COLOR_3DLIGHT},
                   });
  // The track beside the thumb is the classic dither of highlight and face.
  int ty = barT + sb + 3;
  // Two neighbours on one row must differ in a dither. Either order is accepted, so the phase of
  // the pattern is left open.
  COLORREF a = WindowPixel(h, barL + 4, ty), b = WindowPixel(h, barL + 5, ty);
  EXPECT_NE(a, b);
  for (COLORREF c : {a, b}) EXPECT_TRUE(c == GetSysColor(COLOR_3DHIGHLIGHT) || c == GetSysColor(COLOR_3DFACE));

  // Inactive: caption and frame change colour; an unscrollable bar greys its arrows.
  SendMessage(h, WM_NCACTIVATE, FALSE, 0);
  // A page of 10 covers all of 0 to 9, so there is nothing to scroll. The bar is expected to stay
  // in place, with greyed arrows.
  si = SCROLLINFO{sizeof si, SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  kr::ui::PumpPending();
  ExpectColours(h, {{"caption inactive", f, f + 1, COLOR_INACTIVECAPTION},
                    {"frame fill inactive", 2, H / 2, COLOR_INACTIVEBORDER},
                    {"disabled arrow", barL + sb / 2, barT + sb / 2 - 2, COLOR_3DSHADOW}});
  EXPECT_EQ(SendMessage(h, WM_NCACTIVATE, TRUE, 0), TRUE);
  // No PumpPending comes between the message and this check: WM_NCACTIVATE has to repaint the
  // caption before it returns.
  ExpectColours(h, {{"caption active again", f, f + 1, COLOR_ACTIVECAPTION}});
  // Without a maximise box its button stays, greyed; the minimise glyph is black.
  SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~WS_MAXIMIZEBOX);
  // Changing the style bits alone does not refresh the frame; SWP_FRAMECHANGED makes the window
  // work it out again. The other flags keep position, size and stacking order.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  kr::ui::PumpPending();
  // The greyed button keeps its slot, so minimise stands where it did when both were enabled.
  int maxL = closeL - 2 - bw, minL = maxL - bw;
  ExpectColours(h, {{"greyed maximise glyph", maxL + 5, by + 2, COLOR_3DSHADOW},
                    {"its embossed light", maxL + 5, by + 4, COLOR_3DHIGHLIGHT},
                    {"minimise glyph", minL + 6, by + 14 - 5, COLOR_BTNTEXT}});
  DestroyWindow(h);
}

TEST(NcFrame, ChildEdgesHaveTheirColours) {
  Register();
  HWND top = CreateWindow("NcPlain", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
  // Each child is 80 by 60, so column 79 is its last one, and row 30 is well clear of the corners,
  // where two edge colours meet.
  auto child = [&](DWORD style, DWORD ex, int x) {
    return CreateWindowEx(ex, "NcPlain", "", WS_CHILD | WS_VISIBLE | style, x, 10, 80, 60, top, nullptr, nullptr, nullptr);
  };
  HWND border = child(WS_BORDER, 0, 10), client = child(0, WS_EX_CLIENTEDGE, 100), stat = child(0, WS_EX_STATICEDGE, 200);
  HWND mdiLike = CreateWindow("NcPlain", "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 290, 10, 100, 80, top,
                              nullptr, nullptr, nullptr);
  kr::ui::PumpPending();
  // The change of colour from column 0 to column 1 also shows that the border is one pixel thick.
  ExpectColours(border, {{"border", 0, 30, COLOR_WINDOWFRAME}, {"inside border", 1, 30, COLOR_WINDOW}});
  // A client edge is two pixels deep on each side: dark at 0 and 1, light at 78 and 79, with the
  // client area starting at 2. The static edge below is one pixel deep, so its client area starts
  // at 1.
  ExpectColours(client, {{"outer shadow", 0, 30, COLOR_3DSHADOW},
                         {"inner dark", 1, 30, COLOR_3DDKSHADOW},
                         {"outer light", 79, 30, COLOR_3DHIGHLIGHT},
                         {"inner light", 78, 30, COLOR_3DLIGHT},
                         {"client", 2, 30, COLOR_WINDOW}});
  ExpectColours(stat, {{"shadow", 0, 30, COLOR_3DSHADOW}, {"light", 79, 30, COLOR_3DHIGHLIGHT}, {"client", 1, 30, COLOR_WINDOW}});
  // A captioned child is drawn inactive until it is told otherwise.
  int f = M(SM_CXFRAME);
  ExpectColours(mdiLike, {{"child caption", f, f + 1, COLOR_INACTIVECAPTION}});
  SendMessage(mdiLike, WM_NCACTIVATE, TRUE, 0);
  ExpectColours(mdiLike, {{"child caption active", f, f + 1, COLOR_ACTIVECAPTION}});
  DestroyWindow(top);
}

TEST(NcFrame, AWindowThatDrawsItsOwnFrameKeepsIt) {
  Register();
  HWND h = CreateWindow("NcOwnFrame", "own", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(h, SW_SHOW);
  kr::ui::PumpPending();
  // These three reach DefWindowProc, and each alters something a standard caption shows: the
  // active state, the title and the icon. None of them may paint a default frame over the window's
  // own.
  SendMessage(h, WM_NCACTIVATE, FALSE, 0);
  SetWindowText(h, "renamed");
  SendMessage(h, WM_SETICON, ICON_SMALL, 0);
  kr::ui::PumpPending();
  int f = M(SM_CXFRAME);
  // The points lie in the caption, on the left edge and where the caption buttons would be.
  for (POINT p : {POINT{f, f + 1}, POINT{0, 50}, POINT{190, f + 5}}) EXPECT_EQ(Pixel(h, p.x, p.y), RGB(0, 200, 0));
  DestroyWindow(h);
}

// A window whose WM_PAINT only validates (it draws nothing of its own, or leaves drawing
// to its children) still gets its frame repainted: a frame repaint it asked for is sent as
// WM_NCPAINT after its WM_PAINT, whether that came from the queue or from UpdateWindow.
int g_ncPaints = 0;
LRESULT CALLBACK ValidatingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    // Clears the update region without BeginPaint. If it stayed, WM_PAINT would keep coming back
    // and the queue would not run dry.
    ValidateRect(h, nullptr);
    return 0;
  }
  // Counted and then passed on, so the default frame and menu bar are still drawn and their pixels
  // can be checked.
  if (m == WM_NCPAINT) ++g_ncPaints;
  return DefWindowProc(h, m, w, l);
}

TEST(NcFrame, AFrameRepaintIsSentWhenThePaintOnlyValidates) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ValidatingProc;
  wc.lpszClassName = "NcValidating";
  RegisterClass(&wc);
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 1, "File");
  // Placed at 0,0 on purpose: GetMenuItemRect answers in screen coordinates, and these serve below
  // as window coordinates without a shift. Moving the window would need an offset there.
  HWND h = CreateWindow("NcValidating", "v", WS_POPUP | WS_THICKFRAME, 0, 0, 200, 100, nullptr, bar, nullptr, nullptr);
  ShowWindow(h, SW_SHOW);
  kr::ui::PumpPending();
  RECT item;
  ASSERT_TRUE(GetMenuItemRect(h, bar, 0, &item));
  // A point on the empty part of the bar, 20 pixels past its only item, where just the background
  // colour should be.
  const POINT face{item.right + 20, item.top + 1};
  // One case lets the queue deliver the paint, the other forces it inside the call, so no pump is
  // needed there.
  const struct {
    const char* how;
    std::function<void()> repaint;
  } cases[] = {
      {"DrawMenuBar, then the queue", [&] { DrawMenuBar(h); kr::ui::PumpPending(); }},
      {"RedrawWindow with RDW_UPDATENOW", [&] { RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Spoil the bar's pixels the way stale screen contents would.
    HDC dc = GetWindowDC(h);
    RECT all{0, 0, 200, 100};
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(h, dc);
    // Reset after the spoiling and just before the repaint, so that frame paints from showing the
    // window are not counted.
    g_ncPaints = 0;
    c.repaint();
    // Exactly one: a missing repaint and a doubled one both fail.
    EXPECT_EQ(g_ncPaints, 1);
    EXPECT_EQ(Pixel(h, face.x, face.y), GetSysColor(COLOR_MENU));
    // Counts pixels in the text colour inside the item. Read it together with the background check
    // above: where the menu text is black, leftover black fill would count as ink too.
    int ink = 0;
    for (int y = item.top; y < item.bottom; ++y)
      for (int x = item.left; x < item.right; ++x) ink += Pixel(h, x, y) == GetSysColor(COLOR_MENUTEXT);
    EXPECT_GT(ink, 10) << "the item's text";
  }
  // Nothing pending: a paint sends no frame repaint of its own.
  g_ncPaints = 0;
  // Only the client area is marked here. UpdateWindow then sends WM_PAINT at once, without the
  // queue, so the count is final when it returns.
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
  EXPECT_EQ(g_ncPaints, 0);
  DestroyWindow(h);
}

TEST(NcFrame, CapturesToLookAt) {
  Register();
  HWND frame = CreateWindowEx(WS_EX_CLIENTEDGE, "NcPlain", "行情分析系统 - 上证指数 (000001) 日线",
                              WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 20, 20, 420, 260, nullptr, nullptr, nullptr,
                              nullptr);
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_STRING, 1, "文件(&F)");
  AppendMenu(menu, MF_STRING, 2, "编辑(&E)");
  SetMenu(frame, menu);
  // A page of 20 in 100 at position 30, shared by both bars, gives each a thumb away from the ends
  // of its track.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 20, 30, 0};
  SetScrollInfo(frame, SB_VERT, &si, FALSE);
  SetScrollInfo(frame, SB_HORZ, &si, FALSE);
  ShowWindow(frame, SW_SHOW);
  kr::ui::PumpPending();
  Capture(frame, "frame_active.png");
  HWND dlg = CreateWindowEx(WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP, "NcPlain",
                            "一个标题非常非常长的对话框会在按钮前截断并显示省略号", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            60, 60, 260, 150, nullptr, nullptr, nullptr, nullptr);
  // A plain window with a client edge and a scroll bar, placed like an edit field; no edit control
  // is involved.
  HWND edit = CreateWindowEx(WS_EX_CLIENTEDGE, "NcPlain", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 10, 110, 90, dlg,
                             nullptr, nullptr, nullptr);
  CreateWindowEx(WS_EX_STATICEDGE, "NcPlain", "", WS_CHILD | WS_VISIBLE, 130, 10, 50, 40, dlg, nullptr, nullptr, nullptr);
  CreateWindow("NcPlain", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 190, 10, 50, 40, dlg, nullptr, nullptr, nullptr);
  CreateWindow("NcPlain", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL, 130, 60, 110, 40, dlg, nullptr, nullptr,
               nullptr);
  // The page covers the whole range, so this bar is captured with nothing to scroll.
  si = SCROLLINFO{sizeof si, SIF_ALL, 0, 9, 10, 0, 0};
  SetScrollInfo(edit, SB_VERT, &si, FALSE);
  ShowWindow(dlg, SW_SHOW);
  kr::ui::PumpPending();
  Capture(dlg, "dialog_active.png");
  // Showing the dialog took the activation from the frame, so the same window is now captured in
  // its inactive colours.
  Capture(frame, "frame_inactive.png");
  HWND tool = CreateWindowEx(WS_EX_TOOLWINDOW, "NcPlain", "工具窗口", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                             100, 100, 160, 90, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(tool, SW_SHOW);
  kr::ui::PumpPending();
  Capture(tool, "toolwindow.png");
  ShowWindow(frame, SW_MAXIMIZE);
  kr::ui::PumpPending();
  MoveWindow(frame, 0, 0, 420, 260, TRUE);  // keep the capture small; the restore glyph stays
  kr::ui::PumpPending();
  Capture(frame, "frame_maximized.png");
  DestroyWindow(tool);
  DestroyWindow(dlg);
  DestroyWindow(frame);
}

}  // namespace
