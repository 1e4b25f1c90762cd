// The workspace frame's page and views: the definition, the look-ups every page uses, the
// setters, and the process-wide map of open pages by name.
#include "frame/KqChildFrame.h"

#include "KqView.h"
#include "pages/ViewCutPage.h"
#include "pages/splitter/KqSplitterWnd.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"
#include "pages/table/PageNames.h"

namespace {
CMapStringToPtr& OpenPages() {
  static CMapStringToPtr map;
  return map;
}

bool IsClassNamed(const CRuntimeClass* cls, const char* name) {
  for (; cls; cls = cls->m_pBaseClass)
    if (std::strcmp(cls->m_lpszClassName, name) == 0) return true;
  return false;
}

// A view pointer is looked at only while the window it was kept with is still its window.
CView* LiveView(CView* view, HWND kept) {
  if (!view || !kept || !::IsWindow(kept)) return nullptr;
  return CWnd::FromHandlePermanent(kept) == view ? view : nullptr;
}
}  // namespace

// ---- the page ----------------------------------------------------------------------------------

PageDefine* CKqChildFrame::GetPageDefine() { return m_pPageDefine; }

void CKqChildFrame::UpdatePageInfo(const PageDefine* pDefine, int bRegister) {
  if (!m_pDocument) {
    if (auto* chart = dynamic_cast<CKqView*>(GetTopPageView())) m_pDocument = chart->GetDocument();
  }
  if (!pDefine) return;
  if (bRegister) RegisterOpenPage(pDefine->m_strName, this);
  if (pDefine != m_pPageDefine) *m_pPageDefine = *pDefine;
}

// A page opened by type stays unnamed until the page settings define it: the shell's
// find-or-open looks for named system pages, and a page of a type must not become one by
// merely being created.
int CKqChildFrame::LoadPageDefine(PageDefine* pDefine) {
  PageDefine* def = pDefine ? pDefine : m_pPageDefine;
  def->m_nPageID = m_nPageId;
  CString name = LookupSystemPageName(m_nPageId);
  if (name.IsEmpty()) return 1;
  PageDefine read;
  read.m_strName = name;
  read.m_nPageID = m_nPageId;
  m_nDefineRead = PageDefine::ReadFromIni(nullptr, name, &read);
  if (m_nDefineRead == 1) *def = read;
  return 1;
}

int CKqChildFrame::IsPageDefined() { return m_nDefineRead == 1; }
int CKqChildFrame::GetAutoZoom() { return m_pPageDefine->m_bAutoZoom; }

void CKqChildFrame::SetFrameKind(DWORD dwKind) {
  m_dwFrameKind = dwKind;
  m_pCurrentView = nullptr;
  m_hCurrentView = nullptr;
}

// ---- look-ups ------------------------------------------------------------------------------

CView* CKqChildFrame::GetActivePageView() {
  CView* active = GetActiveView();
  if (active) {
    const CRuntimeClass* cls = active->GetRuntimeClass();
    // The browser view and the information text control stand for the view that owns them.
    if (IsClassNamed(cls, "CKqIEView") || IsClassNamed(cls, "CInfoTextCtrl")) {
      for (CWnd* p = active->GetParent(); p && p != this; p = p->GetParent())
        if (auto* owner = dynamic_cast<CView*>(p)) return owner;
    }
    if (IsClassNamed(cls, "CViewInfo")) return active;
    if (auto* base = dynamic_cast<CKqBaseView*>(active)) {
      auto* chart = dynamic_cast<CKqView*>(active);
      if (!chart || !chart->IsRightView() || chart->IsSplit(2)) return base;
    }
  }
  if (auto* pane = dynamic_cast<CView*>(m_pMainPane)) return pane;
  if (CView* page = PageView()) return page;
  return dynamic_cast<CKqBaseView*>(active);
}

CViewCutPage* CKqChildFrame::GetActiveCutPageView() { return dynamic_cast<CViewCutPage*>(GetActivePageView()); }

