/*
 * Turns the items of a popup into owner-drawn ones and then measures, paints and matches them by
 * keyboard. MenuXP_OnInitMenuPopup runs first: it saves each newly converted item's text in one of
 * two maps and packs the sizes into the item's data word. MenuXP_OnMeasureItem reads only that
 * word, while painting and MenuXP_OnMenuChar build a CMenuXPItem, which fetches the text from the
 * maps. An item the preparation did not reach therefore has neither sizes nor text here.
 */
#include "controls/menuxp/MenuXP.h"

#include "controls/draw/DrawHelpers.h"
#include "controls/menuxp/MenuXPItem.h"
#include "win/system_bitmaps.h"

using namespace kr::menuxp;

// Built on first use and left allocated, so the returned reference holds until the process ends.
// Ids are shared by all menus: when two items carry the same id, the text stored last serves both.
CMap<UINT, UINT, CString, LPCTSTR>& MenuXP_TextById() {
  static CMap<UINT, UINT, CString, LPCTSTR>* map = [] {
    auto* m = new CMap<UINT, UINT, CString, LPCTSTR>;
    m->InitHashTable(17);
    return m;
  }();
  return *map;
}

CMap<HMENU, HMENU, CString, LPCTSTR>& MenuXP_TextByMenu() {
  static CMap<HMENU, HMENU, CString, LPCTSTR>* map = [] {
    auto* m = new CMap<HMENU, HMENU, CString, LPCTSTR>;
    m->InitHashTable(17);
    return m;
  }();
  return *map;
}

void MenuXP_SetSubclassed(CWnd* pWnd, BOOL bSubclassed) {
  if (!pWnd || !::IsWindow(pWnd->GetSafeHwnd())) return;
  if (bSubclassed)
    ::SetPropA(pWnd->m_hWnd, MENUXP_PROPERTY, (HANDLE)1);
  else
    ::RemovePropA(pWnd->m_hWnd, MENUXP_PROPERTY);
}

BOOL MenuXP_IsSubclassed(CWnd* pWnd) {
  return pWnd && ::IsWindow(pWnd->GetSafeHwnd()) && ::GetPropA(pWnd->m_hWnd, MENUXP_PROPERTY) != nullptr;
}

// Judges the whole menu by its first item, since the preparation converts all items together. An
// empty menu has no item 0, so the query fails and the answer is FALSE.
BOOL IsMenuItemOwnerDraw(HMENU hMenu) {
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  if (!::GetMenuItemInfo(hMenu, 0, TRUE, &info)) return FALSE;
  return (info.fType & MFT_OWNERDRAW) != 0;
}

namespace {
// Collects the dead handles first and removes them afterwards, because removing a key during the
// walk would free the entry that the position still refers to.
void DropDeadSubmenus() {
  CMap<HMENU, HMENU, CString, LPCTSTR>& map = MenuXP_TextByMenu();
  CArray<HMENU, HMENU> dead;
  HMENU key;
  CString text;
  for (POSITION pos = map.GetStartPosition(); pos;) {
    map.GetNextAssoc(pos, key, text);
    if (!::IsMenu(key)) dead.Add(key);
  }
  for (INT_PTR i = 0; i < dead.GetSize(); ++i) map.RemoveKey(dead[i]);
}
}  // namespace

