// Page creation over a test view that plays the host: each page type's builder, page kind
// and page class, the type adjustments, the history and going back, shared page objects,
// and the release of page objects.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "CreatedDrawObjInfo.h"
#include "CutRMainManager.h"
#include "CutStarField.h"
#include "CutStockTrend.h"
#include "CutTechAnalysis.h"
#include "DrawRBasicInfo.h"
#include "KqDrawObj.h"
#include "PageTestView.h"
#include "kr/clock.h"
#include "market_fixture.h"

namespace {

// Counts its destructions, to show what is freed and how often.
template <class Base>
class Counted : public Base {
 public:
  // The counter belongs to the test and must outlive the object, which writes to it while being
  // destroyed.
  explicit Counted(int* deaths) : m_pDeaths(deaths) {}
  ~Counted() override { ++*m_pDeaths; }

 private:
  int* m_pDeaths;
};

class PageCreate : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process keeps a pointer to this fixture's clock, so TearDown has to take it back before
    // the fixture is gone.
    kr::SetProcessClock(&clock_);
    using sysbench_test::AddMarket;
    // The market has an index group 0x1100 and a stock group 0x1101, with one code in each. Any
    // other code, such as 999999, is unknown to the pages.
    ASSERT_NE(AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                        {{0x1100, "000001", "上证指数"}, {0x1101, "600000", "浦发"}}),
              nullptr);
    view_.SetMainWnd(&frame_);
  }
  void TearDown() override {
    // The view goes first, since its pages were opened on the stocks that FreeStock releases.
    view_.Delete();
    CStockManager::FreeStock();
    kr::SetProcessClock(nullptr);
  }
  static PageViewInfo Page(int type, const char* code = "600000", short market = 0x1101, int options = 0) {
    PageViewInfo p;
    p.m_nPageType = type;
    p.m_nOptions = options;
    p.m_nMarket = market;
    // At most six bytes are copied, so a full code such as 600000 is copied without a terminating
    // zero.
    std::memcpy(p.m_szCode, code, strnlen(code, 6));
    return p;
  }
  static PageViewInfo Index(int type) { return Page(type, "000001", 0x1100); }
  // The descriptor is taken by value because CreatePage wants a pointer it can write through;
  // adjustments are read back from the view's own descriptor.
  int Create(PageViewInfo p, int trend = 0) { return view_.CreatePage(&p, 1, 1, nullptr, trend); }
  // Counted declares no runtime class of its own, so a counted object reports the name of its
  // base.
  static const char* ClassOf(CKqDrawObj* obj) { return obj != nullptr ? obj->GetRuntimeClass()->m_lpszClassName : "none"; }

  kr::ManualClock clock_;
  CPageTestFrame frame_;
  CPageTestView view_;
};

