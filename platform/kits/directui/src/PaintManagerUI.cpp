// The paint manager: the process-wide settings and resources, and one window's
// messages, layout, painting, focus, hover, capture and notifications.
#include "directui/PaintManagerUI.h"

#include <basekit/zip.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "directui/UIControl.h"
#include "kr/paths.h"

namespace DuiLib {
namespace {

// Holds the process-wide resource settings behind one lock and drives the control tree of one
// window. Window messages enter through MessageHandler, which offers them to the filters, finds
// the target by hit test, focus or pressed control, and hands it a TEventUI. Controls report back
// through SendNotify, either at once or through a queue emptied by a posted message. Init must
// supply the window handle first, since without it MessageHandler declines every message and
// layout and painting do nothing. The focus, hover, click and group pointers are not owned, so
// ReapObjects has to clear them before a control goes away.
struct Settings {
  HINSTANCE instance = nullptr;
  CDuiString resourcePath;
  CDuiString resourceZip;
  bool cachedZip = false;
  CDuiString defaultAttrFile;
};

// Set once at start-up and read by windows later; the lock covers a reader on another
// thread, the references handed out are valid until the next set.
Settings& State() {
  // Built on first use, so code that runs during static initialisation can already call the
  // setters.
  static Settings s;
  return s;
}
std::mutex& Lock() {
  static std::mutex mu;
  return mu;
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

}  // namespace

HINSTANCE CPaintManagerUI::GetInstance() {
  std::lock_guard<std::mutex> lock(Lock());
  return State().instance;
}

void CPaintManagerUI::SetInstance(HINSTANCE hInst) {
  std::lock_guard<std::mutex> lock(Lock());
  State().instance = hInst;
}

CDuiString CPaintManagerUI::GetInstancePath() {
  HINSTANCE inst = GetInstance();
  if (!inst) return CDuiString();
  char path[MAX_PATH * 4] = {0};
  DWORD n = ::GetModuleFileNameA(inst, path, sizeof path);
  // GetModuleFileNameA answers 0 on failure and the buffer size when it had to cut the path, so
  // both are refused.
  if (n == 0 || n >= sizeof path) return CDuiString();
  while (n > 0 && !IsSep(path[n - 1])) --n;
  path[n] = 0;
  return CDuiString(path);
}

const CDuiString& CPaintManagerUI::GetResourcePath() {
  std::lock_guard<std::mutex> lock(Lock());
  return State().resourcePath;
}

void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
  CDuiString p = pStrPath ? pStrPath : "";
  // The separator is added so that LoadResource can append a name directly: "skin" becomes
  // "skin\". An empty path stays empty, as a lone separator would point at the root.
  if (!p.IsEmpty() && !IsSep(p[p.GetLength() - 1])) p += '\\';
  std::lock_guard<std::mutex> lock(Lock());
  State().resourcePath = p;
}

const CDuiString& CPaintManagerUI::GetResourceZip() {
  std::lock_guard<std::mutex> lock(Lock());
  return State().resourceZip;
}

bool CPaintManagerUI::IsCachedResourceZip() {
  std::lock_guard<std::mutex> lock(Lock());
  return State().cachedZip;
}

void CPaintManagerUI::SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip) {
  std::lock_guard<std::mutex> lock(Lock());
  // Null clears the archive name, which sends LoadResource back to loose files in the resource
  // folder.
  State().resourceZip = pstrZip ? pstrZip : "";
  State().cachedZip = bCachedResourceZip;
}

const CDuiString& CPaintManagerUI::GetDefaultAttrFile() {
  std::lock_guard<std::mutex> lock(Lock());
  return State().defaultAttrFile;
}

void CPaintManagerUI::SetDefaultAttrFile(LPCTSTR pstrFile) {
  std::lock_guard<std::mutex> lock(Lock());
  State().defaultAttrFile = pstrFile ? pstrFile : "";
}

namespace {

// Async notifications and the first layout reach the window through its own queue.
constexpr UINT kMsgAsyncNotify = WM_APP + 0x3F1;
constexpr UINT kMsgFirstLayout = WM_APP + 0x3F2;
// Posted by an edit's own window for Tab: the focus moves once that window has returned.
constexpr UINT kMsgTabFocus = WM_APP + 0x3F3;

// Brings entry names to one form for comparing: "Skin\Main.XML" becomes "skin/main.xml". Only A to
// Z are folded; other bytes stay as they are.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    if (c == '\\') c = '/';
  }
  return s;
}

