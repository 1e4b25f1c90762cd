// CZetTabWnd: what the parent is told as tabs come, go and are switched; the 3-D tabs'
// shrinking with shortened texts and tips; the flat tabs' scrolling, the shared bar's
// splitter and the "more" button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetryMessages.h"
#include "ZetTabWnd.h"
#include "kr/gbk.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"

namespace {

namespace input = kr::ui::testinput;

// The tab window's parent: keeps the three messages it is sent.
class Parent : public CWnd {
 public:
  Parent() { CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr); }
  ~Parent() override {
    if (m_hWnd) DestroyWindow();
  }
  struct Told {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Told&) const = default;
  };
  std::vector<Told> told;

 protected:
  // Messages are recorded first and then passed on, so the default handling still runs.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == BCGM_CHANGE_ACTIVE_TAB || message == BCGM_ONRBUP_ACTIVE_TAB || message == BCGM_ON_HSCROLL)
      told.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The using declarations make inherited members public, so the tests can read layout state
// directly.
class Probe : public CZetTabWnd {
 public:
  using CZetTabWnd::m_nHorzScrollWidth;
  using CZetTabWnd::m_nTabArrows;
  using CZetTabWnd::m_nTabsHorzOffset;
  using CZetTabWnd::m_nTabsHorzOffsetMax;
  using CZetTabWnd::m_rectTabsArea;
  using CZetTabWnd::m_rectTabSplitter;
  using CZetTabWnd::m_sizeImage;
  using CZetTabWnd::m_ToolTip;
  using CZetTabWnd::m_wndScrollTabs;
  using CZetTabWnd::m_wndScrollWnd;
  using CZetTabWnd::Tab;
  int rightPresses = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Counts only a message with both parameters zero; a real right click would carry at least
    // MK_RBUTTON in wParam.
    if (message == WM_RBUTTONDOWN && wParam == 0 && lParam == 0) ++rightPresses;
    return CZetTabWnd::WindowProc(message, wParam, lParam);
  }
};

struct Fixture {
  // First member, hence destroyed last: the tab window and the pages go before their parent.
  Parent parent;
  // Before the tab window: it destroys their windows and must find the objects alive.
  std::vector<std::unique_ptr<CWnd>> pages;
  Probe tabs;
  explicit Fixture(CZetTabWnd::Style style, int width = 480, WORD flags = 0,
                   CZetTabWnd::Location where = CZetTabWnd::LOCATION_BOTTOM) {
    EXPECT_TRUE(tabs.Create(style, CRect(10, 10, 10 + width, 210), &parent, 300, where, flags));
  }
  // The fixture owns the page and the caller gets a plain pointer. That pointer stays good as the
  // vector grows, because only the unique_ptrs move.
  CWnd* Page() {
    auto page = std::make_unique<CWnd>();
    page->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, tabs.m_hWnd, nullptr);
    pages.push_back(std::move(page));
    return pages.back().get();
  }
  void Add(const std::vector<std::string>& labels) {
    for (const auto& label : labels) tabs.AddTab(Page(), label.c_str());
    kr::test::PumpPending();
  }
  // The tool of tab i (ids are positions + 1) covers its tab: a tip shows there.
  bool HasTip(int i) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = tabs.m_hWnd;
    ti.uId = (UINT_PTR)i + 1;
    char text[128] = {0};
    // The control copies the tool's text into this buffer, so it must be supplied even though only
    // the rectangle is used.
    ti.lpszText = text;
    if (!tabs.m_ToolTip.SendMessage(TTM_GETTOOLINFOA, 0, (LPARAM)&ti)) return false;
    // A tool that exists but has an empty rectangle counts as no tip.
    return !CRect(ti.rect).IsRectEmpty();
  }
};

