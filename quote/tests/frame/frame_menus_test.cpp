// The main frame with the menu library's menus: the market menu ids the frame asks for
// against what the library holds, and the menus as the running client shows them (the bar
// with popups open by the keyboard, a context menu by TrackPopupMenu), captured and opened.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "KqTools.h"
#include "MenucaseManager.h"
#include "Menucase_res.h"
#include "frame/services/ShellServices.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/ui_testinput.h"
#include "mainframe_fixture.h"
#include "menu_bar_facts.h"

namespace kr::quote::test {
namespace {

namespace ti = kr::ui::testinput;

std::string TopCaptions(HMENU m) {
  std::string s;
  for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
    char text[128] = {};
    ::GetMenuStringA(m, (UINT)i, text, sizeof text, MF_BYPOSITION);
    s += (i ? "|" : "") + std::string(text);
  }
  return s;
}

const char* const kMainBar = "市场选择(&Q)|即时分析(&R)|技术分析(&T)|系统工具(&S)|窗口页面(&W)|使用帮助(&H)";

class FrameMenus : public MainFrameTest {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
  }
  static void TearDownTestSuite() { g_ResManager.ReleaseResHandle(); }

  void SetUp() override {
    MainFrameTest::SetUp();
    kr::menu::SetPopupShownHook([this](const kr::menu::PopupImage& img) {
      shown.push_back(img);
      if (shown.size() <= onShown.size() && onShown[shown.size() - 1]) onShown[shown.size() - 1](img);
    });
  }
  void TearDown() override {
    kr::menu::SetPopupShownHook(nullptr);
    MainFrameTest::TearDown();
  }

  // The frame's surface with the popups laid over it where the screen shows them.
  void Capture(const std::vector<kr::menu::PopupImage>& popups, const std::string& name) {
    CRect wr;
    frame->GetWindowRect(&wr);
    int w = wr.Width(), h = wr.Height();
    for (const auto& p : popups) {
      w = std::max(w, (int)(p.screen.x + p.width - wr.left));
      h = std::max(h, (int)(p.screen.y + p.height - wr.top));
    }
    std::vector<uint32_t> canvas((size_t)w * h, 0x3A6EA5);
    kr::display::Surface fs = kr::display::Current().GetSurface(frame->m_hWnd);
    for (int y = 0; y < fs.height && y < h; ++y)
      for (int x = 0; x < fs.width && x < w; ++x)
        canvas[(size_t)y * w + x] = reinterpret_cast<const uint32_t*>(fs.bits + (size_t)y * fs.stride)[x];
    for (const auto& p : popups)
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          int cx = p.screen.x - wr.left + x, cy = p.screen.y - wr.top + y;
          if (cx >= 0 && cy >= 0 && cx < w && cy < h) canvas[(size_t)cy * w + cx] = p.pixels[(size_t)y * p.width + x];
        }
    std::string dir = kr::test::CaptureDir("../menus");
    ASSERT_FALSE(dir.empty());
    kr::display::Surface out{reinterpret_cast<uint8_t*>(canvas.data()), w, h, w * 4};
    EXPECT_TRUE(kr::display::WriteSurfacePng(out, (dir + "/" + name).c_str()));
  }
  void ShowMenu(UINT id) {
    HMENU m = g_ResManager.LoadMenuHandle(id);
    ASSERT_NE(m, nullptr) << id;
    HMENU old = ::GetMenu(hwnd());
    ASSERT_TRUE(::SetMenu(hwnd(), m));
    if (old) ::DestroyMenu(old);
    ::DrawMenuBar(hwnd());
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kr::test::PumpPending();
  }

  std::vector<kr::menu::PopupImage> shown;
  std::vector<std::function<void(const kr::menu::PopupImage&)>> onShown;
};

