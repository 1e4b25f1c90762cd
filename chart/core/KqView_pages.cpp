// Page creation: the page type of a descriptor turned into the view's page objects, the
// builders of the library's own pages, sharing another view's objects, and their release.
#include <cstring>
#include <new>

#include "CreatedDrawObjInfo.h"
#include "CutGannAnalysis.h"
#include "CutMajorIndexADLBBI.h"
#include "CutMajorIndexTrend.h"
#include "CutMulIndex.h"
#include "CutRMainManager.h"
#include "CutSHSZIndex.h"
#include "CutStarField.h"
#include "CutStockTrend.h"
#include "CutTechAnalysis.h"
#include "DrawRBasicInfo.h"
#include "KqBaseMainFrame.h"
#include "KqTools.h"
#include "KqView.h"
#include "StockManager.h"

namespace {
// Both bounds are included.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

bool IsTrendType(int t) { return t == 96 || t == 113 || t == 115; }

// The page types whose descriptor need not name a stock.
bool NeedsNoStock(int t) { return In(t, 97, 104) || In(t, 130, 153) || t == 80 || t == 114 || t == 256 || t == 272; }

// The own slot of each shareable page object and its shared copy.
constexpr struct {
  // SharedOf and ChangeOwner both work from this table, so a page object without a row here, such
  // as the Gann page or the side panel, is never lent to another view.
  CKqView::PageObject own, shared;
} kShared[] = {
    {CKqView::ObjKLine, CKqView::ObjSharedKLine},
    {CKqView::ObjTrend, CKqView::ObjSharedTrend},
    {CKqView::ObjIndexTrend, CKqView::ObjSharedIndexTrend},
    {CKqView::ObjIndexBreadth, CKqView::ObjSharedIndexBreadth},
    {CKqView::ObjMultiIndex24, CKqView::ObjSharedMultiIndex24},
    {CKqView::ObjMultiIndex33, CKqView::ObjSharedMultiIndex33},
    {CKqView::ObjShSzIndex, CKqView::ObjSharedShSzIndex},
};

CKqView::PageObject SharedOf(CKqView::PageObject own) {
  for (const auto& s : kShared)
    if (s.own == own) return s.shared;
  // The count serves as the answer for no shared copy. Callers must compare against it before
  // using the result as a slot index.
  return CKqView::ObjPageObjectCount;
}

StockUserInfo* Mutable(const StockUserInfo* stock) { return const_cast<StockUserInfo*>(stock); }
}  // namespace