// On a path that does not resolve or open, the caller's data is left untouched; after a failed
// read it may hold the part read so far.
bool ReadNative(const CDuiString& winPath, std::string* data) {
  std::string native;
  if (!kr::ResolvePath(winPath, &native)) return false;
  FILE* f = fopen(native.c_str(), "rb");
  if (!f) return false;
  data->clear();
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) data->append(buf, n);
  // fread answers 0 both at the end and on an error, so the stream's error flag decides, and it
  // must be asked before fclose.
  const bool ok = !ferror(f);
  fclose(f);
  return ok;
}

}  // namespace

// Reads a loose file when no archive is set, otherwise only the archive; a name missing there is
// not looked up in the folder. The archive is opened anew on each call.
bool CPaintManagerUI::LoadResource(LPCTSTR pstrName, std::string* pData) {
  if (!pstrName || !*pstrName || !pData) return false;
  const CDuiString folder = GetResourcePath();
  const CDuiString zip = GetResourceZip();
  if (zip.IsEmpty()) return ReadNative(folder + pstrName, pData);
  std::string native;
  // The archive's own path is relative to the resource folder too.
  if (!kr::ResolvePath(folder + zip, &native)) return false;
  basekit::ZipReader reader;
  if (!reader.Open(native)) return false;
  const std::string want = Lower(pstrName);
  basekit::ZipEntryInfo info;
  for (int i = 0; i < reader.EntryCount(); ++i) {
    // The first file entry whose folded name matches wins; folder entries are passed over.
    if (!reader.GetEntryInfo(i, &info) || info.folder || Lower(info.Name()) != want) continue;
    if (!reader.OpenEntry(i)) return false;
    pData->clear();
    char buf[65536];
    long n;
    while ((n = reader.Read(buf, sizeof buf)) > 0) pData->append(buf, (size_t)n);
    // The loop ends on zero or on a negative count, and only zero counts as a complete read.
    return n == 0;
  }
  return false;
}

// ---- one window ------------------------------------------------------------------------

CPaintManagerUI::CPaintManagerUI() = default;

CPaintManagerUI::~CPaintManagerUI() {
  // The root and the event pointers are cleared before the tree is deleted, so anything the
  // controls' destructors ask of the manager finds no half-destroyed control. Fonts and images go
  // afterwards, once no control is left to use them.
  CControlUI* root = m_pRoot;
  m_pRoot = nullptr;
  m_pFocus = m_pEventHover = m_pEventClick = nullptr;
  delete root;
  for (HFONT f : m_fonts) ::DeleteObject(f);
  if (m_defaultFont) ::DeleteObject(m_defaultFont);
  for (auto& image : m_images)
    if (image.second) {
      ::DeleteObject(image.second->hBitmap);
      delete image.second;
    }
  // The tip window is owned by the paint window and is destroyed along with it, so the handle may
  // already be dead here.
  if (m_hwndTooltip && ::IsWindow(m_hwndTooltip)) ::DestroyWindow(m_hwndTooltip);
}

void CPaintManagerUI::Init(HWND hWnd) { m_hWndPaint = hWnd; }

// Takes ownership of the tree and deletes the one before it, whose event pointers are dropped
// first. Null is refused and leaves the present tree in place.
bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
  if (!pControl) return false;
  m_pFocus = m_pEventHover = m_pEventClick = nullptr;
  delete m_pRoot;
  m_pRoot = pControl;
  m_bUpdateNeeded = true;
  // Posted rather than called, so the first layout and "windowinit" run after the caller has
  // finished setting up, even if no paint arrives.
  if (m_hWndPaint) ::PostMessageA(m_hWndPaint, kMsgFirstLayout, 0, 0);
  return InitControls(pControl, nullptr);
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
  if (!pControl) return false;
  // Without a parent argument the control keeps the parent it already has, so a subtree can be
  // initialised in place.
  pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
  // Names of the whole subtree.
  struct Walk {
    static CControlUI* CALLBACK Add(CControlUI* c, LPVOID data) {
      static_cast<CPaintManagerUI*>(data)->AddControlName(c);
      // Null tells the walk to go on; answering the control would end it at the first one.
      return nullptr;
    }
  };
  pControl->FindControl(Walk::Add, this, UIFIND_ALL);
  return true;
}

