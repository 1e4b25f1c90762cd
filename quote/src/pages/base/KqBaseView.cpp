// CKqBaseView: construction, the message map, the framework's and the mixin's operations,
// page layout, selection, keys, drawing-tool commands and the answer fan-out. Painting is in
// KqBaseView_paint.cpp, the mouse in KqBaseView_mouse.cpp.
#include "pages/base/KqBaseView.h"
#include "controls/menuxp/MenuXP.h"

#include <SysbenchMessages.h>

#include <set>

#include "CreatedDrawObjInfo.h"
#include "CutBase.h"
#include "CutRMainManager.h"
#include "DrawTechKLine.h"
#include "KqAnswer.h"
#include "KqBaseMainFrame.h"
#include "KqDrawObj.h"
#include "frame/KqChildFrame.h"
#include "pages/StandInViews.h"
#include "pages/ViewCutPage.h"

// A scroll view whose page is a list of draw objects: key handling, server answers, hit tests and
// selection all walk that list. Page coordinates are hundredths of an inch, set up in OnPrepareDC
// and reused by the converters between page and client points. The area left for a page is the
// client less the tab window, the title and a top gap, as the view style bits say. The object list
// also holds objects that belong to others, so Delete first finds out which ones it may free.
IMPLEMENT_DYNCREATE(CKqBaseView, CScrollView)

BEGIN_MESSAGE_MAP(CKqBaseView, CScrollView)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_SIZE()
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_SYSKEYDOWN()
  ON_WM_ERASEBKGND()
  ON_WM_NCPAINT()
  ON_WM_CREATE()
  ON_WM_INITMENUPOPUP()
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
  ON_MESSAGE(WM_MENUCHAR, &CKqBaseView::OnMenuCharXP)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CKqBaseView::OnFilePrintPreview)
  ON_COMMAND(ID_FILE_PRINT, &CKqBaseView::OnFilePrint)
  ON_REGISTERED_MESSAGE(g_zet_print_onprint, &CKqBaseView::OnPrintNotify)
  ON_COMMAND_RANGE(KQ_TOOL_FIRST, KQ_TOOL_LAST, &CKqBaseView::OnToolCommand)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CKqBaseView::OnCommNotify)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

// The window whose topmost ancestor takes the focus back after a floating window.
HWND g_hRootSource = nullptr;
// The topmost ancestor found for g_hRootSource, kept until the source is set again or the window
// is gone.
HWND g_hRoot = nullptr;

}  // namespace

// Starts with no drawing tool chosen; OnToolCommand stores the command id of a tool here.
CKqBaseView::CKqBaseView() { m_wUserDraw = 0; }

// The view owns its objects; they go with it.
CKqBaseView::~CKqBaseView() { Delete(); }

// ---- the framework's view operations ---------------------------------------------------

void CKqBaseView::Serialize(CArchive& ar) { CKqView::Serialize(ar); }

BOOL CKqBaseView::PreCreateWindow(CREATESTRUCT& cs) {
  // Must come before the base call, because CView turns a WS_BORDER it finds into a sunken client
  // edge.
  cs.style &= ~WS_BORDER;
  return CScrollView::PreCreateWindow(cs);
}

BOOL CKqBaseView::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

BOOL CKqBaseView::IsSelected(const CObject* pDocItem) const {
  // The search compares pointer values only, so pDocItem is not dereferenced; the cast is there
  // because Find takes a non-const pointer.
  return m_selection.Find(const_cast<CObject*>(pDocItem)) != nullptr;
}

BOOL CKqBaseView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  if (!CScrollView::OnScrollBy(sizeScroll, bDoScroll)) return FALSE;
  // Paints the uncovered strip at once instead of waiting for the next paint message. A trial call
  // with bDoScroll FALSE moves nothing and needs no painting.
  if (bDoScroll) UpdateWindow();
  return TRUE;
}

void CKqBaseView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CScrollView::OnPrepareDC(pDC, pInfo);
  // One page unit is a hundredth of an inch on every device.
  pDC->SetMapMode(MM_ANISOTROPIC);
  // The extents take effect only in a scalable mapping mode, so the mode is set first. 100 units
  // span one logical inch: at 96 dpi, unit 50 falls on pixel 48 before the scroll offset is added.
  pDC->SetWindowExt(100, 100);
  // In a print preview the attribute DC stands for the printer while m_hDC is the screen, so the
  // resolution is read from the attribute DC when there is one.
  HDC attrib = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC->m_hDC;
  pDC->SetViewportExt(::GetDeviceCaps(attrib, LOGPIXELSX), ::GetDeviceCaps(attrib, LOGPIXELSY));
}