TEST_F(PageCreate, EachTypeGetsItsBuilderKindAndClass) {
  // The slot count lies one past the last slot, so it can mean that no slot is used.
  constexpr auto kNone = CKqView::ObjPageObjectCount;
  // The last column counts notices to the frame, which do not depend on a page being built: 112
  // builds nothing and still gives one, 100 and 133 give none. Type 272 appears twice because its
  // options choose between two host tables.
  const struct {
    PageViewInfo page;
    int kind;
    CKqView::PageObject slot;  // where the page object goes, kNone for the host's pages
    const char* cls;           // its class, or the host call that built the page
    int notices;
  } rows[] = {
      {Index(16), CKqView::PageIndexTrend, CKqView::ObjIndexTrend, "CCutMajorIndexTrend", 1},
      {Index(40), CKqView::PageIndexTrend, CKqView::ObjIndexTrend, "CCutMajorIndexTrend", 1},
      {Index(18), CKqView::PageIndexTrendEx, CKqView::ObjIndexTrend, "CCutMajorIndexTrend", 1},
      {Index(21), CKqView::PageIndexBreadth, CKqView::ObjIndexBreadth, "CCutMajorIndexADLBBI", 1},
      {Index(24), CKqView::PageMultiIndex, CKqView::ObjMultiIndex24, "CCutMulIndex", 1},
      {Index(33), CKqView::PageMultiIndex, CKqView::ObjMultiIndex33, "CCutMulIndex", 1},
      {Index(34), CKqView::PageMultiIndex, CKqView::ObjShSzIndex, "CCutSHSZIndex", 1},
      {Index(36), CKqView::PageIndexKLine, CKqView::ObjKLine, "CCutTechAnalysis", 1},
      {Page(105), CKqView::PageKLine, CKqView::ObjKLine, "CCutTechAnalysis", 1},
      {Page(96), CKqView::PageTrend, CKqView::ObjTrend, "CCutStockTrend", 1},
      {Page(113), CKqView::PageTrend, CKqView::ObjTrend, "CCutStockTrend", 1},
      {Page(114), CKqView::PageStarField, CKqView::ObjStarField, "CCutStarField", 1},
      {Page(116), CKqView::PageGann, CKqView::ObjGann, "CCutGannAnalysis", 1},
      {Page(132), CKqView::PageTable, CKqView::ObjBasicInfo, "CDrawRBasicInfo", 1},
      {Page(97), CKqView::PageTable, kNone, "AddDetailTable", 1},
      {Page(130), CKqView::PageTable, kNone, "AddMultiTable", 1},
      {Page(131), CKqView::PageTable, kNone, "AddCaiWuReport", 1},
      {Page(136), CKqView::PageTable, kNone, "AddReportAnysisTable", 1},
      {Page(153), CKqView::PageTable, kNone, "AddPhaseSortReport", 1},
      {Page(256), CKqView::PageNone, kNone, "AddMultiChart", 1},
      {Page(272, "600000", 0x1101, 0x14A), CKqView::PageNone, kNone, "AddMultiSptTable", 1},
      {Page(272), CKqView::PageRanking, kNone, "AddMultiPaiMingTable", 1},
      {Page(80), CKqView::PageNone, kNone, "AddNews", 1},
      {Page(112), CKqView::PageNone, kNone, "", 1},
      {Page(100), CKqView::PageNone, kNone, "", 0},
      {Page(133), CKqView::PageNone, kNone, "", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("page type " + std::to_string(row.page.m_nPageType));
    // A new frame and new views for each row keep the logs, notice counts and slots of one page
    // type out of the next.
    CPageTestFrame frame;
    CPageTestView view, news;
    view.SetMainWnd(&frame);
    view.m_pNewsView = &news;
    PageViewInfo p = row.page;
    // The result is 0 for every row, whether a page was built or not, so only the state checked
    // below tells them apart.
    EXPECT_EQ(view.CreatePage(&p, 1, 1, nullptr, 0), 0);
    EXPECT_EQ(view.GetType(nullptr), row.kind);
    EXPECT_EQ(frame.m_nPagesCreated, row.notices);
    if (row.slot != kNone) {
      EXPECT_STREQ(ClassOf(view.GetPageObj(row.slot)), row.cls);
      EXPECT_EQ(view.GetDispObj(), view.GetPageObj(row.slot));
      EXPECT_TRUE(view.m_log.empty());
    } else {
      // The whole log is compared, so a second host call would fail the row as well as a wrong
      // one.
      EXPECT_EQ(view.m_log, *row.cls ? std::vector<std::string>{row.cls} : std::vector<std::string>{});
      EXPECT_EQ(view.GetDispObj(), nullptr);
    }
    // Only the news page tells the view it opened to show its F10 page.
    EXPECT_EQ(news.m_log.size(), row.page.m_nPageType == 80 ? 1u : 0u);
    view.Delete();
  }
}

TEST_F(PageCreate, TypeAdjustmentsAndOptions) {
  // An index asked for a stock's K-line gets the index K-line, and the other way round.
  Create(Index(105));
  EXPECT_EQ(view_.GetPageInfo()->m_nPageType, 36);
  EXPECT_EQ(view_.GetType(nullptr), CKqView::PageIndexKLine);
  Create(Page(36, "600000", 0x1101, 0x20003));
  EXPECT_EQ(view_.GetPageInfo()->m_nPageType, 105);
  // The K-line page puts its period back through the view, which marks the high word.
  EXPECT_EQ(view_.GetPageInfo()->m_nOptions & 0xFFFF, 0x0003) << "from 36 to 105 keeps the period";

  // The descriptor for 105 is the same as the one used above for 36, but now the page before it is
  // a trend page. The low word 3 is therefore replaced by 6.
  Create(Page(96));
  Create(Page(105, "600000", 0x1101, 0x20003));
  EXPECT_EQ(view_.GetPageInfo()->m_nOptions & 0xFFFF, 6) << "from 96 to 105 takes the day period";

  // The trend argument turns index page 16 into trend page 96, although the code is still an
  // index.
  Create(Page(16, "000001", 0x1100), /*trend=*/1);
  EXPECT_EQ(view_.GetPageInfo()->m_nPageType, 96);
  EXPECT_EQ(view_.GetType(nullptr), CKqView::PageTrend);

  // A view without a host frame builds nothing.
  CPageTestView orphan;
  PageViewInfo p = Page(105);
  orphan.CreatePage(&p, 1, 1, nullptr, 0);
  EXPECT_EQ(orphan.GetPageObj(CKqView::ObjKLine), nullptr);
}

TEST_F(PageCreate, BuilderStatusAndOptions) {
  const struct {
    short market;
    bool stock;
    int status;
  } rows[] = {{0x4101, true, 0x30}, {0x5102, true, 0x30}, {0x1101, true, 0x31}, {0, false, 0x31}};
  for (const auto& row : rows) {
    CPageTestView view;
    view.SetMainWnd(&frame_);
    StockUserInfo s = charttest::Stock(row.market, "CU0001");
    // A null stock still builds the page, with the same status 0x31 as a stock of market 0x1101.
    ASSERT_EQ(view.AddFenshiObj(row.stock ? &s : nullptr), 1);
    auto* trend = dynamic_cast<CCutStockTrend*>(view.GetPageObj(CKqView::ObjTrend));
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->GetStatus(), row.status) << std::hex << row.market;
    // The status is also written to the descriptor's options. A later search by descriptor must
    // therefore carry it, as the history test does with 0x31.
    EXPECT_EQ(view.GetPageInfo()->m_nOptions, row.status);
    // Reused for the next stock: the period becomes its status and it stops redrawing.
    EXPECT_EQ(view.AddFenshiObj(&s), 1);
    EXPECT_EQ(view.GetPageObj(CKqView::ObjTrend), trend);
    EXPECT_EQ(trend->m_bRedraw, 0);
    view.Delete();
  }

  // Star field and DDE report: options 0 become 0x8100, others stay, the page keeps a copy.
  StockUserInfo s = charttest::Stock(0x1101, "600000");
  ASSERT_EQ(view_.AddStarFieldObj(&s), 1);
  EXPECT_EQ(view_.GetPageInfo()->m_nOptions, 0x8100);
  EXPECT_EQ(static_cast<CCutStarField*>(view_.GetPageObj(CKqView::ObjStarField))->GetPageInfo().m_nOptions, 0x8100);
  PageViewInfo p = Page(114, "600000", 0x1101, 7);
  view_.SetPageViewInfo(&p);
  ASSERT_EQ(view_.AddDDEReportObj(&s), 1);
  EXPECT_EQ(view_.GetPageInfo()->m_nOptions, 7);
  // Both builders treat the options alike, but each page has its own slot and its own object.
  EXPECT_NE(view_.GetPageObj(CKqView::ObjDDEReport), view_.GetPageObj(CKqView::ObjStarField));
}

