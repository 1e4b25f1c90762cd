// The stock list leaving the table: exported as "type code name" lines to a file the user
// picks, a stock taken out of the list (and of its block), the grid's text saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "PublicData.h"
#include "column_set_support.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"

using quotetest::QuoteTableTest;
using quotetest::RemoveFile;
using quotetest::Stock;
namespace ti = kr::ui::testinput;

namespace {

std::string Contents(const CString& path) {
  std::string native;
  kr::ResolvePath(path, &native);
  std::ifstream in(native, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool LogHas(const std::string& text) {
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class ExportTest : public QuoteTableTest {
 protected:
  void SetUp() override {
    QuoteTableTest::SetUp();
    stocks_.emplace_back((short)0x1101, "600000", "浦发银行");
    stocks_.emplace_back((short)0x1201, "000001", "平安银行");
    stocks_.emplace_back((short)0x1101, "600004", "白云机场");
    Build(table_, {10073, 10058, 10047, 10049});
    Fill(table_, stocks_);
    path_ = CKqFilePath::GetPath(2) + "export_test.txt";
    RemoveFile(path_);
    kr::UiScript::ClearLog();
  }
  void TearDown() override {
    table_.DestroyWindow();
    RemoveFile(path_);
    QuoteTableTest::TearDown();
  }

  std::vector<Stock> stocks_;
  CKqGridTable table_;
  CString path_;
};

}  // namespace

TEST_F(ExportTest, TheListIsWrittenAsTypeCodeAndNameLines) {
  kr::UiScript script;
  script.FilePath((LPCTSTR)path_);
  EXPECT_EQ(CKqGridTable::ExportStockList(&table_), 3);
  EXPECT_EQ(Contents(path_), "4353 600000 浦发银行\n4609 000001 平安银行\n4353 600004 白云机场\n");
  // A name typed without an extension takes the text file's.
  RemoveFile(path_);
  script.FilePath((LPCTSTR)(CKqFilePath::GetPath(2) + "export_test"));
  EXPECT_EQ(CKqGridTable::ExportStockList(&table_), 3);
  EXPECT_EQ(Contents(path_).substr(0, 21), "4353 600000 浦发银行\n");
}

TEST_F(ExportTest, ACancelledOrUnwritableExportAnswersMinusOne) {
  kr::UiScript script;
  script.FilePath("");
  EXPECT_EQ(CKqGridTable::ExportStockList(&table_), -1);
  script.FilePath((LPCTSTR)(CKqFilePath::GetPath(2) + "no_such_folder\\export.txt")).MsgBox(IDOK);
  EXPECT_EQ(CKqGridTable::ExportStockList(&table_), -1);
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(LogHas("导出板块失败, 请重试!"));
}

TEST_F(ExportTest, RemovingAStockRebuildsTheRowsAndAsksAgain) {
  quotetest::NoStocksHost host;
  int sends = 0;
  quotetest::CountSends(host, sends);
  EXPECT_EQ(table_.RemoveStock(FALSE, nullptr), 0);  // no focus row, no stock
  table_.SetFocusCell(2, 3);
  EXPECT_EQ(table_.RemoveStock(FALSE, nullptr), 1);
  EXPECT_EQ(sends, 1);
  ASSERT_EQ(table_.GetRowCount(), 3);
  EXPECT_STREQ(table_.GetItemText(2, 2), "白云机场");
  // A page without a block cannot have its block rewritten; the stock still goes.
  EXPECT_EQ(table_.RemoveStock(TRUE, &stocks_[0]), -1);
  EXPECT_EQ(table_.m_ayStock.GetSize(), 2);  // the heading's empty entry and one stock
}

TEST_F(ExportTest, TheGridsTextIsSavedUnderTheSaveFolder) {
  const CString saved = CKqFilePath::GetPath(2) + "报价表.TXT";
  RemoveFile(saved);
  EXPECT_EQ(table_.GetSavePath(), CKqFilePath::GetPath(2));
  table_.ExportText();
  const std::string text = Contents(saved);
  EXPECT_NE(text.find("浦发银行"), std::string::npos);
  EXPECT_NE(text.find("代码"), std::string::npos);
  RemoveFile(saved);
}

TEST_F(ExportTest, SelectedRowsLeaveTheGridAndTheBlock) {
  CPublicData* pData = GetZetPublicData();
  CString block = "表格测试板块";
  ASSERT_EQ(pData->AddDelToBlock(block, 2, nullptr, "", 0), 1);
  CArray<StockUserInfo*, StockUserInfo*> all;
  for (Stock& s : stocks_) all.Add(&s);
  pData->AddDelToBlock(block, 1, &all, "", 0);
  auto inBlock = [&](const Stock& s) { return pData->ReadBlock(nullptr, block, 1, &s.m_stockCode) == 1; };
  ASSERT_TRUE(inBlock(stocks_[1]));

  CRect rc;
  ASSERT_TRUE(table_.GetCellRect(2, 3, &rc));
  Advance(1000);
  ti::Click(ti::ClientPoint(table_.GetSafeHwnd(), rc.CenterPoint().x, rc.CenterPoint().y));
  kr::test::PumpPending();
  ASSERT_TRUE(table_.GetItemState(2, 3) & GVIS_SELECTED);
  EXPECT_EQ(table_.DeleteSelectedFromBlock(&block), 0);
  ASSERT_EQ(table_.GetRowCount(), 3);
  EXPECT_STREQ(table_.GetItemText(1, 2), "浦发银行");
  EXPECT_STREQ(table_.GetItemText(2, 2), "白云机场");
  EXPECT_TRUE(inBlock(stocks_[0]));
  EXPECT_FALSE(inBlock(stocks_[1]));
  EXPECT_TRUE(inBlock(stocks_[2]));
  for (int r = 0; r < table_.GetRowCount(); ++r)
    for (int col = 0; col < table_.GetColumnCount(); ++col) EXPECT_FALSE(table_.GetItemState(r, col) & GVIS_SELECTED);
  pData->AddDelToBlock(block, 3, nullptr, "", 0);
}

// A block of 40 stocks in a table whose rows show part of it: a page of rows, or the first
// rows of a load whose rest comes a second later. Deleting one selected row takes that one
// stock out of the block and the table's list, and keeps the 39 others.
TEST_F(ExportTest, DeletingASelectedRowKeepsTheRestOfTheBlock) {
  CPublicData* pData = GetZetPublicData();
  const CString block = "表格测试板块";
  std::vector<Stock> forty;
  forty.reserve(40);
  for (int i = 0; i < 40; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "6001%02d", i);
    forty.emplace_back((short)0x1101, code, "股票");
  }
  struct Case {
    const char* what;
    bool paged;
    bool filled;  // the delayed rows have come
  } const cases[] = {
      {"every row filled", false, true},
      {"the first second after the load", false, false},
      {"page mode", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(pData->AddDelToBlock(block, 2, nullptr, "", 0), 1);
    CArray<StockUserInfo*, StockUserInfo*> all;
    for (Stock& s : forty) all.Add(&s);
    pData->AddDelToBlock(block, 1, &all, "", 0);
    CKqGridTable table;
    Build(table, {10073, 10058, 10047, 10049}, 8);
    table.m_nPagingMode = c.paged ? 1 : 0;
    Fill(table, forty);
    if (c.filled) Advance(1000);
    if (c.paged || !c.filled) { ASSERT_LT(table.GetRowCount() - 1, 40) << "the rows show part of the list"; }
    StockUserInfo* picked = table.GetRowStock(3);
    ASSERT_NE(picked, nullptr);
    table.SetSelectedRange(3, 0, 3, table.GetColumnCount() - 1);
    EXPECT_EQ(table.DeleteSelectedFromBlock(const_cast<CString*>(&block)), 0);
    int kept = 0;
    for (Stock& s : forty) {
      const bool in = pData->ReadBlock(nullptr, block, 1, &s.m_stockCode) == 1;
      if (&s == picked) { EXPECT_FALSE(in); }
      kept += in ? 1 : 0;
    }
    EXPECT_EQ(kept, 39);
    int listed = 0;
    for (INT_PTR i = 0; i < table.m_ayStock.GetSize(); ++i) listed += table.m_ayStock[i] != nullptr ? 1 : 0;
    EXPECT_EQ(listed, 39);
    for (int r = 1; r < table.GetRowCount(); ++r) EXPECT_NE(table.GetRowStock(r), picked) << r;
    table.DestroyWindow();
  }
  pData->AddDelToBlock(block, 3, nullptr, "", 0);
}
