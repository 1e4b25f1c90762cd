/*
 * Puts a row of command buttons into a small dialog that sizes itself to them and owns its own
 * lifetime. The constructor creates the window at once, so OnInitDialog runs inside it and builds
 * the toolbar from the command table. On the way down, OnDestroy frees the toolbar while the
 * dialog's window still exists, then PostNcDestroy empties the creator's pointer and deletes the
 * object, which must therefore come from new. OnTimer hides the bar by itself when the active page
 * changes kind.
 */
#include "bars/drawbar/DrawToolBar.h"

#include "controls/MainToolBar.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"

CDrawToolBar* g_pDrawToolBar = nullptr;

IMPLEMENT_DYNAMIC(CDrawToolBar, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDrawToolBar, CZetBaseDialog)
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

const UINT CDrawToolBar::kCommands[20] = {30075, 30076, 30077, 30078, 30079, 30080, 30081,
                                          30082, 30083, 30084, 30085, 30086, 30087, 30091,
                                          30088, 30089, 30090, 30092, 30093, 30095};

CDrawToolBar::CDrawToolBar(CWnd* pParent, CDrawToolBar** ppSelf) : CZetBaseDialog(kTemplateId, pParent) {
  m_ppSelf = ppSelf;
  Create(kTemplateId, pParent);
}

CDrawToolBar::~CDrawToolBar() = default;

BOOL CDrawToolBar::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (!m_pToolBar) {
    m_pToolBar = new CMainToolBar;
    for (UINT id : kCommands) m_pToolBar->GetArray().Add(id);
    CRect rc;
    GetClientRect(&rc);
    m_pToolBar->Create(WS_CHILD | WS_VISIBLE | CCS_NODIVIDER | CCS_NORESIZE | TBSTYLE_FLAT, rc, this, kBitmapId,
                       kBitmapId, CSize(16, 16), CSize(16, 16));
  }
  if (::IsWindow(m_pToolBar->GetSafeHwnd())) {
    // The bar as long as its buttons, and the window just around it.
    const int count = m_pToolBar->GetButtonCount();
    CRect last(0, 0, 0, 0);
    if (count > 0) m_pToolBar->GetItemRect(count - 1, &last);
    m_pToolBar->SetWindowPos(nullptr, 0, 0, last.right, last.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect bar, window;
    m_pToolBar->GetWindowRect(&bar);
    GetWindowRect(&window);
    // Both rectangles are in screen coordinates, so the difference includes the dialog's left
    // border and title. With window.left 100 and bar.right 440 the new width is 342.
    SetWindowPos(nullptr, 0, 0, bar.right + 2 - window.left, bar.bottom + 1 - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}

BOOL CDrawToolBar::PreTranslateMessage(MSG* pMsg) {
  // Key presses go on to the focused button as they are; Ctrl+X is the frame's first.
  if (pMsg->message == WM_KEYDOWN) {
    if (pMsg->wParam == 'X' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
      if (CKqChildFrame* frame = GetActiveChildFrame(nullptr)) frame->SendMessage(WM_COMMAND, kCutCommand);
      BYTE keys[256];
      if (::GetKeyboardState(keys)) {
        // Only the down bit goes: 0x81 becomes 0x01. Until the next real key event this thread
        // then reads Ctrl as up.
        keys[VK_CONTROL] &= (BYTE)~0x80;
        ::SetKeyboardState(keys);
      }
    }
    return FALSE;
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

void CDrawToolBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != TimerId()) {
    Default();
    return;
  }
  if (IsWindowVisible()) {
    CKqChildFrame* frame = GetActiveChildFrame(nullptr);
    CViewCutPage* page = frame ? frame->GetActiveCutPageView() : nullptr;
    // No page to judge by: the timer keeps running and the next tick looks again.
    if (!page) {
      Default();
      return;
    }
    const int kind = page->GetType(nullptr);
    if (kind == CKqView::PageKLine || kind == CKqView::PageIndexKLine) return;
    ShowWindow(SW_HIDE);
  }
  // Reached only with the bar hidden, just now or earlier, so whoever shows it again must also set
  // the timer again.
  KillTimer(TimerId());
}

void CDrawToolBar::OnDestroy() {
  if (m_pToolBar) {
    if (::IsWindow(m_pToolBar->GetSafeHwnd())) {
      m_pToolBar->Delete();
      m_pToolBar->DestroyWindow();
    }
    delete m_pToolBar;
    m_pToolBar = nullptr;
  }
  CZetBaseDialog::OnDestroy();
}

void CDrawToolBar::PostNcDestroy() {
  if (m_ppSelf && *m_ppSelf) *m_ppSelf = nullptr;
  delete this;
}
