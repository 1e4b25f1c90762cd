// The manager of the flat look: which painter a control gets, the dialogs and thread
// hooks that add controls as they come, and the hover timer. Its maps and the process-wide
// instance are made in the library's start-up list.
#include <cstring>

#include "coolctrl/cool_painters.h"

namespace {
constexpr int kClassChars = 63;

// Gives an empty string if the class name cannot be read, which matches none of the names
// AddControl knows.
CString ClassOf(HWND h) {
  char cls[kClassChars + 1] = "";
  ::GetClassNameA(h, cls, kClassChars + 1);
  return cls;
}
DWORD StyleOf(HWND h) { return (DWORD)::GetWindowLongA(h, GWL_STYLE); }
bool ClientEdge(HWND h) { return (::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0; }
bool IsChildWindow(HWND h) { return (StyleOf(h) & WS_CHILD) != 0; }
bool SimpleCombo(HWND h) { return (StyleOf(h) & 3) == CBS_SIMPLE; }
}  // namespace

CCoolControlsManager::CCoolControlsManager() = default;

// Just the per-instance values are copied. The maps and m_hControl are static, used from callbacks
// and painters that have no instance at hand, so all instances share them.
CCoolControlsManager::CCoolControlsManager(const CCoolControlsManager& other)
    : m_nInstallMode(other.m_nInstallMode), m_hhkGlobal(other.m_hhkGlobal), m_uTimerID(other.m_uTimerID) {}

CCoolControlsManager& CCoolControlsManager::operator=(const CCoolControlsManager& other) {
  m_nInstallMode = other.m_nInstallMode;
  m_hhkGlobal = other.m_hhkGlobal;
  m_uTimerID = other.m_uTimerID;
  return *this;
}

CCoolControlsManager::~CCoolControlsManager() {
  // Collected first: UninstallHook edits the map it would be walking.
  CArray<DWORD, DWORD> threads;
  for (POSITION pos = m_threadMap.GetStartPosition(); pos;) {
    DWORD tid;
    void* hook;
    m_threadMap.GetNextAssoc(pos, tid, hook);
    threads.Add(tid);
  }
  for (INT_PTR i = 0; i < threads.GetSize(); ++i) UninstallHook(threads[i]);

  for (POSITION pos = m_ctrlMap.GetStartPosition(); pos;) {
    void* key;
    void* value;
    m_ctrlMap.GetNextAssoc(pos, key, value);
    auto* painter = static_cast<CCMControl*>(value);
    // A window that is already gone has no procedure to put back; its painter still has to be
    // deleted, since the map owns it.
    if (::IsWindow(painter->m_hWnd)) painter->Unsubclass();
    delete painter;
  }
  m_ctrlMap.RemoveAll();
  for (POSITION pos = m_dlgMap.GetStartPosition(); pos;) {
    void* key;
    void* value;
    m_dlgMap.GetNextAssoc(pos, key, value);
    auto* painter = static_cast<CCMDialog*>(value);
    if (::IsWindow(painter->m_hWnd)) painter->Unsubclass();
    delete painter;
  }
  m_dlgMap.RemoveAll();
  m_hControl = nullptr;
  // The timer's callback is the library's: it must not outlive an unload.
  StopTimer();
}

// The way from a handle to its painter. A null or unknown handle gives null, so callers may pass a
// remembered handle whose control has since been removed.
CCoolControlsManager::CCMControl* CCoolControlsManager::Painter(HWND hWnd) {
  void* value = nullptr;
  if (!hWnd || !m_ctrlMap.Lookup(hWnd, value)) return nullptr;
  return static_cast<CCMControl*>(value);
}

// ---- dialogs ------------------------------------------------------------------------------

void CCoolControlsManager::Install(HWND hDlg) {
  void* held;
  // A dialog already in the map is left alone, which keeps it from being subclassed twice.
  if (!hDlg || m_dlgMap.Lookup(hDlg, held)) return;
  for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (!IsChildWindow(h)) continue;
    CString cls = ClassOf(h);
    // Child dialogs, class #32770, are passed over here; their own controls are not reached from
    // this dialog.
    if (cls != "#32770") AddControl(h, cls);
  }
  AddDialog(hDlg);
  // Drawn in a second pass, once all the painters are in the map: an up-down looks up its buddy's
  // painter while drawing and would miss one not yet added.
  for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (CCMControl* painter = Painter(h)) painter->Redraw();
}

