// CDialog on the dialog manager, and dialog data exchange.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "afx/afxwin_ui.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {
// Messages of data validation.
const char kParseInt[] = "Please enter an integer.";
const char kParseUInt[] = "Please enter a positive integer.";
const char kParseReal[] = "Please enter a number.";
const char kRangeInt[] = "Please enter an integer between %1 and %2.";
const char kRangeUInt[] = "Please enter a positive integer between %1 and %2.";
const char kRangeReal[] = "Please enter a number between %1 and %2.";
const char kMaxChars[] = "Please enter no more than %1 characters.";

// Puts a and b in place of %1 and %2. Inserted text is not scanned again, and any other percent
// sign is copied as it stands. Fill(kRangeInt, "1", "10") gives "Please enter an integer between 1
// and 10."
CString Fill(const char* fmt, const CString& a, const CString& b = CString()) {
  CString out;
  for (const char* p = fmt; *p; ++p) {
    if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
      out += p[1] == '1' ? a : b;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// The dialog object whose template is being created on this thread.
thread_local CDialog* t_creating = nullptr;
}  // namespace

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  // FALSE leaves the message to the dialog manager's default handling.
  if (message != WM_INITDIALOG) return FALSE;
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
  if (!dlg) return TRUE;
  RECT before{};
  ::GetWindowRect(hWnd, &before);
  // The initialisation may move, show or even destroy the window, which is why the position was
  // taken before and the handle is tested again after.
  const BOOL result = dlg->OnInitDialog();
  // A pop-up dialog that its own initialisation neither placed nor showed opens over the
  // window it belongs to, where the user is looking, not at its template's corner.
  if (::IsWindow(hWnd) && !(::GetWindowLongA(hWnd, GWL_STYLE) & (WS_CHILD | WS_VISIBLE))) {
    RECT after{};
    ::GetWindowRect(hWnd, &after);
    if (after.left == before.left && after.top == before.top && dlg->GetSafeHwnd() == hWnd) dlg->CenterWindow();
  }
  // TRUE lets the dialog manager set the first focus; FALSE means that the initialisation has set
  // it already.
  return result;
}

CDialog::CDialog() = default;
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}
CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}
CDialog::~CDialog() {
  if (t_creating == this) t_creating = nullptr;
}

HWND CDialog::KrParentHwnd() const {
  if (m_pParentWnd) return m_pParentWnd->GetSafeHwnd();
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  // A numeric template id doubles as the help id unless one was given earlier.
  if (IS_INTRESOURCE(lpszTemplateName) && !m_nIDHelp) m_nIDHelp = LOWORD((ULONG_PTR)lpszTemplateName);
  m_pParentWnd = pParentWnd;
  m_bModal = FALSE;
  HINSTANCE inst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
  // The object is pending just for the creation call, during which it receives its window handle.
  // Clearing it afterwards keeps a later window from being tied to this dialog.
  kr::afx::SetPendingWindow(this);
  HWND h = ::CreateDialogParamA(inst, lpszTemplateName, KrParentHwnd(), AfxDlgProc, 0);
  kr::afx::SetPendingWindow(nullptr);
  // Both tests are needed: after a failure the two handles may be equal because both are null.
  return h != nullptr && m_hWnd == h;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void*) {
  m_pParentWnd = pParentWnd;
  m_bModal = FALSE;
  kr::afx::SetPendingWindow(this);
  HWND h = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpDialogTemplate, KrParentHwnd(), AfxDlgProc, 0);
  kr::afx::SetPendingWindow(nullptr);
  return h != nullptr && m_hWnd == h;
}

