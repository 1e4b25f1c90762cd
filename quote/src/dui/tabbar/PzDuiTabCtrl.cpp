// The DirectUI tab bar.
#include "dui/tabbar/PzDuiTabCtrl.h"

#include <KqBourseInfo.h>
#include <MarketRecords.h>
#include <PublicData.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Log.h"
#include "SysbenchMessages.h"
#include "WidgetryMessages.h"
#include "dui/controls/DuiTabItemUI.h"
#include "dui/controls/DynLayoutUI.h"
#include "dui/menus/MenuControls.h"
#include "frame/KqChildFrame.h"
#include "frame/services/MarketMenus.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TabItemData.h"
#include "pages/tables/TableHostMenus.h"
#include "pages/right/RightTabTitle.h"

using kr::quote::dui::CDuiTabItemUI;

namespace {

// Runs a bar of tabs and side buttons on top of a DirectUI skin and turns clicks into messages,
// commands or popup menus. OnPrepare caches the skin's containers by name, and the item methods
// work through those pointers, returning false, null or an empty value while they are missing.
// Each tab carries a kind and a tag: a selection arrives in OnNotify and goes to RunKind, which
// acts on the two. Side buttons go to the handler kept in this function's static, shared by all
// bars, or else to ShowSideItemMenu. ShowPageTabs refills the row by page kind and market class.
CPzDuiTabCtrl::SideItemHandler& TheSideHandler() {
  static CPzDuiTabCtrl::SideItemHandler handler;
  return handler;
}

// The bar's layout when its skin cannot be read: the same names in the same order.
const char kBuiltInSkin[] =
    "<Window size=\"800,22\"><HorizontalLayout bkcolor=\"#FFE4E8EE\"><HorizontalLayout name=\"layout_tab\" />"
    "<Button name=\"btn_left\" width=\"16\" text=\"&lt;\" /><Button name=\"btn_right\" width=\"16\" text=\"&gt;\" />"
    "<DynHorizontalLayout name=\"layout_guide\" visible=\"false\" />"
    "<HorizontalLayout name=\"layout_option\" width=\"0\" visible=\"false\" /></HorizontalLayout></Window>";

// The tab group new tabs belong to unless their default attributes name another.
constexpr const char* kTabGroup = "DuiTabGroup";

}  // namespace

// An empty function takes the handler out again, and side items go back to their built-in menus.
void CPzDuiTabCtrl::SetSideItemHandler(SideItemHandler handler) { TheSideHandler() = std::move(handler); }

CPzDuiTabCtrl::CPzDuiTabCtrl() = default;

// The window must go before the members do, since its messages are handled by this object.
CPzDuiTabCtrl::~CPzDuiTabCtrl() { DestroyWindow(); }

// WS_CHILD is added to the style, so a null parent makes the creation fail and the result is
// FALSE. For a child window the menu argument carries the control id.
BOOL CPzDuiTabCtrl::Create(CWnd* pParent, DWORD dwStyle, UINT nID) {
  HWND parent = pParent ? pParent->GetSafeHwnd() : nullptr;
  if (!DuiLib::CWindowWnd::Create(parent, "DuiTabCtrl", dwStyle | WS_CHILD, 0, 0, 0, 800, 572,
                                  (HMENU)(UINT_PTR)nID))
    return FALSE;
  return TRUE;
}

BOOL CPzDuiTabCtrl::DestroyWindow() {
  if (!::IsWindow(m_hWnd)) return FALSE;
  const BOOL done = ::DestroyWindow(m_hWnd);
  // With the cached pointers cleared, later calls see an empty bar: GetItemCount gives 0 and
  // AddItem returns false.
  m_pTabLayout = nullptr;
  m_pSideLayout = nullptr;
  m_pOptionPane = nullptr;
  return done;
}

CWnd* CPzDuiTabCtrl::GetParent() const {
  HWND parent = ::IsWindow(m_hWnd) ? ::GetParent(m_hWnd) : nullptr;
  return parent ? CWnd::FromHandle(parent) : nullptr;
}

