// CZetNewWizDialog: pages made on demand, laid over the placeholder, navigated by the
// buttons. A refusal anywhere (a page that cannot be made or will not go, no page to go
// to, no placeholder) leaves the wizard as it was.
#include "ZetNewWizDialog.h"

// Keeps an ordered list of page dialogs and shows one of them at a time over a placeholder
// control. The showing page is the one whose m_bActive flag is set, so lookups walk the list
// instead of reading a stored index. Page changes go through ActivatePage, which makes the page
// window on first use, has DeactivatePage ask the showing page to leave, then places and shows the
// new one. The Next and Back handlers first ask the active page where to go, and Target turns the
// answer into a page. Page windows are closed in OnDestroy, page objects are deleted in the
// destructor.
IMPLEMENT_DYNAMIC(CZetNewWizDialog, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CZetNewWizDialog, CZetBaseDialog)
  ON_WM_DESTROY()
  ON_COMMAND(ID_WIZ_FINISH, &CZetNewWizDialog::OnWizardFinish)
  ON_COMMAND(ID_WIZ_BACK, &CZetNewWizDialog::OnWizardBack)
  ON_COMMAND(ID_WIZ_NEXT, &CZetNewWizDialog::OnWizardNext)
  ON_COMMAND(IDCANCEL, &CZetNewWizDialog::OnCancel)
END_MESSAGE_MAP()

namespace {
// Passed to the pages' OnKillActive and OnSetActive: the buttons send 0 or 1, while jumps,
// finishing and destroying send -1.
constexpr int kBack = 0, kForward = 1, kOther = -1;
}

// The parent is not kept: the wizard is constructed like a dialog base without arguments.
CZetNewWizDialog::CZetNewWizDialog(CWnd*) {}
CZetNewWizDialog::CZetNewWizDialog(LPCTSTR lpszTemplateName, CWnd* pParent)
    : CZetBaseDialog(lpszTemplateName, pParent) {}
CZetNewWizDialog::CZetNewWizDialog(UINT nIDTemplate, CWnd* pParent) : CZetBaseDialog(nIDTemplate, pParent) {}

CZetNewWizDialog::~CZetNewWizDialog() {
  // The list owns its pages, so each must come from new and be added only once; a page listed
  // twice would be deleted twice.
  POSITION pos = m_listPages.GetHeadPosition();
  while (pos) delete static_cast<CZetNewWizPage*>(m_listPages.GetNext(pos));
  m_listPages.RemoveAll();
}

void CZetNewWizDialog::AddPage(CZetNewWizPage* pPage, UINT nDialogID) {
  if (!pPage) return;
  // No window is made yet. ActivatePage creates it from this ID on first showing, and Target finds
  // pages by the same ID.
  pPage->m_nDialogID = nDialogID;
  m_listPages.AddTail(pPage);
}

BOOL CZetNewWizDialog::RemovePage(CZetNewWizPage* pPage) {
  POSITION pos = pPage ? m_listPages.Find(pPage) : nullptr;
  if (!pos) return FALSE;
  // Taking the page out of the list hands the object back to the caller, since the destructor and
  // OnDestroy reach only listed pages.
  m_listPages.RemoveAt(pos);
  pPage->m_bActive = FALSE;
  return TRUE;
}

// ---- buttons and texts ---------------------------------------------------------------------

void CZetNewWizDialog::EnableButton(int nID, BOOL bEnable) {
  // A missing window or a template without this button is no error; the call then does nothing.
  if (!m_hWnd) return;
  if (HWND h = ::GetDlgItem(m_hWnd, nID)) ::EnableWindow(h, bEnable);
}
void CZetNewWizDialog::EnableBack(BOOL bEnable) { EnableButton(ID_WIZ_BACK, bEnable); }
void CZetNewWizDialog::EnableNext(BOOL bEnable) { EnableButton(ID_WIZ_NEXT, bEnable); }
void CZetNewWizDialog::EnableFinish(BOOL bEnable) { EnableButton(ID_WIZ_FINISH, bEnable); }

void CZetNewWizDialog::SetTitle(LPCTSTR lpszText) { SetWindowText(lpszText); }
void CZetNewWizDialog::SetTitle(UINT nIDText) {
  CString s;
  s.LoadString(nIDText);
  SetTitle(s);
}
void CZetNewWizDialog::SetFinishText(LPCTSTR lpszText) {
  if (!m_hWnd) return;
  if (HWND h = ::GetDlgItem(m_hWnd, ID_WIZ_FINISH)) ::SetWindowTextA(h, lpszText);
}
void CZetNewWizDialog::SetFinishText(UINT nIDText) {
  CString s;
  s.LoadString(nIDText);
  SetFinishText(s);
}

// ---- looking pages up ----------------------------------------------------------------------