TEST_F(PageCreate, SidePanelAndBasicInformation) {
  // No stock: the descriptor's; kind 0: the descriptor's page kind.
  PageViewInfo p = Page(96);
  view_.SetPageViewInfo(&p);
  ASSERT_EQ(view_.AddAtTimeObj(nullptr, CKqView::PageNone), 1);
  auto* panel = dynamic_cast<CCutRMainManager*>(view_.GetAtTimeObj());
  ASSERT_NE(panel, nullptr);
  // The panel takes its kind from descriptor type 96, while the view itself changes to the side
  // panel kind.
  EXPECT_EQ(panel->GetType(), CKqView::PageTrend);
  EXPECT_EQ(view_.GetType(nullptr), CKqView::PageSidePanel);
  EXPECT_EQ(view_.GetDispObj(), panel);
  EXPECT_EQ(view_.AddAtTimeObj(nullptr, CKqView::PageKLine), 1);
  EXPECT_EQ(view_.GetAtTimeObj(), panel) << "one manager a view";
  CPageTestView unknown;
  // This code is not in the market set up by the fixture, so the stock cannot be taken from the
  // descriptor and the builder returns 0.
  p = Page(96, "999999");
  unknown.SetPageViewInfo(&p);
  EXPECT_EQ(unknown.AddAtTimeObj(nullptr, CKqView::PageNone), 0);

  // A normal view reopens the table of the same descriptor; a second view replaces it.
  const StockUserInfo s = charttest::Stock(0x1101, "600000");
  p = Page(132);
  view_.SetPageViewInfo(&p);
  ASSERT_EQ(view_.AddBvqJBZL(&s), 1);
  CKqDrawObj* table = view_.GetPageObj(CKqView::ObjBasicInfo);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(view_.AddBvqJBZL(&s), 1);
  EXPECT_EQ(view_.GetDispObj(), table);

  int deaths = 0;
  CPageTestView second;
  // The view type is set before the builder runs, because it decides whether an existing table is
  // kept or replaced.
  second.SetViewType(CKqView::ViewSecond);
  second.SetPageObj(CKqView::ObjBasicInfo, new Counted<CDrawRBasicInfo>(&deaths));
  ASSERT_EQ(second.AddBvqJBZL(&s), 1);
  // The count is the real proof of the replacement: the counted table would report the same class
  // name as the new one.
  EXPECT_EQ(deaths, 1);
  EXPECT_STREQ(ClassOf(second.GetPageObj(CKqView::ObjBasicInfo)), "CDrawRBasicInfo");
}

