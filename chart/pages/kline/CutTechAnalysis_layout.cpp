// CCutTechAnalysis: figures and panes. Adding a figure, moving it between panes, removing
// it, and the pane rectangles of one to many panes with a splitter between each pair.
#include <algorithm>

#include "CutTechAnalysis.h"
#include "DragObjManager.h"
#include "DrawBox.h"
#include "DrawSplitter.h"
#include "DrawTechKLine.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"

namespace {
constexpr DWORD kAbsoluteAxis = 0x2000000;
constexpr DWORD kOverlayStyle = 0x40000;
constexpr int kSplitterHeight = 5;
constexpr int64_t kOptRightAxis = 0x100000;

// The figure's indicator expression carries style 8 (drawn over the price bars).
bool DrawsOverPrice(CDrawTechKLine* f) {
  // A null figure, or one without an indicator object, counts as not drawn over the price, so
  // callers need no check of their own.
  CTechAnalysisObj* t = f != nullptr ? f->GetTechAnaObj() : nullptr;
  return t != nullptr && (t->GetNameProperty()->m_wStyle & 0xFF & 8) != 0;
}
}  // namespace

namespace klinepage {

// Shares out a height already freed of its splitters; the parts add up to height because the last
// pane takes what integer division left over. Two panes of 400 give 250 and 150. Three give 250,
// 62 and 88: unit 50, first 5 units, middle a unit and a quarter. Four panes of 403 give 160, 80,
// 80 and 83. Zero or fewer panes give an empty vector, so a caller must not index it then.
std::vector<int> PaneHeights(int panes, int height) {
  std::vector<int> out;
  if (panes <= 0) return out;
  if (panes == 1) return {height};
  if (panes == 2) {
    const int first = height / 8 * 5;
    return {first, height - first};
  }
  const int unit = panes == 3 ? height / 8 : height / (panes + 1);
  const int first = panes == 3 ? unit * 5 : unit * 2;
  const int middle = panes == 3 ? unit + unit / 4 : unit;
  out.push_back(first);
  int used = first;
  for (int i = 1; i + 1 < panes; ++i) {
    out.push_back(middle);
    used += middle;
  }
  out.push_back(height - used);
  return out;
}

}  // namespace klinepage

// Builds a figure and enters it in the figure list, the object list and, on request, a new pane, a
// new splitter and the view. DeleteDrag has to undo each of these entries. With newPane 0 the
// figure belongs to no pane, and ReSize places figures only through their panes, so the caller
// must add its ID to one. No layout happens here; a ReSize has to follow. Returns null when the
// figure has no axes.
CDrawTechKLine* CCutTechAnalysis::AddKLine(const CString& name, AnalisysObjData* data, DWORD id, int splitter,
                                           int newPane, int addToView, CExpression* expression) {
  const CRect rect = m_pKLine != nullptr ? m_pKLine->GetRect() : m_rect;
  // A new figure follows the price figure's absolute-axis setting; the first figure on an empty
  // chart starts with that style.
  const DWORD absolute = m_pKLine != nullptr ? m_pKLine->GetLinear()->IsAxesStyle(kAbsoluteAxis) : kAbsoluteAxis;
  auto* f = new CDrawTechKLine(rect, CRect(70, 0, 1, 0), name, 4, m_pKLine, expression);
  CKqLinear<float>* axes = f->GetLinear();
  if (axes == nullptr) {
    delete f;
    return nullptr;
  }
  axes->AddAxesStyle(absolute);
  axes->RemoveAxesStyle(KQ_AXES_MARGIN_RIGHT);
  axes->AddAxesStyle(0x20100);
  // The axes get the addresses of the chart's own arrays, not copies made here. The cast treats an
  // array of figure pointers as an array of base pointers, which holds only while both pointers
  // have the same value and size.
  axes->SetRelating(reinterpret_cast<CArray<CKqDrawObj*, CKqDrawObj*>*>(&m_ayFigure), &m_ayPane);
  // The ID has to be settled before the pane is filled below, since a pane is told its members by
  // ID. An id of 0 keeps the one the figure already has.
  if (id != 0) f->SetID(id, (SplitterType)f->GetSplitterType());
  if (data != nullptr) {
    f->SetStatus((short)data->m_nStatus);
    f->SetAnalisysData(data);
  }
  f->SetPKLineName(name);
  f->SetParent(m_pParentView);
  f->SetParentObj(this);
  f->SetMainTitle("");
  // Volume figures are scaled by the volume divisor, the others by the price unit and its
  // decimals.
  if (name == "VOL") f->SetDivide(m_nVolumeDivisor, 0, 0);
  else f->SetDivide(m_nPriceUnit, m_nPriceDecimal, 1);
  f->SetAnaPeriod(m_strPeriodName);
  m_ayFigure.Add(f);
  AddObj(f);
  if (newPane) {
    auto* pane = new CDragObjManager(f->GetRect(), m_pParentView, this);
    pane->Add(f->GetID(), 0);
    m_ayPane.Add(pane);
    AddObj(pane);
  }
  if (splitter) {
    auto* s = new CDrawYSplitter(CRect(), m_pParentView, this);
    s->SetMinWidth(2, 2);
    AddObj(s);
    m_aySplitter.Add(s);
  }
  if (addToView && m_pParentView != nullptr) m_pParentView->AddObject(f);
  RefreshFigureCount();
  // Provisional: the next ReSize takes the bottom figure from the last pane again.
  m_pBottom = f;
  return f;
}