TEST(ZetTabWnd, AddingActivatesTheFirstAndRemovingKeepsOrMovesTheActiveTab) {
  Fixture f(CZetTabWnd::STYLE_3D);
  f.Add({"日线"});
  EXPECT_EQ(f.tabs.GetActiveTab(), 0);
  EXPECT_TRUE(f.pages[0]->IsWindowVisible());
  f.Add({"周线"});
  EXPECT_EQ(f.tabs.GetActiveTab(), 0);
  EXPECT_FALSE(f.pages[1]->IsWindowVisible());
  EXPECT_TRUE(f.parent.told.empty()) << "adding tells no one";

  // A click on an inactive tab activates it and tells the parent with its record.
  CRect second;
  f.tabs.GetTabRect(1, second);
  input::Click(input::ClientPoint(f.tabs.m_hWnd, second.CenterPoint().x, second.CenterPoint().y));
  kr::test::PumpPending();
  EXPECT_EQ(f.tabs.GetActiveTab(), 1);
  EXPECT_TRUE(f.pages[1]->IsWindowVisible());
  EXPECT_FALSE(f.pages[0]->IsWindowVisible());
  // A click sends the tab's record in lParam; removal and key switching, checked below, send 0
  // there.
  const std::vector<Parent::Told> click{{BCGM_CHANGE_ACTIVE_TAB, 1, (LPARAM)f.tabs.Tab(1)}};
  EXPECT_EQ(f.parent.told, click);

  // activeAfter counts the tabs that remain, while pageAfter indexes the pages as first added.
  // Removing tab 0 while 2 is active moves the active index to 1, yet page 2 still shows.
  struct Case {
    const char* what;
    int count, active, remove;
    int activeAfter, pageAfter;  // the active index and which page shows
  } const cases[] = {
      {"the active last tab", 3, 2, 2, 1, 1},
      {"a tab before the active one", 3, 2, 0, 1, 2},
      {"a tab after the active one", 3, 0, 2, 0, 0},
      {"the active middle tab", 3, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    Fixture g(CZetTabWnd::STYLE_3D);
    for (int i = 0; i < c.count; ++i) g.Add({"页" + std::to_string(i)});
    g.tabs.SetActiveTab(c.active);
    // Taken before the removal, because the handle can't be read from the page once its window is
    // gone.
    HWND removed = g.pages[(size_t)c.remove]->m_hWnd;
    EXPECT_TRUE(g.tabs.RemoveTab(c.remove)) << c.what;
    EXPECT_FALSE(::IsWindow(removed)) << c.what << ": its window goes with it";
    EXPECT_EQ(g.tabs.GetTabsNum(), c.count - 1);
    EXPECT_EQ(g.tabs.GetActiveTab(), c.activeAfter) << c.what;
    EXPECT_EQ(g.tabs.GetActiveWnd(), g.pages[(size_t)c.pageAfter].get()) << c.what;
    EXPECT_TRUE(g.pages[(size_t)c.pageAfter]->IsWindowVisible()) << c.what;
    // Exactly one message per case, even where the active index does not change. It also shows
    // that the SetActiveTab call above tells the parent nothing.
    const std::vector<Parent::Told> told{{BCGM_CHANGE_ACTIVE_TAB, (WPARAM)c.activeAfter, 0}};
    EXPECT_EQ(g.parent.told, told) << c.what;
  }

  Fixture one(CZetTabWnd::STYLE_FLAT);
  one.Add({"唯一"});
  // An index past the last tab is refused and the one tab stays.
  EXPECT_FALSE(one.tabs.RemoveTab(1));
  EXPECT_TRUE(one.tabs.RemoveTab(0));
  EXPECT_EQ(one.tabs.GetTabsNum(), 0);
  EXPECT_EQ(one.tabs.GetActiveTab(), -1);
  EXPECT_EQ(one.tabs.GetActiveWnd(), nullptr);
  EXPECT_TRUE(one.parent.told.empty()) << "emptied, not switched";
}

TEST(ZetTabWnd, CtrlWithPageKeysAndArrowsSwitchTabsRoundTheEnds) {
  Fixture f(CZetTabWnd::STYLE_3D);
  f.Add({"一", "二", "三"});
  // Right and Page Down go forward, Left and Page Up go back, and both wrap: with three tabs, 2
  // goes on to 0 and 0 goes back to 2.
  struct Case {
    int from;
    UINT key;
    int to;
  } const cases[] = {
      {2, VK_RIGHT, 0}, {0, VK_LEFT, 2}, {1, VK_NEXT, 2}, {1, VK_PRIOR, 0}, {0, VK_RIGHT, 1}, {2, VK_NEXT, 0},
  };
  for (const Case& c : cases) {
    f.tabs.SetActiveTab(c.from);
    f.parent.told.clear();
    // The message is handed to PreTranslateMessage directly and says nothing about Ctrl; that
    // state comes from the simulated key below.
    MSG key{f.tabs.GetActiveWnd()->m_hWnd, WM_KEYDOWN, c.key, 0, 0, {}};
    f.tabs.PreTranslateMessage(&key);
    EXPECT_EQ(f.tabs.GetActiveTab(), c.from) << "Ctrl not held";
    input::KeyDown(VK_CONTROL);
    // Lets the key press be processed before the tab window asks for the state of Ctrl.
    kr::test::PumpPending();
    f.tabs.PreTranslateMessage(&key);
    // Ctrl has to be up again before the next case, which first checks that the key alone does
    // nothing.
    input::KeyUp(VK_CONTROL);
    kr::test::PumpPending();
    EXPECT_EQ(f.tabs.GetActiveTab(), c.to) << "from " << c.from << " key " << c.key;
    EXPECT_EQ(::GetFocus(), f.pages[(size_t)c.to]->m_hWnd);
    const std::vector<Parent::Told> told{{BCGM_CHANGE_ACTIVE_TAB, (WPARAM)c.to, 0}};
    EXPECT_EQ(f.parent.told, told);
  }
}

// Whether a GBK text is whole characters, so that nothing ends in half of one.
bool WholeCharacters(const CString& s) {
  const char* p = s;
  const char* end = p + s.GetLength();
  while (p < end) {
    // A lead byte needs a trail byte before the end of the text; one standing last means a
    // character was cut in half.
    if (kr::IsGbkLead((unsigned char)*p) && (p + 1 >= end || !kr::IsGbkTrail((unsigned char)p[1]))) return false;
    // Steps over a whole character, so a trail byte is not mistaken for the start of the next one.
    p += kr::GbkCharLen(p, end);
  }
  return true;
}

TEST(ZetTabWnd, ThreeDTabsThatDoNotFitShareTheRestWithShortenedTextsAndTips) {
  Fixture f(CZetTabWnd::STYLE_3D, 300, 0, CZetTabWnd::LOCATION_TOP);
  f.Add({"A", "上海证券交易所综合指数", "B", "深圳证券交易所成份股价指数", "中小企业板块综合指数走势"});
  const CRect area = f.tabs.m_rectTabsArea;
  int right = area.left;
  for (int i = 0; i < 5; ++i) {
    auto* tab = f.tabs.Tab(i);
    CRect r = tab->m_rect;
    // The first tab starts at the area's left edge, each later one a pixel after its neighbour's
    // right edge.
    EXPECT_EQ(r.left, right + (i ? 1 : 0)) << "tab " << i;
    right = r.right;
    // Only "A" and "B" are one byte long; the other three labels are too wide for their share.
    const bool shortTab = tab->m_strText.GetLength() == 1;
    if (shortTab) {
      EXPECT_EQ(r.Width(), tab->m_nFullWidth) << "a short tab keeps its width";
      EXPECT_EQ(tab->m_strDisplayedText, tab->m_strText);
    } else {
      EXPECT_LT(r.Width(), tab->m_nFullWidth);
      EXPECT_EQ(tab->m_strDisplayedText.Right(3), "...") << (LPCTSTR)tab->m_strDisplayedText;
      // The three dots are taken off first, so the check sees only what is left of the label.
      EXPECT_TRUE(WholeCharacters(tab->m_strDisplayedText.Left(tab->m_strDisplayedText.GetLength() - 3)));
      EXPECT_EQ(r.Width(), f.tabs.Tab(1)->m_rect.Width()) << "the long ones share alike";
    }
    EXPECT_EQ(f.HasTip(i), !shortTab) << "tab " << i;
  }

  // Wide enough again: full texts, no tips.
  f.tabs.SetWindowPos(nullptr, 0, 0, 2000, 200, SWP_NOMOVE | SWP_NOZORDER);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f.tabs.Tab(i)->m_strDisplayedText, f.tabs.Tab(i)->m_strText);
    EXPECT_FALSE(f.HasTip(i));
  }

  // A share narrower than the image leaves the tab without text.
  f.tabs.m_sizeImage = CSize(80, 16);
  f.tabs.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(f.tabs.Tab(1)->m_strDisplayedText.IsEmpty());
  // The area is at most 300 wide, so a fifth is at most 60, less than the 80-pixel image. The
  // short tabs now take an equal share as well.
  EXPECT_EQ(f.tabs.Tab(1)->m_rect.Width(), f.tabs.m_rectTabsArea.Width() / 5);
}

