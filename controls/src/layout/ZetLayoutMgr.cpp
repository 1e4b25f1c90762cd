// The layout manager: counted pane handles, the factories, sizing the host, the background
// and the window placement.
#include "ZetLayoutMgr.h"

#include "GlobalData.h"

#include <algorithm>
#include <cstring>

using Mgr = CZetLayoutMgr;

// The placement is stored as the 32-bit record's bytes, which this system's record matches.
static_assert(sizeof(WINDOWPLACEMENT) == 44, "the stored placement is 44 bytes");

// Stands for "no window" in the spacer factories. Its type selects the CWnd* overload of item; a
// bare 0 would fit the id overload as well.
CWnd* CZetLayoutMgr::paneNull = nullptr;

// ---- handles --------------------------------------------------------------------------------

namespace {
// Every handle to a pane holds its one record; the last to let go frees the pane.
Mgr::PaneHolder* Hold(Mgr::PaneHolder* holder) {
  // An empty handle has no record, so null passes through here and in LetGo.
  if (holder) holder->AddRef();
  return holder;
}
void LetGo(Mgr::PaneHolder* holder) {
  if (holder) holder->Release();
}
// The new record is held before the old one is released. In the other order, assigning a handle to
// itself while it is the last one would free the pane before it is held again.
void Assign(Mgr::PaneHolder*& mine, Mgr::PaneHolder* other) {
  Hold(other);
  LetGo(mine);
  mine = other;
}
}  // namespace

// Wrapping a raw pane starts a new record, so a pane may be wrapped once and its handle copied
// from then on. A second wrapping would count apart from the first, and both would free the pane.
Mgr::CPaneBase::CPaneBase(PaneBase* pPane) : m_pHolder(Hold(pPane ? new PaneHolder(pPane) : nullptr)) {}
Mgr::CPaneBase::CPaneBase(PaneHolder* pHolder) : m_pHolder(Hold(pHolder)) {}
Mgr::CPaneBase::CPaneBase(const CPaneBase& other) : CPaneBase(other.m_pHolder) {}
Mgr::CPaneBase::~CPaneBase() { LetGo(m_pHolder); }
Mgr::CPaneBase& Mgr::CPaneBase::operator=(const CPaneBase& other) {
  Assign(m_pHolder, other.m_pHolder);
  return *this;
}

Mgr::CPane::CPane(Pane* pPane) : m_pHolder(Hold(pPane ? new PaneHolder(pPane) : nullptr)) {}
Mgr::CPane::CPane(const CPane& other) : m_pHolder(Hold(other.m_pHolder)) {}
Mgr::CPane::~CPane() { LetGo(m_pHolder); }
Mgr::CPane& Mgr::CPane::operator=(const CPane& other) {
  Assign(m_pHolder, other.m_pHolder);
  return *this;
}
Mgr::Pane* Mgr::CPane::GetPane() const {
  // The record stores a PaneBase pointer; the cast relies on this handle's record having been made
  // from a Pane.
  return m_pHolder ? static_cast<Pane*>(m_pHolder->m_pPane) : nullptr;
}
// Both kinds of handle share one record, so the pane lives until the last of either kind is gone.
Mgr::CPaneBase Mgr::CPane::ConvertBase() const { return CPaneBase(m_pHolder); }
Mgr::CPane& Mgr::CPane::operator<<(const CPaneBase& item) {
  // Adding to an empty handle does nothing, and the handle is returned either way so that calls
  // can be chained.
  if (GetPane()) GetPane()->addPane(item);
  return *this;
}
Mgr::CPane& Mgr::CPane::operator<<(const CPane& pane) {
  // Passes on the sub-pane's own mode and cross size, so the values given to the factory survive
  // the adding.
  if (GetPane() && pane.GetPane()) GetPane()->addPane(pane, pane->modeResize(), pane->m_nCross);
  return *this;
}

// ---- building -------------------------------------------------------------------------------

