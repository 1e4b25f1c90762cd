// The layouts that take the width of their content.
#include "dui/controls/DynLayoutUI.h"

namespace kr::quote::dui {

// Sums the visible items' widths for the horizontal layout, and gives the tab layout the width of
// the page just selected. Both pass the result on as a fixed width.
int CDynHorizontalLayoutUI::GetWidth() const {
  const RECT inset = GetInset();
  int width = inset.left + inset.right;
  for (int i = 0; i < GetCount(); ++i) {
    DuiLib::CControlUI* item = GetItemAt(i);
    if (!item || !item->IsVisible()) continue;
    const RECT& pos = item->GetPos();
    const int placed = pos.right - pos.left;
    // Insets of 2 and 2, an item placed 50 wide and an unplaced one fixed at 30 give 84.
    width += placed != 0 ? placed : item->GetFixedWidth();
  }
  return width;
}

int CDynHorizontalLayoutUI::ResizeToContent() {
  const int width = GetWidth();
  SetFixedWidth(width);
  return width;
}

bool CDynTabLayoutUI::SelectItem(int iIndex) {
  const bool selected = CTabLayoutUI::SelectItem(iIndex);
  if (DuiLib::CControlUI* page = iIndex >= 0 && iIndex < GetCount() ? GetItemAt(iIndex) : nullptr) {
    SetFixedWidth(page->GetWidth());
    if (m_pManager && m_pManager->GetPaintWindow()) ::SendMessageA(m_pManager->GetPaintWindow(), WM_SIZE, 0, 0);
  }
  return selected;
}

}  // namespace kr::quote::dui
