// The view mixin's own behaviour: periods, the page stock list, the current object's
// commands and the archive form. Page creation is in KqView_pages.cpp, the history in
// KqView_history.cpp.
#include "KqView.h"

#include <cstring>

#include "CreatedDrawObjInfo.h"
#include "InfoRequests.h"
#include "KqBaseMainFrame.h"
#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "StockManager.h"

// Default only assigns start values and frees nothing, so it suits a fresh object here, while
// Delete has to release everything before calling it. m_pOwnView lies outside what Default resets
// and survives a later Delete.
CKqView::CKqView() {
  m_pOwnView = this;
  Default();
}

CKqView::~CKqView() {
  Delete();
  m_ayOpenObj.RemoveAll();
  m_lsObj.RemoveAll();
  m_lsObj2.RemoveAll();
}

// Tears down in dependency order: history records first, then the view's own page objects, the
// global memory, the side panel and the stock list. It ends in Default, so the view is empty but
// usable and a second call, as from the destructor, finds nothing left.
void CKqView::Delete() {
  // ReleaseOpenObj frees the record but leaves the array alone, so the index stays valid. For an
  // owned object it also clears the slot that points to it, and the slot loop below then skips
  // that object.
  for (INT_PTR i = 0; i < m_ayOpenObj.GetSize(); ++i) ReleaseOpenObj(m_ayOpenObj[i]);
  // Must come before the slots are destroyed: DestroyPageObj walks this array and would otherwise
  // read records that have just been freed.
  m_ayOpenObj.RemoveAll();
  // Own objects only: what the shared slots point to is the other view's. The DDE report
  // and the basic-information table go too, or nothing would free them.
  for (PageObject which : {ObjStarField, ObjGann, ObjKLine, ObjTrend, ObjIndexTrend, ObjIndexBreadth, ObjMultiIndex24,
                           ObjMultiIndex33, ObjShSzIndex, ObjDDEReport, ObjBasicInfo})
    DestroyPageObj(which);
  // Only m_pData belongs to this view. m_pData2 is borrowed from another view by ChangeOwner and
  // is merely cleared in Default.
  if (m_pData != nullptr) {
    ::GlobalUnlock(m_pData);
    ::GlobalFree(m_pData);
    m_pData = nullptr;
  }
  DestroyPageObj(ObjSidePanel);
  m_lsObj.RemoveAll();
  m_lsObj2.RemoveAll();
  EmptyPageStock();
  Default();
}

// Clears pointers without freeing what they point to, own and shared slots alike. Call it only on
// a new view or after the objects have been released.
void CKqView::Default() {
  m_dwViewStyle = 0x30;
  m_nCutSplType = CutNone;
  m_nPageKind = PageNone;
  m_nViewType = ViewNormal;
  for (CKqDrawObj*& obj : m_pPageObj) obj = nullptr;
  m_pData = m_pData2 = nullptr;
  m_pOwnerOpenObj = nullptr;
  m_pPageStock = nullptr;
  m_pCurObj = nullptr;
  m_rcSel.SetRectEmpty();
  m_pMainFrame = nullptr;
  m_cShowTitle = 1;
}

void CKqView::SetPageViewInfo(PageViewInfo* info) {
  if (info != nullptr) m_pageInfo = *info;
}

// Prefers the history record of the current object, searched in this view and then in its owner.
// Without one, it refreshes m_pageInfo with the current stock's code. Either way the caller gets a
// pointer to live data, not a copy, so writing through it changes the record or the view.
PageViewInfo* CKqView::GetCurPageInfo() {
  if (m_pCurObj != nullptr)
    if (CreatedDrawObjInfo* record = FindOpenObj(&m_ayOpenObj, m_pCurObj, nullptr)) return record->GetPageInfo();
  // The 8 bytes starting at m_nMarket hold market and code in the layout of CodeInfo, so one copy
  // replaces both. The fields must stay adjacent for this to work.
  if (StockUserInfo* stock = GetStock()) std::memcpy(&m_pageInfo.m_nMarket, &stock->m_stockCode, 8);
  return &m_pageInfo;
}

