// Property sheets and pages.
#include "afx/afxwin_ui.h"
#include "kr/uiscript.h"
#include "kr/ui_internal.h"

#include <cstring>
#include <string>

// Runs a set of dialog pages inside one window, either as tabs with OK, Cancel and Apply or as a
// wizard with Back, Next and Finish. CreateSheetWindow makes the frame and its controls, then
// sends WM_INITDIALOG, which ends in LayOutSheet showing the start page and fitting the sheet
// around it. Page windows are made on first show by SetActivePage, so code that moves, applies or
// destroys pages tests m_hWnd first. Button commands go through PressButton to the pages' hooks
// and on to EndDialog, which records the result DoModal returns. m_nActive is the showing page's
// index, or -1 while there is none.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// ---- pages ------------------------------------------------------------------------------------

CPropertyPage::CPropertyPage() { InitRecord(); }
CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD) : CDialog(nIDTemplate) {
  // The caption has to be loaded before InitRecord, which sets PSP_USETITLE and the title pointer
  // only when it is not empty.
  if (nIDCaption) m_strCaption.LoadString(nIDCaption);
  InitRecord();
}
CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption, DWORD) : CDialog(lpszTemplateName) {
  if (nIDCaption) m_strCaption.LoadString(nIDCaption);
  InitRecord();
}

