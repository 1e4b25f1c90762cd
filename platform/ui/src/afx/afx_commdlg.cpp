// The framework's common dialogs.
#include "afx/afxwin_ui.h"
#include "afx/commdlg.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)

HWND CCommonDialog::OwnerHwnd() const {
  // Without a parent of its own the dialog is owned by the main window, or by nothing if there is
  // none.
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  return parent ? parent->GetSafeHwnd() : nullptr;
}

// ---- file names --------------------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize, BOOL)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
  // Callers pass the 32-bit record's sizes; the record here is this system's, so its own
  // sizes go in: with the last three fields (88, or none given) or without them (76).
  m_ofn.lStructSize = dwSize == OPENFILENAME_SIZE_VERSION_400 ? (DWORD)offsetof(OPENFILENAME, pvReserved)
                      : dwSize == 0 || dwSize == KR_OPENFILENAME_SIZE_32 ? (DWORD)sizeof(OPENFILENAME)
                                                                          : dwSize;
  // The Explorer style separates multiple names with NULs, the layout GetNextPathName reads.
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  // The record points at buffers inside this object, so the chosen names stay readable after
  // DoModal returns.
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  if (lpszDefExt) {
    // Copied into a member because the record keeps a pointer that must outlive the caller's
    // string.
    m_strDefExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (lpszFileName) {
    // A longer name is cut to one byte less than the buffer, which leaves room for the terminator.
    size_t n = std::min(std::strlen(lpszFileName), sizeof m_szFileName - 1);
    std::memcpy(m_szFileName, lpszFileName, n);
  }
  if (lpszFilter) {
    // "a|b|c|d||" becomes "a\0b\0c\0d\0\0".
    std::string f = lpszFilter;
    for (char& c : f)
      if (c == '|') c = '\0';
    // The list must end in two NULs. "a|b" has no closing bar and gets both here; "a|b||" already
    // has two and gains a harmless third.
    if (f.empty() || f.back() != '\0') f.push_back('\0');
    f.push_back('\0');
    m_strFilter = f;
    m_ofn.lpstrFilter = m_strFilter.c_str();
  }
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = OwnerHwnd();
  BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  // A cancelled dialog and one that failed to open both come back as IDCANCEL.
  return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
  // In a multiple selection the buffer may start with the folder, so the first full path is
  // assembled by the iterator instead.
  if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT)) return m_ofn.lpstrFile;
  POSITION pos = GetStartPosition();
  return pos ? GetNextPathName(pos) : CString();
}

CString CFileDialog::GetFileName() const {
  CString path = GetPathName();
  // Either slash counts. With neither, the result is -1 and Mid(0) returns the whole path.
  int sep = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return path.Mid(sep + 1);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  // The last dot decides: "a.tar.gz" has the extension "gz" and, in GetFileTitle, the title
  // "a.tar".
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  CString path = GetPathName();
  int sep = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return sep < 0 ? CString() : path.Left(sep);
}

// A multiple selection is the folder, then each name, NUL-separated; a single one is its path.
POSITION CFileDialog::GetStartPosition() const {
  // A position is simply a pointer into the file buffer, so it is good only until the buffer
  // changes.
  return m_ofn.lpstrFile && m_ofn.lpstrFile[0] ? (POSITION)m_ofn.lpstrFile : nullptr;
}

// Returns the path at pos and moves pos on, or sets it to null after the last. With "C:\dir",
// "a.txt", "b.txt" in the buffer, the first call steps over the folder and returns "C:\dir/a.txt",
// leaving pos at "b.txt"; the second returns "C:\dir/b.txt" and finds the empty string that ends
// the list.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const char* p = (const char*)pos;
  if (!p) return CString();
  const char* first = m_ofn.lpstrFile;
  size_t firstLen = std::strlen(first);
  // An empty second string means that the first is a full path rather than a folder.
  if (first[firstLen + 1] == '\0') {
    // Only one name: the whole path.
    pos = nullptr;
    return first;
  }
  if (p == first) p += firstLen + 1;
  CString folder = first;
  CString name = p;
  const char* next = p + name.GetLength() + 1;
  pos = *next ? (POSITION)next : nullptr;
  // A root such as "C:\" already ends in a separator and gets no second one. An empty folder
  // counts as ending in one, so the name stands alone.
  char last = folder.IsEmpty() ? '/' : folder[folder.GetLength() - 1];
  return (last == '/' || last == '\\') ? folder + name : folder + "/" + name;
}

