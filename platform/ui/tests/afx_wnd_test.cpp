/*
 * Sends messages straight to small CWnd and CCmdTarget classes and checks which handlers their
 * message maps pick, with what arguments, in what order and with what result. The handlers write
 * one line each to a shared log; a test creates its windows, clears the log, sends a message and
 * compares the lines, so parent and child calls show up in one sequence. Other tests follow menu
 * states set by update handlers, and the tie between a window handle and its C++ object through
 * subclassing, destruction and deletion. No message loop runs: SendMessage returns only after the
 * handlers have finished, so the log can be read at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"

namespace {

// Shared by the logging handlers of all windows in a test. Creating a window logs lines too, so
// clear it after CreateEx and before the message under test.
std::vector<std::string> g_log;

// Declared apart from the definition because GCC rejects an attribute after the parameter list of
// a function definition. It has the compiler check the arguments against the format, as for
// printf.
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* fmt, ...) {
  // vsnprintf cuts a longer line to 255 characters plus the terminator instead of overrunning the
  // buffer.
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  g_log.push_back(buf);
}

constexpr UINT WM_APP_PING = WM_APP + 5;
// What RegisterWindowMessage would give, read when the message arrives.
UINT g_registered = 0;

// Logs each argument as the message map unpacked it from wParam and lParam, so a wrong split, a
// lost sign or a swapped pair changes the text a test compares.
class CProbeWnd : public CWnd {
 public:
  // Readable after the window is gone, because destroying the window leaves an object on the stack
  // alive.
  bool m_destroyed = false;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    Log("create %s", cs->lpszName);
    // The base's result is handed on; -1 from WM_CREATE would make the creation fail.
    return CWnd::OnCreate(cs);
  }
  afx_msg void OnSize(UINT type, int cx, int cy) { Log("size %u %d %d", type, cx, cy); }
  afx_msg void OnLButtonDown(UINT flags, CPoint pt) { Log("lbutton %u %d %d", flags, pt.x, pt.y); }
  afx_msg void OnMouseMove(UINT flags, CPoint pt) { Log("move %u %d %d", flags, pt.x, pt.y); }
  // The TRUE returned here becomes the message's result, which is why the wheel case expects 1
  // where the void handlers give 0.
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) {
    Log("wheel %u %d %d %d", flags, delta, pt.x, pt.y);
    return TRUE;
  }
  afx_msg void OnKeyDown(UINT ch, UINT rep, UINT flags) { Log("key %u %u %u", ch, rep, flags); }
  afx_msg void OnChar(UINT ch, UINT rep, UINT flags) { Log("char %u %u %u", ch, rep, flags); }
  afx_msg void OnTimer(UINT_PTR id) { Log("timer %u", (unsigned)id); }
  afx_msg void OnSetFocus(CWnd* old) { Log("setfocus %d", old ? 1 : 0); }
  afx_msg BOOL OnEraseBkgnd(CDC* dc) {
    Log("erase %d", dc ? 1 : 0);
    return TRUE;
  }
  afx_msg void OnDestroy() {
    Log("destroy");
    m_destroyed = true;
    CWnd::OnDestroy();
  }
  afx_msg LRESULT OnPing(WPARAM w, LPARAM l) {
    Log("ping %d %d", (int)w, (int)l);
    return 42;
  }
  // Doubling wParam makes the call visible without a log line: 21 gives 42, while the default
  // handling gives 0.
  afx_msg LRESULT OnRegistered(WPARAM w, LPARAM) { return (LRESULT)w * 2; }
  afx_msg void OnCommandA() { Log("cmd A"); }
  // Takes the id as an argument because one entry serves all of 200 to 209.
  afx_msg void OnCommandRange(UINT id) { Log("range %u", id); }
  // Consulted in two places: when a menu's items are updated, and before command 100 itself is
  // run.
  afx_msg void OnUpdateA(CCmdUI* ui) { ui->Enable(m_enableA); }
  afx_msg void OnChildClicked() { Log("clicked"); }
  // The value stored through result is what the sender of WM_NOTIFY gets back; 7 marks the
  // parent's answer, against the child's 9.
  afx_msg void OnChildNotify(NMHDR* hdr, LRESULT* result) {
    Log("notify %u %d", (unsigned)hdr->idFrom, (int)hdr->code);
    *result = 7;
  }

 public:
  BOOL m_enableA = TRUE;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEWHEEL()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_TIMER()
  ON_WM_SETFOCUS()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_APP_PING, &CProbeWnd::OnPing)
  ON_REGISTERED_MESSAGE(g_registered, &CProbeWnd::OnRegistered)
  ON_COMMAND(100, &CProbeWnd::OnCommandA)
  ON_UPDATE_COMMAND_UI(100, &CProbeWnd::OnUpdateA)
  ON_COMMAND_RANGE(200, 209, &CProbeWnd::OnCommandRange)
  ON_BN_CLICKED(300, &CProbeWnd::OnChildClicked)
  ON_NOTIFY(-2 /* NM_CLICK */, 301, &CProbeWnd::OnChildNotify)