// Works in stages: find the stock, adjust the page type to it, turn away unsupported types, detach
// the old page, build the new one, tell the frame. The caller's descriptor may be changed on the
// way. Every path returns 0, so the result says nothing about success.
int CKqView::CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) {
  if (info == nullptr) return 0;
  ShowToolBar(info, build, activate, toolbar);
  CKqBaseMainFrame* frame = GetMainWnd();
  // The box belongs to the page still current at this point, so it has to be hidden before
  // RemovePageObj drops that page.
  if (!IsViewType(ViewSecond)) {
    ShowBox(0);
    if (frame != nullptr) frame->ShowHisChart();
  }
  if (frame == nullptr) return 0;

  const StockUserInfo* stock = nullptr;
  if (build && !NeedsNoStock(info->m_nPageType)) {
    const CString code = info->GetCode();
    stock = CStockManager::GetStockUserInfo(code, info->m_nMarket, 1, 1);
    // A second try with market 0 in case the descriptor's market does not fit the code. If this
    // fails too, the function leaves before anything is removed and the present page stays.
    if (stock == nullptr) stock = CStockManager::GetStockUserInfo(code, 0, 1, 1);
    if (stock == nullptr) return 0;
    const bool index = KqIsIndexCode(stock->m_stockCode.m_marketType);
    const int type = info->m_nPageType;
    // A view of this multi type gets page type 96 whatever was asked for.
    if (IsMultiType(0x400)) {
      info->m_nPageType = 96;
    } else if (type == 36 || type == 105) {
      // The stock, not the request, decides between the two chart types: asking for 105 with an
      // index code gives 36, and asking for 36 with an ordinary stock gives 105.
      info->m_nPageType = index ? 36 : 105;
      const int current = m_pageInfo.m_nPageType;
      // m_pageInfo still describes the previous page here. Coming from a different page type, the
      // options restart at 6, that is, period 6 with an empty high word; switching between 36 and
      // 105 keeps the options.
      if (current > 0 && current != 36 && current != 105) info->m_nOptions = 6;
    } else if (IsTrendType(type)) {
      // An index gets the page type that belongs to its code, unless view style 0x10000 asks to
      // keep the plain trend page.
      if (index && !IsViewStyle(0x10000)) info->m_nPageType = (int32_t)CStockManager::GetPageTypeFromCode(&stock->m_stockCode);
    } else if (type == 114 || type == 116 || type == 272) {
    } else if (index && !In(type, 16, 34)) {
      // Any other page requested for an index is redirected to the type of its code, while types
      // 16 to 34 stay as requested.
      info->m_nPageType = (int32_t)CStockManager::GetPageTypeFromCode(&stock->m_stockCode);
      if (IsTrendType(info->m_nPageType)) info->m_nOptions |= 0x30;
    }
  }
  // Applied last so that it overrides all the choices above, and it works even when nothing is to
  // be built.
  if (trend) info->m_nPageType = 96;

  // With the IsSupport defined below, every type except 36 and 105 ends in this branch and does
  // not reach the switch.
  if (!IsSupport(info)) {
    if (IsTableValid() || m_pCurObj != nullptr) {
      // A view showing a K-line page keeps that kind and rebuilds it for the new descriptor. A
      // view showing anything else is left unchanged.
      if (m_nPageKind == PageKLine || m_nPageKind == PageIndexKLine) {
        RemovePageObj(1);
        SetPageViewInfo(info);
        SetRight(info);
        OnInitialUpdate();
        EmptyPageStock();
        AddPanHouObj(stock, 0);
      }
    } else {
      // An empty view at least receives a descriptor of type 105, but no page object is created
      // for it.
      info->m_nPageType = 105;
      SetPageViewInfo(info);
      SetRight(info);
      OnInitialUpdate();
    }
    return 0;
  }

  m_nPageKind = PageNone;
  // The argument 1 detaches the old page without destroying it. The slots keep their objects,
  // which lets the builders below reuse them.
  RemovePageObj(1);
  // Has to precede the builders, since they read page type, period and options from m_pageInfo
  // rather than from info.
  SetPageViewInfo(info);
  SetRight(info);
  OnInitialUpdate();
  // A right view takes over the descriptor but builds no page and sends no notice.
  if (IsRightView()) return 0;
  ResetTabItem();
  ResetDuiTabItem();

  if (build) {
    // The kind is set before the builder runs in each case, because AddPanHouObj passes
    // m_nPageKind to the chart it creates.
    auto kind = [this](CutAtTimePageType k) { m_nPageKind = k; };
    switch (info->m_nPageType) {
      case 16: case 17: case 19: case 20: case 25: case 26: case 28: case 29: case 40:
        kind(PageIndexTrend), AddDaPanObj(stock);
        break;
      case 18: case 27:
        kind(PageIndexTrendEx), AddDaPanObj(stock);
        break;
      case 21: case 22: case 23: case 30: case 31: case 32:
        kind(PageIndexBreadth), AddDaPanADMObj(stock);
        break;
      case 24:
      case 33: {
        kind(PageMultiIndex);
        const PageObject slot = info->m_nPageType == 24 ? ObjMultiIndex24 : ObjMultiIndex33;
        // The slot holds a base pointer, while the builder needs a reference to the derived type,
        // so a local variable goes in and is written back. It stays null if the builder used a
        // shared object.
        CCutMulIndex* own = static_cast<CCutMulIndex*>(m_pPageObj[slot]);
        AddMulIndexObj(own, stock);
        m_pPageObj[slot] = own;
        break;
      }
      case 34:
        kind(PageMultiIndex), AddShSzIndexObj(stock);
        break;
      case 36:
        kind(PageIndexKLine), EmptyPageStock(), AddPanHouObj(stock, 0);
        break;
      case 105:
        kind(PageKLine), EmptyPageStock(), AddPanHouObj(stock, 0);
        break;
      case 80:
        if (info->m_nOptions != 104) {
          const INT_PTR news = AddNews(info);
          // A nonzero result of AddNews is used as the address of a view.
          if (news != 0 && info->m_nOptions != 0x6F4A) reinterpret_cast<CKqView*>(news)->SetHtmlF10Info(1);
        }
        break;
      case 96: case 113: case 115:
        kind(PageTrend), EmptyPageStock(), AddFenshiObj(stock);
        break;
      case 97: case 98: case 99: case 101: case 102: case 103: case 104:
        kind(PageTable), AddDetailTable(stock);
        break;
      // Accepted without a builder: the page kind stays PageNone, yet the frame is still notified
      // below.
      case 112: case 288:
        break;
      case 114:
        kind(PageStarField), EmptyPageStock(), AddStarFieldObj(stock);
        break;
      case 116:
        kind(PageGann), EmptyPageStock(), AddGannObj(stock);
        break;
      case 130:
        kind(PageTable), AddMultiTable(stock);
        break;
      case 131:
        kind(PageTable), AddCaiWuReport(stock);
        break;
      case 132:
        kind(PageTable), AddBvqJBZL(stock);
        break;
      case 134: case 135: case 136: case 137: case 144:
        kind(PageTable), AddReportAnysisTable(stock);
        break;
      case 153:
        kind(PageTable), AddPhaseSortReport(stock);
        break;
      case 256:
        AddMultiChart(info);
        break;
      case 272:
        // Only the low byte of the options selects the table. The first variant leaves the page
        // kind at PageNone.
        if ((info->m_nOptions & 0xFF) == 0x4A) {
          AddMultiSptTable(info);
        } else {
          kind(PageRanking), AddMultiPaiMingTable(stock);
        }
        break;
      default:
        // Not a page of this view: it stays empty and the host hears nothing.
        return 0;
    }
    if (activate) frame->SetActCutView(nullptr, 0);
  }

  OnInitialUpdate();
  ShowDrawObjTitle(1);
  // The frame receives a pointer to this member rather than to info, so the descriptor remains
  // valid after the caller's own has gone.
  m_createdPageInfo = *info;
  frame->OnPageCreated(&m_createdPageInfo, 0);
  return 0;
}

