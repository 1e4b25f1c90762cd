// The DirectUI popup menu windows.
#include "dui/menus/MenuWnd.h"

#include <afxwin.h>

#include <Log.h>
#include <MenucaseManager.h>

#include <cstring>

#include "dui/menus/MenuControls.h"

namespace kr::quote::dui {

// Opens a popup menu window, places it and hands the id of the picked element back to the handler.
// Popup stores its arguments before Create, because creation itself runs OnCreate, which builds
// the skin, fills the menu and positions the window from those fields. A clicked element is only
// remembered in m_nChosen; CloseAndReport, reached from a selection, Escape or a loss of focus,
// closes the window and passes the id on once. CDynamicMenuWnd replaces the filling and sizing
// steps to show a Windows menu in a list control, and CreateMenuWindow picks the class by the skin
// text.
void CBaseMenuWnd::Popup(DuiLib::CControlUI* pOwner, IDuiMenuHandler* pHandler, POINT pt, int nSubMenu, UINT nFlags) {
  if (!pHandler) return;
  m_nSubMenu = nSubMenu;
  m_pHandler = pHandler;
  m_ptAnchor = pt;
  m_pOwner = pOwner;
  if (nFlags) m_nFlags = nFlags;
  DuiLib::CPaintManagerUI* pm = pHandler->GetPaintManager();
  HWND owner = pm ? pm->GetPaintWindow() : nullptr;
  // A popup is owned by a top-level window: the opener's, when the opener is a child.
  HWND top = owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
  if (!Create(top ? top : owner, nullptr, WS_POPUP, WS_EX_TOOLWINDOW)) return;
  // The menu takes the focus here; losing it later is what makes OnKillFocus close the menu after
  // a click elsewhere.
  ShowWindow(true, true);
  // The opener's top level keeps its active look while the menu has the focus.
  if (top) ::SendMessageA(top, WM_NCACTIVATE, TRUE, 0);
}

LRESULT CBaseMenuWnd::OnCreate() {
  m_pm.Init(m_hWnd);
  DuiLib::CDialogBuilder builder;
  CDialogBuilderCallbackEx callback;
  DuiLib::CControlUI* root = builder.Create(SkinToBuild(), nullptr, &callback, &m_pm);
  if (!root) Log::warn("DirectUI menu skin: %s", (LPCSTR)builder.GetLastErrorMessage());
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  m_pm.SetRoundCorner(3, 3);
  // The order matters: BuildMenu looks controls up in the attached dialog, and AdjustPosition
  // needs the size that a drawn menu gets only while it is filled.
  BuildMenu();
  AdjustPosition();
  return 0;
}

SIZE CBaseMenuWnd::MenuSize() const {
  RECT rc{};
  ::GetWindowRect(m_hWnd, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void CBaseMenuWnd::AdjustPosition() {
  const SIZE size = MenuSize();
  int x = (m_nFlags & kMenuOpensRight) ? m_ptAnchor.x : m_ptAnchor.x - size.cx;
  int y = (m_nFlags & kMenuOpensDown) ? m_ptAnchor.y : m_ptAnchor.y - size.cy;
  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // A menu that would cross the edge is pushed back: with work.right 1920, x 1900 and a width of
  // 200, x becomes 1720. One too large for the work area starts at 0.
  if (y + size.cy > work.bottom) y = size.cy < work.bottom - work.top ? work.bottom - size.cy : 0;
  if (x + size.cx > work.right) x = size.cx < work.right - work.left ? work.right - size.cx : 0;
  ::SetWindowPos(m_hWnd, nullptr, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CBaseMenuWnd::CloseAndReport() {
  if (m_pOwner) {
    if (auto* option = static_cast<DuiLib::COptionUI*>(m_pOwner->GetInterface("Option"))) option->Selected(false, false);
    m_pOwner->Invalidate();
  }
  Close(1);
  // An id of -1 means that nothing was picked. The flag is set before the call, so a loss of focus
  // during or after it cannot report the command twice.
  if (m_nChosen != (UINT)-1 && m_pHandler && !m_bReported) {
    m_bReported = true;
    m_pHandler->OnMenuCommand(m_nChosen);
  }
}

void CBaseMenuWnd::OnKillFocus(HWND hNewFocus) {
  if (hNewFocus != m_hWnd) CloseAndReport();
}

void CBaseMenuWnd::OnKeyDown(WPARAM nKey) {
  if (nKey == VK_ESCAPE) CloseAndReport();
}

void CBaseMenuWnd::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == "itemclick") {
    // The sender may be a control inside the element, so the walk goes up the parents to the
    // element that holds the command id.
    for (DuiLib::CControlUI* c = msg.pSender; c; c = c->GetParent())
      if (strcmp(c->GetClass(), "MenuElementUI") == 0) {
        m_nChosen = static_cast<CMenuElementUI*>(c)->GetCommandId();
        break;
      }
  } else if (msg.sType == "itemselect") {
    CloseAndReport();
  }
}

LRESULT CBaseMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE:
      return OnCreate();
    case WM_KILLFOCUS:
      OnKillFocus((HWND)wParam);
      break;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      // Keys stop here: neither the paint manager nor the default handler sees them.
      return 0;
    case WM_MOUSEWHEEL:
      return 0;
    default:
      break;
  }
  LRESULT r = 0;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, r)) return r;
  return DuiLib::CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// ---- the drawn menu -----------------------------------------------------------------------