void CKqBaseView::OnInitialUpdate() {
  CRect rc;
  CWnd::GetClientRect(&rc);
  // The scroll size equals the client size, so at first there is nothing to scroll.
  SetScrollSizes(MM_TEXT, rc.Size());
}

void CKqBaseView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (GetSafeHwnd() == nullptr) return;
  CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  m_bActive = bActivate;
}

// The empty override keeps CView from invalidating the whole client each time the document updates
// its views.
void CKqBaseView::OnUpdate(CView*, LPARAM, CObject*) {}

void CKqBaseView::OnEndPrinting(CDC*, CPrintInfo*) {}

// ---- added operations ----------------------------------------------------------------

void CKqBaseView::DrawPageBack(CDC*) {}
void CKqBaseView::DrawPageFore(CDC*, CRect) {}
void CKqBaseView::DrawPageOverlay(CDC*, CRect) {}

// Returns the first nonzero answer of a shown object and stops there, or 0 when none takes the
// key. A selected object that declines is asked again if it is also in the page list, so its
// OnChar must bear two calls for one key.
int CKqBaseView::ObjectsOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The selection first, so that the object the user picked answers before the others.
  for (CPtrList* list : {&m_selection, GetObj()}) {
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
      auto* obj = static_cast<CKqDrawObj*>(list->GetNext(pos));
      if (!obj->IsShow()) continue;
      if (int taken = obj->OnChar(nChar, nRepCnt, nFlags, this)) return taken;
    }
  }
  return 0;
}

int CKqBaseView::SetToolCursor(UINT, CPoint, int) {
  const UINT tool = IsUserDrawObj();
  // Tools 1, 2 and 4 return 1 with the cursor left alone. The other branches return 0 even when
  // they have set a cursor.
  if (tool == 1 || tool == 2 || tool == 4) return 1;
  if (tool == 3) {
    m_bShowTip = 0;
    SetResourceCursor(KQ_CURSOR_TOOL3);
  } else if (tool >= 30075 && tool <= 30090) {
    SetResourceCursor(KQ_CURSOR_LINE);
  } else if (tool == 30091) {
    SetResourceCursor(KQ_CURSOR_ARROW_TOOL);
  }
  return 0;
}

void CKqBaseView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (PassKeyToPage(nChar, nRepCnt, nFlags) != 0) return;
  if (::GetFocus() == GetSafeHwnd()) return;
  CWnd* frame = ActivePageFrame();
  if (frame == nullptr) return;
  MSG msg{};
  msg.hwnd = frame->GetSafeHwnd();
  msg.message = WM_CHAR;
  msg.wParam = nChar;
  OpenKeyboardWizardOnKey(frame, &msg);
}

// The page context menu belongs to the menu page view, which overrides this.
void CKqBaseView::OnRButtonUp(UINT, CPoint) {}

LRESULT CKqBaseView::OnCommNotify(WPARAM, LPARAM lParam) {
  // Every object sees every answer and keeps only its own key's.
  DeliveryScope delivery;
  for (POSITION pos = GetObj()->GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on before the object is called, so an object may take itself out of the
    // list while it handles the answer, but not the object after it.
    auto* obj = static_cast<CKqDrawObj*>(GetObj()->GetNext(pos));
    obj->OnUpdateData(reinterpret_cast<void*>(lParam), this);
  }
  return 0;
}


void CKqBaseView::OnContextMenu(CWnd*, CPoint) {}

// Returns 0 when a draw object took the key and 1 in all other cases, the reverse of what
// ObjectsOnChar returns. An untaken key makes the cut page view of the active page frame the
// active view, with the focus.
int CKqBaseView::PassKeyToPage(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (ObjectsOnChar(nChar, nRepCnt, nFlags) != 0) return 0;
  auto* frame = dynamic_cast<CKqChildFrame*>(ActivePageFrame());
  if (frame == nullptr || frame->GetSafeHwnd() == nullptr) return 1;
  CKqBaseView* view = frame->GetActiveCutPageView();
  if (view != nullptr && view->GetSafeHwnd() != nullptr) {
    frame->SetActiveView(view, TRUE);
    view->SetFocus();
    // Default takes the message now being handled from the thread's state, so the cut page's
    // window gets the same key for its default processing.
    view->CWnd::Default();
    if (nChar == VK_RETURN) CKqBaseMainFrame::EmptyInputBuffer();
  }
  return 1;
}

