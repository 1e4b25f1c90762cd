// The progress dialog: bar, status line and details log; Cancel by kind.
#include "dialogs/progress/ProgressDlg.h"

#include <atomic>

#include "dialogs/progress/progress_res.h"

// Runs a modeless window that shows progress, keeps a log and lets the user stop work.
// ReportProgress passes text to AppendText and fractions to SetPos, which also store them in
// members and so work without a window. Destroying the window makes PostNcDestroy clear the
// opener's pointer and delete the object, so no member may be used afterwards. A data job is told
// to stop through the shared flag, a calculation through the installed hook.
int g_nDataJobRunning = 0;

namespace {
CProgressDlg* g_pProgressDlg = nullptr;  // the communication side's
CWnd* g_pNotifyWnd = nullptr;
}  // namespace

// Built on the first call, so a static initializer elsewhere can install a hook whatever the
// initialization order.
ProgressDlgHooks& GetProgressDlgHooks() {
  static ProgressDlgHooks hooks;
  return hooks;
}

IMPLEMENT_DYNAMIC(CProgressDlg, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CProgressDlg, CZetBaseDialog)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_PROGRESS_DETAILS, &CProgressDlg::OnDetails)
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg(void* pValue, CProgressDlg** ppOwner, CWnd* pParent, int)
    : CZetBaseDialog(IDD_PROGRESS, pParent), m_pValue(pValue), m_ppOwner(ppOwner) {
  g_pNotifyWnd = pParent;
  if (m_ppOwner) *m_ppOwner = this;
  // Template 102 is the client's own: the communication library has a dialog of that number
  // too, and may come first in the resource chain.
  HINSTANCE own = ::GetModuleHandleA(nullptr);  // the program these dialogs are built into
  HRSRC found = ::FindResourceA(own, MAKEINTRESOURCE(IDD_PROGRESS), RT_DIALOG);
  HGLOBAL tmpl = found ? ::LoadResource(own, found) : nullptr;
  if (tmpl)
    CreateIndirect(tmpl, pParent);
  else
    Create(IDD_PROGRESS, pParent);
}

CProgressDlg::~CProgressDlg() {
  // Covers an object deleted without a window, for which PostNcDestroy never ran; the comparison
  // spares a pointer that already names another dialog.
  if (m_ppOwner && *m_ppOwner == this) *m_ppOwner = nullptr;
  // A job's Cancel asks the user before the flag goes; any other end of the dialog ends it.
  if (!m_bAskingJob) std::atomic_ref<int>(g_nDataJobRunning).store(0);
}

CProgressDlg* CProgressDlg::Current() { return g_pProgressDlg; }

CProgressDlg* CProgressDlg::Open(CWnd* pParent, int nKind) {
  // An open dialog is returned as it is, ignoring pParent and nKind. A new one gets its kind after
  // the constructor, which has already run OnInitDialog.
  if (g_pProgressDlg) return g_pProgressDlg;
  auto* dlg = new CProgressDlg(nullptr, &g_pProgressDlg, pParent, 0);
  dlg->m_nKind = nKind;
  return dlg;
}

CWnd* CProgressDlg::NotifyWindow() { return g_pNotifyWnd; }

void CProgressDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_PROGRESS_BAR, m_bar);
}

