/*
 * Joins the system's record of one menu item with the text kept in the MenuXP maps, splits that
 * text at its first tab and measures both parts for the popup's preparation.
 */
#include "controls/menuxp/MenuXPItem.h"

#include "controls/draw/DrawHelpers.h"
#include "controls/menuxp/MenuXP.h"

CMenuXPItem::CMenuXPItem(HMENU hMenu, UINT nItem, BOOL bByPosition) {
  memset(&m_info, 0, sizeof m_info);
  m_info.cbSize = sizeof m_info;
  m_info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_DATA | MIIM_BITMAP;
  ::GetMenuItemInfo(hMenu, nItem, bByPosition, &m_info);
  // A separator has no stored text. For other items a missing map entry leaves m_strText empty,
  // which makes both texts empty and both widths 0.
  if (IsSeparator()) return;
  if (m_info.hSubMenu)
    MenuXP_TextByMenu().Lookup(m_info.hSubMenu, m_strText);
  else
    MenuXP_TextById().Lookup(m_info.wID, m_strText);
}

CString CMenuXPItem::GetCaption() const {
  int tab = m_strText.Find('\t');
  return tab < 0 ? m_strText : m_strText.Left(tab);
}

CString CMenuXPItem::GetShortcut() const {
  int tab = m_strText.Find('\t');
  return tab < 0 ? CString() : m_strText.Mid(tab + 1);
}

int CMenuXPItem::GetCaptionWidth(CDC* pDC) const {
  if (IsSeparator()) return 0;
  CString caption = GetCaption();
  if (caption.IsEmpty()) return 0;
  int amp = caption.Find('&');
  // The mnemonic mark takes no room on screen: "Save &As" is measured as "Save As".
  if (amp >= 0) caption.Delete(amp);
  CBoldFontSelect bold(pDC->GetSafeHdc(), IsDefault());
  return pDC->GetTextExtent(caption).cx;
}

int CMenuXPItem::GetShortcutWidth(CDC* pDC) const {
  if (IsSeparator()) return 0;
  CString shortcut = GetShortcut();
  if (shortcut.IsEmpty()) return 0;
  CBoldFontSelect bold(pDC->GetSafeHdc(), IsDefault());
  return pDC->GetTextExtent(shortcut).cx;
}