// ---- colours -----------------------------------------------------------------------------------

COLORREF CColorDialog::c_CustColors[16] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_cc.lStructSize = sizeof m_cc;
  // The custom colours are static: what the user mixes in one dialog is offered again in the next.
  m_cc.lpCustColors = c_CustColors;
  m_cc.Flags = dwFlags;
  // Black is zero and needs no flag, since the dialog starts on black without one.
  if ((m_cc.rgbResult = clrInit) != 0) m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  m_cc.hwndOwner = OwnerHwnd();
  return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}

// ---- fonts -------------------------------------------------------------------------------------

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
  m_cf.lStructSize = sizeof m_cf;
  m_cf.lpLogFont = &m_lf;
  m_cf.lpszStyle = m_szStyleName;
  // CF_USESTYLE makes the dialog use the style name buffer set above.
  m_cf.Flags = dwFlags | CF_USESTYLE;
  if (lplfInitial) {
    // The caller's font is copied, so the choice is written to m_lf and not to the caller's
    // record.
    m_lf = *lplfInitial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
  if (pdcPrinter) {
    m_cf.hDC = pdcPrinter->m_hDC;
    m_cf.Flags |= CF_PRINTERFONTS;
  }
}

INT_PTR CFontDialog::DoModal() {
  m_cf.hwndOwner = OwnerHwnd();
  return ::ChooseFontA(&m_cf) ? IDOK : IDCANCEL;
}

// ---- printers ----------------------------------------------------------------------------------

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_pd(m_pdActual) {
  m_pd.lStructSize = sizeof m_pd;
  // A setup dialog only changes printer settings; the print dialog also asks for a device context
  // of the chosen printer.
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
  m_pd.nCopies = 1;
  m_pd.nFromPage = m_pd.nToPage = m_pd.nMinPage = 1;
  // The largest value a 16-bit page number can hold, which leaves the range practically open.
  m_pd.nMaxPage = 0xFFFF;
}

// The object owns both memory blocks, so code that wants to keep one must clear its field first.
// The device context is not deleted here.
CPrintDialog::~CPrintDialog() {
  if (m_pd.hDevMode) ::GlobalFree(m_pd.hDevMode);
  if (m_pd.hDevNames) ::GlobalFree(m_pd.hDevNames);
}

INT_PTR CPrintDialog::DoModal() {
  m_pd.hwndOwner = OwnerHwnd();
  return ::PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  // PD_RETURNDEFAULT requires both handles to be null. GlobalFree returns null on success, so one
  // statement frees and clears.
  if (m_pd.hDevMode) m_pd.hDevMode = ::GlobalFree(m_pd.hDevMode);
  if (m_pd.hDevNames) m_pd.hDevNames = ::GlobalFree(m_pd.hDevNames);
  DWORD flags = m_pd.Flags;
  m_pd.Flags |= PD_RETURNDEFAULT;
  BOOL ok = ::PrintDlgA(&m_pd);
  // Restored so that a later DoModal shows the dialog again instead of silently returning the
  // defaults.
  m_pd.Flags = flags;
  return ok;
}

HDC CPrintDialog::CreatePrinterDC() {
  CString device = GetDeviceName();
  // The name is empty until DoModal or GetDefaults has filled in the device names.
  if (device.IsEmpty()) return nullptr;
  m_pd.hDC = ::CreateDCA(GetDriverName(), device, nullptr, GetDevMode());
  return m_pd.hDC;
}

// The pointer comes back locked; GetCopies and PrintCollate unlock it once they have read their
// field.
LPDEVMODE CPrintDialog::GetDevMode() const {
  return m_pd.hDevMode ? (LPDEVMODE)::GlobalLock(m_pd.hDevMode) : nullptr;
}

