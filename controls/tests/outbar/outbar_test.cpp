// The outlook bar with three folders of twenty items: what a point hits in each view and
// header mode, folders going away, a folder carrying a window, presses that count only
// when released where they began, the arrows on the manual clock, the folder menu and
// renaming in place; and DrawTransparent's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../drawing_support.h"
#include "TykCoolOutBarCtrl.h"
#include "kr/clock.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"

namespace {
namespace input = kr::ui::testinput;
using Bar = CTykCoolOutBarCtrl;

// The owner: every WM_USER + 1 the bar sends, renames with their text, answered with `answer`.
class Owner : public CWnd {
 public:
  Owner() { CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 500, nullptr, nullptr); }
  ~Owner() override { DestroyWindow(); }
  // As the tests use them, code 1 is a clicked item, 2 a renamed item, 3 a renamed folder and 5 a
  // newly selected folder.
  struct Told {
    WPARAM code;
    LPARAM value;  // the index, for renames the record's index
    std::string text;
  };
  std::vector<Told> told;
  std::vector<UINT> commands;
  // For a rename, 1 lets the new name stand and 0 keeps the old one.
  LRESULT answer = 1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 1) {
      if (wParam == 2 || wParam == 3) {
        // For the two rename codes lParam is a pointer to a record, not an index. The text is
        // copied into the entry at once, so nothing depends on the record after the call.
        auto* rec = reinterpret_cast<Bar::RenameRecord*>(lParam);
        told.push_back({wParam, rec->index, rec->cText});
      } else {
        told.push_back({wParam, lParam, {}});
      }
      return answer;
    }
    // A command is noted and still goes on to the base class, unlike the bar's own message, which
    // ends above.
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Gives the tests the in-place edits, which only the bar's own commands start.
class TestBar : public Bar {
 public:
  using Bar::StartGroupEdit;
  using Bar::StartItemEdit;
  struct Anim {
    int dx, dy, item;
    bool operator==(const Anim&) const = default;
  };
  std::vector<Anim> anims;

 protected:
  // The call is recorded and then passed on, so the real drawing runs as well.
  void DrawAnimItem(int dx, int dy, int item) override {
    anims.push_back({dx, dy, item});
    Bar::DrawAnimItem(dx, dy, item);
  }
};

// These are the outer size of the bar and the height of one header. Points near the right or
// bottom edge are worked out from the client rectangle instead.
constexpr int kW = 120, kH = 400, kHeader = 22;

struct Fixture {
  // The owner is declared first and so destroyed last, after the bar that is its child.
  Owner owner;
  TestBar bar;
  CImageList small, large;
  CRect client;
  explicit Fixture(DWORD flags = 0, bool withItems = true) {
    small.Create(16, 16, ILC_COLOR24, 0, 1);
    large.Create(32, 32, ILC_COLOR24, 0, 1);
    EXPECT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, kW, kH), &owner, 100, flags));
    // Kind 1 is the small list and kind 2 the large one.
    bar.SetImageList(&small, 1);
    bar.SetImageList(&large, 2);
    for (const char* name : {"自选股", "行情", "资讯"}) {
      int f = bar.AddFolder(name, 0);
      // Index -1 appends. The last two arguments are the image, cycling through 0 to 3, and the
      // item's data, 100 to 119. With withItems false the folders are made but stay empty.
      for (int i = 0; withItems && i < 20; ++i) bar.InsertItem(f, -1, ("项目" + std::to_string(i)).c_str(), i % 4, 100 + i);
    }
    bar.GetClientRect(&client);
    kr::test::PumpPending();
    // Whatever the bar reported while it was being filled is dropped, so each test starts with an
    // empty record.
    owner.told.clear();
  }
  POINT At(int x, int y) { return input::ClientPoint(bar.m_hWnd, x, y); }
  void Click(int x, int y, input::Button b = input::Button::Left) {
    input::Click(At(x, y), b);
    kr::test::PumpPending();
  }
  std::pair<int, int> Hit(int x, int y) {
    // -2 is neither a real index nor the -1 expected for a miss, so a hit test that leaves the
    // index unset shows up as a failure.
    int index = -2;
    int code = bar.HitTestEx(CPoint(x, y), index);
    return {code, index};
  }
  int Codes(WPARAM code) const {
    int n = 0;
    for (auto& t : owner.told) n += t.code == code;
    return n;
  }
};

