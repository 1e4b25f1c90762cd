// CCutBase: construction, the children, registration with the view, maximising, the box.
#include "CutBase.h"

#include "DrawBox.h"
#include "DrawSplitter.h"
#include "DrawTechKLine.h"
#include "DrawTip.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"

namespace {
// Keeps a page region's figures, splitters, tips and box in step with the view that draws them.
// Children are owned here, while the view holds a registration for each, so destroying or
// rebuilding them has to undo both. AddObjToView does the registering and is run again after each
// RemoveAllObj, as happens when OnOpen switches between one maximised figure and the full set or
// when SetBoxData changes the box. Mouse and cursor events go to the first visible child under the
// pointer. The cursor and figure queries have neutral answers here, which leave the cross-hair
// undrawn.
constexpr DWORD kTechSelected = TECH_SELECTED_CONDITION | TECH_SELECTED_COLOUR_BARS | TECH_SELECTED_TRADING_SYSTEM;
constexpr int64_t kOptRightAxis = 0x100000;
constexpr int kBoxWidth = 50;
}  // namespace

CCutBase::CCutBase() = default;

// Only the rectangle and the view pointer are kept here. Nothing is registered with the view until
// AddObjToView runs.
CCutBase::CCutBase(const CRect& rect, const StockUserInfo*, CKqView* view, DWORD) : CKqDrawObj(rect) {
  m_pParentView = view;
}

// The qualified call names the version that runs: inside a destructor the derived part is already
// gone, so a derived class has to release its own members first.
CCutBase::~CCutBase() { CCutBase::Delete(); }

// A presence byte precedes the optional stock record, so a region without stock stores just a 0
// after the base data. Loading must read in the same order, and it replaces the stock already
// held.
void CCutBase::Serialize(CArchive& ar) {
  CKqDrawObj::Serialize(ar);
  if (ar.IsStoring()) {
    const BYTE has = m_pStock != nullptr ? 1 : 0;
    ar << has;
    if (has) m_pStock->Serialize(ar);
    return;
  }
  delete m_pStock;
  m_pStock = nullptr;
  BYTE has = 0;
  ar >> has;
  if (has == 1) {
    m_pStock = new StockUserInfo;
    m_pStock->Serialize(ar);
  }
}

BOOL CCutBase::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CCutBase)); }

// Can be run more than once: the arrays are emptied and the pointers nulled, so a later call, such
// as the one from the destructor, finds nothing left to free.
void CCutBase::Delete() {
  CKqDrawObj::Delete();
  // A view must never keep drawing what is destroyed here, nor the child list keep it.
  auto destroy = [this](CKqDrawObj* obj) {
    if (obj == nullptr) return;
    if (m_pParentView != nullptr) m_pParentView->RemoveObject(obj);
    // Walks backwards because RemoveAt shifts later entries down; going forwards would skip the
    // entry after each removed one.
    for (INT_PTR i = m_ayObj.GetSize() - 1; i >= 0; --i)
      if (m_ayObj[i] == obj) m_ayObj.RemoveAt(i);
    if (m_pMaxObj == obj) m_pMaxObj = nullptr;
    obj->Delete();
    delete obj;
  };
  // Safe to index while destroying, because the helper edits m_ayObj and not the array being
  // walked. The stale pointers left in this array are dropped right after the loop.
  for (INT_PTR i = 0; i < m_aySplitter.GetSize(); ++i) destroy(m_aySplitter[i]);
  m_aySplitter.RemoveAll();
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) destroy(m_ayFigure[i]);
  m_ayFigure.RemoveAll();
  // The tips and the box are deleted outside the helper, so they need their own unregistering
  // before the pointers become invalid.
  if (m_pParentView != nullptr) {
    m_pParentView->RemoveObject(m_pHorTip);
    m_pParentView->RemoveObject(m_pVerTip);
    m_pParentView->RemoveObject(m_pBox);
  }
  delete m_pHorTip;
  delete m_pVerTip;
  delete m_pBox;
  m_pHorTip = m_pVerTip = nullptr;
  m_pBox = nullptr;
}

void CCutBase::RecalcLayout() {
  for (INT_PTR i = 0; i < m_aySplitter.GetSize(); ++i)
    if (m_aySplitter[i] != nullptr && m_aySplitter[i]->IsObjType(1)) m_aySplitter[i]->RecalcLayout();
}

// The figures receive the view exactly as passed, even when it is null; the fallback to
// m_pParentView serves only the region's own invalidation.
void CCutBase::Refresh(CKqView* view, UINT msg, LPARAM lParam) {
  CKqView* target = view != nullptr ? view : m_pParentView;
  if (target == nullptr) return;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i] != nullptr) m_ayFigure[i]->Refresh(view, msg, lParam);
  m_rcInvalid = m_rect;
  target->InvalObject(this);
}

