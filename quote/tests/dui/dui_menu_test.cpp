// The drawn popup menus: the items a menu makes, the one report after a chosen item and
// none after Escape or a lost focus, the sub-menu index, the work-area clamp, the menu
// buttons' resources and the tool bar's price-adjustment checks.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <kr/uiscript.h>

#include <MenucaseManager.h>
#include <PublicData.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dui/menus/MenuControls.h"
#include "dui/menus/MenuWnd.h"
#include "dui/windows/PzDuiToolBar.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "kr/ui_testinput.h"

namespace kr::quote::dui {
namespace {

namespace ti = kr::ui::testinput;

// The opener: a window whose paint manager owns the menus and which records the reports.
class Opener : public IDuiMenuHandler {
 public:
  Opener() {
    host = ::CreateWindowExA(0, "STATIC", "opener", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                             nullptr);
    pm.Init(host);
  }
  ~Opener() override { ::DestroyWindow(host); }
  void OnMenuCommand(UINT n) override { reports.push_back(n); }
  void OnMenuItemCreated(CMenuElementUI* e) override { created.push_back(e->GetCommandId()); }
  DuiLib::CPaintManagerUI* GetPaintManager() override { return &pm; }
  HWND host;
  DuiLib::CPaintManagerUI pm;
  std::vector<UINT> reports;
  std::vector<UINT> created;
};

class DrawnMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resource path and the default attribute file are static settings of the paint manager,
    // so they are set before a test builds a menu window from the skins.
    DuiLib::CPaintManagerUI::SetResourcePath(KR_SOURCE_DIR "/quote/skins/");
    DuiLib::CPaintManagerUI::SetResourceZip("");
    DuiLib::CPaintManagerUI::SetDefaultAttrFile(KR_SOURCE_DIR "/quote/program/Setting/DefualtDuiAttr.ini");
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The first pass makes the ids 100 and 101, the second 110 and 111, so an id tells which
    // sub-menu was drawn.
    for (int s = 0; s < 2; ++s) {
      CMenu sub;
      ASSERT_TRUE(sub.CreatePopupMenu());
      sub.AppendMenu(MF_STRING, 100 + 10 * s, s ? "last one" : "first one");
      sub.AppendMenu(MF_SEPARATOR);
      sub.AppendMenu(MF_STRING, 101 + 10 * s, "next");
      // Detach gives the handle to the parent menu. Without it the destructor of sub would destroy
      // the sub-menu at the end of the pass.
      menu.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), s ? "B" : "A");
    }
    owner.SetName("mbtn_test");
    // The tag is the address of the CMenu object itself, so menu has to live as long as owner is
    // used.
    owner.SetTag(reinterpret_cast<UINT_PTR>(&menu));
  }
  // The elements of the open menu window's list.
  static std::vector<CMenuElementUI*> Elements(CBaseMenuWnd* w) {
    // The pointers belong to the window's list and are good until the menu closes. A missing list
    // gives an empty vector instead of a crash.
    std::vector<CMenuElementUI*> out;
    auto* list = static_cast<DuiLib::CContainerUI*>(w->GetManager().FindControl("menu_list_def"));
    for (int i = 0; list && i < list->GetCount(); ++i)
      out.push_back(static_cast<CMenuElementUI*>(list->GetItemAt(i)->GetInterface("MenuElement")));
    return out;
  }
  // Members are destroyed in reverse order: the opener's window goes first, and the menu that the
  // owner's tag points to goes last.
  CMenu menu;
  DuiLib::COptionUI owner;
  Opener opener;
};

