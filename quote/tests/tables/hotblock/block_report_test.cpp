// The hot-block report: its 8n + 36-byte request, the answer's records held to what came,
// the engine's block run over the store and the now-data with the cache written and read
// back, the refresh's store with its category lists, and a cancelled refresh.
#include <gtest/gtest.h>

#include <BlockRecords.h>
#include <KqBourseInfo.h>
#include <KqTools.h>
#include <SysbenchMessages.h>
#include <evalcore/FormulaCalc.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>

#include "../detail/detail_test_support.h"
#include "frame/host/HostProgress.h"
#include "frame/host/HostState.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "net/CommDispatch.h"
#include "tables/hotblock/BlockStore.h"
#include "tables/hotblock/GridBlockReport.h"

using namespace detailtest;
namespace fs = std::filesystem;

namespace {

// A 24-byte answer record: code, open, latest, volume, amount.
void PutRecord(std::vector<char>& b, const CodeInfo& code, int32_t open, int32_t last, uint32_t vol, float amount) {
  // The old size is kept as the record's offset because the resize moves the end. Behind the
  // 28-byte header the tests start with, the first record lands at 28, the second at 52 and the
  // third at 76.
  const size_t at = b.size();
  b.resize(at + 24);
  std::memcpy(b.data() + at, &code, 8);
  std::memcpy(b.data() + at + 8, &open, 4);
  std::memcpy(b.data() + at + 12, &last, 4);
  std::memcpy(b.data() + at + 16, &vol, 4);
  std::memcpy(b.data() + at + 20, &amount, 4);
}

// Each test gets a market of three stocks, a block market of two names and a folder of its own.
// The tests address the stocks by position, so stocks[0] is 000001, stocks[1] is 000002 and
// stocks[2] is 000004.
class HotBlock : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    // The block run's prices are chosen against the last figure of each stock: 11000 on 10000 is
    // +10 %, 19000 on 20000 is -5 %, 5100 on 5000 is +2 %.
    ASSERT_NE(sysbench_test::AddMarket(0x1200, kToday, {{0x1201, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                                       {{0x1201, "000001", "深发", 10000}, {0x1201, "000002", "万科", 20000},
                                        {0x1201, "000004", "国农", 5000}}),
              nullptr);
    // The block market as the client makes it from the block names.
    auto* blocks = new CKqBourseInfo((short)kMarketBlock);
    ASSERT_EQ(CKqBourseInfo::AddBourseInfo(blocks), 1);
    CStringArray names;
    for (const char* n : {"钢铁", "银行"}) names.Add(n);
    ASSERT_EQ(blocks->LoadBlock(names), 1);
    for (const char* code : {"000001", "000002", "000004"}) {
      CodeInfo ci = Code(0x1201, code);
      // The manager hands out const pointers while the report's lists take plain ones, hence the
      // cast.
      stocks.push_back(const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&ci, 0)));
    }
    // The process id keeps test programs running at the same time out of each other's files.
    folder_ = fs::temp_directory_path() / ("hot_block_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    // The hook is static and outlives the test, so TearDown sets it back to null.
    CGridBlockReport::s_isOnline = [] { return false; };
  }
  void TearDown() override {
    // The shared store and the calculation's window and condition are static too. The report they
    // refer to is a local of the test body and is already gone here, so they are reset before the
    // next test can meet them.
    BlockStore::Shared().Clear();
    CGridBlockReport::s_isOnline = nullptr;
    CFormulaCalc::m_pMsgWnd = nullptr;
    CFormulaCalc::m_curSelStockCondition = nullptr;
    // With an error code the removal reports a failure there instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(folder_, ec);
    DetailTest::TearDown();
  }
  void MakeReport(CGridBlockReport& r) {
    // The folder is given with its closing slash, and the tests then look for TextHq.dat and
    // BlockReport.dat directly inside it.
    r.m_strFolder = (folder_.string() + "/").c_str();
    ASSERT_NE(r.Create(CRect(0, 0, 900, 200), CWnd::FromHandle(parent_), 1001, WS_CHILD | WS_VISIBLE), 0);
    // The setup's single row is the fixed heading. The columns are defined before their kinds are
    // built.
    DealInitDataParam setup;
    setup.dwFlags = TABLE_SETUP_COLUMNS;
    setup.nRows = 1;
    setup.nCols = 1;
    setup.nFixedRows = 1;
    setup.nFixedCols = 3;
    r.SetupTable(&setup);
    r.ApplyColumnDefs(nullptr);
    r.BuildColumnKinds();
  }
  // Fills the shared store by hand, without a refresh: 钢铁 holds stocks 0 and 1, 银行 holds stock 2.
  // It clears first, so a test may call it on a store that is already filled.
  void Store() {
    BlockStore& s = BlockStore::Shared();
    s.Clear();
    auto* steel = new BlockInfo;
    steel->m_strName = "钢铁";
    steel->m_ayStock.Add(stocks[0]);
    steel->m_ayStock.Add(stocks[1]);
    auto* banks = new BlockInfo;
    banks->m_strName = "银行";
    banks->m_ayStock.Add(stocks[2]);
    s.m_ayBlocks.Add(steel);
    s.m_ayBlocks.Add(banks);
    // Blocks and categories are separate lists: the two blocks go into m_ayBlocks, while the entry
    // standing for all of them goes into m_ayRows.
    auto* all = new MrvGridBlockData;
    all->m_strName = BlockStore::kAllBlocks;
    s.m_ayRows.Add(all);
  }
  std::vector<StockUserInfo*> stocks;
  fs::path folder_;
};

