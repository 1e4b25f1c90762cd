// The preview with the margins-and-title bar; the record it fills is defined on its slot
// of the start-up list.
#include "ZetNewsPreView.h"

#include <cstdlib>

#include "SysbenchMessages.h"
#include "ZetPrintWnd.h"

IMPLEMENT_DYNCREATE(CZetNewsPreView, CPreviewView)

BEGIN_MESSAGE_MAP(CZetNewsPreView, CPreviewView)
  ON_WM_CREATE()
  ON_WM_KEYDOWN()
  ON_WM_DESTROY()
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, &CZetNewsPreView::OnPreviewPrint)
  ON_COMMAND(AFX_ID_PREVIEW_CLOSE, &CZetNewsPreView::OnPreviewClose)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, &CZetNewsPreView::OnUpdateNumPageChange)
END_MESSAGE_MAP()

namespace {
constexpr int kEditUpdate = 0x400;  // EN_UPDATE, as the bar's edits send it

bool IsBarEdit(UINT nID) {
  return nID >= CZetNewsPreView::IDC_PRINT_TITLE && nID <= CZetNewsPreView::IDC_MARGIN_BOTTOM;
}
}  // namespace

CZetNewsPreView::CZetNewsPreView() = default;
CZetNewsPreView::~CZetNewsPreView() = default;

CZetNewsPreView::PrintSet* CZetNewsPreView::GetPrintSet() { return &m_printSet; }

void CZetNewsPreView::SetParamEnable(int bEnable) {
  m_bParamEnable = bEnable != 0;
  // The caller decides after the preview (and its bar) came up.
  ApplyParamEnable();
}

void CZetNewsPreView::ApplyParamEnable() {
  if (!m_pToolBar || !m_pToolBar->m_hWnd) return;
  for (UINT id = IDC_PRINT_TITLE; id <= IDC_MARGIN_BOTTOM; ++id)
    if (HWND edit = ::GetDlgItem(m_pToolBar->m_hWnd, (int)id)) ::EnableWindow(edit, m_bParamEnable);
}

int CZetNewsPreView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Every preview starts without a title; the margins stay from the last one.
  m_printSet.strTitle.Empty();
  if (CPreviewView::OnCreate(lpCreateStruct) == -1) return -1;

  CWnd* parent = CWnd::GetParent();
  if (!parent) return 0;
  // A bar the framework made from the caller's template would stand above ours. Only its
  // window goes: the framework still holds the object and puts it away itself.
  if (m_pToolBar) {
    if (m_pToolBar->m_hWnd) m_pToolBar->DestroyWindow();
    m_pToolBar = nullptr;
  }
  auto* bar = new CDialogBar;
  if (!bar->Create(parent, MAKEINTRESOURCE(IDD_PREVIEW_BAR), CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                   AFX_IDW_PREVIEW_BAR)) {
    // The preview runs without its bar.
    delete bar;
    return 0;
  }
  bar->m_bAutoDelete = TRUE;
  m_pToolBar = bar;

  const int margins[] = {m_printSet.nLeft, m_printSet.nTop, m_printSet.nRight, m_printSet.nBottom};
  for (UINT i = 0; i < 4; ++i) {
    CString text;
    text.Format("%i", margins[i]);
    ::SetDlgItemTextA(bar->m_hWnd, (int)(IDC_MARGIN_LEFT + i), text);
  }
  ApplyParamEnable();
  if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) frame->RecalcLayout();
  return 0;
}

BOOL CZetNewsPreView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (!IsBarEdit(nID)) return CPreviewView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra) {
    // The idle update would otherwise grey edits that have no command handler.
    static_cast<CCmdUI*>(pExtra)->Enable(m_bParamEnable);
    return TRUE;
  }
  if (nCode == kEditUpdate && !pHandlerInfo && m_bParamEnable && m_pToolBar && m_pToolBar->m_hWnd) {
    CString text;
    if (HWND edit = ::GetDlgItem(m_pToolBar->m_hWnd, (int)nID)) CWnd::FromHandle(edit)->GetWindowText(text);
    switch (nID) {
      case IDC_PRINT_TITLE: m_printSet.strTitle = text; break;
      case IDC_MARGIN_LEFT: m_printSet.nLeft = atoi(text); break;
      case IDC_MARGIN_TOP: m_printSet.nTop = atoi(text); break;
      case IDC_MARGIN_RIGHT: m_printSet.nRight = atoi(text); break;
      case IDC_MARGIN_BOTTOM: m_printSet.nBottom = atoi(text); break;
    }
    Invalidate();
  }
  return TRUE;
}

void CZetNewsPreView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE) {
    OnPreviewClose();
    return;
  }
  CPreviewView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CZetNewsPreView::OnPreviewClose() {
  // The framework's preview stands in a page's own frame: closing that would close the page.
  // It gives the frame its view back, and the printed view hears that the preview is over.
  CWnd* parent = CWnd::GetParent();
  if (parent == nullptr || !parent->IsKindOf(RUNTIME_CLASS(CZetPrintWnd))) {
    CView* printed = GetPrintView();
    const HWND notify = printed ? printed->GetSafeHwnd() : nullptr;
    CPreviewView::OnPreviewClose();
    if (notify && ::IsWindow(notify)) ::SendMessage(notify, g_zet_print_onprint, 0, 0);
    return;
  }
  // The preview usually has a frame of its own: both go, the printed view's frame stays.
  // Owners count as ancestors: the focus goes back to the program's window, not to the
  // frame that is about to close.
  if (HWND top = ::GetAncestor(m_hWnd, GA_ROOTOWNER)) ::SetFocus(top);
  PostMessage(WM_CLOSE);
  if (CWnd* parent = CWnd::GetParent()) parent->PostMessage(WM_CLOSE);
}

void CZetNewsPreView::OnDestroy() {
  // Closing posts WM_CLOSE to the view before its frame: the frame must not reach back
  // into a view that is gone.
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  CPreviewView::OnDestroy();
}

void CZetNewsPreView::OnPreviewPrint() {
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  OnPreviewClose();
}

void CZetNewsPreView::OnUpdateNumPageChange(CCmdUI* pCmdUI) { CPreviewView::OnUpdateNumPageChange(pCmdUI); }

void CZetNewsPreView::OnDraw(CDC* pDC) { CPreviewView::OnDraw(pDC); }

void CZetNewsPreView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  CPreviewView::OnEndPrintPreview(pDC, pInfo, point, pView);
}

void CZetNewsPreView::OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) {
  CPreviewView::OnDisplayPageNumber(nPage, nPagesDisplayed);
}
