/*
 * Provides the custom controls a skin can name and the actions behind them. The builder callback
 * creates them by tag name, and their attributes then say which view to host, which tab page to
 * select or which command to send. The container keeps a native view window at the control's
 * position and visibility. Tree nodes act on "itemclick", the option on activation; command names
 * are resolved through one shared map, which has to be filled before a click can find a name.
 */
#include "layout/DuiControls.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>
#include <new>

#include "frame/MainFrame.h"
#include "views/BaseFormView.h"

using namespace DuiLib;

namespace {

// Made zero-filled, then constructed: members the constructor leaves alone start at 0.
template <class T>
CControlUI* MakeZeroed() {
  // The storage comes from the global operator new, so an ordinary delete of the control releases
  // it.
  void* p = ::operator new(sizeof(T));
  std::memset(p, 0, sizeof(T));
  return new (p) T;
}

// Each hosted view has its own child identifier, counted for the whole process.
UINT g_nextPaneOffset = 0;

}  // namespace

// Tag names match in any letter case; null tells the builder that the name is not one of these.
CControlUI* CDialogBuilderCallbackEx::CreateControl(LPCTSTR c) {
  if (!c) return nullptr;
  if (strcasecmp(c, "WndContainer") == 0) return MakeZeroed<CWndContainerUI>();
  if (strcasecmp(c, "TabRefOption") == 0) return MakeZeroed<CTabRefOptionUI>();
  if (strcasecmp(c, "TabRefTreeNode") == 0) return MakeZeroed<CTabRefTreeNodeUI>();
  if (strcasecmp(c, "CommandTreeNode") == 0) return MakeZeroed<CCommandTreeNodeUI>();
  return nullptr;
}

// ---- the view container ---------------------------------------------------------------

void CWndContainerUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  if (strcmp(n, "class") == 0) {
    // An unknown class name is dropped and the container stays empty. A known one is created at
    // once if the paint window exists, otherwise it waits in m_pPending for SetManager.
    if (CRuntimeClass* cls = FindTradeViewClass(v)) {
      if (m_pManager && m_pManager->GetPaintWindow()) CreateHostedView(cls);
      else m_pPending = cls;
    }
    return;
  }
  CControlUI::SetAttribute(n, v);
}

void CWndContainerUI::SetManager(CPaintManagerUI* m, CControlUI* p, bool bInit) {
  CControlUI::SetManager(m, p, bInit);
  if (m_pPending && m && m->GetPaintWindow()) {
    CRuntimeClass* cls = m_pPending;
    // Cleared before the view is made, so another SetManager call cannot create a second one.
    m_pPending = nullptr;
    CreateHostedView(cls);
  }
}

// Builds the view as the framework would, through its runtime class and a create context, but as a
// child of the paint window. Every failure returns before SetHostedWnd, leaving the host pointer
// as it was.
void CWndContainerUI::CreateHostedView(CRuntimeClass* pClass) {
  if (!pClass || !m_pManager) return;
  HWND paint = m_pManager->GetPaintWindow();
  if (!paint) return;
  // With another kind of main window or no active document, the view is still created, with a null
  // document in its context.
  auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
  CCreateContext ctx;
  ctx.m_pNewViewClass = pClass;
  ctx.m_pCurrentDoc = doc;
  ctx.m_pNewDocTemplate = doc ? doc->GetDocTemplate() : nullptr;
  CWnd* view = nullptr;
  try {
    view = static_cast<CWnd*>(pClass->CreateObject());
  } catch (CException* e) {
    e->Delete();
    return;
  }
  if (!view) return;
  // The counter advances even when creation fails, so a number is not handed out again: the first
  // view gets AFX_IDW_PANE_FIRST, the next one more.
  const UINT id = AFX_IDW_PANE_FIRST + g_nextPaneOffset++;
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), CWnd::FromHandle(paint), id, &ctx)) {
    // A view whose window never came deletes itself only with its window.
    if (!view->GetSafeHwnd()) delete view;
    return;
  }
  view->SetOwner(CWnd::FromHandle(paint));
  // Made after the frame's own initial update: the view gets its own.
  view->SendMessage(WM_INITIALUPDATE, 0, 0);
  // The view was created with an empty rectangle; this call gives it the control's size and its
  // real visibility.
  SetHostedWnd(view);
}

// Replaces the pointer only: a view hosted earlier is neither hidden nor destroyed here. Null
// simply ends the hosting.
void CWndContainerUI::SetHostedWnd(CWnd* pWnd) {
  m_pHosted = pWnd;
  if (!m_pHosted || !m_pHosted->GetSafeHwnd()) return;
  if (m_pManager && m_pManager->GetPaintWindow()) ::SetParent(m_pHosted->GetSafeHwnd(), m_pManager->GetPaintWindow());
  ::MoveWindow(m_pHosted->GetSafeHwnd(), m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left,
               m_rcItem.bottom - m_rcItem.top, TRUE);
  ShowHosted();
}

void CWndContainerUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  if (m_pHosted && ::IsWindow(m_pHosted->GetSafeHwnd()))
    ::MoveWindow(m_pHosted->GetSafeHwnd(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// IsVisible combines the control's own flag with the internal one its parents set, for example on
// a tab switch, so both setters below must end here for the native window to follow.
void CWndContainerUI::ShowHosted() {
  if (m_pHosted && ::IsWindow(m_pHosted->GetSafeHwnd()))
    ::ShowWindow(m_pHosted->GetSafeHwnd(), IsVisible() ? SW_SHOW : SW_HIDE);
}

void CWndContainerUI::SetVisible(bool b) {
  CControlUI::SetVisible(b);
  ShowHosted();
}

void CWndContainerUI::SetInternVisible(bool b) {
  CControlUI::SetInternVisible(b);
  ShowHosted();
}

// ---- tab references ---------------------------------------------------------------------

namespace {
// False means the reference is incomplete: no layout name, item -1 or no manager. A name that
// finds no tab layout still returns true, though nothing is switched.
bool SelectTab(CPaintManagerUI* m, const CString& layout, int item) {
  if (layout.IsEmpty() || item == -1 || !m) return false;
  if (CControlUI* c = m->FindControl(layout))
    if (auto* tab = static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout"))) tab->SelectItem(item);
  return true;
}
}  // namespace

void CTabRefOptionUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  // "multiline" counts only as exactly "true" here; the kit's label would take any case.
  if (strcmp(n, "multiline") != 0) COptionUI::SetAttribute(n, v);
  // A "reftabitem" that is not a number reads as 0, the first page.
  if (strcmp(n, "reftablayout") == 0) m_sRefTabLayout = v;
  else if (strcmp(n, "reftabitem") == 0) m_nRefTabItem = (int)strtol(v, nullptr, 10);
  else if (strcmp(n, "multiline") == 0 && strcmp(v, "true") == 0) m_uTextStyle &= ~(UINT)DT_SINGLELINE;
}

// The page is selected whatever the base call returned, and that result is passed back unchanged.
bool CTabRefOptionUI::Activate() {
  const bool r = COptionUI::Activate();
  SelectTab(m_pManager, m_sRefTabLayout, m_nRefTabItem);
  return r;
}

CTabRefTreeNodeUI::CTabRefTreeNodeUI() {
  // The handler goes through the virtual OnNodeNotify, so an override in a derived node is the one
  // that runs.
  OnNotify += [this](void* p) { return OnNodeNotify(p); };
}

LPVOID CTabRefTreeNodeUI::GetInterface(LPCTSTR n) {
  // The pointer leaves as void*, so the caller must cast it back to exactly this class; with two
  // bases, another type could give a wrong address.
  if (n && strcmp(n, "TabRefTreeNode") == 0) return this;
  return CTreeNodeUI::GetInterface(n);
}

void CTabRefTreeNodeUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  CTreeNodeUI::SetAttribute(n, v);
  if (strcmp(n, "reftablayout") == 0) m_sRefTabLayout = v;
  else if (strcmp(n, "reftabitem") == 0) m_nRefTabItem = (int)strtol(v, nullptr, 10);
}

// The item defaults to 0 here, not -1 as in the option: a node that names only a layout selects
// its first page.
bool CTabRefTreeNodeUI::OnNodeNotify(void* param) {
  auto* msg = static_cast<TNotifyUI*>(param);
  if (!msg || msg->sType != "itemclick") return false;
  return SelectTab(m_pManager, m_sRefTabLayout, m_nRefTabItem);
}

// ---- commands ---------------------------------------------------------------------------

CCommandTreeNodeUI::CCommandTreeNodeUI() {
  OnNotify += [this](void* p) { return OnNodeNotify(p); };
}

LPVOID CCommandTreeNodeUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "CommandTreeNode") == 0) return this;
  return CTreeNodeUI::GetInterface(n);
}

void CCommandTreeNodeUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  CTreeNodeUI::SetAttribute(n, v);
  if (strcmp(n, "command") == 0) m_sCommand = v;
  else if (strcmp(n, "cmdvalue") == 0) m_nCmdValue = (uint32_t)strtoul(v, nullptr, 10);
}

// A command name wins over the number: "cmd_buy" gives 2141 whatever "cmdvalue" says. An unknown
// name consumes the click and sends nothing, as does a node with neither attribute, whose number
// stays 0xFFFFFFFF.
bool CCommandTreeNodeUI::OnNodeNotify(void* param) {
  auto* msg = static_cast<TNotifyUI*>(param);
  if (!msg || msg->sType != "itemclick") return false;
  uint32_t id = m_nCmdValue;
  if (!m_sCommand.IsEmpty()) {
    void* value = nullptr;
    if (!GetCommandNameMap().Lookup(m_sCommand, value)) return true;
    id = (uint32_t)(uintptr_t)value;
  }
  if (id != 0xFFFFFFFFu)
    if (CWnd* main = AfxGetMainWnd()) ::SendMessage(main->GetSafeHwnd(), WM_COMMAND, (WPARAM)id, 0);
  return true;
}

// Created on first use and kept until the process ends. The 10 is the map's allocation block size,
// not a limit on entries.
CMapStringToPtr& GetCommandNameMap() {
  static std::unique_ptr<CMapStringToPtr> map;
  if (!map) map = std::make_unique<CMapStringToPtr>(10);
  return *map;
}

void FillCommandNameMap() {
  static const struct {
    const char* name;
    uintptr_t id;
  } kCommands[] = {
      {"cmd_login", 2124},    {"cmd_modpwd", 2125},  {"cmd_netset", 2126},   {"cmd_signin", 2127},
      {"cmd_deposit", 2128},  {"cmd_withdraw", 2129}, {"cmd_lock", 2130},    {"cmd_notify", 2131},
      {"cmd_showlog", 2132},  {"cmd_report", 2134},  {"cmd_simplfy", 2135},  {"cmd_externals", 2138},
      {"cmd_buy", 2141},      {"cmd_sell", 2142},    {"cmd_both", 2143},
  };
  CMapStringToPtr& map = GetCommandNameMap();
  // The identifiers are stored as pointer values and must not be dereferenced. SetAt overwrites,
  // so filling the map twice leaves the same entries.
  for (const auto& c : kCommands) map.SetAt(c.name, (void*)c.id);
}
