/*
 * Keeps the view's list of open objects free of nulls and duplicates, so repeated additions are
 * harmless.
 */
#include "PageTestView.h"

#include "CreatedDrawObjInfo.h"

CPageTestView::~CPageTestView() { Delete(); }

void CPageTestView::AddOpenObj(CKqDrawObj* obj, StockUserInfo* stock, int) {
  if (obj == nullptr || FindOpenObj(GetOpenObjArray(), obj, nullptr) != nullptr) return;
  GetOpenObjArray()->Add(new CreatedDrawObjInfo(obj, GetPageInfo(), stock, 0));
}
