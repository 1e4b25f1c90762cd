// The bottom tab area's tabs and layout: which form and tick list suit the instrument,
// which tab shows what where, and what the host view is told about it.
#include <windows.h>

#include "CutRBottom.h"
#include "CutRUserDefine.h"
#include "CutStockTrend.h"
#include "DrawRFuturesForm.h"
#include "DrawRGoldForm.h"
#include "DrawRHKTable.h"
#include "DrawRIndexForm.h"
#include "DrawRStockForm.h"
#include "DrawRStockTick.h"
#include "DrawRStockTitle.h"
#include "DrawSpread.h"
#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "KqView.h"
#include "PublicData.h"
#include "WrappedMarket.h"

namespace {

// A market type is read in hex digits: the first is the group and the last the kind. For 0x1203,
// GroupOf gives 0x1000 and KindOf gives 3.
int GroupOf(short type) { return (unsigned short)type & 0xF000; }
int KindOf(short type) { return (unsigned short)type & 0xF; }

// An index needs group 0x1000, a second digit other than zero, and kind 0 or 0xE. So 0x1100 is
// one, while 0x1101 fails on its kind and 0x1000 on its second digit.
bool IsIndex(short type) {
  return GroupOf(type) == 0x1000 && ((unsigned short)type & 0x0F00) != 0 && (KindOf(type) == 0 || KindOf(type) == 0xE);
}

// The id is the type without its kind, so 0x5201 is tested as 0x5200 and matches. Wrapped markets
// are left to IsSameWrappedMarket.
bool IsGold(short type) {
  const int g = GroupOf(type), id = (unsigned short)type & 0xFFF0;
  return ((g == 0x4000 || g == 0x5000) && (id == 0x5200 || id == 0x5900)) || IsSameWrappedMarket(type, 0x4900);
}

struct ExpandEntry {
  int tab;
  WORD bit;
};
// Each tab has a bit of its own in the WORD m_wExpandTabs. A new entry needs an unused bit, or two
// tabs would expand together; 0x800 is the highest taken.
constexpr ExpandEntry kExpand[] = {{40001, 0x01}, {40002, 0x02}, {40003, 0x04}, {40004, 0x08},  {40030, 0x10},
                                   {40005, 0x20}, {40006, 0x40}, {40007, 0x80}, {40008, 0x100}, {40032, 0x200},
                                   {40034, 0x400}, {40031, 0x800}};

// Read from the file on every call, so a changed setting takes effect at the next layout. A
// missing file or key gives 0, which selects the first futures form.
int StockFormSetting() {
  const CString file = CKqFilePath::GetPath(4, 0) + "UIConfig.ini";
  return (int)::GetPrivateProfileInt("Env", "StockForm", 0, file);
}

}  // namespace

// A tab without an entry gives 0, so its test in IsExpanded fails and toggling it leaves the mask
// unchanged.
int CCutRBottom::ExpandBit(int tab) const {
  for (const ExpandEntry& e : kExpand)
    if (e.tab == tab) return e.bit;
  return 0;
}

int CCutRBottom::IsExpanded(int tab) {
  // View style 0x800000 forces every tab to count as expanded, whatever the mask says.
  // ToggleExpand leaves the mask alone in that case, so the user's choices return when the style
  // is gone.
  if (m_pParentView != nullptr && m_pParentView->IsViewStyle(0x800000)) return 1;
  return (m_wExpandTabs & ExpandBit(tab)) != 0 ? 1 : 0;
}

void CCutRBottom::ToggleExpand(int tab) {
  if (m_pParentView != nullptr && m_pParentView->IsViewStyle(0x800000)) return;
  // The exclusive or flips one bit and keeps the rest: with a mask of 0x05, toggling tab 40003
  // (0x04) leaves 0x01.
  m_wExpandTabs ^= (WORD)ExpandBit(tab);
}

void CCutRBottom::SendTabMessage(int tab, RightTabMsgData* record) {
  // The tab number itself serves as the message number.
  if (m_pParentView != nullptr) m_pParentView->SendMsg((UINT)tab, reinterpret_cast<LPARAM>(record));
}

