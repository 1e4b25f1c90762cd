// A second client of the test's X server: what a window manager (or another program)
// reads of our windows, and a stand-in manager that hears what clients ask of the root.
// Include after gtest and the Windows headers: Xlib defines macros (None, Bool, Status).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <mutex>
#include <string>
#include <vector>

namespace kr::test {

// A second client's view of a window: what a window manager would read.
struct PeerView {
  Display* dpy;
  Window xid;
  Atom Atom_(const char* name) const { return XInternAtom(dpy, name, False); }
  std::vector<long> Longs(const char* prop) const {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(dpy, xid, Atom_(prop), 0, 64, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32)
      out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return out;
  }
  bool OverrideRedirect() const {
    XWindowAttributes a;
    XGetWindowAttributes(dpy, xid, &a);
    return a.override_redirect;
  }
  Window TransientFor() const {
    Window w = 0;
    return XGetTransientForHint(dpy, xid, &w) ? w : 0;
  }
};

// Children of the root in stacking order, bottom first (no manager runs: no frames).
inline std::vector<Window> TopWindows(Display* dpy) {
  Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(dpy, root, &root, &parent, &children, &count);
  std::vector<Window> out(children, children + count);
  if (children) XFree(children);
  return out;
}

// A stand-in window manager: advertises the hints it supports and hears what clients ask
// of the root window.
struct FakeManager {
  Display* dpy;
  Window check;
  explicit FakeManager(Display* d, std::vector<const char*> supported) : dpy(d) {
    Window root = DefaultRootWindow(dpy);
    check = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    Atom checkAtom = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(dpy, root, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(dpy, check, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    std::vector<Atom> atoms;
    for (const char* s : supported) atoms.push_back(XInternAtom(dpy, s, False));
    XChangeProperty(dpy, root, XInternAtom(dpy, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
  }
  // The next client message of that type sent to the root; type 0 when none came.
  XClientMessageEvent Next(const char* type) {
    Atom want = XInternAtom(dpy, type, False);
    for (int i = 0; i < 200; ++i) {
      while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == ClientMessage && ev.xclient.message_type == want) return ev.xclient;
      }
      pollfd p{ConnectionNumber(dpy), POLLIN, 0};
      poll(&p, 1, 20);
    }
    return XClientMessageEvent{};
  }
};

// X errors of every connection of the process while it lives, kept for the test instead of
// Xlib's default handler, which ends the process from whichever thread read the error and
// leaves the others to hang in the exit. Check() fails the test on each one kept.
class XErrors {
 public:
  XErrors() : before_(XSetErrorHandler(&XErrors::Keep)) { Take(); }
  ~XErrors() {
    Check();
    XSetErrorHandler(before_);
  }
  XErrors(const XErrors&) = delete;
  XErrors& operator=(const XErrors&) = delete;
  // Call after the connections have been synchronised (XSync, XCloseDisplay): an error
  // comes back only when its connection next reads from the server.
  void Check() {
    for (const std::string& e : Take()) ADD_FAILURE() << "X error: " << e;
  }
  static std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(Mu());
    std::vector<std::string> out;
    out.swap(Kept());
    return out;
  }

 private:
  static std::mutex& Mu() {
    static std::mutex mu;
    return mu;
  }
  static std::vector<std::string>& Kept() {
    static std::vector<std::string> kept;
    return kept;
  }
  static int Keep(Display* dpy, XErrorEvent* e) {
    char text[128] = "";
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    std::string line = std::string(text) + " from request " + std::to_string(e->request_code) + " on resource " +
                       std::to_string(e->resourceid) + " (serial " + std::to_string(e->serial) + ")";
    std::lock_guard<std::mutex> lock(Mu());
    Kept().push_back(line);
    return 0;
  }

  XErrorHandler before_;
};

// The root window whose _NET_WM_NAME is the UTF-8 title; 0 when none.
inline Window TopWindowNamed(Display* dpy, const std::string& utf8) {
  for (Window w : TopWindows(dpy)) {
    XTextProperty t;
    if (XGetTextProperty(dpy, w, &t, XInternAtom(dpy, "_NET_WM_NAME", False))) {
      std::string got(reinterpret_cast<char*>(t.value), t.nitems);
      XFree(t.value);
      if (got == utf8) return w;
    }
  }
  return 0;
}

}  // namespace kr::test