// Only stores the pointer for DoModal, so the template's memory must stay valid until that
// returns. Clearing the name makes DoModal's template choice clear and leaves OnInitDialog no
// initial data to look up.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void*) {
  m_lpDialogTemplate = lpDialogTemplate;
  m_lpszTemplateName = nullptr;
  m_pParentWnd = pParentWnd;
  return lpDialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal() {
  // An object that already has a window cannot be run modally as well.
  if (m_hWnd) return -1;
  m_bModal = TRUE;
  INT_PTR r;
  // As in any modal loop: EndDialog and EndModalLoop end it, ContinueModal says it runs.
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  kr::afx::SetPendingWindow(this);
  // A template in memory takes precedence over a named one.
  if (m_lpDialogTemplate) {
    r = ::DialogBoxIndirectParamA(AfxGetResourceHandle(), m_lpDialogTemplate, KrParentHwnd(), AfxDlgProc, 0);
  } else if (m_lpszTemplateName) {
    HINSTANCE inst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    r = ::DialogBoxParamA(inst, m_lpszTemplateName, KrParentHwnd(), AfxDlgProc, 0);
  } else {
    // With no template the result is the same -1 that a failed dialog box gives.
    r = -1;
  }
  kr::afx::SetPendingWindow(nullptr);
  m_bModal = FALSE;
  m_nFlags &= ~(DWORD)(WF_MODALLOOP | WF_CONTINUEMODAL);
  // The window is gone; the object may be used again.
  if (m_hWnd) Detach();
  return r;
}

// A modal dialog is closed by the dialog manager, while a modeless one is only hidden and its
// window goes on existing. The base EndModalLoop is called by its qualified name because this
// class's override would call ::EndDialog as well.
void CDialog::EndDialog(int nResult) {
  if (!m_hWnd) return;
  // A loop of the framework's or of a class's own runs on the dialog: it ends with nResult.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) CWnd::EndModalLoop(nResult);
  if (m_bModal)
    ::EndDialog(m_hWnd, nResult);
  else
    ::ShowWindow(m_hWnd, SW_HIDE);
}

void CDialog::EndModalLoop(int nResult) {
  CWnd::EndModalLoop(nResult);
  // DoModal's loop is the dialog manager's, which ends on EndDialog.
  if (m_bModal && m_hWnd) ::EndDialog(m_hWnd, nResult);
}

namespace {
// The template's initial data (a DLGINIT resource of the template's name): entries of a
// control id, a 16-bit message (0x0401 a list box's, 0x0403 a combo box's add-string, as
// the resource compiler writes them), a 32-bit length and that many bytes of text; a zero
// control id ends them. Only whole entries are taken.
void ExecuteDlgInit(HWND dlg, LPCTSTR name) {
  // Dialogs built from a template in memory may have no name and so no initial data.
  if (!name) return;
  HINSTANCE module = AfxFindResourceHandle(name, MAKEINTRESOURCE(240));
  HRSRC found = ::FindResourceA(module, name, MAKEINTRESOURCE(240));
  if (!found) return;
  const DWORD size = ::SizeofResource(module, found);
  const auto* p = static_cast<const BYTE*>(::LockResource(::LoadResource(module, found)));
  if (!p) return;
  const BYTE* end = p + size;
  // An entry's header takes 2 + 2 + 4 = 8 bytes; with four bytes of text the entry is 12 long.
  while (end - p >= 8) {
    WORD id, msg;
    DWORD length;
    // Copied bytewise because a text of odd length leaves the next header unaligned.
    std::memcpy(&id, p, 2);
    std::memcpy(&msg, p + 2, 2);
    std::memcpy(&length, p + 4, 4);
    p += 8;
    // p is already past the header, so the length is compared with what really remains, and a
    // longer one ends the walk.
    if (id == 0 || length > (DWORD)(end - p)) break;
    // The text stops at its first NUL or at the stated length, and the string adds a terminator if
    // the data has none.
    const std::string text(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), length));
    if (msg == 0x0403) ::SendDlgItemMessageA(dlg, id, CB_ADDSTRING, 0, (LPARAM)text.c_str());
    else if (msg == 0x0401) ::SendDlgItemMessageA(dlg, id, LB_ADDSTRING, 0, (LPARAM)text.c_str());
    // Moves on by the stated length even if the text was shorter or the message is not one of the
    // two handled.
    p += length;
  }
}
}  // namespace

