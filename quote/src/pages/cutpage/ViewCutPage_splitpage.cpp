// CViewCutPage: the page record of a page file, the splits of a page into analysis units,
// their removal and zoom, the view ids and the frame's view list.
#include <MarketRecords.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "info/split/KqSplitViewBase.h"
#include "info/split/SplitModules.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/right/RightTabTitle.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageNames.h"
#include "pages/tabs/KqTabManagerView.h"
#include "pages/views/ViewReport.h"

namespace {

constexpr short kSplitterColourId = 47;
// Passed to the splitter's SetKind for a split page; the multi-chart grids pass 3 or 4 instead.
constexpr int kPageSplitterKind = 5;
constexpr DWORD kViewStyleFromFile = 2;
constexpr DWORD kNoSplitStyle = 0x40;
// The deepest split a page record may hold.
constexpr int kMaxSplitDepth = 16;
// Views of this style are left out of the id look-ups.
constexpr DWORD kLockedUnit = 0x800;

// A size pair of the layout: i16 ideal then i16 minimum.
int32_t Pack(int ideal, int minimum) {
  // The casts to 16 bits keep a negative ideal from spreading its sign into the minimum's half.
  // Ideal 300 with minimum 20 packs to 0x0014012C. A size above 32767 wraps: 40000 becomes 0x9C40,
  // which Unpack reads as negative and turns into 0.
  return (int32_t)(((uint32_t)(uint16_t)(int16_t)minimum << 16) | (uint16_t)(int16_t)ideal);
}
// Sizes below 0 from a damaged file are none.
void Unpack(int32_t v, int& ideal, int& minimum) {
  // The int16_t cast brings the sign back before the clamp; without it a stored -1 would read as
  // 65535 and pass for a size.
  ideal = std::max(0, (int)(int16_t)(uint16_t)((uint32_t)v & 0xFFFF));
  minimum = std::max(0, (int)(int16_t)(uint16_t)((uint32_t)v >> 16));
}
// The float's bits travel unchanged in an int32 slot of the layout, so 0.5 is stored as 0x3F000000
// and not rounded to a whole number.
int32_t PackRatio(float f) {
  int32_t v = 0;
  std::memcpy(&v, &f, sizeof v);
  return v;
}
// A ratio outside 0..1 (or no number) from a damaged file shares the page in halves.
float UnpackRatio(int32_t v) {
  float f = 0;
  std::memcpy(&f, &v, sizeof f);
  // Both ends of the range are valid, since ZoomSplitPane sets the ratio to exactly 0 or 1 and
  // such a page can be stored.
  return std::isfinite(f) && f >= 0.0f && f <= 1.0f ? f : 0.5f;
}

// Null means either that the page is no tab manager or that the manager has no active tab; callers
// treat both as having no inner view.
CViewCutPage* InnerView(CViewCutPage* page) {
  auto* manager = dynamic_cast<CKqTabManagerView*>(page);
  return manager ? manager->GetActiveTabPage() : nullptr;
}

// The walk starts at the window passed in, so a unit passed here finds itself. Callers wanting the
// unit around a page pass GetParent(). The frame ends the search, so a unit beyond it is not
// found.
CKqSplitViewBase* EnclosingUnit(CWnd* from) {
  for (CWnd* w = from; w && ::IsWindow(w->GetSafeHwnd()); w = w->GetParent()) {
    if (auto* unit = dynamic_cast<CKqSplitViewBase*>(w)) return unit;
    if (dynamic_cast<CFrameWnd*>(w)) return nullptr;
  }
  return nullptr;
}

}  // namespace

// ---- the page record -------------------------------------------------------------------------

