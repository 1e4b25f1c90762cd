// The figure group of a page region: members by id, found through the parent object.
#include "DragObjManager.h"

#include <evalcore/expression.h>

#include "DrawTechKLine.h"
#include "Graphics.h"
#include "KqLinear.h"
#include "KqMinuteFigure.h"
#include "KqView.h"
#include "TechAnalysisObj.h"

namespace {
// Treats several figures that share one rectangle as a group. Members are kept as ids and resolved
// through the parent object at each use, so a member that can't be found is simply skipped. Sizes,
// axis styles and scrolling are passed on to each member that has the fitting class. The group
// owns none of its figures, and position 0 stands for the whole group when it is repainted.
constexpr short kInvertedAxis = 0x8;

CKqMinuteFigure* AsFigure(CKqBase* obj) {
  return obj != nullptr && obj->IsKindOf(RUNTIME_CLASS(CKqMinuteFigure)) ? static_cast<CKqMinuteFigure*>(obj)
                                                                          : nullptr;
}
CDrawTechKLine* AsKLine(CKqBase* obj) {
  return obj != nullptr && obj->IsKindOf(RUNTIME_CLASS(CDrawTechKLine)) ? static_cast<CDrawTechKLine*>(obj) : nullptr;
}
// Gives null both for an object that is not a figure and for a figure without axes, so callers
// need just one test.
CGraphics* AxesOf(CKqBase* obj) {
  CKqMinuteFigure* figure = AsFigure(obj);
  return figure != nullptr ? figure->GetLinear() : nullptr;
}
}  // namespace

CDragObjManager::CDragObjManager() { SetObjType(KQ_OBJ_FIGURE_GROUP); }

CDragObjManager::CDragObjManager(const CRect& rect, CKqView* view, CKqBase* parent) : CKqBase(rect) {
  SetParent(view);
  SetParentObj(parent);
  SetObjType(KQ_OBJ_FIGURE_GROUP);
}

CDragObjManager::~CDragObjManager() = default;

// Takes a pointer, and ignores null or itself. The ids, rectangle and parent object are taken
// over; m_pParentView stays as it was.
void CDragObjManager::operator=(const CDragObjManager* other) {
  if (other == nullptr || other == this) return;
  m_ayID.Copy(other->m_ayID);
  m_rect = other->m_rect;
  m_pParentObj = other->m_pParentObj;
}

void CDragObjManager::Serialize(CArchive&) {}

// An empty rectangle means "apply the current one again", which RemoveAt and a plain Add rely on.
// All members get the same rectangle and so lie on top of each other.
void CDragObjManager::SetSize(CRect rect) {
  if (!rect.IsRectEmpty()) m_rect = rect;
  for (INT_PTR i = 0; i < m_ayID.GetSize(); ++i)
    if (CKqBase* member = GetObjByPos((short)i)) member->SetSize(m_rect);
}

// With join set, the group grows to the union of its first member and the new one: (0,0,100,50)
// and (0,50,100,80) give (0,0,100,80). Otherwise, or if the id can't be resolved, the rectangle
// stays empty and the newcomer takes the group's present size. Ids are not checked for duplicates.
void CDragObjManager::Add(DWORD id, int join) {
  CRect rect;
  if (join != 0 && m_ayID.GetSize() > 0) {
    CKqBase* first = GetFirst();
    CKqBase* added = m_pParentObj != nullptr ? m_pParentObj->GetObj(id) : nullptr;
    if (added != nullptr) {
      CRect a = first != nullptr ? first->GetRect() : CRect();
      rect.UnionRect(a, added->GetRect());
    }
  }
  m_ayID.Add(id);
  SetSize(rect);
}

// Removes every copy of the id, going backwards because RemoveAt shifts the later entries. With
// resize set, the remaining members are fitted to the unchanged group rectangle.
void CDragObjManager::RemoveAt(DWORD id, int resize) {
  for (INT_PTR i = m_ayID.GetSize() - 1; i >= 0; --i)
    if (m_ayID[i] == id) m_ayID.RemoveAt(i);
  if (resize != 0) SetSize(CRect());
}