TEST_F(PageCreate, BackThroughThreePagesStopsAtTheFirst) {
  Create(Page(96));
  CKqDrawObj* trend = view_.GetDispObj();
  Create(Page(105));
  CKqDrawObj* kline = view_.GetDispObj();
  Create(Index(16));
  ASSERT_EQ(view_.GetOpenObjArray()->GetSize(), 3);

  EXPECT_EQ(view_.OnBack(0), 1);
  // Going back shows the same object as before, not a rebuilt one. The record of the index page is
  // dropped, so three records become two.
  EXPECT_EQ(view_.GetDispObj(), kline);
  EXPECT_EQ(view_.GetPageInfo()->m_nPageType, 105);
  EXPECT_STREQ(view_.GetPageInfo()->GetCode(), "600000");
  EXPECT_EQ(view_.GetOpenObjArray()->GetSize(), 2);

  EXPECT_EQ(view_.OnBack(0), 1);
  EXPECT_EQ(view_.GetDispObj(), trend);
  EXPECT_EQ(view_.GetType(nullptr), CKqView::PageTrend);

  // The count is taken here because the steps back may have sent notices of their own; only the
  // refused step must add none.
  const int notices = frame_.m_nPagesCreated;
  EXPECT_EQ(view_.OnBack(0), 0) << "the first record has nothing before it";
  EXPECT_EQ(view_.GetDispObj(), trend);
  EXPECT_EQ(view_.GetOpenObjArray()->GetSize(), 1);
  EXPECT_EQ(frame_.m_nPagesCreated, notices);

  // Dropping the current page's record leaves an empty history; with no page, nothing.
  EXPECT_EQ(view_.DeleteCurOpenObj(0), 1);
  EXPECT_EQ(view_.GetOpenObjArray()->GetSize(), 0);
  CPageTestView empty;
  EXPECT_EQ(empty.OnBack(0), 0);
  EXPECT_EQ(empty.DeleteCurOpenObj(0), 0);
}