void CViewCutPage::Serialize(CArchive& ar) {
  // The record is the base part followed by one of two forms. An unsplit page has a view class
  // name, the SerializeEx part and an id. A split page has four layout words, an id, and for each
  // of two panes a marker byte with, if it is not 0, that pane's whole record nested in place.
  // Loading must read in exactly this order, for nothing in the record marks where a part begins.
  auto* unit = dynamic_cast<CKqSplitViewBase*>(this);
  if (ar.IsStoring()) {
    CViewCutPage* source = nullptr;
    if (CViewCutPage* inner = InnerView(this)) {
      // A tab manager is described by its active tab: the tab's page info overwrites the manager's
      // own before the base part is written.
      PageViewInfo* mine = CKqView::GetPageInfo();
      *mine = *inner->GetPageInfo();
      // The instrument now shown replaces the one in the copied info, which may be older. A report
      // view keeps the copied market and code.
      if (!dynamic_cast<CViewReport*>(inner))
        if (StockUserInfo* stock = inner->GetStock()) {
          mine->m_nMarket = stock->m_stockCode.m_marketType;
          std::memcpy(mine->m_szCode, stock->m_stockCode.m_code, sizeof mine->m_szCode);
        }
      // A unit without an active tab leaves source null and so stores an empty class name, which
      // ReadViewClass takes as no view.
      source = inner;
    } else if (!unit) {
      source = this;
    }
    CKqBaseView::Serialize(ar);
    // An id of -1 is stored as 0xFFFF, and the cast to short on loading turns it back into -1.
    const WORD id = (WORD)(unit ? unit->GetUnitNo() : GetViewId());
    if (IsCutNone()) {
      ar << CString(source ? source->GetRuntimeClass()->m_lpszClassName : "");
      SerializeEx(ar);
      ar << id;
      return;
    }
    if (m_pSplitter && HasSplitter()) {
      // Zeroed because a split page has one row or one column: the entry for the missing second
      // one stays 0.
      int rowCur[2] = {}, rowMin[2] = {}, colCur[2] = {}, colMin[2] = {};
      for (int r = 0; r < m_pSplitter->GetRowCount() && r < 2; ++r) m_pSplitter->GetRowInfo(r, rowCur[r], rowMin[r]);
      for (int c = 0; c < m_pSplitter->GetColumnCount() && c < 2; ++c) m_pSplitter->GetColumnInfo(c, colCur[c], colMin[c]);
      const int32_t ratio = PackRatio(m_pSplitter->GetRatio());
      // The meaning of the four words depends on the direction. One above the other: ratio, row 0,
      // column 0, row 1. Side by side: column 0, ratio, column 1, row 0. ApplySplitLayout decodes
      // the same table, so the two must change together.
      if (IsCutHor()) {
        m_splitLayout[0] = ratio;
        m_splitLayout[1] = Pack(rowCur[0], rowMin[0]);
        m_splitLayout[2] = Pack(colCur[0], colMin[0]);
        m_splitLayout[3] = Pack(rowCur[1], rowMin[1]);
      } else {
        m_splitLayout[0] = Pack(colCur[0], colMin[0]);
        m_splitLayout[1] = ratio;
        m_splitLayout[2] = Pack(colCur[1], colMin[1]);
        m_splitLayout[3] = Pack(rowCur[0], rowMin[0]);
      }
      ar.Write(m_splitLayout, sizeof m_splitLayout);
      ar << id;
      // A pane whose view is no longer live gets marker 0 and no record, which loads as an empty
      // unit.
      CViewCutPage* panes[2] = {FromLiveView(m_pFirstPane), FromLiveView(m_pSecondPane)};
      for (int i = 0; i < 2; ++i) {
        // The markers are 1 and 2, but the loader tests just for non-zero: the panes are told
        // apart by their order.
        ar << (BYTE)(panes[i] ? i + 1 : 0);
        if (panes[i]) panes[i]->Serialize(ar);
      }
      return;
    }
    // A split type without a live splitter still needs a record of the split form, so the layout
    // words are written as they stand, with two empty panes.
    ar.Write(m_splitLayout, sizeof m_splitLayout);
    ar << id << (BYTE)0 << (BYTE)0;
    return;
  }
  // A live split would leave the record's panes unread and the rest misread: the page
  // starts empty.
  if (HasSplitter()) ClearSplit();
  // The split type is looked at after the base part has been read, because it decides which of the
  // two forms follows.
  CKqBaseView::Serialize(ar);
  // Only the three split types have a record: any other is a damaged file.
  if (const int type = GetCutSplType(); type != CutNone && type != CutHor && type != CutVer) {
    // The type is reset before the throw so that the page is not left marked as a split that it
    // does not have.
    SetCutSplType(CutNone);
    AfxThrowArchiveException(CArchiveException::badSchema);
  }
  WORD id = 0;
  if (IsCutNone()) {
    // The class name is read here in both branches: a unit loads the view as one of its tabs, a
    // plain page through ReadViewClass, which also creates the page.
    if (unit)
      unit->LoadTabView(ar, FALSE);
    else
      ReadViewClass(ar, 0);
    SerializeEx(ar);
    ar >> id;
    if (unit)
      unit->SetUnitNo((short)id);
    else
      SetViewId((short)id);
    return;
  }
  // CArchive::Read reports a short read by its count and does not throw, unlike the >> operators
  // around it, so the end of the file has to be checked by hand.
  if (ar.Read(m_splitLayout, sizeof m_splitLayout) != sizeof m_splitLayout)
    AfxThrowArchiveException(CArchiveException::endOfFile);
  ar >> id;
  if (unit)
    unit->SetUnitNo((short)id);
  else
    SetViewId((short)id);
  // The layout words must be in m_splitLayout by now: ApplySplitLayout takes them from there once
  // the panes are loaded.
  SerializeSplitLayout(ar, GetCutSplType());
}

