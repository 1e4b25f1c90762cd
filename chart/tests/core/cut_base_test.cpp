// The page region base: which child gets an event, maximising and restoring, the active
// state, the data box, the exclusive-or cross-hair and the time texts of a session table.
#include <gtest/gtest.h>

#include <vector>

#include "../figures/line_figure.h"
#include "../graphics/drawing_test_support.h"
#include "CutBase.h"
#include "DrawBox.h"
#include "DrawSplitter.h"
#include "DrawTip.h"
#include "DrawTechKLine.h"
#include "market_fixture.h"

namespace {

// A child that answers every event with its own number.
class Probe : public CKqDrawObj {
 public:
  // The types say which events the child accepts. The numbers start at 1, so an answer of 0 means
  // that no child was reached.
  Probe(int n, const CRect& rect, short types) : CKqDrawObj(rect), n_(n) { SetObjType(types); }
  int MouseDown(UINT, CPoint, jwRefMouseMsg*) override { return n_; }
  int MouseDBDown(UINT, CPoint, jwRefMouseMsg*) override { return n_; }
  int OnCursor(UINT, CPoint) override { return n_; }
  int RButtonUp(UINT, CPoint, CKqView*, jwRefMouseMsg*) override { return n_; }

 private:
  int n_;
};

// Opens the base's protected lists to the tests and lets them choose the top, bottom and current
// figure directly, instead of deriving them from a page.
class Region : public CCutBase {
 public:
  explicit Region(CKqView* view = nullptr) : CCutBase(CRect(0, 0, 200, 150), nullptr, view, 0) {}
  void Child(CKqBase* child) { AddObj(child); }
  // Enters the figure twice: in m_ayFigure, the list of figures, and among the children that share
  // showing, hiding and the view.
  CDrawTechKLine* Figure(const CRect& rect) {
    auto* f = new CDrawTechKLine;
    f->SetRect(rect);
    m_ayFigure.Add(f);
    AddObj(f);
    return f;
  }
  void Splitter(CKqDrawObj* s) {
    m_aySplitter.Add(s);
    AddObj(s);
  }
  CDrawTechKLine* GetTopFigure() override { return top; }
  CDrawTechKLine* GetBottomFigure() override { return bottom; }
  CDrawTechKLine* GetCurrentFigure() override { return current; }
  // Records the request, so the tests can count resets without moving a real cursor.
  void SetCursorPos(int x, int y, CKqView*) override { cursorResets.push_back(CPoint(x, y)); }