bool Mgr::Pane::addItem(CWnd* pWnd, DWORD modeResize, int sizeX, int sizeY, int sizeXMin, int sizeYMin) {
  // The add functions let the owner build the item and then append it, so a pane must have an
  // owner before it is filled.
  return addPane(m_pOwner->item(pWnd, modeResize, sizeX, sizeY, sizeXMin, sizeYMin));
}
bool Mgr::Pane::addItem(UINT nID, DWORD modeResize, int sizeX, int sizeY, int sizeXMin, int sizeYMin) {
  return addPane(m_pOwner->item(nID, modeResize, sizeX, sizeY, sizeXMin, sizeYMin));
}
// Spacers are given this pane's orientation so that they take their space along it.
bool Mgr::Pane::addItemFixed(int size) { return addPane(m_pOwner->itemFixed(m_nOrient, size)); }
bool Mgr::Pane::addItemGrowing() { return addPane(m_pOwner->itemGrowing(m_nOrient)); }
bool Mgr::Pane::addItemSpaceBetween(CWnd* pWndFirst, CWnd* pWndSecond) {
  return addPane(m_pOwner->itemSpaceBetween(m_nOrient, pWndFirst, pWndSecond));
}
bool Mgr::Pane::addItemSpaceBetween(UINT nIDFirst, UINT nIDSecond) {
  return addPane(m_pOwner->itemSpaceBetween(m_nOrient, nIDFirst, nIDSecond));
}
bool Mgr::Pane::addItemSpaceLike(CWnd* pWnd) { return addPane(m_pOwner->itemSpaceLike(m_nOrient, pWnd)); }
bool Mgr::Pane::addItemSpaceLike(UINT nID) { return addPane(m_pOwner->itemSpaceLike(m_nOrient, nID)); }

bool Mgr::Pane::addPane(const CPaneBase& item) {
  // Items are laid out in the order they are added. The handle must not be empty, because the
  // sizing code calls through it unchecked.
  m_items.push_back(item);
  return true;
}

// Adds a sub-pane that runs across this one, settling its mode and cross size first. An empty
// handle is refused.
bool Mgr::Pane::addPane(const CPane& pane, DWORD modeResize, int sizeSecondary) {
  Pane* sub = pane.GetPane();
  if (!sub) return false;
  if (sub->getOrientation() == m_nOrient) {
    // Two rows side by side would be one row: the sub-pane goes into a column of its own.
    CPane wrap = m_pOwner->pane(m_nOrient == HORIZONTAL ? VERTICAL : HORIZONTAL, GREEDY, 0, 0, 0);
    // The wrapper has no gap or margin and so adds no space. The sub-pane keeps its own mode,
    // while the requested mode goes to the wrapper. The wrapper lies across this pane, so the call
    // below cannot wrap a second time.
    wrap->addPane(pane.ConvertBase());
    return addPane(wrap, modeResize, sizeSecondary);
  }
  sub->m_nMode = modeResize;
  const bool horz = m_nOrient == HORIZONTAL;
  const DWORD fixedBit = horz ? FIXED_W : FIXED_H, relBit = horz ? REL_W : REL_H;
  if (modeResize & fixedBit) {
    // A fixed pane given no size is frozen at its present minimum, so its items have to be in it
    // before it is added: adding it empty would freeze it at twice its margin.
    if (sizeSecondary == 0) sub->m_nCross = horz ? sub->getMinConstrainHorz() : sub->getMinConstrainVert();
  } else if (modeResize & relBit) {
    // For a relative pane the cross size is a percentage, and it is at least 5: passing 0 gives 5
    // percent of the parent's space.
    sub->m_nCross = std::max(5, sizeSecondary);
  }
  return addPane(pane.ConvertBase());
}

CZetLayoutMgr::CZetLayoutMgr() = default;
CZetLayoutMgr::CZetLayoutMgr(CWnd* pWnd) : m_pHost(pWnd) {}
CZetLayoutMgr::~CZetLayoutMgr() = default;

// Finds a direct child of the host by id; null when the host has no window yet or no such child.
HWND CZetLayoutMgr::ChildOf(UINT nID) const {
  HWND host = m_pHost ? m_pHost->GetSafeHwnd() : nullptr;
  return host ? ::GetDlgItem(host, (int)nID) : nullptr;
}

Mgr::CPane CZetLayoutMgr::CreateRoot(layOrientation orientation, int, int sizeExtraBorder) {
  // The returned handle shares the root's record, so items added through it belong to the tree in
  // m_root. An earlier root is let go here. The root's items are 5 apart.
  m_root = CPane(new Pane(this, orientation, 5, sizeExtraBorder));
  return m_root;
}

