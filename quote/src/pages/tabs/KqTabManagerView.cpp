/*
 * Holds a set of page views as children of one page and shows one of them at a time. The views sit
 * in a pointer list and their captions in the button strip; activating, removing and moving tabs
 * use one index for both, and each strip item also carries its view's pointer as data word. A new
 * view joins the list first, then gets its strip item, and only then can be activated. Strip
 * notifications and keypad keys end in the activation code, which hides the old view, shows the
 * new one and lays the page out again. Closing a tab leaves the choice of the next one to the
 * close command, and the page file record is read back through the strip.
 */
#include "pages/tabs/KqTabManagerView.h"

#include <WidgetryMessages.h>
#include <ZetMenu.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "KqTools.h"
#include "MenucaseManager.h"
#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "info/split/SplitModules.h"
#include "pages/table/PageDefine.h"
#include "pages/tabs/ZetCoolTab.h"

IMPLEMENT_DYNCREATE(CKqTabManagerView, CViewCutPage)

namespace {

// Windows virtual-key codes VK_ADD and VK_SUBTRACT.
constexpr UINT kKeypadPlus = 107, kKeypadMinus = 109;
// View styles of the page: tabs at the top, strips shown.
constexpr DWORD kTabsOnTop = 8, kStripsShown = 16;
// The frame kind of a page built from its own page file.
constexpr DWORD kOwnPageFrame = 26043;
// Stock-change kinds: this view only, all views of the frame.
constexpr int kThisViewOnly = 41, kAllViews = 34;

// "caption" or "caption:n": the tabs an added caption renumbers.
bool SameCaption(const CString& have, const CString& caption) {
  if (have == caption) return true;
  // For the caption "K", "K:12" matches, while "K:1a" and "KK" do not. The length test asks for at
  // least one character after the colon, so "K:" fails too, and it keeps the index of the colon
  // inside the string.
  if (have.GetLength() <= caption.GetLength() + 1 || have.Left(caption.GetLength()) != caption ||
      have[caption.GetLength()] != ':')
    return false;
  const CString number = have.Mid(caption.GetLength() + 1);
  for (int i = 0; i < number.GetLength(); ++i)
    if (number[i] < '0' || number[i] > '9') return false;
  return true;
}

// A page frame that shows several pages at once: kinds -1 and 29849, and 26043 for a page
// definition of groups 1 to 20.
bool IsMultiPageFrame(CKqChildFrame* frame) {
  // Without a frame the answer is no, so OnTabCommand still lets a double click close a tab then.
  if (!frame) return false;
  const DWORD kind = frame->GetFrameKind();
  if (kind == (DWORD)-1 || kind == 29849) return true;
  if (kind != kOwnPageFrame || !frame->GetPageDefine()) return false;
  const int group = frame->GetPageDefine()->m_nGroup;
  return group >= 1 && group <= 20;
}

}  // namespace

CKqTabManagerView::CKqTabManagerView() {
  // The in-class default of 1 stands when there is no application object, and the same 1 is read
  // when the profile has no entry.
  if (CWinApp* app = AfxGetApp()) m_bActiveNewWnd = (int32_t)app->GetProfileInt("ZetViewTab", "ActiveNewWnd", 1);
}

CKqTabManagerView::~CKqTabManagerView() {
  // The list holds bare pointers, so emptying it deletes no view. The strip is owned: its window
  // goes first, while the C++ object that handles its messages still exists, and the object after
  // it.
  m_TabViews.RemoveAll();
  if (m_pTabStrip) {
    if (::IsWindow(m_pTabStrip->GetSafeHwnd())) m_pTabStrip->DestroyWindow();
    delete m_pTabStrip;
    m_pTabStrip = nullptr;
  }
}

CWnd* CKqTabManagerView::GetTitleTabWnd() { return m_pTabStrip; }

CView* CKqTabManagerView::GetTabView(int nIndex) const {
  // Null for -1, the value m_nActiveTab has while no tab is shown, and for an index past the end.
  POSITION pos = nIndex >= 0 ? m_TabViews.FindIndex(nIndex) : nullptr;
  return pos ? static_cast<CView*>(m_TabViews.GetAt(pos)) : nullptr;
}