LRESULT CPzDuiTabCtrl::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  const LRESULT r = CBaseWindowImpl::OnCreate(uMsg, wParam, lParam, bHandled);
  // No root means that the skin gave no controls. The built-in layout has to be attached before
  // OnPrepare, which finds the containers by name.
  if (!m_pm.GetRoot()) {
    DuiLib::CDialogBuilder builder;
    kr::quote::dui::CDialogBuilderCallbackEx callback;
    m_pm.AttachDialog(builder.Create(kBuiltInSkin, nullptr, &callback, &m_pm));
  }
  OnPrepare();
  return r;
}

void CPzDuiTabCtrl::OnPrepare() {
  DuiLib::CControlUI* tabs = m_pm.FindControl("layout_tab");
  m_pTabLayout = tabs ? static_cast<DuiLib::CContainerUI*>(tabs->GetInterface("Container")) : nullptr;
  // A control of another class under this name gives null, and the side item methods then do
  // nothing.
  m_pSideLayout = dynamic_cast<kr::quote::dui::CDynHorizontalLayoutUI*>(m_pm.FindControl("layout_guide"));
  m_pOptionPane = m_pm.FindControl("layout_option");
  LayoutTabs();
}

LRESULT CPzDuiTabCtrl::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  const LRESULT r = CBaseWindowImpl::OnSize(uMsg, wParam, lParam, bHandled);
  LayoutTabs();
  return r;
}

// The length counts bytes, not characters: a text of 6 bytes gives (18 + 6) * 2 = 48, and a null
// or empty one gives 12.
int CPzDuiTabCtrl::ItemWidth(const char* text) { return ((text ? (int)std::strlen(text) : 0) * 3 + 6) * 2; }

void CPzDuiTabCtrl::LayoutTabs() {
  if (!m_pTabLayout || !m_pSideLayout || !m_pOptionPane) return;
  const int n = m_pTabLayout->GetCount();
  // An empty row must leave before the clamp, whose upper bound would be -1, below its lower bound
  // of 0.
  if (n == 0) return;
  // Removing tabs can leave the offset past the end: with an offset of 4 and 4 tabs left it
  // becomes 3, so the last tab stays visible.
  m_nFirstVisible = std::clamp(m_nFirstVisible, 0, n - 1);
  for (int i = 0; i < n; ++i) m_pTabLayout->GetItemAt(i)->SetVisible(i >= m_nFirstVisible);
}

void CPzDuiTabCtrl::ScrollLeft(int n) {
  const int first = std::max(0, m_nFirstVisible - n);
  if (first == m_nFirstVisible) return;
  m_nFirstVisible = first;
  LayoutTabs();
}

// Stops at the last tab, so the row is never scrolled empty: with 5 tabs, the offset at 3 and n 4,
// the new offset is min(4, 7) = 4.
void CPzDuiTabCtrl::ScrollRight(int n) {
  const int last = std::max(0, GetItemCount() - 1);
  const int first = std::min(last, m_nFirstVisible + n);
  if (first == m_nFirstVisible) return;
  m_nFirstVisible = first;
  LayoutTabs();
}

// ---- tab items

bool CPzDuiTabCtrl::AddItem(const char* text, uintptr_t tag, int kind, bool selected) {
  if (!m_pTabLayout) return false;
  auto* item = new CDuiTabItemUI;
  item->SetGroup(kTabGroup);
  item->ApplyAttributeSection("DuiTabItemUI");
  // The item tag holds the kind, while the ordinary tag holds the value that the kind acts on;
  // RunKind reads both.
  item->SetItemTag((uint32_t)kind);
  item->SetText(text ? text : "");
  item->SetTag(tag);
  item->SetFixedWidth(ItemWidth(text));
  m_pTabLayout->Add(item);
  LayoutTabs();
  // The selection comes last, when the item is in the row and its kind and tag are set, because a
  // selection notice leads to RunKind.
  item->Selected(selected, true);
  return true;
}