// Chooses m_pCurForm and m_pCurTrace from the market type, and runs at the start of each layout.
// Without an instrument, or with a group the switch does not know, both keep their former values.
void CCutRBottom::ResetCurObj() {
  if (m_pStock == nullptr) return;
  if (m_nTabType == 40040) {
    m_pCurForm = nullptr;
    m_pCurTrace = nullptr;
    return;
  }
  const short type = m_pStock->m_stockCode.m_marketType;
  // On page type 18 anything but an index gets the stock form and the filtered SZ tick list,
  // whatever its market. An index goes on to the switch, which also chooses its tick list.
  if (m_nPageType == 18) {
    if (!IsIndex(type)) {
      m_pCurForm = GetStockFrome();
      m_pCurTrace = GetStockSZTrace();
      if (m_pCurTrace != nullptr) m_pCurTrace->SetFilter(CDrawRStockTick::kHideKind3);
      return;
    }
    m_pCurForm = GetIndexFrom();
  }
  switch (GroupOf(type)) {
    case 0x4000:
    case 0x5000:
      // The gold test precedes the ini setting, so the setting decides only between the two
      // futures forms.
      if (IsGold(type)) m_pCurForm = (CKqBase*)GetGoldForm();
      else m_pCurForm = StockFormSetting() != 0 ? (CKqBase*)GetFuturesFrom2() : (CKqBase*)GetFuturesFrom();
      m_pCurTrace = GetFuturesTrace();
      break;
    case 0x8000:
      m_pCurForm = (CKqBase*)GetForeignForm();
      m_pCurTrace = GetForeignTrace();
      break;
    case 0x2000:
      // In this split layout a quote table stands in for the form: type 0x2003 has kind 3 and asks
      // for the warrants quote, other kinds for the plain one. Both getters give null away from
      // their own tab, so users of m_pCurForm must check it.
      if (GetZetPublicData()->IsWindowStyle(132) && IsSplit2())
        m_pCurForm = KindOf(type) == 3 ? (CKqBase*)GetHKWarrantsQuote() : (CKqBase*)GetHKQuote();
      else
        m_pCurForm = (CKqBase*)GetHKForm();
      m_pCurTrace = GetStockTrace();
      break;
    case 0x1000: {
      const int kind = KindOf(type);
      // Kinds 3, 4 and 8 are settled first, then the index test, and whatever remains is treated
      // as a stock.
      if (kind == 3) m_pCurForm = GetNationalFrom();
      else if (kind == 4 || kind == 8) m_pCurForm = GetFundFrom();
      else if (IsIndex(type)) m_pCurForm = GetIndexFrom();
      else m_pCurForm = GetStockFrome();
      // Ids of 0x1200 use the SZ tick list without touching its filter. Other types of this group
      // use the common list and set the filter on it each time.
      if (((unsigned short)type & 0xFFF0) == 0x1200) {
        m_pCurTrace = GetStockSZTrace();
      } else {
        m_pCurTrace = GetStockTrace();
        if (m_pCurTrace != nullptr) m_pCurTrace->SetFilter(CDrawRStockTick::kHideKind3);
      }
      break;
    }
    default: break;
  }
}

void CCutRBottom::SetPageType(int kind) {
  if (m_pParentView != nullptr && m_pParentView->IsMultiView()) return;
  m_nPageType = kind;
  // The first page type sets a starting tab directly, with no message or request. This happens
  // before the style test below, so an area with style 0x800000 gets its starting tab as well.
  if (m_nTabType == -1) {
    if (kind == 3 || kind == 15) m_nTabType = 40001;
    else if (kind == 4) m_nTabType = 40003;
  }
  if (IsStyle(0x800000)) return;
  CWnd* wnd = m_pParentView != nullptr ? m_pParentView->GetSelfWnd() : nullptr;
  if (kind == 3 || kind == 15 || kind == 17) {
    // SendMessage returns after the window has handled the command. If the tab is 40001 by then,
    // the ChangeTabType call that follows returns at once.
    if (wnd != nullptr) wnd->SendMessage(WM_COMMAND, 40001, 0);
    ChangeTabType(40001);
  } else if (kind == 4) {
    if (wnd != nullptr) wnd->SendMessage(WM_COMMAND, 40003, 0);
  }
}