TEST(ZetTabWnd, TruncateTextDropsWholeCharactersBeforeTheDots) {
  Fixture f(CZetTabWnd::STYLE_3D);
  CClientDC dc(&f.tabs);
  // Measures on the same device that TruncateText is given, so the limits in the table are exact
  // whatever the font.
  auto width = [&](const char* s) { return (int)dc.GetTextExtent(s, (int)strlen(s)).cx; };
  // As the limit falls, characters go first and the three dots stay, then fewer dots follow the
  // first character, then it stands alone, and below its width nothing is left. One spare pixel
  // after "日线..." changes nothing, since half a character is not used.
  struct Case {
    const char* text;
    int max;
    const char* result;
  } const cases[] = {
      {"", 100, ""},
      {"日线图", width("日线图"), "日线图"},
      {"日线图表", width("日线..."), "日线..."},
      {"日线图表", width("日线...") + 1, "日线..."},
      {"a日线图表", width("a日..."), "a日..."},
      {"日线图表", width("日.."), "日.."},
      {"日线图表", width("日"), "日"},
      {"日线图表", width("日") - 1, ""},
  };
  for (const Case& c : cases) {
    CString s = c.text;
    // The string is shortened in place.
    f.tabs.TruncateText(&dc, s, c.max);
    EXPECT_EQ(s, c.result) << c.text << " in " << c.max;
  }
}