// The cut page's outermost-page walk comes with the cut page; a page is its own top.
CViewCutPage* CKqChildFrame::GetTopPageView() {
  // The page the active view sits in, walked out to the frame's own child.
  CViewCutPage* cut = GetActiveCutPageView();
  if (!cut && !m_pPageList->IsEmpty()) cut = dynamic_cast<CViewCutPage*>(static_cast<CView*>(m_pPageList->GetHead()));
  if (!cut) return nullptr;
  CViewCutPage* top = cut->GetTopCutPage();
  return top ? top : cut;
}

CView* CKqChildFrame::GetCurrentView() {
  CView* live = LiveView(m_pCurrentView, m_hCurrentView);
  if (!live) {
    m_pCurrentView = nullptr;
    m_hCurrentView = nullptr;
  }
  return live;
}

void CKqChildFrame::SetCurrentView(CView* pView) {
  if (pView && pView == m_pCurrentView && LiveView(m_pCurrentView, m_hCurrentView)) {
    SetActiveView(pView, FALSE);
    pView->SetFocus();
    return;
  }
  m_pCurrentView = pView;
  m_hCurrentView = pView ? pView->GetSafeHwnd() : nullptr;
  if (!pView || !::IsWindow(m_hCurrentView)) {
    m_hCurrentView = nullptr;
    CFrameWnd::SetActiveView(nullptr, FALSE);
    return;
  }
  SetActiveView(pView, FALSE);
  pView->SetFocus();
  // The focus frame of a cut page is painted by the cut page itself.
  if (m_nPageId == kSplitPageId) {
    for (POSITION pos = m_pPageList->GetHeadPosition(); pos;)
      if (auto* chart = dynamic_cast<CKqView*>(static_cast<CView*>(m_pPageList->GetNext(pos)))) chart->RefreshWindow();
  }
}

int CKqChildFrame::ActivatePageView(CView* pView) {
  CView* previous = GetCurrentView();
  SetCurrentView(pView);
  CView* now = GetCurrentView();
  if (now != previous && now && previous) {
    for (CView* v : {now, previous})
      if (auto* chart = dynamic_cast<CKqView*>(dynamic_cast<CViewCutPage*>(v))) chart->Active(v == pView);
  }
  return 1;
}

CView* CKqChildFrame::ResetActiveView(CView* pView) {
  CFrameWnd::SetActiveView(pView, FALSE);
  m_pCurrentView = nullptr;
  m_hCurrentView = nullptr;
  return pView;
}

void CKqChildFrame::SetActiveView(CView* pView, BOOL bNotify) {
  if (pView && !(m_hWnd && ::IsChild(m_hWnd, pView->GetSafeHwnd()))) return;
  if (!pView) {
    m_pCurrentView = nullptr;
    m_hCurrentView = nullptr;
  } else if (!PageView()) {
    // A page whose views never attached themselves still has a page view to fall back to.
    RememberPageView(pView);
  }
  CFrameWnd::SetActiveView(pView, bNotify);
}

void CKqChildFrame::AttachPageView(CView* pView, int bMove) {
  if (bMove && PageView()) {
    if (CDocument* doc = m_pPageView->GetDocument(); doc && pView && pView->GetDocument() != doc) doc->AddView(pView);
    RememberPageView(nullptr);
  }
  if (!PageView() && pView) {
    RememberPageView(pView);
    m_pPageList->AddTail(pView);
  }
}

CView* CKqChildFrame::PageView() {
  CView* live = LiveView(m_pPageView, m_hPageView);
  if (!live) RememberPageView(nullptr);
  return live;
}

void CKqChildFrame::RememberPageView(CView* pView) {
  m_pPageView = pView;
  m_hPageView = pView ? pView->GetSafeHwnd() : nullptr;
}

void CKqChildFrame::AddPageView(CView* pView) {
  if (pView && !m_pPageList->Find(pView)) m_pPageList->AddTail(pView);
}

