/*
 * Drives the window layer through Win32 calls and a few kr::ui internals, checking destruction
 * order, z-order, texts, extra bytes, subclassing, geometry, hit tests, hooks and handle values.
 * Make registers the test class on first use and creates a window of it, and the class procedure
 * appends selected messages to a shared log. Tests that read the log clear it just before the step
 * they examine, so messages from creation do not count. The last two tests work as a pair: one
 * starts the other in a child process and compares the line it prints.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "kr/test/child_test.h"
#include "kr/ui_internal.h"
#include "win/winuser.h"

namespace {
// Shared by the windows of the class and not locked. The one test with a second thread makes and
// destroys no window on the main thread until it has joined the other.
std::vector<std::string> g_log;

// Called from within WM_DESTROY and WM_NCDESTROY, so a window's text has to stay readable up to
// its last message.
std::string Name(HWND h) {
  char buf[64];
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

LRESULT CALLBACK LogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_DESTROY: g_log.push_back("destroy " + Name(h)); break;
    case WM_NCDESTROY: g_log.push_back("ncdestroy " + Name(h)); break;
    case WM_CREATE: g_log.push_back("create"); break;
    // WM_SIZE carries the client size, width in the low word and height in the high word, so
    // borders are already taken off.
    case WM_SIZE: g_log.push_back("size " + std::to_string(LOWORD(l)) + "x" + std::to_string(HIWORD(l))); break;
    case WM_MOVE: g_log.push_back("move"); break;
    default: break;
  }
  // Logged messages still get the default handling, so logging does not change how the windows
  // behave.
  return DefWindowProc(h, m, w, l);
}

// Answers WM_USER itself and passes the rest to the procedure kept in the window's "old" property,
// which spares a global for the old pointer.
LRESULT CALLBACK Subclass(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) return 1234;
  return CallWindowProc((WNDPROC)GetProp(h, "old"), h, m, w, l);
}

void Register() {
  // The static initialiser runs once however many windows are made; registering the same name
  // again would be refused.
  static bool done = [] {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = "TreeTest";
    // Sixteen extra bytes give offsets 0 to 15, the bounds that the SetWindowLongPtr checks rely
    // on.
    wc.cbWndExtra = 16;
    return RegisterClassEx(&wc) != 0;
  }();
  (void)done;
}

// The parent argument acts as the owner when the style is WS_POPUP. For a child the menu argument
// carries the control id; with id 0 it is null, meaning no menu for a top-level window.
HWND Make(const char* name, DWORD style, HWND parent, int x, int y, int w, int h, int id = 0) {
  Register();
  return CreateWindowEx(0, "TreeTest", name, style, x, y, w, h, parent, (HMENU)(UINT_PTR)id, nullptr, nullptr);
}
}  // namespace

TEST(Windows, DestroyingAParentDestroysChildrenFirstEachGettingDestroyOnce) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW, nullptr, 10, 10, 300, 200);
  HWND a = Make("a", WS_CHILD | WS_VISIBLE, top, 0, 0, 50, 50, 1);
  HWND b = Make("b", WS_CHILD | WS_VISIBLE, a, 0, 0, 10, 10, 2);
  HWND owned = Make("owned", WS_POPUP, top, 0, 0, 10, 10);
  g_log.clear();
  EXPECT_TRUE(DestroyWindow(top));
  // Owned windows go first and completely. Then WM_DESTROY runs from the parent down, and
  // WM_NCDESTROY from the deepest child back up.
  std::vector<std::string> want = {"destroy owned", "ncdestroy owned", "destroy top", "destroy a",
                                   "destroy b",     "ncdestroy b",     "ncdestroy a", "ncdestroy top"};
  EXPECT_EQ(g_log, want);
  for (HWND h : {top, a, b, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

// A thread remembers its last look-ups of its own windows: a window destroyed since is
// gone at once, one made since is found, and another thread's window is looked up afresh.
TEST(Windows, RecordLookUpsEndWithTheirWindows) {
  HWND a = Make("a", WS_POPUP, nullptr, 0, 0, 10, 10);
  HWND b = Make("b", WS_POPUP, nullptr, 0, 0, 10, 10);
  ASSERT_TRUE(kr::ui::GetWindowRecord(b));
  // Held past the window's end, as a caller in the middle of a message holds it.
  const auto held = kr::ui::GetWindowRecord(a);
  ASSERT_TRUE(held);
  EXPECT_TRUE(DestroyWindow(a));
  // The record is still held here, yet the handle must no longer lead to it.
  EXPECT_EQ(kr::ui::GetWindowRecord(a), nullptr);
  EXPECT_EQ(kr::ui::GetWindowRecord(b)->hwnd, b);
  HWND c = Make("c", WS_POPUP, nullptr, 0, 0, 10, 10);
  EXPECT_EQ(kr::ui::GetWindowRecord(c)->hwnd, c);

  HWND theirs = nullptr;
  std::mutex mu;
  std::condition_variable cv;
  // Hand-over between the threads, guarded by mu together with theirs: 1 means the other thread's
  // window exists, 2 means the main thread has looked it up.
  int step = 0;
  std::thread other([&] {
    HWND w = Make("theirs", WS_POPUP, nullptr, 0, 0, 10, 10);
    EXPECT_EQ(kr::ui::GetWindowRecord(w)->hwnd, w);
    std::unique_lock<std::mutex> lock(mu);
    theirs = w;
    step = 1;
    cv.notify_all();
    // Waiting releases the mutex so the main thread can look. The window is then destroyed here
    // because DestroyWindow works only on the thread that created the window.
    cv.wait(lock, [&] { return step == 2; });
    EXPECT_TRUE(DestroyWindow(w));
  });
  {
    std::unique_lock<std::mutex> lock(mu);
    cv.wait(lock, [&] { return step == 1; });
    // Looked up while alive, so the null result after the join shows that nothing remembered from
    // this call is handed out.
    EXPECT_EQ(kr::ui::GetWindowRecord(theirs)->hwnd, theirs);
    step = 2;
    cv.notify_all();
  }
  other.join();
  EXPECT_EQ(kr::ui::GetWindowRecord(theirs), nullptr);
  for (HWND h : {b, c}) EXPECT_TRUE(DestroyWindow(h));
  EXPECT_EQ(kr::ui::GetWindowRecord(b), nullptr);
}

TEST(Windows, TreeOrderTextsWordsAndSubclassing) {
  HWND top = Make("top", WS_POPUP, nullptr, 0, 0, 300, 200);
  HWND c1 = Make("c1", WS_CHILD, top, 0, 0, 10, 10, 11);
  HWND c2 = Make("c2", WS_CHILD, top, 0, 0, 10, 10, 12);
  // New children go on top of the z-order.
  EXPECT_EQ(GetWindow(top, GW_CHILD), c2);
  EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c1);
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), nullptr);
  // With SWP_NOMOVE and SWP_NOSIZE the four zeros are ignored and the z-order alone changes.
  SetWindowPos(c1, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c1);
  EXPECT_EQ(GetParent(c1), top);
  EXPECT_EQ(GetDlgItem(top, 12), c2);
  EXPECT_EQ(GetDlgCtrlID(c2), 12);
  EXPECT_TRUE(IsChild(top, c2));
  // The class is given in lower case on purpose: class names match without regard to case.
  EXPECT_EQ(FindWindowEx(top, nullptr, "treetest", "c2"), c2);

  char cls[8];
  EXPECT_EQ(GetClassName(c1, cls, sizeof cls), 7);
  EXPECT_STREQ(cls, "TreeTes");  // truncated to the buffer
  SetWindowText(c1, "新名字");
  char text[3];
  // The three characters count as two bytes each, hence 6. A buffer of 3 then holds one whole
  // character, 2 bytes, and the terminator.
  EXPECT_EQ(GetWindowTextLength(c1), 6);
  EXPECT_EQ(GetWindowText(c1, text, sizeof text), 2);

  SetWindowLongPtr(c1, 8, 0x1122334455667788LL);
  EXPECT_EQ(GetWindowLongPtr(c1, 8), 0x1122334455667788LL);
  // Offset 12 is the upper half of the value stored at 8: in little-endian order its bytes are 44
  // 33 22 11, which read as 0x11223344.
  EXPECT_EQ(GetWindowLong(c1, 12), 0x11223344);
  EXPECT_EQ(GetWindowLongPtr(c1, 9), 0);  // eight bytes from 9 run past the extra bytes
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
  SetWindowLongPtr(c1, GWLP_USERDATA, 77);
  EXPECT_EQ(GetWindowLongPtr(c1, GWLP_USERDATA), 77);

  WNDPROC old = (WNDPROC)SetWindowLongPtr(c1, GWLP_WNDPROC, (LONG_PTR)Subclass);
  SetProp(c1, "old", (HANDLE)old);
  EXPECT_EQ(SendMessage(c1, WM_USER, 0, 0), 1234);
  EXPECT_EQ(SendMessage(c1, WM_GETTEXTLENGTH, 0, 0), 6);  // passed on to the old procedure
  // Property names ignore case too, and RemoveProp hands back the stored value.
  EXPECT_EQ(RemoveProp(c1, "OLD"), (HANDLE)old);

  std::vector<HWND> seen;
  // The callback has no captures, so it can convert to a plain function pointer; the vector
  // travels through the LPARAM. Returning TRUE keeps the enumeration going.
  EnumChildWindows(top, [](HWND h, LPARAM p) { ((std::vector<HWND>*)p)->push_back(h); return TRUE; }, (LPARAM)&seen);
  EXPECT_EQ(seen.size(), 2u);
  DestroyWindow(top);
}

// A popup its frame owns (a modal window over the frame) stays above the frame when the
// frame is raised, as does what the popup owns in turn.
TEST(Windows, OwnedPopupsStayAboveTheirRaisedOwner) {
  HWND frame = Make("frame", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 300, 200);
  HWND popup = Make("popup", WS_POPUP | WS_VISIBLE, frame, 10, 10, 100, 80);
  HWND inner = Make("inner", WS_POPUP | WS_VISIBLE, popup, 20, 20, 40, 30);
  HWND other = Make("other", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 50, 50);
  EXPECT_EQ(GetWindow(other, GW_HWNDNEXT), inner) << "made last, on top";
  // Raising the frame must lift the whole chain, giving inner, popup, frame, other from the top.
  // Raising the popup afterwards must leave that order as it is.
  for (HWND raise : {frame, popup}) {
    SetWindowPos(raise, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(inner, GW_HWNDNEXT), popup);
    EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), frame);
    EXPECT_EQ(GetWindow(frame, GW_HWNDNEXT), other) << "the unowned window went below";
  }
  SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  bool popupSeen = false;
  // Walks down from the topmost window and stops at the frame, so popupSeen becomes true only if
  // the popup lies above it.
  for (HWND h = GetWindow(other, GW_HWNDFIRST); h && h != frame; h = GetWindow(h, GW_HWNDNEXT))
    popupSeen = popupSeen || h == popup;
  EXPECT_TRUE(popupSeen) << "the popup stays above its frame at the bottom too";
  DestroyWindow(other);
  DestroyWindow(frame);
}

TEST(Windows, GeometryFrameClientAndMessagesOnMove) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW, nullptr, 100, 50, 400, 300);
  RECT wr, cr;
  GetWindowRect(top, &wr);
  GetClientRect(top, &cr);
  EXPECT_EQ(wr.left, 100);
  EXPECT_EQ(wr.right, 500);
  // Thick frame 4 on each side and a 19-pixel caption.
  EXPECT_EQ(cr.right, 400 - 8);
  EXPECT_EQ(cr.bottom, 300 - 8 - 19);
  // The reverse of the client size: 392 by 273 must grow back to 400 by 300.
  RECT adj{0, 0, cr.right, cr.bottom};
  AdjustWindowRectEx(&adj, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(adj.right - adj.left, 400);
  EXPECT_EQ(adj.bottom - adj.top, 300);

  HWND child = Make("child", WS_CHILD | WS_VISIBLE | WS_BORDER, top, 10, 20, 50, 40);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  // Window left, frame, the child's x within the parent's client area, then the child's own
  // border: 115.
  EXPECT_EQ(p.x, 100 + 4 + 10 + 1);
  EXPECT_EQ(p.y, 50 + 4 + 19 + 20 + 1);
  POINT q{5, 5};
  MapWindowPoints(child, top, &q, 1);
  // Between two client areas the parent's frame plays no part; the child's position and border
  // alone are added, giving 16.
  EXPECT_EQ(q.x, 5 + 10 + 1);
  ScreenToClient(child, &p);
  EXPECT_EQ(p.x, 0);

  g_log.clear();
  MoveWindow(child, 30, 20, 60, 40, TRUE);
  // The outer 60 by 40 loses a one-pixel border on each side.
  EXPECT_EQ(g_log, (std::vector<std::string>{"move", "size 58x38"}));
  g_log.clear();
  SetWindowPos(child, nullptr, 30, 20, 60, 40, SWP_NOZORDER);
  EXPECT_TRUE(g_log.empty());  // nothing changed, nothing told
  // The window was created without WS_VISIBLE and must be shown before WindowFromPoint can find it
  // or its child.
  ShowWindow(top, SW_SHOWNA);
  // The 23 is the 4-pixel frame plus the 19-pixel caption, so the point lies 5 pixels inside the
  // child's outer corner.
  POINT inChild{100 + 4 + 30 + 5, 50 + 23 + 20 + 5};
  EXPECT_EQ(WindowFromPoint(inChild), child);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{35, 25}), child);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{1, 1}), top);
  // WM_NCHITTEST takes screen coordinates: 10 pixels below the top edge is past the frame and
  // within the caption, while 1 pixel from the left edge is still frame.
  EXPECT_EQ(SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(100 + 200, 50 + 10)), HTCAPTION);
  EXPECT_EQ(SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(100 + 1, 50 + 150)), HTLEFT);
  EXPECT_EQ(SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(100 + 200, 50 + 150)), HTCLIENT);

  ShowWindow(top, SW_MAXIMIZE);
  GetWindowRect(top, &wr);
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(wr.right - wr.left, work.right - work.left);
  EXPECT_TRUE(IsZoomed(top));
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &wr);
  EXPECT_EQ(wr.left, 100);
  EXPECT_EQ(wr.right, 500);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  DestroyWindow(top);
}

TEST(Windows, CreationRefusalsAndHooksForOtherParts) {
  Register();
  EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CANNOT_FIND_WND_CLASS);
  EXPECT_EQ(CreateWindow("TreeTest", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  WNDCLASS dup{};
  dup.lpfnWndProc = LogProc;
  // Differs from the registered name in case alone, so it must count as a duplicate.
  dup.lpszClassName = "treetest";
  EXPECT_EQ(RegisterClass(&dup), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);

  std::vector<HWND> created, destroyed;
  int a = kr::ui::AddCreateHook([&](HWND h, const CREATESTRUCTA& cs) {
    EXPECT_STREQ(cs.lpszName, "hooked");
    // The record must already exist when the create hook runs, so hooks can look the window up.
    EXPECT_NE(kr::ui::GetWindowRecord(h), nullptr);
    created.push_back(h);
  });
  int b = kr::ui::AddDestroyHook([&](HWND h) { destroyed.push_back(h); });
  HWND w = Make("hooked", WS_POPUP, nullptr, 0, 0, 5, 5);
  DestroyWindow(w);
  // The hooks refer to local vectors, so they have to be removed before the test returns.
  kr::ui::RemoveHook(a);
  kr::ui::RemoveHook(b);
  EXPECT_EQ(created, std::vector<HWND>{w});
  EXPECT_EQ(destroyed, std::vector<HWND>{w});
}

// Run by the test below in a process of its own whose session hands out the first range of
// handles: none of its windows is the desktop's handle, and each maps its points.
TEST(WindowHandles, DISABLED_FirstRange) {
  std::string out = "windows";
  for (int i = 0; i < 8; ++i) {
    HWND h = CreateWindowA("Static", "", WS_POPUP, 10 * i, 20, 50, 30, nullptr, nullptr, nullptr, nullptr);
    POINT p{1, 2};
    MapWindowPoints(h, HWND_DESKTOP, &p, 1);
    // Without a border the client origin is the window's corner: for i = 3 the point (1, 2) must
    // map to (31, 22).
    bool ok = h && h != GetDesktopWindow() && p.x == 10 * i + 1 && p.y == 22;
    out += ok ? " ok" : " bad";
  }
  printf("%s\n", out.c_str());
  fflush(stdout);
}

TEST(WindowHandles, NoWindowIsGivenTheDesktopsHandle) {
  char dir[] = "/tmp/kr-handles-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string line;
  {
    // The fresh runtime directory gives the child its own session. The test is named in full
    // because its DISABLED_ prefix keeps it out of ordinary runs.
    kr::test::ChildTest child("WindowHandles.DISABLED_FirstRange", std::string("XDG_RUNTIME_DIR='") + dir + "'");
    ASSERT_TRUE(child.Started());
    line = child.WaitFor("windows");
  }
  // The inner scope has ended the child object by now, so the directory is removed after its use.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(line, "windows ok ok ok ok ok ok ok ok\n");
}
