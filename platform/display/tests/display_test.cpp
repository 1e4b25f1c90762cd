// gtest first: the X headers define macros (None, Bool) that its names collide with.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <errno.h>
#include <png.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "kr/display.h"
#include "kr_test_support.h"
#include "x_peer.h"
#include "xvfb_server.h"

namespace kr::display {
namespace {

using kr::test::FakeManager;
using kr::test::PeerView;
using kr::test::TopWindowNamed;
using kr::test::TopWindows;

// Drives the headless and X11 backends through the shared Backend interface and checks their
// surfaces, reported input, window properties and present counters. A test paints a surface with a
// pattern computed from coordinates and a seed, presents it, and for X11 reads the window back
// over a second client connection, so the check rests on what the server holds and not on the
// backend's own word. That peer also plays the user and the window manager, while RecordingSink
// turns the backend's callbacks into strings to match. Requests on two X connections have no order
// between them, which is why Settle is called before several of the read-backs. X11 checks are
// skipped when no Xvfb server starts.
HWND H(uintptr_t v) { return reinterpret_cast<HWND>(v); }

// Fills the surface with a pattern in which blue depends on x, green on y and red on both, so a
// shifted, swapped or stale pixel shows up. Values wrap at 256. With seed 3, pixel (19,9) gets
// blue 19*7+3=136, green 9*5+3=48 and red (19^9)+3=29. Two seeds give pictures that differ at
// every pixel as long as they differ modulo 256.
void Paint(const Surface& s, uint32_t seed) {
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      uint8_t* p = s.bits + y * s.stride + x * 4;
      p[0] = static_cast<uint8_t>(x * 7 + seed);
      p[1] = static_cast<uint8_t>(y * 5 + seed);
      p[2] = static_cast<uint8_t>((x ^ y) + seed);
      p[3] = 0;
    }
}

// The host the window core will be: records what the backend reports.
struct RecordingSink : InputSink {
  // Callbacks in order of arrival. Tests match these strings literally, so changing a format here
  // means changing the expectations too.
  std::vector<std::string> log;
  // Text of key presses only; a release adds to log but not here.
  std::vector<std::string> keyTexts;
  void OnButton(HWND, Button b, bool down, int x, int y, unsigned) override {
    log.push_back("button " + std::to_string(static_cast<int>(b)) + (down ? " down " : " up ") +
                  std::to_string(x) + "," + std::to_string(y));
  }
  void OnMotion(HWND, int x, int y, unsigned) override {
    log.push_back("motion " + std::to_string(x) + "," + std::to_string(y));
  }
  void OnKey(HWND, bool down, unsigned vk, const std::string& text, unsigned) override {
    log.push_back("key " + std::to_string(vk) + (down ? " down" : " up"));
    if (down) keyTexts.push_back(text);
  }
  void OnConfigure(HWND, int, int, int w, int h) override {
    log.push_back("configure " + std::to_string(w) + "x" + std::to_string(h));
  }
  void OnExpose(HWND, const RECT& r) override {
    log.push_back("expose " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                  std::to_string(r.right) + "," + std::to_string(r.bottom));
  }
  void OnClose(HWND) override { log.push_back("close"); }
  void OnFocus(HWND, bool gained) override { log.push_back(gained ? "focus in" : "focus out"); }
  // True when an entry starts with prefix: rfind with position 0 can match only at the start.
  // "expose" therefore matches an expose of any rectangle.
  bool Saw(const std::string& prefix) const {
    for (auto& l : log)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

TEST(HeadlessDisplay, SurfacesResizeInvalidateAndCapture) {
  auto backend = CreateHeadlessBackend();
  RecordingSink sink;
  backend->SetInputSink(&sink);
  ASSERT_TRUE(backend->Create(H(0x10), 0, 0, 40, 30, "标题"));
  // A handle already in use is refused, and so is a zero width on the next line; neither may
  // disturb the first window.
  EXPECT_FALSE(backend->Create(H(0x10), 0, 0, 40, 30, "again"));
  EXPECT_FALSE(backend->Create(H(0x11), 0, 0, 0, 30, "empty"));
  Surface s = backend->GetSurface(H(0x10));
  ASSERT_NE(s.bits, nullptr);
  EXPECT_EQ(s.stride, 160);
  Paint(s, 3);
  // The pixel is copied out because the resize replaces the buffer. Column 19 is the last one that
  // survives a width of 20, and row 9 lies within both heights.
  uint8_t keep[4];
  std::copy(s.bits + 9 * s.stride + 19 * 4, s.bits + 9 * s.stride + 20 * 4, keep);

  // Resizing keeps the overlapping pixels and clears the new ones.
  ASSERT_TRUE(backend->Move(H(0x10), 5, 5, 20, 50));
  // Fetched again since the old bits pointer and stride of 160 died with the old buffer; the new
  // stride is 80.
  s = backend->GetSurface(H(0x10));
  EXPECT_EQ(s.width, 20);
  EXPECT_EQ(s.height, 50);
  EXPECT_EQ(0, std::memcmp(keep, s.bits + 9 * s.stride + 19 * 4, 4));
  // Row 45 did not exist at height 30. Had the pattern reached it, its green would be 45*5+3=228,
  // so zero proves that it was cleared.
  EXPECT_EQ(s.bits[45 * s.stride + 2 * 4 + 1], 0);

  // Reaches past both sides of the 20-pixel-wide surface; clamping gives 0,2,20,4, which is what
  // the sink must hear.
  RECT r{-5, 2, 100, 4};
  backend->Invalidate(H(0x10), &r);
  EXPECT_EQ(backend->Pump(0), 1);
  EXPECT_EQ(sink.log, std::vector<std::string>{"expose 0,2,20,4"});
  // The first pump used up the invalidation, so a second one has nothing to deliver.
  EXPECT_EQ(backend->Pump(0), 0);

  // A capture is a PNG of the surface's colours.
  SetCurrent(std::move(backend));
  std::string path = kr::test::TestRoot() + "/cap.png";
  ASSERT_TRUE(CaptureWindow(H(0x10), path.c_str()));
  EXPECT_FALSE(CaptureWindow(H(0x99), (kr::test::TestRoot() + "/none.png").c_str()));
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str()));
  // Set between the two libpng calls: it asks for conversion to the surface's byte order, and
  // PNG_IMAGE_SIZE below depends on it.
  img.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
  ASSERT_EQ(img.width, 20u);
  ASSERT_EQ(img.height, 50u);
  // The backend was moved into SetCurrent, so the local pointer is empty from there on and the
  // window is reached through Current().
  s = Current().GetSurface(H(0x10));
  // Only the three colour bytes are compared; the surface's fourth byte is padding that Paint sets
  // to 0, not an alpha value.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 20; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(px[(y * 20 + x) * 4 + c], s.bits[y * s.stride + x * 4 + c]) << x << "," << y;
  Current().Destroy(H(0x10));
  EXPECT_EQ(Current().GetSurface(H(0x10)).bits, nullptr);
}

TEST(HeadlessDisplay, CurrentIsHeadlessUnlessX11IsAskedFor) {
  // Clears both the variable and any backend an earlier test installed in this process, so that
  // Current() has to choose by itself.
  unsetenv("KR_DISPLAY");
  SetCurrent(nullptr);
  EXPECT_STREQ(Current().name(), "headless");
}

TEST(X11Display, WindowShowsItsSurfaceAndReportsInput) {
  kr::test::Xvfb server;
  if (server.name().empty()) GTEST_SKIP() << "Xvfb is not available; the X11 display is not tested";
  auto backend = CreateX11Backend(server.name().c_str());
  ASSERT_NE(backend, nullptr);
  RecordingSink sink;
  backend->SetInputSink(&sink);
  const HWND hwnd = H(0x20);
  ASSERT_TRUE(backend->Create(hwnd, 10, 10, 64, 48, "行情"));
  backend->Show(hwnd, true);
  // X discards drawing into a window that is not yet mapped, so the expose is awaited before
  // presenting. The bound turns a missing event into a failed assertion instead of a hang.
  for (int i = 0; i < 100 && !sink.Saw("expose"); ++i) backend->Pump(50);
  ASSERT_TRUE(sink.Saw("expose"));
  Surface s = backend->GetSurface(hwnd);
  Paint(s, 11);
  backend->Present(hwnd, nullptr);

  // A second client reads the window back from the server.
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  Window root = DefaultRootWindow(peer), parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(peer, root, &root, &parent, &children, &count);
  // With no window manager to reparent it, the backend's window is the root's only child, so
  // children[0] must be it.
  ASSERT_EQ(count, 1u);
  Window xid = children[0];
  XFree(children);
  XTextProperty title;
  Atom netName = XInternAtom(peer, "_NET_WM_NAME", False);
  ASSERT_TRUE(XGetTextProperty(peer, xid, &title, netName));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title.value), title.nitems), "\xE8\xA1\x8C\xE6\x83\x85");  // UTF-8
  XFree(title.value);
  XImage* img = XGetImage(peer, xid, 0, 0, 64, 48, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  // Counted and checked once, so a wrong picture gives one number instead of up to 64*48=3072
  // failure messages.
  int mismatches = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      unsigned long px = XGetPixel(img, x, y);
      const uint8_t* p = s.bits + y * s.stride + x * 4;
      // Rebuilds the 0xRRGGBB value that XGetPixel gives on this server from the surface's blue,
      // green, red byte order.
      unsigned long want = (static_cast<unsigned long>(p[2]) << 16) | (p[1] << 8) | p[0];
      if ((px & 0xFFFFFF) != want) ++mismatches;
    }
  XDestroyImage(img);
  EXPECT_EQ(mismatches, 0);

  // Input as the server delivers it, sent by the peer.
  auto send = [&](XEvent ev, long mask) {
    // The xany fields overlay those of every event type, so the target can be filled in here for
    // keys, buttons and client messages alike.
    ev.xany.window = xid;
    ev.xany.display = peer;
    XSendEvent(peer, xid, False, mask, &ev);
    // Without the flush the event could stay in the peer's output buffer while the loop below
    // pumps the other connection.
    XFlush(peer);
  };
  XEvent key{};
  key.xkey.type = KeyPress;
  // Keycodes belong to the server's keyboard map, so the code for "a" is looked up, not written as
  // a number.
  key.xkey.keycode = XKeysymToKeycode(peer, XK_a);
  key.xkey.root = root;
  send(key, KeyPressMask);
  XEvent button{};
  button.xbutton.type = ButtonPress;
  button.xbutton.button = 1;
  button.xbutton.x = 5;
  button.xbutton.y = 6;
  send(button, ButtonPressMask);
  // The message a window manager sends when the user closes a window; it asks the client to close
  // and destroys nothing itself.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer, "WM_DELETE_WINDOW", False));
  send(close, NoEventMask);
  // The close was sent last and one connection's events arrive in order, so once it is seen the
  // key and the button have been reported too.
  for (int i = 0; i < 100 && !sink.Saw("close"); ++i) backend->Pump(50);
  // The virtual key is 65, the code of capital A, with or without Shift; the typed character "a"
  // comes separately as text. X button 1 is reported as Button value 0.
  EXPECT_TRUE(sink.Saw("key 65 down"));
  ASSERT_FALSE(sink.keyTexts.empty());
  EXPECT_EQ(sink.keyTexts.back(), "a");
  EXPECT_TRUE(sink.Saw("button 0 down 5,6"));
  EXPECT_TRUE(sink.Saw("close"));

  backend->Destroy(hwnd);
  XCloseDisplay(peer);
}

