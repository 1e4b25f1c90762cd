// Activating a row: a block row hands its name to the keyboard finder (Enter, not F5), a
// heading double click does nothing, a linked view takes the stock instead of a new page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KqView.h"
#include "SysbenchMessages.h"
#include "quote_table_support.h"

using quotetest::QuoteTableTest;
using quotetest::Stock;

namespace {

// The frame that relays finder texts: it keeps the code and the text of each one.
std::vector<std::pair<WPARAM, std::string>>& FinderTexts() {
  static std::vector<std::pair<WPARAM, std::string>> texts;
  return texts;
}
LRESULT CALLBACK FinderFrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_DRAGDATA && l) {
    FinderTexts().emplace_back(w, (LPCTSTR) reinterpret_cast<KqCurKeyInfo*>(l)->GetText());
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

struct Block : StockUserBlock {
  Block(const char* code, const char* name) {
    m_stockCode.m_marketType = (short)0x1401;
    std::memset(m_stockCode.m_code, 0, 6);
    std::memcpy(m_stockCode.m_code, code, std::strlen(code));
    StoreFixedText(m_blockName, name, 32);
  }
};

class LinkedView : public CKqView {
 public:
  void SetPageViewInfo(PageViewInfo* info) override {
    pages.push_back(*info);
    CKqView::SetPageViewInfo(info);
  }
  void RequestData() override { ++requests; }
  std::vector<PageViewInfo> pages;
  int requests = 0;
};

class ActivateTest : public QuoteTableTest {
 protected:
  void SetUp() override {
    QuoteTableTest::SetUp();
    frame_ = quotetest::MakeActiveFrame("QuoteTableFinderFrame", FinderFrameProc);
    FinderTexts().clear();
  }
  void TearDown() override {
    DestroyWindow(frame_);
    QuoteTableTest::TearDown();
  }
  HWND frame_ = nullptr;
};

}  // namespace

TEST_F(ActivateTest, ABlockRowHandsItsNameToTheFinderAndOpensNoChart) {
  CKqGridTable table;
  Build(table, {10058, 10047, 10049});
  Block block("B00001", "新能源汽车概念板块");  // longer than a stock record's 16-character name
  CArray<StockUserInfo*, StockUserInfo*> list;
  list.Add(&block);
  table.SetStocks(&list, 1);
  DealInitDataParam rows;
  rows.dwFlags = TABLE_SETUP_STOCK_ROWS;
  table.SetupTable(&rows);
  table.SetFocusCell(1, 2);

  table.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(FinderTexts().size(), 1u);
  EXPECT_EQ(FinderTexts()[0].first, 4101u);
  EXPECT_EQ(FinderTexts()[0].second, "新能源汽车概念板块");

  // F5 from this class's keys counts as Enter; the code 116 itself hands nothing.
  table.SendMessage(WM_KEYDOWN, VK_F5, 0);
  EXPECT_EQ(FinderTexts().size(), 2u);
  table.SendMessage(WM_LBUTTONDBLCLK, 116, 0);
  EXPECT_EQ(FinderTexts().size(), 2u);

  // A mouse double click on the heading row does nothing.
  table.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(FinderTexts().size(), 2u);
  table.DestroyWindow();
}

TEST_F(ActivateTest, ALinkedViewTakesTheStockInsteadOfANewPage) {
  CKqGridTable table;
  Build(table, {10058, 10047, 10049});
  std::vector<Stock> stocks;
  stocks.emplace_back((short)0x1101, "600000", "浦发银行");
  Fill(table, stocks);
  table.SetFocusCell(1, 2);
  LinkedView view;
  table.m_pLinkView = &view;
  table.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(view.pages.size(), 1u);
  EXPECT_EQ(view.pages[0].m_nPageType, 0x110);
  EXPECT_EQ(view.pages[0].m_nOptions, 0x200);
  EXPECT_EQ(std::string(view.pages[0].m_szBlockName, 8), "浦发银行");
  EXPECT_EQ(view.requests, 1);
  // Asked again with the check: the view already shows it.
  table.SendStockToLinkView(TRUE);
  EXPECT_EQ(view.pages.size(), 1u);
  table.DestroyWindow();
}
