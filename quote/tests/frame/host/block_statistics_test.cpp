// The block-statistics run over a block.def fixture, with the engine played by a script:
// the list, a type's blocks, the start, the engine's reports and the dialog's end.
#include <BlockRecords.h>
#include <KqFilePath.h>
#include <StockManager.h>
#include <evalcore/records.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "frame/host/EngineReports.h"
#include "block_fixture.h"
#include "host_fixture.h"
#include "market_fixture.h"

namespace kr::quote::test {
namespace {

using kr::quote::host::BlockTypeList;
using kr::quote::host::GetHostState;
using kr::quote::host::ProgressPos;
using kr::quote::host::ProgressText;

// The engine as the run sees it: what Start was given, and the stops.
struct StatisticsEngine : CFormulaCalc::Script {
  int starts = 0;
  int stops = 0;
  WORD kind = 0;
  int areas = 0;
  int date = 0;
  std::vector<std::string> indicators;
  CWnd* reportsTo = nullptr;
  int Start() override {
    ++starts;
    const SelStockCondition* c = CFormulaCalc::m_curSelStockCondition;
    reportsTo = CFormulaCalc::m_pMsgWnd;
    if (!c) return 0;
    kind = c->m_wFlags;
    areas = c->m_pRange ? (int)c->m_pRange->GetSize() : -1;
    date = c->m_nEndDate;
    indicators.clear();
    if (c->m_pUnion && c->m_pUnion->m_pGroups && c->m_pUnion->m_pGroups->GetSize() == 1) {
      auto* conditions = c->m_pUnion->m_pGroups->GetAt(0)->m_pConditions;
      for (INT_PTR i = 0; conditions && i < conditions->GetSize(); ++i)
        indicators.push_back((LPCSTR)conditions->GetAt(i)->m_strExp);
    }
    return 1;
  }
  void Stop() override { ++stops; }
};

class BlockStatistics : public BlockFrames {
 protected:
  void SetUp() override {
    BlockFrames::SetUp();
    Write("block.def", "[行业]\n钢铁=1\n银行=2\n");
    Write("UsrDefblock.def", "[概念]\n芯片=1\n");
    WriteBlock("钢铁", {"600000"});
    WriteBlock("银行", {"600036", "600519", "600000"});
    WriteBlock("芯片", {"600519"});
    CFormulaCalc::SetScript(&engine);
    ASSERT_TRUE(dialog.Make());
    dialog.answer = [this](WPARAM code, LPARAM l) -> LRESULT {
      if (code == 0) {
        auto* list = reinterpret_cast<BlockTypeList*>(l);
        for (INT_PTR i = 0; i < list->GetSize(); ++i) listed.push_back((LPCSTR)list->GetAt(i)->m_strName);
      }
      return 0;
    };
  }
  void TearDown() override {
    if (::IsWindow(dialog.GetSafeHwnd())) dialog.DestroyWindow();
    BlockFrames::TearDown();
  }
  BlockTypeInfo* Type(int i) { return GetHostState().pBlockTypeList->GetAt(i); }
  // The engine's result record, sent as the engine sends it.
  LRESULT Report(int done, std::initializer_list<double> values) {
    kr::quote::host::BlockCalcReport r;
    r.m_nDone = done;
    for (double v : values) r.m_ayValues.Add(v);
    return engine.reportsTo->SendMessage(JW_USER_COMPILEDATA, 15, (LPARAM)&r);
  }

