// CViewCutPage: the items of the page's tab strip (the strip under a chart's title) and of
// its DirectUI tab bar: commands taken from a menu, the indicators of a set, and what a
// click on one of them does.
#include <ChartMessages.h>
#include <SysbenchMessages.h>
#include <WidgetryMessages.h>

#include <evalcore/expression.h>

#include "KqDrawObj.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tabs/ZetCoolTab.h"
#include "dui/tabbar/PzDuiTabCtrl.h"

namespace {

// Item kinds of the strip: an indicator (value: its expression) and a command id.
constexpr int kIndicatorItem = -3;
constexpr int kCommandItem = -2;
// The item flags of a strip item, and the flag of an item that opens its menu.
constexpr int kItemFlags = 0x200B;
constexpr int kPopupFlag = 0x1000;
// "其他指标...": the indicator choice.
constexpr UINT kOtherIndicators = 29855;
// The company page on the web: offered only when the program has one.
constexpr UINT kHtmlF10 = 28696;
// Drag data of an indicator chosen on a strip.
constexpr WPARAM kIndicatorDrag = 0x1002;
// DirectUI item kinds: a menu command and an indicator.
constexpr int kDuiCommand = 1;
constexpr int kDuiIndicator = 2;
// The DirectUI bar: hidden child, its size until the page places it.
constexpr DWORD kDuiTabStyle = 0x46000000;

// A menu resource by id, from the menu library or the resource chain.
bool LoadMenuResource(CMenu& menu, UINT nId) {
  if (g_ResManager.LoadMenuFromRes(&menu, nId)) return true;
  return menu.LoadMenu(nId) != FALSE;
}

// The items of a menu resource in order: its one popup's items, or its own.
struct MenuEntry {
  CString text;
  UINT id;
};
std::vector<MenuEntry> MenuEntries(UINT nMenuId) {
  std::vector<MenuEntry> out;
  CMenu menu;
  if (!LoadMenuResource(menu, nMenuId)) return out;
  HMENU items = menu.GetSafeHmenu();
  if (::GetMenuItemCount(items) == 1 && ::GetSubMenu(items, 0)) items = ::GetSubMenu(items, 0);
  for (int i = 0; i < ::GetMenuItemCount(items); ++i) {
    char text[256] = {};
    if (::GetMenuStringA(items, (UINT)i, text, sizeof text - 1, MF_BYPOSITION) <= 0 || !text[0]) continue;
    const UINT id = ::GetMenuItemID(items, i);
    if (id == kHtmlF10 && !CKqTools::IsHaveHtmlF10Item()) continue;
    out.push_back({text, id});
  }
  return out;
}

// The indicators of a set that it shows, in its order.
std::vector<CExpression*> ShownIndicators(CMapVariabile* pList) {
  std::vector<CExpression*> out;
  if (!pList) return out;
  for (INT_PTR i = 0; i < pList->GetValueCount(); ++i) {
    CValue* value = pList->GetValueAt(i);
    CExpression* express = value ? value->GetExp() : nullptr;
    if (express && express->IsStyle(1)) out.push_back(express);
  }
  return out;
}

}  // namespace

int CViewCutPage::AddTabItem(const char* text, long value, int kind, int, int flags) {
  auto* strip = dynamic_cast<CZetCoolTab*>(GetTitleTabWnd());
  if (!strip || !text) return 0;
  const int index = strip->AddTab((DWORD)flags & ~CZetCoolTab::kAddToLeftRow, strip->GetItemCount(), text, kind,
                                  (DWORD_PTR)value, 0);
  return index >= 0 ? 1 : 0;
}

int CViewCutPage::AddTabItemsFromMenu(UINT nMenuId) {
  int added = 0;
  for (const MenuEntry& e : MenuEntries(nMenuId)) {
    const int flags = e.text.Find('^') >= 0 ? kItemFlags | kPopupFlag : kItemFlags;
    added += AddTabItem(e.text, (long)e.id, kCommandItem, 0, flags);
  }
  return added;
}