int CDragObjManager::IsIncludeID(int id) { return Compare((DWORD)id); }

int CDragObjManager::Compare(DWORD id) {
  short index = 0;
  return Compare(id, index);
}

// Reports the first position holding the id; index is left untouched if there is none.
int CDragObjManager::Compare(DWORD id, short& index) {
  for (INT_PTR i = 0; i < m_ayID.GetSize(); ++i) {
    if (m_ayID[i] == id) {
      index = (short)i;
      return 1;
    }
  }
  return 0;
}

// The one place where a position becomes an object. A position out of range or a missing parent
// gives null, so callers have to test the result.
CKqBase* CDragObjManager::GetObjByPos(short index) {
  if (index < 0 || index >= m_ayID.GetSize() || m_pParentObj == nullptr) return nullptr;
  return m_pParentObj->GetObj(m_ayID[index]);
}

CKqBase* CDragObjManager::GetFirst() { return GetObjByPos(0); }
// For an empty group the position is -1, which GetObjByPos answers with null.
CKqBase* CDragObjManager::GetLast() { return GetObjByPos((short)(m_ayID.GetSize() - 1)); }

void CDragObjManager::AddAxesStyle(DWORD bits) {
  for (INT_PTR i = 0; i < m_ayID.GetSize(); ++i)
    if (CGraphics* axes = AxesOf(GetObjByPos((short)i))) axes->AddAxesStyle(bits);
}

void CDragObjManager::RemoveAxesStyle(DWORD bits) {
  for (INT_PTR i = 0; i < m_ayID.GetSize(); ++i)
    if (CGraphics* axes = AxesOf(GetObjByPos((short)i))) axes->RemoveAxesStyle(bits);
}

// Mode 2 passes bits as an axes type rather than as a mask, 1 adds them and -1 removes them; other
// modes change nothing.
void CDragObjManager::SetAxesStyle(int mode, DWORD bits) {
  for (INT_PTR i = 0; i < m_ayID.GetSize(); ++i) {
    CGraphics* axes = AxesOf(GetObjByPos((short)i));
    if (axes == nullptr) continue;
    if (mode == 2)
      axes->SetAxesType((int)bits);
    else if (mode == -1)
      axes->RemoveAxesStyle(bits);
    else if (mode == 1)
      axes->AddAxesStyle(bits);
  }
}

// The argument is ignored. Each figure's own bit is flipped, so a group with mixed states stays
// mixed, and a second call brings the first state back.
void CDragObjManager::SetKLineDrawType(long) {
  for (INT_PTR i = 0; i < m_ayID.GetSize(); ++i) {
    CKqMinuteFigure* figure = AsFigure(GetObjByPos((short)i));
    if (figure == nullptr) continue;
    if (figure->IsKLineDrawType(kInvertedAxis))
      figure->RemoveKLineDrawType(kInvertedAxis);
    else
      figure->AddKLineDrawType(kInvertedAxis);
  }
}

// A null msg passes the filter and scrolls every K-line member. Of the three accepted codes, the
// two step codes leave out figures that are single, while MouseScrollByDragObj moves those too.
void CDragObjManager::Scroll(CKqView* view, int delta, jwRefMouseMsg* msg) {
  const int code = msg != nullptr ? msg->m_cCode : -1;
  if (msg != nullptr && code != MouseScrollStep && code != MouseDragStepFixed && code != MouseScrollByDragObj) return;
  const bool onlyNotSingle = code == MouseScrollStep || code == MouseDragStepFixed;
  for (INT_PTR i = 0; i < m_ayID.GetSize(); ++i) {
    CDrawTechKLine* kline = AsKLine(GetObjByPos((short)i));
    if (kline == nullptr || (onlyNotSingle && kline->IsSingle())) continue;
    kline->Scroll(view, delta, msg);
  }
}

