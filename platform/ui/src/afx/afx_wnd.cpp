// CWnd: handle maps, subclassing at creation, the message path with reflection, default
// handlers, and window class registration.
#include <mutex>
#include <unordered_map>
#include <vector>

#include "afx/afxwin_ui.h"
#include "afx/cmn/drag_list_box.h"
#include "win/shellapi_ui.h"
#include "kr/ui_internal.h"

// Binds CWnd objects to window handles and routes the messages of those windows to them. A
// creating call leaves its object pending in per-thread state, and a create hook attaches it to
// the new window and installs AfxWndProc. That procedure looks up the object in a process-wide
// locked map, stacks the message per thread, and runs WindowProc, then OnWndMsg, then the message
// map. Whatever no entry takes goes to the previous window procedure, which the default handlers
// also reach by replaying the stacked message. Messages about a child control can be offered back
// to the child's own object.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// Set once the thread's state has been destroyed: a library's application object that ends
// at process exit runs after the thread-local state of the main thread is gone.
thread_local bool t_stateGone = false;

struct ThreadState {
  CWnd* pending = nullptr;          // the object whose window is being created
  std::vector<MSG> current;         // messages being handled, innermost last
  // Wrappers made by FromHandle for windows without an attached object. The raw pointers are owned
  // here and deleted by DeleteTempMap, so a caller must not keep one beyond that call.
  std::unordered_map<HWND, CWnd*> temps;
  ~ThreadState() { t_stateGone = true; }
};
ThreadState& State() {
  thread_local ThreadState state;
  return state;
}

std::mutex& MapLock() {
  static std::mutex m;
  return m;
}
// Holds attached objects for all threads, unlike the per-thread temps. Callers take MapLock before
// touching it. Being a function-local static, it is built on first use, so static initialisers
// elsewhere can already reach it.
std::unordered_map<HWND, CWnd*>& PermanentMap() {
  static std::unordered_map<HWND, CWnd*> map;
  return map;
}

void AddPermanent(HWND h, CWnd* w) {
  std::lock_guard<std::mutex> lock(MapLock());
  PermanentMap()[h] = w;
}
// The entry goes only if it still names w. If another object has since been attached to the same
// handle, its entry stays.
void RemovePermanent(HWND h, CWnd* w) {
  std::lock_guard<std::mutex> lock(MapLock());
  auto it = PermanentMap().find(h);
  if (it != PermanentMap().end() && it->second == w) PermanentMap().erase(it);
}

HWND ResolveWnd(CWnd* w) { return w ? w->m_hWnd : nullptr; }

// A free function does the null test because a compiler may assume that this is never null inside
// a member function and drop the test there.
__attribute__((noinline)) HWND SafeHwnd(const CWnd* w) { return w ? w->m_hWnd : nullptr; }

void Subclass(CWnd* w, HWND h) {
  WNDPROC old = (WNDPROC)::GetWindowLongPtrA(h, GWLP_WNDPROC);
  // AfxWndProc must never be stored as the previous procedure: DefWindowProc would call it, it
  // would find the same object, and the message would recurse without end. Null makes
  // DefWindowProc fall back to DefWindowProcA.
  w->m_pfnSuper = old == AfxWndProc ? nullptr : old;
  if (old != AfxWndProc) ::SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
}

struct Hooks {
  Hooks() {
    kr::gdi::SetWndHandleResolver(ResolveWnd);
    // Runs for each window created, and does nothing unless this thread has a pending object.
    // Windows made by other code, or further windows created once the object is bound, therefore
    // stay unattached.
    kr::ui::AddCreateHook([](HWND h, const CREATESTRUCTA&) {
      ThreadState& ts = State();
      CWnd* w = ts.pending;
      if (!w) return;
      // Cleared before any further call, so that a window created from within PreSubclassWindow is
      // not bound to the same object.
      ts.pending = nullptr;
      // The object has to be in the map before its procedure is installed, since AfxWndProc sends
      // messages of unmapped windows straight to DefWindowProcA.
      w->Attach(h);
      Subclass(w, h);
      w->PreSubclassWindow();
    });
    kr::ui::AddDestroyHook([](HWND h) {
      // Objects whose window ended without reaching OnNcDestroy lose their handle here.
      CWnd* w = nullptr;
      {
        std::lock_guard<std::mutex> lock(MapLock());
        auto it = PermanentMap().find(h);
        if (it != PermanentMap().end()) {
          w = it->second;
          PermanentMap().erase(it);
        }
      }
      // Works outside the lock. The handle is compared first because the object may no longer
      // refer to this window.
      if (w && w->m_hWnd == h) w->m_hWnd = nullptr;
      auto& temps = State().temps;
      auto it = temps.find(h);
      // The wrapper stays in temps with a null handle, so pointers to it remain valid until
      // DeleteTempMap. FromHandle sets the handle again if the same value comes back.
      if (it != temps.end()) it->second->m_hWnd = nullptr;
    });
  }
};
// Registers both hooks during static initialisation. Without the create hook, CreateEx would make
// windows that never reach their objects.
const Hooks g_hooks;

