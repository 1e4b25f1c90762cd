// The thread's frame list, AfxSetWindowText and AfxCancelModes, and a main frame that makes
// its MDI client itself with the class name, style, id and first child id callers use.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "afxwin.h"
#include "kr/test/pump.h"

namespace {

// Walks the calling thread's list from GetHead through GetNext, so the result keeps the list's own
// order and depends on which thread asks.
std::vector<CFrameWnd*> Frames() {
  std::vector<CFrameWnd*> out;
  const CFrameWndList& list = AfxGetModuleThreadState()->m_frameList;
  for (CFrameWnd* f = list.GetHead(); f; f = list.GetNext(f)) out.push_back(f);
  return out;
}

int g_setText = 0, g_cancelMode = 0;
// Counting forwards to this single slot, so only one window at a time can be subclassed with it.
WNDPROC g_base = nullptr;
// Counts first and then passes the message on, so the window still changes its text or lets go of
// the capture as usual.
LRESULT CALLBACK Counting(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_SETTEXT) ++g_setText;
  if (m == WM_CANCELMODE) ++g_cancelMode;
  return CallWindowProcA(g_base, h, m, w, l);
}

}  // namespace

TEST(AfxFrameList, FramesOfTheThreadNewestFirstUntilDestroyed) {
  // Frames alive before the test stay out of the comparisons: new ones go to the front, so cutting
  // the vector to the size difference leaves this test's own.
  const std::vector<CFrameWnd*> before = Frames();
  auto* a = new CFrameWnd;
  auto* b = new CMDIFrameWnd;
  auto* c = new CFrameWnd;
  // Only c gets a window. That a and b are found as well shows that construction, not Create, puts
  // a frame in the list.
  ASSERT_TRUE(c->Create(nullptr, "c"));
  std::vector<CFrameWnd*> now = Frames();
  now.resize(now.size() - before.size());
  EXPECT_EQ(now, (std::vector<CFrameWnd*>{c, b, a}));
  delete b;  // from the middle
  c->DestroyWindow();  // a window's frame deletes itself when its window goes
  kr::test::PumpPending();
  now = Frames();
  now.resize(now.size() - before.size());
  EXPECT_EQ(now, std::vector<CFrameWnd*>{a});

  // Another thread's frames are in its own list, and one deleted after that thread ended
  // still leaves it.
  CFrameWnd* theirs = nullptr;
  bool listedThere = false;
  std::thread([&] {
    theirs = new CFrameWnd;
    // Evaluated on the new thread, so it reads that thread's state. The result is stored and
    // checked after join(), when both captured variables can be read from here.
    listedThere = AfxGetModuleThreadState()->m_frameList.GetHead() == theirs;
  }).join();
  EXPECT_TRUE(listedThere);
  // The main thread's newest frame is still a, so the other thread's frame did not enter this
  // list.
  EXPECT_EQ(Frames().front(), a);
  delete theirs;
  delete a;
  EXPECT_EQ(Frames(), before);
}

TEST(AfxHelpers, SetWindowTextOnlyWhenTheTextDiffers) {
  HWND h = ::CreateWindowExA(0, "Static", "same", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  // Counting needs g_base for every message it gets, so nothing may be sent to h between the swap
  // and this assignment.
  g_base = (WNDPROC)::SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)Counting);
  struct Case {
    const char* text;
    int sets;
  } cases[] = {{"same", 0}, {"Same", 1}, {"Same!", 1}, {"Same", 1}, {"", 1}, {nullptr, 0}, {"x", 1}};
  // The rows share one window, and each is compared with the text the row before it left. "Same"
  // after "same" counts one set because case matters, and null after "" counts none because null
  // stands for empty text.
  for (const Case& c : cases) {
    g_setText = 0;
    AfxSetWindowText(h, c.text);
    EXPECT_EQ(g_setText, c.sets) << (c.text ? c.text : "(null)");
    char buf[16];
    ::GetWindowTextA(h, buf, sizeof buf);
    EXPECT_STREQ(buf, c.text ? c.text : "");
  }
  ::DestroyWindow(h);
}