TEST_F(DrawnMenu, ItemsSeparatorAndSizeOfTheLastSubMenu) {
  CBaseMenuWnd* w = CreateMenuWindow("menuobj", &owner, &opener, POINT{10, 10}, -1);
  ASSERT_NE(w, nullptr);
  HWND h = w->GetHWND();
  const std::vector<CMenuElementUI*> items = Elements(w);
  ASSERT_EQ(items.size(), 3u) << "item, separator, item";
  EXPECT_EQ(items[0]->GetItemText(), CDuiString("last one")) << "-1 is the last sub-menu";
  EXPECT_EQ(items[0]->GetCommandId(), 110u);
  EXPECT_EQ(items[1]->GetFixedHeight(), 1);
  EXPECT_FALSE(items[1]->IsEnabled());
  EXPECT_EQ(items[1]->GetPadding().left, items[0]->GetInset().left) << "padded like the item before";
  EXPECT_EQ(items[1]->GetPadding().right, items[0]->GetInset().right);
  EXPECT_EQ(opener.created, (std::vector<UINT>{110, (UINT)-1, 111})) << "a separator has no command";
  RECT rc;
  ::GetWindowRect(h, &rc);
  const RECT inset = items[0]->GetInset();
  // "last one" is 8 bytes, longer than "next" with 4, so the text takes 48 pixels and the width is
  // 72 plus the first item's insets.
  EXPECT_EQ(rc.right - rc.left, 6 * 8 + 24 + inset.left + inset.right) << "6 pixels a byte of the longest text";
  // Two items of 24 and the separator of 1 make 49; with 4 more the window is 53 high.
  EXPECT_EQ(rc.bottom - rc.top, 24 + 1 + 24 + 2 + 2);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.top, 10);
  ::DestroyWindow(h);
  kr::test::PumpPending();
  EXPECT_TRUE(opener.reports.empty());
}

TEST_F(DrawnMenu, AClickReportsOnceAfterTheCloseEscapeAndLostFocusReportNothing) {
  CBaseMenuWnd* w = CreateMenuWindow("menuobj", &owner, &opener, POINT{20, 20}, 0);
  ASSERT_NE(w, nullptr);
  HWND h = w->GetHWND();
  kr::test::PumpPending();
  std::vector<CMenuElementUI*> items = Elements(w);
  ASSERT_EQ(items.size(), 3u);
  owner.Selected(true, false);
  // The rectangle is copied before the click because the items go away with the window.
  const RECT r = items[2]->GetPos();
  ti::Click(ti::ClientPoint(h, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindow(h)) << "the menu closed";
  EXPECT_EQ(opener.reports, (std::vector<UINT>{101}));
  EXPECT_FALSE(owner.IsSelected()) << "the opening option is deselected";

  w = CreateMenuWindow("menuobj", &owner, &opener, POINT{20, 20}, 0);
  ASSERT_NE(w, nullptr);
  h = w->GetHWND();
  kr::test::PumpPending();
  ::SendMessageA(h, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(::IsWindow(h)) << "other keys are swallowed";
  ::SendMessageA(h, WM_KEYDOWN, VK_ESCAPE, 0);
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindow(h));

  w = CreateMenuWindow("menuobj", &owner, &opener, POINT{20, 20}, 0);
  ASSERT_NE(w, nullptr);
  h = w->GetHWND();
  kr::test::PumpPending();
  ::SendMessageA(h, WM_KILLFOCUS, (WPARAM)opener.host, 0);
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindow(h));
  // The vector is never cleared, so the single 101 is still the one from the click and the two
  // later menus added nothing.
  EXPECT_EQ(opener.reports, (std::vector<UINT>{101})) << "no report without a chosen item";
}

TEST_F(DrawnMenu, NearTheWorkAreaCornerTheMenuMovesInside) {
  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The point lies 5 pixels inside the corner, so a menu opened there to the right and down would
  // stick out.
  CBaseMenuWnd* w = CreateMenuWindow("menuobj", &owner, &opener, POINT{work.right - 5, work.bottom - 5}, 1);
  ASSERT_NE(w, nullptr);
  RECT rc;
  ::GetWindowRect(w->GetHWND(), &rc);
  // Equality tells a shift from a flip: a menu flipped around the point would end at work.right -
  // 5.
  EXPECT_EQ(rc.right, work.right);
  EXPECT_EQ(rc.bottom, work.bottom);
  EXPECT_GT(rc.right - rc.left, 5);
  // Opening up and to the left puts the corner at the point.
  ::DestroyWindow(w->GetHWND());
  w = CreateMenuWindow("menuobj", &owner, &opener, POINT{300, 300}, 1, 0x1);
  ASSERT_NE(w, nullptr);
  ::GetWindowRect(w->GetHWND(), &rc);
  EXPECT_EQ(rc.right, 300);
  EXPECT_EQ(rc.bottom, 300);
  ::DestroyWindow(w->GetHWND());
}

