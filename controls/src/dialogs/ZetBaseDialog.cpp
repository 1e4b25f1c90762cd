// CZetBaseDialog: its own modal loop and modal run, the pseudo-modal show, self-deletion,
// the keyboard filter and the caption help button.
#include "ZetBaseDialog.h"

#include "KqDataTip.h"
#include "KqFilePath.h"
#include "WidgetryMessages.h"
#include "WriteReadStandardConfig.h"
#include "dialogs/help_key.h"
#include "kr/ui_internal.h"
#include "kr/uiscript.h"

// Runs a dialog as a true modal run or as a shown window whose modal loop starts later from a
// posted message. DoModal creates the window, disables the parent and calls RunModalLoop;
// ShowWindowEx shows an existing window and posts the message that makes ZetUserMsg enter the same
// loop. The bits in m_nFlags keep the loop going and m_nModalResult carries its answer. A dialog
// whose m_pThisParam points at a nonzero value deletes itself in PostNcDestroy, so code that
// follows a DestroyWindow must not count on the object.
IMPLEMENT_DYNAMIC(CZetBaseDialog, CDialog)

BEGIN_MESSAGE_MAP(CZetBaseDialog, CDialog)
  ON_WM_CTLCOLOR()
  ON_WM_NCPAINT()
  ON_WM_DESTROY()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCHITTEST()
  ON_WM_HELPINFO()
  ON_COMMAND(9, &CZetBaseDialog::OnHelpButton)
  ON_REGISTERED_MESSAGE(ZET_OPEN_DATA_TIP_MSG, &CZetBaseDialog::ZetUserMsg)
  ON_WM_NCACTIVATE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr UINT kF1Key = 0x004D;  // what the key F1 posts before it becomes WM_HELP
constexpr UINT kHelpBitmap = 28637;
constexpr DWORD kAnimateFlags = AW_ACTIVATE | AW_CENTER;
constexpr DWORD kStateBits = WF_MODALLOOP | WF_CONTINUEMODAL;
}  // namespace

namespace kr::widgetry {

// Worked out on the first call and kept for the process, so the module state current at that
// moment decides the name. C:\App\tool.exe gives tool.exe; without a separator cut is -1 and the
// whole text is kept.
const CString& ProgramFileName() {
  static const CString name = [] {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(AfxGetModuleState()->m_hCurrentInstanceHandle, path, sizeof path);
    CString full(path);
    int cut = std::max(full.ReverseFind('\\'), full.ReverseFind('/'));
    return full.Mid(cut + 1);
  }();
  return name;
}

CString HelpKey(UINT nIDHelp) {
  CString key;
  key.Format("%s-%i", (LPCTSTR)ProgramFileName(), (int)nIDHelp);
  return key;
}

CString HelpTextOf(const CString& key) {
  return CWriteReadStandardConfig::GetContentsByHelpID(CKqFilePath::GetPath(4) + "HelpID.cfg", "[" + key + "]");
}

}  // namespace kr::widgetry

CZetBaseDialog::CImages::~CImages() { delete list; }

CZetBaseDialog::CZetBaseDialog() = default;
CZetBaseDialog::CZetBaseDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog(lpszTemplateName, pParentWnd) {}
CZetBaseDialog::CZetBaseDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

CZetBaseDialog::~CZetBaseDialog() {
  // A RunModalLoop still on the stack owns the flag behind this pointer; clearing it keeps the
  // loop from writing its flags back into a deleted object on the way out.
  if (m_pAlive) *m_pAlive = false;
  m_ctrlManager.Uninstall(m_hWnd);
}

BOOL CZetBaseDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  return CDialog::Create(lpszTemplateName, pParentWnd);
}
BOOL CZetBaseDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return CDialog::Create(nIDTemplate, pParentWnd); }
BOOL CZetBaseDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
  return CDialog::CreateIndirect(lpDialogTemplate, pParentWnd, lpDialogInit);
}
BOOL CZetBaseDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
  auto* t = static_cast<LPCDLGTEMPLATE>(::LockResource(hDialogTemplate));
  return t && CDialog::CreateIndirect(t, pParentWnd);
}

// ---- keyboard and help ---------------------------------------------------------------------

