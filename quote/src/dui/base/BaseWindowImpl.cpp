// The DirectUI window base of the client and its command names.
#include "dui/base/BaseWindowImpl.h"

#include "dui/controls/BaseGridUI.h"
#include "dui/controls/CommandButtonUI.h"
#include "dui/controls/DynLayoutUI.h"
#include "dui/controls/OwnButtonsUI.h"
#include "dui/controls/ScrollButtonUI.h"
#include "dui/menus/MenuControls.h"

#include <afxwin.h>

#include <Log.h>
#include <strings.h>

#include <map>
#include <string>

namespace kr::quote::dui {

namespace {

// Gives the client's DirectUI windows their shared behaviour. HandleMessage sends each window
// message to a virtual handler; what the handler leaves unhandled goes to the paint manager and
// then to the default window handling. OnCreate builds the skin, and the control events come back
// through Notify, where a derived class has first say before the four system buttons act. This
// class list decides which controls keep a click in the caption area, and a map shared by the
// whole program turns the skins' command names into ids; it must be filled before it is looked up.
constexpr const char* kClientClasses[] = {
    "ButtonUI",       "OptionUI",     "TabRefOptionUI", "MenuRefOptionUI", "MenuPopOptionUI", "PageRefOptionUI",
    "CommandButtonUI", "MarketButtonUI", "LinkButtonUI", "KeyDataButtonUI", "TextUI",
};

// The map is made at the first call, so code that runs before main can fill it or look in it
// without depending on the order of static initialisation.
std::map<std::string, UINT>& CommandNames() {
  static std::map<std::string, UINT> names;
  return names;
}

}  // namespace

// Each call makes a new control and hands over the bare pointer; nothing here keeps or deletes it.
// A null result means the tag is not one of the client's.
DuiLib::CControlUI* CDialogBuilderCallbackEx::CreateControl(LPCTSTR pstrClass) {
  // The client's own control classes; every other tag is the kit's.
  if (!pstrClass) return nullptr;
  if (strcasecmp(pstrClass, "BaseGrid") == 0) return new CBaseGridUI;
  if (strcasecmp(pstrClass, "ScrollButton") == 0) return new CScrollButtonUI;
  if (strcasecmp(pstrClass, "CommandButton") == 0) return new CCommandButtonUI;
  if (strcasecmp(pstrClass, "DynHorizontalLayout") == 0) return new CDynHorizontalLayoutUI;
  if (strcasecmp(pstrClass, "DynTabLayout") == 0) return new CDynTabLayoutUI;
  if (strcasecmp(pstrClass, "MenuList") == 0) return new CMenuListUI;
  if (strcasecmp(pstrClass, "MarketButton") == 0) return new CMarketButtonUI;
  if (strcasecmp(pstrClass, "LinkButton") == 0) return new CLinkButtonUI;
  if (strcasecmp(pstrClass, "KeyDataButton") == 0) return new CKeyDataButtonUI;
  if (strcasecmp(pstrClass, "PageRefOption") == 0) return new CPageRefOptionUI;
  if (strcasecmp(pstrClass, "TabRefOption") == 0) return new CTabRefOptionUI;
  if (strcasecmp(pstrClass, "WndContainer") == 0) return new CWndContainerUI;
  if (strcasecmp(pstrClass, "MenuRefOption") == 0) return new CMenuRefOptionUI;
  if (strcasecmp(pstrClass, "MenuPopOption") == 0) return new CMenuPopOptionUI;
  return nullptr;
}

// A handler claims a message by leaving handled true. It starts as true, so the header's
// OnNcCalcSize and OnNcPaint, which do not touch it, swallow their messages with result 0 and the
// system draws no frame.
LRESULT CBaseWindowImpl::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Only the two creation messages may pass without a live handle; anything else would reach
  // handlers that call the window system with m_hWnd.
  if (uMsg != WM_NCCREATE && uMsg != WM_CREATE && !::IsWindow(m_hWnd)) return 0;
  bool handled = true;
  LRESULT r = 0;
  switch (uMsg) {
    case WM_CREATE: r = OnCreate(uMsg, wParam, lParam, handled); break;
    case WM_CLOSE: r = OnClose(uMsg, wParam, lParam, handled); break;
    case WM_DESTROY: r = OnDestroy(uMsg, wParam, lParam, handled); break;
    case WM_NCACTIVATE: r = OnNcActivate(uMsg, wParam, lParam, handled); break;
    case WM_NCCALCSIZE: r = OnNcCalcSize(uMsg, wParam, lParam, handled); break;
    case WM_NCPAINT: r = OnNcPaint(uMsg, wParam, lParam, handled); break;
    case WM_NCHITTEST: r = OnNcHitTest(uMsg, wParam, lParam, handled); break;
    case WM_SIZE: r = OnSize(uMsg, wParam, lParam, handled); break;
    case WM_GETMINMAXINFO: r = OnGetMinMaxInfo(uMsg, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: r = OnSysCommand(uMsg, wParam, lParam, handled); break;
    // OnTimer has no way to claim the message, so every timer also reaches the paint manager and
    // the default handling.
    case WM_TIMER:
      OnTimer(wParam, lParam);
      handled = false;
      break;
    default: handled = false;
  }
  if (handled) return r;
  // The paint manager may answer through r; only when it declines does the message reach the
  // default window procedure.
  if (m_pm.MessageHandler(uMsg, wParam, lParam, r)) return r;
  return DuiLib::CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CBaseWindowImpl::OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) {
  LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE);
  // The caption bits must go because the skin draws its own title row. The clip styles keep
  // painting here from running over child and sibling windows.
  style = (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, style);
  // The order matters: the builder is given the paint manager, which must know its window by then,
  // and InitWindow looks controls up by name, which needs the tree attached first.
  m_pm.Init(m_hWnd);
  DuiLib::CDialogBuilder builder;
  CDialogBuilderCallbackEx callback;
  DuiLib::CControlUI* root = builder.Create(GetSkinFile(), nullptr, &callback, &m_pm);
  if (!root) Log::warn("DirectUI skin: %s", (LPCSTR)builder.GetLastErrorMessage());
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  InitWindow();
  bHandled = true;
  return 0;
}

