// CViewQZNSmall: a small view of one right-hand table object of the chart library for one
// instrument: requests, answers and painting all go through the table.
#pragma once

#include "pages/cutpage/ViewCutPage.h"

class CQZNDrawRTable;

class CViewQZNSmall : public CViewCutPage {
  DECLARE_DYNCREATE(CViewQZNSmall)

 public:
  void OnInitialUpdate() override;
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                       CArray<char*, char*>* requests, CArray<short, short>* lengths) override;
  LRESULT OnPageAnswer(WPARAM wParam, LPARAM lParam) override;
  int ShowStockPage(StockUserInfo* pStock, int nFlags, StockArray* pList) override;
  void DrawBack(CDC* dc, CRect rect) override;
  void InvalObject(CKqBase* obj) override;

  CQZNDrawRTable* GetTableObject() const { return m_pTable; }

 protected:
  CQZNDrawRTable* m_pTable = nullptr;  // in the mixin's object list, which deletes it
};