int CKqView::IsSupport(PageViewInfo* info) {
  if (info == nullptr) return 0;
  return info->m_nPageType == 36 || info->m_nPageType == 105 ? 1 : 0;
}

// Null asks for the kind of the page now shown; otherwise the kind follows from the descriptor's
// type alone. AddAtTimeObj uses it to choose the side panel's kind.
CKqView::CutAtTimePageType CKqView::GetType(PageViewInfo* info) {
  if (info == nullptr) return (CutAtTimePageType)m_nPageKind;
  switch (info->m_nPageType) {
    case 16: case 17: case 19: case 20: case 25: case 26: case 28: case 29:
      return PageIndexTrend;
    case 18: case 27:
      return PageIndexTrendEx;
    case 21: case 22: case 23: case 30: case 31: case 32:
      return PageIndexBreadth;
    case 36:
      return PageIndexKLine;
    case 96: case 113: case 115:
      return PageTrend;
    case 105:
      return PageKLine;
    case 114:
      return PageStarField;
    case 116:
      return PageGann;
    default:
      return PageNone;
  }
}

// Compares with the view's own slots only, so an object borrowed through a shared slot does not
// match. For the remaining page kinds only null gives a nonzero result.
int CKqView::IsObject(CKqDrawObj* obj, int) {
  switch (m_nPageKind) {
    case PageTrend: return obj == m_pPageObj[ObjTrend];
    case PageKLine:
    case PageIndexKLine: return obj == m_pPageObj[ObjKLine];
    case PageIndexTrend:
    case PageIndexTrendEx: return obj == m_pPageObj[ObjIndexTrend];
    case PageIndexBreadth: return obj == m_pPageObj[ObjIndexBreadth];
    default: return obj == nullptr;
  }
}

