// One item of a flat popup, read from its menu: the system's record of it and the text the
// module keeps for it.
#pragma once

#include <afxwin.h>

class CMenuXPItem {
 public:
  // By position or by command id; the menu must be a valid menu handle.
  CMenuXPItem(HMENU hMenu, UINT nItem, BOOL bByPosition);

  BOOL IsSeparator() const { return (m_info.fType & MFT_SEPARATOR) != 0; }
  BOOL IsRadioCheck() const { return (m_info.fType & MFT_RADIOCHECK) != 0; }
  BOOL IsDisabled() const { return (m_info.fState & MFS_GRAYED) == MFS_GRAYED; }
  BOOL IsChecked() const { return (m_info.fState & MFS_CHECKED) != 0; }
  BOOL IsDefault() const { return (m_info.fState & MFS_DEFAULT) != 0; }
  // The item's own picture (a menu's item image by command id), not one the system draws.
  HBITMAP GetImage() const {
    const UINT_PTR bm = (UINT_PTR)m_info.hbmpItem;
    return bm > (UINT_PTR)HBMMENU_POPUP_MINIMIZE && bm != (UINT_PTR)HBMMENU_CALLBACK ? m_info.hbmpItem : nullptr;
  }
  // The text before the first tab, and after it.
  CString GetCaption() const;
  CString GetShortcut() const;
  // Widths in dc (the caption without its first "&"); bold for the default item.
  int GetCaptionWidth(CDC* pDC) const;
  int GetShortcutWidth(CDC* pDC) const;

  MENUITEMINFO m_info;
  CString m_strText;
};