// Packs the period into the low 16 bits of m_nOptions. The high word becomes 1 in a multi view;
// otherwise its upper byte is kept and its lower byte set to 3. With old options 0x02010006 and
// period 5 the result is 0x02030005. The return value is bits 8 to 15 of the old options, here 0,
// not the old period.
int CKqView::SetPeriod(short period) {
  const uint32_t old = (uint32_t)m_pageInfo.m_nOptions;
  const uint32_t high = IsMultiView() ? 1u : (((old >> 16) & 0xFF00u) | 3u);
  m_pageInfo.m_nOptions = (int32_t)((high << 16) | (uint16_t)period);
  return (int)(old & 0xFF00u);
}

namespace {
short StepPeriod(short p, int step) {
  // Periods form a ring from 1 to 9; a value outside it restarts at 6 whatever the direction.
  if (p < 1 || p > 9) return 6;
  // Adding 9 keeps the dividend from going negative. Stepping back from 1 gives (0 - 1 + 9) % 9 +
  // 1 = 9, and forward from 9 gives (8 + 1 + 9) % 9 + 1 = 1.
  return (short)((p - 1 + step + 9) % 9 + 1);
}
}  // namespace

// Here -1 stands for the view's present period. Both functions only compute the neighbour; storing
// it is left to SetPeriod.
short CKqView::GetNextPeriod(short period) { return StepPeriod(period == -1 ? GetPeriod() : period, 1); }
short CKqView::GetPreviousPeriod(short period) { return StepPeriod(period == -1 ? GetPeriod() : period, -1); }

namespace {
// Shared by every view; written to the profile, never read back here.
struct BackgroundMode {
  int nWay = 1;
  float start = 0.0f;
  float end = 220.0f;
  int bBKColor = -1;  // solid until someone asks for the gradient
  COLORREF active = RGB(0, 128, 0);
} g_background;

const char kBackSection[] = "ColorJJ";
}  // namespace

void CKqView::GetBackColorMode(int& nWay, float& start, float& end, int& bBKColor) {
  nWay = g_background.nWay;
  start = g_background.start;
  end = g_background.end;
  bBKColor = g_background.bBKColor;
}

// An argument of -1 leaves that setting untouched, so a caller can change one value alone. Each
// change applies to all views at once and goes to the profile if there is an application object.
// Start and end are truncated there: 12.5 stays 12.5 in memory but is written as 12.
void CKqView::SetBackColorMode(int nWay, float start, float end, int bBKColor) {
  CWinApp* app = AfxGetApp();
  auto write = [app](const char* key, int value) {
    if (app != nullptr) app->WriteProfileInt(kBackSection, key, value);
  };
  if (nWay != -1) g_background.nWay = nWay, write("nWay", nWay);
  if (start != -1) g_background.start = start, write("StartColor", (int)start);
  if (end != -1) g_background.end = end, write("EndColor", (int)end);
  if (bBKColor != -1) g_background.bBKColor = bBKColor, write("bBKColor", bBKColor);
}

int CKqView::IsBKColor() { return g_background.bBKColor; }

COLORREF CKqView::GetBKColor() {
  ColorProperty* c = GetZetPublicData() ? GetZetPublicData()->GetColorProperty(4) : nullptr;
  return c != nullptr ? c->GetColor() : RGB(0, 0, 0);
}

COLORREF CKqView::GetActiveBKColor() { return g_background.active; }

void CKqView::DrawBack(CDC* dc, CRect rect) {
  if (dc == nullptr || dc->IsPrinting()) return;
  // An empty rectangle means the whole client area.
  if (rect.IsRectEmpty()) GetClientRect(&rect);
  // Any nonzero mode paints solid, including the initial -1; only 0 reaches the gradient.
  if (g_background.bBKColor != 0) {
    dc->FillSolidRect(&rect, GetBKColor());
    return;
  }
  CKqBaseDC kdc(dc);
  CPublicData::DrawFromTo(&kdc, rect, g_background.nWay, g_background.end, (COLORREF)g_background.start);
}

void CKqView::InvalObject(CKqBase*) {}

