/*
 * Keeps a single modeless dialog that shows a built-in HTML page under a tab strip. Other code
 * reaches it through the shell window hook, which calls ShowInstance; that shows the existing
 * window or creates one and records it in g_pHtmlDlg. On creation the dialog inserts its tab with
 * the table entry attached, creates the view and opens the selected tab; a later tab change takes
 * the same path from the tab back to its entry. Sizing and opening depend on the view pointer,
 * which is set only once the view's window exists and is cleared when the dialog is destroyed.
 */
#include "html/dialog/KqHtmlDlg.h"

#include "frame/host/ShellWindowHooks.h"
#include "html/view/KqHtmlView.h"

using kr::quote::tables::HtmlTabItem;

CKqHtmlDlg* g_pHtmlDlg = nullptr;

namespace {
// The constant exists for its initializer: running the lambda during static initialization enters
// the dialog's maker in the hook table, so no start-up code has to call it.
const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().makeWindow[(int)kr::quote::ShellWindow::HtmlDialog] =
      [](CWnd*, CWnd**, const StockUserInfo*) -> CWnd* { return CKqHtmlDlg::ShowInstance(SW_SHOWNORMAL); };
  return true;
}();
}  // namespace

BEGIN_MESSAGE_MAP(CKqHtmlDlg, CZetBaseDialog)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void CKqHtmlDlg::CCurTabCtrl::OnTcnSelchange(NMHDR*, LRESULT* pResult) {
  if (auto* dlg = dynamic_cast<CKqHtmlDlg*>(GetParent())) dlg->OpenSelectedTab();
  *pResult = 0;
}

CKqHtmlDlg::CKqHtmlDlg(CWnd* pParent) : CZetBaseDialog(kTemplate, pParent) {}

CKqHtmlDlg::~CKqHtmlDlg() {
  // The comparison keeps the end of one dialog object from clearing a pointer that already names
  // another.
  if (g_pHtmlDlg == this) g_pHtmlDlg = nullptr;
}

CKqHtmlDlg* CKqHtmlDlg::ShowInstance(int nCmdShow) {
  // The pointer alone is not enough: the object can outlast its window, and then a new dialog is
  // made.
  if (g_pHtmlDlg && ::IsWindow(g_pHtmlDlg->GetSafeHwnd())) {
    g_pHtmlDlg->ShowWindow(nCmdShow);
    return g_pHtmlDlg;
  }
  auto* dlg = new CKqHtmlDlg(AfxGetMainWnd());
  dlg->SetThisParam(&g_pHtmlDlg);
  g_pHtmlDlg = dlg;
  if (!dlg->Create(kTemplate, AfxGetMainWnd())) {
    g_pHtmlDlg = nullptr;
    delete dlg;
    return nullptr;
  }
  return g_pHtmlDlg;
}

void CKqHtmlDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kTabId, m_wndTab);
}

// The area below the tab strip, in the dialog's client coordinates. Tabs 20 pixels high move the
// top down by 22; with no tab inserted, the whole control is used.
CRect CKqHtmlDlg::PageArea() {
  CRect area;
  m_wndTab.GetWindowRect(&area);
  ScreenToClient(&area);
  CRect item;
  if (m_wndTab.GetItemCount() > 0 && m_wndTab.GetItemRect(0, &item)) area.top += item.Height() + 2;
  return area;
}

BOOL CKqHtmlDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  const HtmlTabItem& tab = kr::quote::tables::AccountTab();
  TCITEM item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = const_cast<char*>((LPCTSTR)tab.caption);
  // The control stores only the entry's address, which OpenSelectedTab casts back, so the entry
  // must outlive the tab.
  item.lParam = (LPARAM)&tab;
  m_wndTab.InsertItem(0, &item);
  if (!m_pHtmlView) {
    auto* view = new CKqHtmlView;
    view->m_pOwnerWnd = this;
    if (view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kTabId, nullptr)) {
      view->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
      // Set before OpenSelectedTab, because OpenTabItem does nothing while the view pointer is
      // null.
      m_pHtmlView = view;
      ::SetWindowPos(view->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      view->MoveWindow(PageArea());
      view->OnInitialUpdate();
      OpenSelectedTab();
    } else {
      delete view;
    }
  }
  return TRUE;
}

void CKqHtmlDlg::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  if (cx == 0 && cy == 0) return;
  // The tab control is resized first, since PageArea measures it to place the view. The window
  // tests cover a size message that arrives before the controls exist.
  if (::IsWindow(m_wndTab.m_hWnd)) m_wndTab.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
  if (m_pHtmlView && ::IsWindow(m_pHtmlView->m_hWnd)) m_pHtmlView->MoveWindow(PageArea());
}

void CKqHtmlDlg::OnDestroy() {
  if (m_pHtmlView) {
    // A view's window end deletes the view.
    if (::IsWindow(m_pHtmlView->m_hWnd)) m_pHtmlView->DestroyWindow();
    m_pHtmlView = nullptr;
  }
  CZetBaseDialog::OnDestroy();
}

void CKqHtmlDlg::OpenSelectedTab() {
  const int selected = m_wndTab.GetCurSel();
  if (selected < 0) return;
  TCITEM item{};
  item.mask = TCIF_PARAM;
  if (!m_wndTab.GetItem(selected, &item)) return;
  OpenTabItem(reinterpret_cast<const HtmlTabItem*>(item.lParam));
}

void CKqHtmlDlg::OpenTabItem(const HtmlTabItem* pItem) {
  if (!m_pHtmlView || !pItem) return;
  // The entry's text holds the page's resource number in decimal, so "10045" loads resource 10045.
  // Entries with other flags are ignored.
  if (pItem->flags == kr::quote::tables::kBuiltInHtmlPage) m_pHtmlView->LoadFromResource((UINT)atoi(pItem->text));
}