TEST(ZetTabWnd, FlatTabsScrollByTwentyWithTheArrowsDisabledAtTheEnds) {
  Fixture f(CZetTabWnd::STYLE_FLAT, 300);
  std::vector<std::string> labels;
  for (int i = 0; i < 20; ++i) labels.push_back("品种" + std::to_string(i));
  f.Add(labels);
  ASSERT_TRUE(f.tabs.m_wndScrollTabs.IsWindowVisible()) << "the tabs overflow";
  const int max = f.tabs.m_nTabsHorzOffsetMax;
  // Makes sure that one step of 20 from either end lands strictly between the ends, where both
  // arrows are enabled.
  ASSERT_GT(max, 40);
  EXPECT_EQ(f.tabs.m_nTabArrows, (UINT)ESB_DISABLE_LEFT);

  auto scroll = [&](UINT code) {
    // What the bar sends for a click on an arrow: the step, then the end of the scroll.
    f.tabs.SendMessage(WM_HSCROLL, MAKEWPARAM(code, 0), (LPARAM)f.tabs.m_wndScrollTabs.m_hWnd);
    f.tabs.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), (LPARAM)f.tabs.m_wndScrollTabs.m_hWnd);
  };
  const int left0 = f.tabs.Tab(0)->m_rect.left;
  scroll(SB_LINERIGHT);
  EXPECT_EQ(f.tabs.m_nTabsHorzOffset, 20);
  // Tab rectangles already include the scroll offset, so they move left as it grows.
  EXPECT_EQ(f.tabs.Tab(0)->m_rect.left, left0 - 20);
  EXPECT_EQ(f.tabs.m_nTabArrows, (UINT)ESB_ENABLE_BOTH);
  // More steps than needed, to show the clamp: with a maximum of 130, the 8 steps from 20 would
  // reach 180 but stop at 130.
  for (int i = 0; i < max / 20 + 2; ++i) scroll(SB_LINERIGHT);
  EXPECT_EQ(f.tabs.m_nTabsHorzOffset, max);
  EXPECT_EQ(f.tabs.m_nTabArrows, (UINT)ESB_DISABLE_RIGHT);
  scroll(SB_LINELEFT);
  // The step back counts from the clamped end, so the offset need not be a multiple of 20.
  EXPECT_EQ(f.tabs.m_nTabsHorzOffset, max - 20);
  EXPECT_EQ(f.tabs.m_nTabArrows, (UINT)ESB_ENABLE_BOTH);

  // Activating a tab out of sight scrolls it in.
  ASSERT_LT(f.tabs.Tab(1)->m_rect.left, f.tabs.m_rectTabsArea.left);
  f.tabs.SetActiveTab(1);
  EXPECT_GE(f.tabs.Tab(1)->m_rect.left, f.tabs.m_rectTabsArea.left);
}

