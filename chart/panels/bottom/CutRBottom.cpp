// The bottom tab area: construction, its owned tables and charts, the factories that make
// them on first need, and the queries of the host.
#include "CutRBottom.h"

#include <cstring>

#include "CutRUserDefine.h"
#include "CutStockTrend.h"
#include "DrawRFuturesForm.h"
#include "DrawRGoldForm.h"
#include "DrawRIndexForm.h"
#include "DrawRStockForm.h"
#include "DrawRStockTick.h"
#include "DrawRStockTitle.h"
#include "DrawSpread.h"
#include "KqBaseMainFrame.h"
#include "KqTools.h"
#include "KqView.h"
#include "PanelChildren.h"
#include "../PanelView.h"
#include "WrappedMarket.h"

namespace {

// Keeps the top four bits, so 0x1100 and 0x1200 both give 0x1000.
int GroupOf(short type) { return (unsigned short)type & 0xF000; }

}  // namespace

CCutRBottom::CCutRBottom() {
  m_pStock = new StockUserInfo;
  SetKqHelpID("[个股-右小图基本信息]");
}

CCutRBottom::CCutRBottom(const CRect& rect, const StockUserInfo* stock, CKqView* view)
    : CCutBase(rect, stock, view, 0) {
  m_pStock = new StockUserInfo;
  // The area works on its own copy, so the caller's record may change or go away. With a null
  // stock the error is logged and the default record stays, leaving m_pStock usable.
  if (stock != nullptr) *m_pStock = *stock;
  else CKqTools::WriteError("模块：ZuveVodeViv  文件：CutRBottom 行：243 \r\n\t\t\t描述：出错了", nullptr);
  SetKqHelpID("[个股-右小图基本信息]");
}

// An owner such as PanelChildren calls Delete before deleting, so Delete runs a second time here
// and has to cope with lists already emptied.
CCutRBottom::~CCutRBottom() { CCutRBottom::Delete(); }

void CCutRBottom::Serialize(CArchive&) {}

void CCutRBottom::Delete() {
  // These pointers and lists merely borrow objects owned by m_children. They are cleared before
  // the objects are freed, so nothing reached through them during DeleteAll is already gone.
  m_pActiveChart = nullptr;
  m_pCurForm = nullptr;
  m_pCurTrace = nullptr;
  m_ayTable.RemoveAll();
  m_ayObj.RemoveAll();
  m_children.DeleteAll(m_pParentView);
  // A factory returns its slot as it is when not null, so a slot left set would hand out a freed
  // object. Any new slot has to be reset here as well.
  m_pTitle = nullptr;
  m_pStockForm = m_pNationalForm = m_pFundForm = m_pETFForm = nullptr;
  m_pIndexForm = nullptr;
  m_pFuturesSP = m_pFuturesGZ = m_pFuturesGOD = m_pFuturesExtForm = nullptr;
  m_pFuturesStock = nullptr;
  m_pGoldForm = nullptr;
  m_pForeignForm = nullptr;
  m_pFuturesTotal = nullptr;
  m_pFuturesValue = nullptr;
  m_pStockTrace = m_pStockSZTrace = m_pFuturesTrace = m_pForeignTrace = nullptr;
  m_pStockTrend = m_pBigObj = nullptr;
  m_pSpread = nullptr;
  m_pUserDefine = nullptr;
  m_pHKStatic = m_pHKWarrantsStatic = nullptr;
  m_pHKLine = nullptr;
  m_pHKBuyName = m_pHKSellName = m_pHKBuyCode = m_pHKSellCode = nullptr;
  m_pHKOrder = nullptr;
  m_pHKQuote = m_pHKWarrantsQuote = nullptr;
  m_pHKValue = m_pHKWarrantsValue = nullptr;
  m_pHKForm = nullptr;
  CCutBase::Delete();
}

int CCutRBottom::AddObjToView(CKqView* view, int self) { return kr::chart::EnterView(this, m_children, view, self); }

void CCutRBottom::RemoveObjFromView(CKqDrawObj* obj, int self) {
  kr::chart::LeaveView(this, m_children, m_pParentView, obj, self);
}