Mgr::CPane CZetLayoutMgr::pane(layOrientation orientation, DWORD modeResize, int sizeBorder, int sizeExtraBorder,
                               int sizeSecondary) {
  auto* p = new Pane(this, orientation, sizeBorder, sizeExtraBorder);
  // Replaces the GREEDY mode that the constructor sets. The cross size that follows is read as
  // pixels under a FIXED mode and as a percentage under a REL mode.
  p->m_nMode = modeResize;
  p->m_nCross = sizeSecondary;
  return CPane(p);
}

Mgr::CPane CZetLayoutMgr::paneTab(CTabCtrl* pTab, layOrientation orientation, DWORD modeResize, int sizeBorder,
                                  int sizeExtraBorder, int sizeSecondary) {
  auto* p = new PaneTab(pTab, this, orientation, sizeBorder, sizeExtraBorder);
  p->m_nMode = modeResize;
  p->m_nCross = sizeSecondary;
  return CPane(p);
}

Mgr::CPane CZetLayoutMgr::paneCtrl(CWnd* pCtrl, layOrientation orientation, DWORD modeResize, int sizeBorder,
                                   int sizeExtraBorder, int sizeTopExtra, int sizeSecondary) {
  auto* p = new PaneCtrl(pCtrl, this, orientation, sizeBorder, sizeExtraBorder, sizeTopExtra);
  p->m_nMode = modeResize;
  p->m_nCross = sizeSecondary;
  return CPane(p);
}

Mgr::CPane CZetLayoutMgr::paneCtrl(UINT nID, layOrientation orientation, DWORD modeResize, int sizeBorder,
                                   int sizeExtraBorder, int sizeTopExtra, int sizeSecondary) {
  // The id is looked up in the constructor, so the control must already exist when the pane is
  // made.
  auto* p = new PaneCtrl(nID, this, orientation, sizeBorder, sizeExtraBorder, sizeTopExtra);
  p->m_nMode = modeResize;
  p->m_nCross = sizeSecondary;
  return CPane(p);
}

Mgr::CPaneBase CZetLayoutMgr::item(CWnd* pWnd, DWORD modeResize, int sizeX, int sizeY, int sizeXMin, int sizeYMin) {
  // The new item belongs to the returned handle; it is freed unless the handle is copied, for
  // instance by addPane.
  return CPaneBase(new PaneItem(pWnd, this, modeResize, sizeX, sizeY, sizeXMin, sizeYMin));
}
Mgr::CPaneBase CZetLayoutMgr::item(UINT nID, DWORD modeResize, int sizeX, int sizeY, int sizeXMin, int sizeYMin) {
  return CPaneBase(new PaneItem(nID, this, modeResize, sizeX, sizeY, sizeXMin, sizeYMin));
}

Mgr::CPaneBase CZetLayoutMgr::itemFixed(layOrientation orientation, int sizeExtent) {
  bool horz = orientation == HORIZONTAL;
  // The extent lies along the pane and 0 across it, so the spacer does not raise the pane's cross
  // size.
  return item(paneNull, FIXED, horz ? sizeExtent : 0, horz ? 0 : sizeExtent, 0, 0);
}

Mgr::CPaneBase CZetLayoutMgr::itemGrowing(layOrientation orientation) {
  // Fixed at 0 across the pane, so it neither widens the pane nor makes its cross maximum
  // unbounded. Along the pane it has no fixed or relative bit, which makes it greedy: it shares
  // the leftover space and takes at least 5.
  return item(paneNull, orientation == HORIZONTAL ? FIXED_H : FIXED_W, 0, 0, 0, 0);
}