PageViewInfo* CKqChildFrame::GetPageViewInfo() {
  auto* chart = dynamic_cast<CKqView*>(GetActivePageView());
  return chart ? chart->GetPageInfo() : nullptr;
}

CWnd* CKqChildFrame::GetRightBar() {
  CControlBar* bar = nullptr;
  return m_barMap.Lookup(4096, bar) && ::IsWindow(bar->GetSafeHwnd()) ? bar : nullptr;
}

CViewCutPage* CKqChildFrame::GetRightBarPage() {
  if (CWnd* bar = GetRightBar()) {
    for (HWND h = ::GetWindow(bar->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
      if (auto* page = dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(h))) return page;
    return nullptr;
  }
  if (m_pSplitter && m_pSplitter->GetColumnCount() > 1)
    return dynamic_cast<CViewCutPage*>(m_pSplitter->GetPane(0, 1));
  return nullptr;
}

CViewCutPage* CKqChildFrame::GetFirstPane() {
  if (m_pSplitter)
    if (auto* page = dynamic_cast<CViewCutPage*>(m_pSplitter->GetPane(0, 0))) return page;
  return dynamic_cast<CViewCutPage*>(PageView());
}

CWnd* CKqChildFrame::FindSplitViewBase() {
  for (CWnd* w = GetActiveView(); w && ::IsWindow(w->m_hWnd); w = w->GetParent()) {
    if (IsClassNamed(w->GetRuntimeClass(), "CKqSplitViewBase")) return w;
    if (dynamic_cast<CSplitterWnd*>(w)) return nullptr;
  }
  return nullptr;
}

void CKqChildFrame::SetPendingView(CView* pView) {
  m_pPendingView = pView;
  m_hPendingView = pView ? pView->GetSafeHwnd() : nullptr;
}

CView* CKqChildFrame::TakePendingView() {
  CView* v = LiveView(m_pPendingView, m_hPendingView);
  m_pPendingView = nullptr;
  m_hPendingView = nullptr;
  return v;
}

void ActivatePendingView(CKqChildFrame* pFrame) {
  if (!pFrame) return;
  CView* v = pFrame->TakePendingView();
  if (!v) v = pFrame->GetCurrentView();
  // With neither, the active view the page made itself stays.
  if (v) pFrame->SetCurrentView(v);
}

// ---- open pages --------------------------------------------------------------------------------

CKqChildFrame* CKqChildFrame::RegisterOpenPage(LPCTSTR lpszName, CKqChildFrame* pFrame) {
  if (!pFrame) return nullptr;
  CString name = lpszName ? lpszName : "";
  CMapStringToPtr& map = OpenPages();
  const CString& old = pFrame->m_pPageDefine->m_strName;
  void* held = nullptr;
  if (name.CompareNoCase(old) != 0 && map.Lookup(old, held)) map.RemoveKey(old);
  if (map.Lookup(name, held)) return static_cast<CKqChildFrame*>(held);
  map.SetAt(name, pFrame);
  return pFrame;
}

BOOL CKqChildFrame::RemoveOpenPage(LPCTSTR lpszName) {
  if (!lpszName) return FALSE;
  return OpenPages().RemoveKey(lpszName);
}

int CKqChildFrame::OpenPageCount() { return (int)OpenPages().GetCount(); }

// A frame that goes while the program closes leaves its entry; it must not outlive the frame.
void CKqChildFrame::ForgetOpenPageEntries() {
  CMapStringToPtr& map = OpenPages();
  CStringArray gone;
  for (POSITION pos = map.GetStartPosition(); pos;) {
    CString key;
    void* held;
    map.GetNextAssoc(pos, key, held);
    if (held == this) gone.Add(key);
  }
  for (int i = 0; i < gone.GetSize(); ++i) map.RemoveKey(gone[i]);
}

CKqChildFrame* FindOpenPageByName(LPCTSTR lpszName) {
  void* held = nullptr;
  if (!lpszName || !OpenPages().Lookup(lpszName, held)) return nullptr;
  return static_cast<CKqChildFrame*>(held);
}