void CCutTechAnalysis::RefreshFigureCount() { m_nFigureCount = (int16_t)m_ayFigure.GetSize(); }

// Marks the first figure of each pane with 0 and those stacked after it with 1. It must run after
// a change of pane membership, because removing or adding a figure can change which one comes
// first.
void CCutTechAnalysis::ResetFirstMarks() {
  for (INT_PTR p = 0; p < m_ayPane.GetSize(); ++p) {
    CDragObjManager* pane = m_ayPane[p];
    for (int i = 0; i < pane->GetCount(); ++i)
      if (auto* f = dynamic_cast<CDrawTechKLine*>(pane->GetObjByPos((short)i))) f->SetSingle(i != 0);
    pane->ResetArrange();
  }
}

// Finds the pane by the figure's ID; a null object stands for the candle figure, kKLineId. Returns
// null when no pane holds the ID.
CDragObjManager* CCutTechAnalysis::GetDragObjManager(CKqBase* obj) {
  const DWORD id = obj != nullptr ? obj->GetID() : kKLineId;
  for (INT_PTR p = 0; p < m_ayPane.GetSize(); ++p)
    if (m_ayPane[p]->Compare(id)) return m_ayPane[p];
  return nullptr;
}

CDragObjManager* CCutTechAnalysis::GetFristDragObjManager(int) {
  return m_ayPane.GetSize() > 0 ? m_ayPane[0] : nullptr;
}

// Index -1 asks for the last pane, other values are plain positions from the top. An index out of
// range, or an empty chart, gives null.
CDragObjManager* CCutTechAnalysis::GetLastDragObjManager(int index) {
  if (index == -1) return m_ayPane.GetSize() > 0 ? m_ayPane[m_ayPane.GetSize() - 1] : nullptr;
  return index >= 0 && index < m_ayPane.GetSize() ? m_ayPane[index] : nullptr;
}

// The ID -1 means the figure of the main data set, which need not be the first in the list. Other
// IDs are searched, and an unknown one gives null.
CDrawTechKLine* CCutTechAnalysis::GetPKObj(DWORD id) {
  if (id == (DWORD)-1) return m_pMainData != nullptr ? m_pMainData->m_pPKLine : nullptr;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i]->GetID() == id) return m_ayFigure[i];
  return nullptr;
}

// Here -1 means the active figure, unlike in GetPKObj, where it means the main set's figure.
CDrawTechKLine* CCutTechAnalysis::GetActivePKline(DWORD id) {
  if (id != (DWORD)-1) return GetPKObj(id);
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i]->GetActive()) return m_ayFigure[i];
  return nullptr;
}

// Hit test by rectangle. ReSize gives the figures of one pane the same rectangle, so among the
// shown ones the earliest in m_ayFigure wins. Nonzero flags give null at once.
CDrawTechKLine* CCutTechAnalysis::GetActivePKline(UINT flags, CPoint point) {
  if (flags != 0) return nullptr;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i]->IsShow() && m_ayFigure[i]->GetRect().PtInRect(point)) return m_ayFigure[i];
  return nullptr;
}

// Picks a figure other than the price figure, in two passes: an active one is preferred even if it
// is not shown, and only without one does the first shown figure serve.
CDrawTechKLine* CCutTechAnalysis::GetPKTechObj() {
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i] != m_pKLine && m_ayFigure[i]->GetActive()) return m_ayFigure[i];
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i] != m_pKLine && m_ayFigure[i]->IsShow()) return m_ayFigure[i];
  return nullptr;
}