END_MESSAGE_MAP()

// A derived class: its map comes first, the base's entries still work.
class CDerivedProbe : public CProbeWnd {
 protected:
  // Does not call the base handler, so CProbeWnd's own size line must not appear for this class.
  afx_msg void OnSize(UINT, int cx, int) { Log("derived size %d", cx); }
  DECLARE_MESSAGE_MAP()
};
// Naming CProbeWnd here chains the maps: a message without an entry in this one is looked up there
// next. A wrong base would silently drop the inherited entries.
BEGIN_MESSAGE_MAP(CDerivedProbe, CProbeWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

class AfxWnd : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  // Frees the temporary CWnd objects that FromHandle made for handles without a permanent object,
  // so none reaches the next test.
  void TearDown() override { CWnd::DeleteTempMap(); }
};

TEST_F(AfxWnd, MessageMapCracksArguments) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
  // Looks only at the first line, since creation may send further logged messages, such as
  // WM_SIZE, after WM_CREATE.
  EXPECT_EQ(g_log.front(), "create probe");
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  struct Case {
    UINT msg;
    WPARAM w;
    LPARAM l;
    const char* logged;
    LRESULT result;
  };
  // The expected text shows how the words are split. For the wheel, the low word of wParam is
  // MK_CONTROL, 8, and the high word 0xFF88 must be read as signed to give -120, not 65416. For
  // the key, VK_F5 is 116, the low word of lParam is the repeat count 3 and the high word 0x3F
  // gives the flags 63. A handled WM_COMMAND returns 1.
  const Case cases[] = {
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), "size 0 120 80", 0},
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 9), "lbutton 5 5 9", 0},
      // Client coordinates are signed.
      {WM_MOUSEMOVE, 0, MAKELPARAM(-3, -4), "move 0 -3 -4", 0},
      {WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)-120), MAKELPARAM(10, 20), "wheel 8 -120 10 20", 1},
      {WM_KEYDOWN, VK_F5, MAKELPARAM(3, 0x3F), "key 116 3 63", 0},
      {WM_CHAR, 'a', MAKELPARAM(1, 0x1E), "char 97 1 30", 0},
      {WM_TIMER, 17, 0, "timer 17", 0},
      {WM_APP_PING, 3, 4, "ping 3 4", 42},
      {WM_COMMAND, 100, 0, "cmd A", 1},
      {WM_COMMAND, 205, 0, "range 205", 1},
  };
  for (const Case& c : cases) {
    g_log.clear();
    LRESULT r = wnd.SendMessage(c.msg, c.w, c.l);
    // Exactly one line: a second would mean the message also reached another logging handler. The
    // ASSERT also guards the index below against an empty log.
    ASSERT_EQ(g_log.size(), 1u) << c.logged;
    EXPECT_EQ(g_log[0], c.logged);
    EXPECT_EQ(r, c.result) << c.logged;
  }
  // Must run before the assignment below: while g_registered is 0, its entry does not match 0xC0FE
  // and the message falls through to the default handling.
  EXPECT_EQ(wnd.SendMessage(0xC0FE, 21), 0) << "not yet registered";
  g_registered = 0xC0FE;
  EXPECT_EQ(wnd.SendMessage(0xC0FE, 21), 42);
  // Unmapped messages reach the window's class procedure.
  wnd.SetWindowText("title");
  CString text;
  wnd.GetWindowText(text);
  EXPECT_EQ(text, "title");
  // A command outside every entry is not handled.
  g_log.clear();
  // 210 is the first id past the range 200 to 209, so this pins the upper bound as inclusive at
  // 209.
  EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 210, 0), 0);
  EXPECT_TRUE(g_log.empty());

  // Afterwards the object must have let go of the handle, so that its destructor finds no window
  // left to destroy.
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_TRUE(wnd.m_destroyed);
  EXPECT_EQ(wnd.m_hWnd, nullptr);
}

