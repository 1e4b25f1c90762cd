// The view hands a new stock to its Gann page, whatever stock the page showed before.
#include <gtest/gtest.h>

#include <cstring>

#include "../../chart_test_support.h"
#include "CutGannAnalysis.h"
#include "KqView.h"

TEST(GannPage, TheViewsNewStockReachesThePage) {
  CKqView view;
  StockUserInfo first = charttest::Stock(0x1101, "600000");
  StockUserInfo second = charttest::Stock(0x1201, "000001");
  CCutGannAnalysis gann(CRect(0, 0, 400, 300), &view, &first);
  view.SetPageObj(CKqView::ObjGann, &gann);
  view.SetStock(&second);
  ASSERT_NE(gann.GetStock(), nullptr);
  EXPECT_EQ(std::memcmp(&gann.GetStock()->m_stockCode, &second.m_stockCode, sizeof(CodeInfo)), 0);
  view.SetPageObj(CKqView::ObjGann, nullptr);
}