// Stores the id of the right-hand tab after the base class's part. On loading, the id also
// restores the text on the tab of the unit around the page.
void CViewCutPage::SerializeEx(CArchive& ar) {
  CKqBaseView::SerializeEx(ar);
  if (ar.IsStoring()) {
    ar << m_nRightTabId;
    return;
  }
  ar >> m_nRightTabId;
  // An id of -1 stands for no tab, so the tab text is left as it is; an id with no module behind
  // it has the same result.
  if (m_nRightTabId == (uint32_t)-1) return;
  if (ZetSplitModule* module = FindSplitModule((int)m_nRightTabId)) {
    // The right tab's own title comes first, and the module's title fills in when that is empty.
    CString text = GetRightTabTitle(m_nRightTabId, 1);
    if (text.IsEmpty()) text = module->m_strTitle;
    SetTabItemText(text, (long)(INT_PTR)this);
  }
}

int CViewCutPage::SetTabItemText(const char* text, long value) {
  // The search starts at the parent so that a page that is itself a unit addresses the unit around
  // it. With no such unit the result is 0.
  CKqSplitViewBase* unit = EnclosingUnit(GetParent());
  return unit ? unit->SetTabItemText(text, value) : 0;
}

// A record of one view without splits: page info, class name, SerializeEx part and id. Serialize,
// by contrast, covers the page with all its panes.
void CViewCutPage::SerializePageViewInfo(CArchive& ar) {
  if (ar.IsStoring()) {
    PageViewInfo* info = CKqView::GetPageInfo();
    // The info is brought up to the instrument now shown before it is written; without an
    // instrument the stored market and code stay.
    if (StockUserInfo* stock = GetStock()) {
      info->m_nMarket = stock->m_stockCode.m_marketType;
      std::memcpy(info->m_szCode, stock->m_stockCode.m_code, sizeof info->m_szCode);
    }
    info->Serialize(ar);
    ar << CString(GetRuntimeClass()->m_lpszClassName);
    SerializeEx(ar);
    ar << (WORD)GetViewId();
    return;
  }
  PageViewInfo info{};
  info.Serialize(ar);
  // The argument 1 stops ReadViewClass from creating a new tab's page from this page's info; it is
  // created below from the info just read.
  CViewCutPage* view = ReadViewClass(ar, 1);
  if (!view) return;
  view->CreatePage(&info, 1, 1, nullptr, 0);
  view->SerializeEx(ar);
  WORD id = 0;
  ar >> id;
  view->SetViewId((short)id);
}

// Turns a stored class name into a view. If this page is of exactly that class, it is built in
// place and the result is null, so null does not mean failure. Otherwise a tab manager adds a tab
// of the class and returns it.
CViewCutPage* CViewCutPage::ReadViewClass(CArchive& ar, int noCreatePage) {
  CString name;
  ar >> name;
  if (name.IsEmpty()) return nullptr;
  CRuntimeClass* cls = GetPageViewClass(name);
  if (!cls) return nullptr;
  if (GetRuntimeClass() == cls) {
    AddViewStyle(kViewStyleFromFile, 1);
    OnInitialUpdate();
    CreatePage(CKqView::GetPageInfo(), 1, 1, nullptr, 0);
    SetSize(CRect(), -1);
    return nullptr;
  }
  // A page that is neither of the stored class nor a tab manager has nowhere to put the view, and
  // the name is passed over.
  auto* manager = dynamic_cast<CKqTabManagerView*>(this);
  if (!manager) return nullptr;
  auto* view = dynamic_cast<CViewCutPage*>(manager->AddTabView(cls, "未知", 1, -1));
  if (!view) return nullptr;
  view->AddViewStyle(kViewStyleFromFile, 1);
  if (!noCreatePage) view->CreatePage(CKqView::GetPageInfo(), 1, 1, nullptr, 0);
  return view;
}