int CKqBaseView::OnObjectMenu(CMenu* pMenu) {
  CKqDrawObj* main = GetDispObj();
  return main != nullptr ? main->OnMenu(pMenu) : 0;
}

// Only a cut page view looks for a split parent. The search climbs through all ancestors, while
// IsSplitterChildView looks at the direct parent alone.
CWnd* CKqBaseView::GetSplitViewParent() {
  if (!IsKindOf(RUNTIME_CLASS(CViewCutPage))) return nullptr;
  for (CWnd* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
    if (parent->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase))) return parent;
  return nullptr;
}

int CKqBaseView::ExportPageImage(const char* path, int nValue1, int nValue2) {
  CString copy(path);
  return SavePageBitmap(copy, nValue1, nValue2);
}


CString CKqBaseView::GetAppTitle() {
  CString title;
  // The program's name when its resources carry no title.
  if (!title.LoadString(AFX_IDS_APP_TITLE)) title = AfxGetAppName();
  return title;
}

// Takes the tab window's height off the top or the bottom of rect; without a tab window rect stays
// whole. The window rectangle is in screen coordinates, but only its height is used, so it needs
// no conversion.
void CKqBaseView::AdjustForTabWnd(CRect& rect) {
  CWnd* tab = GetTabWnd();
  if (tab == nullptr || tab->GetSafeHwnd() == nullptr) return;
  CRect rcTab;
  tab->GetWindowRect(&rcTab);
  if (IsViewStyle(KQ_VIEW_TAB_TOP))
    rect.top += rcTab.Height();
  else
    rect.bottom -= rcTab.Height();
}

// Moves the tab window to its edge of rect. height returns the line where tab and page meet rather
// than a size: for a rect from 0 to 600 and a tab 20 high it is 20 with the tab on top and 580
// with it below. Without a tab window height keeps the caller's value.
void CKqBaseView::LayoutTabWnd(int& height, CRect& rect) {
  CWnd* tab = GetTabWnd();
  if (tab == nullptr || tab->GetSafeHwnd() == nullptr) return;
  CRect rcTab;
  tab->GetWindowRect(&rcTab);
  const int h = rcTab.Height();
  if (IsViewStyle(KQ_VIEW_TAB_TOP)) {
    tab->MoveWindow(rect.left, rect.top, rect.Width(), h);
    height = h;
  } else {
    tab->MoveWindow(rect.left, rect.bottom - h, rect.Width(), h);
    height = rect.bottom - h;
  }
}

// ---- the mixin's operations ----------------------------------------------------------

void CKqBaseView::Delete() {
  // The preview may already have been closed, so its handle is tested first. Only the window is
  // destroyed here; the pointer is then dropped.
  if (m_pPreviewWnd != nullptr && ::IsWindow(m_pPreviewWnd->GetSafeHwnd())) m_pPreviewWnd->DestroyWindow();
  m_pPreviewWnd = nullptr;
  // The list also shows the pages and what they are made of (figures, splitters, tips, the
  // data box): those are freed by their page, the page by the view's page slots or the
  // history record that holds it. Only what nothing else holds is the view's to delete.
  std::set<const void*> held;
  // This pass gathers pointers and frees nothing, because the casts and the page getters need live
  // objects.
  auto hold = [&held](CKqDrawObj* obj) {
    if (obj == nullptr) return;
    held.insert(obj);
    // A page with 3 figures and 2 splitters thus adds up to 9 pointers: itself, those five, the
    // two tips and the box.
    if (auto* page = dynamic_cast<CCutBase*>(obj)) {
      for (INT_PTR i = 0; i < page->GetFigureCount(); ++i) held.insert(page->GetFigure(i));
      for (INT_PTR i = 0; i < page->GetSplitterCount(); ++i) held.insert(page->GetSplitter(i));
      held.insert(page->GetHorTip());
      held.insert(page->GetVerTip());
      held.insert(page->GetBox());
    }
    if (auto* panel = dynamic_cast<CCutRMainManager*>(obj)) {
      CArray<CKqDrawObj*, CKqDrawObj*> owned;
      panel->GetOwnedObjects(owned);
      for (INT_PTR i = 0; i < owned.GetSize(); ++i) held.insert(owned[i]);
    }
  };
  for (int which = 0; which < ObjPageObjectCount; ++which) hold(GetPageObj((PageObject)which));
  for (INT_PTR i = 0; i < GetOpenObjArray()->GetSize(); ++i)
    if (CreatedDrawObjInfo* record = GetOpenObjArray()->GetAt(i)) hold(record->m_pObj);
  for (POSITION pos = GetObj()->GetHeadPosition(); pos != nullptr;) {
    auto* obj = static_cast<CKqDrawObj*>(GetObj()->GetNext(pos));
    // Deleting during the walk works because pos has already moved on and the list nodes hold
    // plain pointers. An object the view owns must be listed only once, or it would be deleted
    // twice.
    if (held.count(obj) == 0) delete obj;
  }
  // Emptied right after the deletes, so that later steps cannot reach a freed object through the
  // list.
  GetObj()->RemoveAll();
  CKqView::Delete();
  m_selection.RemoveAll();
  delete m_pSecondTitle;
  // Cleared so that a second Delete, such as the destructor's after an explicit call, does not
  // free the title again.
  m_pSecondTitle = nullptr;
  EmptyPageStock();
}

