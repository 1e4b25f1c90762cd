// The settings list: drawing, hot zones, in-place editing and the palette's answers.
#include "settings/lists/KqListBox.h"

#include <afxdlgs.h>

#include <evalcore/records.h>

#include "PublicData.h"
#include "SysbenchMessages.h"
#include "controls/palette/FOPopupColorPaletteWnd.h"
#include "dialogs/linestyle/DlgSetLineStyle.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"
#include "settings/ControlColors.h"
#include "settings/lists/settings_lists_res.h"
#include "settings/pages/SysParamSetting.h"

namespace {

// Shows settings as owner-drawn rows and lets the user change them in place. Each row is a heap
// copy of a ListData, owned by m_ayData, with its pointer as the list's item data. A selection
// change with the cursor in the row's hot zone flips a switch, opens a dialog or opens the colour
// palette, depending on the row's kind. The palette answers later by message, and the answer is
// applied to the row selected at that moment. A list made by CreatePopup instead carries an owner
// flag, closes when it loses the focus and can delete itself.
constexpr short kSampleBack = 4, kInfoBack = 83, kInfoFore = 84;
constexpr COLORREF kSelectedFrame = RGB(0, 125, 250);

CPublicData* Data() { return GetZetPublicData(); }

// The fallback covers both a missing settings object and a missing entry, so drawing code needs no
// null checks.
COLORREF Colour(short id, COLORREF fallback) {
  CPublicData* data = Data();
  ColorProperty* c = data ? data->GetColorProperty(id) : nullptr;
  return c ? c->m_lColor : fallback;
}

ColorProperty* ColourOf(int index) { return Data() ? Data()->GetColorProperty((short)index) : nullptr; }
FontProperty* FontOf(int index) { return Data() ? Data()->GetFontProperty((short)index) : nullptr; }
ZetSettingProperty* SettingOf(int index) { return Data() ? Data()->GetSettingProperty((short)index) : nullptr; }

bool IsSwitchRow(const CKqListBox::ListData& r) { return r.nKind == CKqListBox::kSetting && r.nSubKind == 1; }
bool IsLinkOrCommand(const CKqListBox::ListData& r) {
  return r.nKind == CKqListBox::kLink || r.nKind == CKqListBox::kCommand;
}
// Rows of an unknown kind behave as colour rows.
// The settings' colour entry a colour row edits; none for a row with a colour of its own.
ColorProperty* EntryOf(const CKqListBox::ListData& r) {
  // Callers that get null here work with the row's dwValue alone.
  return r.nKind == CKqListBox::kColour && r.nSubKind == CKqListBox::kOwnColour ? nullptr : ColourOf(r.nIndex);
}

// Defined by exclusion so that unknown kinds count as colours, like the default case in
// OnSelChange. The palette handlers test it because dwValue holds something else in other rows,
// such as a style bit in a switch.
bool IsColourRow(const CKqListBox::ListData& r) {
  return r.nKind != CKqListBox::kFont && r.nKind != CKqListBox::kSetting && !IsLinkOrCommand(r) &&
         r.nKind != CKqListBox::kPlain;
}

int WidthOfA(CWnd* wnd, CDC* pDC) {
  CClientDC own(wnd);
  CDC* dc = pDC ? pDC : &own;
  CFont* font = wnd->GetFont();
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  int w = dc->GetTextExtent("A", 1).cx;
  if (old) dc->SelectObject(old);
  return w;
}

// The height is printed as LOGFONT stores it, so a font made with height -12 shows as "-12.".
// Without a font only the name is shown.
CString FontLabel(const FontProperty& f) {
  LOGFONT lf{};
  CString s;
  if (f.m_pFont && f.m_pFont->GetLogFont(&lf))
    s.Format(" %s ( %s,%i. ) ", (LPCTSTR)f.m_strName, lf.lfFaceName, (int)lf.lfHeight);
  else
    s.Format(" %s ", (LPCTSTR)f.m_strName);
  return s;
}

}  // namespace

void RefreshSettingFrames() {
  if (CKqChildFrame* frame = GetActiveChildFrame()) frame->RefreshAllFrames();
}