BOOL CZetBaseDialog::PreTranslateMessage(MSG* pMsg) {
  // F1 without Shift is dropped here, as GetKeyState is negative only while the key is down;
  // Shift+F1 goes on to the framework.
  if (pMsg->message == kF1Key) {
    if (::GetKeyState(VK_SHIFT) >= 0) return TRUE;
  } else if (pMsg->message >= WM_KEYFIRST && pMsg->message <= 0x0109) {
    if (m_hAccel && ::TranslateAcceleratorA(m_hWnd, m_hAccel, pMsg)) return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CZetBaseDialog::OnHelpInfo(HELPINFO*) { return TRUE; }

LRESULT CZetBaseDialog::OnNcHitTest(CPoint) { return Default(); }

void CZetBaseDialog::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  bool help = nHitTest == HTHELP;
  if (GetExStyle() & WS_EX_CONTEXTHELP) {
    // The strip is in pixels on purpose: it is where the button sits in a default caption.
    CRect wr;
    GetWindowRect(&wr);
    // Both values are screen coordinates: with the right edge at 800 the strip covers x 726 to
    // 741.
    help = help || (point.x >= wr.right - 74 && point.x < wr.right - 58);
  }
  if (!help) {
    Default();
    return;
  }
  CString key;
  SendMessage(ZET_OPEN_DATA_TIP_MSG, 0, (LPARAM)&key);
  if (key.IsEmpty()) return;
  CString text = kr::widgetry::HelpTextOf(key);
  CWinThread* thread = AfxGetThread();
  ZetOpenTip(point, CString(), text, 0x1000000, thread ? thread->m_pMainWnd : nullptr, nullptr);
}

// One message number serves two requests. With the number itself in wParam it starts the modal
// loop and lParam holds the loop flags; otherwise lParam is the address of a CString that receives
// the help key.
LRESULT CZetBaseDialog::ZetUserMsg(WPARAM wParam, LPARAM lParam) {
  if (wParam == ZET_OPEN_DATA_TIP_MSG) {
    RunModalLoop((DWORD)lParam);
    return 0;
  }
  if (!lParam) return 0;
  // The number is registered session-wide: another process's lParam is no string of ours.
  if (kr::ui::MessageFromOtherProcess(m_hWnd, ZET_OPEN_DATA_TIP_MSG, wParam, lParam)) return 0;
  *reinterpret_cast<CString*>(lParam) = kr::widgetry::HelpKey(m_nIDHelp);
  return lParam;
}

// ---- creation and destruction --------------------------------------------------------------

BOOL CZetBaseDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (AfxGetApp()) {
    LPCTSTR name = MAKEINTRESOURCE(128);
    HICON icon = ::LoadIconA(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)icon);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)icon);
  }
  // Comes after CDialog::OnInitDialog, whose data exchange may already have bound controls to
  // their own objects; AddControl passes those over.
  m_ctrlManager.Install(m_hWnd);
  return TRUE;
}

void CZetBaseDialog::OnDestroy() {
  m_ctrlManager.Uninstall(m_hWnd);
  ZetOpenTip(CPoint(0, 0), CString(), CString(), 0, nullptr, this);
  CDialog::OnDestroy();
}

void CZetBaseDialog::PostNcDestroy() {
  MyNcDestroy();
  if (m_pThisParam && *m_pThisParam) {
    *m_pThisParam = 0;
    // Nothing may touch a member after this line; the owner's value was zeroed first because the
    // pointer to it goes with the object.
    delete this;
    return;
  }
  CDialog::PostNcDestroy();
}

void CZetBaseDialog::OnOK() {
  if (m_pThisParam && *m_pThisParam)
    DestroyWindow();
  else
    CDialog::OnOK();
}

void CZetBaseDialog::OnCancel() {
  Delete();
  if (m_pThisParam && *m_pThisParam)
    DestroyWindow();
  else
    CDialog::OnCancel();
}

HBRUSH CZetBaseDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---- showing and the modal loops -----------------------------------------------------------

BOOL CZetBaseDialog::ShowWindow(int nCmdShow) {
  if (m_cShowMode == 2 || nCmdShow == SW_HIDE || nCmdShow == SW_MINIMIZE) return CWnd::ShowWindow(nCmdShow);
  if (!::IsWindow(m_hWnd)) return FALSE;
  if (IsIconic()) CWnd::ShowWindow(SW_RESTORE);
  // A maximised window is not animated. Where the animation succeeds the window is already visible
  // and nCmdShow is not applied; where it fails the plain show below takes over.
  if (!IsZoomed() && ::AnimateWindow(m_hWnd, 100, kAnimateFlags)) {
    Invalidate(TRUE);
    return TRUE;
  }
  return CWnd::ShowWindow(nCmdShow);
}