int CKqTabManagerView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
  // The strip is a child window of this view, so it can only be made once the base call has
  // created the view's window. A failed strip does not fail the page: the result is ignored, and
  // the other methods test m_pTabStrip.
  CreateTab(16, nullptr);
  CreateDuiTab();
  return 0;
}

int CKqTabManagerView::CreateTab(long, void*) {
  // A second call keeps the strip that exists and reports success; neither argument is used. A
  // failure is logged and returns 0.
  if (m_pTabStrip) return 1;
  m_pTabStrip = CZetCoolTab::CreateCoolTabWnd(this, kStripMode);
  if (!m_pTabStrip) {
    CString text;
    text.Format("出错了 KqTabManagerView(%d)", __LINE__);
    CKqTools::WriteError(text);
    return 0;
  }
  m_pTabStrip->ModifyMode(0, 0x8000);
  return 1;
}

CViewCutPage* CKqTabManagerView::GetActiveTabPage() { return dynamic_cast<CViewCutPage*>(m_pActiveTabView); }

int CKqTabManagerView::PassKeyToPage(UINT nChar, UINT nRepCnt, UINT nFlags) {
  auto* shown = dynamic_cast<CKqBaseView*>(m_pActiveTabView);
  // Handing the key to this same object would call this method again without end.
  if (!shown || shown == this) return 0;
  return shown->PassKeyToPage(nChar, nRepCnt, nFlags);
}

void CKqTabManagerView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar != kKeypadPlus && nChar != kKeypadMinus) {
    CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  if (!m_pTabStrip) return;
  const int count = m_pTabStrip->GetItemCount();
  if (count <= 0) return;
  // The step wraps at both ends. With three tabs, plus on index 2 gives 3 and so 0, and minus on
  // index 0 gives -1 and so 2. With nothing selected (-1), plus goes to 0 and minus gives -2, so
  // 2.
  int next = m_pTabStrip->GetCurSel() + (nChar == kKeypadPlus ? 1 : -1);
  if (next >= count) next = 0;
  if (next < 0) next = count - 1;
  m_pTabStrip->SetCurSel(next, TRUE);
  m_pTabStrip->Invalidate();
  // Selecting in the strip does not switch the page, so the view notifies itself in the form
  // OnCoolTabClick reads: the index in the first word, a record naming its own strip in the
  // second. The record is a local, so the message must be sent and not posted.
  CoolTabNotify note{CZetCoolTab::kNotifySelect, m_pTabStrip};
  SendMessage(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)next, (LPARAM)&note);
}

