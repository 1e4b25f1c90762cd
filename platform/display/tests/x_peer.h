// A second client of the test's X server: what a window manager (or another program)
// reads of our windows, and a stand-in manager that hears what clients ask of the root.
// Include after gtest and the Windows headers: Xlib defines macros (None, Bool, Status).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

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
