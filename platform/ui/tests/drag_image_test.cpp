#include <gtest/gtest.h>

#include "afx/oledrop.h"
#include "afxwin.h"
#include "kr/display.h"
#include "kr/ui_internal.h"
#include "win/commctrl_imagedrag.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

LRESULT CALLBACK FillProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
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

HWND Filled(int x, int y, COLORREF colour) {
  static bool done = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = FillProc;
    wc.lpszClassName = "DragImageTest";
    return RegisterClass(&wc) != 0;
  }();
  (void)done;
  HWND h = CreateWindow("DragImageTest", "", WS_POPUP, x, y, 100, 80, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtr(h, GWLP_USERDATA, (LONG_PTR)colour);
  ShowWindow(h, SW_SHOWNOACTIVATE);
  kr::ui::PumpPending();
  return h;
}

COLORREF Pixel(HWND top, int x, int y) {
  kr::display::Surface s = kr::display::Current().GetSurface(top);
  if (!s.bits || x >= s.width || y >= s.height) return CLR_INVALID;
  const uint8_t* p = s.bits + y * s.stride + x * 4;
  return RGB(p[2], p[1], p[0]);
}

// A 10 x 10 image: red with a clear (mask-coloured) left half.
HIMAGELIST RedHalf() {
  HIMAGELIST list = ImageList_Create(10, 10, ILC_COLOR24 | ILC_MASK, 1, 0);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 10, 10);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT left{0, 0, 5, 10}, right{5, 0, 10, 10};
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255)), red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(mem, &left, magenta);
  FillRect(mem, &right, red);
  SelectObject(mem, old);
  ImageList_AddMasked(list, bm, RGB(255, 0, 255));
  DeleteObject(magenta);
  DeleteObject(red);
  DeleteObject(bm);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return list;
}

}  // namespace

// The image goes where the hot spot is, through its mask, and every move, hide or end puts
// back exactly what lay below.
TEST(DragImage, DrawnOverTheLockWindowAndTakenOffCleanly) {
  HWND h = Filled(300, 200, RGB(0, 0, 255));
  HIMAGELIST list = RedHalf();
  ASSERT_TRUE(ImageList_BeginDrag(list, 0, 2, 3));
  ImageList_Destroy(list);  // the drag keeps its own copy
  ASSERT_TRUE(ImageList_DragEnter(h, 20, 20));
  // Top-left corner at (18, 17): the red half from x = 23.
  EXPECT_EQ(Pixel(h, 25, 20), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(h, 19, 20), RGB(0, 0, 255));  // the clear half
  ASSERT_TRUE(ImageList_DragMove(60, 40));
  EXPECT_EQ(Pixel(h, 25, 20), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(h, 65, 40), RGB(255, 0, 0));
  ImageList_DragShowNolock(FALSE);
  EXPECT_EQ(Pixel(h, 65, 40), RGB(0, 0, 255));
  ImageList_DragShowNolock(TRUE);
  EXPECT_EQ(Pixel(h, 65, 40), RGB(255, 0, 0));
  POINT at{}, hot{};
  EXPECT_NE(ImageList_GetDragImage(&at, &hot), nullptr);
  EXPECT_EQ(at.x, 60);
  EXPECT_EQ(hot.y, 3);
  // A repaint under the image lands on the window; the image comes back over it.
  SetWindowLongPtr(h, GWLP_USERDATA, (LONG_PTR)RGB(0, 255, 0));
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  kr::ui::PumpPending();
  EXPECT_EQ(Pixel(h, 65, 40), RGB(255, 0, 0));
  ImageList_DragLeave(h);
  EXPECT_EQ(Pixel(h, 65, 40), RGB(0, 255, 0));
  ImageList_EndDrag();
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  EXPECT_FALSE(ImageList_DragEnter(h, 20, 20));
  DestroyWindow(h);
}

// Over the desktop the image spans the windows under it, in screen coordinates.
TEST(DragImage, OverTheDesktopItCrossesWindows) {
  HWND a = Filled(400, 300, RGB(0, 0, 255));
  HWND b = Filled(500, 300, RGB(0, 0, 255));
  CImageList list;
  list.Attach(RedHalf());
  ASSERT_TRUE(list.BeginDrag(0, CPoint(0, 0)));
  ASSERT_TRUE(CImageList::DragEnter(nullptr, CPoint(492, 310)));
  // Screen 492..496 clear, 497..501 red: a ends at 499, b starts at 500.
  EXPECT_EQ(Pixel(a, 94, 12), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(a, 98, 12), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(b, 1, 12), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(b, 2, 12), RGB(0, 0, 255));
  CImageList::DragLeave(nullptr);
  CImageList::EndDrag();
  EXPECT_EQ(Pixel(b, 0, 12), RGB(0, 0, 255));
  DestroyWindow(a);
  DestroyWindow(b);
}

namespace {
struct CountingTarget : COleDropTarget {
  int enters = 0;
  DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD keys, CPoint) override {
    ++enters;
    return keys & MK_SHIFT ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  }
};
}  // namespace

TEST(OleDropTarget, RegisteredOnceFoundByItsWindowAndRevoked) {
  CWnd wnd;
  HWND h = Filled(0, 0, RGB(0, 0, 0));
  wnd.Attach(h);
  {
    CountingTarget t;
    EXPECT_FALSE(t.Register(nullptr));
    ASSERT_TRUE(t.Register(&wnd));
    EXPECT_EQ(t.m_hWnd, h);
    CountingTarget other;
    EXPECT_FALSE(other.Register(&wnd));  // the window has one
    COleDropTarget* found = COleDropTarget::FromHandle(h);
    ASSERT_EQ(found, &t);
    EXPECT_EQ(found->OnDragEnter(&wnd, nullptr, MK_SHIFT, CPoint(1, 1)), (DROPEFFECT)DROPEFFECT_MOVE);
    EXPECT_EQ(t.enters, 1);
    COleDropTarget plain;
    EXPECT_EQ(plain.OnDragOver(&wnd, nullptr, 0, CPoint()), (DROPEFFECT)DROPEFFECT_NONE);
    EXPECT_FALSE(plain.OnDrop(&wnd, nullptr, DROPEFFECT_COPY, CPoint()));
  }  // the target's end revokes it
  EXPECT_EQ(COleDropTarget::FromHandle(h), nullptr);
  wnd.Detach();
  DestroyWindow(h);
}
