// What loading the library sets up: its registered messages and its own resources.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>

#include "WidgetryMessages.h"
#include "ZetScrollBar.h"
#include "app/widgetry_res.h"

namespace {

struct Registered {
  const char* text;
  const UINT* value;
};
// In the order the library registers them.
const Registered kMessages[] = {
    {"DataTip Explorer", &TRACEBOX_BUTTON_EXPLOYER},
    {"DataTip Pre", &TRACEBOX_BUTTON_PRE},
    {"DataTip Next", &TRACEBOX_BUTTON_NEXT},
    {"DataTip Close", &TRACEBOX_BUTTON_CLOSE},
    {"Open DataTip", &ZET_OPEN_DATA_TIP_MSG},
    {"CKqStatusBarMsgWnd_Send_Parent", &CKqStatusBarMsgWnd_Send_Parent},
    {"ZET NumEdit EditUpdate", &CZetNumEdit_ONEDITUPDATE},
    {"ZET_VERTSCROLL_LBUTTONUP", &CZetScrollBar::zet_vertscroll_lbuttonup},
    {"ZET_HORZSCROLL_LBUTTONUP", &CZetScrollBar::zet_horzscroll_lbuttonup},
    {"BCGM_ONCHANGE_ACTIVE_TAB", &BCGM_CHANGE_ACTIVE_TAB},
    {"BCGM_ON_HSCROLL", &BCGM_ON_HSCROLL},
    {"BCGM_ONRBUP_ACTIVE_TAB", &BCGM_ONRBUP_ACTIVE_TAB},
};

TEST(WidgetryStart, RegistersEveryMessageByItsTextInTableOrder) {
  UINT previous = 0;
  for (const Registered& m : kMessages) {
    SCOPED_TRACE(m.text);
    ASSERT_NE(*m.value, 0u);
    EXPECT_EQ(*m.value, RegisterWindowMessageA(m.text));
    char name[64] = {};
    ASSERT_GT(GetClipboardFormatName(*m.value, name, sizeof name), 0);
    EXPECT_STREQ(name, m.text);
    // Each test process starts with an empty session table, and nothing else registers
    // these texts first: numbers given in turn show the order of registration.
    if (previous) { EXPECT_EQ(*m.value, previous + 1); }
    previous = *m.value;
  }
}

TEST(WidgetryStart, HandCursorIsTheLibrarysOwn) {
  // Already loaded as the tests' dependency: this only hands out its module handle.
  HINSTANCE lib = LoadLibraryA("Widgetry.dll");
  ASSERT_NE(lib, nullptr);
  ASSERT_NE(lib, AfxGetInstanceHandle());
  EXPECT_EQ(LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDC_WIDGETRY_HAND)), nullptr);
  HCURSOR hand = LoadCursorA(lib, MAKEINTRESOURCE(IDC_WIDGETRY_HAND));
  ASSERT_NE(hand, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(hand, &info));
  EXPECT_FALSE(info.fIcon);
  // The tip of the finger points.
  EXPECT_EQ(info.xHotspot, 6u);
  EXPECT_EQ(info.yHotspot, 0u);

  // Over a green ground: the corner shows the ground, the outline is black, the palm white.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 32, 32};
  HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
  FillRect(dc, &all, green);
  DrawIconEx(dc, 0, 0, hand, 32, 32, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 160, 0));
  EXPECT_EQ(GetPixel(dc, 6, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 8, 12), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 31, 31), RGB(0, 160, 0));
  SelectObject(dc, old);
  DeleteObject(green);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  FreeLibrary(lib);
}

}  // namespace