TEST(OutBar, HitTestsInEachViewAndHeaderMode) {
  Fixture f(Bar::fSmallIcon);
  const int w = f.client.Width(), h = f.client.Height();
  // Three headers and 100 pixels of items must fit, or the points below would overlap.
  ASSERT_GT(h, 3 * kHeader + 100);
  // Small icons of 16 pixels: item 0's icon at x 7..22 from y 26, each next item 26 lower
  // (16 high plus 10 of spacing).
  struct Case {
    const char* what;
    int x, y;
    int code, index;
  } smallView[] = {
      {"header 0", w / 2, 10, Bar::htFolder, 0},
      {"header 1 at the bottom", w / 2, h - 30, Bar::htFolder, 1},
      {"header 2 at the bottom", w / 2, h - 10, Bar::htFolder, 2},
      {"mode button of header 0", w - 14, 10, Bar::htModeButton, 0},
      {"mode button of header 2", w - 14, h - 22 + 10, Bar::htModeButton, 2},
      {"left of the mode button", w - 23, 10, Bar::htFolder, 0},
      {"item 0's icon", 14, 33, Bar::htItem, 0},
      {"item 1's icon", 14, 33 + 26, Bar::htItem, 1},
      {"between items", 14, 47, Bar::htNothing, -1},
      {"right of the labels", w - 40, 33, Bar::htNothing, -1},
      {"outside", w + 5, 10, Bar::htNothing, -1},
  };
  // With folder 0 selected, headers 1 and 2 are stacked at the bottom: header 2 covers h - 22 to h
  // - 1 and header 1 covers h - 44 to h - 23, so h - 30 and h - 10 fall in different ones. Item
  // 0's icon ends at y 41 and item 1's begins at 52, which puts y 47 in the gap.
  for (const Case& c : smallView) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.Hit(c.x, c.y), std::make_pair(c.code, c.index));
  }

  // The down arrow stands only while items are left below; the up arrow once scrolled.
  const int arrow = ::GetSystemMetrics(SM_CXVSCROLL);
  // Two headers lie below the items while folder 0 is selected, so the inside ends 44 pixels above
  // the bottom of the client area.
  const int insideBottom = h - 2 * kHeader;
  // Both points are the centre of a square arrow set 5 pixels in from the right edge and from the
  // top or bottom of the inside. The inside starts at kHeader - 1 = 21, just below header 0.
  const CPoint down(w - 5 - arrow / 2, insideBottom - 5 - arrow / 2), up(w - 5 - arrow / 2, kHeader - 1 + 5 + arrow / 2);
  EXPECT_EQ(f.Hit(down.x, down.y).first, Bar::htDownScroll);
  EXPECT_NE(f.Hit(up.x, up.y).first, Bar::htUpScroll);

  // Selecting the last folder brings every header above it.
  f.bar.SetSelFolder(2);
  // Header 1 now covers y 21 to 42, so y 32 is on it. The third header pushes the inside down to
  // 65, item 0's icon starts at 70, and the point tested next is 7 pixels into it.
  EXPECT_EQ(f.Hit(w / 2, kHeader + 10), std::make_pair((int)Bar::htFolder, 1));
  EXPECT_EQ(f.Hit(14, 3 * kHeader - 1 + 5 + 7), std::make_pair((int)Bar::htItem, 0));

  // One header only: the selected folder's, at the top; the others are not there at all.
  f.bar.SetSelFolder(1);
  f.Click(w - 14, kHeader + 10);  // header 1's mode button
  ASSERT_FALSE(f.bar.AllHeadersShown());
  // The index reported is the folder's own number, not the row its header stands in: header 1 is
  // now the top one and still gives 1.
  EXPECT_EQ(f.Hit(w / 2, 10), std::make_pair((int)Bar::htFolder, 1));
  EXPECT_EQ(f.Hit(w - 14, 10), std::make_pair((int)Bar::htModeButton, 1));
  EXPECT_EQ(f.Hit(14, h - 10).first, Bar::htNothing) << "no header 2 at the bottom any more";
  EXPECT_EQ(f.Hit(14, 33), std::make_pair((int)Bar::htItem, 0));

  // Large icons of 32 pixels, centred, 8 below the item's top (inside top + 5).
  f.bar.SetSmallIconView(false);
  // The inside starts at 21, the item at 26 and its icon at 34, so the icon covers y 34 to 65 and
  // the point at 51 is near its middle.
  EXPECT_EQ(f.Hit(w / 2, kHeader + 5 + 8 + 16), std::make_pair((int)Bar::htItem, 0));
  EXPECT_EQ(f.Hit(5, kHeader + 5 + 8 + 16).first, Bar::htNothing) << "beside the icon";
  // With no headers below, the arrow moves down to the client's own bottom edge. Its x is
  // unchanged, so only y is worked out again.
  EXPECT_EQ(f.Hit(down.x, h - 5 - arrow / 2).first, Bar::htDownScroll) << "the inside reaches the bottom now";
}

