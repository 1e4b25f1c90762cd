// The bottom tab area's Hong Kong tables: their factories, the table of each Hong Kong
// tab, a new instrument for them, and the broker-name commands of their menu.
#include "CutRBottom.h"
#include "DrawRHKTable.h"
#include "KqView.h"
#include "PublicData.h"

namespace {

// Constructs, owns and parents a table of the area.
template <class Table, class... Args>
Table* Own(Table*& slot, kr::chart::PanelChildren& children, CKqView* view, Args... args) {
  // The slot is a member of the area passed by reference, so filling it here makes the getter's
  // next call return this table instead of building a second one. The children list holds the same
  // pointer and owns it, so no caller may delete it.
  slot = new Table(CRect(0, 0, 0, 0), args...);
  children.Add(slot);
  slot->SetParent(view);
  return slot;
}

template <class Table>
Table* Made(Table* table, CKqView* view, StockUserInfo* stock) {
  // The stock pointer is passed on as it stands, and is null until SetStockInfo has stored a first
  // instrument. Returning the table lets a getter nest this call inside Adopt.
  table->SetStockInfo(stock, 1, view);
  return table;
}

}  // namespace

CDrawRHKForm* CCutRBottom::GetHKForm() {
  if (m_pHKForm != nullptr) return m_pHKForm;
  CPublicData* settings = GetZetPublicData();
  // With window style 132 in a split area, ResetCurObj uses a quote table in place of this form,
  // so none is built there except for tab 40003. The test follows the cached return, so a form
  // made earlier is still handed out in that layout.
  if (settings != nullptr && settings->IsWindowStyle(132) && IsSplit2() && m_nTabType != 40003) return nullptr;
  CDrawRHKForm* form = Own(m_pHKForm, m_children, m_pParentView);
  form->Create(m_pParentView);
  Adopt(Made(form, m_pParentView, m_pStock));
  return form;
}

// Builds the table only while tab 40012 is selected and gives null on other tabs until it exists.
// ChangeTabType therefore has to store the new tab number before it asks for the table, and
// ResetCurObj can end up with no form in the split layout.
CDrawRHKTableQuote* CCutRBottom::GetHKQuote() {
  if (m_pHKQuote != nullptr) return m_pHKQuote;
  if (m_nTabType != 40012) return nullptr;
  m_pHKQuote = new CDrawRHKTableQuote(CRect(0, 0, 0, 0), 1);
  m_children.Add(m_pHKQuote);
  m_pHKQuote->SetParent(m_pParentView);
  m_pHKQuote->Create(m_pParentView);
  Adopt(Made(m_pHKQuote, m_pParentView, m_pStock));
  return m_pHKQuote;
}

// The counterpart of GetHKQuote for tab 40021, with the same rule about the selected tab. The two
// tables are of one class and differ in the constructor's last argument, 0 here and 1 there.
CDrawRHKTableQuote* CCutRBottom::GetHKWarrantsQuote() {
  if (m_pHKWarrantsQuote != nullptr) return m_pHKWarrantsQuote;
  if (m_nTabType != 40021) return nullptr;
  m_pHKWarrantsQuote = new CDrawRHKTableQuote(CRect(0, 0, 0, 0), 0);
  m_children.Add(m_pHKWarrantsQuote);
  m_pHKWarrantsQuote->SetParent(m_pParentView);
  m_pHKWarrantsQuote->Create(m_pParentView);
  Adopt(Made(m_pHKWarrantsQuote, m_pParentView, m_pStock));
  return m_pHKWarrantsQuote;
}

// Overwrites the slot without testing it, so a getter must return an existing table before calling
// this. The variant is 1 for the plain table and 0 for the warrants one.
static CDrawRHKTableStatic* MakeStatic(CDrawRHKTableStatic*& slot, int variant, kr::chart::PanelChildren& children,
                                       CKqView* view) {
  slot = new CDrawRHKTableStatic(CRect(0, 0, 0, 0), variant);
  children.Add(slot);
  slot->SetParent(view);
  slot->Create(view);
  return slot;
}

CDrawRHKTableStatic* CCutRBottom::GetHKStatic() {
  if (m_pHKStatic != nullptr) return m_pHKStatic;
  Adopt(Made(MakeStatic(m_pHKStatic, 1, m_children, m_pParentView), m_pParentView, m_pStock));
  return m_pHKStatic;
}

CDrawRHKTableStatic* CCutRBottom::GetHKWarrantsStatic() {
  if (m_pHKWarrantsStatic != nullptr) return m_pHKWarrantsStatic;
  Adopt(Made(MakeStatic(m_pHKWarrantsStatic, 0, m_children, m_pParentView), m_pParentView, m_pStock));
  return m_pHKWarrantsStatic;
}

CDrawRHKTableLine* CCutRBottom::GetHKLine() {
  if (m_pHKLine != nullptr) return m_pHKLine;
  CDrawRHKTableLine* line = Own(m_pHKLine, m_children, m_pParentView);
  line->Create(m_pParentView, 3);
  Adopt(Made(line, m_pParentView, m_pStock));
  return line;
}

// The shared body of the four broker getters. The slot is taken as a reference to the pointer, so
// the member itself is filled and the next call returns at the first line.
CDrawRHKTableBorker* CCutRBottom::MakeBroker(CDrawRHKTableBorker*& slot, int buySell, short mode) {
  if (slot != nullptr) return slot;
  slot = new CDrawRHKTableBorker(CRect(0, 0, 0, 0), buySell);
  m_children.Add(slot);
  slot->SetParent(m_pParentView);
  slot->Create(m_pParentView, mode);
  Adopt(Made(slot, m_pParentView, m_pStock));
  return slot;
}