// The caller's record size is the 32-bit one or this system's: the record is always ours.
void CPropertyPage::InitRecord() {
  m_psp = PROPSHEETPAGEA{};
  m_psp.dwSize = sizeof m_psp;
  m_psp.hInstance = AfxGetResourceHandle();
  m_psp.pszTemplate = m_lpszTemplateName;
  if (!m_strCaption.IsEmpty()) {
    m_psp.dwFlags |= PSP_USETITLE;
    // The record borrows the string's buffer and does not copy it, so the pointer is good only
    // while m_strCaption keeps that buffer.
    m_psp.pszTitle = m_strCaption;
  }
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
// UpdateData(TRUE) moves the controls' values into the page's members and returns FALSE when
// validation fails. That FALSE keeps the page showing in SetActivePage and stops OK or Apply in
// Accept.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
// OnOK comes first so that a derived page can store its data there before the modified flag is
// cleared. An override that returns FALSE stops Accept at this page.
BOOL CPropertyPage::OnApply() {
  OnOK();
  SetModified(FALSE);
  return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
// Inside a sheet a page does not end anything itself.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
void CPropertyPage::SetModified(BOOL bChanged) { m_bModified = bChanged; }

namespace {
// Skips a menu or class field of a template: 0, 0xFFFF and an ordinal, or a string.
const WORD* SkipField(const WORD* p, const WORD* end) {
  if (p >= end) return end;
  if (*p == 0) return p + 1;
  // An ordinal takes two words. Near the end of the data this can step past end; the next call
  // then returns end, and after the second field the q >= end test in TemplateTitle catches it.
  if (*p == 0xFFFF) return p + 2;
  while (p < end && *p) ++p;
  return p < end ? p + 1 : end;
}

// The caption of a dialog template (GBK), read no further than size bytes.
CString TemplateTitle(const void* tmpl, size_t size) {
  if (!tmpl || size < sizeof(DLGTEMPLATE)) return CString();
  const auto* bytes = static_cast<const uint8_t*>(tmpl);
  const WORD* p;
  WORD first[2];
  std::memcpy(first, bytes, sizeof first);
  // An extended template starts with version 1 and signature 0xFFFF. In a plain one the same two
  // words are the halves of the style, so this test decides which header to skip.
  bool ex = first[0] == 1 && first[1] == 0xFFFF;
  size_t head = ex ? sizeof(DLGTEMPLATEEX_HEADER) : sizeof(DLGTEMPLATE);
  // Menu, class and title take at least one word each, hence 6 bytes after the header. A plain
  // header has 18 bytes, so a plain template shorter than 24 gives an empty title.
  if (size < head + 6) return CString();
  p = reinterpret_cast<const WORD*>(bytes + head);
  // An odd last byte is cut off so that the scan reads whole words: 101 bytes give 50 words.
  const WORD* end = reinterpret_cast<const WORD*>(bytes + (size & ~(size_t)1));
  p = SkipField(SkipField(p, end), end);
  const WORD* q = p;
  while (q < end && *q) ++q;
  if (q >= end || q == p) return CString();
  std::u16string w(reinterpret_cast<const char16_t*>(p), (size_t)(q - p));
  char buf[512];
  // The conversion returns 0 when the GBK text needs more than 511 bytes, so such a title comes
  // back empty, not cut short.
  int n = WideCharToMultiByte(936, 0, (LPCWCH)w.data(), (int)w.size(), buf, sizeof buf - 1, nullptr, nullptr);
  return n > 0 ? CString(buf, n) : CString();
}
}  // namespace

// Tries the caption, then the live window's text, then the dialog template. MakeControls asks for
// titles before the pages have windows, so at that point a page without a caption gets its tab
// text from the template.
CString CPropertyPage::GetPageTitle() const {
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  if (m_hWnd) {
    CString t;
    GetWindowText(t);
    if (!t.IsEmpty()) return t;
  }
  // A template in memory comes without a size, so the scan gets a ceiling of 65536 bytes; a
  // resource supplies its real size below.
  if (m_lpDialogTemplate) return TemplateTitle(m_lpDialogTemplate, (size_t)1 << 16);
  if (!m_lpszTemplateName) return CString();
  HINSTANCE inst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  HRSRC res = ::FindResourceA(inst, m_lpszTemplateName, RT_DIALOG);
  if (!res) return CString();
  HGLOBAL data = ::LoadResource(inst, res);
  return TemplateTitle(::LockResource(data), ::SizeofResource(inst, res));
}

// ---- the sheet -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_WM_CLOSE()
  ON_MESSAGE(WM_INITDIALOG, &CPropertySheet::HandleInitDialog)
  ON_MESSAGE(WM_NEXTDLGCTL, &CPropertySheet::HandleNextDlgCtl)
  ON_MESSAGE(DM_GETDEFID, &CPropertySheet::HandleGetDefId)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() { CommonConstruct(nullptr, 0); }
CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : "") {
  CommonConstruct(pParentWnd, iSelectPage);
}
CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption.LoadString(nIDCaption);
  CommonConstruct(pParentWnd, iSelectPage);
}
CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                               HPALETTE hpalWatermark, HBITMAP hbmHeader)
    : m_strCaption(pszCaption ? pszCaption : "") {
  CommonConstruct(pParentWnd, iSelectPage);
  // SetBitmaps has to follow CommonConstruct, which clears m_psh and assigns dwFlags afresh; in
  // the other order the bitmap flags would be lost.
  SetBitmaps(hbmWatermark, hpalWatermark, hbmHeader);
}
CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                               HPALETTE hpalWatermark, HBITMAP hbmHeader) {
  m_strCaption.LoadString(nIDCaption);
  CommonConstruct(pParentWnd, iSelectPage);
  SetBitmaps(hbmWatermark, hpalWatermark, hbmHeader);
}

// The start page is held both in m_nStartPage, which LayOutSheet reads, and in the header record.
// SetActivePage updates the two together while there is no window.
void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage) {
  m_pParentWnd = pParentWnd;
  m_nStartPage = iSelectPage;
  m_psh = PROPSHEETHEADERA{};
  m_psh.dwSize = sizeof m_psh;
  m_psh.dwFlags = PSH_PROPSHEETPAGE;
  m_psh.hInstance = AfxGetResourceHandle();
  m_psh.nStartPage = iSelectPage;
}

// Each handle given is stored together with the flags that announce it; a null handle leaves both
// alone. PSH_WIZARD97 is set even when all three are null.
void CPropertySheet::SetBitmaps(HBITMAP hbmWatermark, HPALETTE hpalWatermark, HBITMAP hbmHeader) {
  m_psh.dwFlags |= PSH_WIZARD97;
  if (hbmWatermark) {
    m_psh.hbmWatermark = hbmWatermark;
    m_psh.dwFlags |= PSH_WATERMARK | PSH_USEHBMWATERMARK;
  }
  if (hpalWatermark) {
    m_psh.hplWatermark = hpalWatermark;
    m_psh.dwFlags |= PSH_USEHPLWATERMARK;
  }
  if (hbmHeader) {
    m_psh.hbmHeader = hbmHeader;
    m_psh.dwFlags |= PSH_HEADER | PSH_USEHBMHEADER;
  }
}