CDynamicMenuWnd::CDynamicMenuWnd(LPCTSTR pszSkin) : CBaseMenuWnd(pszSkin) {
  // Only "menuobj" turns the resource mode off; a null skin counts as a resource too.
  m_bResource = !(pszSkin && strcmp(pszSkin, "menuobj") == 0);
}

CDynamicMenuWnd::~CDynamicMenuWnd() = default;

void CDynamicMenuWnd::BuildMenu() {
  if (!m_pHandler || !m_pOwner) {
    Close();
    return;
  }
  const UINT_PTR tag = m_pOwner->GetTag();
  if (m_bResource) {
    // Only the low 16 bits of a tag serve as the resource id; a tag of 0 falls back to the owner's
    // name.
    UINT id = tag ? (UINT)(tag & 0xFFFF) : GetMenuButtonResourceId(m_pOwner->GetName(), 1);
    HMENU h = id ? g_ResManager.LoadMenuHandle(id) : nullptr;
    if (!h) {
      Close();
      return;
    }
    m_pLoaded = std::make_unique<CMenu>();
    // The CMenu now owns the loaded handle and destroys it together with this window object.
    m_pLoaded->Attach(h);
    m_pMenu = m_pLoaded.get();
  } else {
    // This menu belongs to whoever set the tag, so it is not deleted here and must outlive the
    // filling.
    m_pMenu = reinterpret_cast<CMenu*>(tag);
    if (!m_pMenu) {
      Close();
      return;
    }
  }
  DuiLib::CControlUI* list = m_pm.FindControl("menu_list_def");
  auto* menuList = list ? static_cast<CMenuListUI*>(list->GetInterface("MenuList")) : nullptr;
  if (!menuList) {
    Close();
    return;
  }
  menuList->SetMenuHandler(m_pHandler);
  FillMenuList(menuList);
}

void CDynamicMenuWnd::FillMenuList(DuiLib::CControlUI* pList) {
  auto* list = static_cast<CMenuListUI*>(pList->GetInterface("MenuList"));
  if (!list || !m_pMenu) return;
  CMenu* menu = nullptr;
  if (m_bResource) {
    menu = m_pMenu->GetSubMenu(0);
  } else if (m_nSubMenu == kWholeMenu) {
    menu = m_pMenu;
  } else {
    const int n = m_pMenu->GetMenuItemCount();
    // A negative index counts from the end: with 5 items, -1 gives position 4.
    menu = m_pMenu->GetSubMenu(m_nSubMenu < 0 ? n + m_nSubMenu : m_nSubMenu);
  }
  list->FillFromMenu(menu);
  const SIZE size = list->EstimateSize();
  m_cx = size.cx;
  m_cy = size.cy;
}

CBaseMenuWnd* CreateMenuWindow(LPCTSTR pszSkin, DuiLib::CControlUI* pOwner, IDuiMenuHandler* pHandler, POINT pt,
                               int nSubMenu, UINT nFlags) {
  if (!pHandler) return nullptr;
  // Any other text is itself the skin to build, in a plain CBaseMenuWnd whose BuildMenu adds
  // nothing.
  const bool drawn = pszSkin && (strcmp(pszSkin, "menuobj") == 0 || strcmp(pszSkin, "menures") == 0);
  CBaseMenuWnd* wnd = drawn ? new CDynamicMenuWnd(pszSkin) : new CBaseMenuWnd(pszSkin);
  wnd->Popup(pOwner, pHandler, pt, nSubMenu, nFlags);
  if (!::IsWindow(wnd->GetHWND())) {
    delete wnd;
    return nullptr;
  }
  return wnd;
}

}  // namespace kr::quote::dui
