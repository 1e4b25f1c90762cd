// The view mixin: periods, the page stock list, the current object's commands and the
// archive forms.
#include <gtest/gtest.h>

#include "../chart_test_support.h"
#include "KqDrawObj.h"
#include "TestView.h"

using charttest::Loaded;
using charttest::Stock;
using charttest::Stored;

// Periods run in a ring from 1 to 9, so 9 is followed by 1. Values outside it, such as 0 and 12,
// give 6 in both directions.
TEST(KqViewPeriods, CycleAndSetPeriod) {
  CTestView view;
  struct {
    short p;
    short next, prev;
  } cases[] = {{1, 2, 9}, {9, 1, 8}, {5, 6, 4}, {0, 6, 6}, {12, 6, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(view.GetNextPeriod(c.p), c.next) << c.p;
    EXPECT_EQ(view.GetPreviousPeriod(c.p), c.prev) << c.p;
  }
  view.GetPageInfo()->m_nOptions = 0x12340504;
  EXPECT_EQ(view.SetPeriod(7), 0x0500);
  EXPECT_EQ(view.GetPeriod(), 7);
  // From 0x12340504 the top byte 0x12 stays, the next byte 0x34 becomes 0x03, and the low word
  // becomes the new period, 7.
  EXPECT_EQ((uint32_t)view.GetPageInfo()->m_nOptions, 0x12030007u);
  // With -1 the view's own period is the starting point, here the 7 just set.
  EXPECT_EQ(view.GetNextPeriod(-1), 8);
  EXPECT_EQ(view.GetPreviousPeriod(-1), 6);
  // A multi-view keeps 1 in the upper word.
  view.AddViewStyle(2, 0);
  view.SetPeriod(3);
  EXPECT_EQ((uint32_t)view.GetPageInfo()->m_nOptions, 0x00010003u);
}

// Two entries share the code 600001 in different markets, so the index returned tells which of
// them was picked.
TEST(KqViewStocks, PageStockListWrapsAndKeepsItsOwnList) {
  CTestView view;
  StockUserInfo a = Stock(0x1101, "600000"), b = Stock(0x1101, "600001"), c = Stock(0x1201, "600001");
  CKqView::StockArray list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  PageViewInfo info;
  std::memcpy(info.m_szCode, "600001", 6);
  // The last entry with the code, whatever its market.
  EXPECT_EQ(view.AddPageStock(&info, &list, -1), 2);
  // Each call moves the current position: from index 2 forward wraps to 0, back from 0 wraps to 2,
  // and back again gives 1.
  EXPECT_EQ(view.GetPrevNextStock(nullptr, 1), &a);
  EXPECT_EQ(view.GetPrevNextStock(nullptr, 0), &c);
  EXPECT_EQ(view.GetPrevNextStock(nullptr, 0), &b);
  CKqView::StockArray* own = view.GetAyStock();
  // Here the source is the view's own list, so emptying it before copying would lose the entries;
  // the size checks that there are still three.
  EXPECT_EQ(view.AddPageStock(&info, own, 0), 1);
  EXPECT_EQ(own->GetSize(), 3);
  EXPECT_EQ(view.AddPageStock(nullptr, &list, 5), 0);
  view.EmptyPageStock();
  // No list and no frame: no next stock.
  EXPECT_EQ(view.GetPrevNextStock(&a, 1), nullptr);
}

namespace {
// Records each command with its argument in the order received, in place of carrying it out.
class Drawn : public CKqDrawObj {
 public:
  int DrawObjOperate(CKqView*, DrawOperate op, int n) override {
    ops.push_back({op, n});
    return 1;
  }
  std::vector<std::pair<int, int>> ops;
};
}  // namespace

TEST(KqViewObjects, CommandsGoToTheCurrentObjectAndItsArchive) {
  CTestView view;
  EXPECT_EQ(view.OnDrawObjDelete(), 0);
  const std::string none = Stored([&](CArchive& ar) { view.SerializeEx(ar); });
  // Without a current object the archive is a single zero byte. Reading it back gives -1, which
  // stands for no archive exception.
  EXPECT_EQ(none, std::string(1, '\0'));
  EXPECT_EQ(Loaded(none, [&](CArchive& ar) { view.SerializeEx(ar); }), -1);

  Drawn obj;
  view.SetCurObj(&obj);
  view.OnDrawObjProperty();
  view.OnDrawObjCopy();
  view.OnDrawObjDelete();
  view.OnDrawObjDeleteAll();
  view.OnDrawObjList();
  view.OnRectInfo();
  // The operations arrive in the order called; the first three pass 0 and the last three pass 1.
  const std::vector<std::pair<int, int>> want = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}};
  EXPECT_EQ(obj.ops, want);
  const std::string one = Stored([&](CArchive& ar) { view.SerializeEx(ar); });
  // A leading byte of 1 says that an object follows, and the object itself takes 49 bytes.
  EXPECT_EQ(one.size(), 1u + 49u);
  EXPECT_EQ(one[0], 1);

  view.SetType(CKqView::PageKLine);
  view.SetCutSplType(CKqView::CutVer);
  view.GetPageInfo()->m_nPageType = 21;
  // The qualified call runs the mixin's own form, whatever the test view may override.
  const std::string page = Stored([&](CArchive& ar) { view.CKqView::Serialize(ar); });
  // These sizes pin the stored layout: a field added or widened would change them.
  EXPECT_EQ(page.size(), 8u + 72u);
  CTestView back;
  EXPECT_EQ(Loaded(page, [&](CArchive& ar) { back.CKqView::Serialize(ar); }), -1);
  EXPECT_TRUE(back.IsType(CKqView::PageKLine));
  EXPECT_TRUE(back.IsCutVer());
  EXPECT_EQ(back.GetPageInfo()->m_nPageType, 21);
  // Only 40 of the 80 bytes are given, so the load must stop with an end-of-file exception rather
  // than pass as complete.
  EXPECT_EQ(Loaded(page.substr(0, 40), [&](CArchive& ar) { back.CKqView::Serialize(ar); }), CArchiveException::endOfFile);
}