void MenuXP_OnInitMenuPopup(CWnd*, CMenu* pPopupMenu, BOOL bEnable) {
  if (!bEnable || !pPopupMenu) return;
  HMENU hMenu = pPopupMenu->GetSafeHmenu();
  if (!::IsMenu(hMenu)) return;
  DropDeadSubmenus();

  const int count = ::GetMenuItemCount(hMenu);
  CWnd* main = AfxGetMainWnd();
  // With no live main window the owner stays null, and GetDC then hands out the screen's DC.
  // ReleaseDC must get the same window value.
  HWND dcOwner = main && ::IsWindow(main->GetSafeHwnd()) ? main->m_hWnd : nullptr;
  HDC hdc = ::GetDC(dcOwner);
  int widestCaption = 0, widestShortcut = 0, itemHeight = 0, separatorHeight = 0;
  {
    CDC dc;
    dc.Attach(hdc);
    CStockFontSelect font(hdc, DEFAULT_GUI_FONT);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // For a text height of 13 an item is max(16, 15) + 4 = 20 high and a separator 13 / 2 + 2 = 8.
    itemHeight = ItemHeight(tm.tmHeight);
    separatorHeight = SeparatorHeight(tm.tmHeight);
    for (int i = 0; i < count; ++i) {
      char buffer[256] = {};
      MENUITEMINFO info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
      info.dwTypeData = buffer;
      info.cch = 255;
      if (!::GetMenuItemInfo(hMenu, i, TRUE, &info)) continue;
      // An item that is already owner-drawn is not stored again: its text went into a map when it
      // was converted, and the menu no longer supplies it. This lets the same popup be prepared at
      // every opening.
      if (!(info.fType & MFT_OWNERDRAW)) {
        info.fType |= MFT_OWNERDRAW;
        ::SetMenuItemInfo(hMenu, i, TRUE, &info);
        if (!(info.fType & MFT_SEPARATOR)) {
          // An item that opens a submenu is keyed by the submenu's handle, which DropDeadSubmenus
          // can later test for life.
          if (info.hSubMenu)
            MenuXP_TextByMenu()[info.hSubMenu] = buffer;
          else
            MenuXP_TextById()[info.wID] = buffer;
        }
      }
      // Built after the text is stored, because the constructor looks it up in the maps.
      CMenuXPItem item(hMenu, i, TRUE);
      int caption = item.GetCaptionWidth(&dc), shortcut = item.GetShortcutWidth(&dc);
      if (caption > widestCaption) widestCaption = caption;
      if (shortcut > widestShortcut) widestShortcut = shortcut;
    }
    // The DC came from GetDC and goes back through ReleaseDC, so the CDC has to let go of it
    // before its destructor would delete it.
    dc.Detach();
  }
  ::ReleaseDC(dcOwner, hdc);

  // Only 8 bits hold the shortcut width: a wider one is held at 255 rather than wrapping to a
  // width that would print the shortcut over the caption.
  const DWORD shortcutBits = (DWORD)(widestShortcut > 255 ? 255 : widestShortcut);
  // A second pass is needed because each item carries the widest caption and shortcut of the whole
  // popup, known only after the first. Height 20, shortcut 40 and caption 120 pack to 0x782814; a
  // separator stores its height alone.
  for (int i = 0; i < count; ++i) {
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    if (!::GetMenuItemInfo(hMenu, i, TRUE, &info)) continue;
    MENUITEMINFO data{};
    data.cbSize = sizeof data;
    data.fMask = MIIM_DATA;
    data.dwItemData = (info.fType & MFT_SEPARATOR)
                          ? (ULONG_PTR)separatorHeight
                          : (ULONG_PTR)((DWORD)itemHeight | shortcutBits << 8 | (DWORD)widestCaption << 16);
    ::SetMenuItemInfo(hMenu, i, TRUE, &data);
  }
}

void MenuXP_OnMeasureItem(MEASUREITEMSTRUCT* mis) {
  if (!mis || mis->CtlType != ODT_MENU) return;
  const DWORD data = (DWORD)mis->itemData;
  mis->itemHeight = (UINT)PackedHeight(data);
  // A zero height byte, as in a data word that was never filled, gives the caption field plus 4.
  // Otherwise 42 is added, the sum of kCaptionLeft and kShortcutRight: 40 + 120 + 42 = 202.
  if (PackedHeight(data) == 0)
    mis->itemWidth = (UINT)(PackedCaption(data) + 4);
  else
    mis->itemWidth = (UINT)(PackedShortcut(data) + PackedCaption(data) + 42);
}