void CCutRBottom::GetOwnedObjects(CArray<CKqDrawObj*, CKqDrawObj*>& out) { m_children.Collect(out); }

// Without a parent view this is false, so the tab checks in the factories hold nothing back.
bool CCutRBottom::IsSplitterView() { return m_pParentView != nullptr && m_pParentView->IsSplitterView(); }
bool CCutRBottom::IsSplit2() { return m_pParentView != nullptr && m_pParentView->IsSplit(2); }

// The mask drops the lowest four bits: 0x1101 becomes 0x1100 and asks for page 17, 0x1201 asks for
// page 26. If the lookup finds nothing, the stock stands in for its own index.
const StockUserInfo* CCutRBottom::MarketIndexOf(const StockUserInfo* stock) {
  if (stock == nullptr) return nullptr;
  const long page = (stock->m_stockCode.m_marketType & 0xFFF0) == 0x1100 ? 17 : 26;
  const StockUserInfo* index = CStockManager::GetCodeFromPageType(page);
  return index != nullptr ? index : stock;
}

// ---- factories ------------------------------------------------------------------------------

void CCutRBottom::Adopt(CKqDrawObj* table) {
  // Ownership already lies with m_children; this list serves OnUpdateData. A table made after the
  // area entered its view must be put in at once, while one made earlier goes in through
  // AddObjToView.
  m_ayTable.Add(table);
  if (m_pParentView != nullptr) m_pParentView->AddObject(table);
}

// Adds the chart to m_children itself, so a caller must not add it too, or DeleteAll would free it
// twice. The chart enters the view through its own AddObjToView, not as a single object.
void CCutRBottom::AdoptChart(CCutBase* chart) {
  m_children.Add(chart);
  chart->SetParent(m_pParentView);
  AddObj(chart);
  m_ayTable.Add(chart);
  if (m_pParentView != nullptr) chart->AddObjToView(m_pParentView, 1);
}

// Returns null on page type 19, so callers must check.
CDrawRStockTitle* CCutRBottom::GetTitle() {
  if (m_pTitle != nullptr) return m_pTitle;
  if (m_nPageType == 19) return nullptr;
  m_pTitle = new CDrawRStockTitle(CRect(0, 0, 0, 0));
  m_children.Add(m_pTitle);
  m_pTitle->SetParent(m_pParentView);
  m_pTitle->Create(m_pParentView);
  m_pTitle->SetStockInfo(m_pStock, 1, m_pParentView);
  Adopt(m_pTitle);
  return m_pTitle;
}

// The slot is filled before Create and SetStockInfo, so a call that comes back here meanwhile gets
// the same form instead of a second one. Adopt comes last, when the form has its stock. mode
// matters on the first call alone.
CDrawRStockForm* CCutRBottom::MakeForm(CDrawRStockForm*& slot, int mode) {
  if (slot != nullptr) return slot;
  slot = new CDrawRStockForm(CRect(0, 0, 0, 0), mode);
  m_children.Add(slot);
  slot->SetParent(m_pParentView);
  if (mode == 4) slot->ShowTitleEx(0);
  slot->Create(m_pParentView);
  slot->SetStockInfo(m_pStock, 1, m_pParentView);
  Adopt(slot);
  return slot;
}

// In a splitter view the form is made just for the listed tabs, and others get null. Once it
// exists it is returned whatever the tab.
CDrawRStockForm* CCutRBottom::GetStockFrome() {
  if (m_pStockForm == nullptr && IsSplitterView() && m_nTabType != 40000 && m_nTabType != 40012 &&
      m_nTabType != 40021 && m_nTabType != 40026 && m_nTabType != 40027)
    return nullptr;
  return MakeForm(m_pStockForm, 1);
}

CDrawRStockForm* CCutRBottom::GetNationalFrom() {
  if (m_pNationalForm == nullptr && IsSplitterView() && m_nTabType != 40000) return nullptr;
  return MakeForm(m_pNationalForm, 2);
}

CDrawRStockForm* CCutRBottom::GetFundFrom() {
  if (m_pFundForm == nullptr && IsSplitterView() && m_nTabType != 40000) return nullptr;
  return MakeForm(m_pFundForm, 3);
}