TEST(OutBar, RemovingAFolderKeepsASensibleSelection) {
  struct Case {
    int selected, removed, expect;
  } cases[] = {{2, 2, 1}, {0, 0, 0}, {1, 2, 1}, {2, 0, 1}, {1, 1, 0}, {0, 2, 0}};
  // Removing the selected folder or one before it lowers the selection by one, but not below 0;
  // removing a later one leaves it alone. With folder 2 selected, removing folder 0 gives 1, which
  // is still the same folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selected) + " less " + std::to_string(c.removed));
    Fixture f;
    f.bar.SetSelFolder(c.selected);
    f.bar.RemoveFolder(c.removed);
    EXPECT_EQ(f.bar.GetFolderCount(), 2);
    EXPECT_EQ(f.bar.GetSelFolder(), c.expect);
    EXPECT_EQ(f.bar.GetItemCount(), 20);
  }
  Fixture f;
  for (int i = 0; i < 3; ++i) f.bar.RemoveFolder(0);
  EXPECT_EQ(f.bar.GetSelFolder(), 0);
  // With no folder left the count is -1 and not 0, while the selected index stays at 0.
  EXPECT_EQ(f.bar.GetItemCount(), -1);
}

TEST(OutBar, WithoutFoldersEveryOperationDoesNothing) {
  Fixture f(0, false);
  // The fixture makes three folders even without items, so they have to be removed to reach the
  // state under test.
  for (int i = 0; i < 3; ++i) f.bar.RemoveFolder(0);
  f.bar.SetSelFolder(0);
  f.bar.RemoveFolder(0);
  f.bar.SetFolderText(0, "x");
  EXPECT_EQ(f.bar.InsertItem(0, 0, "x"), -1);
  EXPECT_EQ(f.bar.GetFolderChild(), nullptr);
  EXPECT_EQ(f.bar.GetFolderData(0), 0u);
  EXPECT_EQ(f.bar.GetItemText(0), "");
  EXPECT_EQ(f.bar.GetItemCount(), -1);
  EXPECT_EQ(f.Hit(kW / 2, 10).first, Bar::htNothing);
  f.Click(kW / 2, 10);
  f.Click(kW / 2, 100);
  EXPECT_TRUE(f.owner.told.empty());
  // Nothing but the background.
  ::UpdateWindow(f.bar.m_hWnd);
  // The point read below is where header 0 stood while there were folders, so a header still
  // painted there would show.
  CClientDC dc(&f.bar);
  EXPECT_EQ(dc.GetPixel(kW / 2, 10), RGB(0, 0, 0));
}

