// The pane tree's arithmetic: how a row or column shares its extent among fixed, relative
// and greedy items, what items and panes report as limits, and how trees are built.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <memory>
#include <vector>

#include "ZetLayoutMgr.h"

namespace {

using Mgr = CZetLayoutMgr;

// A hidden host with plain child windows to lay out.
class Host {
 public:
  // The window is never shown; it only serves as parent and as origin for the children's
  // coordinates.
  Host() { m_wnd.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 1000, 800, nullptr, nullptr); }
  // The windows are destroyed here, children first, while the CWnd objects attached to them still
  // exist; the members go only after this body.
  ~Host() {
    for (auto& c : m_children) c->DestroyWindow();
    m_wnd.DestroyWindow();
  }
  // The host owns the child, and the returned pointer is valid for as long as the host lives.
  // Growing the vector moves only the owning pointers, not the windows. Ids count up from 1000.
  CWnd* Child(int x, int y, int w, int h) {
    auto c = std::make_unique<CWnd>();
    c->Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(x, y, x + w, y + h), &m_wnd,
              1000 + (UINT)m_children.size());
    m_children.push_back(std::move(c));
    return m_children.back().get();
  }
  // GetWindowRect gives screen coordinates, so they are converted to the host's client area, the
  // system in which the tests pass their layout areas.
  CRect RectOf(CWnd* c) {
    CRect r;
    c->GetWindowRect(&r);
    m_wnd.ScreenToClient(&r);
    return r;
  }
  CWnd m_wnd;
  std::vector<std::unique_ptr<CWnd>> m_children;
};

// One item of a table row, turned into either a plain item or a nested column by the loop in
// RowsShareTheirExtent.
struct Item {
  DWORD mode;
  int size;  // width or height in the pane's direction (percent for relative items)
  int min;
  int max;   // -1: none; otherwise the item is a column holding a fixed control that wide
};

// One case of the table: a horizontal pane with its items, and the widths expected for an area of
// the given extent.
struct Row {
  const char* name;
  int extent, gap, margin;
  std::vector<Item> items;
  std::vector<int> expect;  // the items' extents along the row
};

