// The host request protocol through SendMessage to real frames: the main frame's routing,
// the codes as a table, the progress codes, the stock queries, the value records and the
// addresses other processes cannot hand over.
#include <BlockRecords.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>

#include <FinanceData.h>
#include <datavault/KqDisk.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "../../app/process_child.h"
#include "frame/host/EngineReports.h"
#include "kr/uiscript.h"
#include "net/CommDispatch.h"
#include "frame/host/HostFamilies.h"
#include "block_fixture.h"
#include "host_fixture.h"
#include "market_fixture.h"

namespace kr::quote::test {
namespace {

using kr::quote::host::GetHostState;
using kr::quote::host::ProgressPos;
using kr::quote::host::ProgressText;

LRESULT Store() { return (LRESULT)GetZetPublicData()->GetExchangeData(); }

TEST_F(MainFrameTest, WithoutAPageFrameOnlyTheFormulaStoreIsAnswered) {
  EXPECT_EQ(frame->SendMessage(JW_USER_COMPILEDATA, 0, 0), Store());
  EXPECT_NE(Store(), 0);
  for (WPARAM code : {39, 69, 19, 10000}) EXPECT_EQ(frame->SendMessage(JW_USER_COMPILEDATA, code, 0), 0) << code;
  EXPECT_EQ(frame->SendMessage(JW_USER_UPDATEDATA, 1, 2), 0);
  EXPECT_EQ(frame->SendMessage(JW_USER_DRAGDATA, 1, 2), 0);
}

TEST_F(HostFrames, CodesAnswerAsTheProtocolSaysThroughBothFrames) {
  struct Case {
    WPARAM code;
    LPARAM lParam;
    LRESULT answer;
  } cases[] = {
      {0, 0, Store()}, {39, 0, 1}, {69, 0, 2}, {45, 0, 0}, {10000, 0, 0}, {3, 0, 0}, {20, 0, 0}, {38, 0, 0},
      // The price unit of a market the tables do not hold; the value is never read through.
      {68, (LPARAM)(short)0x7E00, 1}, {68, -5, 1},
      // Null where an address is due.
      {15, 0, 0}, {17, 0, 0}, {19, 0, 0}, {23, 0, 0}, {24, 0, 0}, {30, 0, 0}, {31, 0, 0}, {70, 0, 0},
      {80, 0, 0}, {6, 0, 0}, {7, 0, 0}, {25, 0, 0}, {32, 0, 0}, {67, 0, 0}, {16, 0, 0}, {27, 0, -1},
      {29857, 0, 0}, {29858, 0, 0}, {29860, 0, 0}, {0x10001, 0, 0}, {0x10004, 0, 0}, {0x10007, 0, 0},
      {0x10008, 0, 0},
      // Codes 43, 44 and 47 send the auxiliary requests (none here) and answer 1.
      {43, 0, 1}, {44, 0, 1}, {47, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToMain(c.code, c.lParam), c.answer) << "main frame, code " << c.code;
    EXPECT_EQ(ToChild(c.code, c.lParam), c.answer) << "page frame, code " << c.code;
  }
}

TEST_F(HostFrames, ProgressCodesClampAndSplitTheirPercent) {
  // Code 36 without the batch dialog shows nothing and makes none.
  EXPECT_EQ(ToChild(36, 50), 0);
  EXPECT_EQ(Batch(), nullptr);
  ToChild(14, (LPARAM) "准备...");
  ASSERT_NE(Batch(), nullptr);
  EXPECT_TRUE(kr::quote::host::ProgressShown(Batch()));
  struct Case {
    WPARAM code;
    LPARAM percent;
    const char* text;
    float pos;
  } cases[] = {
      {36, 250, "导入中: 100%...", 1.0f}, {36, -5, "导入中: 0%...", 0.0f},
      {13, 150, "板块统计...", 0.5f},     {13, 40, "单股计算...", 0.4f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToChild(c.code, c.percent), 0);
    EXPECT_EQ(std::string(ProgressText(Batch())), c.text) << c.code << " " << c.percent;
    EXPECT_FLOAT_EQ(ProgressPos(Batch()), c.pos) << c.code << " " << c.percent;
  }
  ToChild(14, 0);
  EXPECT_EQ(Batch(), nullptr) << "code 14 with 0 ends the dialog";
}

TEST_F(HostFrames, StocksOfTheActivePageGoToTheAskerOnlyWithAWindow) {
  StockUserInfo a, b, c;
  page->stocks = {&a, &b, &c};
  RequestSink sink;
  ASSERT_TRUE(sink.Make());
  EXPECT_EQ(ToChild(32, -1), 3);
  EXPECT_EQ(ToChild(32, (LPARAM)&sink), 3);
  ASSERT_EQ(sink.got.size(), 1u) << "only the asker with a window hears";
  EXPECT_EQ(sink.got[0].code, 0u);
  EXPECT_EQ(ToChild(71, 0), (LRESULT)&a);
  sink.DestroyWindow();
}

TEST_F(HostFrames, AValueRecordIsCopiedDeepAndOnlyItsCopyIsFreed) {
  using kr::quote::host::ValueRecord;
  char text[] = "均线";
  ValueRecord original{7, 2.5, text};
  auto* copy = reinterpret_cast<ValueRecord*>(ToChild(6, (LPARAM)&original));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->tag, 7);
  EXPECT_EQ(copy->value, 2.5);
  ASSERT_NE(copy->text, nullptr);
  EXPECT_NE(copy->text, text);
  EXPECT_STREQ(copy->text, "均线");
  ValueRecord noText{1, 0, nullptr};
  auto* bare = reinterpret_cast<ValueRecord*>(ToChild(6, (LPARAM)&noText));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->text, nullptr);