// ---- splits ------------------------------------------------------------------------------------------

int CViewCutPage::MakeUnitSplitter(int splitType) {
  // The type is set first because IsCutVer below and MakeUnit later read it to lay out the cells;
  // a failed creation sets it back to CutNone. CutVer gives one row of two columns, CutHor two
  // rows of one column.
  SetCutSplType((CutPageType)splitType);
  const BOOL sideBySide = IsCutVer();
  auto* splitter = new ST_SplitterWnd(0, sideBySide);
  if (!splitter->CreateStatic(this, sideBySide ? 1 : 2, sideBySide ? 2 : 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) {
    delete splitter;
    SetCutSplType(CutNone);
    return 0;
  }
  // Stored after the window exists, so a failed creation leaves no pointer to a deleted splitter.
  m_pSplitter = splitter;
  CPublicData* settings = GetZetPublicData();
  splitter->SetKind(kPageSplitterKind, settings ? settings->GetColorEntry(kSplitterColourId) : nullptr);
  return 1;
}

// Needs the splitter and the split type in place. Index 1 is cell (1, 0) under CutHor and cell (0,
// 1) under CutVer.
CViewCutPage* CViewCutPage::MakeUnit(int nIndex) {
  const int row = IsCutHor() ? nIndex : 0, col = IsCutHor() ? 0 : nIndex;
  if (!m_pSplitter->CreateView(row, col, RUNTIME_CLASS(CKqSplitViewBase), CSize(100, 100), nullptr)) return nullptr;
  auto* unit = dynamic_cast<CViewCutPage*>(m_pSplitter->GetPane(row, col));
  if (!unit) return nullptr;
  if (!unit->GetMainWnd()) unit->SetMainWnd(GetMainWnd());
  (nIndex == 0 ? m_pFirstPane : m_pSecondPane) = unit;
  // The pane pointer and main window are set before this call, so code run from the unit's first
  // update can already find both.
  unit->OnInitialUpdate();
  return unit;
}

// Undoes the packing in Serialize, slot for slot. The splitter must exist with the same direction
// as the stored words, or sizes would be read as a ratio.
void CViewCutPage::ApplySplitLayout() {
  int ideal = 0, minimum = 0;
  if (IsCutHor()) {
    Unpack(m_splitLayout[1], ideal, minimum);
    m_pSplitter->SetRowInfo(0, ideal, minimum);
    Unpack(m_splitLayout[3], ideal, minimum);
    m_pSplitter->SetRowInfo(1, ideal, minimum);
    Unpack(m_splitLayout[2], ideal, minimum);
    m_pSplitter->SetColumnInfo(0, ideal, minimum);
    m_pSplitter->SetRatio(UnpackRatio(m_splitLayout[0]));
  } else {
    Unpack(m_splitLayout[3], ideal, minimum);
    m_pSplitter->SetRowInfo(0, ideal, minimum);
    Unpack(m_splitLayout[0], ideal, minimum);
    m_pSplitter->SetColumnInfo(0, ideal, minimum);
    Unpack(m_splitLayout[2], ideal, minimum);
    m_pSplitter->SetColumnInfo(1, ideal, minimum);
    m_pSplitter->SetRatio(UnpackRatio(m_splitLayout[1]));
  }
}

int CViewCutPage::SerializeSplitLayout(CArchive& ar, int splitType) {
  if (HasSplitter() || splitType == 0) return 0;
  // Each level of a record makes a splitter and two windows: a damaged or made-up file
  // nesting without end is refused before it exhausts the windows or the stack.
  static thread_local int depth = 0;
  // The count is 0 on entering the outermost split, so 16 nested levels load and the seventeenth
  // is refused.
  if (depth >= kMaxSplitDepth) AfxThrowArchiveException(CArchiveException::badSchema);
  // The destructor lowers the count on every way out, a thrown archive exception included;
  // otherwise one bad file would use up levels for later loads on the thread.
  struct Level {
    Level() { ++depth; }
    ~Level() { --depth; }
  } level;
  if (!MakeUnitSplitter(splitType)) return 0;
  // Both units are made whatever the markers say, since a splitter needs a window in each cell.
  // Marker 0 leaves the unit empty.
  for (int i = 0; i < 2; ++i) {
    CViewCutPage* unit = MakeUnit(i);
    BYTE marker = 0;
    ar >> marker;
    if (marker && unit) unit->Serialize(ar);
  }
  // Stored sizes take effect at the RecalcLayout that follows, so they must be set before it.
  ApplySplitLayout();
  m_pSplitter->RecalcLayout();
  return 1;
}

// Splits an empty, unsplit page into two equal units; in other cases it returns silently. Callers
// learn the outcome from HasSplitter.
void CViewCutPage::SplitPage(int splitType) {
  if (HasSplitter() || !IsEmptyPage() || splitType == 0) return;
  RemoveViewStyle(kNoSplitStyle, 1);
  if (splitType != CutHor && splitType != CutVer) return;
  if (!MakeUnitSplitter(splitType)) return;
  // With one unit missing the splitter has an empty cell, so the whole split is taken back.
  if (!MakeUnit(0) || !MakeUnit(1)) {
    ClearSplit();
    return;
  }
  CRect client;
  CWnd::GetClientRect(&client);
  const int rows = m_pSplitter->GetRowCount(), cols = m_pSplitter->GetColumnCount();
  // Each row and column gets an equal share: a client area 800 wide and 600 high, split side by
  // side, gives columns of 400 and one row of 600.
  for (int r = 0; r < rows; ++r) m_pSplitter->SetRowInfo(r, client.Height() / rows, 0);
  for (int c = 0; c < cols; ++c) m_pSplitter->SetColumnInfo(c, client.Width() / cols, 0);
  m_pSplitter->SetRatio(0.5f);
  m_pSplitter->MoveWindow(&client, TRUE);
  m_pSplitter->RecalcLayout();
  // The panes are sized after the splitter's layout, when their windows have their final places.
  m_pFirstPane->SetSize(CRect(), -1);
  m_pSecondPane->SetSize(CRect(), -1);
  AddToViewList(GetFrameViewList());
}

int CViewCutPage::SplitPaneVertically(int nTarget) { return SplitEnclosingUnit(CutVer, nTarget); }

int CViewCutPage::SplitPaneHorizontally(int nTarget) { return SplitEnclosingUnit(CutHor, nTarget); }

// Works on the unit around this page, or on the page itself if it is a unit. nTarget is either the
// zoom command, for which splitType is not used, or the choice of pane that receives the old tabs.
int CViewCutPage::SplitEnclosingUnit(int splitType, int nTarget) {
  CKqSplitViewBase* unit = EnclosingUnit(this);
  if (!unit) return 0;
  if (nTarget == kZoomUnitCommand) {
    // Every splitter around the unit shows it alone, or all its panes again.
    CWnd* child = unit;
    // child trails w by one step, so each splitter is handed the window directly inside it that
    // leads to the unit.
    for (CWnd* w = unit->GetParent(); w && !dynamic_cast<CFrameWnd*>(w); child = w, w = w->GetParent())
      if (auto* splitter = dynamic_cast<ST_SplitterWnd*>(w)) splitter->ToggleMaximize(child);
    return 1;
  }
  CViewCutPage* top = GetTopCutPage();
  if (!dynamic_cast<CKqSplitViewBase*>(top)) return 0;
  // Asked before the split, because afterwards the unit holds panes and the answer would no longer
  // tell whether there are tabs to move.
  const bool hadContent = unit->GetActiveTabPage() != nullptr;
  // A unit with content splits with its tabs put aside: a split page holds its units only.
  unit->SplitPage(splitType);
  // SplitPage returns nothing; a live splitter is the sign that it worked.
  if (!unit->HasSplitter()) return 0;
  if (hadContent)
    if (auto* target = dynamic_cast<CKqTabManagerView*>(nTarget ? unit->GetSecondPane() : unit->GetFirstPane()))
      unit->MoveTabsTo(target);
  // Rebuilt once the tabs have moved, because the walk looks into the active tab of each unsplit
  // pane to choose the view to activate.
  unit->AddToViewList(unit->GetFrameViewList());
  return 1;
}

// Closes the unit around this page by keeping its neighbour: the page that holds both is replaced
// by the other unit through RemoveSplit.
int CViewCutPage::CloseSplitPane() {
  CKqSplitViewBase* unit = EnclosingUnit(this);
  if (!unit) return 0;
  // The page whose splitter holds the unit.
  auto* splitter = dynamic_cast<ST_SplitterWnd*>(unit->GetParent());
  auto* page = splitter ? dynamic_cast<CViewCutPage*>(splitter->GetParent()) : nullptr;
  if (!page) return 0;
  auto* first = dynamic_cast<CKqSplitViewBase*>(FromLiveView(page->GetFirstPane()));
  auto* second = dynamic_cast<CKqSplitViewBase*>(FromLiveView(page->GetSecondPane()));
  // Both panes must be live units, for one is kept and the other is destroyed with the splitter.
  if (!first || !second) return 0;
  // The unit goes with the split: nothing of it is used after this.
  return page->RemoveSplit(unit == first ? second : first);
}

// Puts keep in the place of this page, in an outer splitter or directly in the frame, then
// destroys the splitter and this page. The order matters: keep must have its new parent before the
// splitter goes, since destroying a window destroys its children.
int CViewCutPage::RemoveSplit(CViewCutPage* keep) {
  if (!keep) return 0;
  CKqChildFrame* frame = GetChildFrame();
  // MFC splitters and frames find their panes by control id, so the kept pane takes over this
  // page's id along with its place.
  const int ownId = GetDlgCtrlID();
  bool replaced = false;
  CViewCutPage* outer = nullptr;
  if (auto* parent = dynamic_cast<CKqSplitterWnd*>(GetParent())) {
    // The break leaves just the inner loop; the test of replaced ends the outer one.
    for (int r = 0; r < parent->GetRowCount() && !replaced; ++r)
      for (int c = 0; c < parent->GetColumnCount(); ++c)
        if (parent->GetPane(r, c) == this) {
          keep->SetParent(parent);
          keep->SetDlgCtrlID(ownId);
          parent->SetPaneWnd(r, c, keep);
          replaced = true;
          break;
        }
    outer = dynamic_cast<CViewCutPage*>(parent->GetParent());
    // The outer page also holds pointers to its panes, so it is told of the exchange before this
    // page is destroyed.
    if (outer) outer->ReplacePane(this, keep);
  } else if (frame && GetParent() == frame) {
    keep->SetParent(frame);
    keep->SetDlgCtrlID(ownId);
    frame->AttachPageView(keep, 1);
    replaced = true;
  }
  // Without a place to take over, keep has not been moved and the split stays as it was.
  if (!replaced) return 0;
  // The kept pane is no longer in the splitter that goes.
  (keep == m_pFirstPane ? m_pFirstPane : m_pSecondPane) = nullptr;
  ClearSplit();
  // ClearSplit has emptied the frame's view list and active view, so from here both are set up
  // again around the kept pane.
  keep->ShowWindow(SW_SHOW);
  if (auto* parent = dynamic_cast<CKqSplitterWnd*>(keep->GetParent())) parent->RecalcLayout();
  if (frame) {
    frame->RecalcLayout();
    frame->SetActiveView(keep, FALSE);
  }
  keep->Invalidate();
  keep->SetSize(CRect(), -1);
  keep->AddToViewList(keep->GetFrameViewList());
  // The page whose place the kept pane took has no place left.
  DestroyWindow();
  // A CView deletes itself when its window is destroyed, so no member may be touched after
  // DestroyWindow.
  return 1;
}

// Drops the split with both panes and all inside them. The current page, the active view and the
// view list are cleared first so that none of them points to a view being destroyed. It is also
// used to undo a half-made split, so each part may be missing.
void CViewCutPage::ClearSplit() {
  g_pCurCutPage = nullptr;
  CKqChildFrame* frame = GetChildFrame();
  if (frame) frame->SetActiveView(nullptr, FALSE);
  if (CPtrList* list = GetFrameViewList()) list->RemoveAll();
  if (m_pSplitter) {
    ST_SplitterWnd* splitter = m_pSplitter;
    // The member is cleared before the window goes, so code run during the destruction finds no
    // splitter to use.
    m_pSplitter = nullptr;
    if (::IsWindow(splitter->GetSafeHwnd())) splitter->DestroyWindow();
    delete splitter;
  }
  SetCutSplType(CutNone);
  // The units were child windows of the splitter and went with it; these pointers are merely
  // dropped.
  m_pFirstPane = m_pSecondPane = nullptr;
}

LRESULT CViewCutPage::OnClearPage(WPARAM, LPARAM) {
  ClearSplit();
  // ClearSplit left the list empty; this puts the page back as its single view.
  AddToViewList(GetFrameViewList());
  return 0;
}

// Gives pane the whole splitter, or with maximise 0 gives it all to the other pane; neither
// restores earlier sizes. Example: side by side and 800 wide, maximising the second pane sets the
// columns to 0 and 800 and the ratio to 0.
void CViewCutPage::ZoomSplitPane(CViewCutPage* pane, int maximise) {
  if (!HasSplitter() || !pane) return;
  CRect client;
  m_pSplitter->GetClientRect(&client);
  const bool first = pane == m_pFirstPane;
  const int whole = IsCutHor() ? client.Height() : client.Width();
  const int mine = maximise ? whole : 0, other = maximise ? 0 : whole;
  for (int i = 0; i < 2; ++i) {
    // The comparison is true for the pane's own index: for the first pane at i = 0, for the second
    // at i = 1.
    const int size = (i == 0) == first ? mine : other;
    if (IsCutHor())
      m_pSplitter->SetRowInfo(i, size, 0);
    else
      m_pSplitter->SetColumnInfo(i, size, 0);
  }
  // A page's splitter shares its panes by its ratio: the first pane's share follows.
  m_pSplitter->SetRatio((first == (maximise != 0)) ? 1.0f : 0.0f);
  m_pSplitter->RecalcLayout();
  m_pSplitter->LayoutPanes(FALSE);
}

// Maximises this view at each split around it, from the inside out: a pane nested two splits deep
// fills the page only if both splits give way.
void CViewCutPage::OnZoomPane() {
  CWnd* child = this;
  for (CWnd* w = GetParent(); w && !dynamic_cast<CFrameWnd*>(w); w = w->GetParent()) {
    auto* page = dynamic_cast<CViewCutPage*>(w);
    if (page && page->HasSplitter()) {
      auto* pane = dynamic_cast<CViewCutPage*>(child);
      if (pane && (pane == page->GetFirstPane() || pane == page->GetSecondPane())) page->ZoomSplitPane(pane, 1);
    }
    // child moves up from page to page and skips the splitters, so at the next split page it is
    // the pane to compare.
    if (page) child = page;
  }
}

int CViewCutPage::IsPaneCollapsed() {
  auto* splitter = dynamic_cast<CKqSplitterWnd*>(GetParent());
  // A page outside a splitter has no cell that could be closed up.
  if (!splitter) return 0;
  for (int r = 0; r < splitter->GetRowCount(); ++r)
    for (int c = 0; c < splitter->GetColumnCount(); ++c) {
      if (splitter->GetPane(r, c) != this) continue;
      int cur = 0, minimum = 0;
      splitter->GetRowInfo(r, cur, minimum);
      // A cell is out of sight when either its row or its column has no size, so both are checked.
      if (cur <= 0) return 1;
      splitter->GetColumnInfo(c, cur, minimum);
      if (cur <= 0) return 1;
    }
  if (IsRightView()) return 0;
  CWnd* up = splitter->GetParent();
  auto* outer = dynamic_cast<CViewCutPage*>(up ? up->GetParent() : nullptr);
  CKqChildFrame* frame = GetChildFrame();
  if (outer && (!frame || frame->GetActivePageView() != outer) && outer->GetType(nullptr) != 0)
    return outer->IsPaneCollapsed();
  return 0;
}

// ---- view ids and the frame's list ---------------------------------------------------------------

short CViewCutPage::GetViewId() {
  // The id belongs to the unit, and the views inside it share it. -1 means that there is no unit
  // around the page.
  CKqSplitViewBase* unit = EnclosingUnit(GetParent());
  return unit ? unit->GetViewId() : (short)-1;
}

void CViewCutPage::SetViewId(short id) {
  if (CKqSplitViewBase* unit = EnclosingUnit(GetParent())) unit->SetViewId(id);
}

int CViewCutPage::IsViewId(short id) { return GetViewId() == id ? 1 : 0; }

// Rebuilds the list from the top page, numbers the panes and activates a chart. Parents come
// before their panes: if A and B share the page and A holds A1 and A2, the ids are A 2, A1 3, A2
// 4, B 5. Numbers are given anew each time, so an id does not outlast a change of the splits.
void CViewCutPage::AddToViewList(CPtrList* list) {
  if (!list) return;
  list->RemoveAll();
  CViewCutPage* top = GetTopCutPage();
  if (!top) return;
  CKqChildFrame* frame = GetChildFrame();
  // An unsplit page is the one view of its list.
  if (!top->GetFirstPane() && !top->GetSecondPane()) list->AddTail(static_cast<CView*>(top));
  short counter = 1;
  CViewCutPage* chosen = nullptr;
  // The lambda gets itself as an argument because a lambda cannot name itself to recurse.
  auto walk = [&](auto&& self, CViewCutPage* page) -> void {
    CViewCutPage* panes[2] = {FromLiveView(page->GetFirstPane()), FromLiveView(page->GetSecondPane())};
    if (!panes[0] && !panes[1]) {
      if (CViewCutPage* inner = InnerView(page)) {
        const int type = (int)(inner->GetPageInfo()->m_nPageType & 0xFF);
        // Of several panes with one of these page types, the last one walked is chosen.
        if (type == 0x60 || type == 0x69 || type == 0x82) chosen = inner;
      }
      return;
    }
    for (CViewCutPage* pane : panes) {
      if (!pane) continue;
      ++counter;
      pane->SetViewId(counter);
      list->AddTail(static_cast<CView*>(pane));
      self(self, pane);
    }
  };
  walk(walk, top);
  // An unsplit page activates its inner view whatever its type, as there is no other to prefer.
  if (!top->GetFirstPane() && !top->GetSecondPane())
    if (CViewCutPage* inner = InnerView(top)) chosen = inner;
  // With nothing chosen the frame's active view stays as it is.
  if (chosen && frame) frame->SetActiveView(chosen, TRUE);
}

CViewCutPage* CViewCutPage::FindViewById(short id) {
  CPtrList* list = GetFrameViewList();
  if (!list) return nullptr;
  for (POSITION pos = list->GetHeadPosition(); pos;) {
    // Entries are plain pointers, so each goes through FromLiveView before it is used.
    CViewCutPage* v = FromLiveView(static_cast<CView*>(list->GetNext(pos)));
    if (v && !v->IsViewStyle(kLockedUnit) && v->GetViewId() == id) return v;
  }
  return nullptr;
}

// The page's own entry in the settings table, under its id as a decimal key, takes precedence; the
// ids of the frame's list are used when that gives nothing.
int CViewCutPage::GetPageViewIds(CStringArray& out) {
  out.RemoveAll();
  CString key;
  key.Format("%i", (int)GetViewId());
  if (CKqPageInfoSetting* table = GetPageInfoSetting()) table->ReadPageEntryList(key, out, nullptr);
  if (out.GetSize() > 0) return (int)out.GetSize();
  if (CPtrList* list = GetFrameViewList())
    for (POSITION pos = list->GetHeadPosition(); pos;) {
      CViewCutPage* v = FromLiveView(static_cast<CView*>(list->GetNext(pos)));
      if (!v || v->IsViewStyle(kLockedUnit)) continue;
      CString id;
      id.Format("%i", (int)v->GetViewId());
      out.Add(id);
    }
  return (int)out.GetSize();
}

// Takes the match out of the list as well as returning it, so repeated calls with one key yield
// one view after another. Pass a list that may be used up.
CViewCutPage* CViewCutPage::FindViewByKey(int32_t key, CPtrList* list) {
  if (!list) return nullptr;
  for (POSITION pos = list->GetHeadPosition(); pos;) {
    // GetNext moves pos on, so the entry's own position is kept for RemoveAt.
    POSITION at = pos;
    CViewCutPage* v = FromLiveView(static_cast<CView*>(list->GetNext(pos)));
    if (v && v->GetViewKey() == key) {
      list->RemoveAt(at);
      return v;
    }
  }
  return nullptr;
}

// Views without a window do not hold up the answer, and a frame without a list counts as ready.
int CViewCutPage::AreViewsReady() {
  CPtrList* list = GetFrameViewList();
  if (!list) return 1;
  for (POSITION pos = list->GetHeadPosition(); pos;) {
    CViewCutPage* v = FromLiveView(static_cast<CView*>(list->GetNext(pos)));
    if (v && ::IsWindow(v->GetSafeHwnd()) && !v->IsPageReady()) return 0;
  }
  return 1;
}