bool CPzDuiTabCtrl::SelectItem(int index, bool notify) {
  if (!m_pTabLayout) return false;
  if (CDuiTabItemUI* item = GetItemAt(index)) item->Select(true, notify);
  return true;
}

// With duplicate tags the first match wins; false means that no tab carries the tag.
bool CPzDuiTabCtrl::SelectItemByTag(uintptr_t tag, bool notify) {
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemTag(i) == tag) return SelectItem(i, notify);
  return false;
}

int CPzDuiTabCtrl::GetCurSel() const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemAt(i)->IsSelected()) return i;
  return -1;
}

int CPzDuiTabCtrl::GetItemCount() const { return m_pTabLayout ? m_pTabLayout->GetCount() : 0; }

CDuiTabItemUI* CPzDuiTabCtrl::GetItemAt(int index) const {
  if (!m_pTabLayout || index < 0 || index >= m_pTabLayout->GetCount()) return nullptr;
  return static_cast<CDuiTabItemUI*>(m_pTabLayout->GetItemAt(index)->GetInterface("DuiTabItem"));
}

CString CPzDuiTabCtrl::GetItemText(int index) const {
  CDuiTabItemUI* item = GetItemAt(index);
  return item ? CString((LPCSTR)item->GetText()) : CString();
}

// The 0 for an index out of range looks the same as an item tagged 0; GetItemKind tells them apart
// by its -1.
uintptr_t CPzDuiTabCtrl::GetItemTag(int index) const {
  CDuiTabItemUI* item = GetItemAt(index);
  return item ? item->GetTag() : 0;
}

int CPzDuiTabCtrl::GetItemKind(int index) const {
  CDuiTabItemUI* item = GetItemAt(index);
  return item ? (int)item->GetItemTag() : -1;
}

bool CPzDuiTabCtrl::SetItemText(int index, const char* text) {
  CDuiTabItemUI* item = GetItemAt(index);
  if (!item) return false;
  item->SetText(text ? text : "");
  // The width is fixed by the text, so it has to be set again with each new caption.
  item->SetFixedWidth(ItemWidth(text));
  LayoutTabs();
  return true;
}

bool CPzDuiTabCtrl::RemoveItemAt(int index) {
  // This check also covers a missing tab container, so the removal below can use the pointer
  // directly.
  if (!GetItemAt(index)) return false;
  m_pTabLayout->RemoveAt(index);
  LayoutTabs();
  return true;
}

bool CPzDuiTabCtrl::RemoveAllItems() {
  if (!m_pTabLayout) return false;
  m_pTabLayout->RemoveAll();
  // The offset is reset by hand, because LayoutTabs returns early on an empty row and would keep
  // the old value for the next tabs.
  m_nFirstVisible = 0;
  LayoutTabs();
  return true;
}

void CPzDuiTabCtrl::RunKind(CDuiTabItemUI* item) {
  const int kind = (int)item->GetItemTag();
  const uintptr_t tag = item->GetTag();
  if (kind == KindNotify) {
    // The parent handles the message before this returns and may refill the bar meanwhile, so the
    // item is not touched afterwards.
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageA(parent, BCGM_CHANGE_ACTIVE_TAB, (WPARAM)-1, (LPARAM)tag);
    return;
  }
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (kind == KindCommand) {
    // Posted rather than sent, so the command runs only after this notification is done and the
    // item can still be unselected below. Without an active frame the command is dropped, but the
    // tab is unselected all the same.
    if (frame) frame->PostMessage(WM_COMMAND, (WPARAM)tag, 0);
    // A command tab works as a button: it does not stay chosen.
    item->Selected(false, false);
  } else if (kind == KindKeyRecord) {
    if (frame) frame->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)tag);
  }
}

// ---- side items and the option pane