TEST_F(AfxWnd, DerivedMapOverridesAndChainsToBase) {
  CDerivedProbe wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "derived", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  g_log.clear();
  wnd.SendMessage(WM_SIZE, 0, MAKELPARAM(33, 44));
  wnd.SendMessage(WM_APP_PING, 1, 2);
  // One size line, from the derived map, then the ping found by going on to the base's map.
  EXPECT_EQ(g_log, (std::vector<std::string>{"derived size 33", "ping 1 2"}));
}

TEST_F(AfxWnd, DisabledCommandIsNotRoutedAndMenuStatesFollowHandlers) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "cmd", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  wnd.m_enableA = FALSE;
  g_log.clear();
  // Sent directly, with no menu involved: the routing itself asks OnUpdateA first and drops the
  // command when it disables it.
  wnd.SendMessage(WM_COMMAND, 100, 0);
  EXPECT_TRUE(g_log.empty()) << "a command whose UI is disabled does not run";

  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 100, "A");    // update handler says disabled
  menu.AppendMenu(MF_STRING, 203, "R");    // command handler, no update handler
  menu.AppendMenu(MF_STRING, 999, "none");  // no handler at all
  // TRUE also greys items for which no command handler is found. So 100 is grey by its update
  // handler and 999 for want of any handler, while 203 stays enabled because it lies in the 200 to
  // 209 range.
  kr::afx::UpdateMenuCmdUI(&menu, &wnd, TRUE);
  EXPECT_TRUE(menu.GetMenuState(100, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(menu.GetMenuState(203, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(menu.GetMenuState(999, MF_BYCOMMAND) & MF_GRAYED);
  wnd.m_enableA = TRUE;
  kr::afx::UpdateMenuCmdUI(&menu, &wnd, TRUE);
  EXPECT_FALSE(menu.GetMenuState(100, MF_BYCOMMAND) & MF_GRAYED);
  // Without disabling items that have no handler they keep their state.
  menu.EnableMenuItem(999, MF_BYCOMMAND | MF_ENABLED);
  kr::afx::UpdateMenuCmdUI(&menu, &wnd, FALSE);
  EXPECT_FALSE(menu.GetMenuState(999, MF_BYCOMMAND) & MF_GRAYED);
}

// A command target without a window, showing that menu updates need only a message map. The id
// picks which CCmdUI call is tried.
class CStateTarget : public CCmdTarget {
 public:
  void OnUpdate(CCmdUI* ui) {
    if (ui->m_nID == 1) ui->SetCheck(1);
    // A radio mark is reported as MF_CHECKED too, so the test checks items 1 and 2 with the same
    // flag.
    if (ui->m_nID == 2) ui->SetRadio(TRUE);
    if (ui->m_nID == 3) ui->SetText("renamed");
    if (ui->m_nID == 4) ui->ContinueRouting();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CStateTarget, CCmdTarget)
  ON_UPDATE_COMMAND_UI_RANGE(1, 4, &CStateTarget::OnUpdate)
END_MESSAGE_MAP()

TEST_F(AfxWnd, CmdUiStatesReachMenuItems) {
  CStateTarget target;
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  for (UINT id = 1; id <= 4; ++id) menu.AppendMenu(MF_STRING, id, "item");
  kr::afx::UpdateMenuCmdUI(&menu, &target, FALSE);
  EXPECT_TRUE(menu.GetMenuState(1, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(menu.GetMenuState(2, MF_BYCOMMAND) & MF_CHECKED);
  CString text;
  menu.GetMenuString(3, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "renamed");
  // ContinueRouting: the handler ran but the update counts as not handled.
  CCmdUI ui;
  // No menu is set because the branch for id 4 touches no item; only the routing result matters.
  ui.m_nID = 4;
  EXPECT_FALSE(target.OnCmdMsg(4, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr));
  ui.m_nID = 1;
  ui.m_pMenu = &menu;
  // Ids 1 to 4 were appended in order, so position 0 is the item with id 1. SetCheck works on the
  // item at this position of m_pMenu.
  ui.m_nIndex = 0;
  EXPECT_TRUE(target.OnCmdMsg(1, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr));
}

// A child control that handles its own notifications.
class CSelfHandlingChild : public CWnd {
 public:
  // Inverted for the handler's return value: FALSE here returns TRUE, which ends the handling at
  // the child.
  BOOL m_passOn = FALSE;

 protected:
  afx_msg void OnReflectedNotify(NMHDR*, LRESULT* result) {
    Log("child notify");
    *result = 9;
  }
  afx_msg BOOL OnReflectedClick() {
    Log("child click");
    return !m_passOn;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfHandlingChild, CWnd)
  ON_NOTIFY_REFLECT(-2, &CSelfHandlingChild::OnReflectedNotify)
  ON_CONTROL_REFLECT_EX(0, &CSelfHandlingChild::OnReflectedClick)
END_MESSAGE_MAP()

TEST_F(AfxWnd, NotificationsAreReflectedToTheChildFirst) {
  CProbeWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CSelfHandlingChild reflecting;
  // Shares id 301 with the parent's ON_NOTIFY entry, so both could answer and the log tells which
  // one did.
  ASSERT_TRUE(reflecting.Create(nullptr, "r", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 301));
  CWnd plain;
  ASSERT_TRUE(plain.Create(nullptr, "p", WS_VISIBLE, CRect(0, 10, 10, 20), &parent, 302));

  // The window handle in the structure says which child is to be offered the notification first;
  // the id is what the parent's map is searched by.
  NMHDR hdr{reflecting.m_hWnd, 301, (UINT)-2};
  g_log.clear();
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 301, (LPARAM)&hdr), 9);
  EXPECT_EQ(g_log, std::vector<std::string>{"child notify"});

  // From a child without a reflected handler the parent's entry runs.
  NMHDR hdr2{plain.m_hWnd, 301, (UINT)-2};
  g_log.clear();
  // The second structure keeps id 301 although this child was created with 302. The parent's entry
  // therefore matches as before, and only the sending window differs.
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 301, (LPARAM)&hdr2), 7);
  EXPECT_EQ(g_log, std::vector<std::string>{"notify 301 -2"});

  // ON_CONTROL_REFLECT_EX: returning FALSE lets the parent handle it too.
  g_log.clear();
  // Id 300 selects the parent's ON_BN_CLICKED entry, while the child is found by the handle in
  // lParam, its own id being 301. Code 0 is BN_CLICKED.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(300, 0), (LPARAM)reflecting.m_hWnd);
  EXPECT_EQ(g_log, std::vector<std::string>{"child click"});
  reflecting.m_passOn = TRUE;
  g_log.clear();
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(300, 0), (LPARAM)reflecting.m_hWnd);
  EXPECT_EQ(g_log, (std::vector<std::string>{"child click", "clicked"}));
}

// Has to be created with new, since it deletes itself once its window is gone. The count is static
// so that it can be read after the object no longer exists.
class CSelfDeleting : public CWnd {
 public:
  static int s_deleted;
  ~CSelfDeleting() override { ++s_deleted; }

 protected:
  void PostNcDestroy() override { delete this; }
};
int CSelfDeleting::s_deleted = 0;

// The 5 is a mark that this procedure was reached, both before and through a subclassing object.
LRESULT CALLBACK RawProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP_PING + 1) return 5;
  return DefWindowProcA(h, m, w, l);
}