// Has no tab check, so unlike the three factories above it does not return null.
CDrawRStockForm* CCutRBottom::GetETFFrom() { return MakeForm(m_pETFForm, 4); }

// Stops before Create, whose arguments differ between tables. The caller must finish with Create,
// SetStockInfo and Adopt, and test the slot beforehand, since an existing table is returned with
// no sign that it was already set up.
template <class Table>
Table* CCutRBottom::MakeTable(Table*& slot) {
  if (slot != nullptr) return slot;
  slot = new Table(CRect(0, 0, 0, 0));
  m_children.Add(slot);
  slot->SetParent(m_pParentView);
  return slot;
}

CDrawRFuturesForm* CCutRBottom::MakeFuturesForm(CDrawRFuturesForm*& slot) {
  if (slot != nullptr) return slot;
  CDrawRFuturesForm* form = MakeTable(slot);
  form->Create(m_pParentView, m_pStock);
  form->SetStockInfo(m_pStock, 1, m_pParentView);
  Adopt(form);
  return form;
}

// The market type picks one of four slots: 0x4501 splits into 0x4500 and 1 and takes m_pFuturesGZ,
// 0x4401 m_pFuturesGOD, 0x4703 m_pFuturesExtForm. The rest, 0x4502 or a null stock among them,
// fall to m_pFuturesSP.
CDrawRFuturesForm* CCutRBottom::GetFuturesFrom() {
  const unsigned type = m_pStock != nullptr ? (unsigned short)m_pStock->m_stockCode.m_marketType : 0;
  const unsigned main = type & 0xFFF0, kind = type & 0xF;
  CDrawRFuturesForm** slot = &m_pFuturesSP;
  if (main == 0x4500 && kind == 1) slot = &m_pFuturesGZ;
  else if (main == 0x4400 && kind == 1) slot = &m_pFuturesGOD;
  else if (((main >= 0x4700 && main <= 0x4EF0) || main == 0x4F00) && kind <= 8) slot = &m_pFuturesExtForm;
  // The check looks at the chosen slot, so having one futures form does not let another be made on
  // the wrong tab.
  if (*slot == nullptr && IsSplitterView() && m_nTabType != 40026 && m_nTabType != 40000) return nullptr;
  return MakeFuturesForm(*slot);
}

CDrawRFuturesForm2* CCutRBottom::GetFuturesFrom2() {
  if (m_pFuturesStock != nullptr) return m_pFuturesStock;
  if (IsSplitterView() && m_nTabType != 40026 && m_nTabType != 40000) return nullptr;
  CDrawRFuturesForm2* form = MakeTable(m_pFuturesStock);
  form->Create(m_pParentView, m_pStock);
  form->SetStockInfo(m_pStock, 1, m_pParentView);
  Adopt(form);
  return form;
}

CDrawRGoldForm* CCutRBottom::GetGoldForm() {
  if (m_pGoldForm != nullptr) return m_pGoldForm;
  CDrawRGoldForm* form = MakeTable(m_pGoldForm);
  form->Create(m_pParentView, m_pStock);
  form->SetStockInfo(m_pStock, 1, m_pParentView);
  Adopt(form);
  return form;
}

// In a splitter view a first call succeeds on tab 40027 alone; elsewhere the caller gets null.
CDrawRForeignForm* CCutRBottom::GetForeignForm() {
  if (m_pForeignForm != nullptr) return m_pForeignForm;
  if (IsSplitterView() && m_nTabType != 40027) return nullptr;
  CDrawRForeignForm* form = MakeTable(m_pForeignForm);
  form->Create(m_pParentView, (short)0);
  form->SetStockInfo(m_pStock, 1, m_pParentView);
  Adopt(form);
  return form;
}

CDrawRFuturesTotalTable* CCutRBottom::GetFuturesTotal() {
  if (m_pFuturesTotal != nullptr) return m_pFuturesTotal;
  CDrawRFuturesTotalTable* table = MakeTable(m_pFuturesTotal);
  table->Create(m_pParentView);
  table->SetStockInfo(m_pStock, 1, m_pParentView);
  Adopt(table);
  return table;
}