BEGIN_MESSAGE_MAP(CKqListBox, CListBox)
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_CONTROL_REFLECT(LBN_SELCHANGE, &CKqListBox::OnSelChange)
  ON_CONTROL_REFLECT(LBN_DBLCLK, &CKqListBox::OnDblClk)
  ON_MESSAGE(1244, &CKqListBox::OnPaletteColor)
  ON_MESSAGE(WM_USER + 221, &CKqListBox::OnUserMessage221)
  ON_MESSAGE(1246, &CKqListBox::OnMoreColors)
  ON_MESSAGE(1248, &CKqListBox::OnLineStyle)
  ON_MESSAGE(2025, &CKqListBox::OnSetColour)
  ON_MESSAGE(2028, &CKqListBox::OnSetColour)
  ON_MESSAGE(2029, &CKqListBox::OnSetColour)
  ON_MESSAGE(2030, &CKqListBox::OnFreeRows)
END_MESSAGE_MAP()

CKqListBox::CKqListBox() {
  // Pure red is the mask colour. Image 0 is the cleared check and image 1 the set one, as DrawItem
  // picks them.
  m_images.Create(MAKEINTRESOURCE(IDB_SETTING_CHECKS), 16, 0, RGB(255, 0, 0));
}

CKqListBox::~CKqListBox() {
  ClosePalette();
  RemoveAllItems();
}

void CKqListBox::ClosePalette() {
  if (!m_pPalette) return;
  // The window may already be gone while the object remains, so only a live handle is destroyed
  // but the object is deleted either way.
  if (::IsWindow(m_pPalette->GetSafeHwnd())) m_pPalette->DestroyWindow();
  delete m_pPalette;
  m_pPalette = nullptr;
}

int CKqListBox::AddItem(const ListData& data) {
  auto* copy = new ListData(data);
  m_ayData.Add(copy);
  // The pointer travels in place of a string; an owner-drawn list without LBS_HASSTRINGS keeps it
  // as the item data, which GetRow and DrawItem read back.
  return AddString(reinterpret_cast<LPCTSTR>(copy));
}

int CKqListBox::InsertItem(int nIndex, const ListData& data) {
  auto* copy = new ListData(data);
  // Appended whatever nIndex is: the array only owns the records, and its order need not follow
  // the rows.
  m_ayData.Add(copy);
  return InsertString(nIndex, reinterpret_cast<LPCTSTR>(copy));
}

void CKqListBox::RemoveItem(int nIndex) {
  // Looked up before DeleteString, because afterwards nIndex names the following row. The record
  // is freed only once the list no longer refers to it.
  ListData* row = GetRow(nIndex);
  DeleteString((UINT)nIndex);
  for (INT_PTR i = 0; row && i < m_ayData.GetSize(); ++i) {
    if (m_ayData[i] != row) continue;
    delete row;
    m_ayData.RemoveAt(i);
    break;
  }
}

// Frees the records but leaves the list box's items in place. With the array empty, GetRow answers
// null for them and DrawItem returns early.
void CKqListBox::RemoveAllItems() {
  for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i) delete m_ayData[i];
  m_ayData.RemoveAll();
}

CKqListBox::ListData* CKqListBox::GetRow(int nIndex) const {
  if (!m_hWnd || nIndex < 0 || nIndex >= GetCount()) return nullptr;
  auto data = (ULONG_PTR)GetItemData(nIndex);
  if (data == 0 || data == (ULONG_PTR)-1) return nullptr;
  // Item data counts as a record only if the array owns it, so a stale pointer or a foreign value
  // gives null instead of being dereferenced.
  for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i)
    if ((ULONG_PTR)m_ayData[i] == data) return m_ayData[i];
  return nullptr;
}

void CKqListBox::RepaintRow(int nIndex) {
  CRect r;
  if (GetItemRect(nIndex, r) != LB_ERR) InvalidateRect(r, FALSE);
}

// Writes the colour to the row and, where there is one, to the settings entry, so the swatch and
// the stored setting agree. The frames are refreshed even when no row is selected.
void CKqListBox::SetCurrentColor(COLORREF colour) {
  int sel = GetCurSel();
  if (ListData* row = GetRow(sel)) {
    row->dwValue = colour;
    RepaintRow(sel);
    if (ColorProperty* c = EntryOf(*row)) c->m_lColor = colour;
  }
  RefreshSettingFrames();
}

