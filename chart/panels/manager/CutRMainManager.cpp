// The panel manager beside a chart page: which panel a page kind shows, and everything
// passed on to it.
#include "CutRMainManager.h"

#include <cstring>

#include "CutRBottom.h"
#include "CutRMajorIndex.h"

namespace {

// A null stock is not an index. For the rest, the top digit of the market type must be 1, the
// second non-zero and the last 0 or E: 0x1100 and 0x110E pass, 0x1101 and 0x1000 do not.
bool IsIndex(const StockUserInfo* stock) {
  if (stock == nullptr) return false;
  const int t = (unsigned short)stock->m_stockCode.m_marketType;
  return (t & 0xF000) == 0x1000 && (t & 0x0F00) != 0 && ((t & 0xF) == 0 || (t & 0xF) == 0xE);
}

// The ranges leave out 40009, 40011 and 40035 to 40038; ChangeTabType makes no panel for those.
bool IsBottomTab(int tab) {
  return (tab >= 40000 && tab <= 40008) || tab == 40010 || (tab >= 40012 && tab <= 40034) || tab == 40039 ||
         tab == 40040;
}

}  // namespace

CCutRMainManager::CCutRMainManager() = default;

CCutRMainManager::CCutRMainManager(CKqView::CutAtTimePageType kind, const StockUserInfo* stock, CKqView* view)
    : CCutBase(CRect(0, 0, 0, 0), stock, view, 0) {
  SetStock(const_cast<StockUserInfo*>(stock));
  // The kind is set before Create, which picks the panel by it and may change it.
  m_nPageType = kind;
  Create(stock);
}

CCutRMainManager::~CCutRMainManager() { CCutRMainManager::Delete(); }

BOOL CCutRMainManager::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CCutRMainManager)); }

void CCutRMainManager::Delete() {
  // The current panel is only borrowed from one of the four slots, so it is dropped before they
  // are freed.
  m_pCurChart = nullptr;
  m_ayObj.RemoveAll();
  // Each panel takes its parts out of the view before it is freed.
  CCutBase* panels[] = {m_pRightBottom, m_pIndexTech, m_pIndexTrend, m_pIndexADLBBI};
  // The slots are emptied before any panel is torn down, so a call arriving meanwhile finds null,
  // and a second Delete, as from the destructor, has no panel left to free.
  m_pRightBottom = nullptr;
  m_pIndexTech = nullptr;
  m_pIndexTrend = nullptr;
  m_pIndexADLBBI = nullptr;
  for (CCutBase* panel : panels) {
    if (panel == nullptr) continue;
    panel->Delete();
    delete panel;
  }
  CCutBase::Delete();
}

void CCutRMainManager::Serialize(CArchive& ar) {
  CCutBase::Serialize(ar);
  if (ar.IsStoring()) {
    // Only the kind is written here, in 32 bits to match the read below; loading makes the panel
    // anew through Create.
    ar << (int32_t)m_nPageType;
  } else {
    int32_t kind = 0;
    ar >> kind;
    m_nPageType = kind;
    Create(m_pStock);
  }
}

template <class T>
T* CCutRMainManager::Make(T*& slot) {
  // A panel is made on first use and kept until Delete, so switching back finds it as it was left.
  // It starts with an empty rectangle and gets its place from Enter or ReSize.
  if (slot == nullptr) {
    slot = new T(CRect(0, 0, 0, 0), m_pStock, m_pParentView);
    AddObj(slot);
    slot->SetParent(m_pParentView);
  }
  return slot;
}

// Picks the current panel but does not put it into the view; AddObjToView or Enter does that. The
// bottom panel is made whatever the kind.
void CCutRMainManager::Create(const StockUserInfo* stock) {
  Make(m_pRightBottom);
  int kind = m_nPageType;
  // A stock that is no index has no index panels: kind 5 with market type 0x1101 becomes 3, while
  // 0x1100 keeps 5. Without a stock the kind stays as given.
  if (kind != 18 && kind != 19 && stock != nullptr && !IsIndex(stock) && kind != 3 && kind != 4 && kind != 15) kind = 3;
  m_nPageType = kind;
  switch (kind) {
    case 3:
    case 4:
    case 15:
    case 18:
    case 19:
      m_pCurChart = m_pRightBottom;
      m_pRightBottom->SetPageType(kind);
      break;
    case 5: m_pCurChart = Make(m_pIndexTech); break;
    case 6: m_pCurChart = Make(m_pIndexTrend); break;
    case 7:
    case 9: m_pCurChart = Make(m_pIndexADLBBI); break;
    default: m_pCurChart = nullptr; break;
  }
}

// Must run before m_pCurChart changes, as it takes out the panel that pointer names. The pointer
// itself is left for the caller to replace.
void CCutRMainManager::Leave() {
  if (m_pCurChart != nullptr && m_pParentView != nullptr) {
    m_pCurChart->RemoveObjFromView(nullptr, 0);
    m_pParentView->RemoveAllObj();
  }
  if (m_pParentView != nullptr) m_pParentView->ShowMaiMai(0, CRect(0, 0, 0, 0));
}