// The page's mapping on a memory DC of the view's own: converting a point makes no window
// DC (a window DC costs a surface look-up and, drawn on, a send to the screen).
CDC* CKqBaseView::MappingDC() {
  // The DC is made at first use and kept. If it cannot be made the result is null, and the
  // converters below leave their coordinates unscaled.
  if (m_mappingDC.GetSafeHdc() == nullptr && !m_mappingDC.CreateCompatibleDC(nullptr)) return nullptr;
  // Prepared anew on each call, because the scroll position may have changed since the last one.
  OnPrepareDC(&m_mappingDC, nullptr);
  return &m_mappingDC;
}

void CKqBaseView::DocToClient(CPoint& pt) {
  if (CDC* dc = MappingDC()) dc->LPtoDP(&pt);
}

void CKqBaseView::DocToClient(CRect& rc) {
  if (CDC* dc = MappingDC()) dc->LPtoDP(&rc);
  // The caller may pass a rectangle with swapped edges. ClientToDoc does not normalise, so its
  // callers must do so where it matters.
  rc.NormalizeRect();
}

// Going to pixels and back can shift a value by a unit, since at 96 dpi 100 page units share 96
// pixels.
void CKqBaseView::ClientToDoc(CPoint& pt) {
  if (CDC* dc = MappingDC()) dc->DPtoLP(&pt);
}

void CKqBaseView::ClientToDoc(RECT* rc) {
  if (CDC* dc = MappingDC()) dc->DPtoLP(rc);
}

// The client less the title only; unlike GetClientRect it leaves in the space of the tab window
// and the top gap.
void CKqBaseView::GetPageClientRect(CRect& rect) {
  CWnd::GetClientRect(&rect);
  if (!IsViewStyle(KQ_VIEW_TITLE_SHOWN)) return;
  if (m_pSuperTitle == nullptr || m_pSuperTitle->GetSafeHwnd() == nullptr) {
    // The style bit claims a title whose window does not exist, so the bit is dropped and later
    // layout calls agree with what is on screen.
    RemoveViewStyle(KQ_VIEW_TITLE_SHOWN, 0);
    return;
  }
  CRect rcTitle;
  m_pSuperTitle->GetWindowRect(&rcTitle);
  if (IsViewStyle(KQ_VIEW_TITLE_TOP))
    rect.top += rcTitle.Height();
  else
    rect.bottom -= rcTitle.Height();
}

// Hides CWnd::GetClientRect, so code in this class that wants the whole client must name CWnd
// explicitly. With a client 600 high, a tab of 20 at the bottom and a title of 30 on top, the
// result runs from 30 to 580, before any top gap.
void CKqBaseView::GetClientRect(RECT* rc) {
  CRect rect;
  CWnd::GetClientRect(&rect);
  AdjustForTabWnd(rect);
  if (IsViewStyle(KQ_VIEW_TITLE_SHOWN)) {
    if (m_pSuperTitle == nullptr || m_pSuperTitle->GetSafeHwnd() == nullptr) {
      RemoveViewStyle(KQ_VIEW_TITLE_SHOWN, 0);
    } else {
      CRect rcTitle;
      m_pSuperTitle->GetWindowRect(&rcTitle);
      if (IsViewStyle(KQ_VIEW_TITLE_TOP))
        rect.top += rcTitle.Height();
      else
        rect.bottom -= rcTitle.Height();
    }
  }
  if (IsViewStyle(KQ_VIEW_TOP_GAP)) rect.top += KQ_TOP_GAP;
  *rc = rect;
}