TEST(X11Display, RolesBecomeWhatAWindowManagerReads) {
  kr::test::Xvfb server;
  if (server.name().empty()) GTEST_SKIP() << "Xvfb is not available; the X11 display is not tested";
  auto backend = CreateX11Backend(server.name().c_str());
  ASSERT_NE(backend, nullptr);
  ASSERT_TRUE(backend->Create(H(1), 10, 10, 100, 80, "frame"));
  ASSERT_TRUE(backend->Create(H(2), 30, 40, 50, 60, "menu"));
  ASSERT_TRUE(backend->Create(H(3), 20, 20, 60, 40, "dialog"));
  // Roles are set before the first Show here; the tooltip role further down covers a change on a
  // window already mapped.
  backend->SetRole(H(2), WindowRole{WindowType::PopupMenu, true, H(1)});
  backend->SetRole(H(3), WindowRole{WindowType::Dialog, false, H(1)});
  for (int i = 1; i <= 3; ++i) backend->Show(H(i), true);
  // A popup that was a normal window when it was first mapped still becomes unmanaged.
  backend->SetRole(H(1), WindowRole{WindowType::Tooltip, true, nullptr});
  backend->Show(H(1), true);

  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  std::vector<Window> tops = TopWindows(peer);
  // Still three: changing the role of a mapped window must not leave a second top-level window
  // behind.
  ASSERT_EQ(tops.size(), 3u);
  auto byName = [&](const char* title) { return PeerView{peer, TopWindowNamed(peer, title)}; };
  PeerView frame = byName("frame"), menu = byName("menu"), dialog = byName("dialog");
  ASSERT_TRUE(frame.xid && menu.xid && dialog.xid);
  struct Case {
    // A reference, so frame, menu and dialog have to outlive the table.
    const PeerView& view;
    bool overrideRedirect;
    Window transientFor;
    const char* type;
  } cases[] = {
      {frame, true, 0, "_NET_WM_WINDOW_TYPE_TOOLTIP"},
      {menu, true, frame.xid, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
      {dialog, false, frame.xid, "_NET_WM_WINDOW_TYPE_DIALOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.view.OverrideRedirect(), c.overrideRedirect);
    EXPECT_EQ(c.view.TransientFor(), c.transientFor);
    EXPECT_EQ(c.view.Longs("_NET_WM_WINDOW_TYPE"), std::vector<long>{static_cast<long>(c.view.Atom_(c.type))});
    std::vector<long> motif = c.view.Longs("_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[0] & 2, 2);  // the decorations field counts ...
    EXPECT_EQ(motif[2], 0);      // ... and asks for none
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(peer, c.view.xid, &hint));
    EXPECT_STREQ(hint.res_name, program_invocation_short_name);
    // XGetClassHint allocates the two strings separately, so both are freed.
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  XWindowAttributes a;
  XGetWindowAttributes(peer, menu.xid, &a);
  // IsViewable means mapped with all ancestors mapped. The position matches Create exactly, as an
  // override-redirect window is not placed by a manager.
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_EQ(a.x, 30);
  EXPECT_EQ(a.y, 40);
  for (int i = 1; i <= 3; ++i) backend->Destroy(H(i));
  XCloseDisplay(peer);
}

TEST(X11Display, MovesSizesAndIconifyGoToTheWindowManager) {
  kr::test::Xvfb server;
  if (server.name().empty()) GTEST_SKIP() << "Xvfb is not available; the X11 display is not tested";
  auto backend = CreateX11Backend(server.name().c_str());
  ASSERT_NE(backend, nullptr);
  ASSERT_TRUE(backend->Create(H(1), 10, 10, 100, 80, "frame"));
  ASSERT_TRUE(backend->Create(H(2), 30, 40, 50, 60, "menu"));
  backend->SetRole(H(2), WindowRole{WindowType::PopupMenu, true, H(1)});
  backend->Show(H(1), true);
  backend->Show(H(2), true);
  // False tells the caller that nobody took the move over. The cases go from no manager, to one
  // that does not list the request, to one that does, so that only the last may succeed.
  EXPECT_FALSE(backend->BeginMoveSize(H(1), MoveSize::Move, 50, 15)) << "no window manager runs";

  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  {
    // The inner scope ends this manager before the next one is made on the same connection.
    FakeManager old(peer, {"_NET_WM_NAME"});
    EXPECT_FALSE(backend->BeginMoveSize(H(1), MoveSize::Move, 50, 15)) << "the manager does not support it";
  }
  FakeManager wm(peer, {"_NET_WM_MOVERESIZE"});
  EXPECT_FALSE(backend->BeginMoveSize(H(2), MoveSize::Move, 50, 15)) << "nobody moves an unmanaged popup";
  // The points are root coordinates on a 100x80 window at 10,10: its top, its last pixel
  // (10+100-1=109, 10+80-1=89) and its left edge. They must arrive unchanged.
  for (auto [what, x, y] : {std::tuple{MoveSize::Move, 50, 15}, {MoveSize::BottomRight, 109, 89}, {MoveSize::Left, 10, 40}}) {
    ASSERT_TRUE(backend->BeginMoveSize(H(1), what, x, y));
    XClientMessageEvent m = wm.Next("_NET_WM_MOVERESIZE");
    ASSERT_EQ(m.format, 32);
    EXPECT_EQ(m.data.l[0], x);
    EXPECT_EQ(m.data.l[1], y);
    // The MoveSize values are themselves the protocol's direction codes, so renumbering the enum
    // would change what the manager does.
    EXPECT_EQ(m.data.l[2], static_cast<long>(what));
    EXPECT_EQ(m.data.l[3], 1);  // the left button holds it
  }
  backend->Minimize(H(1));
  // Iconifying is a request to the manager under ICCCM, not an unmap by the backend.
  XClientMessageEvent iconify = wm.Next("WM_CHANGE_STATE");
  ASSERT_EQ(iconify.format, 32);
  EXPECT_EQ(iconify.data.l[0], IconicState);
  backend->Destroy(H(1));
  backend->Destroy(H(2));
  XCloseDisplay(peer);
}

// Every backend counts what it sends; the X11 one sends nothing outside the areas.
// A round trip on the backend's own connection (the work area is a property read): once it
// answers, the server has carried out everything the backend sent before it, which a sync of
// the peer's connection alone does not promise, least of all over TCP.
void Settle(Backend& backend) {
  RECT work;
  backend.ScreenArea(nullptr, &work);
}

TEST(Display, PresentSendsOnlyTheAreasGiven) {
  kr::test::Xvfb server;
  std::vector<std::unique_ptr<Backend>> backends;
  backends.push_back(CreateHeadlessBackend());
  // Without Xvfb the headless half still runs, so this test is not skipped.
  if (!server.name().empty()) backends.push_back(CreateX11Backend(server.name().c_str()));
  for (auto& backend : backends) {
    SCOPED_TRACE(backend->name());
    const HWND hwnd = H(5);
    ASSERT_TRUE(backend->Create(hwnd, 0, 0, 64, 48, "w"));
    backend->Show(hwnd, true);
    Surface s = backend->GetSurface(hwnd);
    Paint(s, 1);
    backend->Present(hwnd, nullptr);
    PresentStats before = backend->Stats();
    // Null areas mean the whole surface, 12288 bytes. The exact total also shows that Create and
    // Show counted nothing.
    EXPECT_EQ(before.bytes, 64u * 48 * 4);
    // A second seed over the whole surface, of which only the areas below are sent, so each screen
    // pixel tells which present it came from.
    Paint(s, 90);
    RECT areas[] = {{2, 3, 12, 8}, {60, 40, 80, 90} /* clamped to 4x8 */, {5, 5, 5, 9} /* empty */};
    backend->Present(hwnd, areas, 3);
    PresentStats after = backend->Stats();
    EXPECT_EQ(after.calls - before.calls, 1u);
    EXPECT_EQ(after.rects - before.rects, 2u);
    // The first area is 10x5 and the second clamps to 4x8, so 82 pixels or 328 bytes; the empty
    // one adds neither a rectangle nor bytes.
    EXPECT_EQ(after.bytes - before.bytes, (10u * 5 + 4 * 8) * 4);
    if (std::string(backend->name()) == "x11") {
      Settle(*backend);
      Display* peer = XOpenDisplay(server.name().c_str());
      ASSERT_NE(peer, nullptr);
      std::vector<Window> tops = TopWindows(peer);
      ASSERT_EQ(tops.size(), 1u);
      XImage* img = XGetImage(peer, tops[0], 0, 0, 64, 48, AllPlanes, ZPixmap);
      ASSERT_NE(img, nullptr);
      auto seed = [&](int x, int y) {  // which paint the screen shows at a pixel
        unsigned long px = XGetPixel(img, x, y) & 0xFF;
        // Undoes Paint's blue formula modulo 256. At x=62 with seed 90, blue is (434+90)&0xFF=12,
        // and (12-434)&0xFF gives 90 again.
        return static_cast<int>((px - static_cast<unsigned>(x * 7)) & 0xFF);
      };
      EXPECT_EQ(seed(2, 3), 90);
      EXPECT_EQ(seed(11, 7), 90);
      EXPECT_EQ(seed(62, 44), 90);
      // Right edges are exclusive: x=11 is the last column of the area 2..12, and x=12 must keep
      // the first paint.
      EXPECT_EQ(seed(12, 7), 1);
      EXPECT_EQ(seed(30, 20), 1);
      XDestroyImage(img);
      XCloseDisplay(peer);
    }
    backend->Destroy(hwnd);
  }
}

// The shared segments this process made that are still there.
int SegmentsOfThisProcess() {
  FILE* f = std::fopen("/proc/sysvipc/shm", "r");
  // -1 means that the table cannot be read; callers then leave out their segment checks.
  if (!f) return -1;
  char line[512];
  int n = 0;
  if (std::fgets(line, sizeof line, f)) {  // the heading
    while (std::fgets(line, sizeof line, f)) {
      long key, id, perms, size, cpid;
      // The fifth column is the creator's process id, so segments of other programs, the server's
      // included, are not counted. Permissions are printed in octal, hence %lo.
      if (std::sscanf(line, "%ld %ld %lo %ld %ld", &key, &id, &perms, &size, &cpid) == 5 && cpid == getpid()) ++n;
    }
  }
  std::fclose(f);
  return n;
}

// The window as the server has it, in the surface's BGRX order.
std::vector<uint32_t> ReadBack(Display* peer, Window xid, int width, int height) {
  std::vector<uint32_t> out;
  XImage* img = XGetImage(peer, xid, 0, 0, width, height, AllPlanes, ZPixmap);
  // An empty result never equals a real picture, so a failed read shows up in the caller's
  // comparison.
  if (!img) return out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF));
  XDestroyImage(img);
  return out;
}
// Packs pixels row by row as 0xRRGGBB without the padding byte, the same form as ReadBack, so the
// two vectors compare directly.
std::vector<uint32_t> Pixels(const Surface& s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const uint8_t* p = s.bits + y * s.stride + x * 4;
      out.push_back((static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0]);
    }
  return out;
}