// At most one figure stays active; passing null deactivates them all.
void CCutTechAnalysis::SetActive(CDrawTechKLine* figure) {
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) m_ayFigure[i]->SetActive(m_ayFigure[i] == figure);
}

void CCutTechAnalysis::ChangePKLine(int type) {
  if (m_pKLine != nullptr) m_pKLine->SetType(type);
}

void CCutTechAnalysis::SetCfg(const CString& name, const char* period) {
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CTechAnalysisObj* t = m_ayFigure[i]->GetTechAnaObj();
    if (t != nullptr && t->GetName() == name) m_ayFigure[i]->SetPeriod(period, m_pParentView);
  }
}

// Searches the first pane only, so a formula drawn in a lower pane is reported as absent.
int CCutTechAnalysis::IsHaveExpression(const CString& name) {
  // Type 0 finds the formula of any type; the types or-ed together named none.
  CExpression* expr = GetZetPublicData()->GetExpress(name, 0);
  CDragObjManager* pane = GetFristDragObjManager(0);
  if (expr == nullptr || pane == nullptr) return 0;
  return pane->CompareExpress(expr, 1) != -1;
}

int CCutTechAnalysis::IsKLineAxesStyle(DWORD style) {
  return m_pKLine != nullptr ? (int)m_pKLine->GetLinear()->IsAxesStyle(style) : 0;
}

int CCutTechAnalysis::GetMaxDataNumber() {
  int most = 0;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) most = std::max(most, m_ayFigure[i]->GetNeedDataNumber());
  return most;
}

// A strip 100 wide and 20 high that ends 2 above the bottom figure's lower edge: a bottom of 600
// gives 578 to 598. It starts at x 0 when the figure has the vertical axis style and otherwise
// ends at the figure's right edge.
CRect CCutTechAnalysis::GetPeriodRect() {
  if (m_pBottom == nullptr) return CRect();
  const CRect r = m_pBottom->GetRect();
  if (m_pBottom->GetLinear()->IsAxesStyle(KQ_AXES_VERT)) return CRect(0, r.bottom - 22, 100, r.bottom - 2);
  return CRect(r.right - 100, r.bottom - 22, r.right, r.bottom - 2);
}

// Moves figure a next to b: into b's pane, or (swap) into a pane of its own above b's.
int CCutTechAnalysis::ResetArrange(long a, long b, int swap) {
  if (a == b || a == -1 || b == -1 || m_ayPane.GetSize() == 0) return 0;
  CDrawTechKLine* fa = GetPKObj((DWORD)a);
  if (fa == nullptr) return 0;
  CKqBase* ob = GetObj((DWORD)b);
  // No object has ID b. Then -100 stands for the first pane and -200 for the last, each replaced
  // by the ID of that pane's first figure, and the move becomes a swap. Other unknown IDs are
  // refused.
  if (ob == nullptr) {
    if (b == -100) b = (long)m_ayPane[0]->GetFirst()->GetID();
    else if (b == -200) b = (long)m_ayPane[m_ayPane.GetSize() - 1]->GetFirst()->GetID();
    else return 0;
    swap = 1;
    ob = GetObj((DWORD)b);
  } else if (auto* split = dynamic_cast<CDrawYSplitter*>(ob)) {
    // Dropping on a splitter aims at a figure bound above it. When that is a itself, or there is
    // none, the ID from the other query is taken.
    long above = split->GetAboveID(1);
    if (above == a || above == -1) above = split->GetAboveID(0);
    b = above;
    swap = 1;
  }
  CDragObjManager* pa = nullptr;
  CDragObjManager* pb = nullptr;
  INT_PTR ib = -1;
  for (INT_PTR p = 0; p < m_ayPane.GetSize(); ++p) {
    if (m_ayPane[p]->Compare((DWORD)a)) pa = m_ayPane[p];
    if (m_ayPane[p]->Compare((DWORD)b)) pb = m_ayPane[p], ib = p;
  }
  // Takes an emptied pane out of both arrays before deleting it. ReSize calls Unbind on the
  // entries of m_ayObj, so a pointer left there would be used after the delete.
  auto dropIfEmpty = [this](CDragObjManager* pane) {
    if (pane == nullptr || pane->GetCount() > 0) return;
    for (INT_PTR p = 0; p < m_ayPane.GetSize(); ++p)
      if (m_ayPane[p] == pane) m_ayPane.RemoveAt(p);
    for (INT_PTR j = m_ayObj.GetSize() - 1; j >= 0; --j)
      if (m_ayObj[j] == pane) m_ayObj.RemoveAt(j);
        delete pane;
  };
  if (swap) {
    if (pb == nullptr) return 1;
    // A figure that shares its pane gets a new one; the price figure and figures drawn over the
    // price never leave their pane this way. As pa holds more than one figure it is not emptied by
    // the removal, so no pane disappears and index ib stays valid for InsertAt.
    if (pa != nullptr && pa->GetCount() > 1 && !DrawsOverPrice(fa) && fa != m_pKLine) {
      pa->RemoveAt((DWORD)a, 0);
      CRect rb = pb->GetRect();
      // Halves the target pane for the moment. The ReSize below runs with keep 0 and, outside the
      // maximised state, shares out all heights anew.
      CRect upper(rb.left, rb.top, rb.right, rb.top + rb.Height() / 2);
      auto* pane = new CDragObjManager(upper, m_pParentView, this);
      pane->Add((DWORD)a, 0);
      m_ayPane.InsertAt(ib, pane);
      AddObj(pane);
      pb->SetSize(CRect(rb.left, upper.bottom, rb.right, rb.bottom));
    } else if (pa != nullptr && pa != pb) {
      INT_PTR ia = -1;
      for (INT_PTR p = 0; p < m_ayPane.GetSize(); ++p)
        if (m_ayPane[p] == pa) ia = p;
      // The figure stays with its pane and the two panes trade places in the order from top to
      // bottom. ReSize takes the price figure from pane 0, so this order also decides which figure
      // that is.
      m_ayPane[ia] = pb;
      m_ayPane[ib] = pa;
    }
  } else {
    // Removal comes before adding, so a move within one pane puts the figure at its end. That pane
    // then holds a again, which is why only a different source pane is tested for being empty.
    if (pa != nullptr) pa->RemoveAt((DWORD)a, 0);
    if (pb != nullptr) pb->Add((DWORD)a, 0);
    if (pa != pb) dropIfEmpty(pa);
  }
  ResetFirstMarks();
  ReSize(m_rect, m_pParentView, 0);
  return 1;
}