TEST(OutBar, TheModeButtonIsTheHostsBitmapForTheModeWithItsClearColourLeftOut) {
  Fixture f;
  const int w = f.client.Width();
  // Header 0 spans y -1..20; the 21-pixel bitmap stands at its right edge. Its glyph's
  // second row is ink from the first column in the "maximise" picture only.
  auto look = [&] {
    ::RedrawWindow(f.bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CClientDC dc(&f.bar);
    // The first pixel is column 2, row 8 of the bitmap, where the two pictures differ. The second
    // is near the right edge, where the clear colour is left out and the header's face has to show
    // in both modes.
    return std::make_pair(dc.GetPixel(w - 21 + 2, -1 + 8), dc.GetPixel(w - 3, 1));
  };
  const COLORREF face = ::GetSysColor(COLOR_SCROLLBAR);
  EXPECT_EQ(look(), std::make_pair(RGB(0, 0, 0), face));
  f.Click(w - 14, 10);
  ASSERT_FALSE(f.bar.AllHeadersShown());
  EXPECT_EQ(look(), std::make_pair(RGB(236, 233, 216), face));
}

TEST(OutBar, ItemsOfTheSelectedFolderAndTheirLimits) {
  Fixture f;
  EXPECT_EQ(f.bar.InsertItem(1, 0, "首项", 3, 7), 0);
  // An index past the end is cut back to the end. The folder holds 21 items by now, so the new one
  // gets index 21.
  EXPECT_EQ(f.bar.InsertItem(1, 99, "末项", 1, 8), 21);
  EXPECT_EQ(f.bar.InsertItem(5, 0, "x"), -1);
  EXPECT_EQ(f.bar.GetItemCount(), 20) << "folder 0 is selected";
  f.bar.SetSelFolder(1);
  EXPECT_EQ(f.bar.GetItemCount(), 22);
  EXPECT_EQ(f.bar.GetItemText(0), "首项");
  EXPECT_EQ(f.bar.GetItemData(21), 8u);
  EXPECT_EQ(f.bar.GetItemImage(0), 3);
  f.bar.RemoveItem(0);
  EXPECT_EQ(f.bar.GetItemText(0), "项目0");
  // After the removal 21 items remain, numbered 0 to 20, so 21 is the first index past the end.
  for (int bad : {-1, 21}) {
    f.bar.SetItemText(bad, "x");
    f.bar.RemoveItem(bad);
    EXPECT_EQ(f.bar.GetItemText(bad), "");
    EXPECT_EQ(f.bar.GetItemData(bad), 0u);
  }
  EXPECT_EQ(f.bar.GetItemCount(), 21);
  // A folder's own list wins over the bar's.
  CImageList own;
  own.Create(24, 24, ILC_COLOR24, 0, 1);
  // Setting a list returns the one it replaces, here none. The last check of this test shows the
  // same for the bar's own small list.
  EXPECT_EQ(f.bar.SetFolderImageList(2, &own, 2), nullptr);
  EXPECT_EQ(f.bar.GetFolderImageList(2, false), &own);
  EXPECT_EQ(f.bar.GetFolderImageList(1, false), &f.large);
  EXPECT_EQ(f.bar.SetImageList(nullptr, 1), &f.small);
}

TEST(OutBar, AFolderWithAWindowShowsItInsteadOfItemsAndNeverArrows) {
  Fixture f(Bar::fSmallIcon);
  CWnd child;
  // The window starts as a child of the owner, so the parent check below proves that adding the
  // folder moved it to the bar.
  child.CreateEx(0, nullptr, "child", WS_CHILD, 0, 0, 10, 10, f.owner.m_hWnd, nullptr);
  const int folder = f.bar.AddFolder("窗口", &child, 42, &f.bar);
  // Twenty items would be enough to bring up an arrow in an ordinary folder, so finding none here
  // is due to the window and not to an empty list.
  for (int i = 0; i < 20; ++i) f.bar.InsertItem(folder, -1, "隐藏", 0, 0);
  EXPECT_EQ(::GetParent(child.m_hWnd), f.bar.m_hWnd);
  EXPECT_FALSE(child.IsWindowVisible());

  f.bar.SetSelFolder(folder);
  EXPECT_TRUE(child.IsWindowVisible());
  CRect inside, placed;
  f.bar.GetInsideRect(inside);
  child.GetWindowRect(&placed);
  f.bar.ScreenToClient(&placed);
  EXPECT_EQ(placed, inside);
  EXPECT_EQ(f.bar.GetFolderChild(), &child);
  EXPECT_EQ(f.bar.GetFolderData(), 42u);
  // A grid of every third pixel is fine enough to meet any icon or arrow, both of which are much
  // larger. The assertion ends the test at the first wrong point.
  for (int y = inside.top; y < inside.bottom; y += 3)
    for (int x = inside.left; x < inside.right; x += 3) {
      int code = f.Hit(x, y).first;
      ASSERT_TRUE(code == Bar::htNothing) << x << "," << y << " hit " << code;
    }
  ASSERT_EQ(f.owner.told.size(), 1u);
  EXPECT_EQ(f.owner.told[0].code, 5u);
  EXPECT_EQ(f.owner.told[0].value, folder);
  // While the folder's window has the keyboard, the headers do not light up under the pointer.
  child.SetFocus();
  input::MoveTo(f.At(30, 10));
  kr::test::PumpPending();
  EXPECT_EQ(f.bar.GetHotFolder(), -1);
  f.bar.SetFocus();
  // The y differs from the earlier point, so the pointer really moves and the bar is told again.
  input::MoveTo(f.At(30, 12));
  kr::test::PumpPending();
  EXPECT_EQ(f.bar.GetHotFolder(), 0);

  f.bar.SetSelFolder(0);
  EXPECT_FALSE(child.IsWindowVisible());
  child.DestroyWindow();
}

TEST(OutBar, PressesCountOnlyWhenReleasedWhereTheyBegan) {
  Fixture f(Bar::fSmallIcon);
  const int h = f.client.Height();
  // An item: pressed on item 0, released on item 1 → nothing; then a whole click on item 1.
  input::ButtonDown(f.At(14, 33));
  // The press is handled before the pointer moves on. The release at y 59 is 26 lower, on item 1.
  kr::test::PumpPending();
  input::MoveTo(f.At(14, 59));
  input::ButtonUp(f.At(14, 59));
  kr::test::PumpPending();
  EXPECT_TRUE(f.owner.told.empty());
  EXPECT_EQ(f.bar.GetSelItem(), -1);
  f.Click(14, 59);
  ASSERT_EQ(f.owner.told.size(), 1u);
  EXPECT_EQ(f.owner.told[0].code, 1u);
  EXPECT_EQ(f.owner.told[0].value, 1);
  EXPECT_EQ(f.bar.GetSelItem(), 1);
  EXPECT_EQ(::GetFocus(), f.bar.m_hWnd);

  // A header: pressed on header 1, let go over header 2 → no change.
  f.owner.told.clear();
  // Folder 0 is selected, so headers 1 and 2 are both at the bottom, at h - 30 and h - 10.
  input::ButtonDown(f.At(30, h - 30));
  kr::test::PumpPending();
  input::MoveTo(f.At(30, h - 10));
  input::ButtonUp(f.At(30, h - 10));
  kr::test::PumpPending();
  EXPECT_EQ(f.bar.GetSelFolder(), 0);
  // Moved off and back on before the release: it counts.
  input::ButtonDown(f.At(30, h - 30));
  kr::test::PumpPending();
  // The middle of the bar is off every header. The way back ends one pixel from where the press
  // began, still on header 1, so it is the header that has to match and not the exact point.
  input::MoveTo(f.At(30, h / 2));
  input::MoveTo(f.At(30, h - 31));
  input::ButtonUp(f.At(30, h - 31));
  kr::test::PumpPending();
  EXPECT_EQ(f.bar.GetSelFolder(), 1);
  EXPECT_EQ(f.Codes(5), 1);
  // Esc during a press drops it.
  input::ButtonDown(f.At(30, h - 10));
  kr::test::PumpPending();
  input::PressKey(VK_ESCAPE);
  kr::test::PumpPending();
  input::ButtonUp(f.At(30, h - 10));
  kr::test::PumpPending();
  // The release came over header 2, where the press began, and would have selected folder 2 if Esc
  // had not ended the press.
  EXPECT_EQ(f.bar.GetSelFolder(), 1);
  // A click on the selected folder's header changes nothing.
  f.Click(30, kHeader + 5);
  // Header 1 is the selected one and covers y 21 to 42, so the click at 27 hits it. The count of
  // selection messages stays at the one from before.
  EXPECT_EQ(f.Codes(5), 1);
  // After completed, abandoned and cancelled presses alike, the mouse capture must have been given
  // back.
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(OutBar, HeldArrowScrollsEveryTickAndOnceMoreOnRelease) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  {
    // The fixture lives in its own block, so the bar and its timers are gone before the process
    // clock is reset and the manual clock leaves scope.
    Fixture f(Bar::fSmallIcon);
    const int w = f.client.Width(), h = f.client.Height(), arrow = ::GetSystemMetrics(SM_CXVSCROLL);
    const CPoint down(w - 5 - arrow / 2, h - 2 * kHeader - 5 - arrow / 2);
    input::ButtonDown(f.At(down.x, down.y));
    kr::test::PumpPending();
    // The press alone scrolls nothing. The first move comes with the first tick, 300 ms later.
    EXPECT_EQ(f.bar.GetFirstItem(), 0);
    for (int tick = 1; tick <= 2; ++tick) {
      clock.Advance(300);
      kr::test::PumpPending();
      EXPECT_EQ(f.bar.GetFirstItem(), tick);
    }
    input::ButtonUp(f.At(down.x, down.y));
    kr::test::PumpPending();
    // Two ticks and the release make three.
    EXPECT_EQ(f.bar.GetFirstItem(), 3);
    // This is three more repeat periods, enough for a timer that was left running to show itself.
    clock.Advance(900);
    kr::test::PumpPending();
    EXPECT_EQ(f.bar.GetFirstItem(), 3) << "the repeat stops with the release";
    // Up, pressed and let go elsewhere: no scroll.
    const CPoint up(w - 5 - arrow / 2, kHeader - 1 + 5 + arrow / 2);
    ASSERT_EQ(f.Hit(up.x, up.y).first, Bar::htUpScroll);
    input::ButtonDown(f.At(up.x, up.y));
    kr::test::PumpPending();
    input::MoveTo(f.At(10, h / 2));
    input::ButtonUp(f.At(10, h / 2));
    kr::test::PumpPending();
    EXPECT_EQ(f.bar.GetFirstItem(), 3);
    f.Click(up.x, up.y);
    EXPECT_EQ(f.bar.GetFirstItem(), 2);

    // Scrolled to the end, the down arrow goes.
    for (int i = 0; i < 30; ++i) f.Click(down.x, down.y);
    int first, last;
    f.bar.GetVisibleRange(0, first, last);
    EXPECT_EQ(last, 19);
    EXPECT_NE(f.Hit(down.x, down.y).first, Bar::htDownScroll);
  }
  kr::SetProcessClock(nullptr);
}

TEST(OutBar, FolderMenuOpensAndSwitchesTheHeaderMode) {
  Fixture f;
  const int h = f.client.Height();
  auto menuAfterRightClick = [&](int x, int y, bool* openEnabled, std::string* second) {
    kr::UiScript script;
    // The answer to the menu is set up before the click, because the menu opens while the click is
    // being handled.
    script.DismissMenu();
    f.Click(x, y, input::Button::Right);
    CMenu menu;
    // The menu shown by the click is already closed, so it is built again from the state the click
    // left in the bar, and its entries are read from this copy.
    f.bar.BuildFolderMenu(menu);
    *openEnabled = !(menu.GetMenuState(Bar::ID_FOLDER_OPEN, MF_BYCOMMAND) & MF_GRAYED);
    CString s;
    menu.GetMenuString(Bar::ID_FOLDER_MAXIMIZE, s, MF_BYCOMMAND);
    *second = (LPCSTR)s;
  };
  struct Case {
    const char* what;
    int x, y;
    bool open;
  } cases[] = {
      {"another folder's header", 30, h - 10, true},
      {"the selected folder's header", 30, 10, false},
      {"an item of the selected folder", 40, kHeader + 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool open;
    std::string second;
    menuAfterRightClick(c.x, c.y, &open, &second);
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(second, "最大化");
  }
  {
    kr::UiScript script;
    script.PopupMenu(Bar::ID_FOLDER_OPEN);
    f.Click(30, h - 10, input::Button::Right);
    kr::test::PumpPending();
  }
  // The folder opened is the one whose header was clicked with the right button, not the one that
  // was selected.
  EXPECT_EQ(f.bar.GetSelFolder(), 2);
  {
    kr::UiScript script;
    script.PopupMenu(Bar::ID_FOLDER_MAXIMIZE);
    f.Click(30, h - 10, input::Button::Right);
    kr::test::PumpPending();
  }
  // Folder 2 is selected by now, so h - 10 lies in its inside and not on a header, and the header
  // mode switches from there too.
  EXPECT_FALSE(f.bar.AllHeadersShown());
  bool open;
  std::string second;
  menuAfterRightClick(30, 10, &open, &second);
  EXPECT_FALSE(open) << "only the selected header is shown";
  EXPECT_EQ(second, "还原");
  // A greyed "open" sent anyway does nothing; the owner's commands go on to it.
  f.bar.SendMessage(WM_COMMAND, Bar::ID_FOLDER_OPEN);
  EXPECT_EQ(f.bar.GetSelFolder(), 2);
  f.bar.SendMessage(WM_COMMAND, 0xFF15);
  // Exactly one command arrived, so the bar kept its own "open" command to itself and passed on
  // only the id it doesn't know.
  ASSERT_EQ(f.owner.commands.size(), 1u);
  EXPECT_EQ(f.owner.commands[0], 0xFF15u);
}

TEST(OutBar, RenamingInPlaceAsksTheOwner) {
  struct Case {
    const char* what;
    bool item;
    const char* text;
    UINT key;
    LRESULT answer;
    int asked;
    const char* after;
  } cases[] = {
      {"folder, Enter", false, "新名", VK_RETURN, 1, 1, "新名"},
      {"folder, owner says no", false, "新名", VK_RETURN, 0, 1, "自选股"},
      {"folder, Esc", false, "新名", VK_ESCAPE, 1, 0, "自选股"},
      {"folder, emptied", false, "", VK_RETURN, 1, 0, "自选股"},
      {"item, Enter", true, "新项", VK_RETURN, 1, 1, "新项"},
      {"item, Esc", true, "新项", VK_ESCAPE, 1, 0, "项目3"},
      {"item, owner says no", true, "新项", VK_RETURN, 0, 1, "项目3"},
  };
  for (bool small : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (small ? ", small icons" : ", large icons"));
      Fixture f(small ? Bar::fSmallIcon : 0);
      f.owner.answer = c.answer;
      if (c.item) f.bar.StartItemEdit(3);
      else f.bar.StartGroupEdit(0);
      // A new edit takes the focus, which is how the test finds it. The parent check makes sure
      // that it is the bar's.
      HWND edit = ::GetFocus();
      ASSERT_TRUE(edit && ::GetParent(edit) == f.bar.m_hWnd);
      ::SetWindowTextA(edit, c.text);
      input::PressKey(c.key);
      kr::test::PumpPending();
      EXPECT_FALSE(::IsWindow(edit));
      EXPECT_EQ(::GetFocus(), f.bar.m_hWnd);
      // The owner is asked only when Enter ends the edit with some text in it. Esc and an emptied
      // folder name end it without a question and keep the old name.
      ASSERT_EQ((int)f.owner.told.size(), c.asked);
      if (c.asked) {
        EXPECT_EQ(f.owner.told[0].code, c.item ? 2u : 3u);
        EXPECT_EQ(f.owner.told[0].value, c.item ? 3 : 0);
        EXPECT_EQ(f.owner.told[0].text, c.text);
      }
      // An item's text can be read directly. A folder's name is read by starting its edit once
      // more.
      std::string now = c.item ? std::string((LPCSTR)f.bar.GetItemText(3)) : std::string();
      if (!c.item) {
        f.bar.StartGroupEdit(0);  // the edit starts with the folder's name
        HWND again = ::GetFocus();
        char buf[64] = {};
        ::GetWindowTextA(again, buf, sizeof buf);
        now = buf;
        // Esc closes the second edit without renaming anything.
        input::PressKey(VK_ESCAPE);
        kr::test::PumpPending();
      }
      EXPECT_EQ(now, c.after);
    }
  }
}