// Finds the window-message entry of a map chain.
const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message) {
  // Walks from the most derived map to its bases, so an entry of a derived class hides one for the
  // same message in a base. An entry with a null pfn ends each table.
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->pnRegistered) {
        // Registered messages get their number at run time, so the entry points to a variable.
        // While that variable is still 0 it must not match message 0.
        if (*e->pnRegistered == message && message != 0) return e;
      } else if (e->nMessage == message && e->nCode == 0 && e->nID == 0 && e->nLastID == 0) {
        return e;
      }
    }
  }
  return nullptr;
}

}  // namespace

namespace kr::afx {
// Arms the create hook for a window that is created by something other than CreateEx: the next
// window created on this thread is bound to wnd. Null disarms it.
void SetPendingWindow(CWnd* wnd) { State().pending = wnd; }
}  // namespace kr::afx

struct CWndAccess {
  static void MarkTemporary(CWnd* w) { w->m_bTemporary = true; }
  static bool IsTemporary(const CWnd* w) { return w->m_bTemporary; }
};

// ---- the map of CWnd, with its default entries ------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
  ON_WM_INITMENUPOPUP()
  ON_WM_MENUSELECT()
END_MESSAGE_MAP()

CWnd::CWnd() = default;
// Sets the handle without entering the object in the permanent map, so the destructor does not
// treat the window as its own and leaves it alive.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd) {}

CWnd::~CWnd() {
  // Only an attached object ends its window. Temporary wrappers, and objects whose map entry
  // belongs to another object, leave it alone.
  if (m_hWnd && !m_bTemporary && FromHandlePermanent(m_hWnd) == this) {
    // The object goes first: the window ends under its class procedure.
    HWND h = m_hWnd;
    // Derived parts are already destroyed here, so the messages sent by DestroyWindow must not
    // come back to this object. With no previous procedure to restore, AfxWndProc stays installed
    // but finds no map entry and uses DefWindowProcA. OnNcDestroy and PostNcDestroy of this object
    // therefore do not run on this path.
    if (m_pfnSuper) ::SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    RemovePermanent(h, this);
    m_hWnd = nullptr;
    if (::IsWindow(h)) ::DestroyWindow(h);
  }
  ThreadState& ts = State();
  // Otherwise the next window created on this thread would be attached to a deleted object.
  if (ts.pending == this) ts.pending = nullptr;
}

HWND CWnd::GetSafeHwnd() const { return SafeHwnd(this); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (!hWnd) return nullptr;
  std::lock_guard<std::mutex> lock(MapLock());
  auto it = PermanentMap().find(hWnd);
  return it == PermanentMap().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CWnd* w = FromHandlePermanent(hWnd)) return w;
  auto& temps = State().temps;
  auto it = temps.find(hWnd);
  if (it != temps.end()) {
    // The destroy hook may have nulled the handle of this wrapper; the same handle value now
    // stands for a live window again.
    it->second->m_hWnd = hWnd;
    return it->second;
  }
  CWnd* w = new CWnd(hWnd);
  CWndAccess::MarkTemporary(w);
  temps[hWnd] = w;
  return w;
}

void CWnd::DeleteTempMap() {
  if (t_stateGone) return;
  auto& temps = State().temps;
  // The map is emptied before any wrapper is deleted, because code run by a destructor may itself
  // call FromHandle and change temps during the loop.
  auto old = std::move(temps);
  temps.clear();
  for (auto& [h, w] : old) {
    w->m_hWnd = nullptr;
    delete w;
  }
}