  CDrawTechKLine* top = nullptr;
  CDrawTechKLine* bottom = nullptr;
  CDrawTechKLine* current = nullptr;
  std::vector<CPoint> cursorResets;
};

class SizingView : public charttest::LinesView {
 public:
  // Only counts the call. No layout follows from it, so a test that needs the new sizes calls
  // ReSize itself.
  void SetSize(CRect, int) override { ++layouts; }
  bool Holds(CKqDrawObj* obj) { return m_lsObj.Find(obj) != nullptr; }
  int layouts = 0;
};

// Mouse-down and cursor events look for a child of the right type, while double click and right
// button take the first shown child under the point whatever its type. That is why the untyped
// child answers 4 to a double click but 0 to mouse-down.
TEST(CutBase, EventsGoToTheFirstShownChildOfTheirType) {
  const CRect left(0, 0, 100, 100);
  Probe hidden(1, left, KQ_OBJ_MOUSE_AND_CURSOR);
  Probe cursorOnly(2, left, KQ_OBJ_CURSOR);
  Probe downOnly(3, left, KQ_OBJ_MOUSE_DOWN);
  Probe untyped(4, CRect(100, 0, 200, 100), 0);
  // This child comes first and accepts both kinds of event, so it would win each case on the left
  // if hidden children weren't passed over.
  hidden.AddStyle(KQ_STYLE_HIDDEN_BY_MAX);
  // Declared after the probes, so it is destroyed before them and never holds pointers to dead
  // children.
  Region region;
  for (Probe* p : {&hidden, &cursorOnly, &downOnly, &untyped}) region.Child(p);

  const CPoint inLeft(10, 10), inRight(150, 10), outside(10, 120);
  const struct {
    const char* event;
    CPoint pt;
    int expected;
  } cases[] = {
      {"down", inLeft, 3},     {"cursor", inLeft, 2}, {"double", inLeft, 2}, {"rbutton", inLeft, 2},
      {"down", inRight, 0},    {"cursor", inRight, 0}, {"double", inRight, 4}, {"rbutton", inRight, 4},
      {"double", outside, 0},
  };
  for (const auto& c : cases) {
    const std::string e = c.event;
    const int got = e == "down"     ? region.MouseDown(0, c.pt, nullptr)
                    : e == "cursor" ? region.OnCursor(0, c.pt)
                    : e == "double" ? region.MouseDBDown(0, c.pt, nullptr)
                                    : region.OnRButtonUp(0, c.pt);
    EXPECT_EQ(got, c.expected) << e << " at " << c.pt.x << "," << c.pt.y;
  }
}

// The same call to OnOpen switches both ways. Each switch changes which children are shown and
// registered in the view, and asks the view for one layout.
TEST(CutBase, OpenTwiceMaximisesThenRestoresEveryChild) {
  SizingView view;
  Region region(&view);
  CDrawTechKLine* price = region.Figure(CRect(0, 0, 200, 100));
  CDrawTechKLine* volume = region.Figure(CRect(0, 103, 200, 150));
  auto* splitter = new CDrawYSplitter(CRect(0, 100, 200, 103), &view, &region);
  region.Splitter(splitter);
  ASSERT_EQ(region.AddObjToView(&view, 1), 1);

  region.OnOpen(volume, 0, &view);
  EXPECT_EQ(region.IsMax(), 1);
  EXPECT_EQ(region.GetMaxObj(), volume);
  EXPECT_TRUE(volume->IsShow());
  EXPECT_FALSE(price->IsShow());
  EXPECT_FALSE(splitter->IsShow());
  // The region stays registered while one of its figures is maximised; only the hidden children
  // leave the view.
  EXPECT_TRUE(view.Holds(volume) && view.Holds(&region));
  EXPECT_FALSE(view.Holds(price));
  EXPECT_EQ(view.layouts, 1);
  // The maximised child takes the whole region when the view lays it out.
  EXPECT_EQ(region.ReSize(CRect(0, 0, 200, 150), &view, 0), 1);

  region.OnOpen(volume, 0, &view);
  EXPECT_EQ(region.IsMax(), 0);
  for (CKqBase* child : {(CKqBase*)price, (CKqBase*)volume, (CKqBase*)splitter}) EXPECT_TRUE(child->IsShow());
  EXPECT_TRUE(view.Holds(price) && view.Holds(volume) && view.Holds(&region));
  EXPECT_EQ(view.layouts, 2);
  // ReSize answers 1 when it has a maximised child to stretch and 0 when there is none.
  EXPECT_EQ(region.ReSize(CRect(0, 0, 200, 150), &view, 0), 0);

  // A destroyed region leaves nothing of its own in the view.
  region.Delete();
  EXPECT_FALSE(view.Holds(price) || view.Holds(volume));
}

TEST(CutBase, BackAnswersTheActiveStateButNotTwo) {
  SizingView view;
  Region region(&view);
  const struct {
    int active, answer;
  } cases[] = {{1, 1}, {2, 0}, {0, 0}};
  for (const auto& c : cases) {
    region.Active(c.active);
    // OnBack reports the state it found and clears it, so the check for 0 below holds after each
    // round. State 2 is cleared too but answered with 0, as if nothing had been active.
    EXPECT_EQ(region.OnBack(), c.answer) << c.active;
    EXPECT_EQ(region.GetActive(), 0);
  }
  // One reset for each of the three rounds, the inactive one included, to (-1, -1), which lies
  // outside the region.
  EXPECT_EQ(region.cursorResets.size(), 3u);
  EXPECT_EQ(region.cursorResets.front(), CPoint(-1, -1));
}

TEST(CutBase, BoxFlagsZeroNeverMakeABox) {
  SizingView view;
  Region region(&view);
  // Has to come before AddObjToView, where the tips are expected to be made and registered.
  region.SetTipSwitch(1);
  ASSERT_EQ(region.AddObjToView(&view, 1), 1);
  EXPECT_EQ(region.GetBox(), nullptr);
  ASSERT_NE(region.GetHorTip(), nullptr);
  EXPECT_TRUE(region.GetHorTip()->IsStyle(KQ_STYLE_TIP_HAXIS));
  EXPECT_TRUE(region.GetVerTip()->IsStyle(KQ_STYLE_TIP_VAXIS));
  EXPECT_TRUE(view.Holds(region.GetHorTip()) && view.Holds(region.GetVerTip()));

  CStringArray texts;
  texts.Add("10.00");
  // A view and a text are both given here, so the zero flags alone decide that no box is made.
  region.SetBoxData(texts, nullptr, 0, &view, nullptr);
  EXPECT_EQ(region.GetBox(), nullptr);
  region.ShowBox(1, CRect(0, 0, 100, 100));  // nothing to show, nothing to fault

  // Non-zero flags from a view make the box, register it and show it.
  region.SetBoxData(texts, nullptr, 2, &view, nullptr);
  ASSERT_NE(region.GetBox(), nullptr);
  EXPECT_EQ(region.GetBoxFlags(), 2);
  EXPECT_TRUE(view.Holds(region.GetBox()));
  EXPECT_TRUE(view.Holds(&region)) << "the region registers itself again";
  // A first argument of 0 hides the box but still places it. With this rectangle it goes to the
  // left edge, 14 rows below the given top of 40, and its 50 columns end before the given left of
  // 60.
  region.ShowBox(0, CRect(60, 40, 180, 140));
  EXPECT_EQ(region.GetBox()->GetRect().left, 0);
  EXPECT_EQ(region.GetBox()->GetRect().top, 54);
  EXPECT_EQ(region.GetBox()->GetRect().Width(), 50);
  EXPECT_FALSE(region.GetBox()->IsShow());
}

// GetNeighbor goes through the splitter's attached panes: 512 asks for the one above and 0 for the
// one below. Without the two attach calls the splitter would have no panes to name.
TEST(CutBase, NeighbourAcrossTheHorizontalSplitter) {
  SizingView view;
  Region region(&view);
  CDrawTechKLine* above = region.Figure(CRect(0, 0, 200, 100));
  CDrawTechKLine* below = region.Figure(CRect(0, 103, 200, 150));
  auto* splitter = new CDrawYSplitter(CRect(0, 100, 200, 103), &view, &region);
  splitter->AttachAsAbovePane(above->GetID());
  splitter->AttachAsBelowPane(below->GetID());
  region.Splitter(splitter);
  EXPECT_EQ(region.GetNeighbor(512, below), above);
  EXPECT_EQ(region.GetNeighbor(0, above), below);
  // The pane above the splitter is the figure that asks, so the answer is null and not the figure
  // itself.
  EXPECT_EQ(region.GetNeighbor(512, above), nullptr) << "itself is no neighbour";
  EXPECT_EQ(region.FigureFromPoint(CPoint(10, 120)), below);
  // Row 101 lies on the splitter, between the figures, and belongs to neither.
  EXPECT_EQ(region.FigureFromPoint(CPoint(10, 101)), nullptr);
}

// The cross-hair is drawn by inverting pixels, so drawing it again at the same point restores the
// picture. Whole-picture snapshots check this, as a single wrong pixel would remain as a trace.
TEST(CutBase, CrossHairIsExclusiveOrAndNeedsAnActiveRegion) {
  Region region;
  region.top = region.Figure(CRect(0, 0, 200, 70));
  region.bottom = region.Figure(CRect(0, 80, 200, 150));
  charttest::Raster r(200, 150, RGB(0, 0, 0));
  // A coloured block on the black ground, crossed by the column at x 50, so that erasing must
  // bring back more than black.
  r.mem().FillSolidRect(20, 20, 60, 60, RGB(200, 30, 30));
  auto snapshot = [&r] {
    std::vector<COLORREF> px;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) px.push_back(r.Pixel(x, y));
    return px;
  };
  const std::vector<COLORREF> before = snapshot();

