// The bar-marks list: the row texts of ex-rights events and news titles, the order of a day
// with both, the wait of 500 ms after the last call and the hiding of a bar without marks.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <FinanceData.h>
#include <InfoRequests.h>
#include <StockDayMark.h>

#include <cstring>
#include <string>
#include <vector>

#include "info/news/DynNewsList.h"
#include "kr/clock.h"
#include "kr/test/pump.h"

namespace {

// Drives the list with bars built by hand and a clock moved by hand. Bar ties a StockDay to a
// chain in the pool that holds the addresses of the news group and the event; ShowDayMarks turns
// it into rows, which Rows reads back as text. Wait moves the clock and then pumps messages, so
// the delay is tested without real sleeping. The ex-rights texts are checked apart from any
// window.
ChuQuanData Event(int32_t date, float bonus, float rights, float price, float cash) {
  ChuQuanData ev{};
  ev.m_kind = 1;
  ev.m_date = date;
  ev.m_bonus = bonus;
  ev.m_rights = rights;
  ev.m_rightsPrice = price;
  ev.m_cash = cash;
  return ev;
}

TEST(DynNewsListText, ExRightsTexts) {
  // Shares and cash are counted per ten shares, so 0.5 gives 5 and 0.12 gives 1.2, while the
  // rights price stays as it is. A part that is zero is left out, and a price without rights
  // shares still shows.
  struct {
    ChuQuanData ev;
    const char* text;
  } cases[] = {
      {Event(20240615, 0.5f, 0, 0, 0.12f), "06月15日除权(每十股:送5股,红利1.2元)"},
      {Event(20240102, 0, 0, 8.5f, 0), "01月02日除权(每十股:配股价8.5)"},
      {Event(20241231, 0, 0.3f, 12.25f, 0), "12月31日除权(每十股:配3股,配股价12.25)"},
      {Event(20240301, 1, 0, 0, 0), "03月01日除权(每十股:送10股)"},
  };
  for (const auto& c : cases) EXPECT_STREQ(CDynNewsList::ExRightsText(c.ev), c.text) << c.text;
}

class DynNewsList : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock);
    list = new CDynNewsList(nullptr);
    ASSERT_TRUE(::IsWindow(list->GetSafeHwnd()));
    // The spaces after the second title must be gone from its row.
    for (const char* title : {"甲公司公告", "乙公司快讯  ", "丙公司年报"}) {
      auto* item = new InfoIndex{};
      strncpy(item->m_szTitle, title, sizeof item->m_szTitle - 1);
      news.m_ayData.Add(item);
    }
  }
  // The list goes first and its remaining messages are pumped while the manual clock is still in
  // place. The process clock must be reset before the fixture dies, as it points to a member.
  void TearDown() override {
    delete list;
    kr::test::PumpPending();
    kr::SetProcessClock(nullptr);
  }
  // Link 0 carries the news group and link 1 the event, whatever marks says, so a test can
  // announce a mark with nothing behind it. Only addresses are stored: the group and the event
  // must outlive the bar's use.
  StockDay Bar(uint16_t marks, const ChuQuanData* ev, const InfoIndexSub* group) {
    StockDay bar{};
    bar.m_nMark = marks;
    bar.m_nMarkId = pool.AddId();
    StockDayMarkPtr* chain = StockDayMarkPtrManager::Find(bar.m_nMarkId);
    chain->m_lValue = reinterpret_cast<intptr_t>(group);
    chain->Get(1)->m_lValue = reinterpret_cast<intptr_t>(ev);
    return bar;
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < list->List().GetRecordCount(); ++i) rows.push_back((LPCSTR)list->List().GetRow(i)->strText);
    return rows;
  }
  void Wait(uint64_t ms) {
    clock.Advance(ms);
    kr::test::PumpPending();
  }
  bool Shown() { return list->IsWindowVisible() != FALSE; }

  kr::ManualClock clock{::GetTickCount(), 1767225600000000LL};
  StockDayMarkPtrManager pool;
  InfoIndexSub news;
  // A plain pointer, since TearDown has to delete the list before it takes the clock away.
  CDynNewsList* list = nullptr;
};

TEST_F(DynNewsList, RowsOfNewsAndExRightsAndTheirOrder) {
  const ChuQuanData ev = Event(20240615, 0.5f, 0, 0, 0.12f);
  StockDay both = Bar(0x80 | 0x01 | 0x2000, &ev, &news);
  list->ShowDayMarks(0, &both, 7, 0);
  // News comes before the event, and the numbering starts again at 1 for the event.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1、甲公司公告", "2、乙公司快讯", "3、丙公司年报",
                                              "1、06月15日除权(每十股:送5股,红利1.2元)"}));
  EXPECT_EQ(list->ShownKey(), 7);

  StockDay onlyNews = Bar(0x01, nullptr, &news);
  list->ShowDayMarks(0, &onlyNews, 8, 0);
  EXPECT_EQ(Rows().size(), 3u) << "refilled, not added to";

  // Marks announced that the bar does not have: hidden, never an empty list.
  InfoIndexSub empty;
  // Two ways to have nothing to show: no event at all, and a news group that exists but holds no
  // titles.
  StockDay noEvent = Bar(0x80, nullptr, nullptr), noNews = Bar(0x01, nullptr, &empty);
  for (StockDay* bar : {&noEvent, &noNews}) {
    // A bar with news starts the wait first, so the bar without marks has to stop it too;
    // otherwise the list would be up after 600 ms.
    list->ShowDayMarks(0, &onlyNews, 9, 0);
    list->ShowDayMarks(0, bar, 10, 0);
    Wait(600);
    EXPECT_FALSE(Shown());
  }
}

TEST_F(DynNewsList, ItShowsHalfASecondAfterTheLastCallAndANullBarHidesItAtOnce) {
  StockDay bar = Bar(0x01, nullptr, &news);
  list->ShowDayMarks(0, &bar, 1, 0);
  Wait(300);
  list->ShowDayMarks(0, &bar, 2, 0);
  Wait(300);
  EXPECT_FALSE(Shown()) << "600 ms after the first call, 300 after the second";
  // 300 + 200 brings the clock to exactly 500 ms after the second call.
  Wait(200);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(list->List().GetCurSel(), 0);

  // Nothing is pumped before the check, so the hiding must happen within the call itself.
  list->ShowDayMarks(0, nullptr, 3, 0);
  EXPECT_FALSE(Shown());
  list->ShowDayMarks(0, &bar, 4, 0);
  list->ShowDayMarks(0, nullptr, 5, 0);
  Wait(1000);
  EXPECT_FALSE(Shown()) << "the null bar stopped the wait";
}

}  // namespace