void CCutRMainManager::Enter() {
  if (m_pCurChart == nullptr || m_pParentView == nullptr) return;
  m_pCurChart->AddObjToView(m_pParentView, 0);
  // While the manager has no place yet, the panel is added without being moved; a later ReSize
  // places it.
  if (!m_rect.IsRectEmpty()) m_pCurChart->MoveTo(m_rect, m_pParentView);
}

// Swaps the panel in the view: the old one leaves, the new one is made if needed and enters.
// Unlike Create, it takes the kind as given, without looking at the stock. The result is 0 on
// every path.
int CCutRMainManager::SetType(int kind) {
  Leave();
  m_nPageType = kind;
  switch (kind) {
    case 3:
    case 4:
    case 15:
    case 17:
    case 18:
    case 19:
      m_pCurChart = Make(m_pRightBottom);
      m_pRightBottom->SetPageType(kind);
      break;
    case 5:
      // In a view split this way, kind 5 shows the same panel as kind 6.
      if (m_pParentView != nullptr && m_pParentView->IsSplit(2)) m_pCurChart = Make(m_pIndexTrend);
      else m_pCurChart = Make(m_pIndexTech);
      break;
    case 6: m_pCurChart = Make(m_pIndexTrend); break;
    case 7:
    case 9: m_pCurChart = Make(m_pIndexADLBBI); break;
    default: return 0;
  }
  // IsShowRightTab reads m_nPageType, so the new kind has to be stored by now.
  if (m_pParentView != nullptr) m_pParentView->ShowRightTab(IsShowRightTab());
  Enter();
  return 0;
}

int CCutRMainManager::IsWhatType(int kind, short marketType) {
  // Only the top digit of the market type counts, and 0 skips the test. A move from 0x1100 to
  // 0x2000 answers 0 once even if the kind matches; the new type is then remembered, and the same
  // question answers 1.
  if (marketType != 0 && ((unsigned short)marketType & 0xF000) != ((unsigned short)m_nLastMarketType & 0xF000)) {
    m_nLastMarketType = marketType;
    return 0;
  }
  return kind == m_nPageType ? 1 : 0;
}

int CCutRMainManager::IsShowRightTab() const {
  // Kinds 18 and 19 use the bottom panel too, but without the tab.
  return m_nPageType == 3 || m_nPageType == 4 || m_nPageType == 15 || m_nPageType == 17 ? 1 : 0;
}

CKqDrawObj* CCutRMainManager::GetRightChart(int tab) {
  return m_pRightBottom != nullptr ? m_pRightBottom->GetChart(tab) : nullptr;
}

int CCutRMainManager::ChangeTabType(int tab) {
  // The panel is chosen again only when there is none or the view is split; otherwise an index
  // panel stays and the tab has no effect.
  if (m_pCurChart == nullptr || (m_pParentView != nullptr && m_pParentView->IsSplit(2))) {
    Leave();
    CCutBase* previous = m_pCurChart;
    m_pCurChart = IsBottomTab(tab) ? Make(m_pRightBottom) : nullptr;
    if (m_pCurChart != nullptr && m_pCurChart != previous) Enter();
    else if (m_pCurChart != nullptr) Enter();
  }
  // Only the bottom panel has tabs to change.
  if (m_pCurChart != nullptr && m_pCurChart == m_pRightBottom) return m_pRightBottom->ChangeTabType(tab);
  return 0;
}