// Returns the id of the first match, or -1. If exact is 0, agreement in style 8 is enough, so an
// earlier figure of the same kind wins over a later one that holds this very expression.
long CDragObjManager::CompareExpress(CExpression* expression, int exact) {
  if (expression == nullptr) return -1;
  const bool style8 = expression->IsStyle(8) != 0;
  for (INT_PTR i = 0; i < m_ayID.GetSize(); ++i) {
    CDrawTechKLine* kline = AsKLine(GetObjByPos((short)i));
    CTechAnalysisObj* tech = kline != nullptr ? kline->GetTechAnaObj() : nullptr;
    CExpression* own = tech != nullptr ? tech->GetExpress() : nullptr;
    if (own == nullptr) continue;
    if (own == expression || (exact == 0 && (own->IsStyle(8) != 0) == style8)) return (long)kline->GetID();
  }
  return -1;
}

long CDragObjManager::GetIDByType(char bits) {
  for (INT_PTR i = 0; i < m_ayID.GetSize(); ++i) {
    CDrawTechKLine* kline = AsKLine(GetObjByPos((short)i));
    CTechAnalysisObj* tech = kline != nullptr ? kline->GetTechAnaObj() : nullptr;
    // The step through unsigned char prevents sign extension: where char is signed, 0x80 would
    // otherwise become 0xFFFFFF80 and match many unrelated styles.
    if (tech != nullptr && tech->IsStyle((DWORD)(unsigned char)bits)) return (long)kline->GetID();
  }
  return -1;
}

// Moves the non-single members to the head of the view's list in two passes, removing all before
// adding any. As each goes to the head, members A, B, C end up as C, B, A. Single figures keep
// their place, but their axes are still reset, and that happens even without a view.
void CDragObjManager::ResetArrange() {
  if (m_ayID.GetSize() < 2) return;
  CKqView* view = m_pParentView;
  CPtrList* list = view != nullptr ? view->GetObj() : nullptr;
  for (INT_PTR i = 0; i < m_ayID.GetSize(); ++i) {
    CDrawTechKLine* kline = AsKLine(GetObjByPos((short)i));
    if (kline == nullptr) continue;
    if (list != nullptr && !kline->IsSingle()) {
      if (POSITION pos = list->Find(kline)) list->RemoveAt(pos);
    }
    if (CGraphics* axes = kline->GetLinear()) axes->SetExplainEmpty();
  }
  if (list == nullptr) return;
  for (INT_PTR i = 0; i < m_ayID.GetSize(); ++i) {
    CDrawTechKLine* kline = AsKLine(GetObjByPos((short)i));
    if (kline != nullptr && !kline->IsSingle()) list->AddHead(kline);
  }
}

// Repainting the first member covers the group, because SetSize gives the members one common
// rectangle.
void CDragObjManager::InvalObject(CKqDrawObj* other) {
  if (m_pParentView == nullptr || m_ayID.GetSize() < 1) return;
  m_pParentView->InvalObject(GetFirst());
  m_pParentView->InvalObject(other);
}

// Starts from the access table already in place and replaces two entries, so that functions
// installed by others survive.
void InstallGroupAccess() {
  GraphicsFigureAccess access = CGraphics::GetFigureAccess();
  access.groupFind = [](CDragObjManager* group, DWORD id, short* index) -> int {
    if (group == nullptr) return 0;
    // A local receives the position, so callers may pass a null index, and theirs is written only
    // on success.
    short at = 0;
    const int found = group->Compare(id, at);
    if (found != 0 && index != nullptr) *index = at;
    return found;
  };
  access.groupAt = [](CDragObjManager* group, short index) -> CKqBase* {
    return group != nullptr ? group->GetObjByPos(index) : nullptr;
  };
  CGraphics::SetFigureAccess(access);
}