  // A record this process's code 6 did not make is left alone (it lives on the stack).
  EXPECT_EQ(ToChild(7, (LPARAM)&original), 0);
  EXPECT_EQ(original.text, text);
  EXPECT_EQ(ToChild(7, (LPARAM)copy), 0);
  EXPECT_EQ(ToChild(7, (LPARAM)bare), 0);
  // Freed once: a second code 7 of the same address does nothing.
  EXPECT_EQ(ToChild(7, (LPARAM)copy), 0);
}

using HostBlocks = BlockFrames;

TEST_F(HostBlocks, ABlockThatGrewSinceItWasCountedIsLeftToTheCaller) {
  WriteBlock("甲", {"600000", "600036"});
  CString name = "甲";
  EXPECT_EQ(ToChild(31, (LPARAM)&name), 2);
  BlockInfo block;
  block.m_strName = "甲";
  StockUserInfo marker;
  block.m_ayStock.Add(&marker);
  block.m_ayStock.Add(&marker);
  WriteBlock("甲", {"600000", "600036", "600519"});
  EXPECT_EQ(ToChild(30, (LPARAM)&block), 0);
  ASSERT_EQ(block.m_ayStock.GetSize(), 2);
  EXPECT_EQ(block.m_ayStock[0], &marker) << "the caller's array is untouched";
  block.m_ayStock.Add(&marker);
  EXPECT_EQ(ToChild(30, (LPARAM)&block), 1);
  ASSERT_EQ(block.m_ayStock.GetSize(), 3);
  EXPECT_EQ(block.m_ayStock[2]->GetCode(), "600519");
  // Code 80 reads the block whatever the array held.
  BlockInfo fresh;
  fresh.m_strName = "甲";
  EXPECT_EQ(ToChild(80, (LPARAM)&fresh), 3);
  EXPECT_EQ(fresh.m_ayStock.GetSize(), 3);
}

TEST_F(HostBlocks, ARangeGivesEachStockOnceByMarketAndCode) {
  ASSERT_NE(sysbench_test::AddMarket(0x1200, 20261217, {{0x1201, "B股"}}, {{0x1201, "600000", "同码"}}), nullptr);
  WriteBlock("乙", {"600036", "600000"});
  StockArea block, single, again, empty;
  block.m_strText = "乙";
  block.m_lData = -1;
  single.m_strText = "600519";
  single.m_lData = -2;
  again.m_strText = "600036";
  again.m_lData = -2;
  empty.m_lData = -1;
  CArray<StockArea*, StockArea*> areas;
  for (StockArea* a : {&block, &single, &again, &empty}) areas.Add(a);
  auto* found = reinterpret_cast<CStockPtrArray*>(ToChild(67, (LPARAM)&areas));
  ASSERT_EQ(found, &StockArea::ayStock);
  std::vector<std::string> codes;
  for (INT_PTR i = 0; i < found->GetSize(); ++i) codes.push_back((LPCSTR)found->GetAt(i)->GetCode());
  EXPECT_EQ(codes, (std::vector<std::string>{"600036", "600000", "600519"}));

  // Market classes: one code in two markets is two stocks, in the order first seen.
  StockArea classA, classB;
  classA.m_lData = 0x1101;
  classB.m_lData = 0x1201;
  areas.RemoveAll();
  areas.Add(&classB);
  areas.Add(&classA);
  ToChild(67, (LPARAM)&areas);
  ASSERT_EQ(StockArea::ayStock.GetSize(), 4);
  EXPECT_EQ(StockArea::ayStock[0]->m_stockCode.m_marketType, 0x1201);
  int both = 0;
  for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i) both += StockArea::ayStock[i]->GetCode() == "600000";
  EXPECT_EQ(both, 2);
}

