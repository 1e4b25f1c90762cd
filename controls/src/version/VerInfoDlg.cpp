/*
 * Serves two dialogs with one class, chosen by the template id. As a splash it sizes itself to a
 * picture, paints it and closes on a mouse click. Otherwise it is an about box: ListModules
 * collects tab-separated lines on the files in the program's folder, and InitAbout splits them
 * into list rows and gives two texts the look of links. OnEmail and OnAddress read those texts
 * back from the controls and pass them to the shell.
 */
#include "VerInfoDlg.h"

#include <algorithm>
#include <cstring>

#include "FaceBmpMan.h"
#include "KqFilePath.h"
#include "ZetVersionInfo.h"

namespace {

constexpr UINT kIdVersionText = 26108, kIdSecondText = 26109, kIdTitleText = 26112;
constexpr UINT kIdEmail = 26110, kIdAddress = 26111;

CString LoadText(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

CString ProgramFolder() {
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  CString p = path;
  // The later of the two separators counts, and it stays in the result so a file name can be added
  // directly: "C:\App\demo" gives "C:\App\". Without a separator the folder is empty.
  int cut = std::max(p.ReverseFind('\\'), p.ReverseFind('/'));
  return cut >= 0 ? p.Left(cut + 1) : CString();
}

void OpenWithShell(const CString& target) {
  CWinThread* thread = AfxGetThread();
  CWnd* main = thread ? thread->m_pMainWnd : nullptr;
  ::ShellExecuteA(main ? main->GetSafeHwnd() : nullptr, nullptr, target, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

IMPLEMENT_DYNAMIC(CVerInfoDlg, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CVerInfoDlg, CZetBaseDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_VERLIST, &CVerInfoDlg::OnItemchangedVerlist)
  ON_WM_DESTROY()
  ON_WM_CTLCOLOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CVerInfoDlg::CVerInfoDlg(int nIDTemplate, CWnd* pParent)
    : CZetBaseDialog((UINT)nIDTemplate, pParent), m_nIDTemplate(nIDTemplate) {}

CVerInfoDlg::~CVerInfoDlg() = default;

void CVerInfoDlg::ListModules(const CString& folder, CStringArray& lines) {
  // Programs here have no extension and libraries are lib*.so: the searches for programs
  // and for libraries look for those, each file under its own name.
  for (int pass = 0; pass < 2; ++pass) {
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(folder + (pass == 0 ? "*" : "lib*.so"), &found);
    // A pass that finds nothing must not end the function, as the other may still have matches;
    // there is no handle to close then.
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      // The first pass matches every name, so without this test the libraries would be listed
      // twice.
      if (pass == 0 && std::strchr(found.cFileName, '.')) continue;
      CZetVersionInfo::GetVersionInfo(folder + found.cFileName, lines, 1);
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
  }
}

BOOL CVerInfoDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (m_nIDTemplate == IDD_SPLASH) {
    if (!CFaceBmpMan::LoadBMPImage(m_bmpSplash, CKqFilePath::GetPath(24, 0) + "Splash.bmp", nullptr)) return FALSE;
    BITMAP bm{};
    m_bmpSplash.GetBitmap(&bm);
    // The window takes the picture's size before it is centred; the other way round it would be
    // centred by the template's size.
    MoveWindow(0, 0, bm.bmWidth, bm.bmHeight);
    CenterWindow();
    return TRUE;
  }
  InitAbout();
  CenterWindow();
  return TRUE;
}

void CVerInfoDlg::InitAbout() {
  for (UINT id : {kIdVersionText, kIdTitleText, kIdSecondText})
    if (CWnd* w = GetDlgItem(id)) w->SetWindowText(LoadText(id));

  auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_VERLIST));
  CStringArray lines;
  ListModules(ProgramFolder(), lines);
  if (list) {
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list->InsertColumn(0, "程序名称", LVCFMT_LEFT, 200);
    list->InsertColumn(1, "版本号", LVCFMT_LEFT, 80);
    for (int i = 0; i < lines.GetSize(); ++i) {
      const CString& line = lines[i];
      // A line holds the name, a tab, the version and perhaps more fields after another tab, which
      // are cut off. Without a tab the whole line is the name and the version stays empty.
      int tab = line.Find('\t');
      CString name = tab < 0 ? line : line.Left(tab);
      CString version = tab < 0 ? CString() : line.Mid(tab + 1);
      if (int next = version.Find('\t'); next >= 0) version = version.Left(next);
      if (name.IsEmpty()) continue;
      CString item;
      item.Format("%i、", i + 1);
      // After a skipped line i is beyond the end of the list and the row is appended instead, so
      // the version must be set at the index returned, not at i.
      int at = list->InsertItem(i, item + name);
      // The column shows the version from its fourth character on; a shorter one leaves the cell
      // empty.
      list->SetItemText(at, 1, version.Mid(3));
    }
  }

  LOGFONTA lf{};
  lf.lfHeight = -9;
  lf.lfWeight = FW_BOLD;
  lf.lfUnderline = TRUE;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "宋体");
  // WM_SETFONT hands over only the handle and the controls make no copy, so the font is a member
  // and has to outlive them.
  m_linkFont.CreateFontIndirect(&lf);
  for (UINT id : {kIdEmail, kIdAddress}) {
    if (CWnd* w = GetDlgItem(id)) {
      w->SendMessage(WM_SETFONT, (WPARAM)m_linkFont.GetSafeHandle(), TRUE);
      w->SetWindowText(LoadText(id));
    }
  }
}