int CZetBaseDialog::RunModalLoop(DWORD dwFlags) {
  HWND self = m_hWnd;
  bool alive = true;
  // Loops can nest on one dialog: each remembers the flag of the loop outside it and puts its own
  // in place.
  bool* outerAlive = m_pAlive;
  m_pAlive = &alive;
  bool showOnIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  HWND parent = ::GetParent(self);
  m_nFlags |= kStateBits;
  auto show = [&] {
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
    showOnIdle = false;
  };
  bool idle = true, asked = false;
  LONG idleCount = 0;
  int result = -2;  // still running
  try {
    MSG peek;
    while (result == -2) {
      while (idle && !::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
        if (showOnIdle) show();
        // Under test the script answers the dialog once it is up, where a person would; a
        // loop on a hidden dialog is asked too, so that a headless run never waits.
        if (!asked) {
          asked = true;
          auto step = kr::UiScript::AnswerModalLoop(self);
          if (step == kr::UiScript::ModalStep::Quit) result = -1;
          if (step == kr::UiScript::ModalStep::Done || !::IsWindow(self) || !ContinueModal())
            result = m_nModalResult;
          if (result != -2) break;
        }
        if (!(dwFlags & MLF_NOIDLEMSG) && parent && idleCount == 0)
          ::SendMessageA(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)self);
        // An answer of zero to WM_KICKIDLE means no idle work is left, and the loop goes on to
        // wait in AfxPumpMessage. The rising count also limits WM_ENTERIDLE to the first pass of
        // an idle period.
        if ((dwFlags & MLF_NOKICKIDLE) || !::SendMessageA(self, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
          idle = false;
      }
      while (result == -2) {
        // False means WM_QUIT was taken from the queue; it is posted again so that the loops
        // further out end as well.
        if (!AfxPumpMessage()) {
          ::PostQuitMessage((int)AfxGetThreadState()->m_msgCur.wParam);
          result = -1;
          break;
        }
        const MSG& cur = AfxGetThreadState()->m_msgCur;
        if (showOnIdle && (cur.message == 0x0118 || cur.message == WM_SYSKEYDOWN)) show();
        if (!::IsWindow(self) || !ContinueModal()) {
          result = m_nModalResult;
          break;
        }
        CWinThread* t = AfxGetThread();
        if (t ? t->IsIdleMessage(&AfxGetThreadState()->m_msgCur) : kr::afx::IsIdleMessageRule(&cur)) {
          idle = true;
          idleCount = 0;
        }
        if (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) break;
      }
    }
  } catch (CException* e) {
    e->Delete();
    result = m_nModalResult;
  } catch (...) {
    result = m_nModalResult;
  }
  // A self-deleting dialog may be gone with its window; tell an outer loop too.
  if (alive) {
    // Only a living object gets its bits cleared and the outer flag put back. The destructor
    // reaches just the innermost flag, so after a deletion the news is passed outwards through
    // outerAlive.
    m_nFlags &= ~kStateBits;
    m_pAlive = outerAlive;
  } else if (outerAlive) {
    *outerAlive = false;
  }
  return result;
}

INT_PTR CZetBaseDialog::DoModal() {
  LPCDLGTEMPLATE tmpl = m_lpDialogTemplate;
  HGLOBAL loaded = nullptr;
  if (m_lpszTemplateName) {
    HINSTANCE inst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC res = ::FindResourceA(inst, m_lpszTemplateName, RT_DIALOG);
    loaded = res ? ::LoadResource(inst, res) : nullptr;
    if (loaded) tmpl = static_cast<LPCDLGTEMPLATE>(::LockResource(loaded));
  }
  if (!tmpl) return -1;

  HWND parent = KrParentHwnd();
  bool disabled = false;
  // Only a parent that is enabled now is disabled, and only then enabled again at the end; one
  // that an outer modal dialog disabled stays so.
  if (parent && parent != ::GetDesktopWindow() && ::IsWindowEnabled(parent)) {
    ::EnableWindow(parent, FALSE);
    disabled = true;
  }
  try {
    m_nModalResult = -1;
    // Set before the window is created, so that an EndModalLoop during OnInitDialog clears it and
    // the loop is never entered.
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateIndirect(tmpl, m_pParentWnd) && (m_nFlags & WF_CONTINUEMODAL)) {
      DWORD flags = MLF_SHOWONIDLE;
      if (GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
      RunModalLoop(flags);
    }
    if (m_hWnd)
      SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  } catch (CException* e) {
    e->Delete();
    m_nModalResult = -1;
  }
  m_nFlags &= ~kStateBits;
  // The parent is enabled and activated while the dialog still exists; destroying the active
  // dialog first could hand activation to another program's window.
  if (disabled) ::EnableWindow(parent, TRUE);
  if (parent && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(parent);
  // Read before DestroyWindow, which may delete this object through PostNcDestroy.
  int result = m_nModalResult;
  DestroyWindow();
  if (loaded) ::FreeResource(loaded);
  return result;
}

BOOL CZetBaseDialog::ShowWindowEx(int nCmdShow) {
  if (!m_hWnd) {
    m_nFlags = WF_CONTINUEMODAL;
    return (BOOL)DoModal();
  }
  switch (nCmdShow) {
    case 18:
      m_cShowMode = 1;
      if (ContinueModal())
        EndModalLoop(IDCANCEL);
      else
        CDialog::OnCancel();
      return FALSE;
    case 273:
      m_cShowMode = 1;
      EndModalLoop(IDOK);
      return FALSE;
    case SW_HIDE:
    case SW_MINIMIZE:
      m_nFlags &= ~kStateBits;
      ShowWindow(nCmdShow);
      return FALSE;
    case 1: case 2: case 3: case 4: case 5: {
      HWND self = m_hWnd;
      try {
        m_nFlags = WF_CONTINUEMODAL;
        m_nModalResult = -1;
        ShowWindow(nCmdShow);
        m_nFlags &= ~kStateBits;
        // Posted, so the caller gets control back without waiting for the loop, which starts when
        // the message is dispatched; RunModalLoop sets the bits cleared above again.
        PostMessage(ZET_OPEN_DATA_TIP_MSG, ZET_OPEN_DATA_TIP_MSG, MLF_SHOWONIDLE | MLF_NOIDLEMSG);
        SetFocus();
      } catch (CException* e) {
        e->Delete();
      }
      if (m_cShowMode == 1 && ::IsWindow(self)) DestroyWindow();
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void CZetBaseDialog::ExitRunModalLoop(DWORD) {
  m_nFlags = 0;
  if (::IsWindow(m_hWnd)) SendMessage(WM_NULL);
}

// ---- the caption help button ---------------------------------------------------------------

void CZetBaseDialog::OnNcPaint() {
  if (!m_captionImages.list) {
    m_captionImages.list = new CImageList;
    // Without the host's bitmap the list stays empty and no button is drawn.
    m_captionImages.list->Create(kHelpBitmap, 16, 0, RGB(0, 128, 128));
  }
  Default();
  const DWORD boxes = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // Windows does not show its own context-help button beside minimise and maximise boxes, so one
  // is drawn just in that case.
  if ((GetStyle() & boxes) != boxes || !(GetExStyle() & WS_EX_CONTEXTHELP)) return;
  if (!m_captionImages.list->GetSafeHandle() || m_captionImages.list->GetImageCount() < 1) return;
  CRect wr;
  GetWindowRect(&wr);
  int bottom = ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
  // Measured from the window's corner. With a width of 400 and an SM_CXSIZE of 18, right is 400 -
  // 54 - 2 = 344 and left is 325, which leaves room for three system buttons.
  int right = wr.Width() - 3 * ::GetSystemMetrics(SM_CXSIZE) - 2;
  int left = right - ::GetSystemMetrics(SM_CXSIZE) - 1;
  int top = bottom - ::GetSystemMetrics(SM_CYSIZE);
  CWindowDC dc(this);
  m_captionImages.list->Draw(&dc, 0, CPoint(left, top), ILD_TRANSPARENT);
}

BOOL CZetBaseDialog::OnNcActivate(BOOL) {
  // Default inside OnNcPaint repeats the message being handled, here WM_NCACTIVATE, so the caption
  // takes its active or inactive look before the button is drawn over it.
  OnNcPaint();
  return TRUE;
}

void CZetBaseDialog::OnPaint() {
  CPaintDC dc(this);
  OnNcPaint();
}