  StatisticsEngine engine;
  RequestSink dialog;
  std::vector<std::string> listed;
  CStringArray indicators;
};

int Today() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

TEST_F(BlockStatistics, ARunGoesFromTheListThroughTheEnginesReportsToItsEnd) {
  EXPECT_EQ(ToMain(22, (LPARAM)&dialog), 0);
  EXPECT_EQ(ToMain(10, 0), 0);
  EXPECT_EQ(listed, (std::vector<std::string>{"所有板块", "行业", "概念"}));
  // "所有板块" holds every block file with its stocks; the sections have no blocks yet.
  BlockTypeInfo* all = Type(0);
  EXPECT_GE(all->m_ayBlock.GetSize(), 3);
  EXPECT_EQ(Type(1)->m_ayBlock.GetSize(), 0);

  EXPECT_EQ(ToMain(10, 1), 0);
  EXPECT_EQ(dialog.got.back().code, 2u);
  EXPECT_EQ(dialog.got.back().lParam, 1);
  ASSERT_EQ(Type(1)->m_ayBlock.GetSize(), 2);
  EXPECT_EQ(Type(1)->m_ayBlock[1]->m_strName, "银行");
  EXPECT_EQ(Type(1)->m_ayBlock[1]->m_ayStock.GetSize(), 3);

  indicators.Add("MA");
  indicators.Add("VOL");
  Type(1)->m_pIndicators = &indicators;
  EXPECT_EQ(ToMain(11, 1), 0);
  EXPECT_EQ(engine.starts, 1);
  EXPECT_EQ(engine.kind, 0x4000);
  EXPECT_EQ(engine.areas, 2);
  EXPECT_EQ(engine.date, Today());
  EXPECT_EQ(engine.indicators, (std::vector<std::string>{"MA", "VOL"}));
  EXPECT_EQ(engine.reportsTo, child);
  EXPECT_EQ(Type(1)->m_ayStock.GetSize(), 3) << "the two blocks' distinct stocks";
  ASSERT_NE(Batch(), nullptr);
  EXPECT_EQ(std::string(ProgressText(Batch())), "准备...");

  // A result: its values but the last are a row, the last its total, and the frame shows
  // the share of stocks done.
  EXPECT_EQ(Report(1, {1.5, 2.5, 10}), 0);
  ASSERT_EQ(Type(1)->m_ayCalcRet.GetSize(), 1);
  EXPECT_EQ(Type(1)->m_ayCalcRet[0]->m_ayValues.GetSize(), 2);
  EXPECT_EQ(*reinterpret_cast<double*>(Type(1)->m_ayOtherData[0]), 10.0);
  EXPECT_EQ(std::string(ProgressText(Batch())), "单股计算...");
  EXPECT_FLOAT_EQ(ProgressPos(Batch()), 0.33f);
  // One more than the type's stocks: the run is complete and nothing is stored.
  EXPECT_EQ(Report(4, {9}), 0);
  EXPECT_EQ(dialog.got.back().code, 1u);
  EXPECT_EQ(dialog.got.back().lParam, 1);
  EXPECT_EQ(Type(1)->m_ayCalcRet.GetSize(), 1);
  EXPECT_EQ(ToMain(14, 0), 0);
  EXPECT_EQ(Batch(), nullptr);

  // A second load of the type appends its blocks again.
  ToMain(10, 1);
  EXPECT_EQ(Type(1)->m_ayBlock.GetSize(), 4);

  // Outside the list: refused, nothing sent.
  const size_t heard = dialog.got.size();
  EXPECT_EQ(ToMain(10, 3), 0);
  EXPECT_EQ(ToMain(11, -1), 0);
  EXPECT_EQ(dialog.got.size(), heard);
  EXPECT_EQ(engine.starts, 1);

  // The dialog closes: the list goes, the dialog is no longer told.
  EXPECT_EQ(ToMain(12, 0), 0);
  EXPECT_EQ(GetHostState().pBlockTypeList, nullptr);
  ToMain(10, 0);
  EXPECT_EQ(dialog.got.size(), heard);
}

TEST_F(BlockStatistics, ClosingTheBatchDialogStopsTheRunAtItsNextReport) {
  ToMain(22, (LPARAM)&dialog);
  ToMain(10, 0);
  ToMain(10, 2);
  ToMain(11, 2);
  ASSERT_EQ(engine.starts, 1);
  ASSERT_NE(Batch(), nullptr);
  Batch()->SendMessage(WM_COMMAND, IDCANCEL);  // its "关闭" button
  EXPECT_EQ(Batch(), nullptr);
  EXPECT_EQ(engine.reportsTo->SendMessage(JW_USER_COMPILEDATA, 13, 30), 0);
  EXPECT_EQ(engine.stops, 1);
  EXPECT_EQ(dialog.got.back().code, 3u);
}

TEST_F(BlockStatistics, ATypeWithoutStocksKeepsItsRowsAndShowsNoProgress) {
  WriteBlock("空", {});
  Write("block.def", "[空类]\n空=1\n");
  Write("UsrDefblock.def", "");
  ToMain(22, (LPARAM)&dialog);
  ToMain(10, 0);
  ToMain(10, 1);
  ToMain(11, 1);
  ASSERT_EQ(engine.starts, 1);
  ToMain(36, 0);  // the bar at 0
  EXPECT_EQ(Report(0, {4, 5}), 0);
  EXPECT_EQ(Type(1)->m_ayCalcRet.GetSize(), 1);
  EXPECT_FLOAT_EQ(ProgressPos(Batch()), 0.0f);
}

}  // namespace
}  // namespace kr::quote::test