TEST(ZetTabWnd, TheSplitterNeverLeavesTheSharedBarNarrowerThanAScrollBar) {
  Fixture f(CZetTabWnd::STYLE_FLAT_SHARED_HORZ_SCROLL, 400);
  f.Add({"分时", "日线"});
  const int minimum = ::GetSystemMetrics(SM_CXHSCROLL);
  ASSERT_FALSE(f.tabs.m_rectTabSplitter.IsRectEmpty());
  EXPECT_EQ(f.tabs.GetScrollBar(f.pages[0].get()), &f.tabs.m_wndScrollWnd);

  // Presses on the splitter's left edge, moves and releases. The rectangle is read afresh in each
  // drag because the previous one moved it.
  auto drag = [&](int toX) {
    const CRect s = f.tabs.m_rectTabSplitter;
    input::MoveTo(input::ClientPoint(f.tabs.m_hWnd, s.left, s.top + 1));
    input::ButtonDown(input::ClientPoint(f.tabs.m_hWnd, s.left, s.top + 1));
    kr::test::PumpPending();
    // Two moves there, as a hand makes many: each lays out from the last.
    for (int i = 0; i < 2; ++i) {
      // The first move stops one pixel beyond the target and the second reaches it: for 100 they
      // are 101 and 100, so both are real moves.
      input::MoveTo(input::ClientPoint(f.tabs.m_hWnd, toX + 1 - i, s.top + 1));
      kr::test::PumpPending();
    }
    input::ButtonUp(input::ClientPoint(f.tabs.m_hWnd, toX, s.top + 1));
    kr::test::PumpPending();
  };
  drag(600);  // far past the right edge
  EXPECT_EQ(f.tabs.m_nHorzScrollWidth, minimum);
  CRect bar;
  f.tabs.m_wndScrollWnd.GetWindowRect(&bar);
  EXPECT_EQ(bar.Width(), minimum);
  drag(100);
  EXPECT_GT(f.tabs.m_nHorzScrollWidth, minimum);
  f.tabs.m_wndScrollWnd.GetWindowRect(&bar);
  // GetWindowRect gives screen coordinates, while the splitter and the tab area are in the tab
  // window's client coordinates.
  f.tabs.ScreenToClient(&bar);
  EXPECT_EQ(bar.left, 100) << "the bar starts where the splitter was let go";
  // Tab area, splitter and bar touch without gaps, so moving the splitter takes from one side what
  // it gives the other.
  EXPECT_EQ(f.tabs.m_rectTabSplitter.right, bar.left);
  EXPECT_EQ(f.tabs.m_rectTabsArea.right, f.tabs.m_rectTabSplitter.left) << "the tabs end at the splitter";
  drag(-300);  // far past the left edge: the tabs keep a pixel
  EXPECT_LT(f.tabs.m_rectTabSplitter.left, 100);
  EXPECT_GE(f.tabs.m_rectTabSplitter.left, f.tabs.m_rectTabsArea.left);
}