// Common last step of the builders: makes the object current, puts it into the view and records it
// in the history, which GetCurPageInfo and OnBack search by object.
int CKqView::ShowPageObj(CKqDrawObj* obj) {
  if (obj == nullptr) return 0;
  m_pCurObj = obj;
  obj->AddObjToView(this, 1);
  AddOpenObj(obj, obj->GetStock(), 0);
  return 1;
}

int CKqView::AddPanHouObj(const StockUserInfo* stock, char arg) {
  // The pattern of most builders: take the own object, else the shared one, and create a new one
  // only if both are missing.
  CKqDrawObj* obj = m_pPageObj[ObjKLine] != nullptr ? m_pPageObj[ObjKLine] : m_pPageObj[ObjSharedKLine];
  if (obj != nullptr) {
    m_pCurObj = obj;
    obj->AddObjToView(this, 1);
    // A reused chart still shows its former stock and period, so both are handed over before the
    // history entry is made from its stock.
    if (CCutTechAnalysis* page = dynamic_cast<CCutTechAnalysis*>(obj)) page->SetAnaPeriod(GetPeriod(), Mutable(stock), this, 1);
    AddOpenObj(obj, obj->GetStock(), 0);
    return 1;
  }
  // The split value comes from bits 16 to 23 of the options, where SetPeriod puts 1 or 3. Options
  // of 0x00030006 give 3.
  obj = m_pPageObj[ObjKLine] = new CCutTechAnalysis(CRect(0, 0, 0, 0), this, stock, (m_pageInfo.m_nOptions >> 16) & 0xFF,
                                                    GetPeriod(), (char)(m_nPageKind & 0xFF), arg);
  return ShowPageObj(obj);
}

int CKqView::AddFenshiObj(const StockUserInfo* stock) {
  CKqDrawObj* obj = m_pPageObj[ObjTrend] != nullptr ? m_pPageObj[ObjTrend] : m_pPageObj[ObjSharedTrend];
  // If the slot holds an object of another class the cast yields null, and a new trend page is
  // created below.
  if (CCutStockTrend* trend = dynamic_cast<CCutStockTrend*>(obj)) {
    m_pCurObj = obj;
    obj->AddObjToView(this, 1);
    trend->SetStatus(GetPeriod(), 0);
    m_pCurObj->SetStockInfo(stock);
    trend->m_bRedraw = 0;
    AddOpenObj(obj, obj->GetStock(), 0);
    return 1;
  }
  CCutStockTrend* trend = new CCutStockTrend(CRect(0, 0, 0, 0), this, stock, 0x3000);
  m_pPageObj[ObjTrend] = trend;
  const int group = stock != nullptr ? (stock->m_stockCode.m_marketType & 0xF000) : 0;
  // Only the top four bits of the 16-bit market value count: 0x4105 gives 0x4000 and so status
  // 0x30, while 0x1101 gives 0x1000 and 0x31. A null stock counts as group 0 and also gets 0x31.
  const int status = group == 0x4000 || group == 0x5000 ? 0x30 : 0x31;
  trend->SetStatus(status, 0);
  // Keeps the view's descriptor in step with the status just given to the page.
  m_pageInfo.m_nOptions = status;
  return ShowPageObj(trend);
}

namespace {
// Serves page classes whose constructor takes the stock before the view; the other pages here
// expect the view first.
template <class Page>
CKqDrawObj* MakeIndexPage(const StockUserInfo* stock, CKqView* view) {
  return new Page(CRect(0, 0, 0, 0), stock, view);
}
}  // namespace

int CKqView::AddDaPanObj(const StockUserInfo* stock) {
  if (CKqDrawObj* obj = m_pPageObj[ObjIndexTrend] != nullptr ? m_pPageObj[ObjIndexTrend] : m_pPageObj[ObjSharedIndexTrend]) {
    m_pCurObj = obj;
    obj->AddObjToView(this, 1);
    obj->SetStockInfo(stock);
    AddOpenObj(obj, obj->GetStock(), 0);
    return 1;
  }
  // The slot is filled before the page is shown, so the object is already reachable through
  // m_pPageObj when AddObjToView runs.
  return ShowPageObj(m_pPageObj[ObjIndexTrend] = MakeIndexPage<CCutMajorIndexTrend>(stock, this));
}