CView* CKqTabManagerView::CreateTabView(CRuntimeClass* pClass) {
  if (!pClass) return nullptr;
  CView* view = nullptr;
  try {
    CObject* made = pClass->CreateObject();
    view = dynamic_cast<CView*>(made);
    if (!view) {
      delete made;
      // A class that makes something other than a view takes the same way out as a failed
      // construction: the object is deleted, and the handler below swallows the exception and
      // returns null.
      AfxThrowMemoryException();
    }
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  // Off-screen, hidden and disabled until the tab is shown.
  if (!view->Create(nullptr, nullptr, WS_CHILD, CRect(-800, -600, 0, 0), this, 0, nullptr)) return nullptr;
  view->ShowWindow(SW_HIDE);
  view->EnableWindow(FALSE);
  // Recorded before the initial update, so code that runs during it can already find the view
  // through GetNewTabView. The view has no index until it joins the list two lines below.
  m_pNewTabView = view;
  // The qualified name runs CView's own version, not an override in the page class.
  view->CView::OnInitialUpdate();
  m_TabViews.AddTail(view);
  return view;
}

CView* CKqTabManagerView::AddTabView(CRuntimeClass* pClass, const char* caption, int bActivate, int nId) {
  CView* view = CreateTabView(pClass);
  if (!view) return nullptr;
  if (dynamic_cast<CViewCutPage*>(view)) {
    // The view's pointer becomes the item's data word, by which OnTabCommand, ActivateTabByData
    // and the strip's record find the page again.
    AddTabItem(caption, (long)(INT_PTR)view, nId, bActivate, kTabFlags);
    AddDuiTabItem(caption, (long)(INT_PTR)view, 0, 0);
  }
  return view;
}

int CKqTabManagerView::AddTabItem(const char* text, long value, int id, int activate, int flags) {
  if (!m_pTabStrip || !text) return 0;
  const CString caption(text);
  // Tabs with the same caption are renumbered from 1 in strip order, and the new one takes the
  // next number. A second "K" turns the first into "K:1" and becomes "K:2"; if "K:1" is then
  // closed, the next "K" renames the remaining "K:2" to "K:1" and is itself "K:2". The first tab
  // of a caption stays without a number.
  int n = 0;
  for (int i = 0; i < m_pTabStrip->GetItemCount(); ++i) {
    ZetTCItem* item = m_pTabStrip->GetItem(i);
    if (!item || !SameCaption(item->caption, caption)) continue;
    item->caption.Format("%s:%i", (LPCSTR)caption, ++n);
  }
  CString shown = caption;
  if (n > 0) shown.Format("%s:%i", (LPCSTR)caption, n + 1);
  const int count = m_pTabStrip->GetItemCount();
  m_pTabStrip->AddTab((DWORD)flags, count, shown, id, (DWORD_PTR)value, 0);
  if (activate) {
    // The new item is the last one, and ActivateTab takes the view at that same index, so the
    // caller must have put the view in m_TabViews before. ActivateTab does nothing when the list
    // is shorter; the line below moves the strip's selection in either case.
    ActivateTab(m_pTabStrip->GetItemCount() - 1);
    m_pTabStrip->SetCurSel(m_pTabStrip->GetItemCount() - 1, TRUE);
  }
  UpdateTabStrips(16);
  return 0;
}

int CKqTabManagerView::SetDuiTabItemText(const char*, long) { return 0; }

int CKqTabManagerView::SetTabItemText(const char* text, long value) {
  SetDuiTabItemText(text, value);
  if (!m_pTabStrip || !text) return 0;
  // The text is set as given, without the numbering of AddTabItem. The strip's Serialize relies on
  // this to put a saved caption back on a tab that was just added. An unknown data word changes
  // nothing and returns 0.
  const int i = m_pTabStrip->FindItemByParam((DWORD_PTR)value);
  if (i < 0) return 0;
  m_pTabStrip->GetItem(i)->caption = text;
  m_pTabStrip->Invalidate();
  return 1;
}

int CKqTabManagerView::IndexOfTabView(CView* pView) const {
  // Only addresses are compared and the view is never read through, so callers may ask about a
  // data word that might not be a view at all. They must do so before using such a word as a
  // pointer.
  int i = 0;
  for (POSITION pos = m_TabViews.GetHeadPosition(); pos; ++i)
    if (m_TabViews.GetNext(pos) == pView) return i;
  return -1;
}

int CKqTabManagerView::ActivateTabWnd(CView* pView) {
  if (!pView) return 0;
  // The old view is looked up by index, so m_nActiveTab must still hold the previous tab here.
  // Activating the tab already shown skips the hiding.
  if (CView* old = GetTabView(m_nActiveTab); old && old != pView && ::IsWindow(old->GetSafeHwnd())) {
    old->EnableWindow(FALSE);
    old->ShowWindow(SW_HIDE);
  }
  // CreateTabView leaves its views disabled and hidden, and a disabled window cannot take the
  // focus, so this comes before SetFocus.
  pView->EnableWindow(TRUE);
  pView->ShowWindow(SW_SHOW);
  CKqChildFrame* frame = GetChildFrame();
  if (frame) frame->SetFrameKind(0);
  pView->SetFocus();
  // Both fields must be set before LayoutTabs, which sizes m_pActiveTabView. The index becomes -1
  // when the view is not in the list.
  m_nActiveTab = IndexOfTabView(pView);
  m_pActiveTabView = pView;
  if (frame) {
    frame->SetFrameKind(0);
    frame->SetActiveView(pView, TRUE);
  }
  LayoutTabs();
  return 1;
}

void CKqTabManagerView::LayoutTabs() {
  CRect client;
  CWnd::GetClientRect(&client);
  // The shown tab fills the page beside the strip.
  CRect area = client;
  // A hidden strip takes no room. With a client of 800 by 600 and a strip 20 high, the page gets
  // rows 20 to 600 with the tabs on top and 0 to 580 with them at the bottom. IsWindowVisible is
  // also false while a parent window is hidden, and the page then gets the whole client area.
  if (m_pTabStrip && m_pTabStrip->IsWindowVisible()) {
    // GetIdealSize answers -1 in list mode; the clamp turns that into a height of 0.
    const int h = std::max(0, (int)m_pTabStrip->GetIdealSize().cy);
    if (IsViewStyle(kTabsOnTop)) {
      m_pTabStrip->MoveWindow(client.left, client.top, client.Width(), h);
      area.top += h;
    } else {
      m_pTabStrip->MoveWindow(client.left, client.bottom - h, client.Width(), h);
      area.bottom -= h;
    }
  }
  if (m_pActiveTabView && ::IsWindow(m_pActiveTabView->GetSafeHwnd())) m_pActiveTabView->MoveWindow(area);
}

int CKqTabManagerView::ActivateTab(int nIndex) {
  // The limit is the number of views, not of strip items. An index outside it returns 0 and leaves
  // the strip's selection alone.
  if (nIndex < 0 || nIndex >= GetTabCount()) return 0;
  if (m_pTabStrip && m_pTabStrip->GetCurSel() != nIndex) m_pTabStrip->SetCurSel(nIndex, TRUE);
  return ActivateTabWnd(GetTabView(nIndex));
}

int CKqTabManagerView::ActivateTabByData(long data) {
  if (!m_pTabStrip) return 0;
  const int i = m_pTabStrip->FindItemByParam((DWORD_PTR)data);
  if (i < 0) return 0;
  m_pTabStrip->SetCurSel(i, TRUE);
  return ActivateTab(i);
}

int CKqTabManagerView::RemoveTab(int nIndex) {
  CView* view = GetTabView(nIndex);
  if (!view) return 0;
  // The fields, the frame, the strip and the list let go of the view before its window is
  // destroyed, so nothing that runs during the destruction finds it through them. No other tab is
  // activated; that is the caller's task.
  if (view == m_pActiveTabView) m_pActiveTabView = nullptr;
  if (CKqChildFrame* frame = GetChildFrame()) frame->SetActiveView(nullptr, FALSE);
  if (m_pTabStrip) m_pTabStrip->DeleteItem(nIndex);
  m_TabViews.RemoveAt(m_TabViews.FindIndex(nIndex));
  // A CView deletes itself once its window is gone, so there is no delete here and the pointer
  // must not be used afterwards.
  if (::IsWindow(view->GetSafeHwnd())) view->DestroyWindow();
  // The index follows the view it stands for. With tab 3 shown, removing tab 1 makes it 2,
  // removing tab 5 leaves it at 3 and removing tab 3 makes it -1.
  if (m_nActiveTab == nIndex) m_nActiveTab = -1;
  else if (m_nActiveTab > nIndex) --m_nActiveTab;
  return 1;
}

int CKqTabManagerView::CloseActiveTab() {
  if (!m_pTabStrip) return 0;
  if (m_pTabStrip->GetItemCount() > 1) {
    const int i = m_pTabStrip->GetCurSel();
    if (i == -1 || !RemoveTab(i)) return 1;
    // The left neighbour follows, or the new first tab when the first was closed: closing 2 shows
    // 1, closing 0 shows the tab that was 1 and is now 0.
    const int next = i == 0 ? 0 : i - 1;
    ZetTCItem* item = m_pTabStrip->GetItem(next);
    if (!item) {
      m_pTabStrip->SetCurSel(-1, TRUE);
      return 0;
    }
    m_pTabStrip->SetCurSel(next, TRUE);
    // ActivateTab is reached only when the item's data word names a view still in the list.
    if (IndexOfTabView(reinterpret_cast<CView*>(item->param)) < 0) return 0;
    ActivateTab(next);
    UpdateTabStrips(16);
    return 1;
  }
  // RemoveTab does nothing when it finds no view, so an item left without one has to be deleted
  // here.
  if (m_pTabStrip->GetItemCount() == 1 && GetTabCount() == 0) m_pTabStrip->DeleteItem(0);
  RemoveTab(0);
  SendMessage(kClosePage, 0, 0);
  UpdateTabStrips(16);
  return 0;
}

// Bit 8 moves the tabs to the other side, bit 16 shows or hides the strip by the number of tabs.
// The layout runs for any value, since both can change the room left for the page.
void CKqTabManagerView::UpdateTabStrips(int nFlags) {
  if (m_pTabStrip) {
    if (nFlags & 8) {
      if (!IsViewStyle(kTabsOnTop)) {
        AddViewStyle(kTabsOnTop, 0);
        // The view style and the strip's mode change together. Of the four bits 0x10000 to 0x80000
        // exactly one stays set, 0x20000 on top and 0x80000 at the bottom, and the rest of the
        // word is kept: 0x88000 becomes 0x28000 here and 0x88000 again in the other branch.
        m_pTabStrip->SetMode((m_pTabStrip->GetMode() & ~0xD0000u) | 0x20000u);
      } else {
        RemoveViewStyle(kTabsOnTop, 0);
        m_pTabStrip->SetMode((m_pTabStrip->GetMode() & ~0x70000u) | 0x80000u);
      }
      m_pTabStrip->Invalidate();
    }
    if (nFlags & 16) {
      // A single tab needs no strip; once it is hidden, LayoutTabs gives its height to the page.
      if (m_pTabStrip->GetItemCount() < 2) {
        RemoveViewStyle(kStripsShown, 0);
        if (m_pTabStrip->IsWindowEnabled()) m_pTabStrip->EnableWindow(FALSE);
        if (m_pTabStrip->IsWindowVisible()) m_pTabStrip->ShowWindow(SW_HIDE);
      } else {
        AddViewStyle(kStripsShown, 0);
        m_pTabStrip->EnableWindow(TRUE);
        m_pTabStrip->ShowWindow(SW_SHOW);
      }
      m_pTabStrip->Invalidate();
    }
  }
  LayoutTabs();
}

int CKqTabManagerView::OnTabCommand(ZetTCItem* pItem, int nIndex, int nCode) {
  if (!pItem || IndexOfTabView(reinterpret_cast<CView*>(pItem->param)) < 0) return 0;
  if (nCode == CZetCoolTab::kNotifyDoubleClick) {
    // The last tab is not closed by a double click, because CloseActiveTab would then close the
    // whole page.
    if (GetTabCount() < 2) return 0;
    if (IsMultiPageFrame(GetActiveChildFrame())) return 0;
    CloseActiveTab();
  } else {
    ActivateTab(nIndex);
  }
  RefreshShownTab();
  return 1;
}

void CKqTabManagerView::RefreshShownTab() {
  CViewCutPage* page = GetActiveTabPage();
  if (!page) return;
  StockUserInfo* stock = page->GetStock();
  if (!stock) return;
  // The || binds before the ?:, so a right-hand view or an exchange index changes this view only,
  // and any other page changes all views of the frame.
  const int kind = page->IsRightView() || IsExchangeIndex(stock->m_stockCode.m_marketType) ? kThisViewOnly : kAllViews;
  page->SwitchLinkedViews(kind, stock, 1);
}

LRESULT CKqTabManagerView::OnCoolTabClick(WPARAM wParam, LPARAM lParam) {
  // The DirectUI strip sends item -1 with the chosen tab's data word in place of a record:
  // a word that names one of the tabs is never read as a record.
  if ((int)wParam == -1 && m_pTabStrip && m_pTabStrip->FindItemByParam((DWORD_PTR)lParam) >= 0) {
    ActivateTabByData((long)lParam);
    RefreshShownTab();
    return 0;
  }
  const auto* note = reinterpret_cast<const CoolTabNotify*>(lParam);
  if (!note) return 0;
  if (note->nCode == CZetCoolTab::kNotifyHover) return 0;
  if (!m_pTabStrip || note->pTab != m_pTabStrip) return 0;
  if (note->nCode == CZetCoolTab::kNotifyFixedItem || note->nCode == CZetCoolTab::kNotifyFixedRight) {
    // For the fixed items the first word is a pointer, not an index. It is looked for in the
    // strip's two fixed rows by address and read only when found there.
    auto* item = reinterpret_cast<ZetTCItem*>(wParam);
    bool own = false;
    for (const auto* row : {&m_pTabStrip->LeftItems(), &m_pTabStrip->RightItems()})
      for (INT_PTR i = 0; i < row->GetSize(); ++i) own = own || row->GetAt(i) == item;
    if (!own) return 0;
    if (item->id == CZetCoolTab::kItemClose) return CloseActiveTab(), 1;
    if (item->id == CZetCoolTab::kItemTabList) {
      // The menu numbers tabs from 1 and returns 0 when nothing was chosen, hence k - 1. It has
      // already moved the strip's selection; ActivateTab switches the page.
      const int k = m_pTabStrip->TrackTabListMenu(0);
      if (k > 0 && GetTabView(k - 1)) {
        ActivateTab(k - 1);
        return 1;
      }
    }
    return 0;
  }
  ZetTCItem* item = m_pTabStrip->GetItem((int)wParam);
  if (!item) return 0;
  return OnTabCommand(item, (int)wParam, note->nCode);
}

UINT CKqTabManagerView::TrackTabMenu(CMenu& popup) {
  CPoint at;
  ::GetCursorPos(&at);
  // With these flags the chosen command comes back as the return value and no WM_COMMAND is sent,
  // so the caller has to dispatch it.
  return (UINT)popup.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, at.x, at.y, this);
}