TEST(ZetLayoutArithmetic, RowsShareTheirExtent) {
  constexpr DWORD F = Mgr::FIXED_W, R = Mgr::REL_W, G = Mgr::GREEDY, FF = Mgr::FIXED_W | Mgr::FILL_W;
  // In the first case two gaps of 5 leave 390 and the fixed item leaves 290; half of that is 145
  // and the greedy item gets the rest. With a maximum of 100 on the 50 percent item, the other 300
  // is split 30 to 20, giving 180 and 120. Three fill items of 10 leave 170, handed out as 56, 57
  // and 57. The last case still adds up to 100: 5 + 9 + 7 * 10 + 16.
  const Row rows[] = {
      {"fixed, half and greedy", 400, 5, 0, {{F, 100, 0, -1}, {R, 50, 0, -1}, {G, 0, 0, -1}}, {100, 145, 145}},
      {"two greedy split an odd extent", 101, 0, 0, {{G, 0, 0, -1}, {G, 0, 0, -1}}, {50, 51}},
      {"margins come off both ends", 120, 0, 10, {{G, 0, 0, -1}}, {100}},
      {"a relative item held at its maximum gives the rest away in proportion",
       400, 0, 0, {{R, 50, 5, 100}, {R, 30, 5, -1}, {R, 20, 5, -1}}, {100, 180, 120}},
      {"a relative minimum takes from the other relative item",
       400, 0, 0, {{R, 50, 300, -1}, {R, 50, 5, -1}}, {300, 100}},
      {"leftover goes only to fixed items that fill", 300, 0, 0, {{FF, 50, 0, -1}, {F, 50, 0, -1}}, {250, 50}},
      {"leftover split between fill items, the last takes the remainder",
       200, 0, 0, {{FF, 10, 0, -1}, {FF, 10, 0, -1}, {FF, 10, 0, -1}}, {66, 67, 67}},
      {"greedy minimum takes from the other greedy item", 200, 0, 0, {{G, 0, 150, -1}, {G, 0, 5, -1}}, {150, 50}},
      // Minima larger than the space: the items overflow instead of the passes going on.
      {"relative minima exceed the space", 400, 0, 0, {{R, 50, 300, -1}, {R, 50, 300, -1}}, {300, 300}},
      {"relative minima exceed it after a correction", 400, 0, 0, {{R, 50, 300, -1}, {R, 50, 150, -1}}, {300, 150}},
      {"greedy minima exceed the space", 400, 0, 0, {{G, 0, 300, -1}, {G, 0, 300, -1}}, {300, 300}},
      {"many small relative shares", 100, 0, 0,
       {{R, 10, 5, -1}, {R, 10, 5, -1}, {R, 10, 5, -1}, {R, 10, 5, -1}, {R, 10, 5, -1}, {R, 10, 5, -1},
        {R, 10, 5, -1}, {R, 10, 5, -1}, {R, 10, 5, -1}, {R, 10, 16, -1}},
       {5, 9, 10, 10, 10, 10, 10, 10, 10, 16}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new host and manager for each case keep the controls of one from affecting the next.
    Host host;
    Mgr mgr(&host.m_wnd);
    Mgr::CPane root = mgr.pane(Mgr::HORIZONTAL, Mgr::GREEDY, row.gap, row.margin);
    std::vector<CWnd*> ctrls;
    for (const Item& it : row.items) {
      CWnd* c = host.Child(0, 0, it.size, 20);
      ctrls.push_back(c);
      // addItem takes minimum sizes but no maximum, so a maximum has to come from what a nested
      // pane reports as its limit.
      if (it.max == -1) {
        root->addItem(c, it.mode, it.size, 20, it.min, 5);
      } else {
        // A column of one fixed item that fills its cell: the column cannot grow past it.
        Mgr::CPane col = mgr.pane(Mgr::VERTICAL, Mgr::GREEDY, 0, 0);
        col->addItem(c, Mgr::FIXED_W | Mgr::FILL_W, it.max, 20, it.min, 5);
        // The mode and share go to the column, while the minimum stays on the control inside it.
        // Because that control fills the column, its width below is the column's width.
        root->addPane(col, it.mode, it.size);
      }
    }
    CRect area(0, 0, row.extent, 50);
    root->resizeTo(area);
    std::vector<int> got;
    // The controls were collected in item order, so the widths line up with the expected list;
    // gaps and margins are not part of them.
    for (CWnd* c : ctrls) got.push_back(host.RectOf(c).Width());
    EXPECT_EQ(got, row.expect);
    // The margin applies across the row as well as along it, hence the same value for x and y.
    if (row.margin) { EXPECT_EQ(host.RectOf(ctrls[0]).TopLeft(), CPoint(row.margin, row.margin)); }
  }
}

// Going down the column with a gap of 5, a takes y 0 to 10, the cell of b is 15 to 36 and c starts
// at 41. In its cell b moves down by 5 to y 20, and across it is centred at (100 - 40) / 2 = 30.
TEST(ZetLayoutArithmetic, ItemsArePlacedInOrderAndAlignedInTheirCells) {
  Host host;
  Mgr mgr(&host.m_wnd);
  CWnd* a = host.Child(0, 0, 40, 10);
  CWnd* b = host.Child(0, 0, 40, 10);
  CWnd* c = host.Child(0, 0, 40, 10);
  Mgr::CPane col = mgr.pane(Mgr::VERTICAL, Mgr::GREEDY, 5, 0);
  // A size of 0 for a fixed item means the control's own size, here 40 x 10.
  col->addItem(a, Mgr::FIXED | Mgr::ALIGN_RIGHT, 0, 0, 0, 0);
  col->addItem(b, Mgr::FIXED | Mgr::CENTER_H | Mgr::CENTER_V, 40, 21, 0, 0);
  col->addItem(c, Mgr::FIXED_H, 0, 10, 0, 0);
  CRect area(0, 0, 100, 200);
  col->resizeTo(area);
  EXPECT_EQ(host.RectOf(a), CRect(60, 0, 100, 10)) << "keeps its width, moved to the right edge";
  // A cell of 21 for a control of 10: the offset (21 - 10) / 2 rounds toward zero.
  EXPECT_EQ(host.RectOf(b), CRect(30, 20, 70, 30));
  EXPECT_EQ(host.RectOf(c), CRect(0, 41, 100, 51)) << "greedy across, fixed along";
}

TEST(ZetLayoutArithmetic, LimitsOfItemsAndPanes) {
  Host host;
  Mgr mgr(&host.m_wnd);
  CWnd* ctrl = host.Child(0, 0, 80, 24);
  Mgr::CPaneBase small = mgr.item(ctrl, Mgr::GREEDY, 0, 0, 3, 3);
  EXPECT_EQ(small->getMinConstrainHorz(), 5) << "no item is smaller than 5";
  EXPECT_EQ(small->getMaxConstrainHorz(), -1);
  Mgr::CPaneBase sized = mgr.item(ctrl);
  EXPECT_EQ(sized->getMinConstrainHorz(), 80) << "-1 takes the control's own size";
  EXPECT_EQ(sized->getMinConstrainVert(), 24);
  // The width of 0 falls back to the control's 80, which then is its maximum too. The height is
  // relative, 30 percent of whatever is offered: 150 of 500.
  Mgr::CPaneBase fixed = mgr.item(ctrl, Mgr::FIXED_W | Mgr::REL_H, 0, 30);
  EXPECT_EQ(fixed->getConstrainHorz(500), 80);
  EXPECT_EQ(fixed->getMaxConstrainHorz(), 80);
  EXPECT_EQ(fixed->getConstrainVert(500), 150);

  // Along its direction a pane adds up the minima, the gaps between items and both margins, here
  // 110. Across it takes the largest minimum plus the margins, here 46, with no gap.
  Mgr::CPane row = mgr.pane(Mgr::HORIZONTAL, Mgr::GREEDY, 4, 3);
  row->addItem(ctrl, Mgr::FIXED_W, 80, 0, 0, 0);
  row->addItem(ctrl, Mgr::GREEDY, 0, 0, 20, 40);
  EXPECT_EQ(row->getMinConstrainHorz(), 80 + 20 + 4 + 6);
  EXPECT_EQ(row->getMinConstrainVert(), 40 + 6);
  EXPECT_EQ(row->getMaxConstrainHorz(), -1) << "a greedy item has no maximum";
  // The maxima combine in the same way when every item has one: 140 along the row and 36 across.
  Mgr::CPane capped = mgr.pane(Mgr::HORIZONTAL, Mgr::GREEDY, 4, 3);
  capped->addItem(ctrl, Mgr::FIXED, 80, 10, 0, 0);
  capped->addItem(ctrl, Mgr::FIXED, 50, 30, 0, 0);
  EXPECT_EQ(capped->getMaxConstrainHorz(), 80 + 50 + 4 + 6);
  EXPECT_EQ(capped->getMaxConstrainVert(), 30 + 6);
  EXPECT_EQ(mgr.pane(Mgr::VERTICAL)->getMaxConstrainVert(), -1) << "an empty pane has no maximum";
}

// A pane added to another gets its extent in the parent's direction, m_nCross, from the mode and
// size given to addPane, unless it already has one.
TEST(ZetLayoutArithmetic, SubPanesTakeTheirModeAndCrossSize) {
  Host host;
  Mgr mgr(&host.m_wnd);
  CWnd* ctrl = host.Child(0, 0, 60, 20);
  // The 0 passed here results in a gap of 5, while panes made with pane() can have a gap of 0.
  Mgr::CPane root = mgr.CreateRoot(Mgr::HORIZONTAL, 0, 7);
  EXPECT_EQ(root->m_nGap, 5);
  EXPECT_EQ(root->m_nMargin, 7);

  // The same orientation: wrapped in a column with no gap and no margin.
  Mgr::CPane inner = mgr.pane(Mgr::HORIZONTAL);
  inner->addItem(ctrl);
  root << inner;
  ASSERT_EQ(root->m_items.size(), 1u);
  // The cast tells a nested pane from a plain item, for which it would give null.
  auto* wrap = dynamic_cast<Mgr::Pane*>(root->m_items[0].GetPaneBase());
  ASSERT_NE(wrap, nullptr);
  EXPECT_EQ(wrap->getOrientation(), Mgr::VERTICAL);
  EXPECT_EQ(wrap->m_nGap, 0);
  EXPECT_EQ(wrap->m_nMargin, 0);
  ASSERT_EQ(wrap->m_items.size(), 1u);
  // The wrapper holds the very pane that was passed in, not a copy.
  EXPECT_EQ(wrap->m_items[0].GetPaneBase(), inner.GetPane());

  // With a single item there is no gap to count, so the minimum width is 60 plus two margins of 2,
  // the 64 expected below.
  Mgr::CPane col = mgr.pane(Mgr::VERTICAL, Mgr::GREEDY, 5, 2);
  col->addItem(ctrl);
  root->addPane(col, Mgr::FIXED_W, 0);
  EXPECT_EQ(col->m_nCross, 64) << "fixed with no size: its own minimum width";
  root->addPane(col, Mgr::REL_W, 2);
  EXPECT_EQ(col->m_nCross, 5) << "relative: at least 5 percent";
  // The 33 is set when the pane is created, and the 90 passed to addPane does not replace it.
  Mgr::CPane set = mgr.pane(Mgr::VERTICAL, Mgr::GREEDY, 5, 0, 33);
  root->addPane(set, Mgr::FIXED_W, 90);
  EXPECT_EQ(set->m_nCross, 33) << "a fixed size given keeps the pane's own";
}

TEST(ZetLayoutArithmetic, HandlesCountTheirPane) {
  // Reports its own destruction through a flag. The flag is declared outside the block below, so
  // it still exists when the last handle lets go.
  struct Watch : Mgr::Pane {
    Watch(Mgr* m, bool* gone) : Pane(m, Mgr::VERTICAL), m_gone(gone) {}
    ~Watch() override { *m_gone = true; }
    bool* m_gone;
  };
  Mgr mgr;
  bool gone = false;
  {
    Mgr::CPane a(new Watch(&mgr, &gone));
    // The base handle shares the pane with the first one, so either alone keeps it alive.
    Mgr::CPaneBase b = a.ConvertBase();
    {
      Mgr::CPane c = a;
      // After this c and b hold the pane, and after the inner block b alone.
      a = Mgr::CPane();
      EXPECT_FALSE(a.IsValid());
      EXPECT_TRUE(!a);
    }
    EXPECT_FALSE(gone) << "the base handle still holds it";
    Mgr::CPane root = mgr.CreateRoot(Mgr::HORIZONTAL);
    root->addPane(b);
    b = Mgr::CPaneBase();
    EXPECT_FALSE(gone) << "held as an item of the root";
    // Drops the manager's handle to the root. The local handle is then the last, and when it ends
    // with the block, the root goes and takes its item, the watched pane, with it.
    mgr.m_root = Mgr::CPane();
  }
  EXPECT_TRUE(gone);
}

// The controls span x 10 to 60, 90 to 140 and 40 to 90, and y 10 to 30, 40 to 65 and 20 to 40.
// Between a and b that leaves 90 - 60 - 2 * 5 = 20 across and 40 - 30 - 2 * 5 = 0 down. The
// overlapping control starts 30 right of a and 10 below it.
TEST(ZetLayoutArithmetic, SpacersMeasuredFromControls) {
  Host host;
  Mgr mgr(&host.m_wnd);
  CWnd* a = host.Child(10, 10, 50, 20);
  CWnd* b = host.Child(90, 40, 50, 25);
  CWnd* overlap = host.Child(40, 20, 50, 20);
  struct Case {
    Mgr::layOrientation o;
    CWnd *first, *second;
    DWORD mode;
    int width, height;
  } cases[] = {
      {Mgr::HORIZONTAL, a, b, Mgr::FIXED_W, 20, 0},         // 30 apart, less two gaps
      {Mgr::HORIZONTAL, a, overlap, Mgr::FIXED_W, 30, 0},   // starts before a ends: start to start
      {Mgr::VERTICAL, a, b, Mgr::FIXED_H, 0, 0},            // 10 apart vertically: 0
      {Mgr::VERTICAL, a, overlap, Mgr::FIXED_H, 0, 10},
  };
  for (const Case& c : cases) {
    Mgr::CPaneBase s = mgr.itemSpaceBetween(c.o, c.first, c.second);
    auto* item = dynamic_cast<Mgr::PaneItem*>(s.GetPaneBase());
    ASSERT_NE(item, nullptr);
    // A spacer is an item without a control; it only takes up room in the pane.
    EXPECT_TRUE(item->isDummy());
    EXPECT_EQ(item->modeResize(), c.mode);
    EXPECT_EQ(item->m_nWidth, c.width);
    EXPECT_EQ(item->m_nHeight, c.height);
  }
  // The handles are kept in variables because they own the items; the plain pointers taken from
  // them below would otherwise dangle. The children's ids start at 1000, so 4242 matches none of
  // them.
  Mgr::CPaneBase likeH = mgr.itemSpaceLike(Mgr::VERTICAL, b), growH = mgr.itemGrowing(Mgr::HORIZONTAL),
                 fixedH = mgr.itemFixed(Mgr::VERTICAL, 12), missingH = mgr.item(4242u, Mgr::FIXED, 30, 40);
  auto* like = dynamic_cast<Mgr::PaneItem*>(likeH.GetPaneBase());
  EXPECT_EQ(like->m_nHeight, 25);
  EXPECT_EQ(like->modeResize(), (DWORD)Mgr::FIXED_H);
  EXPECT_EQ(growH->modeResize(), (DWORD)Mgr::FIXED_H) << "grows along a row";
  auto* fixed = dynamic_cast<Mgr::PaneItem*>(fixedH.GetPaneBase());
  EXPECT_EQ(fixed->m_nHeight, 12);
  EXPECT_EQ(fixed->getMinConstrainVert(), 12);
  // An id that is not a child: a spacer of the sizes given.
  auto* missing = dynamic_cast<Mgr::PaneItem*>(missingH.GetPaneBase());
  EXPECT_TRUE(missing->isDummy());
  EXPECT_EQ(missing->m_nWidth, 30);
}

}  // namespace