int CKqView::AddShSzIndexObj(const StockUserInfo* stock) {
  if (CKqDrawObj* obj = m_pPageObj[ObjShSzIndex] != nullptr ? m_pPageObj[ObjShSzIndex] : m_pPageObj[ObjSharedShSzIndex]) {
    m_pCurObj = obj;
    obj->AddObjToView(this, 1);
    obj->SetStockInfo(stock);
    AddOpenObj(obj, obj->GetStock(), 0);
    return 1;
  }
  return ShowPageObj(m_pPageObj[ObjShSzIndex] = MakeIndexPage<CCutSHSZIndex>(stock, this));
}

int CKqView::AddDaPanADMObj(const StockUserInfo* stock) {
  // The breadth page is made for one page type: a new type needs a new object.
  if (m_pPageObj[ObjIndexBreadth] != nullptr) {
    DestroyPageObj(ObjIndexBreadth);
    // Clearing the shared slot as well forces a new object below. A borrowed breadth page is
    // therefore used only when the view had none of its own.
    m_pPageObj[ObjSharedIndexBreadth] = nullptr;
  }
  if (CKqDrawObj* obj = m_pPageObj[ObjSharedIndexBreadth]) {
    m_pCurObj = obj;
    obj->AddObjToView(this, 1);
    obj->SetStockInfo(stock);
    AddOpenObj(obj, obj->GetStock(), 0);
    return 1;
  }
  m_pPageObj[ObjIndexBreadth] = new CCutMajorIndexADLBBI(CRect(0, 0, 0, 0), this, stock, m_pageInfo.m_nPageType);
  return ShowPageObj(m_pPageObj[ObjIndexBreadth]);
}

int CKqView::AddMulIndexObj(CCutMulIndex*& own, const StockUserInfo* stock) {
  // Types 24 and 33 have separate slots, so both pages can exist side by side; any type other than
  // 33 uses the slot of 24.
  const PageObject shared = m_pageInfo.m_nPageType == 33 ? ObjSharedMultiIndex33 : ObjSharedMultiIndex24;
  if (CKqDrawObj* obj = own != nullptr ? own : m_pPageObj[shared]) {
    m_pCurObj = obj;
    obj->AddObjToView(this, 1);
    obj->SetStockInfo(stock);
    AddOpenObj(obj, obj->GetStock(), 0);
    return 1;
  }
  // Written through the reference; the caller has to store it in the slot, or the view would lose
  // track of the object.
  own = new CCutMulIndex(CRect(0, 0, 0, 0), stock, this);
  return ShowPageObj(own);
}

namespace {
// Creates the page on first use and returns the same one afterwards. The static cast relies on
// both slots passed in, ObjStarField and ObjDDEReport, being filled with this class only.
CCutStarField* StarFieldIn(CKqDrawObj*& slot, CKqView* view, const StockUserInfo* stock) {
  if (slot == nullptr) slot = new CCutStarField(CRect(0, 0, 0, 0), view, stock, 0x3000);
  return static_cast<CCutStarField*>(slot);
}
}  // namespace

int CKqView::AddStarFieldObj(const StockUserInfo* stock) {
  CCutStarField* page = StarFieldIn(m_pPageObj[ObjStarField], this, stock);
  ShowPageObj(page);
  // Zero options mean nothing was chosen, so the default is set before the descriptor goes to the
  // page.
  if (m_pageInfo.m_nOptions == 0) m_pageInfo.m_nOptions = 0x8100;
  page->SetPageInfo(&m_pageInfo);
  return 1;
}

// Same steps as AddStarFieldObj but with its own slot, so the two pages do not replace each other.
int CKqView::AddDDEReportObj(const StockUserInfo* stock) {
  CCutStarField* page = StarFieldIn(m_pPageObj[ObjDDEReport], this, stock);
  ShowPageObj(page);
  if (m_pageInfo.m_nOptions == 0) m_pageInfo.m_nOptions = 0x8100;
  page->SetPageInfo(&m_pageInfo);
  return 1;
}

