// The menu controls.
#include "dui/menus/MenuControls.h"

#include <afxwin.h>

#include <MenucaseManager.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "dui/caption/PzDuiCaptionWindow.h"
#include "frame/services/MarketMenus.h"

namespace kr::quote::dui {

namespace {

// Builds the client's menus in two ways. For a DirectUI menu, FillFromMenu turns a native menu's
// commands into elements of a list, and EstimateSize works out the room they need. The two option
// controls show a native popup instead: Activate finds the menu by tag or name, CopyMenuEntries
// copies it, and the copy is tracked for the main window, so shared menus are not themselves
// handed to the popup call.
constexpr DWORD kGrayText = 0xFF666666;

struct MenuButtonResource {
  const char* name;
  UINT id;
};

const MenuButtonResource kMenuButtonResources[] = {
    {"mbtn_period", 26033},
    {"mbtn_exright", 24701},
    {"mbtn_multitrend", 24702},
    {"mbtn_multimarket", 16393},
};

CWnd* MainCWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

// The screen point below the control's left edge.
POINT BelowControl(DuiLib::CControlUI* c) {
  // The control's rectangle is in client coordinates of the paint window; without such a window
  // the point stays unconverted.
  const RECT& rc = c->GetPos();
  POINT pt{rc.left, rc.bottom};
  if (DuiLib::CPaintManagerUI* pm = c->GetManager())
    if (HWND w = pm->GetPaintWindow()) ::ClientToScreen(w, &pt);
  return pt;
}

// The menu resource through the menu library, in a menu object of its own.
std::unique_ptr<CMenu> LoadMenuResource(UINT id) {
  HMENU h = g_ResManager.LoadMenuHandle(id);
  if (!h) return nullptr;
  auto menu = std::make_unique<CMenu>();
  // The CMenu takes the handle over and destroys it with itself, so the caller must keep the
  // returned pointer for as long as it reads the menu.
  menu->Attach(h);
  return menu;
}

}  // namespace

bool CopyMenuEntries(CMenu* pTarget, CMenu* pSource) {
  if (!pTarget || !pTarget->GetSafeHmenu() || !pSource || !pSource->GetSafeHmenu()) return false;
  // The count is -1 when the call fails, which the next test catches together with an empty menu.
  const int n = pSource->GetMenuItemCount();
  if (n <= 0) return false;
  for (int i = 0; i < n; ++i) {
    CString text;
    pSource->GetMenuString((UINT)i, text, MF_BYPOSITION);
    const UINT state = pSource->GetMenuState((UINT)i, MF_BYPOSITION);
    const UINT keep = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    // Must be asked before the separator test. For a sub-menu GetMenuState puts the item count in
    // the high byte, so eight items give 0x0800, the value of MF_SEPARATOR. The flags kept above
    // lie in the low byte and are right in both cases.
    if (CMenu* sub = pSource->GetSubMenu(i)) {
      CMenu copy;
      if (!copy.CreatePopupMenu()) return false;
      // The result is not needed: an empty sub-menu still becomes an empty popup in the copy.
      CopyMenuEntries(&copy, sub);
      // Detach hands the popup to the target menu, which destroys it with itself. Without it the
      // local object would destroy the popup at the end of this block.
      pTarget->AppendMenu(MF_POPUP | MF_STRING | keep, (UINT_PTR)copy.Detach(), text);
    } else if (state & MF_SEPARATOR) {
      pTarget->AppendMenu(MF_SEPARATOR);
    } else {
      pTarget->AppendMenu(MF_STRING | keep, pSource->GetMenuItemID(i), text);
    }
  }
  return true;
}

UINT GetMenuButtonResourceId(LPCTSTR pszControlName, int bEnabled) {
  if (!bEnabled || !pszControlName) return 0;
  for (const MenuButtonResource& r : kMenuButtonResources)
    if (strcmp(pszControlName, r.name) == 0) return r.id;
  return 0;
}

CMenu* GetMenuByTag(LPCTSTR pszTag, int nIndex) {
  if (!pszTag) return nullptr;
  if (strcmp(pszTag, "menu_mainfrm") == 0) {
    CMenu& main = MainFrameMenu();
    if (!main.GetSafeHmenu()) return nullptr;
    // This index means the whole menu bar. It is also the initial value of m_nMenuIndex, so an
    // option without "menuindex" gets all the sub-menus.
    if (nIndex == 0xFFFFFF) return &main;
    // Null for an index out of range or an entry without a sub-menu; the caller then shows
    // nothing.
    return main.GetSubMenu(nIndex);
  }
  if (strcmp(pszTag, "menu_strategy") == 0) return StrategyMenu().GetSafeHmenu() ? &StrategyMenu() : nullptr;
  return nullptr;
}

// ---- menu element -------------------------------------------------------------------------

CMenuElementUI::CMenuElementUI() {
  SetFixedHeight(24);
  SetInset(RECT{24, 0, 12, 0});
}

LPVOID CMenuElementUI::GetInterface(LPCTSTR pstrName) {
  // EstimateSize asks for this name to tell menu elements from other controls in the list.
  if (pstrName && strcmp(pstrName, "MenuElement") == 0) return this;
  return DuiLib::CHorizontalLayoutUI::GetInterface(pstrName);
}

CDuiString CMenuElementUI::GetItemText() const {
  DuiLib::CControlUI* first = GetItemAt(0);
  return first ? first->GetText() : CDuiString();
}

bool CMenuElementUI::IsChecked() const {
  // Index 0 is the text and index 1 the check mark, so an element with a single item has no mark
  // yet.
  if (GetCount() <= 1) return false;
  auto* check = static_cast<DuiLib::COptionUI*>(GetItemAt(1)->GetInterface("Option"));
  return check && check->IsSelected();
}

void CMenuElementUI::SetChecked(bool bChecked) {
  // Clearing a mark that was never made needs no option; one is created at the first check and
  // only switched afterwards.
  if (GetCount() <= 1 && !bChecked) return;
  if (GetCount() >= 2) {
    if (auto* check = static_cast<DuiLib::COptionUI*>(GetItemAt(1)->GetInterface("Option"))) check->Selected(bChecked, false);
    return;
  }
  auto* check = new DuiLib::COptionUI;
  check->SetName("option_menucheck");
  check->SetFixedWidth(22);
  check->SetFixedHeight(22);
  check->SetFloat(true);
  // The mark takes no mouse input, so a click on it goes to the element and does not toggle the
  // option by itself.
  check->SetMouseEnabled(false);
  check->SetSelectedImage("file='icon_menucheck.png' dest='3,3,19,19'");
  // The kit paints no pictures: the mark is also its text while selected.
  check->SetText("√");
  check->SetSelectedTextColor(m_dwTextColor ? m_dwTextColor : 0xFF202020);
  check->Selected(true, false);
  Add(check);
  NeedUpdate();
}

void CMenuElementUI::SetGrayed() {
  // DoEvent tests this flag, so a greyed element neither lights up nor sends a click.
  SetMouseEnabled(false);
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetMouseEnabled(false);
  if (DuiLib::CControlUI* first = GetItemAt(0))
    if (auto* label = static_cast<DuiLib::CLabelUI*>(first->GetInterface("Label"))) label->SetTextColor(kGrayText);
}

void CMenuElementUI::SetItemText(LPCTSTR pszText) {
  auto* label = new DuiLib::CLabelUI;
  label->SetText(pszText);
  label->SetMouseEnabled(false);
  // The colour and padding are copied into the label now; a "textcolor" set on the element later
  // does not reach it.
  if (m_dwTextColor) label->SetTextColor(m_dwTextColor);
  label->SetTextPadding(m_rcTextPadding);
  // Inserts and does not replace: a second call would push the old label to index 1, where the
  // check mark is expected. Call it once for each element.
  AddAt(label, 0);
}

void CMenuElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (!pstrName || !pstrValue) return;
  if (strcmp(pstrName, "hotbkcolor") == 0) m_dwHotBkColor = DuiLib::ParseColor(pstrValue);
  else if (strcmp(pstrName, "textcolor") == 0) m_dwTextColor = DuiLib::ParseColor(pstrValue);
  else if (strcmp(pstrName, "textpadding") == 0) DuiLib::ParseRect(pstrValue, &m_rcTextPadding);
  else DuiLib::CHorizontalLayoutUI::SetAttribute(pstrName, pstrValue);
}