BOOL CKqListBox::CreatePopup(int* pFlag, DWORD dwStyle, const RECT& rect, CWnd* pParent) {
  // A non-null flag pointer is what marks this list as a pop-up in OnKillFocus, OnDblClk,
  // OnKeyDown and PostNcDestroy.
  m_pOwnerFlag = pFlag;
  m_pOwner = pParent;
  if (!CWnd::CreateEx(WS_EX_TOPMOST, "LISTBOX", nullptr, dwStyle, rect, pParent, 0)) return FALSE;
  // A single value sets repeating tab stops, here every 30 dialog units.
  int stop = 30;
  SendMessage(LB_SETTABSTOPS, 1, (LPARAM)&stop);
  ModifyStyle(WS_CHILD, WS_POPUP);
  ::SetParent(m_hWnd, nullptr);
  return TRUE;
}

int CKqListBox::SwatchWidth(const ListData& row, CDC* pDC) const {
  if (IsLinkOrCommand(row)) return 0;
  // 18 leaves exactly the 16-pixel check image after DrawItem takes one pixel off each side.
  if ((row.nKind == kSetting || row.nKind == kFont) && row.nSubKind == 1) return 18;
  if (row.nKind == kSetting || row.nKind == kFont) return 10 * WidthOfA(const_cast<CKqListBox*>(this), pDC);
  return 60;
}

int CKqListBox::HotZoneWidth(const ListData& row, CDC* pDC) const {
  // Links and commands have no swatch, so they get a clickable zone of their own, six letters
  // wide.
  if (IsLinkOrCommand(row)) return 6 * WidthOfA(const_cast<CKqListBox*>(this), pDC);
  return SwatchWidth(row, pDC);
}

bool CKqListBox::UsesInfoBackground() const {
  const int id = m_hWnd ? GetDlgCtrlID() : 0;
  return id == 10136 || id == 10214;
}

void CKqListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  CFont* font = nullptr;
  // This one list is measured with a font from the settings; the others use the window's font. If
  // no metrics can be read, the height is 16.
  if (m_hWnd && GetDlgCtrlID() == 10136) {
    if (FontProperty* f = FontOf(2009)) font = f->GetFont();
  } else if (m_hWnd) {
    font = GetFont();
  }
  TEXTMETRIC tm{};
  if (m_hWnd) {
    CClientDC dc(this);
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
  }
  lpMIS->itemHeight = (UINT)(tm.tmHeight + tm.tmExternalLeading > 0 ? tm.tmHeight + tm.tmExternalLeading : 16);
}