// List order decides between overlapping children: the first visible match wins. A types value of
// 0 switches the type filter off, which is how double clicks and right clicks reach a child of
// whatever type.
CKqBase* CCutBase::ChildFromPoint(CPoint pt, short types) {
  for (INT_PTR i = 0; i < m_ayObj.GetSize(); ++i) {
    CKqBase* child = m_ayObj[i];
    if (child == nullptr || !child->IsShow()) continue;
    if (types != 0 && !child->IsObjType(types)) continue;
    if (child->GetRect().PtInRect(pt)) return child;
  }
  return nullptr;
}

int CCutBase::MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  CKqBase* child = ChildFromPoint(pt, KQ_OBJ_MOUSE_AND_CURSOR | KQ_OBJ_MOUSE_DOWN);
  return child != nullptr ? child->MouseDown(flags, pt, msg) : 0;
}

int CCutBase::MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  CKqBase* child = ChildFromPoint(pt, 0);
  return child != nullptr ? child->MouseDBDown(flags, pt, msg) : 0;
}

int CCutBase::OnCursor(UINT flags, CPoint pt) {
  CKqBase* child = ChildFromPoint(pt, KQ_OBJ_MOUSE_AND_CURSOR | KQ_OBJ_CURSOR);
  return child != nullptr ? child->OnCursor(flags, pt) : 0;
}

int CCutBase::OnRButtonUp(UINT flags, CPoint pt) {
  CKqBase* child = ChildFromPoint(pt, 0);
  return child != nullptr ? child->RButtonUp(flags, pt, nullptr, nullptr) : 0;
}

// Registers in a fixed order: figures, then the region itself if self is set, then tips and box.
// Splitters only get their parent view here. It can be repeated after RemoveAllObj, since
// CreateTip and CreateBox reuse the objects that already exist.
int CCutBase::AddObjToView(CKqView* view, int self) {
  if (view == nullptr) return 0;
  SetParent(view);
  for (INT_PTR i = 0; i < m_aySplitter.GetSize(); ++i)
    if (m_aySplitter[i] != nullptr) m_aySplitter[i]->SetParent(m_pParentView);
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* figure = m_ayFigure[i];
    if (figure == nullptr) continue;
    figure->SetParent(m_pParentView);
    view->AddObject(figure);
  }
  if (self) view->AddObject(this);
  if (m_cTip) CreateTip(view);
  if (m_nBoxFlags != 0) CreateBox(m_nBoxFlags, m_pBox);
  return 1;
}

// The maximised counterpart: of the figures only obj is registered, together with the region, the
// tips and the box. The region's own hidden flag is lifted so that it still shows beside the
// maximised object.
int CCutBase::AddObjToView(CKqDrawObj* obj) {
  if (obj == nullptr || m_pParentView == nullptr) return 0;
  obj->SetParent(m_pParentView);
  m_pParentView->AddObject(obj);
  RemoveStyle(KQ_STYLE_HIDDEN_BY_MAX);
  m_pParentView->AddObject(this);
  if (m_cTip) CreateTip(m_pParentView);
  if (m_nBoxFlags != 0) CreateBox(m_nBoxFlags, m_pBox);
  return 1;
}

// A null obj stands for all figures; with a non-null one the call does nothing. Tips and box stay
// registered either way.
void CCutBase::RemoveObjFromView(CKqDrawObj* obj, int self) {
  if (m_pParentView == nullptr || obj != nullptr) return;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) m_pParentView->RemoveObject(m_ayFigure[i]);
  if (self) m_pParentView->RemoveObject(this);
  Refresh(m_pParentView, 0, 0);
}

// The cursor is reset while m_nActive still has its old value, because DrawCursorLine draws
// nothing once that is 0. The old state is returned, except that 2 is reported as 0: 1 gives 1, 2
// gives 0.
int CCutBase::OnBack() {
  if (m_pParentView != nullptr) SetCursorPos(-1, -1, m_pParentView);
  const int previous = m_nActive;
  m_nActive = 0;
  return previous == 2 ? 0 : previous;
}

int CCutBase::IsShowTitle() { return m_nShowTitle; }
void CCutBase::ShowTitle(int) {}
void CCutBase::Active(int active) { m_nActive = active; }

void CCutBase::OnUpdateData(void* data, CKqView* view) {
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i] != nullptr) m_ayFigure[i]->OnUpdateData(data, view);
}

void CCutBase::OnHttpUpdateData(void* data, CKqView* view) {
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i] != nullptr) m_ayFigure[i]->OnHttpUpdateData(data, view);
}