BOOL CDialog::OnInitDialog() {
  // The lists need their strings first, because the exchange that follows may select one of them.
  ExecuteDlgInit(m_hWnd, m_lpszTemplateName);
  // Controls are filled from the members before the dialog shows.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A refused value keeps the dialog open so that the user can correct it.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Lets the dialog manager act on keys such as Tab, Enter and Escape. TRUE means that the message
// has been handled and must not be dispatched again.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd)
    return ::IsDialogMessageA(m_hWnd, pMsg);
  return FALSE;
}

void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  // A last argument of 1 says that the first is a window handle; with 0, as above, it is a
  // direction: 0 for the next control, 1 for the previous.
  if (pWndCtrl && pWndCtrl->m_hWnd) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
// The low word is the button's id and the high word is DC_HASDEFID; zero means there is no default
// button.
DWORD CDialog::GetDefID() const { return (DWORD)::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

// ---- UpdateData and the exchange -----------------------------------------------------------

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  // TRUE moves data from the controls to the members, FALSE the other way. The exchange stops at
  // the first exception, so members handled before it keep their new values.
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
    return TRUE;
  } catch (CUserException* e) {
    // The message was shown where the value was refused.
    e->Delete();
  } catch (CException* e) {
    // Other exceptions have not been shown to the user yet, so they are reported here. Like the
    // case above, they are thrown by pointer and must be deleted.
    e->ReportError();
    e->Delete();
  }
  return FALSE;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!h) {
    // A template that lacks the control is a program error: stop the exchange.
    throw new CNotSupportedException;
  }
  // The last control is remembered for Fail, which gives it the focus, and for DDV_MaxChars. A
  // check must therefore directly follow the exchange of its own control.
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears it. The flag makes Fail select the text as well.
  m_bEditLastControl = TRUE;
  return h;
}

// Does not return: both paths throw, and UpdateData turns the exception into FALSE. The focus
// moves only while saving, since the user has typed nothing when the controls are being filled.
void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) throw new CUserException;
  if (m_hWndLastControl) {
    if (m_bEditLastControl) {
      ::SetFocus(m_hWndLastControl);
      ::SendMessageA(m_hWndLastControl, 0x00B1 /* EM_SETSEL */, 0, (LPARAM)-1);
    } else {
      ::SetFocus(m_hWndLastControl);
    }
  }
  throw new CUserException;
}

namespace {
CString TextOf(HWND h) {
  CString s;
  CWnd::FromHandle(h)->GetWindowText(s);
  return s;
}

// Accepts a whole decimal number between lo and hi, with spaces around it allowed. " 42 " gives
// 42, while "12a" fails because parsing stops at the "a". On failure out is left alone.
bool ParseLong(const CString& text, bool allowSign, long long lo, long long hi, long long* out) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return false;
  const char* p = t;
  char* end = nullptr;
  // strtoll reports overflow only through errno and does not reset it, so an old error would be
  // mistaken for a new one.
  errno = 0;
  // The range test would catch "-5" but not "-0", so the sign itself is refused.
  if (!allowSign && *p == '-') return false;
  long long v = strtoll(p, &end, 10);
  if (errno || !end || *end != 0 || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Moves an integer between an edit control and a member. The limits are those the overload passes
// for its type, so the cast back to T loses nothing. Text out of range gets the same message as
// text that is no number.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, bool isSigned, long long lo, long long hi) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    if (!ParseLong(TextOf(h), isSigned, lo, hi, &v)) {
      AfxMessageBox(isSigned ? kParseInt : kParseUInt, MB_ICONEXCLAMATION);
      // Throws, so the member keeps its old value.
      pDX->Fail();
    }
    value = (T)v;
  } else {
    CString s;
    if (isSigned)
      s.Format("%lld", (long long)value);
    else
      s.Format("%llu", (unsigned long long)value);
    ::SetWindowTextA(h, s);
  }
}