BOOL CProgressDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (CWnd* details = GetDlgItem(IDC_PROGRESS_DETAILS)) details->ShowWindow(m_nDetailsCount > 0 ? SW_SHOW : SW_HIDE);
  SetDlgItemText(IDCANCEL, "关闭");
  // The log stays below the cut until the details button opens it.
  CRect wnd, button;
  GetWindowRect(&wnd);
  if (CWnd* details = GetDlgItem(IDC_PROGRESS_DETAILS)) {
    details->GetWindowRect(&button);
    // A window top at 100 and a button bottom at 260 give a height of 170; centring follows so
    // that it uses the shortened window.
    SetWindowPos(nullptr, 0, 0, wnd.Width(), button.bottom + 10 - wnd.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CenterWindow();
  return TRUE;
}

// Reset wins over done and total. 50 of 200 sets 0.25; 250 of 200 gives 1.25, which SetPos cuts to
// 1. A total of 0 leaves the bar where it is.
BOOL CProgressDlg::ReportProgress(DWORD done, DWORD total, BOOL reset, LPCSTR text) {
  if (text && *text) AppendText(text);
  if (reset)
    SetPos(0.0f);
  else if (total != 0)
    SetPos((float)((double)done / (double)total));
  return m_hWnd != nullptr && !m_bDestroyed;
}

void CProgressDlg::SetPos(float fPos) {
  m_fPos = fPos > 1.0f ? 1.0f : fPos;
  if (m_bar.GetSafeHwnd()) m_bar.SetPos(m_fPos);
}

void CProgressDlg::AppendText(LPCSTR text) {
  if (!text) return;
  SetStatusText(text);
  m_strLast = text;
  m_strLog += text;
  m_strLog += "\r\n";
  if (CWnd* log = GetSafeHwnd() ? GetDlgItem(IDC_PROGRESS_LOG) : nullptr) {
    log->SetWindowText(m_strLog);
    const int lines = (int)log->SendMessage(EM_GETLINECOUNT);
    // The scroll is relative, so the full line count reaches the end from any position.
    log->SendMessage(EM_LINESCROLL, 0, lines);
  }
}

void CProgressDlg::SetStatusText(LPCSTR text) {
  m_strStatus = text ? text : "";
  if (CWnd* status = GetSafeHwnd() ? GetDlgItem(IDC_PROGRESS_STATUS) : nullptr) status->SetWindowText(m_strStatus);
}

CString CProgressDlg::GetStatusText() const { return m_strStatus; }

void CProgressDlg::SetCancelAllowed(BOOL bAllowed) {
  m_bCancelAllowed = bAllowed;
  if (CWnd* cancel = GetSafeHwnd() ? GetDlgItem(IDCANCEL) : nullptr) cancel->ShowWindow(bAllowed ? SW_SHOW : SW_HIDE);
}

void CProgressDlg::ToggleDetails() {
  CWnd* log = GetDlgItem(IDC_PROGRESS_LOG);
  if (!log) return;
  CRect wnd, rc;
  GetWindowRect(&wnd);
  log->GetWindowRect(&rc);
  // The window's bottom edge serves as the state. With the log at 280 to 400, a window ending at
  // 270 grows to 405, and the next call cuts it to 275.
  const int bottom = wnd.bottom < rc.bottom ? rc.bottom + 5 : rc.top - 5;
  SetWindowPos(nullptr, 0, 0, wnd.Width(), bottom - wnd.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CProgressDlg::OnDetails() { ToggleDetails(); }

void CProgressDlg::Close() {
  if (m_hWnd)
    DestroyWindow();  // PostNcDestroy deletes
  else
    delete this;
}

void CProgressDlg::OnCancel() {
  // Nothing of the dialog is used once its window is gone: it deletes itself on the way.
  const BOOL allowed = m_bCancelAllowed;
  const int kind = m_nKind;
  const BOOL noConfirm = m_bNoConfirm;
  // Set before DestroyWindow, which leads to the destructor: otherwise the job flag would be
  // cleared before the user has answered.
  m_bAskingJob = allowed && kind == kDataJob;
  DestroyWindow();
  if (!allowed) return;
  CWnd* main = AfxGetMainWnd();
  HWND owner = main ? main->GetSafeHwnd() : nullptr;
  auto stop = [] {
    if (GetProgressDlgHooks().stopCalculations) GetProgressDlgHooks().stopCalculations();
  };
  switch (kind) {
    case kDataJob:
      // A job that has finished by now needs no question. No is the default button, so a stray
      // Enter lets the job go on.
      if (std::atomic_ref<int>(g_nDataJobRunning).load() &&
          ::MessageBoxA(owner, "当前正在处理，是否终止？", "提示：", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
        std::atomic_ref<int>(g_nDataJobRunning).store(0);
      break;
    case kCalculation:
      stop();
      break;
    case kConfirmedCalculation:
      if (noConfirm || ::MessageBoxA(owner, "这将导致计算结果不完整甚至错误!\n确实要停止吗?", "提示",
                                     MB_YESNO | MB_ICONWARNING) == IDYES)
        stop();
      break;
    default:
      break;
  }
}

// CPaintDC validates the update region; without it Windows would keep sending WM_PAINT.
void CProgressDlg::OnPaint() { CPaintDC dc(this); }

void CProgressDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == 1) DestroyWindow();
}

void CProgressDlg::OnClose() {
  KillTimer(1);
  CZetBaseDialog::OnClose();
}

void CProgressDlg::PostNcDestroy() {
  m_bDestroyed = TRUE;
  if (m_ppOwner && *m_ppOwner == this) *m_ppOwner = nullptr;
  delete this;
}