bool CPzDuiTabCtrl::AddSideItem(const char* text, uintptr_t tag) {
  if (!m_pSideLayout) return false;
  // A side item is a plain button with the tab items' look: it reports "click", not
  // "selectchanged", and so never reaches RunKind.
  auto* item = new DuiLib::CButtonUI;
  item->ApplyAttributeSection("DuiTabItemUI");
  item->SetText(text ? text : "");
  item->SetTag(tag);
  item->SetFixedWidth(ItemWidth(text));
  m_pSideLayout->Add(item);
  // The row is hidden while it has no items, so the first one added has to show it again.
  if (!m_pSideLayout->IsVisible()) m_pSideLayout->SetVisible(true);
  m_pSideLayout->ResizeToContent();
  return true;
}

int CPzDuiTabCtrl::GetSideItemCount() const { return m_pSideLayout ? m_pSideLayout->GetCount() : 0; }

DuiLib::CControlUI* CPzDuiTabCtrl::SideItemAt(int index) const {
  if (!m_pSideLayout || index < 0 || index >= m_pSideLayout->GetCount()) return nullptr;
  return m_pSideLayout->GetItemAt(index);
}

CString CPzDuiTabCtrl::GetSideItemText(int index) const {
  DuiLib::CControlUI* item = SideItemAt(index);
  return item ? CString((LPCSTR)item->GetText()) : CString();
}

uintptr_t CPzDuiTabCtrl::GetSideItemTag(int index) const {
  DuiLib::CControlUI* item = SideItemAt(index);
  return item ? item->GetTag() : 0;
}

bool CPzDuiTabCtrl::RemoveAllSideItems() {
  if (!m_pSideLayout) return false;
  m_pSideLayout->RemoveAll();
  if (m_pSideLayout->IsVisible()) m_pSideLayout->SetVisible(false);
  m_pSideLayout->ResizeToContent();
  return true;
}

bool CPzDuiTabCtrl::IsSideRowShown() const { return m_pSideLayout && m_pSideLayout->IsVisible(); }

// This switches the option pane, not the side row, whose visibility follows its items.
void CPzDuiTabCtrl::ShowSidePane(bool show) {
  if (m_pOptionPane) m_pOptionPane->SetVisible(show);
}

bool CPzDuiTabCtrl::IsSidePaneShown() const { return m_pOptionPane && m_pOptionPane->IsVisible(); }

void CPzDuiTabCtrl::RepaintSidePane() {
  if (m_pOptionPane) m_pOptionPane->Invalidate();
}

CRect CPzDuiTabCtrl::GetItemRect(int index, bool side) const {
  DuiLib::CControlUI* item = side ? SideItemAt(index) : GetItemAt(index);
  // A tab scrolled out to the left is hidden, so it gives an empty rectangle although its index is
  // valid.
  if (!item || !item->IsVisible()) return CRect();
  return CRect(item->GetPos());
}

// ---- the side items' menus

// The table host's menus by the record's kind, as the button strip's fixed items open them.
bool CPzDuiTabCtrl::FillSideItemMenu(CMenu& menu, int nKind, short nMarket, LPCSTR pszText,
                                     CArray<CMenu*, CMenu*>& subMenus) {
  CWnd* frame = GetActiveChildFrame(nullptr);
  auto markets = [&](const std::vector<short>& list) {
    FillMarketMenu(menu, 0, frame, &list, nullptr, CString(), subMenus);
  };
  // Collects a class's markets and adds them as one list. A class without markets adds nothing,
  // yet the kind still counts as known, so the caller has to check for an empty menu.
  auto classMarkets = [&](short group) {
    CUIntArray ids;
    CKqBourseInfo::GetMarketArray(group, ids);
    std::vector<short> list;
    // The ids are narrowed to signed 16 bits, so one in the 0x8000 class turns negative: 0x8100
    // becomes -32512.
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) list.push_back((short)ids[i]);
    if (!list.empty()) markets(list);
  };
  // The kinds are compared as whole values, not as combined bits: 3 matches no case and gives
  // false.
  switch (nKind) {
    case 1: markets({0x1100, 0x1200, 0x1140}); return true;
    case 2: classMarkets(0x2000); return true;
    case 4: classMarkets(0x4000); return true;
    case 8: classMarkets(0x5000); return true;
    case 16: classMarkets((short)0x8000); return true;
    case 32:
      // Here the item's own text goes along to choose the blocks, so renaming the side item
      // changes what its menu asks for.
      FillMarketMenu(menu, kMarketMenuSystemBlocks, frame, nullptr, nullptr, pszText ? pszText : "", subMenus);
      return true;
    case 64: FillMarketMenu(menu, kMarketMenuOwnBlocks, frame, nullptr, nullptr, CString(), subMenus); return true;
    case 128:
      // The entries are read anew at each call, so a changed ranking profile shows the next time
      // the menu opens.
      FillRankingPopup(menu, kr::quote::ReadRankingEntries(kr::quote::RankingProfilePath()), GetCurrentRanking(frame));
      return true;
    case 512: markets({nMarket}); return true;
    default: return false;
  }
}

