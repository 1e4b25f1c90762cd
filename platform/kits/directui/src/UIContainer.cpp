// Containers and the layouts: items in a column, in a row, or one at a time.
#include <cstdlib>
#include <cstring>

#include "directui/UIControl.h"

namespace DuiLib {

// The items are swapped into a local list first, so a call that comes back here during the deletes
// finds the container already empty. The base destructor, which takes the control itself off the
// manager, runs after this body. Without m_bAutoDestroy the items are only let go and their owner
// must still free them.
CContainerUI::~CContainerUI() {
  // Items go first, while the manager still knows them.
  std::vector<CControlUI*> items;
  items.swap(m_items);
  if (m_bAutoDestroy)
    for (CControlUI* c : items) delete c;
}

// The pointer comes back untyped, so the caller must cast it to the class that goes with the name
// asked for. A name not known here is passed down to the base.
LPVOID CContainerUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "Container") == 0) return this;
  return CControlUI::GetInterface(n);
}

// An index out of range gives nullptr, which RemoveAt and SetFloatPos rely on as their own range
// check.
CControlUI* CContainerUI::GetItemAt(int i) const {
  if (i < 0 || i >= (int)m_items.size()) return nullptr;
  return m_items[(size_t)i];
}

int CContainerUI::GetItemIndex(CControlUI* c) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] == c) return (int)i;
  return -1;
}

bool CContainerUI::Add(CControlUI* c) { return AddAt(c, (int)m_items.size()); }

// An index equal to the item count is allowed and appends; anything past that, or a null item, is
// refused before any state changes.
bool CContainerUI::AddAt(CControlUI* c, int i) {
  if (!c || i < 0 || i > (int)m_items.size()) return false;
  // Without a manager the item still learns its parent, but bInit is false, so its Init does not
  // run yet. SetManager hands the manager on to the items later.
  if (m_pManager) m_pManager->InitControls(c, this);
  else c->SetManager(nullptr, this, false);
  if (!IsVisible()) c->SetInternVisible(false);
  m_items.insert(m_items.begin() + i, c);
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* c) {
  int i = GetItemIndex(c);
  return i >= 0 && RemoveAt(i);
}

// The item leaves the list before it is deleted, so the list never holds a freed pointer. With
// m_bAutoDestroy set, the caller's pointer is dead once this returns true.
bool CContainerUI::RemoveAt(int i) {
  CControlUI* c = GetItemAt(i);
  if (!c) return false;
  m_items.erase(m_items.begin() + i);
  NeedUpdate();
  if (m_bAutoDestroy) delete c;
  return true;
}

void CContainerUI::RemoveAll() {
  std::vector<CControlUI*> items;
  items.swap(m_items);
  if (m_bAutoDestroy)
    for (CControlUI* c : items) delete c;
  NeedUpdate();
}

void CContainerUI::SetInset(RECT rc) {
  m_rcInset = rc;
  NeedUpdate();
}

void CContainerUI::SetChildPadding(int n) {
  m_iChildPadding = n;
  NeedUpdate();
}