CDrawRFuturesValue* CCutRBottom::GetFuturesValue() {
  if (m_pFuturesValue != nullptr) return m_pFuturesValue;
  CDrawRFuturesValue* table = MakeTable(m_pFuturesValue);
  table->Create(m_pParentView);
  table->SetStockInfo(m_pStock, 1, m_pParentView);
  Adopt(table);
  return table;
}

CDrawRIndexForm* CCutRBottom::GetIndexFrom() {
  if (m_pIndexForm != nullptr) return m_pIndexForm;
  if (IsSplitterView() && m_nTabType != 40000) return nullptr;
  m_pIndexForm = new CDrawRIndexForm(CRect(0, 0, 0, 0));
  m_children.Add(m_pIndexForm);
  m_pIndexForm->SetParent(m_pParentView);
  m_pIndexForm->Create(m_pParentView);
  m_pIndexForm->SetStockInfo(m_pStock, 1, m_pParentView);
  Adopt(m_pIndexForm);
  return m_pIndexForm;
}

// kind reaches Create just when the trace is made; a later call with another kind returns the
// existing trace unchanged.
CDrawRStockTick* CCutRBottom::MakeTrace(CDrawRStockTick*& slot, long kind) {
  if (slot != nullptr) return slot;
  slot = new CDrawRStockTick(CRect(0, 0, 0, 0));
  m_children.Add(slot);
  slot->SetParent(m_pParentView);
  slot->Create(m_pParentView, kind);
  slot->SetStockInfo(m_pStock, 1, m_pParentView);
  Adopt(slot);
  return slot;
}

CDrawRStockTick* CCutRBottom::GetStockTrace() {
  // The market is tested before the slot, so an existing trace is withheld too once the stock
  // moves to a market outside this set. The tab check below works the same way.
  const short type = m_pStock->m_stockCode.m_marketType;
  const int group = GroupOf(type);
  if (group != 0x1000 && group != 0x2000 && !IsSameWrappedMarket(type, 0x4700) && !IsSameWrappedMarket(type, 0x4800) &&
      !IsSameWrappedMarket(type, 0x4900))
    return nullptr;
  if (IsSplitterView() && m_nTabType != 40010 && m_nTabType != 40025) return nullptr;
  return MakeTrace(m_pStockTrace, CDrawRStockTick::kLayoutNone);
}

CDrawRStockTick* CCutRBottom::GetStockSZTrace() {
  // Noted before MakeTrace fills the slot. A new trace got its stock there; an existing one may
  // still show an earlier stock and is given the current one.
  const bool existed = m_pStockSZTrace != nullptr;
  CDrawRStockTick* trace = MakeTrace(m_pStockSZTrace, CDrawRStockTick::kLayoutSZ);
  if (existed) trace->SetStockInfo(m_pStock, 1, m_pParentView);
  return trace;
}

CDrawRStockTick* CCutRBottom::GetFuturesTrace() {
  if (IsSplitterView() && m_nTabType != 40025) return nullptr;
  CDrawRStockTick* trace = MakeTrace(m_pFuturesTrace, CDrawRStockTick::kLayoutFutures);
  const bool index = (unsigned short)m_pStock->m_stockCode.m_marketType == 0x5100;
  // Runs on each successful call, because the layout follows the current stock: type 0x5100 takes
  // the index layout, others the plain one. On the first call it therefore follows the Create
  // inside MakeTrace.
  trace->Create(m_pParentView, index ? CDrawRStockTick::kLayoutFuturesIndex : CDrawRStockTick::kLayoutFutures);
  return trace;
}

CDrawRStockTick* CCutRBottom::GetForeignTrace() {
  if (IsSplitterView() && m_nTabType != 40010) return nullptr;
  return MakeTrace(m_pForeignTrace, CDrawRStockTick::kLayoutForeign);
}

CDrawSpread* CCutRBottom::GetSpread() {
  if (m_pSpread != nullptr) return m_pSpread;
  m_pSpread = new CDrawSpread(CRect(0, 0, 0, 0), CRect(60, 30, 30, 40));
  m_children.Add(m_pSpread);
  m_pSpread->SetParent(m_pParentView);
  m_pSpread->SetObjectStyle(CDrawSpread::kShortHeader);
  m_pSpread->SetStockInfo(m_pStock, 1, m_pParentView);
  Adopt(m_pSpread);
  return m_pSpread;
}