LRESULT CKqTabManagerView::OnCoolTabRButtonUp(WPARAM wParam, LPARAM lParam) {
  const auto* note = reinterpret_cast<const CoolTabNotify*>(lParam);
  if (!note) return 0;
  // Unequal codes mean the button came up over an item. That is handled like a click first, and
  // the test below then ends the call, so the menu opens only when both words say "outside".
  if ((WPARAM)(INT_PTR)note->nCode != wParam) OnCoolTabClick(wParam, lParam);
  if ((int)wParam != CZetCoolTab::kNotifyOutside || note->nCode != CZetCoolTab::kNotifyOutside) return 0;
  CKqChildFrame* active = GetActiveChildFrame();
  if (active && active->GetFrameKind() != kOwnPageFrame) return 0;
  CMenu menu;
  if (!g_ResManager.LoadMenuFromRes(&menu, kTabMenu) && !menu.LoadMenu(kTabMenu)) return 0;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return 0;
  popup->CheckMenuItem(kCmdTabsOnTop, MF_BYCOMMAND | (IsViewStyle(kTabsOnTop) ? MF_CHECKED : MF_UNCHECKED));
  // The analysis modules, once a split page made them; the menu owns the copy's handle.
  if (CZetMenu* modules = BuildSplitUnitPopupMenu())
    popup->InsertMenu(2, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)modules->GetSafeHmenu(), "插入内容");
  const UINT chosen = TrackTabMenu(*popup);
  // The side of the tabs is this view's own command; any other choice goes to the active frame.
  // Dismissing the menu gives 0 and does nothing.
  if (chosen == kCmdTabsOnTop) {
    UpdateTabStrips(8);
    if (CView* shown = m_pActiveTabView) shown->Invalidate();
  } else if (chosen && active) {
    active->SendMessage(WM_COMMAND, chosen, 0);
  }
  return 1;
}