void CMenuElementUI::DoEvent(DuiLib::TEventUI& event) {
  switch (event.Type) {
    case DuiLib::UIEVENT_MOUSEENTER:
      if (IsEnabled() && IsMouseEnabled()) m_bHot = true;
      Invalidate();
      return;
    case DuiLib::UIEVENT_MOUSELEAVE:
      m_bHot = false;
      Invalidate();
      return;
    case DuiLib::UIEVENT_BUTTONDOWN:
    case DuiLib::UIEVENT_DBLCLICK:
      return;
    case DuiLib::UIEVENT_BUTTONUP:
      // No pressed state is kept: a release inside the element is enough to choose it, wherever
      // the button went down.
      if (IsEnabled() && IsMouseEnabled() && ::PtInRect(&m_rcItem, event.ptMouse) && m_pManager) {
        m_pManager->SendNotify(this, "itemclick");
        m_pManager->SendNotify(this, "itemselect");
      }
      return;
    default:
      DuiLib::CHorizontalLayoutUI::DoEvent(event);
  }
}

void CMenuElementUI::PaintBkColor(HDC hDC) {
  // A hot colour of 0 means no highlight, and the normal background is painted.
  if (m_bHot && m_dwHotBkColor) {
    HBRUSH b = ::CreateSolidBrush(DuiLib::ToColorRef(m_dwHotBkColor));
    ::FillRect(hDC, &m_rcItem, b);
    ::DeleteObject(b);
    return;
  }
  DuiLib::CHorizontalLayoutUI::PaintBkColor(hDC);
}