TEST_F(HotBlock, TheRequestCarriesEveryCodeAndTheAnswerOnlyWhatCame) {
  CGridBlockReport report;
  MakeReport(report);
  CArray<StockUserInfo*, StockUserInfo*> list;
  list.Add(stocks[0]);
  list.Add(stocks[2]);
  short length = 0;
  EXPECT_EQ(report.GetRequestData(&list, 7, &length), nullptr) << "only while the report builds it";
  // This flag is what lets the same call through: with it unset, the call above gave null.
  report.m_bBuildingRequest = TRUE;
  char* r = report.GetRequestData(&list, 7, &length);
  ASSERT_NE(r, nullptr);
  // The 36 fixed bytes are 32 in front of the code list and 4 behind it. With two codes the list
  // runs from 32 to 48, the closing zero sits at 48 and the whole is 52 bytes.
  ASSERT_EQ(length, 8 * 2 + 36);
  auto u16 = [&](int at) { uint16_t v; std::memcpy(&v, r + at, 2); return v; };
  auto u32 = [&](int at) { uint32_t v; std::memcpy(&v, r + at, 4); return v; };
  EXPECT_EQ(u16(0), 0x0202);
  EXPECT_EQ(r[2], 7);
  EXPECT_EQ(u32(4), report.GetAskKey());
  // The first code stands at 8 as well as at the head of the list, so the list itself is checked
  // through its second code, at 32 + 8 = 40.
  EXPECT_EQ(std::memcmp(r + 8, &stocks[0]->m_stockCode, 8), 0);
  EXPECT_EQ(u16(16), 4);
  EXPECT_EQ(u32(20), 57u);
  EXPECT_EQ(u16(28), 0x0800);
  EXPECT_EQ(u16(30), 2);
  EXPECT_EQ(std::memcmp(r + 40, &stocks[2]->m_stockCode, 8), 0);
  EXPECT_EQ(u32(48), 0u);
  // The request is a new[] buffer that belongs to the caller.
  delete[] r;

  // Two records of one code in two markets keep the later; a length naming five records
  // reads only the two received.
  std::vector<char> answer(28, '\0');
  const uint16_t type = 0x0202;
  std::memcpy(answer.data(), &type, 2);
  PutRecord(answer, Code(0x1101, "000001"), 900, 1000, 10, 1.5f);
  PutRecord(answer, Code(0x1201, "000001"), 1900, 2000, 20, 2.5f);
  // The length field claims 120 bytes, but only 76 - 28 = 48 follow the header, which is two
  // records.
  const uint32_t claimed = 5 * 24;
  std::memcpy(answer.data() + 24, &claimed, 4);
  EXPECT_EQ(report.CopyNowData(answer.data(), (DWORD)answer.size()), 1);
  CMapStringToPtr& now = BlockStore::Shared().m_mapNowData;
  // The map's key is the code text without its market, so both records meet under 000001 and the
  // later price, 2000, replaces 1000.
  ASSERT_EQ(now.GetCount(), 1);
  void* p = nullptr;
  ASSERT_TRUE(now.Lookup("000001", p));
  EXPECT_EQ(static_cast<BlockNowData*>(p)->m_lNewPrice, 2000);
  EXPECT_TRUE(fs::exists(folder_ / "TextHq.dat"));
  report.DestroyWindow();
}