TEST_F(AfxWnd, HandleMapsTemporariesSubclassingAndSelfDelete) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = RawProc;
  wc.lpszClassName = "KrAfxRawTest";
  RegisterClassA(&wc);
  HWND raw = CreateWindowExA(0, "KrAfxRawTest", "raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(raw, nullptr);
  // FromHandlePermanent only looks up and creates nothing; FromHandle below makes a temporary
  // object when it finds none.
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
  CWnd* temp = CWnd::FromHandle(raw);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->m_hWnd, raw);
  EXPECT_EQ(CWnd::FromHandle(raw), temp) << "one temporary object per handle";
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  // temp dangles from here on. Clearing the map also leaves the handle with no wrapper before it
  // is attached to a permanent object.
  CWnd::DeleteTempMap();

  // Subclassing: messages go through the object, unmapped ones to the old procedure.
  CProbeWnd sub;
  ASSERT_TRUE(sub.SubclassWindow(raw));
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), &sub);
  g_log.clear();
  EXPECT_EQ(::SendMessageA(raw, WM_APP_PING, 8, 9), 42);
  EXPECT_EQ(g_log, std::vector<std::string>{"ping 8 9"});
  EXPECT_EQ(::SendMessageA(raw, WM_APP_PING + 1, 0, 0), 5) << "unmapped: the old procedure";
  // The unnamed object is destroyed at the end of this statement. As it never got the handle, raw
  // must survive that, and the next lines still use it.
  EXPECT_FALSE(CWnd().SubclassWindow(raw)) << "a window has one permanent object";
  // Detaches the object and puts RawProc back, so the ping sent next leaves no log line.
  EXPECT_EQ(sub.UnsubclassWindow(), raw);
  g_log.clear();
  ::SendMessageA(raw, WM_APP_PING, 1, 1);
  EXPECT_TRUE(g_log.empty());
  // Needed because sub gave the handle up and its destructor will not destroy the window.
  DestroyWindow(raw);

  // PostNcDestroy deletes heap windows such as frames and views.
  CSelfDeleting::s_deleted = 0;
  auto* self = new CSelfDeleting;
  ASSERT_TRUE(self->CreateEx(0, nullptr, "self", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // Copied out first: self is deleted during DestroyWindow and must not be read after it.
  HWND h = self->m_hWnd;
  ::DestroyWindow(h);
  EXPECT_EQ(CSelfDeleting::s_deleted, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);

  // Deleting the object destroys its window.
  auto* owned = new CWnd;
  ASSERT_TRUE(owned->CreateEx(0, nullptr, "owned", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  h = owned->m_hWnd;
  // The destructor of an object that still holds a window destroys that window, so no separate
  // DestroyWindow is needed.
  delete owned;
  EXPECT_FALSE(::IsWindow(h));
  CWnd* volatile none = nullptr;
  EXPECT_EQ(none->GetSafeHwnd(), nullptr);
}

TEST_F(AfxWnd, PreCreateWindowShapesTheWindowAndRegisteredClassesAreShared) {
  struct CShaped : CWnd {
    // Runs before the window exists and may change what CreateEx was given: the width of 10
    // becomes 77, the border is added and the class name replaced.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
      cs.style |= WS_BORDER;
      cs.cx = 77;
      // A class brush given as a system colour is its index plus one, so that index 0 is not taken
      // for no brush.
      cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr, (HBRUSH)(COLOR_BTNFACE + 1));
      return TRUE;
    }
  } shaped;
  ASSERT_TRUE(shaped.CreateEx(0, nullptr, "shaped", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  CRect rc;
  shaped.GetWindowRect(&rc);
  EXPECT_EQ(rc.Width(), 77);
  EXPECT_TRUE(shaped.GetStyle() & WS_BORDER);
  // The name is derived from the arguments: equal ones find the class already registered,
  // different styles get a class of their own.
  EXPECT_STREQ(AfxRegisterWndClass(CS_DBLCLKS, nullptr, (HBRUSH)(COLOR_BTNFACE + 1)),
               AfxRegisterWndClass(CS_DBLCLKS, nullptr, (HBRUSH)(COLOR_BTNFACE + 1)));
  EXPECT_STRNE(AfxRegisterWndClass(0), AfxRegisterWndClass(CS_DBLCLKS));

  // Child geometry and centring inside the parent's client area.
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, "c", WS_VISIBLE, CRect(0, 0, 20, 10), &shaped, 5));
  EXPECT_EQ(shaped.GetDlgItem(5), &child);
  EXPECT_EQ(child.GetDlgCtrlID(), 5);
  child.CenterWindow();
  CRect client, crc;
  shaped.GetClientRect(&client);
  child.GetWindowRect(&crc);
  // GetWindowRect gives screen coordinates, while the centre is computed in the parent's client
  // area, so the two must be brought to one origin.
  shaped.ScreenToClient(&crc);
  // With a one-pixel border on each side the client area is 75 wide, and (75 - 20) / 2 gives 27.
  // The integer division drops the half pixel.
  EXPECT_EQ(crc.left, (client.Width() - 20) / 2);
  EXPECT_EQ(crc.top, (client.Height() - 10) / 2);
}

}  // namespace