TEST_F(DrawnMenu, WithoutHandlerOwnerOrMenuNothingStays) {
  EXPECT_EQ(CreateMenuWindow("menuobj", &owner, nullptr, POINT{0, 0}), nullptr);
  // Without an owner the call may give null or a window that closes itself once messages run; both
  // are accepted.
  CBaseMenuWnd* w = CreateMenuWindow("menuobj", nullptr, &opener, POINT{0, 0});
  if (w) {
    // The handle is kept before the pump, since w may be gone together with its window afterwards.
    const HWND h = w->GetHWND();
    kr::test::PumpPending();
    EXPECT_FALSE(::IsWindow(h));
  }
  DuiLib::COptionUI untagged;
  w = CreateMenuWindow("menuobj", &untagged, &opener, POINT{0, 0});
  if (w) {
    const HWND h = w->GetHWND();
    kr::test::PumpPending();
    EXPECT_FALSE(::IsWindow(h));
  }
  EXPECT_TRUE(opener.reports.empty());
}

TEST(MenuElement, CheckTwiceKeepsOneMarkUncheckWithoutMarkDoesNothing) {
  CMenuElementUI e;
  e.SetItemText("x");
  // Clearing a mark that was never set must not create one; the single child is the text label.
  e.SetChecked(false);
  EXPECT_EQ(e.GetCount(), 1);
  EXPECT_FALSE(e.IsChecked());
  e.SetChecked(true);
  e.SetChecked(true);
  EXPECT_EQ(e.GetCount(), 2);
  EXPECT_TRUE(e.IsChecked());
  EXPECT_EQ(e.GetItemAt(1)->GetName(), CDuiString("option_menucheck"));
  e.SetChecked(false);
  // Unchecking leaves the mark control in place, so the child count says nothing about the state;
  // IsChecked does.
  EXPECT_EQ(e.GetCount(), 2);
  EXPECT_FALSE(e.IsChecked());
  e.SetGrayed();
  EXPECT_FALSE(e.IsMouseEnabled());
  EXPECT_EQ(static_cast<DuiLib::CLabelUI*>(e.GetItemAt(0))->GetTextColor(), 0xFF666666u);
  CMenuElementUI empty;
  EXPECT_EQ(empty.GetItemText(), CDuiString(""));
}

TEST(MenuButtons, ResourcesByNameAndMenusByTag) {
  // The id depends on the name and on enabled: "mbtn_period" gives 26033 with 1 and 0 with 0. The
  // unknown name "mbtn_other" gives 0 even when enabled.
  const struct {
    const char* name;
    int enabled;
    UINT id;
  } cases[] = {{"mbtn_period", 1, 26033}, {"mbtn_exright", 1, 24701},  {"mbtn_multitrend", 1, 24702},
               {"mbtn_multimarket", 1, 16393}, {"mbtn_period", 0, 0}, {"mbtn_other", 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetMenuButtonResourceId(c.name, c.enabled), c.id) << c.name;
  EXPECT_EQ(GetMenuByTag("menu_other", 0), nullptr);
  EXPECT_EQ(GetMenuByTag(nullptr, 0), nullptr);
}

// An untagged period button of the tool bar draws the period menu of the menu library,
// with the price adjustments checked from the chart style.
TEST_F(DrawnMenu, TheToolBarsMenusComeFromTheMenuLibraryAndShowTheChartsChoice) {
  const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
  ASSERT_EQ(g_ResManager.SetResFile((bin + "/Menucase.dll").c_str()), 1);
  CPzDuiToolBar bar;
  ASSERT_TRUE(bar.Create(opener.host, "DuiToolBar", WS_CHILD | WS_VISIBLE, 0, 0, 0, 800, 26));
  DuiLib::COptionUI period;
  period.SetName("mbtn_period");
  CBaseMenuWnd* w = CreateMenuWindow("menures", &period, &bar, POINT{0, 30});
  ASSERT_NE(w, nullptr);
  std::vector<CMenuElementUI*> items = Elements(w);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0]->GetCommandId(), 30006u);
  EXPECT_EQ(items[0]->GetItemText(), CDuiString("分时走势")) << "no accelerator column";
  const CMenuElementUI* five = nullptr;
  for (CMenuElementUI* e : items)
    if (e->GetCommandId() == 29838) five = e;
  ASSERT_NE(five, nullptr);
  // The native popup of the period menu names this entry "5分钟图(&5)", as the script in the menu
  // options test spells it; the drawn one drops "(&5)".
  EXPECT_EQ(five->GetItemText(), CDuiString("5分钟图")) << "no key mark";
  ::DestroyWindow(w->GetHWND());

  CPublicData* data = GetZetPublicData();
  ASSERT_NE(data, nullptr);
  // The public data is shared by the whole process, so the style is kept here and put back after
  // the menu is checked.
  const int64_t style = data->GetStyle();
  // With both bits set two entries could claim the mark; the check below expects 29919 alone.
  data->AddStyle(0x40000 | 0x80000);
  DuiLib::COptionUI exright;
  exright.SetName("mbtn_exright");
  w = CreateMenuWindow("menures", &exright, &bar, POINT{0, 30});
  ASSERT_NE(w, nullptr);
  items = Elements(w);
  std::vector<UINT> checked;
  for (CMenuElementUI* e : items)
    if (e->IsChecked()) checked.push_back(e->GetCommandId());
  EXPECT_EQ(checked, (std::vector<UINT>{29919})) << "after-adjustment only";
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote");
  if (!dir.empty()) kr::display::CaptureWindow(w->GetHWND(), (dir + "/drawn_menu.png").c_str());
  ::DestroyWindow(w->GetHWND());
  data->SetStyle(style);
  ::DestroyWindow(bar.GetHWND());
  g_ResManager.ReleaseResHandle();
}