namespace {
BOOL KeyboardCuesOn() {
  // Starts as TRUE so that a failed query leaves the mnemonics underlined.
  BOOL cues = TRUE;
  ::SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &cues, 0);
  return cues;
}

void DrawCheck(CDC& dc, const CRect& r, const CMenuXPItem& item, bool selected) {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  COLORREF fill = item.IsDisabled() ? HlsShift(face, 73, 0)
                  : selected        ? HlsShift(highlight, 50, -50)
                                    : HlsShift(highlight, 70, -57);
  {
    CPenSelect pen(dc.m_hDC, highlight);
    CBrushSelect brush(dc.m_hDC, fill);
    dc.Rectangle(r.left + 1, r.top + 1, r.left + 20, r.bottom - 1);
  }
  CRect mark(r.left + 5, r.top, r.left + 20, r.bottom);
  if (!item.IsRadioCheck()) {
    HBITMAP check = ::LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECK));
    if (!check) return;
    CDC src;
    src.CreateCompatibleDC(&dc);
    HGDIOBJ old = ::SelectObject(src.m_hDC, check);
    // The check bitmap is monochrome: its white bits take the background colour set here, its
    // black bits the text colour DrawItem has already chosen. The tick thus blends into the fill
    // and turns grey with a disabled item.
    COLORREF oldBk = dc.SetBkColor(fill);
    dc.BitBlt(mark.left, r.top + 3, mark.Width(), r.Height(), &src, 0, 0, SRCCOPY);
    dc.SetBkColor(oldBk);
    ::SelectObject(src.m_hDC, old);
    ::DeleteObject(check);
    return;
  }
  const COLORREF dot = item.IsDisabled() ? HlsShift(face, -27, 0) : ::GetSysColor(COLOR_MENUTEXT);
  const int cx = (mark.left + mark.right) / 2, cy = (r.top + r.bottom) / 2;
  {
    CPenSelect pen(dc.m_hDC, dot);
    CBrushSelect brush(dc.m_hDC, dot);
    dc.Ellipse(cx - 4, cy - 3, cx + 3, cy + 4);
  }
  dc.SetPixel(cx + 1, cy + 2, fill);
}

// An item's picture centred in the icon band; the menu colour its cutting put for the key
// colour shows the band.
void DrawImage(CDC& dc, const CRect& r, HBITMAP image) {
  BITMAP b{};
  if (!::GetObjectA(image, sizeof b, &b) || b.bmWidth <= 0 || b.bmHeight <= 0) return;
  CDC src;
  src.CreateCompatibleDC(&dc);
  HGDIOBJ old = ::SelectObject(src.m_hDC, image);
  // A picture larger than the band or the row is cropped, not scaled. A 16 by 16 picture in a
  // 20-high row at left 0 lands at x = 3, y = 2.
  const int w = b.bmWidth < kIconBand - r.left ? b.bmWidth : kIconBand - r.left, h = b.bmHeight < r.Height() ? b.bmHeight : r.Height();
  const int x = r.left + (kIconBand - r.left - w) / 2, y = r.top + (r.Height() - h) / 2;
  dc.TransparentBlt(x, y, w, h, &src, 0, 0, w, h, ::GetSysColor(COLOR_MENU));
  ::SelectObject(src.m_hDC, old);
}