// Orders rows by dwValue: 5 against 9 gives d = -4 and so -1. A missing record compares as equal.
int CKqListBox::CompareItem(LPCOMPAREITEMSTRUCT lpCIS) {
  auto* a = reinterpret_cast<const ListData*>(lpCIS->itemData1);
  auto* b = reinterpret_cast<const ListData*>(lpCIS->itemData2);
  if (!a || !b) return 0;
  const int d = (int)(a->dwValue - b->dwValue);
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

void CKqListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  auto data = (ULONG_PTR)lpDIS->itemData;
  if (data == 0 || data == (ULONG_PTR)-1 || m_ayData.IsEmpty()) return;
  const ListData& row = *reinterpret_cast<const ListData*>(data);
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CRect item(lpDIS->rcItem);
  CRect swatch = item;
  swatch.right = swatch.left + SwatchWidth(row, dc);
  swatch.DeflateRect(1, 1);

  // For these kinds dwValue is not a colour, so the swatch takes the sample background instead.
  const bool sample = row.nKind == kFont || row.nKind == kSetting || IsLinkOrCommand(row);
  const COLORREF fill = sample ? Colour(kSampleBack, RGB(0, 0, 0)) : (COLORREF)row.dwValue;
  CPublicData* pub = Data();
  // A zero width becomes -2 after deflating, so links and commands skip the swatch.
  if (swatch.Width() > 0) {
    if (IsSwitchRow(row)) {
      dc->FillSolidRect(swatch, fill);
      // The cast through int32_t sign-extends the 32-bit value, as the fallback in OnSelChange
      // does, so both work with the same bit.
      const int on = pub && pub->IsStyle((int64_t)(int32_t)row.dwValue) ? 1 : 0;
      m_images.Draw(dc, on, swatch.TopLeft(), ILD_TRANSPARENT);
    } else if (row.nKind == kSetting || row.nKind == kFont) {
      dc->FillSolidRect(swatch, fill);
      const COLORREF old = dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
      dc->DrawText(row.nKind == kSetting ? "设置" : "字体设置", -1, swatch, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      dc->SetTextColor(old);
    } else if (!sample) {
      dc->FillSolidRect(swatch, fill);
      dc->DrawEdge(swatch, EDGE_RAISED, BF_RECT);
      ColorProperty* c = EntryOf(row);
      // Only entries with a pen style and a width show a line sample. It covers the middle of the
      // swatch: a width of 58 gives offsets 11 to 46.
      if (c && c->m_nPenStyle > -1 && c->m_nWidth > 0) {
        CPen pen(c->m_nPenStyle, c->m_nWidth, c->GetInvertColor());
        CPen* oldPen = dc->SelectObject(&pen);
        const int y = swatch.top + swatch.Height() / 2;
        dc->MoveTo(swatch.left + swatch.Width() / 5, y);
        dc->LineTo(swatch.left + swatch.Width() * 4 / 5, y);
        // The pen has to leave the DC before it goes out of scope, since a selected GDI object
        // cannot be deleted.
        dc->SelectObject(oldPen);
      }
    }
  }

  // For sub-kind 2 the value is read from the settings at each draw, so a repaint is enough to
  // show a change.
  CString label = row.strText;
  if (row.nKind == kSetting && row.nSubKind == 2)
    if (ZetSettingProperty* s = SettingOf(row.nIndex)) label += ": " + s->m_strValue;
  if (!label.IsEmpty()) {
    CRect text = item;
    // The added pixel undoes the deflation, so a row without a swatch starts its text at the
    // item's left edge.
    text.left = swatch.right + 1;
    // A link with dwValue 0 sends nothing when Enter is pressed and is drawn as ordinary black
    // text.
    const bool infoText = (row.nKind == kLink && row.dwValue != 0) || row.nKind == kCommand;
    const COLORREF old = dc->SetTextColor(infoText ? Colour(kInfoFore, RGB(0, 0, 0)) : RGB(0, 0, 0));
    CFont* font = GetFont();
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    dc->DrawText(label, -1, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (oldFont) dc->SelectObject(oldFont);
    dc->SetTextColor(old);
  }

  const bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
  if (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    COLORREF frame = kSelectedFrame;
    // The row's background is not filled here, so a lost selection is erased by drawing the frame
    // again in the colour behind the row.
    if (!selected) frame = IsLinkOrCommand(row) ? Colour(kInfoBack, RGB(255, 255, 255)) : RGB(255, 255, 255);
    if (selected || (lpDIS->itemAction & ODA_SELECT)) {
      CBrush brush(frame);
      dc->FrameRect(item, &brush);
    }
  }
  dc->SetBkMode(oldMode);
}

void CKqListBox::PostNcDestroy() {
  // Applies only to pop-ups whose creator set the flag, and they must have been allocated with
  // new. Clearing the flag tells the creator that the list is gone; no member may be touched after
  // the delete.
  if (m_pOwnerFlag && *m_pOwnerFlag) {
    *m_pOwnerFlag = 0;
    delete this;
  }
}

void CKqListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  CListBox::OnLButtonDown(nFlags, point);
  // The parent gets a pointer to the point, not packed coordinates. It is valid only during the
  // call, which SendMessage guarantees by waiting.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_LBUTTONDOWN, 1, (LPARAM)&point);
}

void CKqListBox::OnRButtonDown(UINT nFlags, CPoint point) { CListBox::OnRButtonDown(nFlags, point); }

void CKqListBox::OnKillFocus(CWnd* pNewWnd) {
  CListBox::OnKillFocus(pNewWnd);
  // Must stay last: destroying the window can end in PostNcDestroy deleting this object.
  if (m_pOwnerFlag) DestroyWindow();
}

void CKqListBox::OnPaint() {
  // An empty list gets no DrawItem calls, so its info background is painted here; otherwise the
  // control paints itself.
  if (UsesInfoBackground() && GetCount() == 0) {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(rc);
    dc.FillSolidRect(rc, Colour(kInfoBack, RGB(255, 255, 255)));
    return;
  }
  Default();
}

BOOL CKqListBox::OnEraseBkgnd(CDC* pDC) {
  if (!UsesInfoBackground()) return CListBox::OnEraseBkgnd(pDC);
  CRect rc;
  GetClientRect(rc);
  pDC->FillSolidRect(rc, Colour(kInfoBack, RGB(255, 255, 255)));
  return TRUE;
}

// Arrow keys also raise this notification. The parent hears of every selected record, but the row
// acts only if the cursor lies in its hot zone.
void CKqListBox::OnSelChange() {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  const int sel = GetCurSel();
  ListData* row = GetRow(sel);
  if (!row) return;
  CRect hot;
  GetItemRect(sel, hot);
  hot.right = hot.left + HotZoneWidth(*row, nullptr);
  // Here 2025 carries the record's pointer; the same number arriving at this list carries a colour
  // (OnSetColour).
  if (CWnd* parent = GetParent()) parent->SendMessage(2025, (WPARAM)row, 0);
  if (!hot.PtInRect(cursor)) return;

  switch (row->nKind) {
    case kCommand:
      if (CKqChildFrame* frame = GetActiveChildFrame())
        if (CView* view = frame->GetActivePageView()) view->SendMessage(WM_COMMAND, 30012);
      return;
    case kLink:
    case kPlain: return;
    case kSetting:
      if (row->nSubKind == 1) {
        if (CPublicData* pub = Data()) {
          ZetSettingProperty* s = SettingOf(row->nIndex);
          // The setting's key comes first because dwValue is zeroed when the switch goes off and
          // could not turn it on again.
          const int64_t bit = s ? (int64_t)s->m_lKey : (int64_t)(int32_t)row->dwValue;
          if (pub->IsStyle(bit)) {
            pub->RemoveStyle(bit);
            row->dwValue = 0;
          } else {
            row->dwValue = (DWORD)bit;
            pub->AddStyle(bit);
          }
        }
        RepaintRow(sel);
      } else if (row->nSubKind == 2) {
        CSysParamSetting page(294, this);
        page.m_pFocusEntry = SettingOf(row->nIndex);
        page.DoModal();
        // The label contains the setting's value, which the page may have changed.
        RepaintRow(sel);
        RefreshSettingFrames();
      }
      return;
    case kFont: EditFont(sel, *row); return;
    default: OpenPalette(sel, hot); return;
  }
}

void CKqListBox::EditFont(int nRow, ListData& row) {
  FontProperty* f = FontOf(row.nIndex);
  if (!f) return;
  LOGFONT lf{};
  if (f->m_pFont) f->m_pFont->GetLogFont(&lf);
  CFontDialog dlg(f->m_pFont ? &lf : nullptr, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
  if (dlg.DoModal() != IDOK) return;
  LOGFONT chosen{};
  dlg.GetCurrentFont(&chosen);
  auto* font = new CFont;
  // The new font is created before the old one is deleted, so a failure leaves the property with
  // its working font.
  if (!font->CreateFontIndirect(&chosen)) {
    delete font;
    return;
  }
  // The property owns its font as a heap object, replaced and freed here.
  delete f->m_pFont;
  f->m_pFont = font;
  ApplyTipLook();
  row.strText = FontLabel(*f);
  RepaintRow(nRow);
  RefreshSettingFrames();
}

// The row must exist: GetRow's result is used unchecked, and OnSelChange has already tested it.
void CKqListBox::OpenPalette(int nRow, const CRect& hot) {
  ClosePalette();
  ColorProperty* c = EntryOf(*GetRow(nRow));
  CRect anchor = hot;
  // The palette is a top-level window, so its anchor has to be in screen coordinates.
  ClientToScreen(&anchor);
  m_pPalette = new CFOPopupColorPaletteWnd;
  const COLORREF start = c ? c->m_lColor : (COLORREF)GetRow(nRow)->dwValue;
  if (!m_pPalette->CreatePopup(WS_VISIBLE | WS_POPUP, &anchor, this, start, 300, 200, 0)) {
    // Resetting the pointer keeps a later ClosePalette from touching the deleted object.
    delete m_pPalette;
    m_pPalette = nullptr;
    return;
  }
  // A row with its own colour has no settings entry to hold a line style, so the button is off for
  // it.
  m_pPalette->ShowLineStyleButton(c && c->m_nPenStyle > -1, TRUE);
  RepaintRow(nRow);
}

LRESULT CKqListBox::OnPaletteColor(WPARAM wParam, LPARAM) {
  const int sel = GetCurSel();
  ListData* row = GetRow(sel);
  // The selection may have moved to another kind of row since the palette opened; such an answer
  // is dropped.
  if (!row || !IsColourRow(*row)) return 1;
  row->dwValue = (DWORD)wParam;
  if (ColorProperty* c = EntryOf(*row)) c->m_lColor = (COLORREF)wParam;
  RepaintRow(sel);
  RefreshSettingFrames();
  return 1;
}

LRESULT CKqListBox::OnUserMessage221(WPARAM, LPARAM) { return 1; }

LRESULT CKqListBox::OnMoreColors(WPARAM, LPARAM) {
  const int sel = GetCurSel();
  ListData* row = GetRow(sel);
  if (!row || !IsColourRow(*row)) return 1;
  ColorProperty* c = EntryOf(*row);
  CColorDialog dlg(c ? c->m_lColor : (COLORREF)row->dwValue, CC_FULLOPEN, this);
  // Cancelling leaves both the row and the settings entry as they were.
  if (dlg.DoModal() != IDOK) return 1;
  row->dwValue = dlg.GetColor();
  if (c) c->m_lColor = dlg.GetColor();
  RepaintRow(sel);
  RefreshSettingFrames();
  return 1;
}

LRESULT CKqListBox::OnLineStyle(WPARAM, LPARAM) {
  const int sel = GetCurSel();
  ListData* row = GetRow(sel);
  if (!row || !IsColourRow(*row)) return 0;
  ColorProperty* c = EntryOf(*row);
  // The style is edited in the settings entry itself, so a row without one has nothing to change.
  if (!c) return 0;
  CDlgSetLineStyle dlg(c, this);
  if (dlg.DoModal() != IDOK) return 0;
  RepaintRow(sel);
  RefreshSettingFrames();
  return 0;
}

LRESULT CKqListBox::OnSetColour(WPARAM wParam, LPARAM) {
  SetCurrentColor((COLORREF)wParam);
  return 1;
}

// Lets another window release the records by message, without calling the class.
LRESULT CKqListBox::OnFreeRows(WPARAM, LPARAM) {
  RemoveAllItems();
  return 0;
}

void CKqListBox::OnDblClk() {
  if (m_pOwnerFlag) {
    const int sel = GetCurSel();
    if (sel < 0) return;
    // A pop-up list of plain strings holds no records: the row's own text then.
    CString text;
    if (ListData* row = GetRow(sel))
      text = row->strText;
    else if (!(GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (GetStyle() & LBS_HASSTRINGS))
      GetText(sel, text);
    // The frame reads the chosen name as a key record's text.
    KqCurKeyInfo key;
    // The record lives on the stack, which is enough because SendMessage returns only after the
    // frame has handled it.
    key.Copy((LPCSTR)text);
    if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(JW_USER_DRAGDATA, 4102, (LPARAM)&key);
    return;
  }
  // In an ordinary list a double click becomes Enter, so both share OnKeyDown. There is no loop:
  // OnKeyDown calls back here only for pop-ups, which return above.
  SendMessage(WM_KEYDOWN, VK_RETURN, 0);
}

void CKqListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const int sel = GetCurSel();
  ListData* row = GetRow(sel);
  if (sel >= 0 && m_pOwnerFlag) {
    if (nChar == VK_RETURN) {
      OnDblClk();
      return;
    }
    // Escape is swallowed in a pop-up with a selection; the list closes on losing the focus.
    if (nChar == VK_ESCAPE) return;
  }
  // Rows other than links and commands keep the list box's normal keyboard handling.
  if (!row || !IsLinkOrCommand(*row)) {
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  if (nChar == VK_RETURN) {
    if (row->nKind == kCommand) {
      if (CKqChildFrame* frame = GetActiveChildFrame())
        if (CView* view = frame->GetActivePageView()) view->SendMessage(WM_COMMAND, 30012);
    } else if (row->dwValue) {
      if (CWnd* parent = GetParent()) parent->SendMessage(g_nNotifyMessage, (WPARAM)this, (LPARAM)row->dwValue);
    }
    return;
  }
  // Up and Down only move the selection. Other keys also go to the cut-page view, which is made
  // active first, and then still reach the list box.
  if (nChar != VK_UP && nChar != VK_DOWN) {
    if (CKqChildFrame* frame = GetActiveChildFrame()) {
      if (CView* view = frame->GetActiveCutPageView()) {
        frame->SetActiveView(view);
        view->SendMessage(WM_KEYDOWN, nChar, (LPARAM)0xFFFF0000);
      }
    }
  }
  CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}