// Orders the two codes byte by byte, as memcmp does: 0 means equal, and also that there was
// nothing to compare. Bytes are unsigned, so 0x80 against 0x7F gives 1.
int CCutRMainManager::IsInStock(const StockUserInfo* stock) {
  StockUserInfo* own = m_pCurChart != nullptr ? m_pCurChart->GetStock() : nullptr;
  if (own == nullptr || stock == nullptr) return 0;
  const auto* a = reinterpret_cast<const unsigned char*>(&own->m_stockCode);
  const auto* b = reinterpret_cast<const unsigned char*>(&stock->m_stockCode);
  for (size_t i = 0; i < sizeof(CodeInfo); ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// Lists every panel made so far, not just the current one, each ahead of its own parts. The
// manager still owns the panels.
void CCutRMainManager::GetOwnedObjects(CArray<CKqDrawObj*, CKqDrawObj*>& out) {
  if (m_pRightBottom != nullptr) {
    out.Add(m_pRightBottom);
    m_pRightBottom->GetOwnedObjects(out);
  }
  if (m_pIndexTech != nullptr) {
    out.Add(m_pIndexTech);
    m_pIndexTech->GetOwnedObjects(out);
  }
  for (CCutRMajorIndexTrend* p : {m_pIndexTrend, static_cast<CCutRMajorIndexTrend*>(m_pIndexADLBBI)}) {
    if (p == nullptr) continue;
    out.Add(p);
    p->GetOwnedObjects(out);
  }
}

// ---- passed on to the current panel ------------------------------------------------------------

int CCutRMainManager::MoveTo(const CRect& rect, CKqView* view) {
  CKqDrawObj::MoveTo(rect, view);
  // ReSize follows whatever the base move returned, so the panel is placed again even for an
  // unchanged rectangle.
  ReSize(rect, view, 0);
  return 1;
}

int CCutRMainManager::ReSize(const CRect& rect, CKqView* view, int) {
  if (m_pCurChart != nullptr) m_pCurChart->MoveTo(rect, view);
  SetInvalidRect(m_rect);
  if (view != nullptr) view->InvalObject(this);
  return 1;
}

int CCutRMainManager::AddObjToView(CKqView* view, int self) {
  if (view != nullptr) {
    SetParent(view);
    // The manager adds itself only when asked to; its panel is added either way.
    if (self) view->AddObject(this);
  }
  if (m_pCurChart != nullptr) m_pCurChart->AddObjToView(view, 0);
  return 1;
}

int CCutRMainManager::MouseDown(UINT f, CPoint pt, jwRefMouseMsg* m) {
  return m_pCurChart != nullptr && m_pCurChart->MouseDown(f, pt, m) ? 1 : 0;
}
int CCutRMainManager::MouseDBDown(UINT f, CPoint pt, jwRefMouseMsg* m) {
  return m_pCurChart != nullptr && m_pCurChart->MouseDBDown(f, pt, m) ? 1 : 0;
}
int CCutRMainManager::RButtonUp(UINT f, CPoint pt, CKqView* v, jwRefMouseMsg* m) {
  return m_pCurChart != nullptr && m_pCurChart->RButtonUp(f, pt, v, m) ? 1 : 0;
}
int CCutRMainManager::MouseUp(UINT f, CPoint pt, jwRefMouseMsg* m) {
  return m_pCurChart != nullptr ? m_pCurChart->MouseUp(f, pt, m) : 0;
}
int CCutRMainManager::MouseMove(UINT f, CPoint pt, jwRefMouseMsg* m) {
  return m_pCurChart != nullptr ? m_pCurChart->MouseMove(f, pt, m) : 0;
}
int CCutRMainManager::MouseWheel(UINT f, short delta, CPoint pt) {
  return m_pCurChart != nullptr ? m_pCurChart->MouseWheel(f, delta, pt) : 0;
}
int CCutRMainManager::OnKey(UINT key, UINT repeat, UINT f) {
  return m_pCurChart != nullptr ? m_pCurChart->OnKey(key, repeat, f) : 0;
}
long CCutRMainManager::MenuMsg(UINT msg, LPARAM lParam) {
  return m_pCurChart != nullptr ? m_pCurChart->MenuMsg(msg, lParam) : 0;
}
int CCutRMainManager::SetStockInfo(const StockUserInfo* stock) {
  return m_pCurChart != nullptr ? m_pCurChart->SetStockInfo(stock) : 0;
}
UINT CCutRMainManager::GetMenuID(UINT msg, CPoint pt) {
  // Without a panel the answer is -1, which a caller can tell from a menu ID of 0.
  return m_pCurChart != nullptr ? m_pCurChart->GetMenuID(msg, pt) : (UINT)-1;
}
StockUserInfo* CCutRMainManager::GetStock() { return m_pCurChart != nullptr ? m_pCurChart->GetStock() : nullptr; }
void* CCutRMainManager::GetDynNewsData() { return m_pCurChart != nullptr ? m_pCurChart->GetDynNewsData() : nullptr; }
char* CCutRMainManager::GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                       CArray<short, short>* lengths) {
  // Without a panel, stock and length stay untouched, so the pointer has to be tested before
  // length is used.
  return m_pCurChart != nullptr ? m_pCurChart->GetRequestData(stock, index, length, kind, stocks, requests, lengths)
                                : nullptr;
}
int CCutRMainManager::OnCursor(UINT f, CPoint pt) {
  if (m_pCurChart != nullptr) m_pCurChart->OnCursor(f, pt);
  return 0;
}
void CCutRMainManager::Refresh(CKqView* view, UINT msg, LPARAM lParam) {
  if (m_pCurChart != nullptr) m_pCurChart->Refresh(view, msg, lParam);
}
void CCutRMainManager::ShowTitleEx(int show) {
  if (m_pCurChart != nullptr) m_pCurChart->ShowTitleEx(show);
}
void CCutRMainManager::OnUpdateData(void* data, CKqView* view) {
  // Data goes to this panel even while another is current, unlike the calls above.
  if (m_pIndexADLBBI != nullptr) m_pIndexADLBBI->OnUpdateData(data, view);
}

CString CCutRMainManager::GetKqHelpID(CPoint pt) {
  // With no current panel an empty slot would compare equal, hence the second test.
  if (m_pCurChart == m_pRightBottom && m_pRightBottom != nullptr) return m_pRightBottom->GetKqHelpID(pt);
  if (m_pCurChart == m_pIndexTech && m_pIndexTech != nullptr) return m_pIndexTech->GetKqHelpID(pt);
  // Covers both m_pIndexTrend and m_pIndexADLBBI; a null panel casts to null and falls through to
  // the default.
  if (auto* p = dynamic_cast<CCutRMajorIndexTrend*>(m_pCurChart)) return p->GetKqHelpID(pt);
  return CKqHelpID::GetKqHelpID(pt);
}