void CCoolControlsManager::Uninstall(HWND hDlg) {
  if (!hDlg) return;
  // The next sibling is read before the current one can change its place.
  for (HWND h = ::GetWindow(hDlg, GW_CHILD); h;) {
    HWND next = ::GetWindow(h, GW_HWNDNEXT);
    // Children without a painter pass through RemoveControl unharmed: it returns 0 for them.
    if (IsChildWindow(h)) RemoveControl(h);
    h = next;
  }
}

// The map takes ownership of the painter. Nothing here checks for an earlier entry, so callers
// must do so, as Install does.
void CCoolControlsManager::AddDialog(HWND hDlg) {
  if (!hDlg) return;
  auto* painter = new CCMDialog;
  painter->Subclass(hDlg, DlgWndProc);
  m_dlgMap.SetAt(hDlg, painter);
}

void CCoolControlsManager::RemoveDialog(HWND hDlg) {
  void* value;
  if (!hDlg || !m_dlgMap.Lookup(hDlg, value)) return;
  auto* painter = static_cast<CCMDialog*>(value);
  // The window gets its old procedure back before the entry goes; DlgWndProc without an entry
  // would fall back to DefWindowProc.
  painter->Unsubclass();
  m_dlgMap.RemoveKey(hDlg);
  delete painter;
}

// ---- controls -----------------------------------------------------------------------------