void CKqBaseView::RefreshWindow() { RequestData(); }

void CKqBaseView::SetPageSize(CSize size, int flag) {
  if (flag == 1) SetScrollSizes(MM_TEXT, size);
}

// Answers 1 for a view with the splitter page style, for a split view itself and for a direct
// child of one. After that only a parent that is a plain splitter window can still make it 1.
int CKqBaseView::IsSplitterView() {
  CWnd* parent = GetParent();
  if (IsViewStyle(KQ_VIEW_SPLITTER_PAGE) || IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)) ||
      (parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase))))
    return 1;
  if (parent == nullptr || !parent->IsKindOf(RUNTIME_CLASS(CSplitterWnd))) return 0;
  // A splitter window that sits directly in another base view is part of that view's page, so its
  // children do not count.
  CWnd* grand = parent->GetParent();
  return grand != nullptr && grand->IsKindOf(RUNTIME_CLASS(CKqBaseView)) ? 0 : 1;
}

int CKqBaseView::IsSplitterChildView() {
  CWnd* parent = GetParent();
  return parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)) ? 1 : 0;
}

// A view without a document of its own borrows the active document of its frame. Callers must
// still expect null, when there is no frame or the frame has no active document.
CDocument* CKqBaseView::GetDocument() {
  if (m_pDocument != nullptr) return m_pDocument;
  CFrameWnd* frame = GetParentFrame();
  return frame != nullptr ? frame->GetActiveDocument() : nullptr;
}

int CKqBaseView::CreatePopupMenu(UINT, CPoint point, CMenu& menu, CWnd* pWnd, int, char) {
  if (menu.GetSafeHmenu() == nullptr) return 0;
  // point is used as screen coordinates only when pWnd is this view. For any other window, and for
  // null, the menu opens at the mouse cursor.
  if (pWnd != this) ::GetCursorPos(&point);
  // TPM_RETURNCMD makes the call return the chosen command id, with 0 when nothing was chosen; the
  // caller has to carry the command out.
  return (int)menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, pWnd != nullptr ? pWnd : this);
}

// The base view has no request to make: it returns null and leaves the reference arguments as they
// were.
char* CKqBaseView::GetRequestData(StockUserInfo*&, int n, short&, int, StockArray*, CArray<char*, char*>*,
                                  CArray<short, short>*) {
  (void)n;
  return nullptr;
}

void CKqBaseView::SerializeEx(CArchive& ar) { CKqView::SerializeEx(ar); }

void CKqBaseView::SetTitleTabSize() {
  CRect rect;
  CWnd::GetClientRect(&rect);
  AdjustForTabWnd(rect);
  if (m_pSuperTitle == nullptr || m_pSuperTitle->GetSafeHwnd() == nullptr) {
    RemoveViewStyle(KQ_VIEW_TITLE_SHOWN, 0);
    return;
  }
  if (!IsViewStyle(KQ_VIEW_TITLE_SHOWN)) return;
  CRect rcTitle;
  m_pSuperTitle->GetWindowRect(&rcTitle);
  const int h = rcTitle.Height();
  // rect has already lost the tab window's strip, so the title lies inside the tab. With a client
  // 600 high, a tab of 20 and a title of 30 both at the bottom, the title starts at 550.
  const int top = IsViewStyle(KQ_VIEW_TITLE_TOP) ? rect.top : rect.bottom - h;
  m_pSuperTitle->MoveWindow(rect.left, top, rect.Width(), h);
}

// ---- selection -------------------------------------------------------------------------

void CKqBaseView::Select(CKqDrawObj* obj, BOOL bKeep) {
  // A null obj with bKeep FALSE therefore simply clears the selection. The clearing comes before
  // the duplicate test, so an object that was selected before is added afresh.
  if (!bKeep) m_selection.RemoveAll();
  if (obj == nullptr || IsSelected(obj)) return;
  m_selection.AddTail(obj);
  InvalObject(obj);
}