int CKqView::AddGannObj(const StockUserInfo* stock) {
  // The nothrow form returns null when memory for the object runs out, which the check below turns
  // into a log entry and a result of 0.
  if (m_pPageObj[ObjGann] == nullptr) m_pPageObj[ObjGann] = new (std::nothrow) CCutGannAnalysis(CRect(0, 0, 0, 0), this, stock);
  CCutGannAnalysis* page = static_cast<CCutGannAnalysis*>(m_pPageObj[ObjGann]);
  if (page == nullptr) {
    CString text;
    text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "ZuveVodeViv", "KqViewObj", 1020, "无可分配内存");
    CKqTools::WriteError(text);
    return 0;
  }
  page->SetPageInfo(&m_pageInfo);
  page->Create(stock, this);
  m_pCurObj = page;
  page->AddObjToView(this, 1);
  m_pCurObj->SetStockInfo(stock);
  // Records the requested stock, whereas the other builders record what the object reports through
  // GetStock.
  AddOpenObj(page, Mutable(stock), 0);
  return 1;
}

int CKqView::AddBvqJBZL(const StockUserInfo* stock) {
  if (m_nViewType == ViewNormal) {
    // In a normal view a table already opened with an equal descriptor is shown again with the new
    // stock, and no further history entry is made.
    if (CreatedDrawObjInfo* found = FindOpenObj(&m_ayOpenObj, nullptr, GetPageInfo()); found != nullptr && found->m_pObj) {
      m_pCurObj = found->m_pObj;
      m_pCurObj->AddObjToView(this, 1);
      m_pCurObj->SetStockInfo(stock);
      return 1;
    }
    CDrawRBasicInfo* table = new CDrawRBasicInfo;
    // The slot keeps the first table; one created later for a different descriptor does not
    // displace it.
    if (m_pPageObj[ObjBasicInfo] == nullptr) m_pPageObj[ObjBasicInfo] = table;
    table->SetStock(Mutable(stock));
    return ShowPageObj(table);
  }
  // Outside the normal view type there is a single table, so the old one is destroyed before its
  // slot is refilled.
  DestroyPageObj(ObjBasicInfo);
  CDrawRBasicInfo* table = new CDrawRBasicInfo;
  m_pPageObj[ObjBasicInfo] = table;
  table->SetStock(Mutable(stock));
  return ShowPageObj(table);
}

int CKqView::AddAtTimeObj(const StockUserInfo* stock, CutAtTimePageType kind) {
  // A view has one side panel at most; a repeated call leaves it as it is and reports success.
  if (m_pPageObj[ObjSidePanel] != nullptr) return 1;
  if (stock == nullptr) {
    // The cast reads the market and code in m_pageInfo as a CodeInfo, relying on the same layout
    // as the 8-byte copies.
    stock = CKqBaseMainFrame::GetStockUserInfo(reinterpret_cast<const CodeInfo*>(&m_pageInfo.m_nMarket), 0);
    if (stock == nullptr) return 0;
  }
  AddMaiMaiTable();
  std::memcpy(&m_pageInfo.m_nMarket, &stock->m_stockCode, 8);
  // Derived from the page type when the caller gives no kind: 105 becomes PageKLine, 114
  // PageStarField.
  if (kind == PageNone) kind = GetType(&m_pageInfo);
  CCutRMainManager* panel = new CCutRMainManager(kind, stock, this);
  m_pPageObj[ObjSidePanel] = panel;
  panel->AddObjToView(this, 1);
  m_pCurObj = panel;
  // Set only after the kind was derived and the panel built. From here on GetClass creates a panel
  // for this view.
  m_nPageKind = PageSidePanel;
  return 1;
}

// Borrows the other view's page objects, history and data without taking ownership. That view must
// outlive the use of these pointers, since nothing here clears them when it goes.
int CKqView::ChangeOwner(CKqView* other) {
  if (other == nullptr) return 0;
  for (const auto& s : kShared) {
    if (other->m_pPageObj[s.own] != nullptr) m_pPageObj[s.shared] = other->m_pPageObj[s.own];
    // If the slot is still empty, an object the other view has itself borrowed is passed on, so
    // sharing works along a chain of views.
    if (m_pPageObj[s.shared] == nullptr) m_pPageObj[s.shared] = other->m_pPageObj[s.shared];
  }
  m_pOwnerOpenObj = &other->m_ayOpenObj;
  m_pData2 = other->m_pData;
  return 1;
}

