// The small index panels and the cost-distribution panel: the first layout and the double
// click of the index K-line panel, what the trend and breadth panels ask, and the cost
// panel's chart.
#include "../panel_fixture.h"
#include "CutRMajorIndex.h"
#include "CutRUserDefine.h"
#include "CutStockTrend.h"
#include "DrawRIndexForm.h"
#include "DrawRStockTick.h"
#include "DrawRStockTitle.h"
#include "DrawTechKLine.h"
#include "DrawTitle.h"

namespace {

using IndexPanels = paneltest::PanelFixture;

// A host that lists an index's members: the index first, then its stocks.
class MemberFrame : public CTestFrame {
 public:
  // Only a request with m_nOptions 256 and a list to fill is answered; anything else leaves count
  // at 0. The members go out through list and the return value is nullptr either way, so a caller
  // has to go by count.
  const StockUserInfo* GetStockUserInfo(PageViewInfo* info, int& count, CArray<StockUserInfo*, StockUserInfo*>* list,
                                        int*) override {
    count = 0;
    if (info == nullptr || info->m_nOptions != 256 || list == nullptr) return nullptr;
    // The list receives the addresses of the vector's own elements, so members must not grow or be
    // reassigned while such a list is still in use.
    for (StockUserInfo& s : members) list->Add(&s);
    count = (int)list->GetSize();
    return nullptr;
  }
  std::vector<StockUserInfo> members;
};

TEST_F(IndexPanels, KLinePanelSplitsEvenlyAndADoubleClickGivesTheChartTheSpace) {
  const StockUserInfo index = Listed(0x1100, "1A0001");
  CCutRMajorIndexTech panel(CRect(0, 0, 0, 0), &index, &view_);
  panel.AddObjToView(&view_, 0);
  const CRect rect(0, 0, 280, 560);
  panel.MoveTo(rect, &view_);
  const CRect title = panel.GetTitle()->GetRect();
  // The form and the chart share what the title leaves, so half of this height is the form's upper
  // limit.
  const int below = rect.bottom - title.bottom;
  EXPECT_EQ(title.top, 0);
  CDrawRIndexForm* form = panel.GetIndexForm();
  CCutStockTrend* chart = panel.GetTrend();
  EXPECT_EQ(form->GetRect().top, title.bottom);
  EXPECT_EQ(chart->GetRect(), CRect(0, form->GetRect().bottom + 10, 280, rect.bottom - 3));
  // The form asks for H / 2; a table takes the height its rows need when that is less.
  EXPECT_LE(form->GetRect().Height(), below / 2);

  // The double click takes effect although 0 comes back, so the panel's state is what tells, not
  // the return value.
  EXPECT_EQ(panel.MouseDBDown(0, chart->GetRect().CenterPoint(), nullptr), 0);
  EXPECT_TRUE(panel.IsTrendMax());
  EXPECT_FALSE(form->IsShow());
  EXPECT_EQ(chart->GetRect(), CRect(0, title.bottom, 280, rect.bottom - 3));
  // The centre is read again because the first double click changed the chart's rectangle.
  panel.MouseDBDown(0, chart->GetRect().CenterPoint(), nullptr);
  EXPECT_FALSE(panel.IsTrendMax());
  EXPECT_TRUE(form->IsShow());
  EXPECT_EQ(chart->GetRect().top, form->GetRect().bottom + 10);
  // view_ belongs to the fixture and outlives this local panel, so the panel's parts leave the
  // view before the panel is destroyed.
  panel.RemoveObjFromView(nullptr, 0);
}

TEST_F(IndexPanels, TrendReturnsTheMemberRequestWhileBreadthAppendsIt) {
  const StockUserInfo index = Listed(0x1100, "1A0001");
  MemberFrame members;
  members.members = {index, Listed(0x1101, "600000"), Listed(0x1101, "600001"), Listed(0x1101, "600002")};
  view_.SetMainWnd(&members);
  CCutRMajorIndexTrend trend(CRect(0, 0, 0, 0), &index, &view_);
  CCutRMajorIndexADLBBI breadth(CRect(0, 0, 0, 0), &index, &view_);
  trend.SetParent(&view_);
  breadth.SetParent(&view_);
  trend.GetTick()->SetParent(&view_);
  breadth.GetTick()->SetParent(&view_);
  EXPECT_EQ(trend.GetTick()->GetKind(), CDrawRStockTick::kLayoutIndexMembers);
  EXPECT_GT(trend.GetTitleHeight(), 2);
  EXPECT_EQ(trend.GetNameTitle()->GetText(), "综合指数");

  CArray<char*, char*> buffers;
  CArray<short, short> lengths;
  StockUserInfo* s = nullptr;
  short length = -1;
  char* own = trend.GetRequestData(s, 3, length, 0, nullptr, &buffers, &lengths);
  EXPECT_EQ(buffers.GetSize(), 0);
  std::string asked;
  if (own != nullptr) {
    // The request is binary and holds zero bytes, so it is copied by length and not up to a
    // terminator. The returned buffer is the caller's to delete.
    asked.assign(own, (size_t)length);
    delete[] own;
  }
  ASSERT_FALSE(asked.empty()) << "the index's members are listed";
  length = -1;
  EXPECT_EQ(breadth.GetRequestData(s, 3, length, 0, nullptr, &buffers, &lengths), nullptr);
  EXPECT_EQ(length, 0);
  ASSERT_EQ(buffers.GetSize(), asked.empty() ? 0 : 1);
  if (!asked.empty()) {
    // The same member request but for the asker's key; count and length of the codes written.
    const int n = kr::test::GetLe16(asked, 16);
    // A code takes 8 bytes after a 20-byte head: four members less the index make 3 * 8 + 20 = 44
    // bytes.
    EXPECT_EQ((int)asked.size(), n * 8 + 20);
    EXPECT_EQ(kr::test::GetLe16(asked, 0), 0x0201);
    EXPECT_EQ(std::string(buffers[0] + 16, (size_t)lengths[0] - 16), asked.substr(16));
  }
  for (INT_PTR i = 0; i < buffers.GetSize(); ++i) delete[] buffers[i];
  EXPECT_EQ(kr::test::GetLe16(asked, 16), 3) << "the members from the second on";

  // A long list: at most 20 codes, the count and the length those written; the second
  // exchange's composite leaves out positions 6 to 18.
  struct Case {
    short market;
    const char* code;
    size_t listed;
    // Position 0 is the index. With 30 listed, positions 1 to 5 and 19 to 29 remain, 5 + 11 = 16
    // codes; with 10 listed only 1 to 5 remain. In the first case 4999 candidates are cut to 20.
    int written;
  } cases[] = {{0x1100, "1A0001", 5000, 20}, {0x1200, "2A0001", 30, 16}, {0x1200, "2A0001", 10, 5}};
  for (const Case& c : cases) {
    const StockUserInfo idx = Listed(c.market, c.code);
    // The same stock fills the whole list, position 0 included, because only the number of codes
    // counts here; repeated codes are not merged.
    members.members.assign(c.listed, Listed(0x1101, "600000"));
    CDrawRStockTick list(CRect(0, 0, 0, 0));
    list.SetParent(&view_);
    list.Create(&view_, CDrawRStockTick::kLayoutIndexMembers);
    list.SetStockInfo(&idx, 1, &view_);
    CArray<StockUserInfo*, StockUserInfo*> stocks;
    short n = 0;
    char* req = list.GetRequestData(s, 9, n, 0, &stocks, nullptr, nullptr);
    ASSERT_NE(req, nullptr) << c.listed;
    EXPECT_EQ(kr::test::GetLe16(std::string(req, 20), 16), c.written) << c.listed;
    EXPECT_EQ(n, c.written * 8 + 20) << c.listed;
    EXPECT_EQ(stocks.GetSize(), c.written);
    delete[] req;
  }
  // members is a local object, so the view is pointed back at the fixture's frame before it goes
  // out of scope.
  view_.SetMainWnd(&frame_);
}

TEST_F(IndexPanels, CostPanelAnswersItselfOrItsFigure) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  CCutRUserDefine panel(CRect(0, 0, 0, 0), &stock, &view_);
  EXPECT_EQ(panel.GetChart(40008), nullptr) << "no figure yet";
  CArray<CKqDrawObj*, CKqDrawObj*> list;
  CDrawTechKLine* figure = panel.Add(40008, &list, nullptr);
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(list.GetSize(), 1);
  // Id 0 stands for the panel itself, while 40008 and 1 both lead to the one figure.
  EXPECT_EQ(panel.GetChart(0), &panel);
  EXPECT_EQ(panel.GetChart(40008), figure);
  EXPECT_EQ(panel.GetChart(1), figure);
  EXPECT_EQ(panel.Add(40008, nullptr, nullptr), figure) << "one figure";
  panel.AddObjToView(&view_, 0);
  panel.MoveTo(CRect(0, 0, 200, 300), &view_);
  EXPECT_EQ(figure->GetRect(), CRect(0, 0, 200, 300));
  EXPECT_NE(figure->GetLinear(), nullptr);
  panel.RemoveObjFromView(nullptr, 0);
  EXPECT_EQ(view_.GetObj()->GetCount(), 0);
}

}  // namespace