// The first number is the side, 1 for buy and 0 for sell; the second is the mode given to Create,
// 1 for names and 0 for codes. The sell code table, for example, is 0, 0.
CDrawRHKTableBorker* CCutRBottom::GetHKBorkerBuyName() { return MakeBroker(m_pHKBuyName, 1, 1); }
CDrawRHKTableBorker* CCutRBottom::GetHKBorkerSellName() { return MakeBroker(m_pHKSellName, 0, 1); }
CDrawRHKTableBorker* CCutRBottom::GetHKBorkerBuyCode() { return MakeBroker(m_pHKBuyCode, 1, 0); }
CDrawRHKTableBorker* CCutRBottom::GetHKBorkerSellCode() { return MakeBroker(m_pHKSellCode, 0, 0); }

CDrawRHKTableOrder* CCutRBottom::GetHKOrker() {
  if (m_pHKOrder != nullptr) return m_pHKOrder;
  CDrawRHKTableOrder* order = Own(m_pHKOrder, m_children, m_pParentView);
  order->Create(m_pParentView);
  Adopt(Made(order, m_pParentView, m_pStock));
  return order;
}

CDrawRHKValue* CCutRBottom::GetHKValue() {
  if (m_pHKValue != nullptr) return m_pHKValue;
  CDrawRHKValue* value = Own(m_pHKValue, m_children, m_pParentView);
  value->Create(m_pParentView, 1);
  Adopt(Made(value, m_pParentView, m_pStock));
  return value;
}

CDrawRHKValue* CCutRBottom::GetHKWarrantsValue() {
  if (m_pHKWarrantsValue != nullptr) return m_pHKWarrantsValue;
  CDrawRHKValue* value = Own(m_pHKWarrantsValue, m_children, m_pParentView);
  value->Create(m_pParentView, 0);
  Adopt(Made(value, m_pParentView, m_pStock));
  return value;
}

// With make false this is a plain lookup that builds nothing and may give null, as the mouse and
// request code needs. With make true the getter runs, yet the two quote getters still give null
// unless m_nTabType is already their tab.
CDrawRTable* CCutRBottom::HKTableOfTab(int tab, bool make) {
  switch (tab) {
    case 40012: return make ? GetHKQuote() : m_pHKQuote;
    case 40013: return make ? GetHKOrker() : m_pHKOrder;
    case 40014: return make ? GetHKBorkerBuyCode() : m_pHKBuyCode;
    case 40015: return make ? GetHKBorkerSellCode() : m_pHKSellCode;
    case 40016: return make ? GetHKBorkerBuyName() : m_pHKBuyName;
    case 40017: return make ? GetHKBorkerSellName() : m_pHKSellName;
    case 40018: return make ? GetHKLine() : m_pHKLine;
    case 40019: return make ? GetHKStatic() : m_pHKStatic;
    case 40020: return make ? GetHKValue() : m_pHKValue;
    case 40021: return make ? GetHKWarrantsQuote() : m_pHKWarrantsQuote;
    case 40022: return make ? GetHKWarrantsStatic() : m_pHKWarrantsStatic;
    case 40023: return make ? GetHKWarrantsValue() : m_pHKWarrantsValue;
    default: return nullptr;
  }
}

// Serves the tables that already exist and creates none, because a getter hands m_pStock to a
// table when it makes it. The form is not in the list: SetStockInfo reaches it as m_pCurForm.
void CCutRBottom::SetHKStockInfo(CKqView* view) {
  CDrawRTable* tables[] = {m_pHKStatic, m_pHKLine,  m_pHKBuyName,        m_pHKSellName,       m_pHKBuyCode, m_pHKSellCode,
                           m_pHKOrder,  m_pHKQuote, m_pHKWarrantsQuote, m_pHKWarrantsStatic, m_pHKWarrantsValue,
                           m_pHKValue};
  for (CDrawRTable* t : tables)
    if (t != nullptr) t->SetStockInfo(m_pStock, 1, view);
}

long CCutRBottom::HKMenuMsg(UINT msg) {
  if (msg == 29981 || msg == 29982) {
    const short mode = msg == 29981 ? 1 : 2;
    // From a code tab the command also switches to the name tab of the same side. Message 29982 on
    // tab 40015 gives mode 2, fills the sell name table from the sell code table and opens 40017.
    if (m_nTabType == 40014 || m_nTabType == 40015) {
      const bool buy = m_nTabType == 40014;
      CDrawRHKTableBorker* names = buy ? GetHKBorkerBuyName() : GetHKBorkerSellName();
      names->ChangeLanager(mode);
      // The mode is set and the code table handed over before the tab changes, so the name table
      // is already prepared when ChangeTabType lays it out.
      names->ResetData(buy ? m_pHKBuyCode : m_pHKSellCode);
      return ChangeTabType(buy ? 40016 : 40017);
    }
    // On other tabs the tab stays as it is. Each name table that exists takes the new mode and is
    // reset with itself as the source, since no code table is being left.
    for (CDrawRHKTableBorker* names : {m_pHKBuyName, m_pHKSellName}) {
      if (names == nullptr) continue;
      names->ChangeLanager(mode);
      names->ResetData(names);
    }
    return 0;
  }
  // The way back: name tab 40016 leads to code tab 40014, and 40017 to 40015, with the name table
  // as the source. On another tab the message does nothing.
  if (msg == 29983 && (m_nTabType == 40016 || m_nTabType == 40017)) {
    const bool buy = m_nTabType == 40016;
    CDrawRHKTableBorker* codes = buy ? GetHKBorkerBuyCode() : GetHKBorkerSellCode();
    codes->ResetData(buy ? m_pHKBuyName : m_pHKSellName);
    return ChangeTabType(buy ? 40014 : 40015);
  }
  return 0;
}