// Picks the driver (0), device (1) or port (any other value) out of the device names block. The
// offsets count from the start of the block and are checked against its size before use.
CString CPrintDialog::DevName(int which) const {
  if (!m_pd.hDevNames) return CString();
  SIZE_T size = ::GlobalSize(m_pd.hDevNames);
  auto* dn = (const DEVNAMES*)::GlobalLock(m_pd.hDevNames);
  CString out;
  if (dn && size > sizeof(DEVNAMES)) {
    WORD off = which == 0 ? dn->wDriverOffset : which == 1 ? dn->wDeviceOffset : dn->wOutputOffset;
    if (off < size) {
      const char* p = (const char*)dn + off;
      size_t n = strnlen(p, size - off);
      // A name counts only if its terminator lies inside the block. With size 40 and offset 30, a
      // length of 10 means no NUL was found, and the result stays empty.
      if (n < size - off) out = CString(p, (int)n);
    }
  }
  ::GlobalUnlock(m_pd.hDevNames);
  return out;
}
CString CPrintDialog::GetDriverName() const { return DevName(0); }
CString CPrintDialog::GetDeviceName() const { return DevName(1); }
CString CPrintDialog::GetPortName() const { return DevName(2); }

int CPrintDialog::GetCopies() const {
  // With this flag the count is kept in the driver's DEVMODE; the record's own field is the
  // fallback.
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    if (LPDEVMODE dm = GetDevMode()) {
      int n = dm->dmCopies;
      ::GlobalUnlock(m_pd.hDevMode);
      return n;
    }
  }
  return m_pd.nCopies;
}

BOOL CPrintDialog::PrintCollate() const {
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    if (LPDEVMODE dm = GetDevMode()) {
      BOOL on = dm->dmCollate == DMCOLLATE_TRUE;
      ::GlobalUnlock(m_pd.hDevMode);
      return on;
    }
  }
  return (m_pd.Flags & PD_COLLATE) != 0;
}

// ---- find and replace ---------------------------------------------------------------------------

CFindReplaceDialog::CFindReplaceDialog() : CCommonDialog(nullptr) {
  m_fr.lStructSize = sizeof m_fr;
  m_fr.lpstrFindWhat = m_szFindWhat;
  m_fr.wFindWhatLen = sizeof m_szFindWhat;
  m_fr.lpstrReplaceWith = m_szReplaceWith;
  m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
  // Lets GetNotifier find this object again from the record that arrives with a find message.
  m_fr.lCustData = (LPARAM)this;
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith, DWORD dwFlags,
                                CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  // The owner window is the one that receives the find and replace messages.
  m_fr.hwndOwner = OwnerHwnd();
  m_fr.Flags |= dwFlags;
  if (lpszFindWhat) std::strncpy(m_szFindWhat, lpszFindWhat, sizeof m_szFindWhat - 1);
  if (lpszReplaceWith) std::strncpy(m_szReplaceWith, lpszReplaceWith, sizeof m_szReplaceWith - 1);
  HWND h = bFindDialogOnly ? ::FindTextA(&m_fr) : ::ReplaceTextA(&m_fr);
  // Without a window PostNcDestroy does not run, so after this failure the object still belongs to
  // the caller.
  if (!h) return FALSE;
  return SubclassWindow(h);
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
  const auto* fr = reinterpret_cast<const FINDREPLACE*>(lParam);
  return fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : nullptr;
}

LRESULT CFindReplaceDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's last message goes to CWnd, whose teardown leads to PostNcDestroy. The others go
  // straight to the default procedure, past the message map.
  if (message == WM_NCDESTROY) return CWnd::WindowProc(message, wParam, lParam);
  return DefWindowProc(message, wParam, lParam);
}

// The dialog is modeless and may outlive the function that opened it, so it deletes itself. It
// must therefore be created with new.
void CFindReplaceDialog::PostNcDestroy() { delete this; }