int CViewCutPage::AddIndicatorTabItems(CMapVariabile* pList) {
  if (!pList || pList->GetValueCount() == 0) return 0;
  for (CExpression* express : ShownIndicators(pList)) {
    CString caption;
    caption.Format("%s", (LPCSTR)express->GetName());
    AddTabItem(caption, (long)(INT_PTR)express, kIndicatorItem, 0, kItemFlags);
  }
  AddTabItem("其他指标...", (long)kOtherIndicators, kCommandItem, 0, kItemFlags);
  return 1;
}

int CViewCutPage::CreateDuiTab() {
  AddViewStyle(KQ_VIEW_TITLE_SHOWN, 0);
  if (m_pDuiTab && ::IsWindow(m_pDuiTab->GetSafeHwnd())) return 1;
  delete m_pDuiTab;
  m_pDuiTab = new CPzDuiTabCtrl;
  if (!m_pDuiTab->Create(this, kDuiTabStyle)) {
    delete m_pDuiTab;
    m_pDuiTab = nullptr;
    return 0;
  }
  return 1;
}

int CViewCutPage::AddDuiTabItem(const char* text, long value, int kind, int option) {
  if (!m_pDuiTab || !::IsWindow(m_pDuiTab->GetSafeHwnd()) || !text) return 0;
  return m_pDuiTab->AddItem(text, (uintptr_t)value, kind, option != 0) ? 1 : 0;
}

int CViewCutPage::AddDuiTabItemsFromMenu(UINT nMenuId) {
  int added = 0;
  for (const MenuEntry& e : MenuEntries(nMenuId)) added += AddDuiTabItem(e.text, (long)e.id, kDuiCommand, 0);
  return added;
}

int CViewCutPage::AddDuiIndicatorTabItems(CMapVariabile* pList) {
  int added = 0;
  for (CExpression* express : ShownIndicators(pList))
    added += AddDuiTabItem(express->GetName(), (long)(INT_PTR)express, kDuiIndicator, 0);
  added += AddDuiTabItem("其他指标...", (long)kOtherIndicators, kDuiCommand, 0);
  if (m_pDuiTab) m_pDuiTab->ShowSidePane(true);
  return added;
}

LRESULT CViewCutPage::OnCoolTabClick(WPARAM wParam, LPARAM lParam) {
  auto* strip = dynamic_cast<CZetCoolTab*>(GetTitleTabWnd());
  if (!strip || !::IsWindow(strip->GetSafeHwnd())) return 0;
  if (const auto* record = reinterpret_cast<const CoolTabNotify*>(lParam)) {
    switch (record->nCode) {
      case CZetCoolTab::kNotifyHover: case CZetCoolTab::kNotifyFixedRight:
      case CZetCoolTab::kNotifyFixedItem: case CZetCoolTab::kNotifyDoubleClick:
        return 0;
      default:
        break;
    }
  }
  const int index = (int)wParam;
  if (index == -1) return 0;
  ZetTCItem* item = strip->GetItem(index);
  if (!item) return 0;
  CKqChildFrame* frame = GetActiveChildFrame();
  if (frame) frame->ActivatePageView(this);
  if (item->id == kIndicatorItem) {
    if (frame) frame->SendMessage(JW_USER_DRAGDATA, kIndicatorDrag, (LPARAM)item->param);
  } else if (item->id == kCommandItem) {
    if (item->flags & kPopupFlag) {
      CMenu menu;
      if (LoadMenuResource(menu, (UINT)item->param)) {
        if (CKqDrawObj* chart = Chart()) chart->OnMenu(&menu);
        CPoint point;
        ::GetCursorPos(&point);
        CreatePopupMenu((UINT)item->param, point, menu, frame, 0, 0);
      }
    } else if (frame) {
      frame->SendMessage(WM_COMMAND, (WPARAM)item->param, 0);
    }
  }
  return 0;
}
