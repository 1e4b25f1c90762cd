// The drawable element: handles and their cursors, the tracker, hit and intersection
// tests, moving a side, the stock copy and showing with children.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../chart_test_support.h"
#include "KqDrawObj.h"
#include "TestView.h"
#include "kr/recording_dc.h"

using charttest::Stock;

namespace {

// A view that notes the invalid rectangle of each repaint request, and zooms document
// coordinates by two on the way to the client.
class NotingView : public CTestView {
 public:
  void InvalObject(CKqBase* obj) override {
    CTestView::InvalObject(obj);
    invalid.push_back(obj->GetInvalidRect());
  }
  void DocToClient(CPoint& pt) override {
    if (zoom) pt = CPoint(pt.x * 2, pt.y * 2);
  }
  void ClientToDoc(RECT* r) override {
    if (zoom) *r = CRect(r->left / 2, r->top / 2, r->right / 2, r->bottom / 2);
  }
  std::vector<CRect> invalid;
  bool zoom = false;
};

}  // namespace

TEST(KqDrawObjHandles, PointsAndCursorsRunClockwiseFromTopLeft) {
  CKqDrawObj obj(CRect(0, 0, 11, 5));
  EXPECT_EQ(obj.GetHandleCount(), 8);
  const struct {
    int handle;
    CPoint at;
    LPCSTR cursor;
  } cases[] = {
      {1, {0, 0}, IDC_SIZENWSE},  {2, {5, 0}, IDC_SIZENS},   {3, {11, 0}, IDC_SIZENESW},
      {4, {11, 2}, IDC_SIZEWE},   {5, {11, 5}, IDC_SIZENWSE}, {6, {5, 5}, IDC_SIZENS},
      {7, {0, 5}, IDC_SIZENESW},  {8, {0, 2}, IDC_SIZEWE},    {0, {0, 0}, nullptr},
      {9, {0, 0}, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(obj.GetHandle(c.handle), c.at) << c.handle;
    const HCURSOR want = c.cursor != nullptr ? ::LoadCursor(nullptr, c.cursor) : nullptr;
    EXPECT_EQ(obj.GetHandleCursor(c.handle), want) << c.handle;
  }
  EXPECT_NE(obj.GetHandleCursor(1), nullptr);
  EXPECT_NE(obj.GetHandleCursor(1), obj.GetHandleCursor(3));
  // Handles of a rectangle with negative corners still halve toward zero.
  CKqDrawObj negative(CRect(-7, -5, 0, 0));
  EXPECT_EQ(negative.GetHandle(2), CPoint(-4, -5));
  EXPECT_EQ(negative.GetHandle(8), CPoint(-7, -3));
}

TEST(KqDrawObjHandles, HandleSquaresGoThroughTheViewAndTheLowerHandleWins) {
  CKqDrawObj obj(CRect(0, 0, 4, 4));
  EXPECT_EQ(obj.GetHandleRect(2, nullptr), CRect(-1, -3, 5, 3));
  // (1, 0) lies in the squares of handles 1 and 2 and of 8 below them.
  EXPECT_EQ(obj.HitTest(CPoint(1, 0), nullptr, 0, 0), 1);
  EXPECT_EQ(obj.HitTest(CPoint(6, 1), nullptr, 0, 0), 3);
  EXPECT_EQ(obj.HitTest(CPoint(20, 20), nullptr, 0, 0), 0);

  NotingView view;
  view.zoom = true;
  CKqDrawObj wide(CRect(0, 0, 20, 10));
  // Handle 4 at (20, 5) is (40, 10) on the client; its square there comes back halved.
  EXPECT_EQ(wide.GetHandleRect(4, &view), CRect(18, 3, 21, 6));
  EXPECT_EQ(wide.HitTest(CPoint(18, 3), &view, 0, 0), 4);
  EXPECT_EQ(wide.HitTest(CPoint(17, 3), &view, 0, 0), 0);
}

namespace {
// A tool whose second handle is switched off, as tools with fewer points mark them.
class TwoPoint : public CKqDrawObj {
 public:
  using CKqDrawObj::CKqDrawObj;
  CPoint GetHandle(int handle) override { return handle == 2 ? CPoint(-1, -1) : CKqDrawObj::GetHandle(handle); }
};
}  // namespace

TEST(KqDrawObjTracker, OnlyAVisibleSelectedHitObjectDrawsItsHandles) {
  const struct {
    const char* what;
    int show;
    DWORD style;
    CKqDrawObj::TrackerState state;
    CRect area;
    bool intersects;
    size_t squares;
  } cases[] = {
      {"selected", 1, KQ_STYLE_SELECTED, CKqDrawObj::selected, {0, 0, 100, 100}, true, 8},
      {"active", 1, KQ_STYLE_SELECTED, CKqDrawObj::active, {0, 0, 100, 100}, true, 8},
      {"normal state", 1, KQ_STYLE_SELECTED, CKqDrawObj::normal, {0, 0, 100, 100}, true, 0},
      {"not selected", 1, 0, CKqDrawObj::selected, {0, 0, 100, 100}, true, 0},
      {"hidden", 0, KQ_STYLE_SELECTED, CKqDrawObj::selected, {0, 0, 100, 100}, false, 0},
      {"no hit", 1, KQ_STYLE_SELECTED | KQ_STYLE_NO_HIT, CKqDrawObj::selected, {0, 0, 100, 100}, false, 0},
      {"elsewhere", 1, KQ_STYLE_SELECTED, CKqDrawObj::selected, {60, 60, 100, 100}, false, 0},
      {"area upside down", 1, KQ_STYLE_SELECTED, CKqDrawObj::selected, {40, 40, 0, 0}, true, 8},
  };
  for (const auto& c : cases) {
    CKqDrawObj obj(CRect(10, 10, 50, 30));
    obj.AddStyle(c.style);
    obj.ShowObject(c.show, nullptr);
    EXPECT_EQ(obj.Intersects(c.area) != 0, c.intersects) << c.what;
    kr::gdi::RecordingDC rec(64, 64);
    CRect area = c.area;
    obj.DrawTracker(CDC::FromHandle(rec), c.state, area);
    EXPECT_EQ(rec.Count("PatBlt"), c.squares) << c.what;
  }

  // An empty rectangle never intersects, even when turned round it is a line.
  CKqDrawObj line(CRect(10, 10, 50, 10));
  EXPECT_FALSE(line.Intersects(CRect(0, 0, 100, 100)));

  // Each square is the 5 x 5 block from 2 pixels above and left of the handle, inverted;
  // a handle at (-1, -1) gets none.
  TwoPoint tool(CRect(10, 10, 50, 30));
  tool.AddStyle(KQ_STYLE_SELECTED);
  kr::gdi::RecordingDC rec(64, 64);
  CRect area(0, 0, 64, 64);
  tool.DrawTracker(CDC::FromHandle(rec), CKqDrawObj::selected, area);
  const auto squares = rec.CallsNamed("PatBlt");
  ASSERT_EQ(squares.size(), 7u);
  EXPECT_EQ(squares[0].ints, (std::vector<long long>{8, 8, 5, 5, DSTINVERT}));
  EXPECT_EQ(squares[1].ints[0], 48);  // handle 3: handle 2 was skipped
  EXPECT_EQ(::GetPixel(rec, 8, 8), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(rec, 12, 12), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(rec, 13, 13), RGB(255, 255, 255));
}

TEST(KqDrawObjMoving, EachHandleMovesItsOwnSides) {
  const CPoint to(5, 60);
  const struct {
    int handle;
    CRect result;
  } cases[] = {
      {1, {5, 60, 50, 40}},  {2, {10, 60, 50, 40}}, {3, {10, 60, 5, 40}},  {4, {10, 10, 5, 40}},
      {5, {10, 10, 5, 60}},  {6, {10, 10, 50, 60}}, {7, {5, 10, 50, 60}},  {8, {5, 10, 50, 40}},
      {0, {5, 60, 50, 40}},  {12, {5, 60, 50, 40}},
  };
  for (const auto& c : cases) {
    CKqDrawObj obj(CRect(10, 10, 50, 40));
    obj.MoveHandleTo(c.handle, to, nullptr, 0);
    EXPECT_EQ(obj.GetPosition(), c.result) << c.handle;
  }

  // With a view, the old place and then the new one are repainted.
  NotingView view;
  CKqDrawObj obj(CRect(10, 10, 50, 40));
  obj.MoveHandleTo(6, CPoint(0, 45), &view, 0);
  ASSERT_EQ(view.invalid.size(), 2u);
  EXPECT_EQ(view.invalid[0], CRect(10, 10, 50, 40));
  EXPECT_EQ(view.invalid[1], CRect(10, 10, 50, 45));
  EXPECT_EQ(obj.GetInvalidRect(), CRect(10, 10, 50, 45));

  obj.ResetSize(CSize(7, 3), nullptr);
  EXPECT_EQ(obj.GetPosition(), CRect(10, 10, 17, 13));
}

TEST(KqDrawObjStock, CopyIsOwnAndOnlyTheSameCodeUpdatesIt) {
  CKqDrawObj obj;
  StockUserInfo mine = Stock(0x1101, "600000");
  std::strcpy(mine.m_stockName, "first");
  EXPECT_EQ(obj.UpdateStock(&mine), 0);  // no copy yet
  obj.SetStock(nullptr);
  EXPECT_EQ(obj.GetStock(), nullptr);

  obj.SetStock(&mine);
  ASSERT_NE(obj.GetStock(), nullptr);
  EXPECT_NE(obj.GetStock(), &mine);
  std::strcpy(mine.m_stockName, "changed");
  EXPECT_STREQ(obj.GetStock()->m_stockName, "first");

  StockUserInfo other = Stock(0x1101, "600001");
  std::strcpy(other.m_stockName, "other");
  EXPECT_EQ(obj.UpdateStock(&other), 0);
  EXPECT_EQ(obj.GetStock()->GetCode(), "600000");
  EXPECT_STREQ(obj.GetStock()->m_stockName, "first");
  // Another market with the same digits is another stock.
  StockUserInfo elsewhere = Stock(0x1201, "600000");
  EXPECT_EQ(obj.UpdateStock(&elsewhere), 0);

  EXPECT_EQ(obj.UpdateStock(&mine), 1);
  EXPECT_STREQ(obj.GetStock()->m_stockName, "changed");
  obj.Delete();
  EXPECT_EQ(obj.GetStock(), nullptr);
}

namespace {
class Counted : public CKqDrawObj {
 public:
  explicit Counted(bool* gone) : m_gone(gone) {}
  ~Counted() override { *m_gone = true; }
  bool* m_gone;
};
}  // namespace

TEST(KqDrawObjShow, ChildrenFollowAndTheViewRepaintsOnce) {
  NotingView view;
  CKqDrawObj parent(CRect(0, 0, 40, 40));
  CKqDrawObj child(CRect(5, 5, 10, 10));
  parent.AddObj(&child);
  parent.ShowObject(0, &view);
  EXPECT_EQ(parent.IsShow(), 0);
  EXPECT_EQ(child.IsShow(), 0);
  // The child's plain show repaints the child, then the parent repaints itself.
  ASSERT_EQ(view.invalid.size(), 2u);
  EXPECT_EQ(view.invalid[0], CRect(5, 5, 10, 10));
  EXPECT_EQ(view.invalid[1], CRect(0, 0, 40, 40));
  parent.ShowObject(0, &view);
  EXPECT_EQ(view.invalid.size(), 2u);

  bool gone = false;
  (new Counted(&gone))->Remove();
  EXPECT_TRUE(gone);
}

TEST(KqDrawObjArchive, ReadingTakesTheArchivesDocument) {
  CKqDrawObj stored(CRect(1, 2, 3, 4));
  const std::string bytes = charttest::Stored([&](CArchive& ar) { stored.Serialize(ar); });
  EXPECT_EQ(bytes.size(), 49u);
  // The document is only kept, never used, so any address tells it apart.
  int marker = 0;
  CDocument* document = reinterpret_cast<CDocument*>(&marker);
  CKqDrawObj loaded;
  EXPECT_EQ(charttest::Loaded(bytes,
                              [&](CArchive& ar) {
                                ar.m_pDocument = document;
                                loaded.Serialize(ar);
                              }),
            -1);
  EXPECT_EQ(loaded.m_pDocument, document);
  EXPECT_EQ(loaded.GetPosition(), CRect(1, 2, 3, 4));
}
