// The settings sheet base: shaded buttons, the buttons kept below the pages, the caption
// help press.
#include "KqPropertySheetBase.h"

#include "KqDataTip.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "WriteReadStandardConfig.h"
#include "sheet/sheet_help.h"

namespace kr::widgetry {
// The page part is the page window's own text, so caption "Options" with page "Fonts" gives
// "[Options-Fonts]". The result is the name looked up in the help file, so changing a caption or a
// page title changes which entry is found.
CString SheetHelpKey(CPropertySheet& sheet) {
  CString caption;
  sheet.GetWindowText(caption);
  if (caption.IsEmpty()) return CString();
  CString key;
  CPropertyPage* page = sheet.GetActivePage();
  // A page can be active before its window exists. Its title cannot be read then, and the key
  // falls back to the caption alone.
  if (page && page->GetSafeHwnd()) {
    CString title;
    page->GetWindowText(title);
    key.Format("[%s-%s]", (LPCTSTR)caption, (LPCTSTR)title);
  } else {
    key.Format("[%s]", (LPCTSTR)caption);
  }
  return key;
}
}  // namespace kr::widgetry

namespace {
// Both loops in OnInitDialog skip an id the sheet has no button for.
const int kButtons[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};
}

IMPLEMENT_DYNAMIC(CKqPropertySheetBase, CPropertySheet)

BEGIN_MESSAGE_MAP(CKqPropertySheetBase, CPropertySheet)
  ON_WM_DESTROY()
  ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

CKqPropertySheetBase::CKqPropertySheetBase() = default;
CKqPropertySheetBase::CKqPropertySheetBase(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}
CKqPropertySheetBase::CKqPropertySheetBase(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}
CKqPropertySheetBase::CKqPropertySheetBase(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                                           HPALETTE hpalWatermark, HBITMAP hbmHeader)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage, hbmWatermark, hpalWatermark, hbmHeader) {}
CKqPropertySheetBase::CKqPropertySheetBase(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage,
                                           HBITMAP hbmWatermark, HPALETTE hpalWatermark, HBITMAP hbmHeader)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage, hbmWatermark, hpalWatermark, hbmHeader) {}

CKqPropertySheetBase::~CKqPropertySheetBase() { m_ctrlManager.Uninstall(m_hWnd); }

// The order matters here: the tab strip shrinks first, then the base lays out the pages, then a
// modeless sheet loses its button row, and centring comes last, when the size is final.
BOOL CKqPropertySheetBase::OnInitDialog() {
  m_ctrlManager.Install(m_hWnd);
  // Puts the question mark in the caption; a press on it reaches OnNcLButtonDown as HTHELP.
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  CWnd* tab = GetDlgItem(AFX_IDC_TAB_CONTROL);
  // Without the multiline style the tabs stay in one row, which scrolls when they do not all fit.
  if (!m_bStacked && tab) tab->ModifyStyle(TCS_MULTILINE, 0);

  // Wizards keep their tab size and their buttons: both the shrinking below and the hiding further
  // down leave them out.
  const bool wizard = (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0;
  if (!wizard && tab) {
    // Shrinks the tab control to a short strip before the pages are laid out, so the
    // sheet grows from there to fit the tallest page with the buttons right below it.
    CRect strip(0, 0, 0, 32);
    // The sheet window is no dialog of the dialog manager: the system's units then.
    if (!::MapDialogRect(m_hWnd, &strip)) strip.bottom = 32 * HIWORD(::GetDialogBaseUnits()) / 8;
    CRect tr;
    tab->GetWindowRect(&tr);
    ScreenToClient(&tr);
    if (strip.Height() < tr.bottom) {
      // The height the tab control gives up. The buttons move up and the sheet shrinks by the same
      // amount, which keeps the gaps between them: a tab 300 high with a strip of 64 gives 236 for
      // all three.
      int d = tr.Height() - strip.Height();
      tab->SetWindowPos(nullptr, 0, 0, tr.Width(), strip.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      for (int id : kButtons) {
        CWnd* b = GetDlgItem(id);
        if (!b) continue;
        CRect br;
        b->GetWindowRect(&br);
        ScreenToClient(&br);
        b->SetWindowPos(nullptr, br.left, br.top - d, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      CRect wr;
      GetWindowRect(&wr);
      SetWindowPos(nullptr, 0, 0, wr.Width(), wr.Height() - d, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  BOOL result = CPropertySheet::OnInitDialog();

  if (CKqTools::IsWindowsVer(2)) {
    // That family lays the tabs out again only when told their size anew.
    if (tab) {
      CRect tr;
      tab->GetWindowRect(&tr);
      tab->SetWindowPos(nullptr, 0, 0, tr.Width(), tr.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CRect wr;
    GetWindowRect(&wr);
    SetWindowPos(nullptr, 0, 0, wr.Width(), wr.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetActivePage(GetActiveIndex());
  }

  // A modeless sheet shows no button row: it is cut off at the top edge of OK, and then the
  // buttons are put out of use.
  if ((m_psh.dwFlags & PSH_MODELESS) && !wizard) {
    if (CWnd* ok = GetDlgItem(IDOK)) {
      CRect wr, br;
      GetWindowRect(&wr);
      ok->GetWindowRect(&br);
      // Both tops are in screen coordinates, so the difference is the new height: a sheet at 100
      // with OK at 480 becomes 380 high.
      SetWindowPos(nullptr, 0, 0, wr.Width(), br.top - wr.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int id : kButtons) {
      if (CWnd* b = GetDlgItem(id)) {
        b->ShowWindow(SW_HIDE);
        // Hiding alone is not enough, since a hidden button that is still enabled can answer its
        // keyboard mnemonic.
        b->EnableWindow(FALSE);
      }
    }
  }

  // A sheet embedded as a child stays where its parent placed it.
  if (!(GetStyle() & WS_CHILD)) CenterWindow();
  return result;
}

void CKqPropertySheetBase::OnDestroy() {
  // Done before the base handler, while the window handle is still valid.
  m_ctrlManager.Uninstall(m_hWnd);
  CPropertySheet::OnDestroy();
}

// Shows the help text for a press on the caption's help button. Such a press is not passed on, so
// the system's own help mode does not start.
void CKqPropertySheetBase::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  bool help = nHitTest == HTHELP;
  if (!help) {
    CRect wr;
    GetWindowRect(&wr);
    // Also takes a strip 16 pixels wide, measured from the right edge in screen coordinates like
    // the point itself: with the edge at 500, x from 426 to 441 counts as help.
    help = point.x >= wr.right - 74 && point.x < wr.right - 58;
  }
  if (!help) {
    // Hands the original message to the system, which moves, sizes or closes the sheet as usual.
    Default();
    return;
  }
  CString key = kr::widgetry::SheetHelpKey(*this);
  if (key.IsEmpty()) return;
  CString text = CWriteReadStandardConfig::GetContentsByHelpID(CKqFilePath::GetPath(4) + "HelpID.cfg", key);
  CWinThread* thread = AfxGetThread();
  ZetOpenTip(point, key, text, 0x1000000, thread ? thread->m_pMainWnd : nullptr, nullptr);
}