TEST_F(PageCreate, HistoryRecordsAndTheOwnersHistory) {
  int deaths = 0;
  auto* owned = new Counted<CKqDrawObj>(&deaths);
  CKqDrawObj other;
  PageViewInfo index = Index(16), stock = Page(105, "000000", 0x1101);
  const StockUserInfo s = charttest::Stock(0x1101, "600000");
  {
    // The last argument says whether the record owns its object. Two records point to the stack
    // object other, so both pass 0; with 1 they would delete it, and twice.
    CreatedDrawObjInfo a(owned, &index, &s, 1), b(&other, &stock, &s, 0), c(&other, &stock, nullptr, 0);
    EXPECT_STREQ(a.GetPageInfo()->GetCode(), "000001") << "an index page keeps its own code";
    EXPECT_STREQ(b.GetPageInfo()->GetCode(), "600000");
    EXPECT_STREQ(c.GetPageInfo()->GetCode(), "000000") << "no stock, nothing to copy";
  }
  EXPECT_EQ(deaths, 1) << "the owning record frees its page object";

  // A view sharing another's history finds and walks the owner's records too.
  CPageTestView owner;
  owner.SetMainWnd(&frame_);
  PageViewInfo p = Page(96);
  owner.CreatePage(&p, 1, 1, nullptr, 0);
  p = Page(105);
  owner.CreatePage(&p, 1, 1, nullptr, 0);
  ASSERT_EQ(view_.ChangeOwner(&owner), 1);
  // A null owner is refused and the sharing set up just before stays, as the searches below rely
  // on it.
  EXPECT_EQ(view_.ChangeOwner(nullptr), 0);
  CKqDrawObj* ownerKLine = owner.GetPageObj(CKqView::ObjKLine);
  // The search goes by object when one is given and by descriptor when the object is null. The
  // array passed is this view's own, yet the record found is the owner's.
  CreatedDrawObjInfo* found = view_.FindOpenObj(view_.GetOpenObjArray(), ownerKLine, nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->m_pObj, ownerKLine);
  PageViewInfo trendPage = Page(96, "600000", 0x1101, 0x31);  // the trend page took its status word
  EXPECT_NE(view_.FindOpenObj(view_.GetOpenObjArray(), nullptr, &trendPage), nullptr) << "by the bytes of the descriptor";
  CreatedDrawObjInfo* removed = nullptr;
  // Starting from the trend page, the first of two records, this returns the descriptor of the
  // K-line record. It takes the trend record out of the owner's history and hands it over in
  // removed, so the caller has to delete it.
  PageViewInfo* next = view_.GetPreNextObj(view_.GetOpenObjArray(), owner.GetPageObj(CKqView::ObjTrend), removed, 0);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->m_nPageType, 105);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(owner.GetOpenObjArray()->GetSize(), 1);
  delete removed;
  owner.Delete();
}

TEST_F(PageCreate, SharedKLineIsReusedAndNeverDeleted) {
  int deaths = 0;
  CPageTestView owner;
  owner.SetMainWnd(&frame_);
  auto* kline = new Counted<CCutTechAnalysis>(&deaths);
  owner.SetPageObj(CKqView::ObjKLine, kline);

  ASSERT_EQ(view_.ChangeOwner(&owner), 1);
  // Sharing fills a separate slot. The view's own K-line slot stays empty even after a K-line page
  // is created, and this keeps the release from touching the owner's object.
  EXPECT_EQ(view_.GetPageObj(CKqView::ObjSharedKLine), kline);
  Create(Page(105));
  EXPECT_EQ(view_.GetPageObj(CKqView::ObjKLine), nullptr);
  EXPECT_EQ(view_.GetDispObj(), kline);
  // 4 is the K-line page kind, and the lookup falls back to the shared object when the view has
  // none of its own.
  EXPECT_EQ(view_.GetDrawObject(4), kline);
  view_.RemovePageObj(0);
  view_.Delete();
  EXPECT_EQ(deaths, 0);
  // The owner is released last, since the view points to its K-line until then. The count goes to
  // 1 only here.
  owner.Delete();
  EXPECT_EQ(deaths, 1);
}

