// CGridTableReport: the quote-list grid of the report pages. Until the report grid of its
// own issue is here it is the quote table itself under that name, so the table windows can
// make it by its run-time class; binding it to a page lists the page's instruments (a
// market, the markets of its list, every A share, or a block's members) in code-table
// order and asks for the rows on screen, under the quote list's usual columns.
#pragma once

#include "tables/quote/KqGridTable.h"

class CGridTableReport : public CKqGridTable {
  DECLARE_DYNCREATE(CGridTableReport)

 public:
  CGridTableReport() = default;
  ~CGridTableReport() override = default;

  BOOL SetPage(const PageViewInfo* pPage, int nFlag) override;
  // The named column sets come with the report grid: until then a grid set up without
  // columns takes the quote list's usual ones.
  int SetupTable(DealInitDataParam* pParam) override;
  // Rows scrolled or paged onto the screen have no figures yet: they are asked for, sorted
  // by the server when the sort column is one it sorts.
  void RefreshPage(int nValue1, int nValue2) override;
  // The rows the delayed fill adds may already be on screen (a page that grew before they
  // came): they are asked for too.
  void FillRows(int nRows, BOOL bFromStart) override;

  // The instruments a page description names, appended to the list.
  static void CollectPageStocks(const PageViewInfo& page, StockList& out);
};