int CKqTabManagerView::AttachTabView(CView* pView, const char* caption) {
  if (!pView) return 0;
  pView->SetParent(this);
  m_pNewTabView = pView;
  // The view must be in the list before AddTabItem, which activates the new tab at once.
  m_TabViews.AddTail(pView);
  AddTabItem(caption, (long)(INT_PTR)pView, -1, 1, kTabFlags);
  return 1;
}

int CKqTabManagerView::MoveTabsTo(CKqTabManagerView* pOther) {
  if (!m_pTabStrip || !pOther || pOther == this) return 0;
  m_nActiveTab = -1;
  m_pNewTabView = m_pActiveTabView = nullptr;
  // Read before DeleteAllItems, which resets the selection to -1. The captions are copied for the
  // same reason: they live in the items about to be deleted.
  const int selection = m_pTabStrip->GetCurSel();
  if (CKqChildFrame* frame = GetChildFrame()) frame->SetActiveView(nullptr, FALSE);
  std::vector<std::pair<CView*, CString>> moving;
  int i = 0;
  for (POSITION pos = m_TabViews.GetHeadPosition(); pos; ++i) {
    auto* view = static_cast<CView*>(m_TabViews.GetNext(pos));
    ZetTCItem* item = m_pTabStrip->GetItem(i);
    moving.emplace_back(view, item ? item->caption : CString());
  }
  m_TabViews.RemoveAll();
  m_pTabStrip->DeleteAllItems();
  for (auto& [view, caption] : moving)
    if (dynamic_cast<CViewCutPage*>(view)) pOther->AttachTabView(view, caption);
  UpdateTabStrips(16);
  // Each attached tab activates itself, which would leave the last one shown. The old selection
  // number is applied again; it names the same tab when pOther started empty and took every view.
  if (selection >= 0) pOther->ActivateTab(selection);
  return 1;
}