// Binds one handle to one object and fails if this object already has one. It does not look for
// another object on hWndNew, whose entry AddPermanent would replace; SubclassWindow makes that
// check first.
BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew || m_hWnd) return FALSE;
  m_hWnd = hWndNew;
  AddPermanent(hWndNew, this);
  return TRUE;
}

// Ends only the binding and leaves the window procedure as it is. UnsubclassWindow also puts the
// previous procedure back.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) RemovePermanent(h, this);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!::IsWindow(hWnd) || FromHandlePermanent(hWnd)) return FALSE;
  if (!Attach(hWnd)) return FALSE;
  // Here PreSubclassWindow runs while the old procedure is still in place, so messages it sends to
  // the window bypass this object's map. In the create hook the order is the reverse.
  PreSubclassWindow();
  Subclass(this, hWnd);
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND h = pParent ? ::GetDlgItem(pParent->m_hWnd, (int)nID) : nullptr;
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  // Must come before Detach, which clears m_hWnd.
  if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
  m_pfnSuper = nullptr;
  return Detach();
}

// ---- creation --------------------------------------------------------------------------

namespace {
void EnsureDefaultClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // The class needs no procedure of its own: the create hook puts AfxWndProc in front and keeps
    // this one as m_pfnSuper.
    wc.lpfnWndProc = DefWindowProcA;
    // A class brush given as a system colour is the colour index plus one, so that index 0 differs
    // from no brush: COLOR_WINDOW is 5, giving 6.
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.hCursor = kr::ui::StandardCursor(IDC_ARROW);
    wc.lpszClassName = AFX_WND_CLASS;
    kr::ui::RegisterSystemClass(wc);
  });
}
}  // namespace

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    EnsureDefaultClass();
    cs.lpszClass = AFX_WND_CLASS;
  }
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, (LPVOID)pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // Turns the rectangle into position and size: left 10 and right 110 become x 10 and width 100.
  // For a child window the menu argument carries the control id.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr,
                  (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = (LONG)dwStyle;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    // Gives an object that deletes itself in PostNcDestroy its chance to do so although no window
    // ever existed. Nothing may touch this object afterwards.
    PostNcDestroy();
    return FALSE;
  }
  ThreadState& ts = State();
  CWnd* outer = ts.pending;
  // The create hook takes the object from here during CreateWindowExA, early enough for the object
  // to receive the creation messages itself.
  ts.pending = this;
  HWND h = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                             cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // Still pending means that no window was made, for instance because the class is unknown, and
  // the earlier value returns. Only the address is compared: when creation fails midway,
  // OnNcDestroy may already have led to the object's deletion, so members must not be read from
  // here on.
  if (ts.pending == this) ts.pending = outer;
  return h != nullptr;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// ---- the message path ------------------------------------------------------------------

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* w = CWnd::FromHandlePermanent(hWnd);
  if (!w) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
  ThreadState& ts = State();
  MSG m{};
  m.hwnd = hWnd;
  m.message = nMsg;
  m.wParam = wParam;
  m.lParam = lParam;
  // Handlers can send further messages, so these entries nest. Default and the reflection helpers
  // read the innermost one.
  ts.current.push_back(m);
  LRESULT r = w->WindowProc(nMsg, wParam, lParam);  // w may be gone afterwards
  ts.current.pop_back();
  return r;
}

// Null outside of message handling. The pointer leads into a vector that grows with each nested
// message, so read the fields before calling anything that may send one.
const MSG* CWnd::GetCurrentMessage() {
  ThreadState& ts = State();
  return ts.current.empty() ? nullptr : &ts.current.back();
}