// Paints from back to front: background, then the separator line or the texts, then the mark. An
// item without a caption ends after its background, so it shows neither check nor picture; a
// checked item shows its check in place of its picture.
void DrawItem(CDC& dc, const CRect& r, const CMenuXPItem& item, bool selected, bool noAccel) {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  if (selected) {
    CPenSelect pen(dc.m_hDC, highlight);
    CBrushSelect brush(dc.m_hDC, item.IsDisabled() ? HlsShift(face, 73, 0) : HlsShift(highlight, 70, -57));
    dc.Rectangle(&r);
  } else {
    dc.FillSolidRect(r.left, r.top, kIconBand - r.left, r.Height(), HlsShift(face, 20, 0));
    dc.FillSolidRect(kIconBand, r.top, r.right - kIconBand, r.Height(), HlsShift(face, 75, 0));
  }
  if (item.IsSeparator()) {
    const int m = (r.top + r.bottom) / 2;
    CPenSelect pen(dc.m_hDC, HlsShift(face, -18, 0));
    dc.MoveTo(r.left + kCaptionLeft, m);
    dc.LineTo(r.right - 1, m);
    return;
  }
  const CString caption = item.GetCaption();
  if (caption.IsEmpty()) return;
  dc.SetTextColor(item.IsDisabled() ? HlsShift(face, -18, 0) : ::GetSysColor(COLOR_MENUTEXT));
  dc.SetBkMode(TRANSPARENT);
  // Underlines are hidden only when the system asks for no accelerators and keyboard cues are
  // switched off as well.
  UINT hide = noAccel && !KeyboardCuesOn() ? DT_HIDEPREFIX : 0;
  {
    CBoldFontSelect bold(dc.m_hDC, item.IsDefault());
    CRect text = r;
    text.left += kCaptionLeft;
    dc.DrawText(caption, &text, DT_VCENTER | DT_SINGLELINE | hide);
    const CString shortcut = item.GetShortcut();
    if (!shortcut.IsEmpty()) {
      text.right -= kShortcutRight;
      dc.DrawText(shortcut, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
  }
  if (item.IsChecked())
    DrawCheck(dc, r, item, selected);
  else if (HBITMAP image = item.GetImage())
    DrawImage(dc, r, image);
}
}  // namespace

BOOL MenuXP_OnDrawItem(DRAWITEMSTRUCT* dis) {
  if (!dis || dis->CtlType != ODT_MENU || !::IsMenu((HMENU)dis->hwndItem)) return FALSE;
  CRect r(dis->rcItem);
  CBufferDC dc(dis->hDC, r);
  CMenuXPItem item((HMENU)dis->hwndItem, dis->itemID, FALSE);
  {
    CStockFontSelect font(dc.m_hDC, DEFAULT_GUI_FONT);
    DrawItem(dc, r, item, (dis->itemState & ODS_SELECTED) != 0, (dis->itemState & ODS_NOACCEL) != 0);
  }
  return TRUE;
}

// Answers with the position of the first item whose mnemonic matches, to be executed at once; 0
// tells the system to ignore the key. The character and the caption are both upper-cased, so "a"
// finds "Save &As".
LRESULT MenuXP_OnMenuChar(HMENU hMenu, UINT nChar, UINT nFlags) {
  if (!(nFlags == 0 || ((nFlags & MF_POPUP) && !(nFlags & MF_SYSMENU)))) return 0;
  const char wanted = (char)toupper((unsigned char)nChar);
  const int count = ::GetMenuItemCount(hMenu);
  for (int pos = 0; pos < count; ++pos) {
    CMenuXPItem item(hMenu, pos, TRUE);
    CString caption = item.GetCaption();
    caption.MakeUpper();
    // Starting at length - 2 keeps caption[i + 1] inside the text and skips captions shorter than
    // two characters. An "&" preceded by another belongs to a literal "&&" and does not count.
    for (int i = caption.GetLength() - 2; i >= 0; --i)
      if (caption[i] == '&' && caption[i + 1] == wanted && (i == 0 || caption[i - 1] != '&'))
        return MAKELRESULT(pos, MNC_EXECUTE);
  }
  return 0;
}

// Writes *pResult only when it returns TRUE; on FALSE the caller's value is untouched.
BOOL kr::menuxp::HostMenuChar(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  HMENU menu = (HMENU)lParam;
  if (!::IsMenu(menu) || !IsMenuItemOwnerDraw(menu)) return FALSE;
  *pResult = MenuXP_OnMenuChar(menu, LOWORD(wParam), HIWORD(wParam));
  return TRUE;
}
