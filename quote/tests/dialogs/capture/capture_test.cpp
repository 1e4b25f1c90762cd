// The screen capture tool over a screen of four coloured quarters: the picture between its
// bands on the clipboard (27206), backward drags, Escape, the information box, the
// screenshot file and its report (50108), the BMP writer's bytes and the file name.
#include <gtest/gtest.h>

#include <KqConfigBase.h>
#include <KqFilePath.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../dialogs_test_support.h"
#include "dialogs/capture/CatchScreenDlg.h"
#include "dialogs/capture/ScreenShot.h"
#include "dialogs/capture/capture_res.h"
#include "frame/host/ShellWindowHooks.h"
#include "kr/clock.h"
#include "kr/paths.h"
#include "kr/ui_testinput.h"

namespace {
using namespace kr::quote::dialogs_test;
namespace input = kr::ui::testinput;

// The screen the tool sees: quarters meeting at (400, 300), clear of the tool's tip.
constexpr POINT kMeet{400, 300};
const COLORREF kQuarter[4] = {RGB(220, 40, 40), RGB(40, 170, 60), RGB(40, 60, 210), RGB(230, 200, 30)};
COLORREF QuarterAt(int x, int y) { return kQuarter[(x >= kMeet.x ? 1 : 0) + (y >= kMeet.y ? 2 : 0)]; }

LRESULT CALLBACK QuartersProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(h, &ps);
    RECT wr;
    ::GetWindowRect(h, &wr);
    for (int q = 0; q < 4; ++q) {
      RECT r{q % 2 ? kMeet.x : wr.left, q / 2 ? kMeet.y : wr.top, q % 2 ? wr.right : kMeet.x, q / 2 ? wr.bottom : kMeet.y};
      ::OffsetRect(&r, -wr.left, -wr.top);
      HBRUSH b = ::CreateSolidBrush(kQuarter[q]);
      ::FillRect(dc, &r, b);
      ::DeleteObject(b);
    }
    ::EndPaint(h, &ps);
    return 0;
  }
  return ::DefWindowProcA(h, m, w, l);
}

// Handles what is queued the way the dialog's own loop does: keys go through the dialog
// manager (Escape and Enter become its commands).
void PumpDialog(HWND dialog) {
  MSG m;
  while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (::IsDialogMessageA(dialog, &m)) continue;
    ::TranslateMessage(&m);
    ::DispatchMessageA(&m);
  }
  kr::test::PumpPending();
}

class CaptureTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = QuartersProc;
      wc.lpszClassName = "CaptureQuarters";
      return ::RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    screen = ::CreateWindowExA(WS_EX_TOPMOST, "CaptureQuarters", "", WS_POPUP | WS_VISIBLE, 240, 200, 400, 240, nullptr,
                               nullptr, nullptr, nullptr);
    ::UpdateWindow(screen);
    kr::test::PumpPending();
  }
  void TearDown() override {
    ::DestroyWindow(screen);
    MainWindowTest::TearDown();
  }
  // Drags out a selection from one screen point to another and lets go.
  static void Drag(POINT from, POINT to) {
    input::MoveTo(from);
    input::ButtonDown(from);
    input::MoveTo(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    input::MoveTo(to);
    input::ButtonUp(to);
    kr::test::PumpPending();
  }
  static void DoubleClick(POINT at) {
    input::MoveTo(at);
    input::DoubleClick(at);
    kr::test::PumpPending();
  }
  // The clipboard's picture as rows of colours.
  static std::vector<std::vector<COLORREF>> ClipboardPicture() {
    std::vector<std::vector<COLORREF>> rows;
    if (!::OpenClipboard(nullptr)) return rows;
    HBITMAP bmp = (HBITMAP)::GetClipboardData(CF_BITMAP);
    BITMAP bm{};
    if (bmp && ::GetObjectA(bmp, sizeof bm, &bm)) {
      HDC dc = ::CreateCompatibleDC(nullptr);
      HGDIOBJ old = ::SelectObject(dc, bmp);
      rows.assign(bm.bmHeight, std::vector<COLORREF>(bm.bmWidth));
      for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x) rows[y][x] = ::GetPixel(dc, x, y);
      ::SelectObject(dc, old);
      ::DeleteDC(dc);
    }
    ::CloseClipboard();
    return rows;
  }
  // A 200 x 100 area from (300, 250): white bands of 25 rows and the quarters between.
  static void ExpectBandedArea(const std::vector<std::vector<COLORREF>>& rows) {
    ASSERT_EQ(rows.size(), 150u);
    ASSERT_EQ(rows[0].size(), 200u);
    int wrong = 0;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) {
        const COLORREF want = (y < 25 || y >= 125) ? RGB(255, 255, 255) : QuarterAt(300 + x, 250 + y - 25);
        if (rows[y][x] != want && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
  }
  HWND screen = nullptr;
};

