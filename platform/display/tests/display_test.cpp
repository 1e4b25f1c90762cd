// gtest first: the X headers define macros (None, Bool) that its names collide with.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "kr/display.h"
#include "kr_test_support.h"

extern char** environ;

namespace kr::display {
namespace {

HWND H(uintptr_t v) { return reinterpret_cast<HWND>(v); }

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
  std::vector<std::string> log;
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
  EXPECT_FALSE(backend->Create(H(0x10), 0, 0, 40, 30, "again"));
  EXPECT_FALSE(backend->Create(H(0x11), 0, 0, 0, 30, "empty"));
  Surface s = backend->GetSurface(H(0x10));
  ASSERT_NE(s.bits, nullptr);
  EXPECT_EQ(s.stride, 160);
  Paint(s, 3);
  uint8_t keep[4];
  std::copy(s.bits + 9 * s.stride + 19 * 4, s.bits + 9 * s.stride + 20 * 4, keep);

  // Resizing keeps the overlapping pixels and clears the new ones.
  ASSERT_TRUE(backend->Move(H(0x10), 5, 5, 20, 50));
  s = backend->GetSurface(H(0x10));
  EXPECT_EQ(s.width, 20);
  EXPECT_EQ(s.height, 50);
  EXPECT_EQ(0, std::memcmp(keep, s.bits + 9 * s.stride + 19 * 4, 4));
  EXPECT_EQ(s.bits[45 * s.stride + 2 * 4 + 1], 0);

  RECT r{-5, 2, 100, 4};
  backend->Invalidate(H(0x10), &r);
  EXPECT_EQ(backend->Pump(0), 1);
  EXPECT_EQ(sink.log, std::vector<std::string>{"expose 0,2,20,4"});
  EXPECT_EQ(backend->Pump(0), 0);

  // A capture is a PNG of the surface's colours.
  SetCurrent(std::move(backend));
  std::string path = kr::test::TestRoot() + "/cap.png";
  ASSERT_TRUE(CaptureWindow(H(0x10), path.c_str()));
  EXPECT_FALSE(CaptureWindow(H(0x99), (kr::test::TestRoot() + "/none.png").c_str()));
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str()));
  img.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
  ASSERT_EQ(img.width, 20u);
  ASSERT_EQ(img.height, 50u);
  s = Current().GetSurface(H(0x10));
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 20; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(px[(y * 20 + x) * 4 + c], s.bits[y * s.stride + x * 4 + c]) << x << "," << y;
  Current().Destroy(H(0x10));
  EXPECT_EQ(Current().GetSurface(H(0x10)).bits, nullptr);
}

TEST(HeadlessDisplay, CurrentIsHeadlessUnlessX11IsAskedFor) {
  unsetenv("KR_DISPLAY");
  SetCurrent(nullptr);
  EXPECT_STREQ(Current().name(), "headless");
}

// An X server of our own on a display number it picks itself.
class Xvfb {
 public:
  Xvfb() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, "/usr/bin/Xvfb", &fa, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

TEST(X11Display, WindowShowsItsSurfaceAndReportsInput) {
  Xvfb server;
  if (server.name().empty()) GTEST_SKIP() << "Xvfb is not available; the X11 display is not tested";
  auto backend = CreateX11Backend(server.name().c_str());
  ASSERT_NE(backend, nullptr);
  RecordingSink sink;
  backend->SetInputSink(&sink);
  const HWND hwnd = H(0x20);
  ASSERT_TRUE(backend->Create(hwnd, 10, 10, 64, 48, "行情"));
  backend->Show(hwnd, true);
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
  int mismatches = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      unsigned long px = XGetPixel(img, x, y);
      const uint8_t* p = s.bits + y * s.stride + x * 4;
      unsigned long want = (static_cast<unsigned long>(p[2]) << 16) | (p[1] << 8) | p[0];
      if ((px & 0xFFFFFF) != want) ++mismatches;
    }
  XDestroyImage(img);
  EXPECT_EQ(mismatches, 0);

  // Input as the server delivers it, sent by the peer.
  auto send = [&](XEvent ev, long mask) {
    ev.xany.window = xid;
    ev.xany.display = peer;
    XSendEvent(peer, xid, False, mask, &ev);
    XFlush(peer);
  };
  XEvent key{};
  key.xkey.type = KeyPress;
  key.xkey.keycode = XKeysymToKeycode(peer, XK_a);
  key.xkey.root = root;
  send(key, KeyPressMask);
  XEvent button{};
  button.xbutton.type = ButtonPress;
  button.xbutton.button = 1;
  button.xbutton.x = 5;
  button.xbutton.y = 6;
  send(button, ButtonPressMask);
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer, "WM_DELETE_WINDOW", False));
  send(close, NoEventMask);
  for (int i = 0; i < 100 && !sink.Saw("close"); ++i) backend->Pump(50);
  EXPECT_TRUE(sink.Saw("key 65 down"));
  ASSERT_FALSE(sink.keyTexts.empty());
  EXPECT_EQ(sink.keyTexts.back(), "a");
  EXPECT_TRUE(sink.Saw("button 0 down 5,6"));
  EXPECT_TRUE(sink.Saw("close"));

  backend->Destroy(hwnd);
  XCloseDisplay(peer);
}

}  // namespace
}  // namespace kr::display