// Drops the raw pointers the manager keeps to a control for events, queued notifications and
// option groups. The name table is separate and is handled by RemoveControlName.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
  if (pControl == m_pEventClick) m_pEventClick = nullptr;
  if (pControl == m_pEventHover) m_pEventHover = nullptr;
  if (pControl == m_pFocus) m_pFocus = nullptr;
  // A queued notification would otherwise reach the notifiers later with a sender that no longer
  // exists.
  m_asyncNotify.erase(std::remove_if(m_asyncNotify.begin(), m_asyncNotify.end(),
                                     [&](const TNotifyUI& n) { return n.pSender == pControl; }),
                      m_asyncNotify.end());
  for (auto& group : m_optionGroups)
    group.second.erase(std::remove(group.second.begin(), group.second.end(), pControl), group.second.end());
}

// A pair of name and control is entered once, so passing a subtree through InitControls again does
// not double its entries. False means unnamed or already present.
bool CPaintManagerUI::AddControlName(CControlUI* pControl) {
  CDuiString name = pControl->GetName();
  if (name.IsEmpty()) return false;
  auto range = m_names.equal_range((LPCSTR)name);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == pControl) return false;
  m_names.emplace((LPCSTR)name, pControl);
  return true;
}

// Searches by pointer and not by name, so an entry is found even if the control has been renamed
// since it was added.
void CPaintManagerUI::RemoveControlName(CControlUI* pControl) {
  for (auto it = m_names.begin(); it != m_names.end();) {
    if (it->second == pControl) it = m_names.erase(it);
    else ++it;
  }
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
  // FALSE asks for no background erase, because WM_PAINT covers the whole client area from its own
  // buffer.
  if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, &rc, FALSE);
}