// Moves a floating-point number between an edit control and a member. The digits are significant
// digits, so with 15 of them 0.1 is shown as "0.1" and not with its binary rounding error.
template <class T>
void ExchangeReal(CDataExchange* pDX, int nIDC, T& value, int digits) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    CString t = TextOf(h);
    t.Trim();
    char* end = nullptr;
    errno = 0;
    double v = t.IsEmpty() ? 0 : strtod(t, &end);
    // strtod also accepts "inf" and "nan", which the last test turns away. ERANGE catches numbers
    // too large for a double.
    if (t.IsEmpty() || errno == ERANGE || !end || *end != 0 || !std::isfinite(v)) {
      AfxMessageBox(kParseReal, MB_ICONEXCLAMATION);
      pDX->Fail();
    }
    value = (T)v;
  } else {
    CString s;
    s.Format("%.*g", digits, (double)value);
    ::SetWindowTextA(h, s);
  }
}

// Checks only while saving; both limits are allowed values. The num format must suit T after
// argument promotion, which is why some callers name a wider T. A NaN fails both comparisons and
// is refused.
template <class T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal, const char* fmt, const char* num) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString a, b;
  a.Format(num, minVal);
  b.Format(num, maxVal);
  AfxMessageBox(Fill(fmt, a, b), MB_ICONEXCLAMATION);
  pDX->Fail();
}
}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = TextOf(h);
  else
    ::SetWindowTextA(h, value);
}
void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  // The length includes the terminator, so at most nMaxLen - 1 characters arrive.
  if (pDX->m_bSaveAndValidate)
    ::GetWindowTextA(h, value, nMaxLen);
  else
    ::SetWindowTextA(h, value);
}
void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { ExchangeInteger(pDX, nIDC, value, true, INT32_MIN, INT32_MAX); }
// The 32-bit limits apply even where long is wider.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { ExchangeInteger(pDX, nIDC, value, true, INT32_MIN, INT32_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { ExchangeInteger(pDX, nIDC, value, true, INT16_MIN, INT16_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeInteger(pDX, nIDC, value, false, 0, UINT32_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { ExchangeInteger(pDX, nIDC, value, false, 0, 255); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { ExchangeReal(pDX, nIDC, value, DBL_DIG); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { ExchangeReal(pDX, nIDC, value, FLT_DIG); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = (int)::SendMessageA(h, 0x00F0 /* BM_GETCHECK */, 0, 0);
  else
    ::SendMessageA(h, 0x00F1 /* BM_SETCHECK */, (WPARAM)(value < 0 || value > 2 ? 0 : value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND first = pDX->PrepareCtrl(nIDC);
  // -1 stays if no button in the group is checked.
  if (pDX->m_bSaveAndValidate) value = -1;
  // The group runs from the first button to the next control with WS_GROUP.
  int index = 0;
  for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT), ++index) {
    // The first button normally has WS_GROUP itself, so the test starts with the control after it.
    if (h != first && (::GetWindowLongA(h, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessageA(h, WM_GETDLGCODE, 0, 0) & 0x0040 /* DLGC_RADIOBUTTON */)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessageA(h, 0x00F0 /* BM_GETCHECK */, 0, 0) == 1) value = index;
    } else {
      ::SendMessageA(h, 0x00F1 /* BM_SETCHECK */, index == value ? 1 : 0, 0);
    }
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // The exchange runs many times for one dialog, but the control is attached only once; later runs
  // return here.
  if (rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(h)) throw new CNotSupportedException;
}