// Passes on the message as it arrived. Arguments that a handler has changed before calling its
// base are not seen by the default procedure; changes made inside a structure that lParam points
// to are.
LRESULT CWnd::Default() {
  const MSG* m = GetCurrentMessage();
  if (!m) return 0;
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

namespace kr::afx {
void NotifyTopLevelActivation(CWnd* wnd, WPARAM wParam, LPARAM lParam);  // afx_activate.cpp
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (message == WM_ACTIVATE) kr::afx::NotifyTopLevelActivation(this, wParam, lParam);
  if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
  return r;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
  (void)pMsg;
  return FALSE;
}

// FALSE makes WindowProc go on to the default procedure; TRUE means handled, with the answer in
// pResult. WM_COMMAND and WM_NOTIFY leave early because they are routed by id and code, not by
// message alone.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    if (pResult) *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* n = (NMHDR*)lParam;
    if (!n || !OnNotify(wParam, lParam, &r)) return FALSE;
    if (pResult) *pResult = r;
    return TRUE;
  }
  UINT lookup = message;
  UINT code = 0;
  HWND child = nullptr;
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    lookup = WM_CTLCOLOR;
    // The seven colour messages share one map entry, and their offset becomes the control type:
    // WM_CTLCOLORSTATIC 0x138 minus WM_CTLCOLORMSGBOX 0x132 gives 6, which is CTLCOLOR_STATIC.
    code = message - WM_CTLCOLORMSGBOX;
    child = (HWND)lParam;
  } else if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam) {
    child = (HWND)lParam;
  } else if (message == WM_DRAWITEM && wParam && lParam) {
    child = ((LPDRAWITEMSTRUCT)lParam)->hwndItem;
  } else if (message == WM_MEASUREITEM && wParam) {
    // MEASUREITEMSTRUCT has no window handle, so the control is found by its id. An id of 0 stands
    // for a menu.
    child = ::GetDlgItem(m_hWnd, (int)wParam);
  } else if (message == WM_COMPAREITEM && lParam) {
    child = ((LPCOMPAREITEMSTRUCT)lParam)->hwndItem;
  } else if (message == WM_DELETEITEM && lParam) {
    child = ((LPDELETEITEMSTRUCT)lParam)->hwndItem;
  } else if (message == CDragListBox::DragListMessage() && lParam) {
    child = ((LPDRAGLISTINFO)lParam)->hWnd;
  }
  // The parent's own handler comes first; the child sees its reflected message from the
  // parent's default handling (CWnd::OnHScroll and the like), or here when the parent has
  // no handler at all.
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), lookup);
  if (!e) {
    if (child && child != m_hWnd) {
      if (CWnd* c = FromHandlePermanent(child); c && c->OnChildNotify(message, wParam, lParam, &r)) {
        if (pResult) *pResult = r;
        return TRUE;
      }
    }
    return FALSE;
  }
  kr::afx::MsgCall call;
  call.message = message;
  call.wParam = wParam;
  call.lParam = lParam;
  call.nCode = code;
  // The result lives on the stack and not in the object, so it can still be read after the handler
  // has deleted the object.
  call.pResult = &call.result;
  e->pfn(this, call);  // may delete this (PostNcDestroy)
  if (pResult) *pResult = call.result;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hCtl = (HWND)lParam;
  int nCode = HIWORD(wParam);
  if (!hCtl) {
    if (nID == 0) return FALSE;
    // A menu or accelerator command runs only while its user interface is enabled.
    struct TestCmdUI : CCmdUI {
      // Stays TRUE when no update handler answers, so a command without one is allowed to run.
      BOOL enabled = TRUE;
      void Enable(BOOL bOn) override {
        enabled = bOn;
        m_bEnableChanged = TRUE;
      }
      void SetCheck(int) override {}
      void SetRadio(BOOL) override {}
      void SetText(LPCTSTR) override {}
    } test;
    test.m_nID = nID;
    OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &test, nullptr);
    // Reports a disabled command as handled, which stops it here without running it.
    if (!test.enabled) return TRUE;
    // Replaces the high word, which is 1 for an accelerator and 0 for a menu, so both reach the
    // same map entries.
    nCode = CN_COMMAND;
  } else {
    // The control gets its own notification first and can keep it from the parent. This precedes
    // the id test, so even a control with id 0 sees its notifications.
    if (CWnd* c = FromHandlePermanent(hCtl); c && c != this && c->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
      return TRUE;
    if (nID == 0) return FALSE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  (void)wParam;
  auto* n = (NMHDR*)lParam;
  if (!n) return FALSE;
  LRESULT local = 0;
  if (!pResult) pResult = &local;
  if (CWnd* c = FromHandlePermanent(n->hwndFrom); c && c != this && c->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
    return TRUE;
  AFX_NOTIFY notify{pResult, n};
  // Packs the code and the message into one int for command routing: NM_CLICK is -2, its low word
  // is 0xFFFE, and with WM_NOTIFY 0x4E this gives 0x4EFFFE. The result pointer travels in the
  // AFX_NOTIFY structure.
  return OnCmdMsg((UINT)n->idFrom, (int)MAKELONG(LOWORD(n->code), WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks in the child's own map for the message shifted by WM_REFLECT_BASE, so that a reflected
// entry cannot be confused with one for the child's own messages. FALSE leaves the message to the
// parent.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT local = 0;
  if (!pResult) pResult = &local;
  kr::afx::MsgCall call;
  call.message = WM_REFLECT_BASE + message;
  call.wParam = wParam;
  call.lParam = lParam;
  call.pResult = pResult;
  const AFX_MSGMAP_ENTRY* e = nullptr;
  if (message == WM_COMMAND) {
    call.nCode = HIWORD(wParam);
    call.nID = LOWORD(wParam);
    e = FindEntry(GetMessageMap(), WM_REFLECT_BASE + WM_COMMAND, call.nCode, 0);
    // For commands and notifications the handler's return value decides, so it can act and still
    // let the parent have the message. For the messages further down, having a handler is normally
    // enough.
    return e ? e->pfn(this, call) : FALSE;
  }
  if (message == WM_NOTIFY) {
    auto* n = (NMHDR*)lParam;
    call.nCode = n->code;
    call.nID = (UINT)n->idFrom;
    call.pExtra = n;
    e = FindEntry(GetMessageMap(), WM_REFLECT_BASE + WM_NOTIFY, LOWORD(n->code), 0);
    return e ? e->pfn(this, call) : FALSE;
  }
  UINT lookup = message;
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    lookup = WM_CTLCOLOR;
    call.nCode = message - WM_CTLCOLORMSGBOX;
  }
  e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + lookup);
  if (!e) return FALSE;
  e->pfn(this, call);
  // A colour handler that gives no brush leaves the message to the parent.
  if (lookup == WM_CTLCOLOR && call.result == 0) return FALSE;
  *pResult = call.result;
  return TRUE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* c = FromHandlePermanent(hWndChild);
  return c ? c->SendChildNotifyLastMsg(pResult) : FALSE;
}

// Runs on the child, but the current message is the one its parent is handling, which is what
// makes it a reflection.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  const MSG* m = GetCurrentMessage();
  return m ? OnChildNotify(m->message, m->wParam, m->lParam, pResult) : FALSE;
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
  (void)nAdjustType;
  ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, GetExStyle());
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendNotifyMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (bOnlyPerm) {
      if (CWnd* w = FromHandlePermanent(c)) w->SendMessage(message, wParam, lParam);
    } else {
      ::SendMessageA(c, message, wParam, lParam);
    }
    // Descends through FromHandle because a child without an attached object can still have
    // attached descendants; a temporary wrapper serves for the recursion.
    if (bDeep && ::GetWindow(c, GW_CHILD)) FromHandle(c)->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
  }
}