// Follows the data through the whole run: store and now-data, compiled condition, calculation, one
// result row per block, then the cache file and a second report that reads it.
TEST_F(HotBlock, TheBlockRunFillsOneRowPerBlockAndTheCacheServesItAgain) {
  Store();
  CGridBlockReport report;
  MakeReport(report);
  std::vector<char> answer(28, '\0');
  PutRecord(answer, stocks[0]->m_stockCode, 10000, 11000, 100, 1000.0f);  // +10 %
  PutRecord(answer, stocks[1]->m_stockCode, 20000, 19000, 300, 3000.0f);  // -5 %
  PutRecord(answer, stocks[2]->m_stockCode, 5000, 5100, 0, 0.0f);         // +2 %
  const uint32_t bytes = 3 * 24;
  std::memcpy(answer.data() + 24, &bytes, 4);
  report.CopyNowData(answer.data(), (DWORD)answer.size());
  // The report answers this message with a pointer to its compiled condition, which travels in the
  // message result.
  auto* condition = reinterpret_cast<SelStockCondition*>(report.SendMessage(JW_USER_COMPILEDATA, 29889, 0));
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(condition->m_wFlags, 0x2000);
  // Start takes no arguments and works from these two statics, so both are set before it is
  // called.
  CFormulaCalc::m_pMsgWnd = &report;
  CFormulaCalc::m_curSelStockCondition = condition;
  ASSERT_EQ(CFormulaCalc::Start(), 1);
  // The run goes on after Start returns, so messages are pumped until the report drops its flag.
  // The rows are read only after that.
  ASSERT_TRUE(kr::test::PumpUntil([&] { return report.m_bCalculating == 0; }));
  ASSERT_EQ(report.GetResultRowCount(), 2);
  // A result row is found by the pseudo stock that stands for the block's name, not by one of the
  // block's members.
  const StockUserInfo* steel = BlockStore::PseudoStockOf("钢铁");
  ASSERT_NE(steel, nullptr);
  ZetOneRowData* row = report.FindRow(const_cast<StockUserInfo*>(steel));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::string(report.GetCellText(row, 11371)), "000001");
  EXPECT_EQ(std::string(report.GetCellText(row, 11372)), "000002");
  EXPECT_EQ(std::string(report.GetCellText(row, 11373)), "+2") << "a whole number behind its colour marker";
  // (10 - 5) / 2 = 2.5. The volume below is the sum 100 + 300, and both members have a volume
  // above zero, so 2 of 2 gives 100.
  EXPECT_NEAR(report.GetCellValue(row, 11364), 2.5, 1e-9) << "the mean of +10 % and -5 %";
  EXPECT_NEAR(report.GetCellValue(row, 11366), 400, 1e-9);
  EXPECT_NEAR(report.GetCellValue(row, 11368), 100, 1e-9) << "both traded";
  // Sorting by 领涨股票 compares the code texts; 序 does not sort.
  report.m_bSortAscending = 1;
  // Ascending puts 钢铁 first, since its 000001 comes before 000004, the only member of 银行. The
  // direction is then turned round before sorting by 10073, so a sort that did take place could
  // show as a changed first row.
  report.SortByColumn(11371);
  EXPECT_EQ(Text(report, 1, 10047), "钢铁");
  report.m_bSortAscending = 0;
  report.SortByColumn(10073);
  EXPECT_EQ(Text(report, 1, 10047), "钢铁");

  // The end wrote the cache; a report opened again reads it, and its test passes now.
  ASSERT_TRUE(fs::exists(folder_ / "BlockReport.dat"));
  // This report never runs a calculation, so the two rows it shows can come only from the file.
  CGridBlockReport again;
  MakeReport(again);
  ASSERT_EQ(again.OpenFrom(nullptr), 1);
  EXPECT_EQ(again.m_reportFile.GetCount(), 2);
  EXPECT_TRUE(again.m_reportFile.IsUsable(CKqTools::GetCurDateToLong(), CKqTools::GetCurTimeToLong()));
  EXPECT_EQ(std::string(again.GetCellText(again.FindRow(const_cast<StockUserInfo*>(steel)), 11371)), "000001");
  again.DestroyWindow();
  report.DestroyWindow();
}

// A fixed source for the refresh that counts its member reads and can raise the cancel flag in the
// middle of one.
class ListedSource : public BlockRefresh::Source {
 public:
  void BlockNames(CStringArray& names) override {
    for (const char* n : {"钢铁", "银行", "煤炭"}) names.Add(n);
  }
  void Members(const CString& block, CArray<StockUserInfo*, StockUserInfo*>& members) override {
    // The count goes up before the comparison, so stopAt = 2 means the second block's read. The
    // default of -1 matches no read.
    if (++read == stopAt && cancel) *cancel = true;
    // One block gets a null member and the others get none. All three must still be built.
    if (block == "钢铁") members.Add(nullptr);
  }
  void Categories(CStringArray& names) override { names.Add("行业板块"); }
  void CategoryEntries(const CString&, CStringArray& names) override {
    for (const char* n : {"银行", "没有", "银行"}) names.Add(n);
  }
  int read = 0, stopAt = -1;
  std::atomic<bool>* cancel = nullptr;
};