void CKqView::AddObject(CKqDrawObj* obj) {
  if (obj == nullptr) return;
  // An object is listed once, however often it is added, but its document pointer is refreshed
  // each time. The list does not own its objects; RemoveObject only unlinks them.
  if (m_lsObj.Find(obj) == nullptr) m_lsObj.AddTail(obj);
  obj->m_pDocument = GetDocument();
}

void CKqView::RemoveObject(CKqDrawObj* obj) {
  if (POSITION pos = m_lsObj.Find(obj)) m_lsObj.RemoveAt(pos);
}

void CKqView::RemoveAllObj() {
  m_lsObj.RemoveAll();
  m_lsObj2.RemoveAll();
}

// Hands out the view's own array, creating it on demand. While no position is set (index -1) the
// call also empties the array, so it is not a plain getter.
CKqView::StockArray* CKqView::GetAyStock() {
  if (m_pPageStock == nullptr) m_pPageStock = new StockArray;
  else if (m_nPageStockIndex == -1) m_pPageStock->RemoveAll();
  return m_pPageStock;
}

namespace {
// Position of the last entry with the descriptor's code (without case, any market).
short LastOfCode(const CKqView::StockArray& list, const PageViewInfo& info) {
  const CString code = info.GetCode();
  // -1 is also the view's mark for having no position, so the result can be stored directly. With
  // duplicates the last one wins because the loop runs to the end.
  short at = -1;
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] != nullptr && list[i]->GetCode().CompareNoCase(code) == 0) at = (short)i;
  return at;
}
}  // namespace

int CKqView::AddPageStock(const PageViewInfo* info, StockArray* list, int index) {
  // The caller may pass the view's own array back. Going on would empty it before it could be
  // copied.
  if (m_pPageStock != nullptr && list == m_pPageStock) return m_nPageStockIndex;
  if (m_pPageStock != nullptr) m_pPageStock->RemoveAll();
  else m_pPageStock = new StockArray;
  m_nPageStockIndex = (short)index;
  // Without a descriptor the list stays empty, although the index has already been set.
  if (info == nullptr) return 0;
  if (list != nullptr && list->GetSize() > 0) {
    m_pPageStock->Copy(*list);
    // A given index is trusted as the position in the copied list; only -1 triggers the search by
    // code.
    if (m_nPageStockIndex == -1) m_nPageStockIndex = LastOfCode(*m_pPageStock, *info);
  } else {
    // No list was supplied, so the main frame is asked for one. The request uses a copy because
    // the options are changed for it and the caller's descriptor must stay as it was.
    PageViewInfo all(*info);
    all.m_nOptions = 0x100;
    int count = 0;
    if (CKqBaseMainFrame* frame = GetMainWnd()) frame->GetStockUserInfo(&all, count, m_pPageStock, nullptr);
    // The index passed in refers to no known list here, so the position is always searched again.
    // It becomes -1 if the code is absent.
    m_nPageStockIndex = LastOfCode(*m_pPageStock, *info);
  }
  return m_nPageStockIndex;
}

// Steps through the page list if it has a position, ignoring the stock argument and moving
// m_nPageStockIndex. Otherwise it asks the main frame for the neighbour of the given stock and
// leaves the index alone.
StockUserInfo* CKqView::GetPrevNextStock(StockUserInfo* stock, char next) {
  if (m_pPageStock != nullptr && m_nPageStockIndex != -1 && m_pPageStock->GetSize() > 0) {
    const short n = (short)m_pPageStock->GetSize();
    // Wraps at both ends: with 5 stocks, next from 4 gives 5 % 5 = 0, and previous from 0 gives (0
    // + 5 - 1) % 5 = 4.
    m_nPageStockIndex = next ? (short)((m_nPageStockIndex + 1) % n) : (short)((m_nPageStockIndex + n - 1) % n);
    return m_pPageStock->GetAt(m_nPageStockIndex);
  }
  if (stock == nullptr) return nullptr;
  CKqBaseMainFrame* frame = GetMainWnd();
  if (frame == nullptr) return nullptr;
  const StockUserInfo* found =
      next ? frame->GetNextStockUserInfo(stock->GetCode(), stock->m_stockCode.m_marketType, 1)
           : frame->GetPrevStockUserInfo(stock->GetCode(), stock->m_stockCode.m_marketType, 1);
  return const_cast<StockUserInfo*>(found);
}