TEST_F(PageCreate, RemovePageObjFreesEachPageObjectOnce) {
  int pageDeaths = 0, figureDeaths = 0;
  auto* page = new Counted<CCutTechAnalysis>(&pageDeaths);
  // A figure the page region owns sits in the view's object list too.
  Counted<CKqDrawObj> figure(&figureDeaths);
  // The same page is put in its slot, made current and added to the object list. Removal meets it
  // in several places and must still delete it once.
  view_.SetPageObj(CKqView::ObjKLine, page);
  view_.SetCurObj(page);
  view_.AddObject(page);
  view_.AddObject(&figure);

  view_.RemovePageObj(0);
  EXPECT_EQ(pageDeaths, 1);
  // The figure is on the stack, so removal may only take it off the list. Left there, it would be
  // a dangling pointer when TearDown deletes the view.
  EXPECT_EQ(figureDeaths, 0);
  EXPECT_EQ(view_.GetPageObj(CKqView::ObjKLine), nullptr);
  EXPECT_EQ(view_.GetDispObj(), nullptr);
  EXPECT_TRUE(view_.GetObj()->IsEmpty());

  // Creating a page after the removal shows that the emptied slot is filled again.
  Create(Page(105));
  EXPECT_STREQ(ClassOf(view_.GetPageObj(CKqView::ObjKLine)), "CCutTechAnalysis");
  // Keeping the objects only empties the lists.
  CKqDrawObj* kept = view_.GetPageObj(CKqView::ObjKLine);
  view_.RemovePageObj(1);
  EXPECT_EQ(view_.GetPageObj(CKqView::ObjKLine), kept);
  EXPECT_EQ(pageDeaths, 1);
}

TEST_F(PageCreate, GetTypeIsObjectAndGetClass) {
  const struct {
    int type, kind;
  } types[] = {{16, 6}, {18, 9}, {23, 7}, {24, 0}, {34, 0}, {36, 5}, {40, 0}, {96, 3}, {105, 4},
               {114, 15}, {116, 17}, {130, 0}, {153, 0}, {7, 0}};
  for (const auto& t : types) {
    PageViewInfo p = Page(t.type);
    // With a descriptor, the kind comes from the page type alone and can differ from the one a
    // built page gets: 16 gives 6 and 40 gives 0, although both are built as index trend pages.
    EXPECT_EQ(view_.GetType(&p), t.kind) << t.type;
  }

  Create(Page(96));
  EXPECT_EQ(view_.IsObject(view_.GetPageObj(CKqView::ObjTrend), 0), 1);
  EXPECT_EQ(view_.IsObject(nullptr, 0), 0);

  // The page type matters only for kind 8, where 33 and 34 give different classes. Kind 10 has an
  // object but no shared slot, and kind 15 has neither.
  const struct {
    int kind, type;
    const char* cls;
    bool shared;
  } classes[] = {{3, 0, "CCutStockTrend", true},       {4, 0, "CCutTechAnalysis", true},
                 {9, 0, "CCutMajorIndexTrend", true},  {7, 0, "CCutMajorIndexADLBBI", true},
                 {8, 33, "CCutMulIndex", true},         {8, 34, "CCutSHSZIndex", true},
                 {10, 0, "CCutRMainManager", false},    {15, 0, "none", false}};
  for (const auto& c : classes) {
    CPageTestView view;
    // GetClass goes by the view's current kind, so this has to be set first.
    view.SetType((CKqView::CutAtTimePageType)c.kind);
    PageViewInfo p = Page(c.type);
    CKqView::PageClassInfo* slots = view.GetClass(&p);
    ASSERT_NE(slots, nullptr);
    EXPECT_STREQ(ClassOf(slots->m_ppObj != nullptr ? *slots->m_ppObj : nullptr), c.cls) << c.kind;
    EXPECT_EQ(slots->m_ppShared != nullptr, c.shared) << c.kind;
    // The caller deletes the returned slot description, while the page object it points to stays
    // with the view and goes with Delete.
    delete slots;
    view.Delete();
  }
}

TEST(IndexCode, GroupMarketAndKind) {
  // Each false row breaks one part of the rule. 0x1101 and 0x110F have the wrong low digit, where
  // 0 and E pass; 0x1000 has no group digit; 0x2100 is another market.
  const struct {
    unsigned short type;
    bool index;
  } rows[] = {{0x1100, true}, {0x120E, true}, {0x1101, false}, {0x1000, false}, {0x2100, false}, {0x110F, false}};
  for (const auto& r : rows) EXPECT_EQ(KqIsIndexCode((short)r.type), r.index) << std::hex << r.type;
}

}  // namespace