// ---- menu list ----------------------------------------------------------------------------

LPVOID CMenuListUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && strcmp(pstrName, "MenuList") == 0) return this;
  return DuiLib::CVerticalLayoutUI::GetInterface(pstrName);
}

void CMenuListUI::FillFromMenu(CMenu* pMenu) {
  if (!pMenu || !pMenu->GetSafeHmenu()) return;
  const int n = pMenu->GetMenuItemCount();
  for (int i = 0; i < n; ++i) {
    char text[1025] = "";
    pMenu->GetMenuString((UINT)i, text, (int)sizeof text, MF_BYPOSITION);
    // The drawn item shows no accelerator column and no mnemonic marks.
    CString shown = text;
    const int tab = shown.Find('\t');
    // "Open\tCtrl+O" becomes "Open".
    if (tab >= 0) shown = shown.Left(tab);
    // "(&X)" after a text is only the key's mark: it goes whole.
    const int mark = shown.Find("(&");
    // In "Buy(&B)" the mark starts at 3 and the length is 7, so index 6 is still inside the text
    // and holds ")". The four characters from 3 go and "Buy" remains. The length test keeps the
    // index inside a text that ends early.
    if (mark >= 0 && mark + 3 < shown.GetLength() && shown[mark + 3] == ')') shown.Delete(mark, 4);
    shown.Replace("&", "");
    // GetMenuItemID gives 0 for a separator and -1 for a sub-menu, the two values AddMenuItem
    // treats specially.
    AddMenuItem(shown, pMenu->GetMenuItemID(i));
  }
}

void CMenuListUI::AddMenuItem(LPCTSTR pszText, UINT nId) {
  if (nId == (UINT)-1) return;
  auto* element = new CMenuElementUI;
  // Applied first, so that SetItemText below finds the skin's colour and padding, and the
  // separator's height of 1 overrides the skin's.
  element->ApplyAttributeSection("MenuElementUI");
  if (nId == 0) {
    element->SetFixedHeight(1);
    element->SetEnabled(false);
    element->SetMouseEnabled(false);
    // The line takes over the inset of the element added before it; after one with the
    // constructor's inset it is indented 24 on the left and 12 on the right. A separator that
    // comes first gets none.
    element->SetPadding(m_rcLastInset);
    element->SetBkColor(0xFFC8C8C8);
  } else {
    element->SetCommandId(nId);
    element->SetItemText(pszText ? pszText : "");
  }
  m_rcLastInset = element->GetInset();
  // The handler also sees separators, and it gets the element before it joins the list, so it can
  // still check or grey it.
  if (m_pHandler) m_pHandler->OnMenuItemCreated(element);
  Add(element);
}

SIZE CMenuListUI::EstimateSize() {
  int height = 0;
  for (int i = 0; i < GetCount(); ++i) {
    DuiLib::CControlUI* item = GetItemAt(i);
    if (!item->IsVisible()) continue;
    height += item->GetFixedHeight();
    auto* element = static_cast<CMenuElementUI*>(item->GetInterface("MenuElement"));
    if (element) m_nLongest = std::max(m_nLongest, (int)strlen(element->GetItemText()));
  }
  height += m_rcInset.top + m_rcInset.bottom;
  // The width is an estimate from the byte length of the longest text. Ten bytes with a last inset
  // of 24 and 12 give 6 * 10 + 24 + 24 + 12 = 120.
  return SIZE{6 * m_nLongest + 24 + m_rcLastInset.left + m_rcLastInset.right, height};
}