void CKqTabManagerView::KeepStockCode(const StockUserInfo* pStock) {
  if (!pStock) return;
  PageViewInfo* info = CKqView::GetPageInfo();
  info->m_nMarket = pStock->m_stockCode.m_marketType;
  // The size is that of the destination, so m_code must be at least as long as m_szCode.
  std::memcpy(info->m_szCode, pStock->m_stockCode.m_code, sizeof info->m_szCode);
}

bool CKqTabManagerView::IsExchangeIndex(int nMarketType) {
  // 0x1100 and 0x110E pass. 0x1000 fails for its zero second digit, 0x1101 for its last digit and
  // 0x2100 for its first; the third digit is not looked at.
  return (nMarketType & 0xF000) == 0x1000 && (nMarketType & 0x0F00) != 0 &&
         ((nMarketType & 0xF) == 0 || (nMarketType & 0xF) == 14);
}

int CKqTabManagerView::ShowStockPage(StockUserInfo* pStock, int nFlags, StockArray* pList) {
  // Keeps the low 16 bits and sets bit 16: 0x20005 becomes 0x10005. The shown page, called last
  // for the return value, gets the same word.
  const int hidden = (nFlags & 0xFFFF) | 0x10000;
  const bool index = pStock && IsExchangeIndex(pStock->m_stockCode.m_marketType);
  for (POSITION pos = m_TabViews.GetHeadPosition(); pos;) {
    auto* page = dynamic_cast<CViewCutPage*>(static_cast<CView*>(m_TabViews.GetNext(pos)));
    // For an exchange index the hidden tabs keep their stock and only the shown page changes.
    if (!page || page == m_pActiveTabView || index) continue;
    page->ShowStockPage(pStock, hidden, pList);
  }
  CViewCutPage* shown = GetActiveTabPage();
  return shown ? shown->ShowStockPage(pStock, hidden, pList) : 0;
}