// ---- the stock-selection run ----------------------------------------------------------

struct SelectionEngine : CFormulaCalc::Script {
  int answer = 1;
  int starts = 0;
  int stops = 0;
  CWnd* reportsTo = nullptr;
  int Start() override {
    ++starts;
    reportsTo = CFormulaCalc::m_pMsgWnd;
    return answer;
  }
  void Stop() override { ++stops; }
};

TEST_F(HostBlocks, ASelectionStartsOverItsRangeAndItsProgressDialogStopsIt) {
  SelectionEngine engine;
  CFormulaCalc::SetScript(&engine);
  RequestSink dialog;
  ASSERT_TRUE(dialog.Make());
  g_pFormulaAppWnd = &dialog;
  CArray<StockArea*, StockArea*> range;
  SelStockCondition condition;
  condition.m_pRange = &range;

  // An empty range says so and starts nothing.
  {
    kr::UiScript ui;
    ui.MsgBox(IDOK);
    EXPECT_EQ(ToMain(29858, (LPARAM)&condition), 0);
  }
  EXPECT_EQ(engine.starts, 0);
  StockArea one;
  one.m_strText = "600000";
  one.m_lData = -2;
  range.Add(&one);
  EXPECT_EQ(ToMain(29857, (LPARAM)&condition), 1);
  EXPECT_EQ(engine.reportsTo, &dialog) << "the engine reports to the dialog that asked";
  EXPECT_EQ(GetHostState().pSelectProgressDlg, nullptr) << "29857: the dialog shows its own progress";

  EXPECT_EQ(ToMain(29858, (LPARAM)&condition), 1);
  CProgressDlg* progress = GetHostState().pSelectProgressDlg;
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->GetKind(), 6);
  kr::quote::host::SelectProgressReport report;
  report.m_nTotal = 4;
  report.m_nDone = 1;
  ToMain(17, (LPARAM)&report);
  EXPECT_EQ(std::string(ProgressText(progress)), "进行中: 1 / 4");
  EXPECT_FLOAT_EQ(ProgressPos(progress), 0.25f);
  // A report table that goes cancels without the question.
  EXPECT_EQ(ToMain(72, 0), 1);
  EXPECT_EQ(engine.stops, 1);
  EXPECT_EQ(GetHostState().pSelectProgressDlg, nullptr);
  EXPECT_EQ(ToMain(72, 0), 0);

  // The frame's own run: a refused start ends as code 18 does.
  engine.answer = 0;
  EXPECT_EQ(ToMain(16, (LPARAM)&condition), 0);
  EXPECT_EQ(GetHostState().pSelectProgressDlg, nullptr);
  engine.answer = 1;
  EXPECT_EQ(ToMain(16, (LPARAM)&condition), 1);
  EXPECT_EQ(engine.reportsTo, child);
  ASSERT_NE(GetHostState().pSelectProgressDlg, nullptr);
  EXPECT_EQ(GetHostState().pSelectProgressDlg->GetKind(), 3);
  ToMain(18, 0);
  EXPECT_EQ(GetHostState().pSelectProgressDlg, nullptr);

  // Code 4 reaches the dialog while it lives; once its window went, the slot the library
  // left behind is not used.
  EXPECT_EQ(ToMain(4, 7), 0);
  ASSERT_FALSE(dialog.got.empty());
  EXPECT_EQ(dialog.got.back().code, 4u);
  const size_t heard = dialog.got.size();
  dialog.DestroyWindow();
  EXPECT_EQ(ToMain(4, 7), 0);
  EXPECT_EQ(ToMain(5, 0), 0);
  EXPECT_EQ(dialog.got.size(), heard);
  g_pFormulaAppWnd = nullptr;
}