namespace {

// A child that handles its own scrolls and colours (reflected) beside a parent that may
// handle them too, and may pass them on to its default handling.
class CScrollingChild : public CWnd {
 protected:
  afx_msg void HScroll(UINT code, UINT) { Log("child hscroll %u", code); }
  // White here and black in the parent, so the returned brush alone tells whose answer reached the
  // sender.
  afx_msg HBRUSH CtlColor(CDC*, UINT) {
    Log("child ctlcolor");
    return (HBRUSH)GetStockObject(WHITE_BRUSH);
  }
  afx_msg void DrawItem(LPDRAWITEMSTRUCT) { Log("child drawitem"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CScrollingChild, CWnd)
  ON_WM_HSCROLL_REFLECT()
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

class CScrollParent : public CWnd {
 public:
  // Calling the CWnd version of a handler is what offers the message to the child. Without that
  // call the parent's handler is the last one to run.
  bool m_passOn = false;

 protected:
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    Log("parent hscroll %u", code);
    if (m_passOn) CWnd::OnHScroll(code, pos, bar);
  }
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type) {
    Log("parent ctlcolor");
    return m_passOn ? CWnd::OnCtlColor(dc, wnd, type) : (HBRUSH)GetStockObject(BLACK_BRUSH);
  }
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    Log("parent drawitem");
    if (m_passOn) CWnd::OnDrawItem(id, dis);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CScrollParent, CWnd)
  ON_WM_HSCROLL()
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

}  // namespace