// A local server with the shared-memory extension reads a large present's pixels from a
// shared segment; one without it, or one reached over the network, gets them in the
// requests, and so do small presents. The screen shows the same either way, a damaged area
// changes nothing outside it, and a resize or a destroy leaves no segment behind.
TEST(X11Display, SharedAndPlainPresentsShowTheSamePicture) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    bool overTcp;
    bool shared;
  } cases[] = {
      {"local, shared memory", {}, false, true},
      {"extension disabled", {"-extension", "MIT-SHM"}, false, false},
      {"over the network", {"-listen", "tcp"}, true, false},
  };
  std::vector<std::vector<uint32_t>> screens;  // the first picture, as each server shows it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kr::test::Xvfb server("640x480x24", c.options);
    if (server.name().empty()) {
      // Only the first, option-free case may conclude that Xvfb is absent. Once it has run, a
      // server that does not start with other options is a failure.
      if (&c == cases) GTEST_SKIP() << "Xvfb is not available; the X11 display is not tested";
      ADD_FAILURE() << "Xvfb did not start with these options";
      continue;
    }
    kr::test::XErrors errors;
    // Taken before the backend exists, so later counts are differences and segments made elsewhere
    // in this process do not matter.
    const int segmentsBefore = SegmentsOfThisProcess();
    // A host name before the display number makes Xlib connect over TCP; without it the connection
    // is local, where client and server can share memory.
    auto backend = CreateX11Backend(((c.overTcp ? "localhost" : "") + server.name()).c_str());
    ASSERT_NE(backend, nullptr);
    const HWND hwnd = H(0x41);
    const int kW = 320, kH = 240;  // 300 KB: large enough to go through shared memory
    ASSERT_TRUE(backend->Create(hwnd, 0, 0, kW, kH, "w"));
    backend->Show(hwnd, true);
    // The segment is there once the window is created and shown, before the first present.
    if (segmentsBefore >= 0) { EXPECT_EQ(SegmentsOfThisProcess() - segmentsBefore, c.shared ? 1 : 0); }
    Display* peer = XOpenDisplay(server.name().c_str());
    ASSERT_NE(peer, nullptr);
    std::vector<Window> tops = TopWindows(peer);
    ASSERT_EQ(tops.size(), 1u);

    Surface s = backend->GetSurface(hwnd);
    Paint(s, 3);
    backend->Present(hwnd, nullptr);
    Settle(*backend);
    XSync(peer, False);
    std::vector<uint32_t> first = ReadBack(peer, tops[0], kW, kH);
    EXPECT_EQ(first, Pixels(s));
    screens.push_back(first);
    EXPECT_EQ(backend->Stats().sharedRects, c.shared ? 1u : 0u);

    // Damaged areas of a repainted surface: the rest stays the first picture. Small ones
    // travel as pixels, large ones from the segment.
    Paint(s, 150);
    // The first area holds 30*15*4=1800 bytes and the second, clamped to 20x40, 3200, so both go
    // as plain pixels. The third holds 320*220*4=281600 and goes through the segment. That is why
    // the shared count stays put after the first call and rises by one after the second.
    const RECT areas[] = {{10, 5, 40, 20}, {300, 200, 330, 260}, {0, 20, 320, 240}};
    backend->Present(hwnd, areas, 2);
    EXPECT_EQ(backend->Stats().sharedRects, c.shared ? 1u : 0u);
    backend->Present(hwnd, areas + 2, 1);
    EXPECT_EQ(backend->Stats().sharedRects, c.shared ? 2u : 0u);
    Settle(*backend);
    XSync(peer, False);
    std::vector<uint32_t> now = ReadBack(peer, tops[0], kW, kH), want = Pixels(s);
    // Two separate faults: a damaged pixel that did not arrive, and one outside that was
    // overwritten. Outside means the top 20 rows except for the first area.
    int wrongInside = 0, changedOutside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        bool inside = false;
        // The areas need no clamping here because x and y stay within the window.
        for (const RECT& r : areas) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        const size_t i = static_cast<size_t>(y) * kW + x;
        if (inside && now[i] != want[i]) ++wrongInside;
        if (!inside && now[i] != first[i]) ++changedOutside;
      }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(changedOutside, 0);

    // A resize keeps the overlap, and its pixels still reach the screen in full.
    uint32_t kept;  // the old pixels go with the old size
    std::memcpy(&kept, s.bits + 7 * s.stride + 20 * 4, 4);
    ASSERT_TRUE(backend->Move(hwnd, 0, 0, 400, 200));
    // Still exactly one: the new size must not leave the old segment beside its own.
    if (segmentsBefore >= 0) { EXPECT_EQ(SegmentsOfThisProcess() - segmentsBefore, c.shared ? 1 : 0); }
    Surface grown = backend->GetSurface(hwnd);
    ASSERT_EQ(grown.width, 400);
    ASSERT_EQ(grown.height, 200);
    EXPECT_EQ(std::memcmp(grown.bits + 7 * grown.stride + 20 * 4, &kept, 4), 0);
    Paint(grown, 77);
    backend->Present(hwnd, nullptr);
    Settle(*backend);
    XSync(peer, False);
    EXPECT_EQ(ReadBack(peer, tops[0], 400, 200), Pixels(grown));
    // 400*200*4=320000 bytes, again large enough for the segment, which now has to fit the new
    // size.
    EXPECT_EQ(backend->Stats().sharedRects, c.shared ? 3u : 0u);

    backend->Destroy(hwnd);
    // Checked while the backend is still alive, so it is Destroy that must release the segment,
    // not the closing of the connection.
    if (segmentsBefore >= 0) { EXPECT_EQ(SegmentsOfThisProcess(), segmentsBefore); }
    XCloseDisplay(peer);
    // Both connections are closed before the check, so errors from late requests have come in by
    // then.
    backend.reset();
    errors.Check();
  }
  // A case left early by continue adds no picture, so the size is checked before indexing.
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_EQ(screens[0], screens[2]);
}

}  // namespace
}  // namespace kr::display