CZetNewWizPage* CZetNewWizDialog::GetPage(int nIndex) const {
  // Target relies on this check to fall off either end: Back on page 0 asks for index -1 and gets
  // null, as does Next on the last page.
  if (nIndex < 0 || nIndex >= GetPageCount()) return nullptr;
  return static_cast<CZetNewWizPage*>(m_listPages.GetAt(m_listPages.FindIndex(nIndex)));
}

int CZetNewWizDialog::GetPageIndex(CZetNewWizPage* pPage) const {
  int i = 0;
  for (POSITION pos = m_listPages.GetHeadPosition(); pos; ++i)
    if (m_listPages.GetNext(pos) == pPage) return i;
  return -1;
}

CZetNewWizPage* CZetNewWizDialog::GetActivePage() const {
  for (POSITION pos = m_listPages.GetHeadPosition(); pos;) {
    auto* p = static_cast<CZetNewWizPage*>(m_listPages.GetNext(pos));
    if (p->m_bActive) return p;
  }
  return nullptr;
}

int CZetNewWizDialog::GetActiveIndex() const {
  CZetNewWizPage* active = GetActivePage();
  return active ? GetPageIndex(active) : -1;
}

CZetNewWizPage* CZetNewWizDialog::GetPageByResourceID(UINT nID) const {
  for (POSITION pos = m_listPages.GetHeadPosition(); pos;) {
    auto* p = static_cast<CZetNewWizPage*>(m_listPages.GetNext(pos));
    if (p->m_nDialogID == nID) return p;
  }
  return nullptr;
}

// ---- making, showing and hiding pages ------------------------------------------------------

BOOL CZetNewWizDialog::ActivatePage(CZetNewWizPage* pPage, int nDirection) {
  // An unlisted page is refused because GetActivePage could not find it later, and so nothing
  // would hide it.
  if (!pPage || !m_hWnd || GetPageIndex(pPage) < 0) return FALSE;
  HWND holder = m_nPlaceholderID ? ::GetDlgItem(m_hWnd, m_nPlaceholderID) : nullptr;
  if (!holder) return FALSE;
  // Creation comes before the showing page is asked to leave, so when Create fails that page stays
  // up and active.
  if (!pPage->m_bCreated) {
    if (!pPage->Create(pPage->m_nDialogID, this)) return FALSE;
    pPage->m_bCreated = TRUE;
    pPage->m_pWizard = this;
    if (!pPage->OnCreatePage()) return FALSE;
  }
  CZetNewWizPage* previous = GetActivePage();
  // Activating the showing page again succeeds without running its leave and enter hooks.
  if (previous == pPage) return TRUE;
  if (!DeactivatePage(nDirection)) return FALSE;

  CRect r;
  ::GetWindowRect(holder, &r);
  // GetWindowRect answers in screen coordinates, but a child window is moved in its parent's
  // client coordinates.
  ScreenToClient(&r);
  pPage->MoveWindow(&r, TRUE);
  pPage->EnableWindow(TRUE);
  pPage->ShowWindow(SW_SHOW);
  pPage->Invalidate(TRUE);
  pPage->UpdateWindow();

  // Both overloads run, the plain one first. The old page's flag is already cleared and the new
  // one's is not yet set, so GetActivePage returns null inside these hooks.
  pPage->OnSetActive();
  pPage->OnSetActive(previous, nDirection);
  pPage->m_bActive = TRUE;
  return TRUE;
}

BOOL CZetNewWizDialog::DeactivatePage(int nDirection) {
  CZetNewWizPage* active = GetActivePage();
  if (!active) return TRUE;
  // The page can refuse to leave by returning FALSE. Otherwise its window is only hidden, so its
  // controls keep their contents for a later return.
  if (!active->OnKillActive(nDirection)) return FALSE;
  active->ShowWindow(SW_HIDE);
  active->m_bActive = FALSE;
  return TRUE;
}

BOOL CZetNewWizDialog::DestroyPage(CZetNewWizPage* pPage) {
  if (!pPage || !pPage->m_bCreated) return TRUE;
  if (!pPage->OnKillActive(kOther)) return FALSE;
  // The hook runs before DestroyWindow so that the page can still read its controls.
  pPage->OnDestroyPage();
  pPage->DestroyWindow();
  pPage->m_bCreated = FALSE;
  pPage->m_bActive = FALSE;
  return TRUE;
}

// ---- navigation ----------------------------------------------------------------------------

BOOL CZetNewWizDialog::SetFirstPage() {
  CZetNewWizPage* first = GetFirstPage();
  if (!first) return FALSE;
  // The leave question comes before the buttons change, so a refusal leaves them as they were.
  if (!DeactivatePage(kOther)) return FALSE;
  EnableBack(FALSE);
  // A single page is first and last at once: Finish is on and Next off. With two or more pages it
  // is the other way round.
  EnableFinish(GetPageCount() < 2);
  EnableNext(GetPageCount() >= 2);
  return ActivatePage(first, kOther);
}