int CCutRBottom::ChangeTabType(int tab) {
  if (tab == m_nTabType) return 0;
  m_pActiveChart = nullptr;
  // The number is stored before the switch because GetHKQuote and GetHKWarrantsQuote build their
  // table only when it already names their tab.
  m_nTabType = tab;
  bool request = false;
  switch (tab) {
    case 40001:
    // The object is made before RequestDataCur runs, because GetRequestData asks existing objects
    // and creates none for the tab.
    case 40010: GetStockTrace(), request = true; break;
    case 40000:
    case 40031:
    case 40033:
    case 40034: request = true; break;
    case 40002: GetSpread(), request = true; break;
    case 40003: GetStockTrend(), request = true; break;
    // Tabs 40004 and 40008 also set m_pActiveChart, which is registered with the view further
    // down; on other tabs it stays null.
    case 40004: m_pActiveChart = GetBigObj(), request = true; break;
    case 40008: m_pActiveChart = GetRUserDefine(); break;
    case 40025: GetFuturesTrace(), request = true; break;
    // The text quotes too: made here, they would otherwise stay empty until a refresh.
    case 40012:
    case 40021:
    case 40013:
    case 40014:
    case 40015:
    case 40016:
    case 40017:
    case 40019:
    case 40020:
    case 40022:
    case 40023: HKTableOfTab(tab, true), request = true; break;
    case 40018: GetHKLine(); break;
    case 40024: GetFuturesValue(), request = true; break;
    case 40026: GetFuturesFrom(); break;
    case 40027: GetForeignForm(); break;
    case 40028: GetFuturesTotal(); break;
    default: break;
  }
  if (request) RequestDataCur();
  RightTabMsgData record;
  record.m_pStock = m_pStock;
  SendTabMessage(tab, &record);
  if (m_pActiveChart != nullptr) {
    // Removing the chart before adding it keeps it from being registered with the view twice when
    // its tab is opened again.
    m_pActiveChart->RemoveObjFromView(nullptr, 1);
    m_pActiveChart->AddObjToView(m_pParentView, 1);
  }
  ReSize(m_rect, m_pParentView, 0);
  return 0;
}

int CCutRBottom::MoveTo(const CRect& rect, CKqView* view) {
  CKqDrawObj::MoveTo(rect, view);
  // ReSize leaves its last parameter unnamed, so the 1 here and the 0 used elsewhere lead to the
  // same layout.
  ReSize(rect, view, 1);
  return 1;
}

// Only hides: each listed form other than the given one is switched off, and null switches off all
// of them. Making the chosen form visible is left to Show.
void CCutRBottom::ShowFrom(CKqBase* form) {
  CKqBase* forms[] = {m_pStockForm,  m_pNationalForm, m_pFundForm,   m_pETFForm,
                      m_pIndexForm,  m_pFuturesSP,    m_pFuturesGZ,   m_pFuturesGOD,
                      m_pFuturesExtForm, m_pFuturesStock, m_pGoldForm, m_pForeignForm,
                      m_pHKForm,     m_pHKWarrantsQuote};
  for (CKqBase* f : forms)
    if (f != nullptr && f != form) f->ShowObject(0, m_pParentView);
}

void CCutRBottom::Show(CKqBase* form, CKqBase* table, CKqView* view, int tab, CRect rect) {
  const bool split = view != nullptr && view->IsSplitterView();
  for (INT_PTR i = 0; i < m_ayTable.GetSize(); ++i) {
    CKqDrawObj* obj = m_ayTable[i];
    // Whatever is not named here gets hidden, so passing null for the form is how a tab takes the
    // form off the screen. The title stays visible only in a view that is not split.
    const bool show = obj == table || obj == form || (obj == m_pTitle && view != nullptr && !split);
    obj->ShowObject(show ? 1 : 0, view);
  }
  if (view == nullptr) return;
  if (tab == 40001) view->SendMsg(kTickTabMessage, reinterpret_cast<LPARAM>(&rect));
  else view->ShowMaiMai(tab == 40005 ? 1 : 0, rect);
  RightTabMsgData record;
  // Both the record and the rectangle it points to are local to this call, so the host must copy
  // what it wants to keep.
  record.m_pRectOrIndex = &rect;
  record.m_pStock = m_pStock;
  if (split) {
    view->SendMsg((UINT)tab, reinterpret_cast<LPARAM>(&record));
    return;
  }
  // Each of these tabs is told on every change: the selected one receives the record and the rest
  // receive 0. For tab 40031 that makes seven messages, one of them with data.
  for (int id = 40029; id <= 40035; ++id)
    view->SendMsg((UINT)id, id == tab ? reinterpret_cast<LPARAM>(&record) : 0);
}