// Catches the right click before it is dispatched, so it closes the splash even when a child
// control is under the mouse.
BOOL CVerInfoDlg::PreTranslateMessage(MSG* pMsg) {
  if (m_nIDTemplate == IDD_SPLASH && pMsg->message == WM_RBUTTONDOWN) {
    OnCancel();
    return TRUE;
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

void CVerInfoDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  CZetBaseDialog::OnLButtonDown(nFlags, point);
  if (m_nIDTemplate == IDD_SPLASH) OnCancel();
}

void CVerInfoDlg::OnLButtonDblClk(UINT nFlags, CPoint point) { CZetBaseDialog::OnLButtonDblClk(nFlags, point); }

void CVerInfoDlg::OnPaint() {
  // Made before the test because it also validates the window: without it WM_PAINT would keep
  // coming when there is nothing to draw.
  CPaintDC dc(this);
  if (m_nIDTemplate != IDD_SPLASH || !m_bmpSplash.GetSafeHandle()) return;
  BITMAP bm{};
  m_bmpSplash.GetBitmap(&bm);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap* old = mem.SelectObject(&m_bmpSplash);
  dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
  // A bitmap can be in only one memory DC at a time, so it is taken out for the next paint.
  mem.SelectObject(old);
}

HBRUSH CVerInfoDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CZetBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  // A COLORREF has blue in its high byte, so static texts come out blue.
  if (nCtlColor == CTLCOLOR_STATIC) pDC->SetTextColor(0x00FF0000);
  return brush;
}

void CVerInfoDlg::OnDestroy() {
  // The base class goes first and the font after it, once the window is being taken down.
  CZetBaseDialog::OnDestroy();
  m_linkFont.DeleteObject();
}

void CVerInfoDlg::OnItemchangedVerlist(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CVerInfoDlg::OnEmail() {
  CString text;
  // The address is whatever the control shows at that moment; without the control only "mailto:"
  // is opened.
  if (CWnd* w = GetDlgItem(kIdEmail)) w->GetWindowText(text);
  OpenWithShell("mailto:" + text);
}

void CVerInfoDlg::OnAddress() {
  CString text;
  if (CWnd* w = GetDlgItem(kIdAddress)) w->GetWindowText(text);
  OpenWithShell(text);
}