BOOL CZetNewWizDialog::SetLastPage() {
  CZetNewWizPage* last = GetLastPage();
  if (!last) return FALSE;
  if (!DeactivatePage(kOther)) return FALSE;
  EnableFinish(TRUE);
  EnableNext(FALSE);
  EnableBack(GetPageCount() > 1);
  return ActivatePage(last, kOther);
}

BOOL CZetNewWizDialog::SetNextPage() {
  CZetNewWizPage* next = GetNextPage();
  if (!next || !ActivatePage(next, kOther)) return FALSE;
  EnableBack(TRUE);
  return TRUE;
}

BOOL CZetNewWizDialog::SetActivePage(int nIndex) {
  CZetNewWizPage* p = GetPage(nIndex);
  return p && ActivatePage(p, kOther);
}

BOOL CZetNewWizDialog::SetActivePage(CZetNewWizPage* pPage) {
  ActivatePage(pPage, kOther);
  return TRUE;
}

BOOL CZetNewWizDialog::SetActivePageByResource(UINT nID) {
  CZetNewWizPage* p = GetPageByResourceID(nID);
  if (!p || !DeactivatePage(kOther)) return FALSE;
  return ActivatePage(p, kOther);
}

CZetNewWizPage* CZetNewWizDialog::Target(LRESULT asked, int step) const {
  // The page's answer selects the target: -1 stays, 0 takes the neighbour, anything else is a
  // dialog ID. With page 2 active, 0 and a step of -1 give page 1; an ID that no page has gives
  // null, and the wizard stays.
  if (asked == -1) return nullptr;
  if (asked != 0) return GetPageByResourceID((UINT)asked);
  int at = GetActiveIndex();
  return at < 0 ? nullptr : GetPage(at + step);
}

void CZetNewWizDialog::OnWizardNext() {
  CZetNewWizPage* active = GetActivePage();
  if (!active) return;
  CZetNewWizPage* to = Target(active->OnWizardNext(), 1);
  if (!to || !ActivatePage(to, kForward)) return;
  if (to == GetLastPage()) {
    EnableNext(FALSE);
    EnableFinish(TRUE);
  }
  EnableBack(TRUE);
}

void CZetNewWizDialog::OnWizardBack() {
  CZetNewWizPage* active = GetActivePage();
  if (!active) return;
  CZetNewWizPage* to = Target(active->OnWizardBack(), -1);
  if (!to || !ActivatePage(to, kBack)) return;
  if (to == GetFirstPage()) {
    EnableBack(FALSE);
    EnableFinish(FALSE);
  }
  EnableNext(TRUE);
}

void CZetNewWizDialog::OnWizardFinish() {
  CZetNewWizPage* active = GetActivePage();
  if (active && !active->OnKillActive(kOther)) return;
  for (POSITION pos = m_listPages.GetHeadPosition(); pos;) {
    auto* p = static_cast<CZetNewWizPage*>(m_listPages.GetNext(pos));
    // Pages are asked in list order and the first FALSE keeps the dialog open, though the pages
    // before it have already run their handler. Pages without a window are passed over.
    if (p->m_bCreated && !p->OnWizardFinish()) return;
  }
  UpdateData(TRUE);
  EndDialog(ID_WIZ_FINISH);
}

void CZetNewWizDialog::OnCancel() {
  for (POSITION pos = m_listPages.GetHeadPosition(); pos;) {
    auto* p = static_cast<CZetNewWizPage*>(m_listPages.GetNext(pos));
    // A page that was never created has nothing to lose and is not asked; one FALSE from the
    // others stops the cancel.
    if (p->m_bCreated && !p->OnQueryCancel()) return;
  }
  CZetBaseDialog::OnCancel();
}

BOOL CZetNewWizDialog::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Tab and the arrows go into the page as into a group of this dialog.
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  // Must follow the base call: the page is laid over the placeholder control, so the dialog's own
  // controls have to exist.
  SetFirstPage();
  return TRUE;
}

void CZetNewWizDialog::ShowWindow() {
  SetActivePage(0);
  EnableBack(FALSE);
  EnableFinish(FALSE);
  CWnd::ShowWindow(SW_SHOWNORMAL);
}

void CZetNewWizDialog::OnDestroy() {
  // WM_DESTROY reaches a parent before its children are destroyed, so the page windows still exist
  // when their OnDestroyPage hooks run.
  for (POSITION pos = m_listPages.GetHeadPosition(); pos;) DestroyPage(static_cast<CZetNewWizPage*>(m_listPages.GetNext(pos)));
  CZetBaseDialog::OnDestroy();
}
