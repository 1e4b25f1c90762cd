// The line style combo box: item records, selection by value or object, and the pictures.
#include "controls/LineStyleComboBox.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CLineStyleComboBox, CComboBox)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CLineStyleComboBox::CLineStyleComboBox() = default;
CLineStyleComboBox::~CLineStyleComboBox() = default;

int CLineStyleComboBox::OnCreate(LPCREATESTRUCT lpcs) {
  if (CComboBox::OnCreate(lpcs) == -1) return -1;
  return 0;
}

int CLineStyleComboBox::AddItem(const Item& item) {
  auto copy = std::make_unique<Item>(item);
  // The caller's record may fill all 32 bytes of the name, so the copy is terminated here before
  // anything reads it as a string.
  copy->m_szName[sizeof copy->m_szName - 1] = '\0';
  // Without strings the list takes the item data as the item itself.
  const int index = (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)copy.get());
  // On failure the local pointer frees the copy, and m_items stays unchanged.
  if (index < 0) return index;
  SetItemDataPtr(index, copy.get());
  // Moving the unique_ptr does not move the record, so the address held by the list stays valid
  // even when the vector grows.
  m_items.push_back(std::move(copy));
  return index;
}

int CLineStyleComboBox::AddValue(int32_t value, const char* name, void* object) {
  Item item{};
  item.m_nValue = value;
  // At most 31 characters are copied; the zeroed record supplies the terminator.
  if (name != nullptr) std::strncpy(item.m_szName, name, sizeof item.m_szName - 1);
  item.m_pObject = object;
  return AddItem(item);
}

CLineStyleComboBox::Item* CLineStyleComboBox::GetItemRecord(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  void* data = GetItemDataPtr(index);
  // GetItemDataPtr reports an error as -1, which must not be taken for a record address.
  if (data == nullptr || data == (void*)(intptr_t)-1) return nullptr;
  return static_cast<Item*>(data);
}

int CLineStyleComboBox::SelectByValue(const Item& item) { return SelectByValue(item.m_nValue); }

int CLineStyleComboBox::SelectByValue(int32_t value) {
  for (int i = 0; i < GetCount(); ++i) {
    const Item* r = GetItemRecord(i);
    if (r != nullptr && r->m_nValue == value) {
      SetCurSel(i);
      return i;
    }
  }
  // No match clears the selection instead of leaving the earlier one standing.
  SetCurSel(-1);
  return -1;
}

int CLineStyleComboBox::SelectByObject(const void* object) {
  for (int i = 0; i < GetCount(); ++i) {
    const Item* r = GetItemRecord(i);
    // A null object matches the first item that was added without one.
    if (r != nullptr && r->m_pObject == object) {
      SetCurSel(i);
      return i;
    }
  }
  SetCurSel(-1);
  return -1;
}

bool CLineStyleComboBox::GetSelectedValue(int32_t& value) const {
  // With nothing selected GetCurSel gives -1, which GetItemRecord turns into null; value is then
  // left untouched.
  const Item* r = GetItemRecord(GetCurSel());
  if (r == nullptr) return false;
  value = r->m_nValue;
  return true;
}

void CLineStyleComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  CClientDC dc(this);
  CFont* font = GetFont();
  CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  if (old != nullptr) dc.SelectObject(old);
  // Every row is one text line of the control's font high, and the pictures in DrawItem are scaled
  // to that height.
  lpMIS->itemHeight = (UINT)(tm.tmHeight + tm.tmExternalLeading);
}

int CLineStyleComboBox::CompareItem(LPCOMPAREITEMSTRUCT lpCIS) {
  const auto* a = reinterpret_cast<const Item*>(lpCIS->itemData1);
  const auto* b = reinterpret_cast<const Item*>(lpCIS->itemData2);
  if (a == nullptr || b == nullptr) return 0;
  // Items rank by value in ascending order and names play no part. Colours compare as plain
  // numbers, so red, 255, comes before blue, 16711680.
  return a->m_nValue < b->m_nValue ? -1 : a->m_nValue > b->m_nValue ? 1 : 0;
}