// Measures the gap between two windows as they stand at this call, in screen coordinates; later
// moves are not followed.
Mgr::CPaneBase CZetLayoutMgr::itemSpaceBetween(layOrientation orientation, CWnd* pWndFirst, CWnd* pWndSecond) {
  HWND a = pWndFirst ? pWndFirst->GetSafeHwnd() : nullptr, b = pWndSecond ? pWndSecond->GetSafeHwnd() : nullptr;
  CRect ra, rb;
  if (a) ::GetWindowRect(a, &ra);
  if (b) ::GetWindowRect(b, &rb);
  bool horz = orientation == HORIZONTAL;
  // If the second window starts before the first ends, the distance between their starts is used:
  // 10 to 50 and a start at 30 give 20. Otherwise it is the gap less 10: 10 to 50 and a start at
  // 80 give 20, which two item gaps of 5 bring back to 30.
  int firstStart = horz ? ra.left : ra.top, firstEnd = horz ? ra.right : ra.bottom;
  int secondStart = horz ? rb.left : rb.top;
  // Less the two item gaps the pane puts around the spacer.
  int extent = secondStart < firstEnd ? secondStart - firstStart : secondStart - firstEnd - 10;
  // The extent may be negative, and that is wanted: windows 5 apart give -5, which with two gaps
  // of 5 restores a distance of 5.
  return item(paneNull, horz ? FIXED_W : FIXED_H, horz ? extent : 0, horz ? 0 : extent, 0, 0);
}

Mgr::CPaneBase CZetLayoutMgr::itemSpaceBetween(layOrientation orientation, UINT nIDFirst, UINT nIDSecond) {
  // FromHandle yields temporary objects, which is enough here because their handles are used at
  // once and not kept. A missing child arrives as null.
  return itemSpaceBetween(orientation, CWnd::FromHandle(ChildOf(nIDFirst)), CWnd::FromHandle(ChildOf(nIDSecond)));
}

Mgr::CPaneBase CZetLayoutMgr::itemSpaceLike(layOrientation orientation, CWnd* pWnd) {
  CRect r;
  if (pWnd && pWnd->GetSafeHwnd()) pWnd->GetWindowRect(&r);
  bool horz = orientation == HORIZONTAL;
  // The size is copied now, so the spacer does not follow the window when that is resized later.
  return item(paneNull, horz ? FIXED_W : FIXED_H, horz ? r.Width() : 0, horz ? 0 : r.Height(), 0, 0);
}

Mgr::CPaneBase CZetLayoutMgr::itemSpaceLike(layOrientation orientation, UINT nID) {
  return itemSpaceLike(orientation, CWnd::FromHandle(ChildOf(nID)));
}

// ---- sizing ---------------------------------------------------------------------------------

CRect CZetLayoutMgr::GetRect() {
  CRect r(0, 0, 0, 0);
  // A host without a window yields an empty rectangle.
  if (m_pHost && m_pHost->GetSafeHwnd()) m_pHost->GetClientRect(&r);
  return r;
}

void CZetLayoutMgr::UpdateLayout(CPane p) {
  // Replaces the whole tree; the previous one is freed if no other handle holds it.
  m_root = p;
  UpdateLayout();
}