// The list holds the caller's pointer, and the sheet destroys page windows but not page objects,
// so a page must stay alive while it is listed. On an open sheet with no active page, page 0 is
// shown at once.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  pPage->m_pSheet = this;
  m_pages.push_back(pPage);
  if (m_hWnd && m_nActive < 0) SetActivePage(0);
}

// Removing a page before the active one shifts the index: with page 2 active, removing page 0
// makes it 1. Removing the active page 2 of three shows page min(2, 1) = 1.
void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* p = m_pages[(size_t)nPage];
  if (p->m_hWnd) p->DestroyWindow();
  p->m_pSheet = nullptr;
  m_pages.erase(m_pages.begin() + nPage);
  if (m_nActive == nPage) {
    // Set to -1 first, so that SetActivePage finds no current page and does not call OnKillActive
    // on the one just taken out.
    m_nActive = -1;
    if (m_hWnd && !m_pages.empty()) SetActivePage(std::min(nPage, GetPageCount() - 1));
  } else if (m_nActive > nPage) {
    --m_nActive;
  }
}

// An index out of range gives null, so callers may pass an m_nActive of -1 or step past either end
// without a check of their own.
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

// Switches in a fixed order: the current page may refuse to be left, the next one is created if
// needed and may refuse to show, and only then do m_nActive and the visible window change. TRUE
// also comes back when the page is already active or when just the start page was recorded.
BOOL CPropertySheet::SetActivePage(int nPage) {
  CPropertyPage* next = GetPage(nPage);
  if (!next) return FALSE;
  if (!m_hWnd) {
    // Before the sheet exists the page becomes the one it opens at.
    m_nStartPage = (UINT)nPage;
    m_psh.nStartPage = (UINT)nPage;
    return TRUE;
  }
  if (nPage == m_nActive) return TRUE;
  if (CPropertyPage* cur = GetActivePage(); cur && cur->m_hWnd && !cur->OnKillActive()) return FALSE;
  if (!next->m_hWnd) {
    // Pages are created when first shown, as children of the sheet.
    BOOL made = next->m_lpDialogTemplate ? next->CreateIndirect(next->m_lpDialogTemplate, this)
                                         : next->Create(next->m_lpszTemplateName, this);
    if (!made) return FALSE;
    // A page template's caption and frame are for its title only: the page is the
    // template's size (the dialog manager made a child that size, a popup that size inside).
    CRect client;
    if (next->GetStyle() & WS_CHILD) {
      next->GetWindowRect(&client);
      client.OffsetRect(-client.left, -client.top);
    } else {
      next->GetClientRect(&client);
    }
    const DWORD frame = WS_POPUP | WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_SYSMENU;
    // Page templates are written disabled, to stay out of the way until a sheet holds them:
    // the sheet enables its page, or no click would reach the page's controls.
    ::SetWindowLongA(next->m_hWnd, GWL_STYLE, (LONG)((next->GetStyle() & ~(frame | WS_DISABLED)) | WS_CHILD));
    // A control parent, so that the sheet's tab order runs through the page's controls.
    ::SetWindowLongA(next->m_hWnd, GWL_EXSTYLE,
                     (LONG)((next->GetExStyle() & ~(DWORD)(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)) |
                            WS_EX_CONTROLPARENT));
    // SWP_FRAMECHANGED makes Windows recalculate the frame after the style edits above; without it
    // the old caption and border would keep their space.
    next->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::SetParent(next->m_hWnd, m_hWnd);
    // Above the tabs, and ahead of the buttons in the tab order.
    ::SetWindowPos(next->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // LayOutSheet empties m_rectPage before the first show, so the page starts at (7, 7), the same
    // margin as kEdge. LayoutControls moves it under the tabs afterwards.
    CPoint at = m_rectPage.IsRectEmpty() ? CPoint(7, 7) : m_rectPage.TopLeft();
    next->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!next->OnSetActive()) return FALSE;
  if (CPropertyPage* cur = GetActivePage(); cur && cur->m_hWnd) cur->ShowWindow(SW_HIDE);
  m_nActive = nPage;
  OnActivePageChanged(nPage);
  next->ShowWindow(SW_SHOW);
  // Brings the tab along when the switch came from code and not from a click. TCM_SETCURSEL sends
  // no TCN_SELCHANGE, so this does not come back through OnNotify.
  if (m_hTab && (int)::SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0) != nPage) ::SendMessageA(m_hTab, TCM_SETCURSEL, nPage, 0);
  return TRUE;
}