void CKqBaseView::Deselect(CKqDrawObj* obj) {
  POSITION pos = m_selection.Find(obj);
  if (pos == nullptr) return;
  m_selection.RemoveAt(pos);
  InvalObject(obj);
}

// Takes page coordinates and walks the list from its tail, so that of overlapping objects the
// later one in the list wins. The point is probed as a rectangle of one page unit.
CKqDrawObj* CKqBaseView::HitTest(CPoint docPoint) {
  const CRect probe(docPoint, CSize(1, 1));
  for (POSITION pos = GetObj()->GetTailPosition(); pos != nullptr;) {
    auto* obj = static_cast<CKqDrawObj*>(GetObj()->GetPrev(pos));
    if (obj->IsShow() && obj->Intersects(probe)) return obj;
  }
  return nullptr;
}

// Unlike HitTest this takes client pixels and converts them to page units itself.
void CKqBaseView::SelectInRect(CRect rect, BOOL bKeep) {
  if (!bKeep) m_selection.RemoveAll();
  ClientToDoc(&rect);
  rect.NormalizeRect();
  for (POSITION pos = GetObj()->GetHeadPosition(); pos != nullptr;) {
    auto* obj = static_cast<CKqDrawObj*>(GetObj()->GetNext(pos));
    // TRUE keeps the objects already found; otherwise each hit would clear the one before.
    if (obj->IsShow() && obj->Intersects(rect)) Select(obj, TRUE);
  }
}

// ---- root window -------------------------------------------------------------------------

void CKqBaseView::SetActiveRootSource(CWnd* pWnd) {
  // The handle is kept rather than the CWnd pointer, so that a destroyed window can be noticed
  // with IsWindow.
  g_hRootSource = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
  g_hRoot = nullptr;
}

// The result can be a temporary CWnd made by FromHandle, so callers should use it at once and not
// store it.
CWnd* CKqBaseView::GetActiveRootWindow() {
  if (g_hRoot != nullptr && ::IsWindow(g_hRoot)) return CWnd::FromHandle(g_hRoot);
  g_hRoot = nullptr;
  if (g_hRootSource == nullptr || !::IsWindow(g_hRootSource)) return nullptr;
  HWND top = g_hRootSource;
  // For a popup window GetParent returns the owner, so the climb goes on from a floating window to
  // the window that owns it.
  for (HWND up = ::GetParent(top); up != nullptr; up = ::GetParent(up)) top = up;
  g_hRoot = top;
  return CWnd::FromHandle(top);
}

void CKqBaseView::FocusActiveRootWindow() {
  if (CWnd* root = GetActiveRootWindow()) root->SetFocus();
}

// ---- messages ------------------------------------------------------------------------------

void CKqBaseView::OnRButtonDown(UINT, CPoint) {}

void CKqBaseView::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  // Minimising reports an empty client, which must not become the page size.
  if (nType != SIZE_MINIMIZED && GetMapMode() != 0) SetPageSize(CSize(cx, cy), 1);
}

void CKqBaseView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Letters and digits open the type-ahead finder of the page frame, whatever the objects.
  if (nChar >= 96 && nChar <= 135) {
    // Codes 96 to 135 include the lower-case letters (97 to 122). Digits (48 to 57) and capitals
    // (65 to 90) lie outside and are offered to the objects first, further down.
    if (CWnd* frame = ActivePageFrame()) frame->SendMessage(WM_CHAR, nChar, 0xFFFF0000);
    return;
  }
  // A plus sign ends here and reaches neither the objects nor the frame.
  if (nChar == '+') return;
  if (ObjectsOnChar(nChar, nRepCnt, nFlags) != 0) return;
  if (CWnd* frame = ActivePageFrame()) frame->SendMessage(WM_CHAR, nChar, 0xFFFF0000);
}

// Windows sends F10 as a system key. Other system keys go to the default handling, which Alt
// combinations such as Alt+F4 depend on.
void CKqBaseView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar != VK_F10) {
    CWnd::Default();
    return;
  }
  if (ObjectsOnChar(nChar, nRepCnt, nFlags) != 0) return;
  // The frame gets F10 as an ordinary key press, and the default system key handling is left out.
  if (CWnd* frame = ActivePageFrame()) frame->SendMessage(WM_KEYDOWN, VK_F10, 0xFFFF0000);
}