void CPaintManagerUI::Invalidate() {
  if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::UpdateLayout() {
  if (!m_pRoot || !m_hWndPaint) return;
  RECT rc;
  ::GetClientRect(m_hWndPaint, &rc);
  // A minimised window has an empty client area. Leaving before the flag is cleared keeps the
  // layout due until there is room for it.
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  const bool first = m_bUpdateNeeded;
  // Cleared before SetPos, so that an update requested during the layout is not lost.
  m_bUpdateNeeded = false;
  if (first || m_pRoot->IsUpdateNeeded() || !::EqualRect(&rc, &m_pRoot->GetPos())) m_pRoot->SetPos(rc);
}

// Draws the tree into a device context of the caller's, after any layout that is due. It fills no
// background and does not send "windowinit", unlike WM_PAINT.
void CPaintManagerUI::PaintTo(HDC dc) {
  if (!m_pRoot || !m_hWndPaint) return;
  if (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded()) UpdateLayout();
  RECT rc;
  ::GetClientRect(m_hWndPaint, &rc);
  m_pRoot->DoPaint(dc, rc);
}

// True means the message is finished and lRes is its result; false lets the window's further
// processing run. Most mouse and key cases deliver their event and still answer false.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  if (!m_hWndPaint) return false;
  // Iterates over a copy, since a filter may add or remove filters while it runs, which would
  // invalidate the iterators.
  for (IMessageFilterUI* f : std::vector<IMessageFilterUI*>(m_preFilters)) {
    bool handled = false;
    LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
    if (handled) {
      lRes = r;
      return true;
    }
  }
  switch (uMsg) {
    case kMsgFirstLayout:
    case WM_PAINT: {
      // Noted before the layout so that "windowinit" goes out after it, when handlers can read the
      // controls' positions.
      const bool first = m_pRoot && !m_bWindowInit;
      if (m_pRoot && (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded())) UpdateLayout();
      if (first) {
        // Set before the notification, so a handler that causes another paint does not trigger it
        // a second time.
        m_bWindowInit = true;
        SendNotify(m_pRoot, "windowinit");
      }
      // The posted message stops here, as BeginPaint belongs to a real WM_PAINT only.
      if (uMsg == kMsgFirstLayout) return true;
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWndPaint, &ps);
      RECT rc;
      ::GetClientRect(m_hWndPaint, &rc);
      HDC mem = ::CreateCompatibleDC(dc);
      // Made from the window's context, because a fresh memory context would yield a monochrome
      // bitmap. The size is kept to at least 1 by 1 for an empty client area.
      HBITMAP bmp = ::CreateCompatibleBitmap(dc, std::max<LONG>(1, rc.right), std::max<LONG>(1, rc.bottom));
      HGDIOBJ old = ::SelectObject(mem, bmp);
      HBRUSH back = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
      ::FillRect(mem, &rc, back);
      ::DeleteObject(back);
      if (m_pRoot) m_pRoot->DoPaint(mem, rc);
      ::BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
      ::SelectObject(mem, old);
      ::DeleteObject(bmp);
      ::DeleteDC(mem);
      ::EndPaint(m_hWndPaint, &ps);
      lRes = 0;
      return true;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased; a separate erase would flicker before the buffer is
      // copied over it.
      lRes = 1;
      return true;
    case WM_SIZE:
      // A resize takes the focus from its control with the event alone; the "killfocus"
      // notification of SetFocus is not sent here.
      if (m_pFocus) {
        TEventUI e;
        e.Type = UIEVENT_KILLFOCUS;
        e.pSender = m_pFocus;
        CControlUI* f = m_pFocus;
        m_pFocus = nullptr;
        f->Event(e);
      }
      if (m_pRoot) m_pRoot->NeedUpdate();
      m_bUpdateNeeded = true;
      Invalidate();
      return false;
    case kMsgTabFocus:
      SetNextTabControl(wParam != 0);
      return true;
    case kMsgAsyncNotify: {
      std::vector<TNotifyUI> queue;
      // Swapped out first, so notifications queued by a handler wait for their own posted message.
      // If several were queued, the first message delivers them all and the later ones find the
      // queue empty.
      queue.swap(m_asyncNotify);
      for (TNotifyUI& n : queue)
        for (INotifyUI* r : std::vector<INotifyUI*>(m_notifiers)) r->Notify(n);
      return true;
    }
    case WM_MOUSEMOVE: {
      // TrackMouseEvent reports once per request, so the flag tells whether a new request is
      // needed.
      if (!m_bMouseTracking) {
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE | TME_HOVER, m_hWndPaint, HOVER_DEFAULT};
        ::TrackMouseEvent(&tme);
        m_bMouseTracking = true;
      }
      // The casts to short keep the sign: under capture the pointer may be left of or above the
      // window, and a low word of 0xFFFB must read as -5, not 65531.
      POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
      CControlUI* c = FindControl(pt);
      if (c != m_pEventHover) HideTooltip();
      // While a button is held, moves go to the pressed control wherever the pointer is, and the
      // hover control does not change.
      if (m_pEventClick) {
        TEventUI e;
        e.Type = UIEVENT_MOUSEMOVE;
        e.pSender = m_pEventClick;
        e.ptMouse = pt;
        e.wParam = wParam;
        e.lParam = lParam;
        m_pEventClick->Event(e);
      } else {
        SetHot(c, pt, ::GetTickCount());
        if (c) {
          TEventUI e;
          e.Type = UIEVENT_MOUSEMOVE;
          e.pSender = c;
          e.ptMouse = pt;
          c->Event(e);
        }
      }
      return false;
    }
    case WM_MOUSEHOVER: {
      // The next move tracks again, so a pause over another control shows its tip.
      m_bMouseTracking = false;
      POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
      CControlUI* c = FindControl(pt);
      if (!c) return false;
      TEventUI e;
      e.Type = UIEVENT_MOUSEHOVER;
      e.pSender = c;
      e.ptMouse = pt;
      e.dwTimestamp = ::GetTickCount();
      c->Event(e);
      ShowTooltip(c);
      return false;
    }
    case WM_MOUSELEAVE:
      m_bMouseTracking = false;
      HideTooltip();
      // During a press the hover state is kept; otherwise the control under the pointer gets its
      // leave event with a point outside the window.
      if (!m_pEventClick) SetHot(nullptr, POINT{-1, -1}, ::GetTickCount());
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      HideTooltip();
      POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
      CControlUI* c = FindControl(pt);
      if (!c || c->GetManager() != this) return false;
      // Only the left button moves the focus and takes the capture; a right click just delivers
      // its event. The capture makes sure the release arrives even outside the window.
      if (uMsg != WM_RBUTTONDOWN) {
        m_pEventClick = c;
        SetFocus(c);
        SetCapture();
      }
      TEventUI e;
      e.Type = uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : uMsg == WM_LBUTTONDBLCLK ? UIEVENT_DBLCLICK
                                                                                       : UIEVENT_RBUTTONDOWN;
      e.pSender = c;
      e.ptMouse = pt;
      e.wParam = wParam;
      e.lParam = lParam;
      e.dwTimestamp = ::GetTickCount();
      c->Event(e);
      return false;
    }
    case WM_LBUTTONUP: {
      POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
      // The release goes to the control that was pressed, not the one under the pointer, so the
      // control has to compare ptMouse with its own rectangle.
      CControlUI* c = m_pEventClick;
      ReleaseCapture();
      // Cleared before the event, so that moves arriving while a handler runs its own message loop
      // are no longer sent to the pressed control.
      m_pEventClick = nullptr;
      if (!c) return false;
      TEventUI e;
      e.Type = UIEVENT_BUTTONUP;
      e.pSender = c;
      e.ptMouse = pt;
      e.wParam = wParam;
      e.lParam = lParam;
      c->Event(e);
      return false;
    }
    case WM_SETCURSOR: {
      // Borders and caption keep the system's cursors.
      if (LOWORD(lParam) != HTCLIENT) return false;
      // WM_SETCURSOR carries no position, so the pointer is asked for directly.
      POINT pt;
      ::GetCursorPos(&pt);
      ::ScreenToClient(m_hWndPaint, &pt);
      CControlUI* c = FindControl(pt);
      // Only controls with the lowest flag bit set choose a cursor; a row, for example, sets it
      // while enabled. Elsewhere the default cursor applies.
      if (!c || !(c->GetControlFlags() & 1)) return false;
      TEventUI e;
      e.Type = UIEVENT_SETCURSOR;
      e.pSender = c;
      e.ptMouse = pt;
      c->Event(e);
      lRes = TRUE;
      return true;
    }
    case WM_KEYDOWN:
    case WM_CHAR: {
      if (!m_pFocus) return false;
      TEventUI e;
      e.Type = uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN : UIEVENT_CHAR;
      e.pSender = m_pFocus;
      e.chKey = (TCHAR)wParam;
      e.wParam = wParam;
      e.lParam = lParam;
      m_pFocus->Event(e);
      return false;
    }
    case WM_CAPTURECHANGED:
      // Once the capture has gone elsewhere, a cleared flag keeps ReleaseCapture from releasing
      // what another window now holds.
      m_bMouseCapture = false;
      return false;
    default: return false;
  }
}