// As the framework orders them: the parent's handler first; the child's reflected one from
// the parent's default handling, or at once when the parent has no handler.
TEST_F(AfxWnd, ScrollColourAndDrawMessagesReachTheParentsMapBeforeTheChild) {
  CScrollParent handling;
  ASSERT_TRUE(handling.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  // A bare CWnd has no entries for these messages, so the child's reflected handlers are reached
  // at once.
  CWnd silent;
  ASSERT_TRUE(silent.CreateEx(0, nullptr, "silent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  // Declared after both parents and so destroyed before them, while their parent windows still
  // exist.
  CScrollingChild inHandling, inSilent;
  ASSERT_TRUE(inHandling.Create(nullptr, "c", WS_VISIBLE, CRect(0, 0, 10, 10), &handling, 401));
  ASSERT_TRUE(inSilent.Create(nullptr, "c", WS_VISIBLE, CRect(0, 0, 10, 10), &silent, 401));
  HDC dc = ::GetDC(inHandling.m_hWnd);
  struct Case {
    const char* what;
    CWnd* parent;
    bool passOn;
    UINT msg;
    std::vector<std::string> log;
  } cases[] = {
      {"scroll, parent handles", &handling, false, WM_HSCROLL, {"parent hscroll 1"}},
      {"scroll, parent passes on", &handling, true, WM_HSCROLL, {"parent hscroll 1", "child hscroll 1"}},
      {"scroll, no parent handler", &silent, false, WM_HSCROLL, {"child hscroll 1"}},
      {"colour, parent handles", &handling, false, WM_CTLCOLOREDIT, {"parent ctlcolor"}},
      {"colour, parent passes on", &handling, true, WM_CTLCOLOREDIT, {"parent ctlcolor", "child ctlcolor"}},
      {"colour, no parent handler", &silent, false, WM_CTLCOLOREDIT, {"child ctlcolor"}},
      {"draw, parent handles", &handling, false, WM_DRAWITEM, {"parent drawitem"}},
      {"draw, parent passes on", &handling, true, WM_DRAWITEM, {"parent drawitem", "child drawitem"}},
      {"draw, no parent handler", &silent, false, WM_DRAWITEM, {"child drawitem"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew for each case because all cases share the one parent; it has no effect on the rows
    // that use silent.
    handling.m_passOn = c.passOn;
    HWND child = c.parent == &handling ? inHandling.m_hWnd : inSilent.m_hWnd;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 401;
    // WM_DRAWITEM carries the control's id and this structure but no handle of its own, so the
    // child is found through hwndItem.
    dis.hwndItem = child;
    g_log.clear();
    LRESULT r = 0;
    // SB_LINERIGHT is 1, the code that both scroll handlers log.
    if (c.msg == WM_HSCROLL) r = c.parent->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), (LPARAM)child);
    else if (c.msg == WM_DRAWITEM) r = c.parent->SendMessage(WM_DRAWITEM, 401, (LPARAM)&dis);
    else r = c.parent->SendMessage(c.msg, (WPARAM)dc, (LPARAM)child);
    EXPECT_EQ(g_log, c.log);
    // The last handler to run supplies the brush: black if that was the parent, white if the
    // child, including when the parent returns what its default handling got from the child.
    if (c.msg == WM_CTLCOLOREDIT)
      EXPECT_EQ((HGDIOBJ)r, GetStockObject(c.log.back() == "parent ctlcolor" ? BLACK_BRUSH : WHITE_BRUSH));
  }
  ::ReleaseDC(inHandling.m_hWnd, dc);
}

namespace {
TEST_F(AfxWnd, AChildsOwnerIsWhomItTellsAndLeavesItWhereItIs) {
  CWnd parent, other;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, "c", WS_VISIBLE, CRect(5, 5, 10, 10), &parent, 1));
  // For a child, the owner is only the window it reports to. The window tree stays as it was,
  // which the GetParent check confirms.
  child.SetOwner(&other);
  EXPECT_EQ(::GetParent(child.m_hWnd), parent.m_hWnd);
  ASSERT_NE(child.GetOwner(), nullptr);
  EXPECT_EQ(child.GetOwner()->m_hWnd, other.m_hWnd);
  // A top-level window's owner is still the window's own.
  CWnd popup;
  ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  popup.SetOwner(&parent);
  EXPECT_EQ(::GetWindow(popup.m_hWnd, GW_OWNER), parent.m_hWnd);
}
}  // namespace