void CCutRBottom::ShowTable(int tab, CKqBase* form, CKqDrawObj* table, CKqView* view, CRect rect, int fit) {
  if (table == nullptr) return;
  if (table->IsStyle(0x800000) || IsExpanded(tab) || IsSplit2()) form = nullptr;
  const int height = table->GetMinPosition().Height();
  // A rectangle that is too low grows to the table's minimum height, and fit also shrinks a taller
  // one. With a minimum of 120, a height of 80 becomes 120, and 300 becomes 120 only with fit.
  if (rect.Height() < height || fit) rect.bottom = rect.top + height;
  table->MoveTo(rect, view);
  Show(form, table, view, tab, rect);
  if (view != nullptr) view->InvalObject(this);
}

int CCutRBottom::ReSize(const CRect& rect, CKqView* view, int) {
  if (m_nTabType == -1) return 0;
  // The form and tick list are chosen before anything is placed, since the rest of the layout
  // relies on both members.
  ResetCurObj();
  if (m_nTabType == 40040) {
    if (CDrawRStockTitle* title = GetTitle()) title->MoveTo(rect, view);
    return 1;
  }
  ShowFrom(m_pCurForm);
  // r is the space still free and shrinks as title and form are placed. t is the title's
  // rectangle; it stays all zero in a split view, so "t.bottom + 1" is then 1.
  CRect r = rect, t(0, 0, 0, 0);
  const bool normal = view != nullptr && !view->IsSplitterView();
  if (normal) {
    CDrawRStockTitle* title = GetTitle();
    if (title != nullptr) {
      CRect tr = title->GetRect();
      title->MoveTo(CRect(r.left, r.top, r.right, r.top + tr.Height()), view);
    }
    auto placeForm = [&]() {
      CRect fr = m_pCurForm->GetRect();
      // The form keeps its own height unless the view has style 0x800000, where it gets all the
      // space left.
      const int h = view->IsViewStyle(0x800000) ? r.Height() : fr.Height();
      m_pCurForm->MoveTo(CRect(r.left, r.top, r.right, r.top + h), view);
      // The edge is read back from the form instead of computed, so the tab begins where the form
      // really ends. In an area from 0 to 600 with a title of 40 and a form of 200, r becomes 240
      // to 599.
      r.top = m_pCurForm->GetRect().bottom;
      r.bottom -= 1;
    };
    if (title != nullptr && m_pCurForm != nullptr) {
      r.top = title->GetRect().bottom;
      placeForm();
      t = title->GetRect();
    } else if (title == nullptr && m_pCurForm != nullptr) {
      placeForm();
    }
  } else {
    // In a split view form and tab do not share the height: a visible form gets the whole
    // rectangle, and the tab gets the same one less a pixel on each side.
    if (m_pCurForm != nullptr && m_pCurForm->IsShow()) m_pCurForm->MoveTo(r, view);
    r.DeflateRect(1, 1);
  }
  // When title and form use up the area, the rest becomes an empty rectangle instead of an
  // inverted one.
  if (r.Height() <= 0) r.top = r.bottom;
  if (r.Width() <= 0) r.left = r.right;

  switch (m_nTabType) {
    case 40000:
    case 40026:
    case 40027:
    case 40029:
    case 40039:
      // These tabs show the form alone and are reported to the host as 40000.
      Show(m_pCurForm, nullptr, view, 40000, GetPos(m_pCurForm));
      if (view != nullptr) view->InvalObject(this);
      break;
    case 40001: {
      CKqBase* form = m_pCurForm;
      const bool expanded = (m_pCurTrace != nullptr && m_pCurTrace->IsStyle(0x800000)) || IsExpanded(40001) || IsSplit2();
      if (expanded) {
        // Expanded, the list starts right under the title and covers the form's place. With a
        // title of 40 in a 600 high area it runs from 41 to 596, against 240 to 596 below a form
        // of 200.
        r.top = t.bottom + 1;
        if (form != nullptr) form->ShowObject(0, view);
        form = nullptr;
      }
      r.bottom -= 3;
      if (m_pCurTrace != nullptr) m_pCurTrace->MoveTo(r, view);
      Show(form, m_pCurTrace, view, 40001, r);
      break;
    }
    case 40010:
      r.top = t.bottom + 1;
      r.bottom -= 3;
      if (m_pCurTrace != nullptr) m_pCurTrace->MoveTo(r, view);
      // This tab shows the tick list without the form in every case, so no expand test is needed.
      Show(nullptr, m_pCurTrace, view, 40010, r);
      break;
    case 40002: {
      CDrawSpread* spread = GetSpread();
      CKqBase* form = m_pCurForm;
      if (spread->IsStyle(0x800000) || IsExpanded(40002) || IsSplit2()) {
        r.top = t.bottom + 1;
        if (form != nullptr) form->ShowObject(0, view);
        form = nullptr;
      }
      r.bottom -= 3;
      spread->MoveTo(r, view);
      Show(form, spread, view, 40002, r);
      break;
    }
    case 40003:
    case 40004: {
      // Both tabs use the same chart class and the same placement; they differ in the chart object
      // and in the expand bit that is tested.
      CCutStockTrend* chart = m_nTabType == 40003 ? GetStockTrend() : GetBigObj();
      CKqBase* form = m_pCurForm;
      if (IsExpanded(m_nTabType) || IsSplit2()) {
        r.top = t.bottom + 1;
        r.left += 1;
        form = nullptr;
      }
      r.bottom -= 3;
      chart->MoveTo(r, view);
      Show(form, chart, view, m_nTabType, r);
      break;
    }
    // The area has no object for this tab. Show passes 1 to ShowMaiMai for 40005, and the
    // rectangle's top carries the title's lower edge.
    case 40005: Show(nullptr, nullptr, view, 40005, CRect(0, t.bottom, 0, 20)); break;
    case 40008: {
      r.bottom -= 3;
      // The panel takes the title's place too, so the top goes back to the area's own.
      r.top = rect.top;
      CCutRUserDefine* panel = GetRUserDefine();
      panel->MoveTo(r, view);
      Show(nullptr, panel, view, 40008, r);
      // This must follow Show, which makes the title visible again in a view that is not split.
      if (m_pTitle != nullptr) m_pTitle->ShowObject(0, view);
      if (!normal) {
        panel->GetChart(40008);
        if (m_pTitle != nullptr) {
          const int h = m_pTitle->GetRect().Height();
          m_pTitle->MoveTo(CRect(rect.left, rect.top, rect.right, rect.top + h), view);
        }
      }
      break;
    }
    case 40012:
    case 40013:
    case 40014:
    case 40015:
    case 40016:
    case 40017:
    case 40018:
    case 40019:
    case 40020:
    case 40021:
    case 40022:
    case 40023:
      // The making lookup is allowed here because the tab asked for is the selected one. The
      // broker and line tabs, 40014 to 40018, are cut to their minimum height; the others fill the
      // space.
      ShowTable(m_nTabType, m_pCurForm, HKTableOfTab(m_nTabType, true), view, r,
                m_nTabType >= 40014 && m_nTabType <= 40018 ? 1 : 0);
      break;
    case 40024: {
      CPublicData* settings = GetZetPublicData();
      if (settings != nullptr && settings->IsWindowStyle(4)) r.bottom -= 10;
      ShowTable(40024, m_pCurForm, GetFuturesValue(), view, r, 0);
      break;
    }
    // The tick list may be null here, in which case ShowTable returns without changing anything.
    case 40025: ShowTable(40025, m_pCurForm, m_pCurTrace, view, r, 0); break;
    case 40028: ShowTable(40028, m_pCurForm, GetFuturesTotal(), view, r, 1); break;
    case 40030:
    case 40031:
    case 40032:
    case 40034:
    // The host draws these tabs: Show gets no table and passes the free rectangle on in the
    // message record.
    case 40035: {
      CKqBase* form = m_pCurForm;
      if (IsExpanded(m_nTabType) || IsSplit2()) {
        r.bottom -= 3;
        r.top = t.bottom + 2;
        if (form != nullptr) form->ShowObject(0, view);
        form = nullptr;
      }
      Show(form, nullptr, view, m_nTabType, r);
      break;
    }
    case 40033: Show(nullptr, nullptr, view, 40033, rect); break;
    default: break;
  }
  return 1;
}
