// The host frame's base: the stock list of a page, finding the frame, the input buffer,
// the shared disk object and the rights record.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <datavault/KqDisk.h>

#include <cstring>

#include "../chart_test_support.h"
#include "ChartMessages.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqDrawObj.h"
#include "TestFrame.h"
#include "TestView.h"
#include "kr/clock.h"
#include "kr/test/bytes.h"
#include "kr/test/pump.h"
#include "market_fixture.h"

using kr::test::GetLe16;
using kr::test::GetLe32;

namespace {

// Sets up two small markets and checks what a frame answers about them: a page descriptor goes
// into GetStockUserInfo, which fills a list, a count and, on request, a position. For a filtered
// market the list stays empty and packets go out instead, once the manual clock has moved and the
// messages are pumped. The tests after the fixture's own deal with finding a frame, the
// current-code hook, the input buffer, the disk object and the rights record. Much of that state
// is static, so each test depends on the earlier ones having left no frame, filter or record
// behind.
class StockList : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    using sysbench_test::AddMarket;
    // A kind's low four bits are its place in the market's kind table.
    ASSERT_NE(AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}, {0x1102, "B股"}},
                        {{0x1101, "600000", "浦发"}, {0x1101, "600001", "邯钢"}, {0x1102, "900901", "云赛"}}),
              nullptr);
    // Together the two markets hold five stocks, three under 0x1100 and two under 0x1200; the
    // expected counts below rest on these numbers.
    ASSERT_NE(AddMarket(0x1200, 20260105, {{0x1200, "指数"}, {0x1201, "A股"}}, {{0x1201, "000001", "平安"}, {0x1201, "000002", "万科"}}),
              nullptr);
  }
  // Markets and filters outlive a fixture, so both are cleared, or the filter on 0x1101 would
  // change the lists of the next test. The process also has to let go of clock_ before that member
  // is destroyed.
  void TearDown() override {
    CStockManager::FreeStock();
    ClearFilterMarkets();
    kr::SetProcessClock(nullptr);
  }
  // Copies at most six characters and no terminator; an empty code leaves the field as the
  // constructor made it.
  PageViewInfo Page(int options, short market, const char* code = "") {
    PageViewInfo p;
    p.m_nOptions = options;
    p.m_nMarket = market;
    std::memcpy(p.m_szCode, code, strnlen(code, 6));
    return p;
  }
  static CString Codes(CArray<StockUserInfo*, StockUserInfo*>& list) {
    CString s;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) s += (i ? "," : "") + list[i]->GetCode();
    return s;
  }

  kr::ManualClock clock_;
  CTestFrame frame_;
};

}  // namespace

