// The pages opened in a view: their records, the search through this view's history and
// its owner's, going back to the previous page and dropping the current one.
#include <cstring>

#include "CreatedDrawObjInfo.h"
#include "KqDrawObj.h"
#include "KqView.h"
#include "MarketRecords.h"

CreatedDrawObjInfo::CreatedDrawObjInfo(CKqDrawObj* obj, const PageViewInfo* info, const StockUserInfo* stock,
                                       int owner)
    : m_pObj(obj), m_bOwner(owner) {
  if (info != nullptr) m_pageInfo = *info;
  if (stock != nullptr) m_pStock = new StockUserInfo(*stock);
}

CreatedDrawObjInfo::~CreatedDrawObjInfo() {
  if (m_bOwner && m_pObj != nullptr) {
    m_pObj->Delete();
    delete m_pObj;
  }
  delete m_pStock;
}

PageViewInfo* CreatedDrawObjInfo::GetPageInfo() {
  if (m_pStock != nullptr && !KqIsIndexCode(m_pageInfo.m_nMarket))
    std::memcpy(&m_pageInfo.m_nMarket, &m_pStock->m_stockCode, sizeof(CodeInfo));
  return &m_pageInfo;
}

void CKqView::FreeOpenObj(CreatedDrawObjInfo* record) { delete record; }

CreatedDrawObjInfo* CKqView::FindOpenObj(OpenObjArray* history, CKqDrawObj* obj, const PageViewInfo* info) {
  if (history == nullptr) return nullptr;
  for (INT_PTR i = 0; i < history->GetSize(); ++i) {
    CreatedDrawObjInfo* record = history->GetAt(i);
    if ((obj != nullptr && record->m_pObj == obj) || (info != nullptr && record->m_pageInfo == *info)) return record;
  }
  if (m_pOwnerOpenObj != nullptr && m_pOwnerOpenObj != history) return FindOpenObj(m_pOwnerOpenObj, obj, info);
  return nullptr;
}

PageViewInfo* CKqView::GetPreNextObj(OpenObjArray* history, CKqDrawObj* obj, CreatedDrawObjInfo*& removed,
                                     int direction) {
  removed = nullptr;
  if (history != nullptr) {
    for (INT_PTR i = 0; i < history->GetSize(); ++i) {
      CreatedDrawObjInfo* record = history->GetAt(i);
      if (record->m_pObj != obj) continue;
      CreatedDrawObjInfo* answer = nullptr;
      if (direction == 2) answer = record;
      else if (direction == 0 && i + 1 < history->GetSize()) answer = history->GetAt(i + 1);
      else if (direction == 1 && i > 0) answer = history->GetAt(i - 1);
      if (answer == nullptr) break;
      // Handed out only once it has left the history, so the caller may free it.
      history->RemoveAt(i);
      removed = record;
      return answer->GetPageInfo();
    }
  }
  if (m_pOwnerOpenObj != nullptr && m_pOwnerOpenObj != history)
    return GetPreNextObj(m_pOwnerOpenObj, obj, removed, direction);
  return nullptr;
}

int CKqView::OnBack(int) {
  if (m_pCurObj == nullptr) return 0;
  if (m_pCurObj->OnBack() != 0) return 1;
  CreatedDrawObjInfo* removed = nullptr;
  PageViewInfo* previous = GetPreNextObj(&m_ayOpenObj, m_pCurObj, removed, 1);
  if (previous == nullptr) return 0;
  // The record may move while the page is built; build from a copy.
  PageViewInfo info = *previous;
  CreatePage(&info, 1, 1, nullptr, 0);
  SetSize(CRect(0, 0, 0, 0), -1);
  RequestData();
  ReleaseOpenObj(removed);
  return 1;
}

int CKqView::DeleteCurOpenObj(int) {
  if (m_pCurObj == nullptr) return 0;
  CreatedDrawObjInfo* removed = nullptr;
  GetPreNextObj(&m_ayOpenObj, m_pCurObj, removed, 2);
  ReleaseOpenObj(removed);
  return 1;
}

void CKqView::ReleaseOpenObj(CreatedDrawObjInfo* record) {
  if (record == nullptr) return;
  if (record->m_bOwner && record->m_pObj != nullptr) {
    // An owned page object may also sit in a slot or be current; neither may keep it.
    for (CKqDrawObj*& slot : m_pPageObj)
      if (slot == record->m_pObj) slot = nullptr;
    if (m_pCurObj == record->m_pObj) m_pCurObj = nullptr;
    if (POSITION pos = m_lsObj.Find(record->m_pObj)) m_lsObj.RemoveAt(pos);
  }
  FreeOpenObj(record);
}