// Handles the maximised case only, giving that object the whole rectangle. The 0 tells the caller
// that no size was applied.
int CCutBase::ReSize(const CRect& rect, CKqView*, int) {
  if (m_pMaxObj == nullptr) return 0;
  m_pMaxObj->SetSize(rect);
  return 1;
}

int CCutBase::IsMax() { return m_pMaxObj != nullptr ? 1 : 0; }

// Changes only the hidden flags of the children; m_pMaxObj is maintained by OnOpen. Null shows
// every child again.
void CCutBase::SetMax(CKqDrawObj* obj) {
  for (INT_PTR i = 0; i < m_ayObj.GetSize(); ++i) {
    CKqBase* child = m_ayObj[i];
    if (child == nullptr) continue;
    if (obj != nullptr && child != obj) child->AddStyle(KQ_STYLE_HIDDEN_BY_MAX);
    else child->RemoveStyle(KQ_STYLE_HIDDEN_BY_MAX);
  }
}

// Works as a toggle: when something is maximised, a call with whichever non-null obj restores the
// full set, not just a call with the maximised one.
void CCutBase::OnOpen(CKqDrawObj* obj, int, CKqView*) {
  if (obj == nullptr || m_pParentView == nullptr) return;
  CKqView* view = m_pParentView;
  if (m_pMaxObj != nullptr) {
    m_pMaxObj = nullptr;
    view->RemoveAllObj();
    AddObjToView(view, 1);
    SetMax(nullptr);
  } else {
    m_pMaxObj = obj;
    // Flags are set before registering, so that AddObjToView and CreateTip can afterwards lift a
    // hidden flag from the region and the tips.
    SetMax(obj);
    view->RemoveAllObj();
    AddObjToView(obj);
  }
  view->SetSize(CRect(0, 0, 0, 0), -1);
}

void CCutBase::RemoveSelectedStyle() {
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* figure = m_ayFigure[i];
    if (figure == nullptr) continue;
    CTechAnalysisObj* tech = figure->GetTechAnaObj();
    CGraphics* axes = figure->GetLinear();
    // Remembered before the flag is cleared below, because the choice between a full window
    // refresh and a figure-only one still depends on it.
    const bool styled = figure->IsStyle(KQ_STYLE_FIGURE_SELECTED) != 0;
    const bool selected = styled || (tech != nullptr && tech->IsStyle(kTechSelected)) ||
                          (axes != nullptr && axes->IsSelectedStyle());
    if (!selected) continue;
    if (axes != nullptr) axes->SetSelectedStyle(-1);
    if (tech != nullptr) tech->RemoveStyle(kTechSelected);
    figure->RemoveStyle(KQ_STYLE_FIGURE_SELECTED);
    if (m_pParentView == nullptr) continue;
    // The page-wide selection style changes more than the figure's own rectangle.
    if (styled) m_pParentView->RefreshWindow();
    else figure->InvalObject(m_pParentView);
  }
}

// Adding comes before removing, so a bit present in both masks ends up cleared.
void CCutBase::AddGraphicAxesStyle(DWORD add, DWORD remove, DWORD) {
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CGraphics* axes = m_ayFigure[i] != nullptr ? m_ayFigure[i]->GetLinear() : nullptr;
    if (axes == nullptr) continue;
    axes->AddAxesStyle(add);
    axes->RemoveAxesStyle(remove);
  }
}

void CCutBase::SetCursorPos(int, int, CPoint&, CKqView*) {}
void CCutBase::SetCursorPos(int, int, CKqView*) {}
void CCutBase::AddStockBufToWnd() {}
void CCutBase::AddStockWndToBuf(const StockUserInfo*) {}
int CCutBase::IsHaveAddStockInBuf() { return m_pAddStockBuf != nullptr ? 1 : 0; }
int CCutBase::IsHaveAddStock() { return 0; }
int CCutBase::GetHorzCursorPos() { return -1; }
// With null for the top or bottom figure, DrawCursorLine returns before it touches the device
// context.
CDrawTechKLine* CCutBase::GetTopFigure() { return nullptr; }
CDrawTechKLine* CCutBase::GetBottomFigure() { return nullptr; }
CDrawTechKLine* CCutBase::GetCurrentFigure() { return nullptr; }
int CCutBase::PointFromCursor(int, CPoint&, CDrawTechKLine*) { return 0; }
int CCutBase::GetInterzoneData(InterzoneData*) { return 0; }