void CKqView::Active(int active) {
  if (m_pCurObj != nullptr) m_pCurObj->Active(active);
}

void CKqView::ShowBox(int show) {
  if (m_pCurObj != nullptr) m_pCurObj->ShowBox(show, CRect(0, 0, 0, 0));
}

// The current object decides first, then a valid table on a table or ranking page. The last resort
// is a lookup of the code in m_pageInfo, so that must be up to date. The argument is not used.
StockUserInfo* CKqView::GetCurStock(PageViewInfo*) {
  if (m_pCurObj != nullptr) return m_pCurObj->GetStock();
  if ((m_nPageKind == PageTable || m_nPageKind == PageRanking) && IsTableValid()) return GetTableStock();
  return const_cast<StockUserInfo*>(
      CStockManager::GetStockUserInfo(m_pageInfo.GetCode(), m_pageInfo.m_nMarket, 1, 1));
}

void CKqView::SetStock(StockUserInfo* stock) {
  if (stock == nullptr) return;
  // The Gann page takes any stock (its diagrams follow the new one's close), not only a
  // fresh copy of the one it shows.
  if (m_pPageObj[ObjGann] != nullptr) m_pPageObj[ObjGann]->SetStock(stock);
  std::memcpy(&m_pageInfo.m_nMarket, &stock->m_stockCode, 8);
}

int CKqView::GetStock(StockArray* list, char) {
  if (list == nullptr) return 0;
  if (StockUserInfo* s = GetStock()) list->Add(s);
  // Counts the entire list, including entries the caller had put there before.
  return (int)list->GetSize();
}

CKqDrawObj* CKqView::GetDrawObject(int kind) {
  if (kind != 4 && kind != 5) return nullptr;
  // The view's own chart takes precedence over one borrowed through ChangeOwner; the result is
  // null if neither exists.
  return m_pPageObj[ObjKLine] != nullptr ? m_pPageObj[ObjKLine] : m_pPageObj[ObjSharedKLine];
}

char* CKqView::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                              CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  if (m_pCurObj == nullptr) {
    length = 0;
    return nullptr;
  }
  return m_pCurObj->GetRequestData(stock, n, length, kind, stocks, requests, lengths);
}

void CKqView::AddRequestData(StockUserInfo*& stock, int n, short& length, int pageType,
                             CArray<char*, char*>& requests, CArray<short, short>& lengths) {
  if (stock == nullptr) return;
  const char* format = nullptr;
  switch (pageType) {
    case 105: format = "%s盘后资讯路径"; break;
    case 96: format = "%s分时资讯路径"; break;
    case 80: format = "%sF10资讯路径"; break;
    case 130: format = "%s报表资讯路径"; break;
  }
  char* req = GetInfoRequestData(&stock->m_stockCode, n, length, 0x502, format != nullptr ? format : "", (long)(intptr_t)this, nullptr,
                                 "", "", "infopath.ini");
  // The builder allocates one packet record; the request arrays hold new[] buffers.
  if (req != nullptr && length > 0) {
    // Each added buffer passes to the holder of the arrays, who must free it with delete[]. The
    // two arrays grow together, so equal indexes belong to the same request.
    char* copy = new char[length];
    std::memcpy(copy, req, (size_t)length);
    requests.Add(copy);
    lengths.Add(length);
  }
  // Runs also when the length is zero or negative and nothing was copied; deleting null has no
  // effect.
  delete reinterpret_cast<InfoRequestPacket*>(req);
}

int CKqView::IsObject(CKqDrawObj* a, CKqDrawObj* b, CKqDrawObj* c) {
  // A null c means the current object. If there is none either, a null a or b counts as a match.
  if (c == nullptr) c = m_pCurObj;
  return (a == c || b == c) ? 1 : 0;
}