// ---- menu options -------------------------------------------------------------------------

LPVOID CMenuRefOptionUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && strcmp(pstrName, "MenuRefOption") == 0) return this;
  return DuiLib::COptionUI::GetInterface(pstrName);
}

void CMenuRefOptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  DuiLib::COptionUI::SetAttribute(pstrName, pstrValue);
  if (pstrName && pstrValue && strcmp(pstrName, "menures") == 0) m_sMenuRes = pstrValue;
}

bool CMenuRefOptionUI::Activate() {
  const bool result = DuiLib::COptionUI::Activate();
  CMenu* menu = reinterpret_cast<CMenu*>(GetTag());
  UINT id = 0;
  if (!menu) {
    // Without a tag the control's name picks the resource: "mbtn_period" gives 26033.
    id = GetMenuButtonResourceId(GetName(), 1);
    if (!id) {
      Selected(false, false);
      return false;
    }
  } else if (m_sMenuRes == "menures") {
    // The tag is a resource id here, not a pointer. A tag of 24701 gives id 24701, and the menu
    // loaded for it replaces the cast value before that is used.
    id = (UINT)(GetTag() & 0xFFFF);
  }
  // Declared outside the block below because it owns the loaded menu, which must live until its
  // entries are copied.
  std::unique_ptr<CMenu> loaded;
  if (id) {
    loaded = LoadMenuResource(id);
    menu = loaded.get();
  }
  CMenu copy;
  if (!copy.CreatePopupMenu() || !CopyMenuEntries(&copy, menu)) return result;
  // A plain list of items has no sub-menu: then the list itself is shown.
  CMenu* shown = copy.GetSubMenu(0);
  if (!shown) shown = &copy;
  const POINT at = BelowControl(this);
  if (CWnd* main = MainCWnd()) TrackExtPopupMenu(main, shown, at.x, at.y, 0, 1);
  // The base activation changes the option's selection; this leaves it unselected once the popup
  // call has returned.
  Selected(false, false);
  return result;
}

LPVOID CMenuPopOptionUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && strcmp(pstrName, "MenuPopOption") == 0) return this;
  return DuiLib::COptionUI::GetInterface(pstrName);
}

void CMenuPopOptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  DuiLib::COptionUI::SetAttribute(pstrName, pstrValue);
  if (!pstrName || !pstrValue) return;
  if (strcmp(pstrName, "menutag") == 0) m_sMenuTag = pstrValue;
  else if (strcmp(pstrName, "menuindex") == 0) m_nMenuIndex = (int)strtol(pstrValue, nullptr, 10);
}

bool CMenuPopOptionUI::Activate() {
  const bool result = DuiLib::COptionUI::Activate();
  CMenu* menu = GetMenuByTag(m_sMenuTag, m_nMenuIndex);
  CMenu copy;
  // A tag or index that names no menu ends here without a popup.
  if (!menu || !copy.CreatePopupMenu() || !CopyMenuEntries(&copy, menu)) return result;
  const POINT at = BelowControl(this);
  if (CWnd* main = MainCWnd()) TrackExtPopupMenu(main, &copy, at.x, at.y, 0, 1);
  Selected(false, false);
  return result;
}

void CMenuPopOptionUI::PaintText(HDC hDC) {
  // A hot option is drawn like a selected one, in the selected text colour. Otherwise the button's
  // own painting is called, past that of COptionUI.
  if (!(m_uButtonState & UISTATE_HOT) && !m_bSelected) {
    DuiLib::CButtonUI::PaintText(hDC);
    return;
  }
  DWORD color = m_dwSelectedTextColor;
  // A selected colour of 0 means none was set, so the manager's default for the enabled or
  // disabled state is used.
  if (!color && m_pManager) color = IsEnabled() ? m_pManager->GetDefaultFontColor() : m_pManager->GetDefaultDisabledColor();
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.right -= m_rcTextPadding.right;
  rc.top += m_rcTextPadding.top;
  rc.bottom -= m_rcTextPadding.bottom;
  DuiLib::DrawMarkupText(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
}

}  // namespace kr::quote::dui
