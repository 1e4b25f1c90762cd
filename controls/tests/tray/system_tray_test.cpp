// CZetSystemTray through the notification area: the icon's record, the tip kept whole
// characters up to 127 bytes, clicks that bring the main window back, and no icon left
// behind by the object; CZetStatusBar's white background.
#include <gtest/gtest.h>

#include <string>

#include "ZetStatusBar.h"
#include "ZetSystemTray.h"
#include "../host/host_res.h"
#include "kr/display.h"
#include "kr/test/pump.h"
#include "kr/ui_desktop.h"

namespace {
namespace desktop = kr::ui::desktop;

// A stock icon is shared: repeated loads give the same handle, so the tests can compare handles,
// and nobody has to destroy it.
HICON AppIcon() { return ::LoadIcon(nullptr, IDI_APPLICATION); }

TEST(ZetSystemTray, NothingChangesBeforeCreate) {
  CZetSystemTray tray;
  // Without an icon the setters report failure, and the getters below give null and an empty text
  // instead of failing.
  EXPECT_FALSE(tray.SetIcon(AppIcon()));
  EXPECT_FALSE(tray.SetNotificationWnd(nullptr));
  EXPECT_EQ(tray.GetIcon(), nullptr);
  EXPECT_EQ(tray.GetTooltipText(), "");
  EXPECT_TRUE(desktop::TrayIcons().empty());
}

TEST(ZetSystemTray, TheIconGoesWithItsOwnWindowAndCallback1313AndTheObjectLeavesNone) {
  {
    // The inner block ends this object's life before the test does, so the check after it sees
    // what the destructor left in the notification area.
    CZetSystemTray tray;
    ASSERT_TRUE(tray.Create("行情", AppIcon(), 9));
    auto icons = desktop::TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    // The callbacks go to a window that the object owns and never shows here. With no other window
    // set, it is also the notification window, as the last check in this block confirms.
    EXPECT_EQ(icons[0].hwnd, tray.m_hWnd);
    EXPECT_FALSE(::IsWindowVisible(tray.m_hWnd));
    EXPECT_EQ(icons[0].id, 9u);
    EXPECT_EQ(icons[0].callbackMessage, 1313u);
    EXPECT_EQ(icons[0].icon, AppIcon());
    EXPECT_EQ(icons[0].tip, "行情");

    HICON other = ::LoadIcon(nullptr, IDI_WARNING);
    EXPECT_TRUE(tray.SetIcon(other));
    EXPECT_TRUE(tray.SetTooltipText("新"));
    // The list is a snapshot, so it has to be fetched again to see the new icon and tip.
    icons = desktop::TrayIcons();
    EXPECT_EQ(icons[0].icon, other);
    EXPECT_EQ(icons[0].tip, "新");
    EXPECT_EQ(tray.GetTooltipText(), "新");
    EXPECT_EQ(tray.GetNotificationWnd(), &tray);
  }
  EXPECT_TRUE(desktop::TrayIcons().empty()) << "the destructor removed the shown icon";

  CZetSystemTray removed;
  ASSERT_TRUE(removed.Create("a", AppIcon(), 10));
  // RemoveIcon takes the picture out of the notification area, but the object keeps its icon
  // handle.
  removed.RemoveIcon();
  EXPECT_TRUE(desktop::TrayIcons().empty());
  EXPECT_EQ(removed.GetIcon(), AppIcon()) << "still enabled";
}

TEST(ZetSystemTray, TheTipKeepsAtMost127BytesOfWholeCharacters) {
  // The limit counts bytes and a Chinese character takes two. 125 + 2 = 127 still fits and is kept
  // whole; 126 + 2 = 128 does not, so the character goes entirely and 126 bytes remain.
  struct Case {
    std::string tip;
    std::string kept;
  } cases[] = {
      {std::string(200, 'x'), std::string(127, 'x')},
      {std::string(126, 'x') + "行", std::string(126, 'x')},  // the character's second byte would be the 128th
      {std::string(125, 'x') + "行", std::string(125, 'x') + "行"},
      {std::string(100, 'x'), std::string(100, 'x')},
      {"", ""},
  };
  for (const Case& c : cases) {
    CZetSystemTray tray;
    // The same cut is checked on both ways in, Create and SetTooltipText, and both in the object's
    // own text and in the tip that is shown.
    ASSERT_TRUE(tray.Create(c.tip.c_str(), AppIcon(), 1));
    EXPECT_EQ(std::string(tray.GetTooltipText()), c.kept) << c.tip.size();
    EXPECT_EQ(desktop::TrayIcons().at(0).tip, c.kept);
    ASSERT_TRUE(tray.SetTooltipText(c.tip.c_str()));
    EXPECT_EQ(desktop::TrayIcons().at(0).tip, c.kept);
  }
}

// Constructing a CWinApp makes it the current application, through which MFC finds the main
// window. The tray test needs one to have a window to restore.
struct MainWindowApp : CWinApp {
  MainWindowApp() : CWinApp("TrayApp") {}
};

TEST(ZetSystemTray, ARightReleaseRestoresTheMinimisedMainWindowAMoveDoesNothing) {
  MainWindowApp app;
  // Allocated with new because a CFrameWnd deletes itself when its window is destroyed.
  // DestroyWindow at the end is the whole clean-up; a delete after it would free the frame twice.
  CFrameWnd* main = new CFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 350, 250)));
  app.m_pMainWnd = main;
  main->ShowWindow(SW_MINIMIZE);
  kr::test::PumpPending();
  ASSERT_TRUE(main->IsIconic());

  CZetSystemTray tray;
  ASSERT_TRUE(tray.Create("t", AppIcon(), 4));
  // A move over the icon arrives through the same callback as a click, so the window staying
  // minimised shows that the handler tells the mouse messages apart.
  ASSERT_TRUE(desktop::TrayMouse(tray.m_hWnd, 4, WM_MOUSEMOVE));
  kr::test::PumpPending();
  EXPECT_TRUE(main->IsIconic());
  // The tray was created with id 4. A notification for id 5 returns 0 and leaves the window alone,
  // even with a message that would otherwise restore it.
  EXPECT_EQ(tray.OnTrayNotification(5, WM_RBUTTONUP), 0) << "another icon's id";
  EXPECT_TRUE(main->IsIconic());

  ASSERT_TRUE(desktop::TrayMouse(tray.m_hWnd, 4, WM_RBUTTONUP));
  kr::test::PumpPending();
  EXPECT_FALSE(main->IsIconic());
  EXPECT_TRUE(main->IsWindowVisible());
  EXPECT_EQ(::GetForegroundWindow(), main->m_hWnd);

  // A hidden target is shown again the same way.
  main->ShowWindow(SW_HIDE);
  // Calls the handler directly, without the notification area. A left double click counts as a
  // restoring click too, and 1 tells that it was handled.
  EXPECT_EQ(tray.OnTrayNotification(4, WM_LBUTTONDBLCLK), 1);
  EXPECT_TRUE(main->IsWindowVisible());
  // Cleared first, since the frame object is gone after the next line.
  app.m_pMainWnd = nullptr;
  main->DestroyWindow();
}