// ---- default handlers ------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {
  // The main window of a thread ends its loop.
  if (CWinThread* t = AfxGetThread(); t && t->m_pMainWnd == this) {
    t->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  // The previous procedure needs this last message for its own cleanup, so it runs before
  // m_pfnSuper is dropped.
  Default();
  HWND h = m_hWnd;
  if (m_pfnSuper) ::SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
  m_pfnSuper = nullptr;
  // With the handle gone, a deletion from PostNcDestroy finds no window to destroy. PostNcDestroy
  // has to be the last call since it may delete this.
  Detach();
  PostNcDestroy();
}
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
// The parent's default handling of a message about a child: the child's reflected handler
// first, as the message being handled carries it.
static bool ReflectCurrentTo(const CWnd* parent, HWND child, LRESULT* result) {
  const MSG* m = CWnd::GetCurrentMessage();
  // The handler may have been called directly, or for another window, while some other message is
  // current. Reflecting that one would hand the child arguments that do not belong to it.
  if (!m || m->hwnd != parent->m_hWnd || !child || child == parent->m_hWnd) return false;
  bool about = m->message == WM_HSCROLL || m->message == WM_VSCROLL || m->message == WM_DRAWITEM ||
               m->message == WM_MEASUREITEM || (m->message >= WM_CTLCOLORMSGBOX && m->message <= WM_CTLCOLORSTATIC);
  CWnd* c = about ? CWnd::FromHandlePermanent(child) : nullptr;
  return c && c->OnChildNotify(m->message, m->wParam, m->lParam, result);
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  LRESULT r = 0;
  if (pScrollBar && ReflectCurrentTo(this, pScrollBar->m_hWnd, &r)) return;
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
  LRESULT r = 0;
  if (pScrollBar && ReflectCurrentTo(this, pScrollBar->m_hWnd, &r)) return;
  Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  LRESULT r = 0;
  // A child that supplies no brush counts as not having handled the message, so the default brush
  // is used.
  if (pWnd && ReflectCurrentTo(this, pWnd->m_hWnd, &r)) return (HBRUSH)r;
  return (HBRUSH)Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  LRESULT r = 0;
  // For menu items hwndItem holds a menu handle, not a window.
  if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU && ReflectCurrentTo(this, lpDrawItemStruct->hwndItem, &r))
    return;
  Default();
}
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT) {
  LRESULT r = 0;
  if (nIDCtl && ReflectCurrentTo(this, ::GetDlgItem(m_hWnd, nIDCtl), &r)) return;
  Default();
}
void CWnd::OnInitMenu(CMenu*) { Default(); }
// A popup that a child window of a frame tracks (a view's context menu) has its commands
// updated and its prompts shown by that frame. Popups of dialogs and other top-level
// windows stay theirs.
static CFrameWnd* FrameOfTracking(CWnd* wnd) {
  // Applies only while this very window tracks the popup. The frame that receives the forwarded
  // message is not the tracking window, so its own handler goes to Default and the message does
  // not circle.
  if (!wnd->m_hWnd || AfxGetThreadState()->m_hTrackingWindow != wnd->m_hWnd) return nullptr;
  if (dynamic_cast<CFrameWnd*>(wnd)) return nullptr;
  CFrameWnd* f = wnd->GetParentFrame();
  // A frame that merely owns the window, without being its ancestor, does not qualify.
  return f && f->IsChild(wnd) ? f : nullptr;
}
void CWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  if (CFrameWnd* f = FrameOfTracking(this); f && !bSysMenu) {
    f->SendMessage(WM_INITMENUPOPUP, (WPARAM)pPopupMenu->GetSafeHmenu(), MAKELPARAM(nIndex, bSysMenu));
    return;
  }
  Default();
}
void CWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  if (CFrameWnd* f = FrameOfTracking(this)) {
    // Packs the id and flags into the low and high words again, as WM_MENUSELECT carries them.
    f->SendMessage(WM_MENUSELECT, MAKEWPARAM(nItemID, nFlags), (LPARAM)hSysMenu);
    return;
  }
  Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnChildActivate() { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnSetFont(CFont*, BOOL) { Default(); }

// ---- classes ----------------------------------------------------------------------------------

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::mutex mu;
  // Entries are never removed, so the returned name stays valid for the life of the process.
  static std::unordered_map<std::string, std::unique_ptr<std::string>> names;
  char buf[96];
  // The name is built from the arguments, so equal arguments share one class: style 8, cursor
  // 0x10003, brush 6 and no icon give KrAfx:8:10003:6:0. Even with 16 digits for each handle it
  // takes 65 characters, which fits the buffer.
  snprintf(buf, sizeof buf, "KrAfx:%x:%lx:%lx:%lx", nClassStyle, (unsigned long)(ULONG_PTR)hCursor,
           (unsigned long)(ULONG_PTR)hbrBackground, (unsigned long)(ULONG_PTR)hIcon);
  // Held across the registration too, so a second thread cannot receive the name before the class
  // exists.
  std::lock_guard<std::mutex> lock(mu);
  auto& slot = names[buf];
  if (!slot) {
    slot = std::make_unique<std::string>(buf);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = nClassStyle;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = slot->c_str();
    kr::ui::RegisterSystemClass(wc);
  }
  return slot->c_str();
}

BOOL AfxRegisterClass(WNDCLASS* lpWndClass) {
  if (!lpWndClass) return FALSE;
  WNDCLASS existing{};
  // A class already registered under this name counts as success, and its settings are not
  // compared with the requested ones. Repeated calls are therefore harmless, but the first
  // registration wins.
  if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
  return ::RegisterClassA(lpWndClass) != 0;
}