  CPoint pt(50, 100);
  region.DrawCursorLine(&r.mem(), pt, 1);
  EXPECT_EQ(snapshot(), before) << "inactive: nothing drawn";
  // An inactive call doesn't store the point either; otherwise a later erase could draw a line
  // that was never there.
  EXPECT_EQ(region.GetLastCursorPoint(), CPoint(-1, -1));

  region.Active(1);
  region.current = region.bottom;
  CPoint below(50, 400);
  region.DrawCursorLine(&r.mem(), below, 1);
  // The bottom figure ends at 150, which is left out, so 400 becomes 149, the last row inside.
  EXPECT_EQ(region.GetLastCursorPoint(), CPoint(50, 149)) << "y clamped into the figures";
  EXPECT_NE(r.Pixel(50, 10), RGB(0, 0, 0));
  EXPECT_NE(r.Pixel(120, 149), RGB(0, 0, 0));
  // Off both lines: the column is at 50 and the row at 149. A line at the wrong height would show
  // here.
  EXPECT_EQ(r.Pixel(120, 100), RGB(0, 0, 0));
  // Passes the same point again, so it must be clamped to the same row for the two drawings to
  // cancel out.
  region.DrawCursorLine(&r.mem(), below, 1);
  EXPECT_EQ(snapshot(), before) << "the second drawing erases the first";