TEST(ZetSystemTray, TheDefaultMenuItemIsSetOnTheMenuOfTheIconsId) {
  CZetSystemTray tray;
  // The icon's id doubles as the resource id of its popup menu, so the id chosen here decides
  // which menu is changed.
  ASSERT_TRUE(tray.Create("m", AppIcon(), IDR_HOST_POPUP));
  EXPECT_TRUE(tray.SetMenuDefaultItem(0, TRUE)) << "the values it starts with";
  EXPECT_TRUE(tray.SetMenuDefaultItem(1, TRUE));
  // Both start with values opposite to the expected 1 and TRUE, so the checks cannot pass unless
  // the call writes them.
  UINT item = 0;
  BOOL byPos = FALSE;
  tray.GetMenuDefaultItem(item, byPos);
  EXPECT_EQ(item, 1u);
  EXPECT_TRUE(byPos);

  CZetSystemTray noMenu;
  // No menu has this id, so a default item other than the starting one is refused.
  ASSERT_TRUE(noMenu.Create("n", AppIcon(), 4321));
  EXPECT_FALSE(noMenu.SetMenuDefaultItem(2, FALSE));
}

TEST(ZetStatusBar, TheBackgroundIsWhiteUnderThePanes) {
  // The plain bar runs as the control case: it must show the button face colour at the same spot,
  // so white can be put down to CZetStatusBar.
  for (bool zet : {false, true}) {
    SCOPED_TRACE(zet ? "CZetStatusBar" : "CStatusBar");
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "f", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 120)));
    CStatusBar plainBar;
    CZetStatusBar zetBar;
    CStatusBar& bar = zet ? zetBar : plainBar;
    ASSERT_TRUE(bar.Create(frame));
    // Id 0 is a separator, which makes a pane without an indicator text, so no letters cover the
    // pixel read below.
    static const UINT ids[] = {0, 0};
    bar.SetIndicators(ids, 2);
    // Puts the bar at its place in the frame. The pane's position is mapped to frame coordinates
    // after this, because the surface read is the frame's.
    frame->RecalcLayout();
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kr::test::PumpPending();
    CRect pane;
    bar.GetItemRect(0, &pane);
    bar.MapWindowPoints(frame, &pane);
    kr::display::Surface s = kr::display::Current().GetSurface(frame->m_hWnd);
    ASSERT_NE(s.bits, nullptr);
    // Rows are stride bytes apart and a pixel takes 4 bytes, so a pane starting at x = 2 is read
    // at byte 28 of its middle row. The bytes lie blue, green, red, hence the reversed order in
    // RGB.
    const uint8_t* p = s.bits + (size_t)pane.CenterPoint().y * s.stride + (size_t)(pane.left + 5) * 4;
    EXPECT_EQ(RGB(p[2], p[1], p[0]), zet ? RGB(255, 255, 255) : ::GetSysColor(COLOR_BTNFACE));
    frame->DestroyWindow();
  }
}

}  // namespace