void CKqView::AddViewStyle(DWORD bits, int redraw) {
  m_dwViewStyle |= bits;
  if (redraw) InvalObject(nullptr);
}

void CKqView::RemoveViewStyle(DWORD bits, int redraw) {
  m_dwViewStyle &= ~bits;
  if (redraw) InvalObject(nullptr);
}

DWORD CKqView::IsObjectStyle(DWORD bits) { return m_pCurObj != nullptr ? m_pCurObj->IsStyle(bits) : 0; }

// A nonzero current restricts the change to the current object; 0 applies it to every object in
// m_lsObj. m_lsObj2 is not touched.
void CKqView::AddObjectStyle(DWORD bits, int current) {
  if (current) {
    if (m_pCurObj != nullptr) m_pCurObj->AddStyle(bits);
    return;
  }
  for (POSITION pos = m_lsObj.GetHeadPosition(); pos != nullptr;)
    static_cast<CKqDrawObj*>(m_lsObj.GetNext(pos))->AddStyle(bits);
}

void CKqView::RemoveObjectStyle(DWORD bits, int current) {
  if (current) {
    if (m_pCurObj != nullptr) m_pCurObj->RemoveStyle(bits);
    return;
  }
  for (POSITION pos = m_lsObj.GetHeadPosition(); pos != nullptr;)
    static_cast<CKqDrawObj*>(m_lsObj.GetNext(pos))->RemoveStyle(bits);
}

// Only prepares m_pageInfo; no page object is built here. If the page type has no stock of its
// own, the previous code stays in place.
void CKqView::CreateIndexWindow(long pageType) {
  if (GetMainWnd() == nullptr) return;
  m_pageInfo.m_nPageType = (int32_t)pageType;
  if (const StockUserInfo* s = CStockManager::GetCodeFromPageType(pageType))
    std::memcpy(&m_pageInfo.m_nMarket, &s->m_stockCode, 8);
}

int CKqView::DrawObjCommand(DrawOperate op, int n) {
  if (m_pCurObj == nullptr || !m_pCurObj->IsKindOfThis()) return 0;
  return m_pCurObj->DrawObjOperate(this, op, n);
}

// Reading must follow the writing order: page kind, split type, descriptor. GetClass depends on
// the page kind restored here to choose which object to create.
void CKqView::Serialize(CArchive& ar) {
  if (ar.IsStoring()) ar << (int32_t)m_nPageKind << (int32_t)m_nCutSplType;
  else ar >> m_nPageKind >> m_nCutSplType;
  m_pageInfo.Serialize(ar);
}

// A leading byte says whether object data follows. Loading does not create the object, so the
// caller must have made the matching one current beforehand.
void CKqView::SerializeEx(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (BYTE)(m_pCurObj != nullptr ? 1 : 0);
    if (m_pCurObj != nullptr) m_pCurObj->Serialize(ar);
    return;
  }
  BYTE has = 0;
  ar >> has;
  if (has == 1 && m_pCurObj != nullptr) m_pCurObj->Serialize(ar);
}

void CKqView::SetSelRect(CRect rect) {
  if (rect == m_rcSel) return;
  m_rcSel = rect;
  InvalObject(nullptr);
}

int CKqView::UpdateStock(StockUserInfo* stock) {
  for (POSITION pos = m_lsObj.GetHeadPosition(); pos != nullptr;)
    static_cast<CKqDrawObj*>(m_lsObj.GetNext(pos))->UpdateStock(stock);
  return 1;
}

void CKqView::SetShowTitle(int show) {
  if (m_pPageObj[ObjSidePanel] != nullptr) m_pPageObj[ObjSidePanel]->ShowTitleEx(show);
  // The flag is stored even without a side panel and normalised to 0 or 1.
  m_cShowTitle = show ? 1 : 0;
}

// Pointer and index are reset together, since GetPrevNextStock uses the list only when both are
// set. Afterwards stepping falls back to the main frame's order.
void CKqView::EmptyPageStock() {
  delete m_pPageStock;
  m_pPageStock = nullptr;
  m_nPageStockIndex = -1;
}