int CCoolControlsManager::AddControl(HWND hWnd, LPCSTR lpszClass) {
  // A second subclassing would save CtrlWndProc as the old procedure and pass messages round in a
  // circle. The null test also lets addFirstChild be used on a window without children.
  if (!hWnd || Painter(hWnd)) return 0;
  const CString cls = lpszClass ? CString(lpszClass) : ClassOf(hWnd);
  const DWORD style = StyleOf(hWnd);
  auto is = [&](const char* name) { return cls.CompareNoCase(name) == 0; };
  auto addFirstChild = [&] { AddControl(::GetWindow(hWnd, GW_CHILD), nullptr); };
  auto addChildren = [&] {
    for (HWND c = ::GetWindow(hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) AddControl(c, nullptr);
  };

  CCMControl* painter = nullptr;
  if (is("Button")) {
    // Owner-drawn buttons (type 0x0B), group boxes (7) and BS_FLAT buttons keep their look. They
    // must be sorted out first: type 7 would also pass the check box test below, as 7 & 3 is 3.
    if ((style & 0x0B) == 0x0B || (style & 0x07) == 0x07 || (style & BS_FLAT)) return 0;
    // Catches the check box types 2 and 3 and the three-state types 5 and 6. It has to precede the
    // radio test, because 5 and 6 contain the 0x04 bit too; types 4 and 9 are left for that one.
    if ((style & 3) == 3 || (style & 0x02) || (style & 5) == 5) painter = new CCMCheckBox;
    else if ((style & 9) == 9 || (style & 0x04)) painter = new CCMRadioButton;
    else painter = new CCMPushButton;
  } else if (is("ComboBox")) {
    // A simple combo box is handled through its parts: its edit gets CCMEditCombo, which draws on
    // the combo box.
    if (SimpleCombo(hWnd)) {
      addChildren();
      return 0;
    }
    painter = new CCMComboBox;
  } else if (is("Edit")) {
    HWND parent = ::GetParent(hWnd);
    if (parent && ClassOf(parent).CompareNoCase("ComboBox") == 0 && SimpleCombo(parent)) painter = new CCMEditCombo;
    else if (ClientEdge(hWnd)) painter = new CCMEdit;
  } else if (is("ListBox") || is("SysTreeView32") || is("ComboLBox") || is("msctls_hotkey32") || is("RichEdit") ||
             is("RichEdit20W")) {
    if (ClientEdge(hWnd)) painter = new CCMControl;
  } else if (is("SysListView32")) {
    if (ClientEdge(hWnd)) {
      painter = new CCMControl;
      // The first child is offered too; if it is a header with HDS_BUTTONS it gets a painter of
      // its own.
      addFirstChild();
    }
  } else if (is("SHELLDLL_DefView") || is("ComboBoxEx32")) {
    // These windows just hold the real control, so the child gets the painter and the container
    // none.
    addFirstChild();
    return 0;
  } else if (is("SysDateTimePick32")) {
    if (ClientEdge(hWnd)) {
      painter = new CCMDateTime;
      if (style & DTS_UPDOWN) addFirstChild();
    }
  } else if (is("SysMonthCal32")) {
    painter = new CCMControl;
  } else if (is("msctls_updown32")) {
    painter = new CCMUpDown;
  } else if (is("ScrollBar")) {
    // Size boxes and size grips share the class but have neither arrows nor a thumb to draw.
    if (!(style & (SBS_SIZEBOX | SBS_SIZEGRIP))) painter = new CCMScrollBar;
  } else if (is("SysIPAddress32")) {
    if (ClientEdge(hWnd)) painter = new CCMIPAddress;
  } else if (is("msctls_trackbar32")) {
    painter = new CCMTrackbar;
  } else if (is("SysHeader32")) {
    if (style & HDS_BUTTONS) painter = new CCMHeaderCtrl;
  } else if (is("ToolbarWindow32")) {
    // A flat toolbar is left as it is, along with its children.
    if (style & TBSTYLE_FLAT) return 0;
    addChildren();
    painter = new CCMToolbar;
  } else if (is("SysTabControl32")) {
    painter = new CCMTabControl;
    addFirstChild();
  }
  if (!painter) return 0;

  painter->Subclass(hWnd, CtrlWndProc);
  m_ctrlMap.SetAt(hWnd, painter);
  // The first control starts the timer; later ones find its id set.
  if (!m_uTimerID) StartTimer();
  return 1;
}

int CCoolControlsManager::RemoveControl(HWND hWnd) {
  CCMControl* painter = Painter(hWnd);
  if (!painter) return 0;
  // Unsubclass needs the painter alive, so the deletion comes last. When called from WM_NCDESTROY
  // this deletes the object whose method is still running, so that method must return without
  // using it.
  painter->Unsubclass();
  m_ctrlMap.RemoveKey(hWnd);
  delete painter;
  if (m_ctrlMap.IsEmpty()) StopTimer();
  return 1;
}

// ---- the hover timer ---------------------------------------------------------------------

// The instance's own id is kept on the global instance's behalf: the callback works on it.
void CCoolControlsManager::StartTimer() { m_uTimerID = ::SetTimer(nullptr, 0, 100, HoverTimer); }

void CCoolControlsManager::StopTimer() {
  // The id doubles as the running flag. Clearing it makes repeated stops harmless and lets
  // AddControl start the timer again.
  if (!m_uTimerID) return;
  ::KillTimer(nullptr, m_uTimerID);
  m_uTimerID = 0;
}

// A timer callback carries no instance, so it goes to the global one.
void CALLBACK CCoolControlsManager::HoverTimer(HWND, UINT, UINT_PTR, DWORD) { GetCtrlManager().TimerProc(); }

// Runs about every 100 ms and moves the hot look to the control under the cursor. Nothing changes
// while the mouse is captured, for example during a drag.
void CCoolControlsManager::TimerProc() {
  if (m_ctrlMap.IsEmpty() || ::GetCapture()) return;
  POINT cursor;
  ::GetCursorPos(&cursor);
  HWND under = ::WindowFromPoint(cursor);
  CCMControl* found = Painter(under);
  // One step up is tried, so that the edit inside a combo box makes the combo box hot. From here
  // on, under names the window that owns the painter found.
  if (!found && under) {
    under = ::GetParent(under);
    found = Painter(under);
  }
  if (found) {
    if (!found->NeedsRedraw(cursor)) return;
    // The old control cools down before the new one lights up. It is looked up again by handle
    // because it may have been removed since the last tick.
    if (CCMControl* previous = Painter(m_hControl)) previous->SetState(kr::widgetry::coolctrl::kHot, 0, TRUE);
    found->SetState(0, kr::widgetry::coolctrl::kHot, TRUE);
    m_hControl = under;
  } else {
    if (CCMControl* previous = Painter(m_hControl)) previous->SetState(kr::widgetry::coolctrl::kHot, 0, TRUE);
    // Forgotten, so that coming back to the same control counts as a change for NeedsRedraw.
    m_hControl = nullptr;
  }
}

// ---- thread hooks ------------------------------------------------------------------------

void CCoolControlsManager::InstallHook(DWORD dwThreadID, int nInstallMode) {
  // The mode belongs to the instance, not the thread: it is updated even if the thread is already
  // hooked.
  m_nInstallMode = nInstallMode;
  if (dwThreadID == (DWORD)-1) dwThreadID = ::GetCurrentThreadId();
  void* hook;
  // One hook per thread; a second would see the same messages twice. A hook that fails to install
  // is not recorded, so a later call can try again.
  if (m_threadMap.Lookup(dwThreadID, hook)) return;
  HHOOK h = ::SetWindowsHookExA(WH_CALLWNDPROC, CallWndProcHook, nullptr, dwThreadID);
  if (h) m_threadMap.SetAt(dwThreadID, h);
}

void CCoolControlsManager::UninstallHook(DWORD dwThreadID) {
  if (dwThreadID == (DWORD)-1) dwThreadID = ::GetCurrentThreadId();
  void* hook;
  if (!m_threadMap.Lookup(dwThreadID, hook)) return;
  ::UnhookWindowsHookEx((HHOOK)hook);
  m_threadMap.RemoveKey(dwThreadID);
  // With the last hook goes the timer; the next AddControl starts it again.
  if (m_threadMap.IsEmpty()) StopTimer();
}

void CCoolControlsManager::InstallGlobalHook(HINSTANCE hInstance, int nInstallMode) {
  m_nInstallMode = nInstallMode;
  auto proc = (HOOKPROC)::GetProcAddress(hInstance, "CCM_CallWndProc");
  // Thread id 0 hooks the threads of the whole desktop, so the procedure must be one a module
  // exports; it is found by name in hInstance.
  m_hhkGlobal = ::SetWindowsHookExA(WH_CALLWNDPROC, proc, hInstance, 0);
}

// Sees a sent message before the target window does. Mode 1 waits for WM_INITDIALOG, when the
// dialog's controls exist, and takes them together; other modes take child windows one at a time
// as they are created.
LRESULT CALLBACK CCoolControlsManager::CallWndProcHook(int nCode, WPARAM wParam, LPARAM lParam) {
  void* hook;
  if (!m_threadMap.Lookup(::GetCurrentThreadId(), hook)) return 0;
  if (nCode == HC_ACTION && m_bEnabled) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    CCoolControlsManager& manager = GetCtrlManager();
    if (manager.m_nInstallMode == 1) {
      if (cwp->message == WM_INITDIALOG) manager.Install(cwp->hwnd);
    } else if (cwp->message == WM_CREATE && IsChildWindow(cwp->hwnd)) {
      // Exactly this spelling: a window's own scroll bars are not its children here.
      CString cls = ClassOf(cwp->hwnd);
      if (std::strcmp(cls, "ScrollBar") != 0) manager.AddControl(cwp->hwnd, cls);
    }
  }
  return ::CallNextHookEx((HHOOK)hook, nCode, wParam, lParam);
}