// Brings a dialog host within its tree's limits, then hands the area inside the borders to Layout
// and repaints. It may be called before the window or the tree exists.
void CZetLayoutMgr::UpdateLayout() {
  if (!m_root || !m_pHost || !m_pHost->GetSafeHwnd()) return;
  CRect r = GetRect();
  // Just dialogs are resized to suit their tree. A property page takes its size from its sheet,
  // and bars and form views are not CDialogs.
  if (m_pHost->IsKindOf(RUNTIME_CLASS(CDialog)) && !m_pHost->IsKindOf(RUNTIME_CLASS(CPropertyPage))) {
    CRect wr;
    m_pHost->GetWindowRect(&wr);
    // GetRect is the host's own version where it has one, so a status bar's strip counts as extra,
    // as it does in the tracking limits.
    CSize extra(wr.Width() - r.Width(), wr.Height() - r.Height());
    int minW = m_root->getMinConstrainHorz() + 2 * m_nBorderX + extra.cx;
    int minH = m_root->getMinConstrainVert() + 2 * m_nBorderY + extra.cy;
    int maxW = m_root->getMaxConstrainHorz(), maxH = m_root->getMaxConstrainVert();
    // A maximum below the minimum is raised to it, so the minimum wins: 300 and 250 both become
    // 300.
    if (maxW != -1) maxW = std::max(minW, maxW + 2 * m_nBorderX + extra.cx);
    if (maxH != -1) maxH = std::max(minH, maxH + 2 * m_nBorderY + extra.cy);
    int w = std::max(wr.Width(), minW), h = std::max(wr.Height(), minH);
    if (maxW != -1) w = std::min(w, maxW);
    if (maxH != -1) h = std::min(h, maxH);
    // Resizing sends WM_SIZE, and the host's OnSize calls this function again. The nested call
    // finds a size within the limits, and this test keeps it from resizing once more.
    if (w != wr.Width() || h != wr.Height())
      m_pHost->SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Read again, because the resize above may have changed the client area.
  r = GetRect();
  r.DeflateRect(m_nBorderX, m_nBorderY);
  Layout(r);
  // The whole client area is repainted with its background, since places that children have left
  // must be erased.
  m_pHost->Invalidate(TRUE);
}

void CZetLayoutMgr::Layout(CRect&) {}

// ---- background -----------------------------------------------------------------------------

void CZetLayoutMgr::EraseBkgnd(CDC* pDC) {
  // Fills the client area minus its visible children, so that controls are not painted over and
  // then redrawn, which would flicker.
  if (!pDC || !m_pHost || !m_pHost->GetSafeHwnd()) return;
  CRect client;
  m_pHost->GetClientRect(&client);
  CRgn paint;
  paint.CreateRectRgnIndirect(&client);
  for (HWND child = ::GetWindow(m_pHost->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // A hidden child's place needs background. The child's own style bit is tested, which does not
    // depend on whether the host itself is showing.
    if (!(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    char cls[64] = {};
    ::GetClassNameA(child, cls, sizeof cls);
    // Check boxes, radio buttons and group boxes are transparent around their text.
    if (std::strcmp(cls, "Button") == 0 && (::GetWindowLongA(child, GWL_STYLE) & 0x7)) continue;
    CRect r;
    ::GetWindowRect(child, &r);
    // The region is in the host's client coordinates, while GetWindowRect answers in screen
    // coordinates.
    m_pHost->ScreenToClient(&r);
    CRgn cut;
    cut.CreateRectRgnIndirect(&r);
    if (std::strcmp(cls, "SysTabControl32") == 0) {
      // The pages on a tab control are the host's own background.
      CRect display = r;
      ::SendMessageA(child, TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
      // Taking the display area out of the cut leaves a ring: the tab control's frame and tabs
      // stay untouched, and its inside is filled with the host's colour.
      CRgn inner;
      inner.CreateRectRgnIndirect(&display);
      cut.CombineRgn(&cut, &inner, RGN_DIFF);
    }
    // What has been cut stays cut, so overlapping children do no harm and their order does not
    // matter.
    paint.CombineRgn(&paint, &cut, RGN_DIFF);
  }
  CBrush brush;
  // The brush is made at each erase, so a changed colour in globalData shows at the next repaint.
  brush.CreateSolidBrush(globalData.m_clrDialogBk);
  pDC->FillRgn(&paint, &brush);
}

// ---- placement ------------------------------------------------------------------------------

bool CZetLayoutMgr::Save(LPCTSTR lpstrRegKey) {
  CWinApp* app = AfxGetApp();
  if (!m_pHost || !m_pHost->GetSafeHwnd() || !app) return true;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!m_pHost->GetWindowPlacement(&wp)) return true;
  // A minimised window is recorded as normal, so that it does not come back minimised; the
  // maximised state is kept.
  if (wp.showCmd != SW_SHOWMAXIMIZED) wp.showCmd = SW_SHOWNORMAL;
  app->WriteProfileBinary(lpstrRegKey, "WindowPlacement", (LPBYTE)&wp, sizeof wp);
  return true;
}

bool CZetLayoutMgr::Load(LPCTSTR lpstrRegKey) {
  CWinApp* app = AfxGetApp();
  if (!app) return true;
  LPBYTE data = nullptr;
  UINT bytes = 0;
  if (app->GetProfileBinary(lpstrRegKey, "WindowPlacement", &data, &bytes) && data) {
    // A record of another length is ignored and the window stays where it is.
    if (bytes == sizeof(WINDOWPLACEMENT) && m_pHost && m_pHost->GetSafeHwnd()) {
      WINDOWPLACEMENT wp;
      // The profile hands back plain bytes, so they are copied into a proper record rather than
      // read in place.
      std::memcpy(&wp, data, sizeof wp);
      m_pHost->SetWindowPlacement(&wp);
    }
  }
  // GetProfileBinary allocates the buffer with new[] and leaves it to the caller; deleting null is
  // harmless when nothing was read.
  delete[] data;
  return true;
}