TEST(OutBar, TimersOnTheManualClock) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  {
    // Hover: the item under the pointer is hot until the pointer has left the bar.
    Fixture f(Bar::fSmallIcon);
    input::MoveTo(f.At(14, 33));
    kr::test::PumpPending();
    EXPECT_EQ(f.bar.GetHotItem(), 0);
    input::MoveTo(f.At(14, 10));
    kr::test::PumpPending();
    EXPECT_EQ(f.bar.GetHotItem(), -1);
    EXPECT_EQ(f.bar.GetHotFolder(), 0);
    input::MoveTo(f.At(f.client.Width() + 50, 10));  // the bar hears nothing of this
    kr::test::PumpPending();
    EXPECT_EQ(f.bar.GetHotFolder(), 0);
    // No message tells the bar that the pointer has gone, so the header stays lit until a timer
    // finds the pointer outside.
    clock.Advance(100);
    kr::test::PumpPending();
    EXPECT_EQ(f.bar.GetHotFolder(), -1);

    // The selected item's dance: steps 1 to 10, then -1, 0 ...; moved at 0 and 2, at rest at 1 and 3.
    f.bar.SetAnimSelHighlight(50);
    clock.Advance(50);
    kr::test::PumpPending();
    EXPECT_TRUE(f.bar.anims.empty()) << "nothing selected yet";
    f.Click(14, 33 + 26);
    // Draws caused by the click itself are dropped, so that only the ticks are counted.
    f.bar.anims.clear();
    // Steps 4 to 10 and -1 draw nothing, so fourteen ticks give six draws: at steps 1, 2 and 3,
    // then at 0, 1 and 2. Step 0 draws at (-1, 1) and step 2 at (1, 1).
    for (int i = 0; i < 14; ++i) {
      clock.Advance(50);
      kr::test::PumpPending();
    }
    using A = TestBar::Anim;
    // Fourteen ticks: steps 1 to 10, -1, 0, 1, 2.
    EXPECT_EQ(f.bar.anims, (std::vector<A>{{0, 0, 1}, {1, 1, 1}, {0, 0, 1}, {-1, 1, 1}, {0, 0, 1}, {1, 1, 1}}));
    f.bar.SetAnimSelHighlight(0);
    f.bar.anims.clear();
    clock.Advance(500);
    kr::test::PumpPending();
    EXPECT_TRUE(f.bar.anims.empty());
  }
  for (bool animate : {false, true}) {
    // The slide pauses one tick per header height of the bar; without the flag it is not run.
    SCOPED_TRACE(animate);
    Fixture f(animate ? Bar::fAnimation : 0);
    f.bar.SetAnimationTickCount(7);
    // The slide runs inside SetSelFolder and its pauses move the manual clock on, so the
    // difference in time tells how many frames were shown.
    const uint64_t before = clock.TickMs();
    f.bar.SetSelFolder(2);
    // For a client height of 400 this is 399 / 22 = 18 frames, or 126 ms at 7 ms each.
    const uint64_t frames = (f.client.Height() - 1) / kHeader;
    EXPECT_EQ(clock.TickMs() - before, animate ? frames * 7 : 0);
    EXPECT_EQ(f.bar.GetSelFolder(), 2);
  }
  kr::SetProcessClock(nullptr);
}