// The runs' field conditions read what the quote table shows: a finance figure of the
// stock's record, the previous close; nothing for a stock without a record or another id.
TEST(HostFieldSource, FinanceFiguresAndThePreviousCloseAsTheTableShowsThem) {
  static CKqFinanceData record;
  record.m_lPresent = 1;
  for (int i = 0; i < 39; ++i) record.m_fData[i] = i % 4 == 3 ? static_cast<float>(kFinanceNoValue) : 100.5f + i;
  CKqDisk::SetFinanceSource([](const CodeInfo* code) -> HisFinanceData* {
    return code && std::strncmp(code->m_code, "600036", 6) == 0 ? reinterpret_cast<HisFinanceData*>(&record) : nullptr;
  });
  StockUserInfo held, none;
  std::memset(&held.m_stockCode, 0, sizeof held.m_stockCode);
  std::memset(&none.m_stockCode, 0, sizeof none.m_stockCode);
  held.m_stockCode.m_marketType = 0x1101;
  none.m_stockCode.m_marketType = 0x1101;
  std::memcpy(held.m_stockCode.m_code, "600036", 6);
  std::memcpy(none.m_stockCode.m_code, "600000", 6);
  held.m_prevClose = 1234;
  const double unit = CStockManager::GetStockPriceUnit(&held.m_stockCode);
  int missing = 0;
  for (unsigned id = 11151; id <= 11159; ++id) {
    SCOPED_TRACE(id);
    const double expected = record.GetDataByID(id).m_dData;
    const double got = host::StockFieldValue(&held, (int)id);
    if (expected == kFinanceNoValue) {
      ++missing;
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_DOUBLE_EQ(got, expected);
    }
  }
  EXPECT_GT(missing, 0);
  EXPECT_LT(missing, 9);
  EXPECT_TRUE(std::isnan(host::StockFieldValue(&none, 11151)));
  EXPECT_DOUBLE_EQ(host::StockFieldValue(&held, 10059), 1234 / unit);
  EXPECT_TRUE(std::isnan(host::StockFieldValue(&held, 10049))) << "a live field the client does not keep";
  EXPECT_TRUE(std::isnan(host::StockFieldValue(nullptr, 11151)));
  CKqDisk::SetFinanceSource([](const CodeInfo* code) { return CStockManager::GetFinaceData(code, -1); });
}

// ---- addresses from another process ----------------------------------------------------

std::string TargetFile() { return kr::test::TestRoot() + "/host_target.txt"; }

TEST(HostProtocolChild, DISABLED_Sender) {
  unsigned long long main = 0;
  std::ifstream(TargetFile()) >> main;
  // Other programs reach the main window only; it forwards to the page frame.
  for (unsigned long long h : {main}) {
    HWND target = (HWND)(uintptr_t)h;
    ASSERT_TRUE(::IsWindow(target));
    // Addresses that mean nothing in the frame's process: read there they would crash it.
    const LPARAM foreign = 0x10;
    for (WPARAM code : {19, 0x10001, 0x10007, 6, 7, 23, 30, 31, 67, 27, 15, 17, 14, 29857})
      EXPECT_EQ(::SendMessageA(target, JW_USER_COMPILEDATA, code, foreign), 0) << code;
    for (WPARAM code : {2, 4, 8, 10}) EXPECT_EQ(::SendMessageA(target, m_ZET_DOWNLOADDATA_MSG, code, foreign), 0);
    // Values stay open to every sender.
    EXPECT_EQ(::SendMessageA(target, JW_USER_COMPILEDATA, 39, 0), 1);
    EXPECT_EQ(::SendMessageA(target, JW_USER_COMPILEDATA, 68, 0x7E00), 1);
    EXPECT_EQ(::SendMessageA(target, m_ZET_DOWNLOADDATA_MSG, 9, 0), 1);
  }
}

TEST_F(HostFrames, AddressesFromAnotherProcessAreRefusedValuesAreNot) {
  std::ofstream(TargetFile()) << (unsigned long long)(uintptr_t)hwnd();
  HelperProcess sender("HostProtocolChild.DISABLED_Sender");
  ASSERT_TRUE(sender.Started());
  ASSERT_TRUE(kr::test::PumpUntil([&] { return !sender.Running(); }));
  EXPECT_EQ(sender.ExitCode(), 0u);
  EXPECT_TRUE(::IsWindow(child->GetSafeHwnd()));
}

// ---- the update half ------------------------------------------------------------------

TEST_F(HostFrames, AnUpdateRefreshesTheOtherPagesFirstThenTheActiveOne) {
  std::vector<StockPage*> order;
  StockPage* other = AddPage();
  StockPage* third = AddPage();
  for (StockPage* p : {page, other, third}) p->order = &order;
  third->DestroyWindow();  // a page that went is not refreshed
  EXPECT_EQ(frame->SendMessage(JW_USER_UPDATEDATA, 5, 6), 0);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], other);
  EXPECT_EQ(order[1], page);
  EXPECT_EQ(page->refreshes.back(), (std::pair<WPARAM, LPARAM>{5, 6}));

  order.clear();
  child->NotifyPageViews();
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(page->refreshes.back(), (std::pair<WPARAM, LPARAM>{28704, 0}));
  order.clear();
  child->RefreshViews();
  EXPECT_EQ(order.size(), 2u);
  EXPECT_EQ(other->refreshes.back(), (std::pair<WPARAM, LPARAM>{0, 0}));
}

}  // namespace
}  // namespace kr::quote::test
