// The stock quote form: its layouts, its cells from quotes, history answers and pushes.
#include "DrawRStockForm.h"

#include "QuoteRecords.h"

long CDrawRStockForm::s_nHisPreClose = 0;

CDrawRStockForm::CDrawRStockForm(const CRect& rect, int mode) : CDrawRTable(rect), m_nMode(mode) {}
CDrawRStockForm::~CDrawRStockForm() = default;
void CDrawRStockForm::Serialize(CArchive&) {}
char* CDrawRStockForm::GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                                      CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                      CArray<short, short>* lengths) {
  return CDrawRTable::GetRequestData(stock, index, length, kind, stocks, requests, lengths);
}
int CDrawRStockForm::Create(CKqView*) { return 1; }
void CDrawRStockForm::HandleMainStock(AnsETFNowData*, CDC*, long) {}
void CDrawRStockForm::HandleMainStock(KqStockRealTime*, StockOtherData*, CDC*, long) {}
void CDrawRStockForm::OnUpdateData(void*, CKqView*) {}
CString FormatLargeCount(int64_t value) {
  CString s;
  s.Format("%lld", (long long)value);
  return s;
}