// One tip window is made on first use and serves all controls: it has a single tool, whose text is
// replaced for each control. Being a tracking tip, it shows and hides only when told to.
void CPaintManagerUI::ShowTooltip(CControlUI* c) {
  CDuiString tip = c->GetToolTip();
  if (tip.IsEmpty()) {
    HideTooltip();
    return;
  }
  TTTOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
  ti.hwnd = m_hWndPaint;
  ti.uId = (UINT_PTR)m_hWndPaint;
  ti.hinst = nullptr;
  // The text is borrowed from the local string, which outlives the synchronous SendMessageA calls
  // below.
  ti.lpszText = const_cast<LPSTR>((LPCSTR)tip);
  ti.rect = c->GetPos();
  if (!m_hwndTooltip) {
    m_hwndTooltip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWndPaint,
                                      nullptr, nullptr, nullptr);
    if (!m_hwndTooltip) return;
    ::SendMessageA(m_hwndTooltip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
    // Long tips wrap instead of running across the screen.
    ::SendMessageA(m_hwndTooltip, TTM_SETMAXTIPWIDTH, 0, 400);
  } else {
    ::SendMessageA(m_hwndTooltip, TTM_SETTOOLINFOA, 0, (LPARAM)&ti);
  }
  ::SendMessageA(m_hwndTooltip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
  ::SendMessageA(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);
  // Below the pointer, where the cursor does not cover it.
  POINT at;
  ::GetCursorPos(&at);
  ::SendMessageA(m_hwndTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y + 20));
  m_bTooltipShown = true;
}