void CBaseWindowImpl::InitWindow() {
  // A skin may lack any of these buttons. The pointer then stays null, so code that shows or hides
  // a button tests it first, while Notify only compares it with a sender that is not null.
  m_pCloseBtn = m_pm.FindControl("btn_close");
  m_pMaxBtn = m_pm.FindControl("btn_max");
  m_pRestoreBtn = m_pm.FindControl("btn_restore");
  m_pMinBtn = m_pm.FindControl("btn_min");
}

// The message stops here unless the window is minimised, because the default handling would paint
// a system caption. The 1 on deactivation lets the change of activation go ahead; 0 would refuse
// it.
LRESULT CBaseWindowImpl::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
  if (::IsIconic(m_hWnd)) bHandled = false;
  return wParam == 0 ? 1 : 0;
}

LRESULT CBaseWindowImpl::HitTestCaption(LPARAM lParam, const char* const* classes, int count) {
  // The casts to short keep negative screen coordinates, which occur on a monitor left of or above
  // the primary one.
  POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const RECT& cap = m_pm.GetCaptionRect();
  // The caption rectangle's left and right are margins, its top and bottom are positions. With a
  // client 800 wide and a caption of 10, 0, 20, 32 the area runs from x 10 to 780 and y 0 to 32;
  // the right and bottom edges are outside.
  RECT area{client.left + cap.left, cap.top, client.right - cap.right, cap.bottom};
  if (!::PtInRect(&area, pt)) return HTCLIENT;
  DuiLib::CControlUI* c = m_pm.FindControl(pt);
  if (!c) return HTCLIENT;
  const char* cls = c->GetClass();
  // Class names must match exactly, including case. A control whose class is not listed, such as a
  // plain layout, yields HTCAPTION, and the system then drags the window.
  for (int i = 0; i < count; ++i)
    if (strcmp(cls, classes[i]) == 0) return HTCLIENT;
  return HTCAPTION;
}