// The own entries of a grouped tab: their captions; the chosen one is shown by the parent
// window as if its tab had been chosen.
void CPzDuiTabCtrl::ShowEntryMenu(TabItemData* record, POINT at) {
  CMenu menu;
  // A group without children opens nothing, and neither does a failed menu creation.
  if (record->m_Children.GetSize() == 0 || !menu.CreatePopupMenu()) return;
  for (INT_PTR i = 0; i < record->m_Children.GetSize(); ++i)
    menu.AppendMenu(MF_STRING, (UINT)(i + 1), record->m_Children[i]->m_strCaption);
  CWnd* parent = CWnd::FromHandle(::GetParent(m_hWnd));
  if (!parent) return;
  // The ids run from 1, so 0 can stand for a menu left without a choice. An id of 2 picks
  // m_Children[1].
  const UINT chosen = TrackExtPopupMenu(parent, &menu, at.x, at.y, 0xE81, 1);
  if (chosen < 1 || chosen > (UINT)record->m_Children.GetSize()) return;
  // The same message as a KindNotify tab sends, with the child's record in place of the tab's tag.
  parent->SendMessage(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)-1, reinterpret_cast<LPARAM>(record->m_Children[chosen - 1]));
}

// The menu of a side item by its record's kind, shown below it for the active page frame,
// which receives the chosen command.
void CPzDuiTabCtrl::ShowSideItemMenu(DuiLib::CControlUI* pItem) {
  auto* record = reinterpret_cast<TabItemData*>(pItem->GetTag());
  // The tag must be null or point to a live TabItemData. A record of kind -1 has no menu.
  if (!record || record->m_nKind == -1) return;
  const RECT& rc = pItem->GetPos();
  POINT at{rc.left, rc.bottom};
  ::ClientToScreen(m_hWnd, &at);
  // Handled before the frame is looked up, because this menu reports to the parent window and
  // works without an active page frame.
  if (record->m_nKind == TabItemData::kKindChildren) {
    ShowEntryMenu(record, at);
    return;
  }
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  CArray<CMenu*, CMenu*> subs;
  // Deletes the collected popups on every way out, early returns included. They must live until
  // the tracking at the end is over, since the menu shows them.
  struct Owned {
    CArray<CMenu*, CMenu*>& menus;
    ~Owned() {
      for (INT_PTR i = 0; i < menus.GetSize(); ++i) delete menus[i];
    }
  } owned{subs};
  if (!FillSideItemMenu(menu, record->m_nKind, record->m_Page.m_nMarket, pItem->GetText(), subs)) {
    Log::info("tab bar: the side item %s names no menu (kind %d)", (LPCSTR)pItem->GetText(), record->m_nKind);
    return;
  }
  // A known kind can still yield no items, for example a class without markets.
  if (menu.GetMenuItemCount() <= 0) return;
  TrackExtPopupMenu(frame, &menu, at.x, at.y, 0x801, 1);
}

// ---- notifications