TEST_F(CaptureTest, DoubleClickPutsTheSelectionBetweenBandsOnTheClipboard) {
  SendingChild* child = OpenChild();
  kr::UiScript script;
  bool ran = false;
  script.Dialog([&](HWND h) {
    ran = true;
    // Half way through the drag: the information box beside the cursor, the tip hidden.
    input::MoveTo(POINT{299, 249});
    input::ButtonDown(POINT{299, 249});
    input::MoveTo(POINT{500, 350});
    kr::test::PumpPending();
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_CATCH_TIP)));
    Capture(h, "catch_screen_dragging.png");
    input::ButtonUp(POINT{500, 350});
    kr::test::PumpPending();
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, IDC_CATCH_TIP)));
    EXPECT_EQ(Text(h, IDC_CATCH_TIP).rfind("\r\n ·用鼠标左键调整", 0), 0u);
    Capture(h, "catch_screen_selected.png");
    // A double click outside the selection takes nothing; one inside it ends the tool.
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    DoubleClick(POINT{800, 500});
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_BITMAP));
    DoubleClick(POINT{400, 300});
  });
  child->SendMessage(WM_COMMAND, 27206, 0);
  EXPECT_TRUE(ran);
  ExpectBandedArea(ClipboardPicture());
}

// Dragged from the bottom right up to the top left, the same area comes out.
TEST_F(CaptureTest, BackwardDragCapturesTheSameArea) {
  CCatchScreenDlg dlg;
  kr::UiScript script;
  script.Dialog([&](HWND) {
    Drag(POINT{499, 349}, POINT{300, 250});
    EXPECT_EQ(dlg.m_tracker.m_rect, CRect(500, 350, 300, 250));
    DoubleClick(POINT{350, 270});
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_NE(dlg.m_hCaptured, nullptr);
  ExpectBandedArea(ClipboardPicture());
}

TEST_F(CaptureTest, EscapeDropsTheSelectionThenCloses) {
  CCatchScreenDlg dlg;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    Drag(POINT{299, 249}, POINT{500, 350});
    ASSERT_TRUE(dlg.m_bHaveSelection);
    input::PressKey(VK_RETURN);  // Enter does nothing
    PumpDialog(h);
    EXPECT_TRUE(::IsWindow(h));
    input::PressKey(VK_ESCAPE);
    PumpDialog(h);
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_FALSE(dlg.m_bHaveSelection);
    EXPECT_EQ(dlg.m_tracker.m_rect, CRect(-1, -1, -1, -1));
    // A right click drops a new selection the same way and leaves the tool open.
    Drag(POINT{299, 249}, POINT{500, 350});
    input::Click(POINT{400, 300}, input::Button::Right);
    kr::test::PumpPending();
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_FALSE(dlg.m_bHaveSelection);
    input::PressKey(VK_ESCAPE);
    PumpDialog(h);
    EXPECT_FALSE(dlg.ContinueModal());
    EXPECT_EQ(dlg.m_nModalResult, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_hCaptured, nullptr);
}

// Its bottom-left corner 3 pixels right of and above the cursor, on the other side where
// it would leave the screen at the right or the top.
TEST(CaptureInfoBox, MirroredAtTheRightAndTopEdges) {
  const CSize box(60, 84);
  struct Case {
    const char* what;
    CPoint cursor;
    CRect want;
  } cases[] = {
      {"room everywhere", {500, 400}, {503, 313, 563, 397}},
      {"at the right edge", {1900, 400}, {1837, 313, 1897, 397}},
      {"at the top", {500, 50}, {503, 53, 563, 137}},
      {"top right corner", {1900, 50}, {1837, 53, 1897, 137}},
      {"just fits at the right", {1857, 400}, {1860, 313, 1920, 397}},
  };
  for (const Case& c : cases) EXPECT_EQ(CCatchScreenDlg::InfoBoxRect(c.cursor, box, 1920), c.want) << c.what;
}

TEST_F(CaptureTest, NothingOutOfAnEmptySelection) {
  CCatchScreenDlg dlg;
  CRect empty(-1, -1, -1, -1), offScreen(-50, -50, -10, -10), flat(100, 100, 100, 200);
  EXPECT_EQ(dlg.CopyScreenToBitmap(&empty, TRUE), nullptr);
  EXPECT_EQ(dlg.CopyScreenToBitmap(&offScreen, TRUE), nullptr);
  EXPECT_EQ(dlg.CopyScreenToBitmap(&flat, TRUE), nullptr);
  // Past the screen's edge only what is on it: 10 pixels wide.
  const int w = ::GetSystemMetrics(SM_CXSCREEN);
  CRect edge(w - 10, 0, w + 30, 20);
  HBITMAP bmp = dlg.CopyScreenToBitmap(&edge, FALSE);
  ASSERT_NE(bmp, nullptr);
  BITMAP bm{};
  ::GetObjectA(bmp, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 10);
  EXPECT_EQ(bm.bmHeight, 20 + 50);
  ::DeleteObject(bmp);
}

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
uint32_t U32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
uint16_t U16(const std::string& s, size_t at) {
  uint16_t v;
  std::memcpy(&v, s.data() + at, 2);
  return v;
}

TEST_F(CaptureTest, BitmapFileBytes) {
  HDC screenDc = ::GetDC(nullptr);
  HBITMAP bmp = ::CreateCompatibleBitmap(screenDc, 3, 2);
  ::ReleaseDC(nullptr, screenDc);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  ::SetPixelV(dc, 0, 0, RGB(10, 20, 30));  // top left
  ::SetPixelV(dc, 2, 1, RGB(200, 150, 100));  // bottom right
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  const CString path = CKqFilePath::GetPath(28) + "bytes.bmp";
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(path, &native));
  { std::ofstream(native) << "an older, longer file that must go away entirely"; }
  ASSERT_TRUE(kr::quote::SaveBitmapToFile(bmp, path));
  const std::string f = ReadAll(native);
  // A 32-bit screen is written at 24 bits: rows of 9 bytes padded to 12, bottom row first.
  ASSERT_EQ(f.size(), 54u + 24u);
  EXPECT_EQ(f.substr(0, 2), "BM");
  EXPECT_EQ(U32(f, 2), 78u);
  EXPECT_EQ(U16(f, 6), 0u);
  EXPECT_EQ(U16(f, 8), 0u);
  EXPECT_EQ(U32(f, 10), 54u);
  EXPECT_EQ(U32(f, 14), 40u);
  EXPECT_EQ((int32_t)U32(f, 18), 3);
  EXPECT_EQ((int32_t)U32(f, 22), 2);
  EXPECT_EQ(U16(f, 26), 1u);
  EXPECT_EQ(U16(f, 28), 24u);
  EXPECT_EQ(U32(f, 30), (uint32_t)BI_RGB);
  const std::string bottomRight = f.substr(54 + 6, 3), topLeft = f.substr(54 + 12, 3);
  EXPECT_EQ(bottomRight, std::string("\x64\x96\xC8", 3));
  EXPECT_EQ(topLeft, std::string("\x1E\x14\x0A", 3));
  EXPECT_EQ(f.substr(54 + 9, 3), std::string(3, '\0'));  // the row's padding
  // No file where its folder is missing; nothing left behind.
  EXPECT_FALSE(kr::quote::SaveBitmapToFile(bmp, CKqFilePath::GetPath(28) + "missing\\x.bmp"));
  EXPECT_FALSE(kr::quote::SaveBitmapToFile(nullptr, path));
  ::DeleteObject(bmp);
}

TEST(CaptureFileName, LoginNameIsMadeSafeForAPath) {
  const CTime when(2024, 3, 5, 7, 8, 9);
  struct Case {
    const char* user;
    const char* name;
  } cases[] = {
      {"abc", "abc_20240305_070809"},
      {"..\\..\\Setting\\x", "____Setting_x"},
      {"a/b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
      {"tab\there\x01", "tab_here_"},
      {"...", "_."},
      {"", "_20240305_070809"},
      // A double-byte character whose second byte is '\' or '|' stays whole.
      {"\x95\x5C\x81\x7C", "\x95\x5C\x81\x7C_20240305_070809"},
  };
  for (const Case& c : cases) {
    CString got = kr::quote::ScreenShotName(c.user, when);
    std::string want = c.name;
    if (want.find("_2024") == std::string::npos) want += "_20240305_070809";
    EXPECT_EQ(std::string((LPCSTR)got), want) << c.user;
  }
}

CString g_reportPath, g_reportName;
int RecordReport(const CString& path, const CString& name) {
  g_reportPath = path;
  g_reportName = name;
  return IDOK;
}

// The capture and report names the file after the user and the local time, writes it in the screenshot
// folder and opens the report on it.
TEST_F(CaptureTest, ScreenshotFileAndReport) {
  OpenChild();
  // Taken once the child is open: starting the communication library sets the process's
  // local time to exchange time.
  kr::ManualClock clock(1000, (int64_t)CTime(2024, 3, 5, 7, 8, 9).GetTime() * 1000000);
  kr::SetProcessClock(&clock);
  const DqtCommonalityInfo saved = g_DqtCommonalityInfo;
  std::strcpy(g_DqtCommonalityInfo.m_szCommonUser, "abc");
  auto& hooks = kr::quote::GetShellWindowHooks();
  auto before = hooks.runScreenReport;
  hooks.runScreenReport = &RecordReport;
  g_reportPath.Empty();

  {
    kr::UiScript script;
    script.Dialog([&](HWND) {
      Drag(POINT{299, 249}, POINT{500, 350});
      DoubleClick(POINT{400, 300});
    });
    kr::quote::CaptureScreenAndReport();
  }
  const CString path = CKqFilePath::GetPath(28) + "abc_20240305_070809.bmp";
  EXPECT_EQ(g_reportPath, path);
  EXPECT_EQ(g_reportName, "abc_20240305_070809");
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(path, &native));
  const std::string f = ReadAll(native);
  ASSERT_EQ(f.size(), 54u + 600u * 150u);  // 200 pixels of 3 bytes a row, 150 rows
  EXPECT_EQ((int32_t)U32(f, 18), 200);
  EXPECT_EQ((int32_t)U32(f, 22), 150);
  // The bottom row is the lower band; the first row above it shows the quarters' bottom.
  EXPECT_EQ(f.substr(54, 3), std::string("\xFF\xFF\xFF", 3));
  const size_t firstShown = 54 + 25 * 600;
  const COLORREF c = QuarterAt(300, 349);
  EXPECT_EQ((unsigned char)f[firstShown], GetBValue(c));
  EXPECT_EQ((unsigned char)f[firstShown + 2], GetRValue(c));

  // Cancelled: no file, no report.
  g_reportPath.Empty();
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      input::PressKey(VK_ESCAPE);
      PumpDialog(h);
    });
    kr::quote::CaptureScreenAndReport();
  }
  EXPECT_TRUE(g_reportPath.IsEmpty());

  hooks.runScreenReport = before;
  g_DqtCommonalityInfo = saved;
  kr::SetProcessClock(nullptr);
}

}  // namespace