// Tips are created once and reused; later calls just renew their style, parent and registration. A
// null view still creates them but registers nothing.
void CCutBase::CreateTip(CKqView* view) {
  if (m_pHorTip == nullptr) m_pHorTip = new CDrawTip(CRect(0, 0, 0, 0));
  m_pHorTip->AddStyle(KQ_STYLE_TIP_HAXIS);
  if (m_pVerTip == nullptr) m_pVerTip = new CDrawTip(CRect(0, 0, 0, 0));
  m_pVerTip->AddStyle(KQ_STYLE_TIP_VAXIS);
  for (CDrawTip* tip : {m_pHorTip, m_pVerTip}) {
    tip->RemoveStyle(KQ_STYLE_HIDDEN_BY_MAX);
    tip->SetParent(view);
    if (view != nullptr) view->AddObject(tip);
  }
}

// The pointer is taken by reference so that a new box lands in the caller's member. Rows are built
// only at creation, so an existing box keeps its old rows whatever flags say; changing them means
// deleting the box first, as SetBoxData does.
void CCutBase::CreateBox(int flags, CDrawBox*& box) {
  if (flags != 0 && box == nullptr) {
    box = new CDrawBox(CRect(0, 0, 0, 0));
    box->SetParent(m_pParentView);
    box->CreateRows(m_pParentView, flags);
  } else if (box != nullptr) {
    box->SetParent(m_pParentView);
  }
  if (box != nullptr && m_pParentView != nullptr) m_pParentView->AddObject(box);
}

// A changed non-zero flags value, or a missing box, leads to a rebuild and a fresh registration of
// the whole region. After that a non-null view shows the box and sets its texts, while a null view
// merely repaints the box.
void CCutBase::SetBoxData(CStringArray& texts, StockUserInfo*, int flags, CKqView* view, CPoint*) {
  if ((view != nullptr && flags != 0 && flags != m_nBoxFlags) || m_pBox == nullptr) {
    if (m_pBox != nullptr) {
      if (m_pParentView != nullptr) m_pParentView->RemoveObject(m_pBox);
      delete m_pBox;
      m_pBox = nullptr;
    }
    // Has to be stored before AddObjToView, which reads it to decide whether and with which rows a
    // box is created. With 0 no box appears and the method ends at the null test below.
    m_nBoxFlags = flags;
    if (m_pParentView != nullptr) {
      m_pParentView->RemoveAllObj();
      AddObjToView(m_pParentView, 1);
      ReSize(m_rect, m_pParentView, 0);
    }
  }
  if (m_pBox == nullptr) return;
  if (view != nullptr) {
    ShowBox(1, CRect(0, 0, 0, 0));
    m_pBox->SetBoxText(texts, view, nullptr);
  } else if (m_pParentView != nullptr) {
    m_pParentView->InvalObject(m_pBox);
  }
}

void CCutBase::ShowBox(int show, CRect rect) {
  if (m_pBox == nullptr) return;
  if (!rect.IsRectEmpty()) {
    CRect box = m_pBox->GetRect();
    const int height = box.Height();
    if (GetZetPublicData()->IsStyle(kOptRightAxis) && (m_nBoxFlags & 4)) {
      box.right = rect.right - 1;
      box.left = box.right - kBoxWidth;
    } else {
      box.left = 0;
      box.right = kBoxWidth;
    }
    box.top = rect.top + 14;
    box.bottom = box.top + height;
    m_pBox->SetRect(box);
  }
  m_pBox->ShowObject(show, nullptr);
}

// The value 512 looks at the panes above a splitter, other values at those below, and only the
// first id of that side counts. A splitter with an empty side, or with an id that no figure has,
// is passed over. If the figure found is obj itself the answer is null, and later splitters are
// not tried.
CDrawTechKLine* CCutBase::GetNeighbor(int direction, CKqBase* obj) {
  for (INT_PTR i = 0; i < m_aySplitter.GetSize(); ++i) {
    CKqDrawObj* s = m_aySplitter[i];
    if (s == nullptr || s->GetSplitterType() != SplitterVer) continue;
    // The cast relies on the type test above: CDrawYSplitter sets SplitterVer in its constructors.
    const long id = static_cast<CDrawYSplitter*>(s)->GetAboveID(direction == 512 ? 1 : 0);
    if (id == -1) continue;
    for (INT_PTR j = 0; j < m_ayFigure.GetSize(); ++j) {
      CDrawTechKLine* figure = m_ayFigure[j];
      if (figure == nullptr || figure->GetID() != (DWORD)id) continue;
      return obj != nullptr && obj->GetID() == (DWORD)id ? nullptr : figure;
    }
  }
  return nullptr;
}

// Searches the figures alone, unlike ChildFromPoint, and gives DrawCursorLine its fallback when
// there is no current figure.
CDrawTechKLine* CCutBase::FigureFromPoint(const CPoint& pt) {
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* figure = m_ayFigure[i];
    if (figure != nullptr && figure->IsShow() && figure->GetRect().PtInRect(pt)) return figure;
  }
  return nullptr;
}
