// The client on a real X server, started the way the start script starts it: a top-level
// X window with the product title, maximised on the work area of that screen (smaller than
// the platform's own desktop, with a panel the window manager keeps free).
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>

#include "quote_child.h"
#include "x_peer.h"
#include "xvfb_server.h"

namespace {

using kr::quote::test::Child;
using kr::quote::test::ProgramDir;

TEST(QuoteX11, TheStartScriptOpensTheMainWindowOnTheDisplay) {
  kr::test::Xvfb xvfb("1600x1000x24");
  if (xvfb.name().empty()) GTEST_SKIP() << "Xvfb is not installed";
  Display* dpy = XOpenDisplay(xvfb.name().c_str());
  ASSERT_TRUE(dpy);
  // A panel of 30 pixels along the bottom, as a window manager publishes it.
  const long workArea[4] = {0, 0, 1600, 970};
  XChangeProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(workArea), 4);
  XSync(dpy, False);
  ProgramDir dir("x11");
  std::string bin = std::filesystem::path(KR_QUOTEBOARD_PROGRAM).parent_path().string();
  Child script(dir, {"DISPLAY=" + xvfb.name(), "KR_SKIP_BUILD=1", "KR_BIN_DIR=" + bin},
               {"/bin/bash", KR_SOURCE_DIR "/scripts/start-quoteboard", "--no-sim"});

  const std::string title = reinterpret_cast<const char*>(u8"Quoteboard 行情客户端");
  Window found = 0;
  std::string name;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !found && std::chrono::steady_clock::now() < until && !script.Ended();) {
    for (Window w : kr::test::TopWindows(dpy)) {
      XTextProperty t;
      if (!XGetTextProperty(dpy, w, &t, XInternAtom(dpy, "_NET_WM_NAME", False))) continue;
      std::string got(reinterpret_cast<char*>(t.value), t.nitems);
      XFree(t.value);
      XWindowAttributes a;
      if (got.rfind(title, 0) == 0 && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable) {
        found = w;
        name = got;
      }
    }
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(found) << script.Stderr();
  XWindowAttributes a;
  XGetWindowAttributes(dpy, found, &a);
  EXPECT_EQ(a.width, 1600) << name;
  EXPECT_EQ(a.height, 970) << "maximised on the work area";
  XCloseDisplay(dpy);

  script.DirectExit(true);
  EXPECT_EQ(script.Wait(), 0);
}

}  // namespace