// Reads the same list as OnNcHitTest, so a class added there changes both answers. A null class is
// not in the list.
bool CBaseWindowImpl::IsClickKeepingClass(const char* cls) {
  for (const char* keeping : kClientClasses)
    if (cls && strcmp(cls, keeping) == 0) return true;
  return false;
}

LRESULT CBaseWindowImpl::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
  bHandled = true;
  return HitTestCaption(lParam, kClientClasses, (int)(sizeof kClientClasses / sizeof kClientClasses[0]));
}

LRESULT CBaseWindowImpl::OnSize(UINT, WPARAM, LPARAM, bool& bHandled) {
  // A minimised window, or a skin without round corners, leaves the last region as it was.
  SIZE round = m_pm.GetRoundCorner();
  if (!::IsIconic(m_hWnd) && (round.cx != 0 || round.cy != 0)) {
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::OffsetRect(&rc, -rc.left, -rc.top);
    // A round-rectangle region leaves out its right and bottom edges, so an 800 by 600 window
    // needs 801 and 601 to be covered whole.
    rc.right++;
    rc.bottom++;
    // The window system here keeps rectangular windows: the region is made and handed to
    // whoever asks (RoundRegion); the skin paints the rounded edge itself.
    if (m_rgnRound) ::DeleteObject(m_rgnRound);
    // This object owns the region and deletes it at the next size or in the destructor, so a
    // caller of RoundRegion must not keep or delete the handle.
    m_rgnRound = ::CreateRoundRectRgn(rc.left, rc.top, rc.right, rc.bottom, round.cx, round.cy);
  }
  // Left unhandled so that the paint manager also gets the new size and can lay out the controls.
  bHandled = false;
  return 0;
}

LRESULT CBaseWindowImpl::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
  // One monitor: its work area.
  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  info->ptMaxPosition = POINT{0, 0};
  info->ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
  // Handled: the default handling would put the frame's borders back outside the screen.
  bHandled = true;
  return 0;
}

LRESULT CBaseWindowImpl::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // The system uses the low four bits of the command itself, so they are masked off before
  // comparing: 0xF063 still counts as SC_CLOSE, 0xF060.
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    // Alt+F4 and the system menu's close do what the window's close button does; they do
    // not end the program behind the user's back.
    if (m_pCloseBtn) {
      DuiLib::TNotifyUI msg;
      msg.sType = "click";
      msg.pSender = m_pCloseBtn;
      // The made-up click takes the same path as a real one, so a derived OnNotify can claim it
      // and replace the closing.
      Notify(msg);
    } else {
      Close(IDCANCEL);
    }
    bHandled = true;
    return 0;
  }
  const BOOL wasZoomed = ::IsZoomed(m_hWnd);
  // The default handling changes the window before it returns, so comparing the state before and
  // after shows whether the maximise and restore buttons must swap.
  LRESULT r = DuiLib::CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  const BOOL zoomed = ::IsZoomed(m_hWnd);
  if (wasZoomed && !zoomed) {
    if (m_pRestoreBtn) m_pRestoreBtn->SetVisible(false);
    if (m_pMaxBtn) m_pMaxBtn->SetVisible(true);
  } else if (!wasZoomed && zoomed) {
    if (m_pMaxBtn) m_pMaxBtn->SetVisible(false);
    if (m_pRestoreBtn) m_pRestoreBtn->SetVisible(true);
  }
  // The default handling has already run above; passing the message on would carry out the command
  // a second time.
  bHandled = true;
  return r;
}