CCutStockTrend* CCutRBottom::GetStockTrend() {
  if (m_pStockTrend != nullptr) return m_pStockTrend;
  m_pStockTrend = new CCutStockTrend(CRect(0, 0, 0, 0), m_pParentView, m_pStock, 0x4000);
  m_pStockTrend->SetKqHelpID("[商品-右小图势]");
  // Clears every style bit, those from the constructor included, so the 0x4000 passed above has to
  // be set again: 0x4004000 is 0x4000 plus 0x4000000.
  m_pStockTrend->RemoveStyle(0xFFFFFFFF);
  m_pStockTrend->AddStyle(0x4004000);
  m_pStockTrend->ShowTitleEx(0);
  AdoptChart(m_pStockTrend);
  return m_pStockTrend;
}

CCutStockTrend* CCutRBottom::GetBigObj() {
  if (m_pBigObj != nullptr) return m_pBigObj;
  // This chart shows the market index of the stock, or the stock itself when no index is found.
  // The index is looked up once, at creation.
  m_pBigObj = new CCutStockTrend(CRect(0, 0, 0, 0), m_pParentView, MarketIndexOf(m_pStock), 0x84000);
  m_pBigObj->SetKqHelpID("[个股-右小图指]");
  m_pBigObj->RemoveStyle(0xFFFFFFFF);
  m_pBigObj->AddStyle(0x4084000);
  AdoptChart(m_pBigObj);
  return m_pBigObj;
}

CCutRUserDefine* CCutRBottom::GetRUserDefine() {
  if (m_pUserDefine != nullptr) return m_pUserDefine;
  m_pUserDefine = new CCutRUserDefine(CRect(0, 0, 0, 0), m_pStock, m_pParentView);
  m_pUserDefine->SetKqHelpID("[个股-右小图成]");
  m_children.Add(m_pUserDefine);
  m_pUserDefine->SetParent(m_pParentView);
  m_ayTable.Add(m_pUserDefine);
  // The content for tab 40008 is added before the area enters the view. AdoptChart is not used
  // here: this area skips AddObj and passes 0 for self.
  m_pUserDefine->Add(40008, nullptr, this);
  if (m_pParentView != nullptr) m_pUserDefine->AddObjToView(m_pParentView, 0);
  return m_pUserDefine;
}

// ---- queries --------------------------------------------------------------------------------

StockUserInfo* CCutRBottom::GetStock() {
  // The active chart may show another stock than the area, and its answer wins. The factories use
  // m_pStock directly and are not affected.
  if (m_pActiveChart != nullptr) return m_pActiveChart->GetStock();
  return m_pStock;
}

UINT CCutRBottom::GetMenuID(UINT msg, CPoint pt) {
  // With no active chart the result is -1 cast to UINT, that is 0xFFFFFFFF, so callers must
  // compare with that and not with 0.
  return m_pActiveChart != nullptr ? m_pActiveChart->GetMenuID(msg, pt) : (UINT)-1;
}

CKqDrawObj* CCutRBottom::GetChart(int id) {
  // Asking for 40004 on its own tab creates the chart if needed, while tab 40008 passes the
  // question on only if its area exists.
  if (m_nTabType == 40004) return id == 40004 ? GetBigObj() : nullptr;
  if (m_nTabType == 40008 && m_pUserDefine != nullptr) return m_pUserDefine->GetChart(id);
  return nullptr;
}

void* CCutRBottom::GetDynNewsData() {
  // Unlike GetChart, this creates nothing: a chart not yet made gives null.
  if (m_nTabType == 40003 && m_pStockTrend != nullptr) return m_pStockTrend->GetDynNewsData();
  if (m_nTabType == 40004 && m_pBigObj != nullptr) return m_pBigObj->GetDynNewsData();
  return nullptr;
}

void CCutRBottom::OnUpdateData(void* data, CKqView* view) {
  // Runs from last to first, so a table that removes itself during its update does not make the
  // loop skip another, and tables appended meanwhile are not visited.
  for (INT_PTR i = m_ayTable.GetSize() - 1; i >= 0; --i) m_ayTable[i]->OnUpdateData(data, view);
}