// The menu options show the main window's popups: an untagged period option the period menu
// of the menu library, an option without any menu nothing (and it is deselected), a
// process-wide menu that is empty nothing (the option keeps its state).
TEST(MenuOptions, TheirMenusArePopupsOfTheMainWindowBelowThem) {
  const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
  ASSERT_EQ(g_ResManager.SetResFile((bin + "/Menucase.dll").c_str()), 1);
  CWinApp app("dui_menu_options");
  // A CFrameWnd deletes itself when its window is destroyed, so it is made with new and never
  // deleted here.
  auto* main = new CFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  app.m_pMainWnd = main;

  CMenuRefOptionUI period;
  period.SetName("mbtn_period");
  {
    // The script is set before Activate because a popup menu runs its own loop, and the call
    // returns after the menu is answered.
    kr::UiScript script;
    script.PopupMenuPath({"5分钟图(&5)"});
    EXPECT_TRUE(period.Activate());
    EXPECT_EQ(script.Pending(), 0u) << "the period menu was shown";
  }
  EXPECT_FALSE(period.IsSelected()) << "deselected after its popup";

  CMenuRefOptionUI none;
  none.SetName("mbtn_other");
  {
    kr::UiScript script;
    // The dismissal is a probe: it stays pending if no popup opens, and would end one that did
    // open instead of letting the test hang.
    script.DismissMenu();
    EXPECT_FALSE(none.Activate());
    EXPECT_EQ(script.Pending(), 1u) << "no menu, no popup";
  }
  EXPECT_FALSE(none.IsSelected());

  CMenuPopOptionUI strategy;
  strategy.SetAttribute("menutag", "menu_strategy");
  strategy.SetAttribute("menuindex", "-2");
  EXPECT_EQ(strategy.GetMenuIndex(), -2);
  {
    kr::UiScript script;
    script.DismissMenu();
    // The result is true although nothing is shown, unlike for the option without any menu, so it
    // does not tell whether a popup appeared.
    EXPECT_TRUE(strategy.Activate());
    EXPECT_EQ(script.Pending(), 1u) << "the strategy menu is empty";
  }
  EXPECT_TRUE(strategy.IsSelected()) << "it keeps the state its activation gave it";
  // Cleared first, because MFC posts a quit message when the window being destroyed is the
  // application's main window.
  app.m_pMainWnd = nullptr;
  main->DestroyWindow();
  g_ResManager.ReleaseResHandle();
}

}  // namespace
}  // namespace kr::quote::dui