// Items keep their own visible flag; they are only told the container's resulting state through
// SetInternVisible. An item hidden by its own flag therefore stays hidden when the container is
// shown again.
void CContainerUI::SetVisible(bool b) {
  if (m_bVisible == b) return;
  CControlUI::SetVisible(b);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool b) {
  CControlUI::SetInternVisible(b);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetManager(CPaintManagerUI* m, CControlUI* p, bool bInit) {
  for (CControlUI* c : m_items) c->SetManager(m, this, bInit);
  CControlUI::SetManager(m, p, bInit);
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if ((uFlags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
  if ((uFlags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
  // Unlike the base check, this one ignores m_bMouseEnabled, so items inside a container that
  // takes no mouse input can still be hit.
  if ((uFlags & UIFIND_HITTEST) && !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))) return nullptr;
  // With UIFIND_ME_FIRST the container is offered to Proc before its items; otherwise it is tried
  // last, so a hit test gives the innermost match.
  if (uFlags & UIFIND_ME_FIRST) {
    if (CControlUI* c = CControlUI::FindControl(Proc, pData, uFlags)) return c;
  }
  if (uFlags & UIFIND_TOP_FIRST) {
    // Painting goes from first to last, so the last item lies on top and is asked first here. The
    // test compares before it decrements, which lets the unsigned index reach 0 and skips an empty
    // list.
    for (size_t i = m_items.size(); i-- > 0;)
      if (CControlUI* c = m_items[i]->FindControl(Proc, pData, uFlags)) return c;
  } else {
    for (CControlUI* item : m_items)
      if (CControlUI* c = item->FindControl(Proc, pData, uFlags)) return c;
  }
  if (!(uFlags & UIFIND_ME_FIRST)) return CControlUI::FindControl(Proc, pData, uFlags);
  return nullptr;
}

namespace {
CControlUI* CALLBACK ByName(CControlUI* c, LPVOID data) {
  return c->GetName() == static_cast<LPCTSTR>(data) ? c : nullptr;
}
}  // namespace

CControlUI* CContainerUI::FindSubControl(LPCTSTR name) {
  if (!name) return nullptr;
  // The search starts at the items, so the container never finds itself. The data passed is a
  // name, so these flags must not include the hit test, which would read it as a point.
  for (CControlUI* item : m_items)
    if (CControlUI* c = item->FindControl(ByName, (LPVOID)name, UIFIND_ALL)) return c;
  return nullptr;
}

void CContainerUI::SetFloatPos(int i) {
  CControlUI* c = GetItemAt(i);
  if (!c || !c->IsVisible() || !c->IsFloat()) return;
  SIZE xy = c->GetFixedXY();
  // The offset counts from the container's outer edge, not from the inset. With the container at
  // 100,50, an offset of 10,20 and a fixed size of 80 by 30, the item gets 110,70,190,100.
  // m_rcItem must already be up to date, which is why each SetPos calls the base first.
  RECT rc{m_rcItem.left + xy.cx, m_rcItem.top + xy.cy, m_rcItem.left + xy.cx + c->GetFixedWidth(),
          m_rcItem.top + xy.cy + c->GetFixedHeight()};
  c->SetPos(rc);
}

// Every visible item that does not float gets the whole inner area less its own padding, so such
// items lie over one another. The column and row layouts replace this.
void CContainerUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  RECT in{rc.left + m_rcInset.left, rc.top + m_rcInset.top, rc.right - m_rcInset.right, rc.bottom - m_rcInset.bottom};
  for (int i = 0; i < (int)m_items.size(); ++i) {
    CControlUI* c = m_items[(size_t)i];
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    RECT p = c->GetPadding();
    c->SetPos(RECT{in.left + p.left, in.top + p.top, in.right - p.right, in.bottom - p.bottom});
  }
}

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT tmp;
  if (!::IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
  CControlUI::DoPaint(hDC, rcPaint);
  // Items that do not fit are cut at the container's edge.
  const int saved = ::SaveDC(hDC);
  ::IntersectClipRect(hDC, tmp.left, tmp.top, tmp.right, tmp.bottom);
  for (CControlUI* c : m_items)
    if (c->IsVisible()) c->DoPaint(hDC, tmp);
  ::RestoreDC(hDC, saved);
}

void CContainerUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  RECT rc;
  if (strcmp(n, "inset") == 0) {
    if (ParseRect(v, &rc)) SetInset(rc);
  } else if (strcmp(n, "childpadding") == 0) {
    SetChildPadding(atoi(v));
  } else {
    CControlUI::SetAttribute(n, v);
  }
}

// ---- column and row ----------------------------------------------------------------

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "VerticalLayout") == 0) return this;
  return CContainerUI::GetInterface(n);
}

namespace {
// Lays the items along one axis: fixed sizes first, what is left shared by the others.
template <bool Vertical>
void LayOut(std::vector<CControlUI*>& items, RECT in, int childPadding, CContainerUI* self,
            void (*floatPos)(CContainerUI*, int)) {
  const int avail = Vertical ? in.bottom - in.top : in.right - in.left;
  const int cross = Vertical ? in.right - in.left : in.bottom - in.top;
  int fixedTotal = 0, adjustable = 0, count = 0;
  // The first pass adds up what is already taken: paddings, fixed sizes and gaps. A main size of 0
  // marks an item that takes a share of the rest. Hidden and floating items take no room and no
  // gap.
  for (CControlUI* c : items) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    SIZE sz = c->EstimateSize(SIZE{in.right - in.left, in.bottom - in.top});
    int main = Vertical ? sz.cy : sz.cx;
    RECT p = c->GetPadding();
    fixedTotal += Vertical ? p.top + p.bottom : p.left + p.right;
    if (main == 0) ++adjustable;
    else fixedTotal += main;
    ++count;
  }
  if (count > 1) fixedTotal += childPadding * (count - 1);
  // With 300 available, items of 50, 0 and 0 and a child padding of 10, 70 is taken and each open
  // item gets (300 - 70) / 2 = 115. They then start at 0, 60 and 185. A remainder of the division
  // stays unused at the end.
  int share = adjustable > 0 ? (avail - fixedTotal) / adjustable : 0;
  if (share < 0) share = 0;
  int pos = Vertical ? in.top : in.left;
  for (int i = 0; i < (int)items.size(); ++i) {
    CControlUI* c = items[(size_t)i];
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      floatPos(self, i);
      continue;
    }
    // This asks for the size again, so EstimateSize must give the same answer in both passes or
    // the shares no longer fit.
    SIZE sz = c->EstimateSize(SIZE{in.right - in.left, in.bottom - in.top});
    RECT p = c->GetPadding();
    int main = Vertical ? sz.cy : sz.cx;
    if (main == 0) main = share;
    int minMain = Vertical ? c->GetMinHeight() : c->GetMinWidth();
    int maxMain = Vertical ? c->GetMaxHeight() : c->GetMaxWidth();
    // The limits are applied after the sharing, and what an item gains or loses here is not spread
    // over the others. The maximum comes last, so it wins over a larger minimum.
    if (main < minMain) main = minMain;
    if (main > maxMain) main = maxMain;
    int side = Vertical ? sz.cx : sz.cy;
    int crossRoom = cross - (Vertical ? p.left + p.right : p.top + p.bottom);
    // An item with no cross size, or one too large, fills the room across; a smaller one stays at
    // the left or top edge.
    if (side == 0 || side > crossRoom) side = crossRoom;
    RECT rc;
    if (Vertical) {
      pos += p.top;
      rc = RECT{in.left + p.left, pos, in.left + p.left + side, pos + main};
      pos += main + p.bottom + childPadding;
    } else {
      pos += p.left;
      rc = RECT{pos, in.top + p.top, pos + main, in.top + p.top + side};
      pos += main + p.right + childPadding;
    }
    c->SetPos(rc);
  }
}
}  // namespace

void CVerticalLayoutUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  RECT in{rc.left + m_rcInset.left, rc.top + m_rcInset.top, rc.right - m_rcInset.right, rc.bottom - m_rcInset.bottom};
  // The lambda captures nothing, so it converts to the plain function pointer that LayOut takes.
  LayOut<true>(m_items, in, m_iChildPadding, this, [](CContainerUI* c, int i) { c->SetFloatPos(i); });
}

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "HorizontalLayout") == 0) return this;
  return CContainerUI::GetInterface(n);
}

void CHorizontalLayoutUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  RECT in{rc.left + m_rcInset.left, rc.top + m_rcInset.top, rc.right - m_rcInset.right, rc.bottom - m_rcInset.bottom};
  LayOut<false>(m_items, in, m_iChildPadding, this, [](CContainerUI* c, int i) { c->SetFloatPos(i); });
}

// ---- one at a time -------------------------------------------------------------------

LPVOID CTabLayoutUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "TabLayout") == 0) return this;
  return CContainerUI::GetInterface(n);
}

bool CTabLayoutUI::Add(CControlUI* c) { return AddAt(c, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* c, int i) {
  if (!CContainerUI::AddAt(c, i)) return false;
  // The first visible item added becomes the current page. Otherwise an insert at or before the
  // current page moves its index: with page 1 current, an insert at 0 makes it 2.
  if (m_iCurSel == -1 && c->IsVisible()) m_iCurSel = GetItemIndex(c);
  else if (i <= m_iCurSel) ++m_iCurSel;
  for (int k = 0; k < GetCount(); ++k) m_items[(size_t)k]->SetVisible(k == m_iCurSel);
  return true;
}

bool CTabLayoutUI::Remove(CControlUI* c) {
  // The index is taken before the removal, since the item may be deleted by it and must not be
  // touched afterwards.
  int i = GetItemIndex(c);
  if (i < 0 || !CContainerUI::RemoveAt(i)) return false;
  // Removing page 0 while page 2 of 4 is current makes the index 1, which is the same page. If the
  // current page was the last, the new last one takes over. Once empty, the index is -1 and
  // SelectItem refuses it.
  if (m_iCurSel >= GetCount()) m_iCurSel = GetCount() - 1;
  else if (i < m_iCurSel) --m_iCurSel;
  SelectItem(m_iCurSel);
  return true;
}

void CTabLayoutUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

// An index without a page is refused and nothing changes. Choosing the page that is already
// current still asks for a layout and sends "tabselect", so a handler may see the same index
// twice.
bool CTabLayoutUI::SelectItem(int i) {
  if (i < 0 || i >= GetCount()) return false;
  m_iCurSel = i;
  for (int k = 0; k < GetCount(); ++k) m_items[(size_t)k]->SetVisible(k == i);
  NeedUpdate();
  if (m_pManager) m_pManager->SendNotify(this, "tabselect", (WPARAM)i);
  return true;
}

// Hidden items are skipped by the container's SetPos, so only the current page is placed. A page
// chosen later gets its position from the layout that SelectItem asks for.
void CTabLayoutUI::SetPos(RECT rc) { CContainerUI::SetPos(rc); }

void CTabLayoutUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  // The pages must already be added when this is applied, because an index past the count is
  // ignored. Text that is not a number counts as 0.
  if (strcmp(n, "selectedid") == 0) SelectItem(atoi(v));
  else CContainerUI::SetAttribute(n, v);
}

}  // namespace DuiLib