// Removes a figure and what hangs on it. The id -1 is refused and -2 picks the first figure with a
// selected object. Bit 1 of flags asks the user first; bit 2 is needed to delete the price figure.
// Returns 0 when nothing was removed and 2 after a removal, which ends in a new layout. The figure
// is freed, so callers must drop their pointers to it.
int CCutTechAnalysis::DeleteDrag(long id, int flags) {
  m_pRTarget = nullptr;
  if (id == -1) return 0;
  CDrawTechKLine* f = nullptr;
  if (id == -2) {
    for (INT_PTR i = 0; i < m_ayFigure.GetSize() && f == nullptr; ++i)
      if (m_ayFigure[i]->m_pSelectedObj != nullptr) f = m_ayFigure[i];
  } else {
    f = GetPKObj((DWORD)id);
  }
  if (f == nullptr) return 0;
  if (f == m_pKLine && !(flags & 2)) return 0;
  if (m_pMainData != nullptr && f == m_pMainData->m_pPKLine && m_pKLine != nullptr && m_pKLine != f)
    m_pMainData = m_pKLine->GetAnalisysData() != nullptr ? m_pKLine->GetAnalisysData() : m_pMainData;
  if (flags & 1) {
    if (::MessageBox(nullptr, "您真的确定删除？", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  }
  if (m_pParentView != nullptr) m_pParentView->RemoveObject(f);
  // Runs from the end because an emptied pane is removed within the loop.
  for (INT_PTR p = m_ayPane.GetSize() - 1; p >= 0; --p) {
    CDragObjManager* pane = m_ayPane[p];
    if (!pane->Compare(f->GetID())) continue;
    pane->RemoveAt(f->GetID(), 0);
    if (pane->GetCount() == 0) {
      m_ayPane.RemoveAt(p);
      for (INT_PTR j = m_ayObj.GetSize() - 1; j >= 0; --j)
        if (m_ayObj[j] == pane) m_ayObj.RemoveAt(j);
            delete pane;
    }
  }
  for (INT_PTR j = m_ayObj.GetSize() - 1; j >= 0; --j)
    if (m_ayObj[j] == f) m_ayObj.RemoveAt(j);
  for (INT_PTR i = m_ayFigure.GetSize() - 1; i >= 0; --i)
    if (m_ayFigure[i] == f) m_ayFigure.RemoveAt(i);
  // An overlay's bars go with its figure, which also frees its status number for ObjtatusIn. The
  // set at index 0 is left out and outlives its figure.
  for (INT_PTR i = m_ayData.GetSize() - 1; i >= 1; --i) {
    if (m_ayData[i]->m_pPKLine != f) continue;
    delete m_ayData[i];
    m_ayData.RemoveAt(i);
  }
  // Members that still point at the figure are cleared before it is freed; ReSize and the lines
  // below find a new price and bottom figure.
  if (f == m_pKLine) m_pKLine = nullptr;
  if (f == m_pBottom) m_pBottom = nullptr;
  if (f == m_pDefTarget) m_pDefTarget = nullptr;
  f->Delete();
  delete f;
  m_pCurrent = nullptr;
  RefreshFigureCount();
  // AddKLine can add a splitter with a figure, so one is taken back per deleted figure. It does
  // not matter which, since ReSize hands splitters to the gaps in array order.
  if (m_aySplitter.GetSize() > 0) {
    CKqDrawObj* s = m_aySplitter[0];
    m_aySplitter.RemoveAt(0);
    for (INT_PTR j = m_ayObj.GetSize() - 1; j >= 0; --j)
      if (m_ayObj[j] == s) m_ayObj.RemoveAt(j);
    if (m_pParentView != nullptr) m_pParentView->RemoveObject(s);
    s->Delete();
    delete s;
  }
  ResetFirstMarks();
  // With no overlay set left and no stock buffered, the first pane returns to the absolute axis.
  // One candle figure lacking the style is enough to set it for the whole pane, so the search
  // stops there.
  if (m_ayData.GetSize() <= 1 && m_pAddStockBuf == nullptr && m_ayPane.GetSize() > 0) {
    CDragObjManager* first = m_ayPane[0];
    for (int i = 0; i < first->GetCount(); ++i) {
      auto* k = dynamic_cast<CDrawTechKLine*>(first->GetObjByPos((short)i));
      if (k != nullptr && k->GetTechAnaObj() != nullptr && k->GetTechAnaObj()->IsPKLine() &&
          !k->GetLinear()->IsAxesStyle(kAbsoluteAxis)) {
        first->AddAxesStyle(kAbsoluteAxis);
        break;
      }
    }
  }
  if (m_pBottom == nullptr && m_ayFigure.GetSize() > 0) m_pBottom = m_ayFigure[m_ayFigure.GetSize() - 1];
  ReSize(m_rect, m_pParentView, 0);
  return 2;
}

// Deletes the figures whose status differs from the main set's, and with them their data. Walking
// from the end keeps the remaining indexes valid while DeleteDrag shrinks the array. Flags 0 mean
// no question, and the price figure is spared.
void CCutTechAnalysis::DeleteAllAddPKLine() {
  if (m_pMainData == nullptr || m_ayData.GetSize() < 2) return;
  for (INT_PTR i = m_ayFigure.GetSize() - 1; i >= 0; --i) {
    if (i >= m_ayFigure.GetSize()) continue;
    CDrawTechKLine* f = m_ayFigure[i];
    if (!f->IsStatus((short)m_pMainData->m_nStatus)) DeleteDrag((long)f->GetID(), 0);
  }
}

int CCutTechAnalysis::MoveTo(const CRect& rect, CKqView* view) {
  CKqDrawObj::MoveTo(rect, view);
  return ReSize(rect, view, 0);
}

// Lays out the panes from top to bottom and binds splitters between them. An empty rect reuses the
// last one and a null view means the parent view. With keep nonzero the present proportions are
// scaled; otherwise PaneHeights decides. It also renews m_pKLine and m_pBottom, so it must run
// after a change of panes.
int CCutTechAnalysis::ReSize(const CRect& rect, CKqView* view, int keep) {
  if (!rect.IsRectEmpty()) m_rect = rect;
  if (view == nullptr) view = m_pParentView;
  if (IsMax()) {
    // While one object is maximised it acts as both price and bottom figure, and the base class
    // does the placing.
    if (auto* f = dynamic_cast<CDrawTechKLine*>(GetMaxObj())) {
      m_pKLine = m_pBottom = f;
      f->GetLinear()->AddAxesStyle(KQ_AXES_MARGIN_BOTTOM);
    }
    return CCutBase::ReSize(m_rect, view, keep);
  }
  const int n = (int)m_ayPane.GetSize();
  if (n > 0) {
    // Old bindings are dropped first, because the loop below attaches each splitter to its
    // neighbours again.
    for (INT_PTR i = 0; i < m_ayObj.GetSize(); ++i) m_ayObj[i]->Unbind();
    const int splitters = n - 1;
    // Three panes in 410 leave 400 after two splitters of 5. Clamping at 0 keeps a very low window
    // from giving negative heights.
    const int height = std::max(0, m_rect.Height() - splitters * kSplitterHeight);
    std::vector<int> heights = klinepage::PaneHeights(n, height);
    if (keep) {
      int before = 0;
      for (int p = 0; p < n; ++p) before += m_ayPane[p]->GetRect().Height();
      // Without usable old rectangles the default shares stay.
      if (before > 0 && !m_ayPane[0]->GetRect().IsRectEmpty()) {
        int used = 0;
        for (int p = 0; p + 1 < n; ++p) {
          // Panes of 200, 100 and 100 scaled to a height of 200 become 100, 50 and the rest, 50.
          // The product is taken in 64 bits so it cannot overflow, and the last pane absorbs the
          // rounding.
          heights[p] = (int)((long long)m_ayPane[p]->GetRect().Height() * height / before);
          used += heights[p];
        }
        heights[n - 1] = height - used;
      }
    }
    int y = m_rect.top;
    INT_PTR split = 0;
    for (int p = 0; p < n; ++p) {
      CDragObjManager* pane = m_ayPane[p];
      const CRect pr(m_rect.left, y, m_rect.right, y + heights[p]);
      for (int i = 0; i < pane->GetCount(); ++i) {
        auto* f = dynamic_cast<CDrawTechKLine*>(pane->GetObjByPos((short)i));
        if (f == nullptr) continue;
        // Only the lowest pane keeps the bottom margin; a figure that moved up has to lose it
        // again.
        if (p + 1 == n) f->GetLinear()->AddAxesStyle(KQ_AXES_MARGIN_BOTTOM);
        else f->GetLinear()->RemoveAxesStyle(KQ_AXES_MARGIN_BOTTOM);
        f->MoveTo(pr, view);
      }
      pane->SetSize(pr);
      y = pr.bottom;
      if (p + 1 < n) {
        // The splitter binds every figure of the pane above and of the pane below.
        CDrawYSplitter* s = nullptr;
        while (split < m_aySplitter.GetSize() && s == nullptr) s = dynamic_cast<CDrawYSplitter*>(m_aySplitter[split++]);
        // With too few splitters the gap stays in the layout but nothing is bound to it.
        if (s != nullptr) {
          s->SetSize(CRect(m_rect.left, y, m_rect.right, y + kSplitterHeight));
          for (int i = 0; i < pane->GetCount(); ++i) s->AttachAsAbovePane(pane->GetObjByPos((short)i)->GetID());
          CDragObjManager* below = m_ayPane[p + 1];
          for (int i = 0; i < below->GetCount(); ++i) s->AttachAsBelowPane(below->GetObjByPos((short)i)->GetID());
        }
        y += kSplitterHeight;
      }
    }
    // Surplus splitters remain in the array with an empty rectangle, ready for a later pane.
    for (; split < m_aySplitter.GetSize(); ++split) m_aySplitter[split]->SetSize(CRect());
    // The first figure of the top pane is the price figure by definition, and the last figure of
    // the lowest pane is the bottom one.
    m_pKLine = dynamic_cast<CDrawTechKLine*>(m_ayPane[0]->GetFirst());
    m_pBottom = dynamic_cast<CDrawTechKLine*>(m_ayPane[n - 1]->GetLast());
    if (m_pKLine != nullptr && m_pMainData != nullptr && m_pMainData->m_pPKLine == nullptr)
      m_pMainData->m_pPKLine = m_pKLine;
  }
  if (m_pKLine != nullptr && GetBox() != nullptr) {
    const CRect k = m_pKLine->GetRect();
    CRect box = GetBox()->GetRect();
    const int w = box.Width();
    // The box keeps its size and sits at the top of the price figure, at its right edge or at x 0
    // as the option says. A right edge of 800 and a width of 120 give a left of 680.
    const int left = GetZetPublicData()->IsStyle(kOptRightAxis) ? k.right - w : 0;
    GetBox()->SetSize(CRect(left, k.top, left + w, k.top + box.Height()));
  }
  m_rcInvalid = m_rect;
  if (view != nullptr) view->InvalObject(this);
  return 1;
}
