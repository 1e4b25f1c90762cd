// Property sheets and pages.
#include "afx/afxwin_ui.h"
#include "kr/uiscript.h"
#include "kr/ui_internal.h"

// Runs a property sheet, modal or modeless, around a list of dialog pages of which one is shown at
// a time. SetActivePage makes page windows on first use and is the path for start page, Next, Back
// and page removal. Buttons and the close box end up in PressButton, which asks the pages for
// consent before EndDialog records the result. EndDialog hides a modal sheet, so that DoModal can
// clean up, and destroys a modeless one. Pages are held as plain pointers, so they must outlive
// their time in the sheet.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// ---- pages ------------------------------------------------------------------------------------

CPropertyPage::CPropertyPage() = default;
CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate) {
  if (nIDCaption) m_strCaption.LoadString(nIDCaption);
}
CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption) : CDialog(lpszTemplateName) {
  if (nIDCaption) m_strCaption.LoadString(nIDCaption);
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
// Copies the controls into the page's members; a failed validation returns FALSE and keeps the
// user on this page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
BOOL CPropertyPage::OnApply() {
  // Does nothing in this class, but gives a derived page that overrides OnOK its chance to commit.
  OnOK();
  SetModified(FALSE);
  return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
// Inside a sheet a page does not end anything itself.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
void CPropertyPage::SetModified(BOOL bChanged) { m_bModified = bChanged; }

// ---- the sheet -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() = default;
CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : ""), m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {}
CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {
  m_strCaption.LoadString(nIDCaption);
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  pPage->m_pSheet = this;
  m_pages.push_back(pPage);
  // A page added to an open sheet that has no active page is shown at once.
  if (m_hWnd && m_nActive < 0) SetActivePage(0);
}

void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* p = m_pages[(size_t)nPage];
  if (p->m_hWnd) p->DestroyWindow();
  p->m_pSheet = nullptr;
  m_pages.erase(m_pages.begin() + nPage);
  if (m_nActive == nPage) {
    // Cleared before activating a neighbour, otherwise SetActivePage would take the index as
    // already active, or ask the removed page for consent. Removing active page 2 of 0 to 2 then
    // selects min(2, 1) = 1.
    m_nActive = -1;
    if (m_hWnd && !m_pages.empty()) SetActivePage(std::min(nPage, GetPageCount() - 1));
  } else if (m_nActive > nPage) {
    // The active page has moved down one slot: with page 2 active, removing page 0 makes it page
    // 1.
    --m_nActive;
  }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[(size_t)nPage] : nullptr;
}
CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_nActive); }
int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == pPage) return (int)i;
  return -1;
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT) {
  m_strCaption = lpszText ? lpszText : "";
  if (m_hWnd) SetWindowText(m_strCaption);
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  CPropertyPage* next = GetPage(nPage);
  if (!next || !m_hWnd) return FALSE;
  if (nPage == m_nActive) return TRUE;
  // The current page may refuse to be left, and this is asked before the next page is created.
  // m_nActive changes only after the next page has accepted too, so a refusal leaves the old page
  // showing.
  if (CPropertyPage* cur = GetActivePage(); cur && cur->m_hWnd && !cur->OnKillActive()) return FALSE;
  if (!next->m_hWnd) {
    // Pages are created when first shown, as children of the sheet.
    BOOL made = next->m_lpDialogTemplate ? next->CreateIndirect(next->m_lpDialogTemplate, this)
                                         : next->Create(next->m_lpszTemplateName, this);
    if (!made) return FALSE;
    ::SetWindowLongA(next->m_hWnd, GWL_STYLE, (LONG)((next->GetStyle() & ~(DWORD)WS_POPUP) | WS_CHILD));
    ::SetParent(next->m_hWnd, m_hWnd);
    // The offset of 7 is the left and top margin; OnInitDialog adds 14 to each dimension for both
    // sides.
    next->SetWindowPos(nullptr, 7, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!next->OnSetActive()) return FALSE;
  if (CPropertyPage* cur = GetActivePage(); cur && cur->m_hWnd) cur->ShowWindow(SW_HIDE);
  m_nActive = nPage;
  next->ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CPropertySheet::CreateSheetWindow(CWnd* pParent, DWORD style) {
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  // Large enough for the biggest page: pages are measured once created.
  if (!CreateEx(WS_EX_DLGMODALFRAME, cls, m_strCaption, style, 0, 0, 400, 300, pParent ? pParent->m_hWnd : nullptr,
                nullptr))
    return FALSE;
  // Reset before OnInitDialog, so a reused sheet does not start out as ended and a page may end it
  // during start-up.
  m_ended = false;
  m_result = IDCANCEL;
  return OnInitDialog();
}

BOOL CPropertySheet::OnInitDialog() {
  if (m_pages.empty()) return TRUE;
  // A start page past the end falls back to the first: index 5 with three pages gives 0.
  int start = (int)m_nStartPage < GetPageCount() ? (int)m_nStartPage : 0;
  if (!SetActivePage(start)) return FALSE;
  // Fit the sheet around its page.
  CRect page;
  GetActivePage()->GetWindowRect(&page);
  // A page of 200 by 100 asks for a client area of 214 by 144, which AdjustWindowRectEx then
  // enlarges by the window borders and caption.
  CRect want(0, 0, page.Width() + 14, page.Height() + 14 + 30);
  ::AdjustWindowRectEx(&want, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, want.Width(), want.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow(m_pParentWnd);
  return TRUE;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD) {
  if (dwStyle == (DWORD)-1) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  m_pParentWnd = pParentWnd;
  m_bModal = FALSE;
  return CreateSheetWindow(pParentWnd, dwStyle);
}

BOOL CPropertySheet::Accept() {
  CPropertyPage* cur = GetActivePage();
  if (cur && cur->m_hWnd && !cur->OnKillActive()) return FALSE;
  // Pages never shown have no window and are skipped. A refusal stops the loop, but pages before
  // it have already been applied.
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd && !p->OnApply()) return FALSE;
  return TRUE;
}

BOOL CPropertySheet::PressButton(int nButton) {
  switch (nButton) {
    case PSBTN_OK:
    case PSBTN_FINISH:
      // TRUE here means the button was handled, not that the sheet closed; a refusal leaves it
      // open.
      if (!Accept()) return TRUE;
      EndDialog(IDOK);
      return TRUE;
    case PSBTN_APPLYNOW:
      Accept();
      return TRUE;
    case PSBTN_CANCEL:
      if (CPropertyPage* cur = GetActivePage(); cur && !cur->OnQueryCancel()) return TRUE;
      for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnReset();
      EndDialog(IDCANCEL);
      return TRUE;
    case PSBTN_NEXT:
      // On the last page the index is out of range, so SetActivePage returns FALSE and nothing
      // changes; Back on page 0 ends the same way with -1.
      return SetActivePage(m_nActive + 1);
    case PSBTN_BACK:
      return SetActivePage(m_nActive - 1);
    default:
      return FALSE;
  }
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDOK: return PressButton(PSBTN_OK);
    case IDCANCEL: return PressButton(PSBTN_CANCEL);
    case ID_APPLY_NOW: return PressButton(PSBTN_APPLYNOW);
    default: break;
  }
  // Commands from a page's controls reach the page first.
  if (CPropertyPage* cur = GetActivePage(); cur && cur->OnCommand(wParam, lParam)) return TRUE;
  return CWnd::OnCommand(wParam, lParam);
}

void CPropertySheet::OnClose() { PressButton(PSBTN_CANCEL); }

void CPropertySheet::EndDialog(int nEndID) {
  m_ended = true;
  m_result = nEndID;
  if (m_bModal)
    ShowWindow(SW_HIDE);
  else
    DestroyWindow();
}

INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd) return -1;
  m_bModal = TRUE;
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
  if (!CreateSheetWindow(parent, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE)) {
    // Creation can fail after the window exists, when the start page is refused, so the window is
    // removed here.
    if (m_hWnd) DestroyWindow();
    m_bModal = FALSE;
    return -1;
  }
  // Records whether this call disabled the owner, so that an owner already disabled by another
  // dialog is not enabled on return.
  bool disabled = owner && ::IsWindowEnabled(owner);
  if (disabled) ::EnableWindow(owner, FALSE);
  HWND self = m_hWnd;
  CString name = "PropertySheet \"" + m_strCaption + "\"";
  kr::UiScript::Answer a;
  if (kr::UiScript::Take(kr::UiScript::Kind::Dialog, &a)) {
    kr::ui::PumpPending();
    if (a.act && !m_ended) a.act(self);
    kr::ui::PumpPending();
    if (!m_ended) {
      kr::UiScript::Log(std::string(name) + ": still open after its script; cancelled (IDCANCEL)");
      EndDialog(IDCANCEL);
    }
  } else if (kr::UiScript::Headless()) {
    kr::UiScript::Log(std::string(name) + ": no script answer; cancelled (IDCANCEL)");
    EndDialog(IDCANCEL);
  } else {
    kr::ui::RunModalLoop([&] { return m_ended || !::IsWindow(self); });
  }
  // The owner is enabled before the sheet is destroyed, so that Windows can hand activation back
  // to it.
  if (disabled) ::EnableWindow(owner, TRUE);
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd) p->DestroyWindow();
  if (::IsWindow(self)) ::DestroyWindow(self);
  m_nActive = -1;
  m_bModal = FALSE;
  // A window destroyed without EndDialog leaves m_ended false and counts as cancelled.
  return m_ended ? m_result : IDCANCEL;
}