// ---- tabs and buttons ------------------------------------------------------------------------------

namespace {
constexpr int kButtonW = 75, kButtonH = 23, kGap = 6, kEdge = 7;

HWND MakeButton(HWND sheet, const char* text, int id, bool visible = true) {
  // For a child window the menu argument is the control id, which is how GetDlgItem finds the
  // button later. The position stays 0, 0 until LayoutControls places it.
  return ::CreateWindowExA(0, "Button", text, WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | (visible ? WS_VISIBLE : 0), 0, 0,
                           kButtonW, kButtonH, sheet, (HMENU)(INT_PTR)id, nullptr, nullptr);
}
}  // namespace

// A wizard gets no tab control, so m_hTab stays null and LayoutControls takes its branch without
// tabs. Buttons that may not be wanted are created hidden, not left out, so a lookup by id still
// finds them.
void CPropertySheet::MakeControls() {
  if (IsWizard()) {
    MakeButton(m_hWnd, "< 上一步(&B)", ID_WIZBACK);
    MakeButton(m_hWnd, "下一步(&N) >", ID_WIZNEXT);
    MakeButton(m_hWnd, m_strFinishText.IsEmpty() ? "完成" : (LPCSTR)m_strFinishText, ID_WIZFINISH, false);
    MakeButton(m_hWnd, "取消", IDCANCEL);
    MakeButton(m_hWnd, "帮助", IDHELP, (m_psh.dwFlags & PSH_HASHELP) != 0);
    KeepCreationOrder();
    UpdateWizardButtons();
    return;
  }
  // Multi-line until the sheet's initialisation learns that stacked tabs are off.
  m_hTab = ::CreateWindowExA(0, "SysTabControl32", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_MULTILINE, 0, 0,
                             10, 10, m_hWnd, (HMENU)(INT_PTR)AFX_IDC_TAB_CONTROL, nullptr, nullptr);
  for (int i = 0; i < GetPageCount(); ++i) {
    CString title = m_pages[(size_t)i]->GetPageTitle();
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    // The tab control copies the text when the item is inserted, so title may go away at the end
    // of each pass. The cast is needed because the structure also serves for reading text back.
    item.pszText = const_cast<LPSTR>((LPCSTR)title);
    ::SendMessageA(m_hTab, TCM_INSERTITEMA, i, (LPARAM)&item);
  }
  MakeButton(m_hWnd, "确定", IDOK);
  MakeButton(m_hWnd, "取消", IDCANCEL);
  MakeButton(m_hWnd, "应用(&A)", ID_APPLY_NOW, (m_psh.dwFlags & PSH_NOAPPLYNOW) == 0);
  MakeButton(m_hWnd, "帮助", IDHELP, (m_psh.dwFlags & PSH_HASHELP) != 0);
  KeepCreationOrder();
}

// A new child goes on top; the tab order, like a dialog template's, is the order of making.
void CPropertySheet::KeepCreationOrder() {
  // The handles are collected first because moving windows would disturb the walk. With Help,
  // Cancel, OK from the top, made becomes OK, Cancel, Help; sending each to the bottom in that
  // turn leaves OK on top, then Cancel, then Help.
  std::vector<HWND> made;
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) made.insert(made.begin(), c);
  for (HWND c : made) ::SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The page area (under the tabs), the button row below it, and the sheet around both.