TEST(OutBar, AnItemsRenameEditGrowsWithItsTextWithinTheBar) {
  Fixture f(Bar::fSmallIcon);
  f.bar.StartItemEdit(0);
  HWND edit = ::GetFocus();
  ASSERT_TRUE(edit && ::GetParent(edit) == f.bar.m_hWnd);
  // The lambda refers to the variable edit and not to one window, so after edit is set again below
  // it measures the folder's edit.
  auto place = [&] {
    CRect r;
    ::GetWindowRect(edit, &r);
    f.bar.ScreenToClient(&r);
    return r;
  };
  const CRect before = place();
  input::Type("长");
  kr::test::PumpPending();
  EXPECT_EQ(place().Width(), before.Width()) << "still fits";
  input::Type("一个很长很长很长很长的名字");
  kr::test::PumpPending();
  const CRect after = place();
  EXPECT_GT(after.Width(), before.Width());
  // The long name may need more room than there is, so the growth has to stop at the right edge of
  // the client area.
  EXPECT_LE(after.right, f.client.right);
  EXPECT_EQ(after.top, before.top) << "sideways only";
  EXPECT_EQ(after.Height(), before.Height());
  // A folder's edit keeps its place.
  input::PressKey(VK_ESCAPE);
  kr::test::PumpPending();
  f.bar.StartGroupEdit(0);
  edit = ::GetFocus();
  const CRect header = place();
  input::Type("一个很长很长很长很长的名字");
  kr::test::PumpPending();
  EXPECT_EQ(place(), header);
}