void CPaintManagerUI::HideTooltip() {
  if (!m_bTooltipShown || !m_hwndTooltip) return;
  TTTOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND;
  // The pair of hwnd and uId identifies the tool, so it must match what ShowTooltip registered.
  ti.hwnd = m_hWndPaint;
  ti.uId = (UINT_PTR)m_hWndPaint;
  ::SendMessageA(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&ti);
  m_bTooltipShown = false;
}

// Sends leave to the old control before enter to the new one, and nothing when the control is
// unchanged.
void CPaintManagerUI::SetHot(CControlUI* c, POINT pt, DWORD time) {
  if (c == m_pEventHover) return;
  if (m_pEventHover) {
    TEventUI e;
    e.Type = UIEVENT_MOUSELEAVE;
    e.pSender = m_pEventHover;
    e.ptMouse = pt;
    e.dwTimestamp = time;
    CControlUI* old = m_pEventHover;
    // Cleared before the leave event, so a nested call does not send the same control a second
    // leave.
    m_pEventHover = nullptr;
    old->Event(e);
  }
  m_pEventHover = c;
  if (c) {
    TEventUI e;
    e.Type = UIEVENT_MOUSEENTER;
    e.pSender = c;
    e.ptMouse = pt;
    e.dwTimestamp = time;
    c->Event(e);
  }
}

// Notifiers are called in the order added and are not owned. Null and a second registration are
// refused.
bool CPaintManagerUI::AddNotifier(INotifyUI* p) {
  if (!p || std::find(m_notifiers.begin(), m_notifiers.end(), p) != m_notifiers.end()) return false;
  m_notifiers.push_back(p);
  return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* p) {
  auto it = std::find(m_notifiers.begin(), m_notifiers.end(), p);
  if (it == m_notifiers.end()) return false;
  m_notifiers.erase(it);
  return true;
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* p) {
  if (!p || std::find(m_preFilters.begin(), m_preFilters.end(), p) != m_preFilters.end()) return false;
  m_preFilters.push_back(p);
  return true;
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* p) {
  auto it = std::find(m_preFilters.begin(), m_preFilters.end(), p);
  if (it == m_preFilters.end()) return false;
  m_preFilters.erase(it);
  return true;
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam,
                                 bool bAsync) {
  TNotifyUI msg;
  msg.pSender = pControl;
  msg.sType = pstrMessage;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, bAsync);
}

// Time and pointer position are stamped here, so a queued notification carries the moment it was
// raised, not the moment it is delivered.
void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool bAsync) {
  msg.dwTimestamp = ::GetTickCount();
  if (m_hWndPaint) {
    ::GetCursorPos(&msg.ptMouse);
    ::ScreenToClient(m_hWndPaint, &msg.ptMouse);
  }
  if (bAsync) {
    m_asyncNotify.push_back(msg);
    if (m_hWndPaint) ::PostMessageA(m_hWndPaint, kMsgAsyncNotify, 0, 0);
    return;
  }
  // A copy, because a notifier may add or remove notifiers from inside Notify.
  for (INotifyUI* r : std::vector<INotifyUI*>(m_notifiers)) r->Notify(msg);
  // The sender's own handlers run after the window's notifiers.
  if (msg.pSender && msg.pSender->OnNotify) msg.pSender->OnNotify(&msg);
}