// Every base the client asks with, for every market class: a carried group answers with a
// menu of the library, an unknown class with -1 (and nothing is asked of the library), and
// the two groups not carried find nothing.
TEST_F(FrameMenus, MarketMenuIdsAgainstTheLibrary) {
  const int classes[] = {0x1000, 0x2000, 0x4000, 0x5000, 0x8000, 0x3000};
  const struct {
    int base;
    int ids[6];
  } rows[] = {
      {24100, {24101, 24102, 24103, 24103, 24105, -1}}, {24300, {24301, 24302, 24303, 24303, 24305, -1}},
      {24400, {24401, 24402, 24403, 24403, 24405, -1}}, {24600, {24601, 24602, 24603, 24603, 24605, -1}},
  };
  for (const auto& r : rows)
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(testing::Message() << r.base << " class " << std::hex << classes[i]);
      int id = MenuIdForMarket(r.base, classes[i]);
      ASSERT_EQ(id, r.ids[i]);
      if (id == -1) continue;
      CMenu m;
      ASSERT_EQ(g_ResManager.LoadMenuFromRes(&m, (UINT)id), 1);
      if (r.base == 24100) EXPECT_EQ(TopCaptions(m.m_hMenu), kMainBar);
      else EXPECT_EQ(::GetMenuItemCount(m.m_hMenu), 1) << "a context menu is one popup";
    }
  for (int base : {24200, 24500})
    for (int cls : classes) {
      int id = MenuIdForMarket(base, cls);
      if (id == -1) continue;
      CMenu m;
      EXPECT_EQ(g_ResManager.LoadMenuFromRes(&m, (UINT)id), 0) << id;
    }
}

// The bar of the stock market's menu with the technical-analysis popup and its period
// submenu open, both by their mnemonics, as a user opens them.
TEST_F(FrameMenus, TheBarWithTheAnalysisAndPeriodPopupsOpen) {
  ShowMenu((UINT)MenuIdForMarket(CMainFrame::kMenuBase, 0x1000));
  ASSERT_EQ(TopCaptions(::GetMenu(hwnd())), kMainBar);
  frame->SetForegroundWindow();
  frame->SetFocus();
  onShown = {[](const kr::menu::PopupImage&) { ti::PressKey('T'); },
             [this](const kr::menu::PopupImage&) {
               Capture(shown, "main_24101_analysis_period.png");
               ti::PressKey(VK_ESCAPE);
               ti::PressKey(VK_ESCAPE);
               ti::PressKey(VK_ESCAPE);
             }};
  ti::KeyDown(VK_MENU);
  ti::PressKey('T');
  ti::KeyUp(VK_MENU);
  kr::test::PumpPending();
  ASSERT_EQ(shown.size(), 2u);
  HMENU analysis = ::GetSubMenu(::GetMenu(hwnd()), 2);
  EXPECT_EQ(shown[0].menu, analysis);
  ASSERT_FALSE(shown[1].items.empty());
  EXPECT_EQ(shown[1].items[0].id, 29837u) << shown[1].items[0].text;
  // Below its bar item, and the submenu beside its opener.
  CRect item;
  ASSERT_TRUE(::GetMenuItemRect(hwnd(), ::GetMenu(hwnd()), 2, &item));
  EXPECT_EQ(shown[0].screen.x, item.left);
  EXPECT_GE(shown[0].screen.y, item.bottom - 1);
  EXPECT_EQ(shown[1].screen.x, shown[0].screen.x + shown[0].width);
}

// The K-line page's context menu (24402) shown where a right click would show it.
TEST_F(FrameMenus, TheKLineContextMenuByTrackPopupMenu) {
  CMenu menu;
  ASSERT_EQ(g_ResManager.LoadMenuFromRes(&menu, 24402), 1);
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_TRUE(popup);
  CRect wr;
  frame->GetWindowRect(&wr);
  onShown = {[this](const kr::menu::PopupImage&) {
    Capture(shown, "context_24402.png");
    ti::PressKey(VK_ESCAPE);
  }};
  UINT cmd = popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, wr.left + 120, wr.top + 80, frame);
  EXPECT_EQ(cmd, 0u);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].items.size(), 25u);
  EXPECT_EQ(shown[0].screen.x, wr.left + 120);
}

// A futures instrument's class gives the frame the futures bar (24103).
TEST_F(FrameMenus, AFuturesInstrumentHasTheFuturesBar) {
  int id = MenuIdForMarket(CMainFrame::kMenuBase, 0x4000);
  ASSERT_EQ(id, 24103);
  ShowMenu((UINT)id);
  HMENU bar = ::GetMenu(hwnd());
  EXPECT_EQ(TopCaptions(bar), kMainBar);
  EXPECT_NE(::GetMenuState(bar, 30051, MF_BYCOMMAND), (UINT)-1) << "the futures bar's own item";
  // The frame leaves its menu bar to the system while the caption strip is the plain one.
  EXPECT_TRUE(MenuBarShowsItsItems(hwnd()));
  Capture({}, "main_24103_futures.png");
}

}  // namespace
}  // namespace kr::quote::test