// -1 stands for no selection in both directions: it is read when nothing is selected, and setting
// it clears the selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = (int)::SendMessageA(h, 0x0147 /* CB_GETCURSEL */, 0, 0);
  else
    ::SendMessageA(h, 0x014E /* CB_SETCURSEL */, (WPARAM)index, 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // A drop-down list has no edit: its text is the selected item's.
    if ((::GetWindowLongA(h, GWL_STYLE) & 3) == 3 /* CBS_DROPDOWNLIST */) {
      int sel = (int)::SendMessageA(h, 0x0147, 0, 0);
      value.Empty();
      if (sel >= 0) {
        // The length leaves out the terminator, hence n + 1 for the buffer. An empty item or an
        // error leaves value empty.
        int n = (int)::SendMessageA(h, 0x0149 /* CB_GETLBTEXTLEN */, (WPARAM)sel, 0);
        if (n > 0) {
          ::SendMessageA(h, 0x0148 /* CB_GETLBTEXT */, (WPARAM)sel, (LPARAM)value.GetBuffer(n + 1));
          value.ReleaseBuffer();
        }
      }
    } else {
      value = TextOf(h);
    }
  } else if (::SendMessageA(h, 0x014D /* CB_SELECTSTRING */, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == -1) {
    ::SetWindowTextA(h, value);
  }
}

// Differs from DDX_CBString only when filling. That one takes the first item that begins with the
// text, so "Red" could select "Reddish"; this one needs the whole string to match, though not its
// case.
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    DDX_CBString(pDX, nIDC, value);
    return;
  }
  int i = (int)::SendMessageA(h, 0x0158 /* CB_FINDSTRINGEXACT */, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
  // Without a match the text itself is put into the control.
  if (i >= 0)
    ::SendMessageA(h, 0x014E, (WPARAM)i, 0);
  else
    ::SetWindowTextA(h, value);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = (int)::SendMessageA(h, 0x0188 /* LB_GETCURSEL */, 0, 0);
  else
    ::SendMessageA(h, 0x0186 /* LB_SETCURSEL */, (WPARAM)index, 0);
}

// Saving gives the selected item's text, or an empty string if nothing is selected. Filling
// selects the first item that begins with value, and the selection stays as it was if there is
// none.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int sel = (int)::SendMessageA(h, 0x0188, 0, 0);
    value.Empty();
    if (sel >= 0) {
      int n = (int)::SendMessageA(h, 0x018A /* LB_GETTEXTLEN */, (WPARAM)sel, 0);
      if (n > 0) {
        ::SendMessageA(h, 0x0189 /* LB_GETTEXT */, (WPARAM)sel, (LPARAM)value.GetBuffer(n + 1));
        value.ReleaseBuffer();
      }
    }
  } else {
    ::SendMessageA(h, 0x018C /* LB_SELECTSTRING */, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
  }
}

// Runs after the exchange has stored the number, so a refused value is already in the member when
// UpdateData returns FALSE.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  CheckRange(pDX, value, minVal, maxVal, kRangeInt, "%d");
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  CheckRange(pDX, value, minVal, maxVal, kRangeInt, "%ld");
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
  // A short is promoted to int when passed to Format, so the check is done as int to match "%d".
  CheckRange<int>(pDX, value, minVal, maxVal, kRangeInt, "%d");
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  CheckRange(pDX, value, minVal, maxVal, kRangeUInt, "%u");
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  CheckRange<UINT>(pDX, value, minVal, maxVal, kRangeUInt, "%u");
}
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  CheckRange(pDX, value, minVal, maxVal, kRangeReal, "%.15g");
}
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal) {
  // Compared as double, with six significant digits in the message to suit a float's precision.
  CheckRange<double>(pDX, value, minVal, maxVal, kRangeReal, "%.6g");
}

// While filling, limits what can be typed into the edit control; while saving, checks the length,
// because text set by the program is not bound by that limit. Exactly nChars characters are
// accepted.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (value.GetLength() > nChars) {
      CString n;
      n.Format("%d", nChars);
      AfxMessageBox(Fill(kMaxChars, n), MB_ICONEXCLAMATION);
      pDX->Fail();
    }
  } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
    ::SendMessageA(pDX->m_hWndLastControl, 0x00C5 /* EM_LIMITTEXT */, (WPARAM)nChars, 0);
  }
}