void CBaseWindowImpl::Notify(DuiLib::TNotifyUI& msg) {
  // OnPrepare runs before OnNotify sees the same event, so a derived class finds its controls
  // prepared there.
  if (msg.sType == "windowinit") OnPrepare();
  if (OnNotify(msg)) return;
  if (msg.sType != "click" || !msg.pSender) return;
  if (msg.pSender == m_pCloseBtn) Close(IDCANCEL);
  else if (msg.pSender == m_pMinBtn) SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else if (msg.pSender == m_pMaxBtn) SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  else if (msg.pSender == m_pRestoreBtn) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

// Returns all bits set when the window cannot be created, otherwise the value given to Close.
// Without a main window it is created with no parent.
UINT CBaseWindowImpl::DoModalOverMainWindow() {
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  HWND parent = main ? main->GetSafeHwnd() : nullptr;
  if (!Create(parent, GetWindowTitle(), 0x96C80000, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT))
    return (UINT)-1;
  return ShowModal();
}

// The leading :: in these operations is needed: without it the name would find the member itself
// instead of the system call.
BOOL CBaseWindowImpl::ShowWindow(int nCmdShow) { return ::IsWindow(m_hWnd) ? ::ShowWindow(m_hWnd, nCmdShow) : 0; }
BOOL CBaseWindowImpl::MoveWindow(const RECT& rc, BOOL bRepaint) {
  // Turns corners into a size: 10, 20, 110, 70 becomes a window at 10, 20 that is 100 wide and 50
  // high.
  return MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, bRepaint);
}
BOOL CBaseWindowImpl::MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint) {
  return ::IsWindow(m_hWnd) ? ::MoveWindow(m_hWnd, x, y, cx, cy, bRepaint) : 0;
}
BOOL CBaseWindowImpl::EnableWindow(BOOL b) { return ::IsWindow(m_hWnd) ? ::EnableWindow(m_hWnd, b) : 0; }
BOOL CBaseWindowImpl::InvalidateClient(BOOL bErase) {
  return ::IsWindow(m_hWnd) ? ::InvalidateRect(m_hWnd, nullptr, bErase) : 0;
}
BOOL CBaseWindowImpl::IsVisible() const { return ::IsWindow(m_hWnd) ? ::IsWindowVisible(m_hWnd) : 0; }
BOOL CBaseWindowImpl::IsEnabled() const { return ::IsWindow(m_hWnd) ? ::IsWindowEnabled(m_hWnd) : 0; }
BOOL CBaseWindowImpl::IsZoomed() const { return ::IsWindow(m_hWnd) ? ::IsZoomed(m_hWnd) : 0; }
HWND CBaseWindowImpl::GetHWND() const { return ::IsWindow(m_hWnd) ? m_hWnd : nullptr; }

void FillCommandNameTable() {
  static const struct {
    const char* name;
    UINT id;
  } kNames[] = {
      {"cmd_hfnc", 28791},      {"cmd_draw_bar", 29790},  {"cmd_inv_calc", 29808}, {"cmd_catch_sreen", 27206},
      {"cmd_self_stock", 30016}, {"cmd_ownblock", 30038}, {"cmd_trend", 30006},    {"cmd_kline", 30005},
      {"cmd_f10", 30007},       {"cmd_memo", 29797},      {"cmd_back", 30002},     {"cmd_fullframe", 16905},
      {"cmd_notice", 51025},    {"cmd_download", 30018},  {"cmd_login", 29997},    {"cmd_mail", 50103},
      {"cmd_techtree", 28508},  {"cmd_trade", 50110},     {"cmd_report", 26239},   {"cmd_home", 38888},
      {"cmd_addtrend", 29872},  {"cmd_tickdetail", 28402}, {"cmd_addself", 30016}, {"cmd_mulstock", 29849},
      {"cmd_mulperoid", 29850}, {"cmd_min1", 29837},      {"cmd_min5", 29838},     {"cmd_min15", 29839},
      {"cmd_min30", 29840},     {"cmd_min60", 29841},     {"cmd_hour2", 51021},    {"cmd_hour4", 51022},
      {"cmd_pday", 29842},      {"cmd_pweek", 29843},     {"cmd_pmonth", 29844},   {"cmd_pmore", 29845},
      {"cmd_zoomout", 51023},   {"cmd_zoomin", 51024},
  };
  // Assigning by key makes a second call harmless. Two names may share an id, as cmd_self_stock
  // and cmd_addself do with 30016.
  for (const auto& n : kNames) CommandNames()[n.name] = n.id;
}

// The name must match in case too. Before FillCommandNameTable has run, every name gives -1, so
// callers must test for it before sending a command.
UINT LookupCommandName(LPCTSTR pszName) {
  if (!pszName) return (UINT)-1;
  auto it = CommandNames().find(pszName);
  return it == CommandNames().end() ? (UINT)-1 : it->second;
}

}  // namespace kr::quote::dui