TEST_F(StockList, MarketListsAllMarketsAndNothing) {
  struct {
    int options;
    short market;
    std::vector<short> markets;
    const char* codes;
    int count;
  } cases[] = {
      {0x100, 0x1101, {0x1201, 0x1102}, "000001,000002,900901", 3},
      {0x100, 0x1101, {}, "600000,600001", 2},
      {0x001, 0x1102, {}, "900901", 1},
      {0x500, 0x1000, {}, "", 5},
      {0x500, 0x4000, {}, "", 0},
      {0x700, 0x1101, {}, "x", 0},
  };
  // When m_nMarketTypes is filled it replaces m_nMarket: the first row names 0x1101 but lists the
  // two stocks of 0x1201 and then the one of 0x1102, in the order of the array.
  for (const auto& c : cases) {
    PageViewInfo p = Page(c.options, c.market);
    for (size_t i = 0; i < c.markets.size(); ++i) p.m_nMarketTypes[i] = c.markets[i];
    CArray<StockUserInfo*, StockUserInfo*> list;
    StockUserInfo untouched = charttest::Stock(0x1101, "x");
    // The "x" row starts with one entry in the list. Options 0x700 must leave that entry alone and
    // still bring the count from -1 to 0.
    if (std::string(c.codes) == "x") list.Add(&untouched);
    int count = -1;
    EXPECT_EQ(frame_.GetStockUserInfo(&p, count, &list, nullptr), nullptr);
    EXPECT_EQ(count, c.count) << std::hex << c.options << " " << c.market;
    // The rows with options 0x500 carry no codes, so only the size of their list is compared with
    // the count.
    if (c.options != 0x500) EXPECT_STREQ(Codes(list), c.codes) << std::hex << c.options << " " << c.market;
    else EXPECT_EQ(list.GetSize(), c.count);
  }
  // The position of the descriptor's stock, 1-based.
  PageViewInfo p = Page(0x100, 0x1101, "600001");
  CArray<StockUserInfo*, StockUserInfo*> list;
  int count = 0, position = -1;
  frame_.GetStockUserInfo(&p, count, &list, &position);
  EXPECT_EQ(position, 2);
  // A null descriptor resets the count, which the call before had set to 2.
  EXPECT_EQ(frame_.GetStockUserInfo(nullptr, count, &list, &position), nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(StockList, AFilteredMarketIsAskedOfTheServer) {
  AddFilterMarket(0x1101);
  PageViewInfo p = Page(0x100, 0x1101, "600000");
  CArray<StockUserInfo*, StockUserInfo*> list;
  int count = -1;
  // Taken before the call, because the request uses the next packet index. The comparison below is
  // made in a BYTE, so 255 is followed by 0.
  const BYTE index = GetPacketIndex(0);
  EXPECT_EQ(frame_.GetStockUserInfo(&p, count, &list, nullptr), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list.GetSize(), 0);
  // Sending waits on the process clock, so the time is moved by hand and the messages pumped
  // before m_sent is read.
  clock_.Advance(150);
  kr::test::PumpPending();
  // Five clearing packets, then the request.
  ASSERT_EQ(frame_.m_sent.size(), 6u);
  const std::string& packet = frame_.m_sent[5].packet;
  EXPECT_EQ(frame_.m_sent[5].flags, 1);
  ASSERT_EQ(GetLe16(packet, 16), 3);
  ASSERT_EQ(GetLe16(packet, 18), 297);
  // The length stands at offset 18 and the body starts six bytes after it, at 24, running for 297
  // bytes.
  const std::string ask = packet.substr(18 + 6, 297);
  EXPECT_EQ(GetLe16(ask, 0), 0x0F01);
  EXPECT_EQ((BYTE)ask[2], (BYTE)(index + 1));
  // The market 0x1101 is stored low byte first, then the six digits. The literal is split so that
  // the digits are not read as part of the \x11 escape.
  EXPECT_EQ(ask.substr(8, 8), std::string("\x01\x11" "600000", 8));
  EXPECT_EQ(GetLe16(ask, 16), 34);
  EXPECT_EQ(GetLe32(ask, 20 + 260), 8u);
  EXPECT_EQ(ask.substr(20, 260), std::string(260, '\0'));
}

TEST(HostFrame, FoundThroughTheMainWindowOrTheLastOneMade) {
  // Holds only while no frame from an earlier test is alive.
  EXPECT_EQ(GetMainWnd(nullptr), nullptr);
  CTestFrame other;
  CTestFrame frame;
  EXPECT_EQ(CKqBaseMainFrame::GetLastFrame(), &frame);
  EXPECT_EQ(GetMainWnd(nullptr), &frame);
  CWinApp app("ChartFrameApp");
  CWnd main;
  main.Attach(other.GethWnd());
  app.m_pMainWnd = &main;
  EXPECT_EQ(GetMainWnd(nullptr), &other);
  // With no answer from the main window's frame, the search falls back to the last frame made.
  other.m_pAnswer = nullptr;
  EXPECT_EQ(GetMainWnd(nullptr), &frame);
  app.m_pMainWnd = nullptr;
  // A CWnd destroys the window it is still attached to, and this window belongs to other, so it is
  // detached before main goes out of scope.
  main.Detach();
  // A view answers its own frame, which may be none.
  CTestView view;
  // There is no fallback for a view: frame is still the last one made, yet the answer is null.
  EXPECT_EQ(GetMainWnd(&view), nullptr);
  view.SetMainWnd(&other);
  EXPECT_EQ(GetMainWnd(&view), &other);
  // Destroying the last frame made clears the fallback, though another frame lives.
  {
    CTestFrame newest;
    EXPECT_EQ(CKqBaseMainFrame::GetLastFrame(), &newest);
  }
  EXPECT_EQ(GetMainWnd(nullptr), nullptr);
  EXPECT_NE(g_nGetZetMain, 0u);
  // Registering the same text again gives the same number, which ties g_nGetZetMain to this
  // message name.
  EXPECT_EQ(::RegisterWindowMessage("ZET_GET_ZETMAIN"), g_nGetZetMain);
}

namespace {
// Answers a stock record held inside the element, so the test needs no SetStock and the pointer is
// good as long as the element lives.
class Shown : public CKqDrawObj {
 public:
  StockUserInfo* GetStock() override { return &stock; }
  StockUserInfo stock = charttest::Stock(0x1201, "000001");
};
}  // namespace

TEST(HostFrame, TheCurrentCodeHookCopiesTheCurrentViewsStock) {
  CTestFrame frame;
  ASSERT_NE(g_g_ZetSetCurrentCode, nullptr);
  StockUserInfo rec = charttest::Stock(0x1101, "600000");
  g_g_ZetSetCurrentCode(&rec, 0);
  EXPECT_STREQ(rec.GetCode(), "600000");  // no view: left alone
  CTestView view;
  Shown shown;
  view.SetCurObj(&shown);
  frame.SetView(&view);
  g_g_ZetSetCurrentCode(&rec, 0);
  EXPECT_STREQ(rec.GetCode(), "000001");
  // The market is copied along with the code: 0x1101 has become 0x1201.
  EXPECT_EQ(rec.m_stockCode.m_marketType, 0x1201);
  // An element without a view of its own answers the frame's.
  CKqBase element;
  EXPECT_EQ(element.GetView(), &view);
}

TEST(HostFrame, InputBufferDiskAndRights) {
  EXPECT_EQ(CKqBaseMainFrame::GetStockUserInfo(nullptr, 1), nullptr);
  CKqBaseMainFrame::SetInputBuffer("zgpa");
  EXPECT_STREQ(CKqBaseMainFrame::GetInputBuffer(), "zgpa");
  EXPECT_EQ(CKqBaseMainFrame::GetInputLength(), 4);
  EXPECT_TRUE(CKqBaseMainFrame::GetInput()->IsText());
  const CodeInfo code = charttest::Code(0x1101, "600000");
  CKqBaseMainFrame::SetInputBuffer(&code);
  // The buffer takes a binary code as well as text, so its eight bytes are compared rather than a
  // string.
  EXPECT_EQ(std::memcmp(CKqBaseMainFrame::GetInputPtr(), &code, 8), 0);
  CKqBaseMainFrame::EmptyInputBuffer();
  EXPECT_EQ(CKqBaseMainFrame::GetInputLength(), 0);

  CTestFrame frame;
  CKqDisk* disk = frame.GetZetDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(frame.GetZetDisk(), disk);
  EXPECT_EQ(CKqDisk::GetLiveCount(), 1);
  // Ends the object that disk points to, as the live count of 0 shows; disk must not be used after
  // this.
  CKqBaseMainFrame::CloseShareData();
  EXPECT_EQ(CKqBaseMainFrame::m_pZetDisk, nullptr);
  EXPECT_EQ(CKqDisk::GetLiveCount(), 0);
  EXPECT_EQ(CKqDisk::IsShared(), 0);

  // Until a rights record arrives every question answers "allowed".
  SrvCheckInfoEx& rights = CKqBaseMainFrame::m_sSrvCheckInfo;
  // Makes the four-byte block in which the class and sub-item maps hold a number.
  auto record = [](int32_t v) {
    char* r = new char[4];
    std::memcpy(r, &v, 4);
    return r;
  };
  rights.m_mapClass.SetAt("行情", record(1));
  rights.m_mapSubItem.SetAt("资讯", record(3));
  rights.m_mapTitle.SetAt(7, 1);
  EXPECT_EQ(rights.IsShowTitle(CString("行情")), 1);
  EXPECT_EQ(rights.IsShowTitle(7), 1);
  EXPECT_EQ(rights.IsClassName("资讯", "行情"), 1);
  EXPECT_EQ(rights.IsSubItemCount("新闻"), 1);
  // An entry that is present gives its own number even before the record is valid; only the absent
  // one above falls back to 1.
  EXPECT_EQ(rights.IsSubItemCount("资讯"), 3);
  // The entries stay as they were; this switch alone turns the title answers from 1 to 0.
  rights.SetValid(1);
  EXPECT_EQ(rights.IsShowTitle(CString("行情")), 0);
  EXPECT_EQ(rights.IsShowTitle(7), 0);
  EXPECT_EQ(rights.IsClassName("资讯", "港股"), 0);
  rights.m_nUserAttribute = (int32_t)0x90000005;
  // The answer is the masked bit itself, not 1: 0x90000005 & 4 is 4.
  EXPECT_EQ(rights.IsUserAttribute(4), 4);
  EXPECT_NE(rights.IsOperatorUser(), 0);
  // The record is static, so it is emptied for later tests; the sub-item count falls from 3 back
  // to the default 1.
  rights.Empty();
  EXPECT_EQ(rights.IsValid(), 0);
  EXPECT_EQ(rights.IsSubItemCount("资讯"), 1);
}