// Removes the pointers this view keeps to the object in the slot, the current object, both lists
// and its own history before freeing it. This way nothing called during the deletion finds a
// half-destroyed object through them.
void CKqView::DestroyPageObj(PageObject which) {
  CKqDrawObj* obj = m_pPageObj[which];
  if (obj == nullptr) return;
  m_pPageObj[which] = nullptr;
  if (m_pCurObj == obj) m_pCurObj = nullptr;
  if (POSITION pos = m_lsObj.Find(obj)) m_lsObj.RemoveAt(pos);
  if (POSITION pos = m_lsObj2.Find(obj)) m_lsObj2.RemoveAt(pos);
  // A record that owns the object must not free it a second time.
  for (INT_PTR i = 0; i < m_ayOpenObj.GetSize(); ++i)
    if (m_ayOpenObj[i]->m_pObj == obj) m_ayOpenObj[i]->m_pObj = nullptr, m_ayOpenObj[i]->m_bOwner = 0;
  obj->Delete();
  delete obj;
}

// With keep 0 the own page objects are destroyed; otherwise they are only detached and stay in
// their slots for reuse. The loop depends on the order of the enumeration: a new own object must
// lie between ObjKLine and ObjDDEReport to be covered.
void CKqView::RemovePageObj(int keep) {
  if (keep == 0) {
    // Only the view's own page objects: the figures and splitters in the object list are
    // their regions' to free, and shared copies belong to the other view.
    for (int which = ObjKLine; which <= ObjDDEReport; ++which) DestroyPageObj((PageObject)which);
  }
  m_lsObj.RemoveAll();
  m_lsObj2.RemoveAll();
  DeleteTable(keep);
  m_pCurObj = nullptr;
}

// Creates an empty page object matching m_nPageKind, for the archive to fill, and returns the
// addresses of its slots. The kind must therefore have been restored first. The caller owns the
// returned structure but not the page object, which stays in the view's slot.
CKqView::PageClassInfo* CKqView::GetClass(PageViewInfo* info) {
  PageClassInfo* slots = new PageClassInfo;
  PageObject own = ObjPageObjectCount;
  CKqDrawObj* made = nullptr;
  switch (m_nPageKind) {
    case PageTrend: own = ObjTrend, made = new CCutStockTrend; break;
    case PageKLine:
    case PageIndexKLine: own = ObjKLine, made = new CCutTechAnalysis; break;
    case PageIndexTrend:
    case PageIndexTrendEx: own = ObjIndexTrend, made = new CCutMajorIndexTrend; break;
    case PageIndexBreadth: own = ObjIndexBreadth, made = new CCutMajorIndexADLBBI; break;
    case PageMultiIndex: {
      // One page kind covers three page types, so the type has to decide the class; with no
      // descriptor the view's own is used.
      const int type = info != nullptr ? info->m_nPageType : m_pageInfo.m_nPageType;
      if (type == 24) own = ObjMultiIndex24, made = new CCutMulIndex;
      else if (type == 33) own = ObjMultiIndex33, made = new CCutMulIndex;
      else if (type == 34) own = ObjShSzIndex, made = new CCutSHSZIndex;
      break;
    }
    case PageSidePanel: own = ObjSidePanel, made = new CCutRMainManager; break;
    default: break;
  }
  if (made == nullptr) return slots;
  // The slot's former object is replaced, as the archive reader expects an empty slot.
  DestroyPageObj(own);
  // Stored only after the former object is destroyed, because DestroyPageObj clears this slot and
  // would otherwise delete the new object.
  m_pPageObj[own] = made;
  // The address of the slot, not of the object, is handed out, so a pointer the reader stores
  // there lands in the view itself.
  slots->m_ppObj = &m_pPageObj[own];
  const PageObject shared = SharedOf(own);
  if (shared != ObjPageObjectCount) slots->m_ppShared = &m_pPageObj[shared];
  return slots;
}
