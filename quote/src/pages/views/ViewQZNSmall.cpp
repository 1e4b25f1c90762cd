/*
 * Hosts a single table object as the view's content: OnInitialUpdate makes it, ShowStockPage gives
 * it an instrument, and requests and answers are then forwarded to it.
 */
#include "pages/views/ViewQZNSmall.h"

#include <cstring>

#include "QZNDrawRTable.h"

IMPLEMENT_DYNCREATE(CViewQZNSmall, CViewCutPage)

void CViewQZNSmall::OnInitialUpdate() {
  SetScrollSizes(MM_TEXT, CSize(0, 0), CSize(0, 0), CSize(0, 0));
  // A repeated initial update keeps the table already made instead of adding a second one to the
  // object list.
  if (m_pTable) return;
  m_pTable = new CQZNDrawRTable(CRect());
  m_pTable->AddObjToView(this, 1);
  AddObject(m_pTable);
  SetCurObj(m_pTable);
}

char* CViewQZNSmall::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                                    CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  // Cleared first, so a null return comes with length 0.
  length = 0;
  if (!m_pTable || !m_pTable->GetStock()) return nullptr;
  return m_pTable->GetRequestData(stock, n, length, kind, stocks, requests, lengths);
}

LRESULT CViewQZNSmall::OnPageAnswer(WPARAM, LPARAM lParam) {
  if (m_pTable && lParam) m_pTable->OnUpdateData(reinterpret_cast<void*>(lParam), this);
  return 0;
}

int CViewQZNSmall::ShowStockPage(StockUserInfo* pStock, int, StockArray*) {
  if (!m_pTable || !pStock) return 0;
  // Copies a whole CodeInfo starting at m_nMarket, so the fields from there on must keep
  // CodeInfo's layout.
  std::memcpy(&CKqView::GetPageInfo()->m_nMarket, &pStock->m_stockCode, sizeof(CodeInfo));
  m_pTable->SetStockInfo(pStock, 1, this);
  return 1;
}

void CViewQZNSmall::DrawBack(CDC* dc, CRect rect) {
  if (!dc) return;
  if (rect.IsRectEmpty()) CWnd::GetClientRect(&rect);
  dc->FillSolidRect(&rect, GetBKColor());
}

void CViewQZNSmall::InvalObject(CKqBase*) {
  if (::IsWindow(m_hWnd)) CWnd::InvalidateRect(nullptr, FALSE);
}