TEST(ZetTabWnd, TheMoreButtonCarriesTheHostBitmapAndTipAndAsksForTheMenu) {
  Fixture f(CZetTabWnd::STYLE_FLAT, 300, CZetTabWnd::FLAG_MORE_BUTTON);
  CWnd* more = f.tabs.GetDlgItem(CZetTabWnd::ID_MORE_BUTTON);
  ASSERT_NE(more, nullptr);
  EXPECT_TRUE(more->IsWindowVisible()) << "its bitmap loaded from the host";
  auto* button = static_cast<CZetButton*>(more);
  EXPECT_EQ(button->GetToolTipCtrl().GetToolCount(), 1);
  // Sent, not posted, so the right press it causes has been counted by the next line.
  f.tabs.SendMessage(WM_COMMAND, MAKEWPARAM(CZetTabWnd::ID_MORE_BUTTON, BN_CLICKED), (LPARAM)more->m_hWnd);
  EXPECT_EQ(f.tabs.rightPresses, 1);

  Fixture plain(CZetTabWnd::STYLE_FLAT, 300);
  EXPECT_EQ(plain.tabs.GetDlgItem(CZetTabWnd::ID_MORE_BUTTON), nullptr);
  EXPECT_EQ(plain.tabs.GetScrollBar(plain.Page()), nullptr) << "no shared bar in this style";
}

}  // namespace

namespace {

// A page that scrolls sideways by what the tab window passes on from the shared bar.
class WidePage : public CWnd {
 public:
  std::vector<UINT> codes;

 protected:
  afx_msg void OnHScroll(UINT code, UINT, CScrollBar*) {
    codes.push_back(code);
    // Only a step to the right moves the page, by one; other codes, such as the end of the scroll,
    // are just recorded.
    if (code == SB_LINERIGHT) ::SetScrollPos(m_hWnd, SB_HORZ, ::GetScrollPos(m_hWnd, SB_HORZ) + 1, TRUE);
  }
  // Without the message map, WM_HSCROLL would not reach OnHScroll.
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(WidePage, CWnd)
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

}  // namespace

// A click on the shared bar's right arrow scrolls the active page, moves the bar with it
// and tells the parent.
TEST(ZetTabWnd, TheSharedBarScrollsTheActivePageAndTellsTheParent) {
  Fixture f(CZetTabWnd::STYLE_FLAT_SHARED_HORZ_SCROLL, 400);
  auto page = std::make_unique<WidePage>();
  // WS_HSCROLL gives the page a scroll position of its own, which the handler moves and the test
  // reads.
  ASSERT_TRUE(page->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL, 0, 0, 10, 10, f.tabs.m_hWnd, nullptr));
  ::SetScrollRange(page->m_hWnd, SB_HORZ, 0, 50, FALSE);
  // Keeps the derived type, since the vector that takes over ownership holds plain CWnd pointers.
  WidePage* wide = page.get();
  f.pages.push_back(std::move(page));
  f.tabs.AddTab(wide, "分时");
  kr::test::PumpPending();
  f.tabs.GetScrollBar(wide);
  // The same range as the page's, so the two positions can be compared directly.
  f.tabs.m_wndScrollWnd.SetScrollRange(0, 50, FALSE);
  ASSERT_TRUE(f.tabs.m_wndScrollWnd.IsWindowVisible());
  f.parent.told.clear();

  CRect bar;
  f.tabs.m_wndScrollWnd.GetClientRect(&bar);
  // Three pixels inside the bar's right end, halfway down, which falls on the right arrow.
  const POINT arrow = input::ClientPoint(f.tabs.m_wndScrollWnd.m_hWnd, bar.right - 3, bar.Height() / 2);
  input::Click(arrow);
  kr::test::PumpPending();

  ASSERT_FALSE(wide->codes.empty());
  EXPECT_EQ(wide->codes.front(), (UINT)SB_LINERIGHT);
  EXPECT_EQ(::GetScrollPos(wide->m_hWnd, SB_HORZ), 1);
  EXPECT_EQ(f.tabs.m_wndScrollWnd.GetScrollPos(), 1) << "the bar follows the page";
  ASSERT_FALSE(f.parent.told.empty());
  // The first message carries the step code with 0 in the high word; others may follow as the
  // scroll ends, so only the front is compared.
  EXPECT_EQ(f.parent.told.front(), (Parent::Told{BCGM_ON_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0}));
}