// ---- the replaced window procedures ------------------------------------------------------

LRESULT CALLBACK CCoolControlsManager::CtrlWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The painter may have deleted itself by the time WindowProc returns, after WM_NCDESTROY, so its
  // result is returned directly and the pointer is not used again.
  if (CCMControl* painter = Painter(hWnd)) return painter->WindowProc(uMsg, wParam, lParam);
  return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CCoolControlsManager::DlgWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  void* value;
  // Dialogs have a map of their own, apart from the controls, and the same rule holds:
  // WM_NCDESTROY deletes the painter during this call.
  if (m_dlgMap.Lookup(hWnd, value)) return static_cast<CCMDialog*>(value)->WindowProc(uMsg, wParam, lParam);
  return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// ---- the core and the dialog painter -----------------------------------------------------

void CCoolControlsManager::CCMCore::Subclass(HWND hWnd, WNDPROC wndNewProc) {
  m_hWnd = hWnd;
  // The old procedure must be read before it is replaced; Unsubclass puts this saved value back.
  m_oldWndProc = (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
  ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)wndNewProc);
}

void CCoolControlsManager::CCMCore::Unsubclass() { ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_oldWndProc); }

LRESULT CCoolControlsManager::CCMDialog::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_NCDESTROY: {
      // Kept in a local because RemoveDialog deletes this painter. The message is passed on first,
      // while the painter still exists.
      HWND self = m_hWnd;
      PassOn(uMsg, wParam, lParam);
      GetCtrlManager().RemoveDialog(self);  // deletes this
      return 0;
    }
    case WM_PARENTNOTIFY:
      // Windows tells the parent when a child is created, with the child's handle in lParam, so
      // controls added after Install get a painter too. The null class makes AddControl ask the
      // window for it.
      if (LOWORD(wParam) == WM_CREATE) GetCtrlManager().AddControl((HWND)lParam, nullptr);
      return PassOn(uMsg, wParam, lParam);
    default: return PassOn(uMsg, wParam, lParam);
  }
}