void CLineStyleComboBox::DeleteItem(LPDELETEITEMSTRUCT lpDIS) {
  const auto* record = reinterpret_cast<const Item*>(lpDIS->itemData);
  // The record is found by address and freed with its vector entry, so pointers from GetItemRecord
  // to it end here. An unknown address changes nothing.
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [&](const auto& p) { return p.get() == record; }),
                m_items.end());
}

void CLineStyleComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  // An empty list can still ask for drawing, for instance to show the focus, and then there is no
  // record to read.
  if (lpDIS->itemData == (ULONG_PTR)-1 || lpDIS->itemData == 0) return;
  const auto* record = reinterpret_cast<const Item*>(lpDIS->itemData);
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  // Transparent mode keeps the gaps of dashed pens and the ground behind the name from being
  // filled with the background colour.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CRect rect = lpDIS->rcItem;
  const int h = rect.Height();
  const bool named = record->m_szName[0] != '\0';
  // A named item gets a roughly square picture, an unnamed one the full row. In a row 16 high and
  // 120 wide, w is 14 or 118, and the name starts at 16.
  const int w = named ? h - 2 : rect.Width() - 2;

  if (m_nKind == kColour) {
    CBrush brush;
    brush.CreateSolidBrush((COLORREF)record->m_nValue);
    CBrush* old = dc->SelectObject(&brush);
    CRect box(rect.left, rect.top, rect.left + w, rect.bottom);
    box.DeflateRect(1, 1);
    dc->Rectangle(&box);
    // The old brush goes back before the local one is destroyed, because GDI does not delete an
    // object that is still selected. The other branches do the same.
    dc->SelectObject(old);
  } else if (m_nKind == kPenStyle) {
    CPen pen;
    // The dash styles take effect only at a pen width of 1.
    pen.CreatePen(record->m_nValue, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    const int y = rect.top + h / 2;
    dc->MoveTo(rect.left + 1, y);
    dc->LineTo(rect.left + w, y);
    dc->SelectObject(old);
  } else {
    const int t = std::max<int>(1, record->m_nValue);
    CBrush brush;
    brush.CreateSolidBrush(RGB(0, 0, 0));
    CBrush* old = dc->SelectObject(&brush);
    // This centres the bar: with a height of 16 and a width value of 3, top is 6 and the bar
    // covers rows 6 to 8.
    const int top = rect.top + (h - t) / 2;
    dc->Rectangle(rect.left + 1, top, rect.left + 1 + w, top + t);
    dc->SelectObject(old);
  }

  if (named) {
    CRect text = rect;
    text.left += h;
    CFont* font = GetFont();
    CFont* oldFont = font != nullptr ? dc->SelectObject(font) : nullptr;
    const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
    dc->DrawText(record->m_szName, (int)strnlen(record->m_szName, sizeof record->m_szName), &text,
                 DT_SINGLELINE | DT_VCENTER);
    dc->SetTextColor(oldColour);
    if (oldFont != nullptr) dc->SelectObject(oldFont);
  }

  const bool chosen = (lpDIS->itemState & ODS_SELECTED) != 0;
  // The frame is drawn on a full draw or a selection change; a mere focus change leaves it as it
  // is.
  if (chosen && (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
    CBrush frame;
    frame.CreateSolidBrush(kSelectedFrame);
    dc->FrameRect(&rect, &frame);
  } else if (!chosen && (lpDIS->itemAction & ODA_SELECT) != 0) {
    // When an item loses the selection, a white frame paints over the coloured one. The pictures
    // keep one pixel away from the edge, so they survive it.
    CBrush frame;
    frame.CreateSolidBrush(RGB(255, 255, 255));
    dc->FrameRect(&rect, &frame);
  }
  dc->SetBkMode(oldMode);
}