bool CPzDuiTabCtrl::OnNotify(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return false;
  if (msg.sType == "selectchanged") {
    auto* item = static_cast<CDuiTabItemUI*>(msg.pSender->GetInterface("DuiTabItem"));
    // Other option controls send the same notice; theirs is left unhandled.
    if (!item) return false;
    // The tab that lost its selection to the chosen one does nothing.
    if (item->IsSelected()) RunKind(item);
    return true;
  }
  if (msg.sType != "click") return false;
  // Side items are recognized by their parent, because AddSideItem gives them no name; the scroll
  // buttons below are told by name.
  if (m_pSideLayout && msg.pSender->GetParent() == m_pSideLayout) {
    const int index = m_pSideLayout->GetItemIndex(msg.pSender);
    if (TheSideHandler())
      TheSideHandler()(this, index, msg.pSender->GetTag());
    else
      ShowSideItemMenu(msg.pSender);
  }
  const kr::quote::dui::CDuiString name = msg.pSender->GetName();
  if (name == "btn_left") ScrollLeft(1);
  else if (name == "btn_right") ScrollRight(1);
  return false;
}

// ---- the right-hand panel

int CPzDuiTabCtrl::ShowPageTabs(int bCompact, int nPageKind, short nMarketType) {
  // The class is the top hex digit of the market type: 0x1234 gives 0x1000.
  const short cls = (short)(nMarketType & 0xF000);
  // Markets of one class share their tabs, so going from 0x1100 to 0x1200 on the same page kind
  // keeps the row and its selection. The initial kind of -1 lets the first call for a real page
  // kind fill the bar.
  if (nPageKind == m_nLastPageKind && cls == (short)(m_nLastMarketType & 0xF000)) return 0;
  m_nLastPageKind = nPageKind;
  m_nLastMarketType = nMarketType;
  RemoveAllItems();
  // The id serves both to look up the caption and as the tag, so the parent receives it in lParam
  // when the tab is chosen.
  auto add = [this](UINT id) { AddItem(GetRightTabTitle(id, 0), id, KindNotify, false); };
  const auto in = [nMarketType](int c) { return IsMarket(nMarketType, (short)c) != 0; };
  const bool quotePage = nPageKind == 3 || nPageKind == 6 || nPageKind == 7 || nPageKind == 9;
  // The compact bar has one tab at most, and none on the page kinds in quotePage; it still returns
  // 1, since the old tabs are gone.
  if (bCompact) {
    if (!quotePage) add(40003);
    return 1;
  }
  // This set of kinds differs from quotePage: 15 is only here and 9 only there, so a full bar for
  // kind 9 is filled by the else branch.
  if (nPageKind == 3 || nPageKind == 6 || nPageKind == 7 || nPageKind == 15) {
    add(in(0x4000) || in(0x5000) ? 40025 : 40001);
    add(40002);
    if (in((short)0x8000)) {
      // Selecting with notify on runs the tab's action, so the parent learns at once which panel
      // to show. Markets matching 0x8000 end here with their two tabs.
      SelectItem(0, true);
      return 1;
    }
    if (cls == 0x1000) add(40004);
    SelectItem(0, true);
  } else {
    if (in((short)0x8000)) {
      add(40001);
      add(40003);
      SelectItem(0, true);
      return 1;
    }
    CPublicData* data = GetZetPublicData();
    // Missing public data counts as the style not being set, so the tab is then added for class
    // 0x1000.
    if (!(data && data->IsStyle(0x200000)) && cls == 0x1000) add(40008);
    add(cls == 0x4000 ? 40025 : 40001);
    add(40002);
    add(40003);
    if (cls == 0x1000) add(40004);
  }
  // These tabs follow the common ones on both kinds of page. Kind 3 with market 0x1100, where
  // IsMarket matches none of 0x4000, 0x5000 and 0x8000, ends up with 40001, 40002, 40004, 40032,
  // 40030 and 40034, the first one selected.
  if (cls == 0x2000) {
    add(40014);
    add(40015);
    add(40018);
    // The lowest hex digit decides the last tab: 0x2103 gets 40023, 0x2101 gets 40020.
    add((nMarketType & 0xF) == 3 ? 40023 : 40020);
  } else if (cls == 0x1000) {
    add(40032);
    add(40030);
    add(40034);
  } else if (in(0x5000)) {
    add(40024);
  }
  return 1;
}