void CPropertySheet::LayoutControls() {
  // Before the first page exists, a page of the common default size stands in for it.
  CRect page(0, 0, 340, 240);
  if (CPropertyPage* active = GetActivePage(); active && active->m_hWnd) active->GetWindowRect(&page);
  CSize size = page.Size();
  // Without tabs, a 340 by 240 page gives the area (7, 7, 347, 247) and a size of 354 by 247. The
  // buttons then start at y = 254, and the client area is 354 by 284.
  CRect area(kEdge, kEdge, kEdge + size.cx, kEdge + size.cy);
  if (m_hTab) {
    CRect tab = area;
    ::SendMessageA(m_hTab, TCM_ADJUSTRECT, TRUE, (LPARAM)&tab);
    // Growing the page rectangle to the tab window around it moves its corner up and left, so it
    // is shifted back to the margin.
    tab.OffsetRect(kEdge - tab.left, kEdge - tab.top);
    ::MoveWindow(m_hTab, tab.left, tab.top, tab.Width(), tab.Height(), TRUE);
    area = tab;
    ::SendMessageA(m_hTab, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
    ::SetWindowPos(m_hTab, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Only the corner of the tab's display area is kept; width and height go back to the page's
    // own.
    area.right = area.left + size.cx;
    area.bottom = area.top + size.cy;
    size = CSize(tab.right + kEdge, tab.bottom);
  } else {
    size = CSize(area.right + kEdge, area.bottom);
  }
  m_rectPage = area;
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd) p->SetWindowPos(nullptr, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  int y = size.cy + kEdge;
  CRect want(0, 0, size.cx, y + kButtonH + kEdge);
  // The buttons from the right edge leftwards; Next and Finish share their place.
  const int order[] = {IDHELP, ID_APPLY_NOW, IDCANCEL, ID_WIZFINISH, ID_WIZNEXT, ID_WIZBACK, IDOK};
  // In a sheet 354 wide without Help, x starts at 347, Cancel lands at 272 and Finish at 191.
  int x = want.right - kEdge;
  for (int id : order) {
    HWND b = ::GetDlgItem(m_hWnd, id);
    if (!b) continue;
    // Help takes a place only when the sheet offers it.
    if (id == IDHELP && !(m_psh.dwFlags & PSH_HASHELP)) continue;
    // Gives back the place Finish just took: x goes from 185 to 266, so Next lands at 191 as well.
    // This depends on Finish standing right before Next in the order array.
    if (id == ID_WIZNEXT) x += kButtonW + kGap;
    x -= kButtonW;
    ::MoveWindow(b, x, y, kButtonW, kButtonH, TRUE);
    x -= kGap;
  }
  ::AdjustWindowRectEx(&want, GetStyle(), FALSE, GetExStyle());
  // The rectangle was grown from client size to window size just above, since SetWindowPos counts
  // the frame too.
  SetWindowPos(nullptr, 0, 0, want.Width(), want.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
  m_wizardButtons = dwFlags;
  if (m_hWnd) UpdateWizardButtons();
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText) {
  m_strFinishText = lpszText ? lpszText : "";
  if (!m_hWnd) return;
  if (HWND finish = ::GetDlgItem(m_hWnd, ID_WIZFINISH)) ::SetWindowTextA(finish, m_strFinishText);
  UpdateWizardButtons();
}

void CPropertySheet::UpdateWizardButtons() {
  HWND back = ::GetDlgItem(m_hWnd, ID_WIZBACK), next = ::GetDlgItem(m_hWnd, ID_WIZNEXT),
       finish = ::GetDlgItem(m_hWnd, ID_WIZFINISH);
  // A tabbed sheet has none of these three buttons, so callers need not ask first which kind of
  // sheet it is.
  if (!back || !next || !finish) return;
  ::EnableWindow(back, (m_wizardButtons & PSWIZB_BACK) != 0);
  // With a finish text the last page shows only Finish (and Cancel).
  bool textFinish = !m_strFinishText.IsEmpty();
  // PSWIZB_BACK with PSWIZB_DISABLEDFINISH, for example, enables Back, hides Next and shows Finish
  // greyed.
  bool showFinish = textFinish || (m_wizardButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH));
  ::ShowWindow(back, textFinish ? SW_HIDE : SW_SHOWNA);
  ::ShowWindow(next, showFinish ? SW_HIDE : SW_SHOWNA);
  ::ShowWindow(finish, showFinish ? SW_SHOWNA : SW_HIDE);
  ::EnableWindow(next, (m_wizardButtons & PSWIZB_NEXT) != 0);
  ::EnableWindow(finish, textFinish || (m_wizardButtons & PSWIZB_FINISH) != 0);
}

// The page's answer steers the move: -1 stays, 0 goes to the neighbour, and another value is taken
// as the template id of the page to show.
BOOL CPropertySheet::WizardStep(bool forward) {
  CPropertyPage* cur = GetActivePage();
  if (!cur) return FALSE;
  LRESULT to = forward ? cur->OnWizardNext() : cur->OnWizardBack();
  if (to == -1) return FALSE;
  int index = m_nActive + (forward ? 1 : -1);
  if (to != 0) {
    // The page whose template has that id.
    index = -1;
    for (int i = 0; i < GetPageCount(); ++i)
      if (m_pages[(size_t)i]->m_lpszTemplateName == MAKEINTRESOURCE((UINT)to)) index = i;
    if (index < 0) return FALSE;
  }
  // Next on the last page gives an index that GetPage does not find, so the result is FALSE. A
  // valid move still has to pass the page's OnKillActive.
  return SetActivePage(index);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = (NMHDR*)lParam;
  if (hdr && m_hTab && hdr->hwndFrom == m_hTab && hdr->code == TCN_SELCHANGE) {
    // The control has already changed its selection when this notice arrives, so the wanted page
    // is read from it and a refusal has to set it back.
    int sel = (int)::SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0);
    // A page that refuses to be left keeps its tab.
    if (!SetActivePage(sel)) ::SendMessageA(m_hTab, TCM_SETCURSEL, m_nActive, 0);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertySheet::CreateSheetWindow(CWnd* pParent, DWORD style) {
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  // Large enough for the biggest page: pages are measured once created.
  if (!CreateEx(WS_EX_DLGMODALFRAME, cls, m_strCaption, style, 0, 0, 400, 300, pParent ? pParent->m_hWnd : nullptr,
                nullptr))
    return FALSE;
  // These resets must precede MakeControls and the first SetActivePage, or a second run would
  // start with the tab handle and active index of the last one.
  m_ended = false;
  m_result = IDCANCEL;
  m_hTab = nullptr;
  m_nActive = -1;
  m_rectPage.SetRectEmpty();
  m_psh.hwndParent = pParent ? pParent->m_hWnd : nullptr;
  m_psh.pszCaption = m_strCaption;
  m_psh.nPages = (UINT)GetPageCount();
  // As in a dialog template: the controls exist before the initialisation runs.
  MakeControls();
  LayoutControls();
  return (BOOL)SendMessage(WM_INITDIALOG, 0, 0);
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

// Default passes the message on to DefWindowProc, which answers WM_INITDIALOG with LayOutSheet. An
// override therefore finds the start page and the layout in place once its call to this base
// returns.
BOOL CPropertySheet::OnInitDialog() { return (BOOL)Default(); }

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return LayOutSheet();
  return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CPropertySheet::LayOutSheet() {
  if (m_hTab && !m_bStacked)
    ::SetWindowLongA(m_hTab, GWL_STYLE, (LONG)(::GetWindowLongA(m_hTab, GWL_STYLE) & ~(LONG)TCS_MULTILINE));
  if (m_pages.empty()) return TRUE;
  // A start index beyond the list falls back to the first page: 5 with three pages opens page 0.
  int start = (int)m_nStartPage < GetPageCount() ? (int)m_nStartPage : 0;
  m_rectPage.SetRectEmpty();
  // An override of OnInitDialog may have chosen a page before calling the base; that choice is
  // kept.
  if (m_nActive < 0 && !SetActivePage(start)) return FALSE;
  // Fit the sheet around its page, its tabs and its buttons.
  LayoutControls();
  CenterWindow(m_pParentWnd);
  return TRUE;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD) {
  if (dwStyle == (DWORD)-1) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  m_pParentWnd = pParentWnd;
  m_bModal = FALSE;
  m_psh.dwFlags |= PSH_MODELESS;
  return CreateSheetWindow(pParentWnd, dwStyle);
}

// Checks the active page, then applies each page that has a window, in list order. Pages that were
// not shown are skipped. A refusal stops the loop, but pages before it have already applied.
BOOL CPropertySheet::Accept() {
  CPropertyPage* cur = GetActivePage();
  if (cur && cur->m_hWnd && !cur->OnKillActive()) return FALSE;
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd && !p->OnApply()) return FALSE;
  return TRUE;
}

// TRUE means the button was handled, even if a page refused and the sheet stays open. For Next and
// Back the result tells whether the page changed.
BOOL CPropertySheet::PressButton(int nButton) {
  switch (nButton) {
    case PSBTN_FINISH:
      if (IsWizard()) {
        CPropertyPage* cur = GetActivePage();
        // Finish asks just the active page; Accept is not run on this path.
        if (cur && !cur->OnWizardFinish()) return TRUE;
        EndDialog(ID_WIZFINISH);
        return TRUE;
      }
      [[fallthrough]];
    case PSBTN_OK:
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
      return IsWizard() ? WizardStep(true) : SetActivePage(m_nActive + 1);
    case PSBTN_BACK:
      return IsWizard() ? WizardStep(false) : SetActivePage(m_nActive - 1);
    default:
      return FALSE;
  }
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDOK: return PressButton(PSBTN_OK);
    case IDCANCEL: return PressButton(PSBTN_CANCEL);
    case ID_APPLY_NOW: return PressButton(PSBTN_APPLYNOW);
    case ID_WIZBACK: return PressButton(PSBTN_BACK);
    case ID_WIZNEXT: return PressButton(PSBTN_NEXT);
    case ID_WIZFINISH: return PressButton(PSBTN_FINISH);
    default: break;
  }
  // Commands from a page's controls reach the page first.
  if (CPropertyPage* cur = GetActivePage(); cur && cur->OnCommand(wParam, lParam)) return TRUE;
  return CWnd::OnCommand(wParam, lParam);
}

void CPropertySheet::OnClose() { PressButton(PSBTN_CANCEL); }

// A modal sheet is only hidden here, because DoModal is still running on it and destroys the
// windows after its loop. A modeless one has no such caller and is destroyed at once.
void CPropertySheet::EndDialog(int nEndID) {
  m_ended = true;
  m_result = nEndID;
  if (m_bModal && m_disabledOwner) {
    // Enabled before the sheet hides, so that the activation goes back to it.
    ::EnableWindow(m_disabledOwner, TRUE);
    m_disabledOwner = nullptr;
  }
  if (m_bModal)
    ShowWindow(SW_HIDE);
  else
    DestroyWindow();
}

// Returns -1 when the sheet already has a window or cannot be created, otherwise the id given to
// EndDialog. A script answer, headless mode or a real message loop drives the sheet, and each
// leads to the same cleanup.
INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd) return -1;
  m_bModal = TRUE;
  m_psh.dwFlags &= ~(DWORD)PSH_MODELESS;
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND owner = parent ? ::GetAncestor(parent->GetSafeHwnd(), GA_ROOT) : nullptr;
  // As for any modal dialog, the owner is disabled before the sheet and its pages exist.
  m_disabledOwner = owner && ::IsWindowEnabled(owner) ? owner : nullptr;
  // An owner that was already disabled is not remembered, so closing this sheet does not enable it
  // by mistake.
  if (m_disabledOwner) ::EnableWindow(m_disabledOwner, FALSE);
  if (!CreateSheetWindow(parent, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE)) {
    if (m_hWnd) DestroyWindow();
    if (m_disabledOwner) ::EnableWindow(m_disabledOwner, TRUE);
    m_disabledOwner = nullptr;
    m_bModal = FALSE;
    return -1;
  }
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
    kr::ui::RunModalLoop([&] { return m_ended || !::IsWindow(self); },
                         [](MSG& msg) { return kr::afx::PreTranslate(msg); });
  }
  // EndDialog has normally done this already; it still matters when the loop stopped because the
  // window was destroyed some other way.
  if (m_disabledOwner) ::EnableWindow(m_disabledOwner, TRUE);
  m_disabledOwner = nullptr;
  // The page objects live on without windows, so another DoModal creates them anew.
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd) p->DestroyWindow();
  if (::IsWindow(self)) ::DestroyWindow(self);
  m_nActive = -1;
  m_hTab = nullptr;
  m_bModal = FALSE;
  return m_ended ? m_result : IDCANCEL;
}