  region.current = nullptr;
  CPoint nowhere(50, 75);  // between the figures: no current figure
  region.DrawCursorLine(&r.mem(), nowhere, 1);
  EXPECT_EQ(snapshot(), before);
}

// Each session lasts 120 minutes and position 0 is 9:30, so 120 is both 11:30 and 13:00, 121 is
// 13:01 and 235 is 14:55.
TEST(CutBase, TimeTextsOverTheSessionTable) {
  // 9:30 to 11:30 and 13:00 to 15:00 on 5 January.
  ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1101, "A股"}}, {{0x1101, "600000", "浦发", 1000}}),
            nullptr);
  const StockUserInfo* stock = CStockManager::GetStockUserInfo("600000", 0x1101, 0x11, 0);
  ASSERT_NE(stock, nullptr);
  Region region;
  CString text;
  EXPECT_EQ(region.GetTimeByPos(0, text, 3), "") << "no stock";
  // The cast is needed because SetStock takes a pointer that isn't const.
  region.SetStock(const_cast<StockUserInfo*>(stock));

  // At the break, position 120, kinds 3 and 4 name both times, while 1 and 2 give only 11:30 with
  // the date. Kinds 3 and 4 differ at 235, where 4 answers 14:59. Positions outside the table, -1
  // and 500, give an empty text.
  const struct {
    int pos, kind;
    const char* text;
  } cases[] = {
      {0, 1, "01/05-09:30"}, {0, 3, "09:30"},         {0, 4, "09:30"},        {0, 0, "01050930"},
      {121, 1, "01/05-13:01"}, {120, 3, "11:30/13:00"}, {120, 4, "11:30/13:00"}, {120, 1, "01/05-11:30"},
      {120, 2, "01051130"},  {235, 3, "14:55"},         {235, 4, "14:59"},      {-1, 3, ""},
      {500, 1, ""},
  };
  for (const auto& c : cases) {
    // Filled beforehand to show that the call replaces the text even when its answer is empty.
    text = "stale";
    EXPECT_EQ(region.GetTimeByPos(c.pos, text, c.kind), c.text) << c.pos << " kind " << c.kind;
    EXPECT_EQ(text, c.text);
  }
  CStockManager::FreeStock();
  EXPECT_EQ(region.GetTimeByPos(0, text, 3), "") << "the market is gone";
}

TEST(CutBase, ArchiveKeepsTheStock) {
  StockUserInfo stock;
  stock.m_stockCode.m_marketType = 0x1101;
  // Copies the six characters without a terminator; GetCode must still answer exactly these six.
  memcpy(stock.m_stockCode.m_code, "600000", 6);
  // The cast gives both entries one type, so the loop can run with a stock and without one.
  for (StockUserInfo* given : {&stock, (StockUserInfo*)nullptr}) {
    Region stored;
    stored.SetStock(given);
    CMemFile file;
    {
      // The inner block closes the archive, which flushes its buffer into the file before the file
      // is rewound and read.
      CArchive ar(&file, CArchive::store);
      stored.Serialize(ar);
    }
    file.SeekToBegin();
    Region loaded;
    // Starts with a stock, so a null afterwards shows that loading cleared it and not that it was
    // never set.
    loaded.SetStock(&stock);
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
    if (given == nullptr) {
      EXPECT_EQ(loaded.GetStock(), nullptr);
    } else {
      ASSERT_NE(loaded.GetStock(), nullptr);
      EXPECT_EQ(loaded.GetStock()->GetCode(), "600000");
      EXPECT_EQ(loaded.GetStock()->m_stockCode.m_marketType, 0x1101);
    }
  }
}

}  // namespace