int CKqTabManagerView::OnKeyboardResult(int nKind, KqCurKeyInfo* pKey) {
  if (!GetSplitter()) {
    CViewCutPage* shown = GetActiveTabPage();
    return shown && shown != this ? shown->OnKeyboardResult(nKind, pKey) : 0;
  }
  // The first pane that answers with a non-zero value ends the search, so the second is not asked.
  for (CViewCutPage* pane : {GetFirstPane(), GetSecondPane()})
    if (pane && pane != this)
      if (int taken = pane->OnKeyboardResult(nKind, pKey)) return taken;
  return 0;
}

void CKqTabManagerView::SerializeEx(CArchive& ar) {
  CViewCutPage::SerializeEx(ar);
  if (ar.IsStoring()) {
    // The word, the presence byte and the strip's record are read below in this same order; a
    // change to one branch needs the same change in the other. A presence byte of 0 means no strip
    // record follows.
    ar << m_nSerialWord;
    ar << (BYTE)(m_pTabStrip ? 1 : 0);
    if (m_pTabStrip) m_pTabStrip->Serialize(ar);
  } else {
    BYTE present = 0;
    ar >> m_nSerialWord >> present;
    if (!present || !m_pTabStrip) return;
    // Each tab read comes in activated: the page saved as shown is shown again.
    CView* shown = m_pActiveTabView;
    m_pTabStrip->Serialize(ar);
    if (shown && shown != m_pActiveTabView) ActivateTab(IndexOfTabView(shown));
  }
}