// TRUE tells Windows that the background is done, which avoids flicker but obliges the painting
// code to cover the whole client.
BOOL CKqBaseView::OnEraseBkgnd(CDC*) { return TRUE; }

// The empty handler keeps Windows from drawing the view's borders and scroll bars.
void CKqBaseView::OnNcPaint() {}

int CKqBaseView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CScrollView::OnCreate(lpcs) == -1) return -1;
  // OnInitMenuPopup reads this mark back and passes it on with each popup menu.
  MenuXP_SetSubclassed(this, TRUE);
  return 0;
}

void CKqBaseView::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CScrollView::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  MenuXP_OnInitMenuPopup(this, pPopupMenu, MenuXP_IsSubclassed(this));
}

void CKqBaseView::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  // Only menu items go to the menu code; controls, and a null structure, go to the base class.
  if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU)
    MenuXP_OnMeasureItem(lpMeasureItemStruct);
  else
    CScrollView::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CKqBaseView::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // Here the menu code is asked first, and its return value decides whether the base class gets
  // the item.
  if (!MenuXP_OnDrawItem(lpDrawItemStruct)) CScrollView::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

LRESULT CKqBaseView::OnMenuCharXP(WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (kr::menuxp::HostMenuChar(wParam, lParam, &result)) return result;
  // Default hands Windows the original message when the menu code does not claim the key.
  return CScrollView::Default();
}

void CKqBaseView::OnToolCommand(UINT nID) {
  // Ids up to KQ_TOOL_ARM_LAST only choose a tool: the id is remembered in m_wUserDraw and nothing
  // is drawn yet. The higher ids act at once.
  if (nID <= KQ_TOOL_ARM_LAST) {
    // Drawing is refused in pan mode, with a message, and the tool chosen before stays as it was.
    if (IsPanMode()) {
      ::MessageBoxA(GetSafeHwnd(), "在平移状态下不能画线!", nullptr, MB_OK);
      return;
    }
    m_wUserDraw = (WORD)nID;
    return;
  }
  switch (nID) {
    case 30094: OnDrawObjList(); break;
    case 30095: OnDrawObjDeleteAll(); break;
    case 30096: OnDrawObjProperty(); break;
    case 30097: OnDrawObjCopy(); break;
    case 30098: OnDrawObjDelete(); break;
    // Saving (30099) and reloading (30100) both need a page with a top figure and a stock; if
    // either is missing the command ends without a message. The second argument of SaveDrawLine
    // gives the direction: 1 to save, 0 to load.
    case 30099:
    case 30100: {
      auto* page = dynamic_cast<CCutBase*>(GetDispObj());
      CDrawTechKLine* kline = page != nullptr ? page->GetTopFigure() : nullptr;
      StockUserInfo* stock = page != nullptr ? page->GetStock() : nullptr;
      if (kline == nullptr || stock == nullptr) break;
      if (nID == 30099) {
        kline->SaveDrawLine(stock, 1);
        break;
      }
      // Back to the stock's file: what is drawn now goes, what was saved comes.
      kline->DrawObjOperate(this, DrawDeleteAll, 1);
      kline->SaveDrawLine(stock, 0);
      kline->m_bDrawLineLoaded = 1;
      break;
    }
    default: break;  // 30101 to 30104 do nothing
  }
}

// ---- helpers ---------------------------------------------------------------------------------

BOOL CKqBaseView::IsPanMode() { return IsObjectStyle(KQ_OBJECT_PAN_MODE) != 0; }

void CKqBaseView::SetResourceCursor(UINT nID) {
  LPCSTR name = MAKEINTRESOURCE(nID);
  HINSTANCE module = ::AfxFindResourceHandle(name, RT_GROUP_CURSOR);
  // A cursor that cannot be loaded leaves the present one in place. LoadCursor returns a shared
  // handle, so it must not be destroyed here.
  if (HCURSOR cursor = module != nullptr ? ::LoadCursor(module, name) : nullptr) ::SetCursor(cursor);
}

void CKqBaseView::SetArrowCursor() { ::SetCursor(::LoadCursor(nullptr, IDC_ARROW)); }

CWnd* CKqBaseView::ActivePageFrame() {
  // A base view outside any page frame (a dialog's, a test's) talks to its own frame.
  if (CKqChildFrame* child = GetActiveChildFrame()) return child;
  // This can be null too, which is why callers test the result before sending to it.
  return GetParentFrame();
}