TEST_F(HotBlock, TheRefreshBuildsBlocksAndCategoriesAndStopsWhenCancelled) {
  ListedSource source;
  BlockStore store;
  ASSERT_TRUE(BlockRefresh::Build(store, source, nullptr, nullptr, nullptr));
  EXPECT_EQ(store.m_ayBlocks.GetSize(), 3);
  ASSERT_EQ(store.m_ayRows.GetSize(), 2);
  EXPECT_EQ(store.m_ayRows[0]->m_strName, "全部系统板块");
  EXPECT_EQ(store.FindCategory("全部板块股"), store.m_ayRows[0]) << "the dialog's name for all blocks";
  // Build is handed its source, but CategoryIndexes and Start take none, so the source is
  // registered before either is called.
  BlockRefresh::SetSource(&source);
  CUIntArray* listed = store.CategoryIndexes(store.FindCategory("行业板块"));
  ASSERT_EQ(listed->GetSize(), 2) << "a name without a block left out, one listed twice kept twice";
  // The indexes are positions in the block list, where 钢铁 is 0, 银行 is 1 and 煤炭 is 2.
  EXPECT_EQ(listed->GetAt(0), 1u);
  EXPECT_EQ(listed->GetAt(1), 1u);
  EXPECT_EQ(store.FindCategory("没有这类"), nullptr);

  std::atomic<bool> cancel{false};
  source.cancel = &cancel;
  source.stopAt = 2;
  source.read = 0;
  BlockStore stopped;
  EXPECT_FALSE(BlockRefresh::Build(stopped, source, &cancel, nullptr, nullptr));
  // The flag goes up while the second block's members are read. That block is still added, and the
  // third is not.
  EXPECT_EQ(stopped.m_ayBlocks.GetSize(), 2) << "stopped at the next block";

  // On a worker: the store reaches the report on its own thread with code 12.
  Store();
  source.cancel = nullptr;
  CGridBlockReport report;
  MakeReport(report);
  ASSERT_TRUE(BlockRefresh::Start(&report));
  ASSERT_TRUE(kr::test::PumpUntil([] { return !BlockRefresh::IsRunning(); }));
  // Store had put two blocks here, so a count of three shows that the worker's store took their
  // place.
  EXPECT_EQ(BlockStore::Shared().m_ayBlocks.GetSize(), 3);
  // The source is a local of this test, so it is unregistered before it goes out of scope.
  BlockRefresh::SetSource(nullptr);
  report.DestroyWindow();
}

}  // namespace

namespace {

// The quote request's wait on a manual clock: a part of the answer starts it again, and
// 30 s without more ends the run with the message of the connection's state.
// The fixture's manual clock moves the time.
class HotBlockWait : public HotBlock {};

TEST_F(HotBlockWait, ThirtySecondsWithoutTheAnswerEndTheRunWithAMessage) {
  Store();
  // Being online or not changes only the message. The timing is the same in both rounds.
  for (bool online : {false, true}) {
    CGridBlockReport report;
    MakeReport(report);
    // The unary plus turns each lambda into a plain function pointer. Without it the two branches
    // would have different types and the choice would not compile.
    CGridBlockReport::s_isOnline = online ? +[] { return true; } : +[] { return false; };
    CProgressDlg*& slot = kr::quote::host::GetHostState().pSelectProgressDlg;
    kr::quote::host::ShowProgress(kr::quote::host::EnsureProgress(slot, nullptr, 3));
    report.m_bAwaitingAnswer = TRUE;
    report.SendQuoteRequest();
    // A part of the answer at 20 s: the wait starts again.
    Advance(20000);
    std::vector<char> part(28, '\0');
    const uint16_t type = 0x0202;
    // The part carries the report's own ask key at offset 4, which marks it as belonging to this
    // request.
    const uint32_t key = report.GetAskKey();
    std::memcpy(part.data(), &type, 2);
    std::memcpy(part.data() + 4, &key, 4);
    CNI_ReceiveData partial{};
    partial.m_lKind = 3;
    // 28 of 1000 bytes have come, so the answer is begun but not complete.
    partial.m_nTotal = 1000;
    partial.m_nReceived = (DWORD)part.size();
    partial.m_pData = reinterpret_cast<const BYTE*>(part.data());
    report.OnUpdateData(&partial);
    kr::UiScript script;
    // The reply to the message box is queued before the time runs out, so no one has to press a
    // button.
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    Advance(20000);
    EXPECT_TRUE(kr::UiScript::LogLines().empty()) << "40 s after the request, 20 s after its part";
    // This makes 30 s since the part, the point at which the wait ends.
    Advance(10000);
    std::string log;
    for (const std::string& line : kr::UiScript::LogLines()) log += line;
    EXPECT_NE(log.find(online ? "对不起，网络等待超时。请检查网络连接状态！" : "对不起，与服务器的连接断开。请连接成功后再使用本功能！"),
              std::string::npos)
        << log;
    EXPECT_EQ(kr::quote::host::LiveProgress(slot), nullptr) << "the progress dialog closed";
    EXPECT_FALSE(report.m_bAwaitingAnswer);
    report.DestroyWindow();
  }
}

}  // namespace