namespace {
// Accepts whatever control it is offered; the hit test itself is asked for by UIFIND_HITTEST, with
// the point passed as data.
CControlUI* CALLBACK FromPoint(CControlUI* c, LPVOID) { return c; }
CControlUI* CALLBACK FromName(CControlUI* c, LPVOID data) {
  return c->GetName() == static_cast<LPCTSTR>(data) ? c : nullptr;
}
}  // namespace

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  if (!m_pRoot) return nullptr;
  return m_pRoot->FindControl(FromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

// Looks in the name table, so it finds only controls entered by AddControlName.
// FindSubControlByName walks the tree instead and needs no entry.
CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
  if (!pstrName) return nullptr;
  auto it = m_names.find(pstrName);
  return it == m_names.end() ? nullptr : it->second;
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
  if (!pParent) pParent = m_pRoot;
  if (!pParent) return nullptr;
  return pParent->FindControl(FromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

// A null parent means the whole tree. Hidden and disabled controls are found as well.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
  if (!pParent) pParent = m_pRoot;
  if (!pParent || !pstrName) return nullptr;
  return pParent->FindControl(FromName, (LPVOID)pstrName, UIFIND_ALL);
}

namespace {
CControlUI* CALLBACK CollectTabStops(CControlUI* c, LPVOID data) {
  if (c->GetControlFlags() & UIFLAG_TABSTOP) static_cast<std::vector<CControlUI*>*>(data)->push_back(c);
  // Null keeps the walk going, so the vector ends up holding the stops in walk order, which is the
  // tab order.
  return nullptr;
}
}  // namespace

// Moves the focus round the visible, enabled tab stops, and answers false when there are none.
bool CPaintManagerUI::SetNextTabControl(bool bForward) {
  if (!m_pRoot) return false;
  std::vector<CControlUI*> stops;
  m_pRoot->FindControl(CollectTabStops, &stops, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
  if (stops.empty()) return false;
  auto at = std::find(stops.begin(), stops.end(), m_pFocus);
  size_t next;
  // With no focus, or a focus that is not a tab stop, forward starts at the first stop and
  // backward at the last.
  if (at == stops.end()) next = bForward ? 0 : stops.size() - 1;
  else {
    const size_t i = at - stops.begin();
    // Wraps at both ends. With three stops, forward from 2 gives 3 % 3 = 0 and backward from 0
    // gives (0 + 3 - 1) % 3 = 2; adding the size first keeps the unsigned index from going below
    // zero.
    next = bForward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
  }
  SetFocus(stops[next]);
  return true;
}

void CPaintManagerUI::PostTabFocus(bool bForward) {
  if (m_hWndPaint) ::PostMessageA(m_hWndPaint, kMsgTabFocus, bForward ? 1 : 0, 0);
}

// Null just takes the focus away. The old control loses it, with event and notification, before
// the new one is considered.
void CPaintManagerUI::SetFocus(CControlUI* pControl) {
  if (pControl == m_pFocus) return;
  if (m_pFocus) {
    TEventUI e;
    e.Type = UIEVENT_KILLFOCUS;
    // Here the sender is the control about to receive the focus, or null, and not the one losing
    // it.
    e.pSender = pControl;
    CControlUI* old = m_pFocus;
    m_pFocus = nullptr;
    old->Event(e);
    SendNotify(old, "killfocus");
  }
  // A control of another manager, or one hidden or disabled, is refused, and the window is then
  // left without a focused control.
  if (pControl && pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled()) {
    m_pFocus = pControl;
    TEventUI e;
    e.Type = UIEVENT_SETFOCUS;
    e.pSender = pControl;
    pControl->Event(e);
    SendNotify(pControl, "setfocus");
  }
}

void CPaintManagerUI::SetCapture() {
  ::SetCapture(m_hWndPaint);
  m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
  if (m_bMouseCapture) ::ReleaseCapture();
  m_bMouseCapture = false;
}

bool CPaintManagerUI::IsCaptured() const { return m_bMouseCapture; }

bool CPaintManagerUI::AddOptionGroup(LPCTSTR name, CControlUI* c) {
  if (!name || !*name || !c) return false;
  // The group comes into being with its first control.
  std::vector<CControlUI*>& g = m_optionGroups[name];
  if (std::find(g.begin(), g.end(), c) != g.end()) return false;
  g.push_back(c);
  return true;
}

// The pointer leads into the manager's own table and is dead once RemoveOptionGroup has taken out
// the group's last control.
std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(LPCTSTR name) {
  if (!name) return nullptr;
  auto it = m_optionGroups.find(name);
  return it == m_optionGroups.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR name, CControlUI* c) {
  if (!name) return;
  auto it = m_optionGroups.find(name);
  if (it == m_optionGroups.end()) return;
  it->second.erase(std::remove(it->second.begin(), it->second.end(), c), it->second.end());
  if (it->second.empty()) m_optionGroups.erase(it);
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
  m_szInitWindowSize = SIZE{cx, cy};
  // The size is that of the whole window, frame included. Position, stacking order and activation
  // stay as they are.
  if (m_hWndPaint) ::SetWindowPos(m_hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void CPaintManagerUI::SetRoundCorner(int cx, int cy) {
  m_szRoundCorner = SIZE{cx, cy};
}

// Names are matched with their case, and unknown ones are ignored. A size or rectangle that does
// not parse leaves the earlier setting in place.
void CPaintManagerUI::SetWindowAttribute(LPCTSTR n, LPCTSTR v) {
  if (!n || !v) return;
  SIZE sz;
  RECT rc;
  if (strcmp(n, "size") == 0) {
    if (ParseSize(v, &sz)) SetInitSize(sz.cx, sz.cy);
  } else if (strcmp(n, "caption") == 0) {
    if (ParseRect(v, &rc)) SetCaptionRect(rc);
  } else if (strcmp(n, "sizebox") == 0) {
    if (ParseRect(v, &rc)) SetSizeBox(rc);
  } else if (strcmp(n, "roundcorner") == 0) {
    if (ParseSize(v, &sz)) SetRoundCorner(sz.cx, sz.cy);
  } else if (strcmp(n, "mininfo") == 0) {
    if (ParseSize(v, &sz)) SetMinInfo(sz.cx, sz.cy);
  } else if (strcmp(n, "maxinfo") == 0) {
    if (ParseSize(v, &sz)) SetMaxInfo(sz.cx, sz.cy);
  } else if (strcmp(n, "defaultfontcolor") == 0) {
    SetDefaultFontColor(ParseColor(v));
  } else if (strcmp(n, "disabledfontcolor") == 0) {
    SetDefaultDisabledColor(ParseColor(v));
  } else if (strcmp(n, "linkfontcolor") == 0) {
    SetDefaultLinkFontColor(ParseColor(v));
  } else if (strcmp(n, "selectedcolor") == 0) {
    SetDefaultSelectedBkColor(ParseColor(v));
  }
}

// An index outside the list, such as -1, gives the default font, which is made on first need. The
// manager owns the handle, so callers must not delete it.
HFONT CPaintManagerUI::GetFont(int index) const {
  if (index >= 0 && index < (int)m_fonts.size()) return m_fonts[(size_t)index];
  if (!m_defaultFont) {
    LOGFONTA lf{};
    // A negative height asks for the height of the characters, 12 units, rather than of the line
    // cell.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    strcpy(lf.lfFaceName, "宋体");
    const_cast<CPaintManagerUI*>(this)->m_defaultFont = ::CreateFontIndirectA(&lf);
  }
  return m_defaultFont;
}

// Answers the font's index, or -1 when it cannot be made. Fonts are only appended, so an index
// stays valid for the manager's life.
int CPaintManagerUI::AddFont(LPCTSTR name, int nSize, bool bBold, bool bUnderline, bool bItalic, bool bDefault) {
  LOGFONTA lf{};
  lf.lfHeight = -nSize;
  lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
  lf.lfUnderline = bUnderline;
  lf.lfItalic = bItalic;
  lf.lfCharSet = GB2312_CHARSET;
  // Copies at most LF_FACESIZE - 1 bytes and ends the string, so a long name is cut to fit the
  // field.
  lstrcpynA(lf.lfFaceName, name && *name ? name : "宋体", LF_FACESIZE);
  HFONT f = ::CreateFontIndirectA(&lf);
  if (!f) return -1;
  if (bDefault) {
    if (m_defaultFont) ::DeleteObject(m_defaultFont);
    // The default gets a handle of its own, since the destructor deletes it apart from the list
    // and a shared one would be deleted twice. Default handles given out by GetFont earlier end
    // here.
    m_defaultFont = ::CreateFontIndirectA(&lf);
  }
  m_fonts.push_back(f);
  return (int)m_fonts.size() - 1;
}

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR c, LPCTSTR list) {
  // A later list for the same key replaces the earlier one.
  if (c && list) m_defaultAttrs[c] = list;
}

LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR c) const {
  if (!c) return nullptr;
  auto it = m_defaultAttrs.find(c);
  // The text belongs to the table; setting a new list for the key can invalidate the pointer.
  return it == m_defaultAttrs.end() ? nullptr : it->second.c_str();
}

}  // namespace DuiLib