TEST(AfxHelpers, CancelModesEndsOtherWindowsCaptureAndDroppedList) {
  HWND top = ::CreateWindowExA(0, "Static", "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
  HWND holder = ::CreateWindowExA(0, "Static", "holder", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, nullptr, nullptr,
                                  nullptr);
  HWND other = ::CreateWindowExA(0, "Static", "other", WS_CHILD | WS_VISIBLE, 60, 0, 50, 20, top, nullptr, nullptr,
                                 nullptr);
  HWND combo = ::CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 40, 120, 100, top,
                                 nullptr, nullptr, nullptr);
  ASSERT_TRUE(top && holder && other && combo);
  // Only holder is subclassed, so g_cancelMode counts the cancel messages that holder gets and no
  // other window's.
  g_base = (WNDPROC)::SetWindowLongPtrA(holder, GWLP_WNDPROC, (LONG_PTR)Counting);
  ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "one");

  // The window that takes the click keeps its own capture.
  ::SetCapture(holder);
  g_cancelMode = 0;
  AfxCancelModes(holder);
  EXPECT_EQ(g_cancelMode, 0);
  EXPECT_EQ(::GetCapture(), holder);
  // A click meant for another window takes the capture away: holder gets exactly one
  // WM_CANCELMODE, and its default handling releases the mouse.
  AfxCancelModes(other);
  EXPECT_EQ(g_cancelMode, 1);
  EXPECT_EQ(::GetCapture(), nullptr);

  ::SetFocus(combo);
  ::SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  // While dropped, its list holds the mouse: clicks land there.
  HWND list = ::GetCapture();
  // The capture belongs to the dropped list, a window apart from the combo box, so AfxCancelModes
  // has to tell a click in that list from one elsewhere.
  ASSERT_TRUE(list && list != combo);
  AfxCancelModes(list);
  EXPECT_TRUE(::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << "a click in the list itself";
  EXPECT_EQ(::GetCapture(), list);
  AfxCancelModes(other);
  EXPECT_FALSE(::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  ::DestroyWindow(top);
  kr::test::PumpPending();
}

namespace {
// A main frame that makes its client as the quote client's does.
class CClientFrame : public CMDIFrameWnd {
 public:
  // Has to be set before Create, because CreateClient reads it while the frame's window is being
  // made.
  HMENU windowMenu = nullptr;
  BOOL CreateClient(LPCREATESTRUCT, CMenu*) override {
    // The menu that lists the open children, and the id the first child gets; later children count
    // up from it.
    CLIENTCREATESTRUCT ccs{windowMenu, 65280};
    // The lowest style bit is MDIS_ALLCHILDSTYLES, which the check on child B's missing caption
    // depends on.
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "mdiclient", nullptr, 0x56000001, 0, 0, 0, 0, m_hWnd,
                                        (HMENU)(UINT_PTR)59648, AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
  }
};
}  // namespace

TEST(AfxMdiClient, FrameMadeClientListsChildrenFromItsFirstId) {
  CMenu bar, window;
  bar.CreateMenu();
  window.CreatePopupMenu();
  window.AppendMenu(MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
  // Read before Detach below, which leaves the CMenu without a handle. Detaching also hands the
  // popup to the bar, and later the bar to the window, so the CMenu destructors do not destroy
  // menus still in use.
  HMENU windowMenu = window.m_hMenu;
  bar.AppendMenu(MF_POPUP, (UINT_PTR)window.Detach(), "&Window");
  auto* main = new CClientFrame;
  main->windowMenu = windowMenu;
  ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
  ::SetMenu(main->m_hWnd, bar.Detach());
  HWND client = main->m_hWndMDIClient;
  char cls[32] = {};
  ::GetClassNameA(client, cls, sizeof cls);
  // Class names match without regard to case, so "mdiclient" finds the class, while GetClassNameA
  // returns the spelling it was registered with.
  EXPECT_STREQ(cls, "MDIClient");
  EXPECT_EQ(::GetDlgCtrlID(client), 59648);

  // MDIS_ALLCHILDSTYLES: a child keeps exactly its styles.
  auto* a = new CMDIChildWnd;
  auto* b = new CMDIChildWnd;
  ASSERT_TRUE(a->Create(nullptr, "A", WS_CHILD | WS_VISIBLE | WS_CAPTION, CFrameWnd::rectDefault, main));
  ASSERT_TRUE(b->Create(nullptr, "B", WS_CHILD | WS_VISIBLE, CFrameWnd::rectDefault, main));
  EXPECT_EQ(::GetParent(b->m_hWnd), client);
  // B asked for no caption, system menu or sizing border, and none may be added for it.
  EXPECT_EQ(b->GetStyle() & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME), 0u);
  EXPECT_EQ(main->MDIGetActive(), b);

  std::vector<UINT> ids;
  for (int i = 0, n = ::GetMenuItemCount(windowMenu); i < n; ++i) ids.push_back(::GetMenuItemID(windowMenu, i));
  // The 0 is the separator between the menu's own item and the children, which follow in the order
  // they were created: A is 65280 and B is 65281.
  EXPECT_EQ(ids, (std::vector<UINT>{ID_WINDOW_CASCADE, 0, 65280, 65281}));
  // Sent to the frame, not the client: the frame has to pass a child's id on so that A becomes
  // active in place of B.
  main->SendMessage(WM_COMMAND, 65280);
  EXPECT_EQ(main->MDIGetActive(), a);
  EXPECT_EQ((HWND)::SendMessageA(client, WM_MDIGETACTIVE, 0, 0), a->m_hWnd);
  main->DestroyWindow();
  kr::test::PumpPending();
}