TEST(OutBar, DrawTransparentLeavesTheClearColourOut) {
  widgetry_test::Canvas target(4, 2, RGB(0, 0, 255));
  widgetry_test::Canvas source(3, 2, RGB(214, 211, 206));
  ::SetPixel(source.hdc(), 1, 0, RGB(255, 0, 0));
  ::SetPixel(source.hdc(), 2, 1, RGB(1, 2, 3));
  // The two pixels are set before Take hands the bitmap over. From then on bmp holds it and
  // deletes it at the end of the test.
  CBitmap bmp;
  bmp.Attach(source.Take());
  ::SetBkColor(target.hdc(), RGB(9, 9, 9));
  ::SetTextColor(target.hdc(), RGB(8, 8, 8));
  // Drawing starts at x 1, so the red pixel from (1, 0) lands at (2, 0) and the dark one from (2,
  // 1) at (3, 1). The other four source pixels have the clear colour and must leave the blue as it
  // is.
  DrawTransparent(target.dc(), &bmp, 1, 0, RGB(214, 211, 206));
  const COLORREF blue = RGB(0, 0, 255);
  const COLORREF expect[2][4] = {{blue, blue, RGB(255, 0, 0), blue}, {blue, blue, blue, RGB(1, 2, 3)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(target.At(x, y), expect[y][x]) << x << "," << y;
  // The odd colours set before the call must still be there, so a caller's own text drawing is not
  // affected by it.
  EXPECT_EQ(::GetBkColor(target.hdc()), RGB(9, 9, 9));
  EXPECT_EQ(::GetTextColor(target.hdc()), RGB(8, 8, 8));
}

}  // namespace
