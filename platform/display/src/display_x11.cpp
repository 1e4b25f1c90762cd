#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XShm.h>
#include <errno.h>
#include <iconv.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kr/display.h"
#include "surface_buffer.h"

namespace kr::display {
namespace {

std::string Convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return in;
  std::string out(in.size() * 4 + 8, '\0');
  char* ip = const_cast<char*>(in.data());
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  while (il > 0) {
    if (iconv(cd, &ip, &il, &op, &ol) == (size_t)-1) {
      if (ol == 0) break;
      ++ip, --il;  // skip a byte that does not convert
      *op++ = '?', --ol;
    }
  }
  iconv_close(cd);
  out.resize(out.size() - ol);
  return out;
}

// The Unicode character a keysym types, 0 for none.
char32_t KeysymToUnicode(KeySym ks) {
  if ((ks >= 0x20 && ks <= 0x7E) || (ks >= 0xA0 && ks <= 0xFF)) return static_cast<char32_t>(ks);
  if ((ks & 0xFF000000) == 0x01000000) return static_cast<char32_t>(ks & 0x00FFFFFF);
  switch (ks) {
    case XK_Return: case XK_KP_Enter: return U'\r';
    case XK_Tab: return U'\t';
    case XK_BackSpace: return 0x08;
    case XK_Escape: return 0x1B;
    default: return 0;
  }
}

unsigned KeysymToVk(KeySym ks) {
  if (ks >= XK_a && ks <= XK_z) return static_cast<unsigned>('A' + (ks - XK_a));
  if (ks >= XK_A && ks <= XK_Z) return static_cast<unsigned>(ks);
  if (ks >= XK_0 && ks <= XK_9) return static_cast<unsigned>(ks);
  if (ks >= XK_F1 && ks <= XK_F24) return static_cast<unsigned>(0x70 + (ks - XK_F1));
  if (ks >= XK_KP_0 && ks <= XK_KP_9) return static_cast<unsigned>(0x60 + (ks - XK_KP_0));
  switch (ks) {
    case XK_BackSpace: return 0x08;
    case XK_Tab: case XK_ISO_Left_Tab: return 0x09;
    case XK_Return: case XK_KP_Enter: return 0x0D;
    case XK_Shift_L: case XK_Shift_R: return 0x10;
    case XK_Control_L: case XK_Control_R: return 0x11;
    case XK_Alt_L: case XK_Alt_R: return 0x12;
    case XK_Pause: return 0x13;
    case XK_Caps_Lock: return 0x14;
    case XK_Escape: return 0x1B;
    case XK_space: return 0x20;
    case XK_Prior: case XK_KP_Prior: return 0x21;
    case XK_Next: case XK_KP_Next: return 0x22;
    case XK_End: case XK_KP_End: return 0x23;
    case XK_Home: case XK_KP_Home: return 0x24;
    case XK_Left: case XK_KP_Left: return 0x25;
    case XK_Up: case XK_KP_Up: return 0x26;
    case XK_Right: case XK_KP_Right: return 0x27;
    case XK_Down: case XK_KP_Down: return 0x28;
    case XK_Insert: case XK_KP_Insert: return 0x2D;
    case XK_Delete: case XK_KP_Delete: return 0x2E;
    case XK_KP_Multiply: return 0x6A;
    case XK_KP_Add: return 0x6B;
    case XK_KP_Subtract: return 0x6D;
    case XK_KP_Decimal: return 0x6E;
    case XK_KP_Divide: return 0x6F;
    case XK_Num_Lock: return 0x90;
    case XK_Scroll_Lock: return 0x91;
    case XK_semicolon: case XK_colon: return 0xBA;
    case XK_equal: case XK_plus: return 0xBB;
    case XK_comma: case XK_less: return 0xBC;
    case XK_minus: case XK_underscore: return 0xBD;
    case XK_period: case XK_greater: return 0xBE;
    case XK_slash: case XK_question: return 0xBF;
    case XK_grave: case XK_asciitilde: return 0xC0;
    case XK_bracketleft: case XK_braceleft: return 0xDB;
    case XK_backslash: case XK_bar: return 0xDC;
    case XK_bracketright: case XK_braceright: return 0xDD;
    case XK_apostrophe: case XK_quotedbl: return 0xDE;
    default: return 0;
  }
}

unsigned Modifiers(unsigned state) {
  unsigned m = 0;
  if (state & Button1Mask) m |= kLeftButton;
  if (state & Button2Mask) m |= kMiddleButton;
  if (state & Button3Mask) m |= kRightButton;
  if (state & ShiftMask) m |= kShift;
  if (state & ControlMask) m |= kControl;
  if (state & Mod1Mask) m |= kAlt;
  return m;
}

// Set by the error handler while a dock request is sent (the only X call that can fail on a
// window not ours).
bool g_trayRequestFailed = false;
// Set by the error handler while a shared segment is attached (a server that cannot reach
// the segment answers with an error rather than refusing the extension).
bool g_attachFailed = false;

// A window's pixels in a segment the server reads itself: a present sends a request, not
// the pixels.
struct SharedImage {
  Display* dpy = nullptr;
  XShmSegmentInfo info{};
  XImage* image = nullptr;
  Surface view() const {
    return Surface{reinterpret_cast<uint8_t*>(image->data), image->width, image->height, image->bytes_per_line};
  }
  ~SharedImage() {
    if (!image) return;
    XShmDetach(dpy, &info);
    // Waited for, so the segment is gone once both sides let go, not when the server next
    // gets to it.
    XSync(dpy, False);
    image->data = nullptr;  // the segment's, not the heap's
    XDestroyImage(image);
    shmdt(info.shmaddr);
  }
};

// A segment of width x height the server has attached, or null when it could not be made
// or the server refused it (attach errors are caught, not fatal).
std::unique_ptr<SharedImage> MakeSharedImage(Display* dpy, Visual* visual, int depth, int width, int height) {
  auto shared = std::make_unique<SharedImage>();
  shared->dpy = dpy;
  XShmSegmentInfo& info = shared->info;  // the image keeps its address: it must not move
  XImage* image = XShmCreateImage(dpy, visual, depth, ZPixmap, nullptr, &info, width, height);
  if (!image) return nullptr;
  auto abandon = [&](void* at) -> std::unique_ptr<SharedImage> {
    image->data = nullptr;
    XDestroyImage(image);
    if (at) shmdt(at);
    return nullptr;  // shared holds no image yet: it goes without a detach
  };
  if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst) return abandon(nullptr);
  info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (info.shmid < 0) return abandon(nullptr);
  void* at = shmat(info.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    shmctl(info.shmid, IPC_RMID, nullptr);
    return abandon(nullptr);
  }
  info.shmaddr = image->data = static_cast<char*>(at);
  info.readOnly = False;
  XSync(dpy, False);
  g_attachFailed = false;
  XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) {
    g_attachFailed = true;
    return 0;
  });
  Status sent = XShmAttach(dpy, &info);
  XSync(dpy, False);
  XSetErrorHandler(before);
  // Marked for removal now that both sides hold it: it goes with the last detach, even
  // when the program does not end cleanly.
  shmctl(info.shmid, IPC_RMID, nullptr);
  if (!sent || g_attachFailed) return abandon(at);
  shared->image = image;
  return shared;
}

// Shared memory reaches the server only on this machine: a connection over a network
// socket (even to this host) keeps to plain image requests.
bool SharedMemoryUsable(Display* dpy) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getsockname(ConnectionNumber(dpy), reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.ss_family != AF_UNIX)
    return false;
  return XShmQueryExtension(dpy) == True;
}

class X11Backend : public Backend {
 public:
  explicit X11Backend(Display* dpy) : dpy_(dpy) {
    screen_ = DefaultScreen(dpy_);
    visual_ = DefaultVisual(dpy_, screen_);
    depth_ = DefaultDepth(dpy_, screen_);
    shared_ = SharedMemoryUsable(dpy_);
    wmDelete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    wmProtocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    netWmName_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    motifHints_ = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
    netWorkArea_ = XInternAtom(dpy_, "_NET_WORKAREA", False);
    wmState_ = XInternAtom(dpy_, "WM_STATE", False);
    netSupported_ = XInternAtom(dpy_, "_NET_SUPPORTED", False);
    netCheck_ = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False);
    netMoveResize_ = XInternAtom(dpy_, "_NET_WM_MOVERESIZE", False);
    netType_ = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE", False);
    static const char* const kTypes[] = {
        "_NET_WM_WINDOW_TYPE_NORMAL",        "_NET_WM_WINDOW_TYPE_DIALOG",  "_NET_WM_WINDOW_TYPE_POPUP_MENU",
        "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_COMBO"};
    for (int i = 0; i < 6; ++i) typeAtoms_[i] = XInternAtom(dpy_, kTypes[i], False);
    std::string traySelection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen_);
    traySelection_ = XInternAtom(dpy_, traySelection.c_str(), False);
    trayOpcode_ = XInternAtom(dpy_, "_NET_SYSTEM_TRAY_OPCODE", False);
    xembedInfo_ = XInternAtom(dpy_, "_XEMBED_INFO", False);
    static const char* const kDnd[] = {"XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave",
                                       "XdndDrop", "XdndFinished", "XdndSelection", "XdndTypeList",
                                       "XdndActionCopy", "text/uri-list", "KR_XDND_DATA"};
    Atom* slots[] = {&dndAware_, &dndEnter_, &dndPosition_, &dndStatus_, &dndLeave_, &dndDrop_,
                     &dndFinished_, &dndSelection_, &dndTypeList_, &dndCopy_, &uriList_, &dndData_};
    for (size_t i = 0; i < sizeof slots / sizeof slots[0]; ++i) *slots[i] = XInternAtom(dpy_, kDnd[i], False);
  }
  ~X11Backend() override {
    for (auto& [key, t] : trays_) {
      XFreeGC(dpy_, t.gc);
      XDestroyWindow(dpy_, t.xid);
    }
    for (auto& [hwnd, w] : windows_) {
      w.shared.reset();
      XFreeGC(dpy_, w.gc);
      XDestroyWindow(dpy_, w.xid);
    }
    XCloseDisplay(dpy_);
  }
  const char* name() const override { return "x11"; }

  bool Create(HWND hwnd, int x, int y, int width, int height, const std::string& titleGbk) override {
    if (width <= 0 || height <= 0 || windows_.count(hwnd)) return false;
    XSetWindowAttributes attrs{};
    attrs.background_pixel = BlackPixel(dpy_, screen_);
    attrs.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                       PointerMotionMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    Window xid = XCreateWindow(dpy_, RootWindow(dpy_, screen_), x, y, width, height, 0, depth_, InputOutput,
                               visual_, CWBackPixel | CWEventMask, &attrs);
    if (!xid) return false;
    XSetWMProtocols(dpy_, xid, &wmDelete_, 1);
    Win& w = windows_[hwnd];
    w.xid = xid;
    w.gc = XCreateGC(dpy_, xid, 0, nullptr);
    SizeSurface(w, width, height);
    w.x = x, w.y = y;
    byXid_[xid] = hwnd;
    // The platform draws the whole frame itself: no decoration from the window manager.
    long motif[5] = {2 /* decorations field valid */, 0, 0 /* none */, 0, 0};
    XChangeProperty(dpy_, xid, motifHints_, motifHints_, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
    std::string program = program_invocation_short_name ? program_invocation_short_name : "kr";
    std::string klass = program;
    if (!klass.empty()) klass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(klass[0])));
    XClassHint hint{program.data(), klass.data()};
    XSetClassHint(dpy_, xid, &hint);
    // Other programs may drop files here (the drag-and-drop protocol, version 5).
    long dndVersion = 5;
    XChangeProperty(dpy_, xid, dndAware_, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&dndVersion), 1);
    SetPlacementHints(w);
    SetTitle(hwnd, titleGbk);
    ApplyRole(hwnd, w);
    XFlush(dpy_);
    return true;
  }
  void Destroy(HWND hwnd) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    byXid_.erase(it->second.xid);
    if (grabbed_ == hwnd) GrabPointer(nullptr);
    it->second.shared.reset();
    XFreeGC(dpy_, it->second.gc);
    XDestroyWindow(dpy_, it->second.xid);
    windows_.erase(it);
    XFlush(dpy_);
  }
  bool Move(HWND hwnd, int x, int y, int width, int height) override {
    Win* w = Find(hwnd);
    if (!w || width <= 0 || height <= 0) return false;
    SizeSurface(*w, width, height);
    w->x = x, w->y = y;
    int px = x, py = y;
    if (w->embedder) {
      // The host's window may itself have moved since: its place is asked, not remembered.
      Window child;
      XTranslateCoordinates(dpy_, RootWindow(dpy_, screen_), w->embedder, x, y, &px, &py, &child);
    } else {
      SetPlacementHints(*w);
    }
    XMoveResizeWindow(dpy_, w->xid, px, py, width, height);
    // Waited for, not only sent: a window of another program embedded here places itself
    // from where the server has this one when the move is told to it, and a move still queued
    // would put it off by the distance moved.
    XSync(dpy_, False);
    return true;
  }
  bool ScreenArea(RECT* screen, RECT* work) const override {
    const RECT whole{0, 0, DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_)};
    if (screen) *screen = whole;
    if (work) {
      *work = whole;
      // The window manager's work area of the first desktop, when it publishes one that
      // lies on the screen.
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(dpy_, RootWindow(dpy_, screen_), netWorkArea_, 0, 4, False, XA_CARDINAL, &type,
                             &format, &count, &after, &data) == Success &&
          data != nullptr && format == 32 && count >= 4) {
        const long* v = reinterpret_cast<const long*>(data);
        const RECT area{(LONG)v[0], (LONG)v[1], (LONG)(v[0] + v[2]), (LONG)(v[1] + v[3])};
        if (area.left >= 0 && area.top >= 0 && area.right <= whole.right && area.bottom <= whole.bottom &&
            area.right - area.left > 0 && area.bottom - area.top > 0)
          *work = area;
      }
      if (data != nullptr) XFree(data);
    }
    return true;
  }
  uint64_t NativeWindow(HWND hwnd) const override {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? 0 : it->second.xid;
  }
  bool Embed(HWND hwnd, uint64_t nativeParent) override {
    Win* w = Find(hwnd);
    if (!w || nativeParent == w->xid) return false;
    Window root = RootWindow(dpy_, screen_);
    Window parent = nativeParent ? static_cast<Window>(nativeParent) : root;
    int px = w->x, py = w->y;
    Window child;
    if (!XTranslateCoordinates(dpy_, root, parent, w->x, w->y, &px, &py, &child)) return false;
    // A managed window is withdrawn first, so the manager lets go of it before it moves in.
    bool mapped = w->shown && !w->iconic;
    if (mapped) {
      if (w->role.overrideRedirect || w->embedder) XUnmapWindow(dpy_, w->xid);
      else XWithdrawWindow(dpy_, w->xid, screen_);
      XSync(dpy_, False);
    }
    XReparentWindow(dpy_, w->xid, parent, px, py);
    w->embedder = nativeParent ? parent : 0;
    if (mapped) XMapRaised(dpy_, w->xid);
    XSync(dpy_, False);
    return true;
  }
  void Show(HWND hwnd, bool visible) override {
    Win* w = Find(hwnd);
    if (!w) return;
    bool wasShown = w->shown;
    w->shown = visible;
    w->iconic = false;
    if (visible) {
      if (w->roleChanged) {
        if (wasShown && w->appliedOverride != w->role.overrideRedirect) XUnmapWindow(dpy_, w->xid);
        ApplyRole(hwnd, *w);
      }
      XMapRaised(dpy_, w->xid);  // from iconic too: that is how a client restores itself
    } else {
      // A managed window is withdrawn (unmapped and the manager told), or it keeps an icon.
      if (w->role.overrideRedirect || w->embedder) XUnmapWindow(dpy_, w->xid);
      else XWithdrawWindow(dpy_, w->xid, screen_);
    }
    XFlush(dpy_);
  }
  void SetRole(HWND hwnd, const WindowRole& role) override {
    Win* w = Find(hwnd);
    if (!w) return;
    bool same = role.type == w->role.type && role.overrideRedirect == w->role.overrideRedirect &&
                role.owner == w->role.owner;
    if (same && !w->roleChanged) return;
    w->role = role;
    w->roleChanged = true;
    if (!w->shown) ApplyRole(hwnd, *w);
  }
  void Minimize(HWND hwnd) override {
    Win* w = Find(hwnd);
    if (!w || w->role.overrideRedirect) return;
    w->iconic = true;
    XIconifyWindow(dpy_, w->xid, screen_);
    XFlush(dpy_);
  }
  bool BeginMoveSize(HWND hwnd, MoveSize what, int rootX, int rootY) override {
    Win* w = Find(hwnd);
    if (!w || w->role.overrideRedirect || !WindowManagerSupports(netMoveResize_)) return false;
    // The press that started it holds an implicit grab of ours; the manager needs the pointer.
    XUngrabPointer(dpy_, CurrentTime);
    grabbed_ = nullptr;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w->xid;
    ev.xclient.message_type = netMoveResize_;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = rootX;
    ev.xclient.data.l[1] = rootY;
    ev.xclient.data.l[2] = static_cast<long>(what);
    ev.xclient.data.l[3] = Button1;
    ev.xclient.data.l[4] = 1;  // a normal application
    XSendEvent(dpy_, RootWindow(dpy_, screen_), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy_);
    return true;
  }
  void GrabPointer(HWND hwnd) override {
    if (hwnd == grabbed_) return;
    Win* w = hwnd ? Find(hwnd) : nullptr;
    if (grabbed_ || !w) XUngrabPointer(dpy_, CurrentTime);
    grabbed_ = nullptr;
    if (w) {
      // owner_events: over our own windows the events go to those windows as usual; only
      // what happens elsewhere is reported to the popup, in its coordinates.
      int r = XGrabPointer(dpy_, w->xid, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                           GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
      if (r == GrabSuccess) grabbed_ = hwnd;
    }
    XFlush(dpy_);
  }
  // A passive grab on the root window; Caps Lock and Num Lock must not make another chord,
  // so the chord is grabbed with each of their combinations.
  bool GrabKey(unsigned virtualKey, unsigned modifiers, bool grab) override {
    KeyCode code = KeycodeOfVk(virtualKey);
    if (!code) return false;
    unsigned mask = ((modifiers & kShift) ? ShiftMask : 0) | ((modifiers & kControl) ? ControlMask : 0) |
                    ((modifiers & kAlt) ? Mod1Mask : 0);
    Window root = RootWindow(dpy_, screen_);
    grabFailed_ = false;
    XErrorHandler before = XSetErrorHandler(&X11Backend::OnGrabError);
    for (unsigned locks : {0u, (unsigned)LockMask, (unsigned)Mod2Mask, (unsigned)(LockMask | Mod2Mask)}) {
      if (grab)
        XGrabKey(dpy_, code, mask | locks, root, False, GrabModeAsync, GrabModeAsync);
      else
        XUngrabKey(dpy_, code, mask | locks, root);
    }
    XSync(dpy_, False);
    XSetErrorHandler(before);
    if (grab && grabFailed_) {
      for (unsigned locks : {0u, (unsigned)LockMask, (unsigned)Mod2Mask, (unsigned)(LockMask | Mod2Mask)})
        XUngrabKey(dpy_, code, mask | locks, root);
      XFlush(dpy_);
      return false;
    }
    return true;
  }
  static int OnGrabError(Display*, XErrorEvent* e) {
    if (e->error_code == BadAccess) grabFailed_ = true;
    return 0;
  }
  KeyCode KeycodeOfVk(unsigned vk) {
    int lo = 0, hi = 0, per = 0;
    XDisplayKeycodes(dpy_, &lo, &hi);
    KeySym* map = XGetKeyboardMapping(dpy_, (KeyCode)lo, hi - lo + 1, &per);
    if (!map) return 0;
    KeyCode found = 0;
    for (int kc = lo; kc <= hi && !found; ++kc)
      if (map[(kc - lo) * per] != NoSymbol && KeysymToVk(map[(kc - lo) * per]) == vk) found = (KeyCode)kc;
    XFree(map);
    return found;
  }

  // The freedesktop tray: a small window of ours that the tray manager (the owner of the
  // screen's tray selection) is asked to embed. Nothing is kept for later when no manager
  // runs now.
  bool ShowTrayIcon(uint64_t key, const Surface& image, const std::string& tipGbk) override {
    if (!image.bits || image.width <= 0 || image.height <= 0) return false;
    auto it = trays_.find(key);
    if (it == trays_.end()) {
      Window manager = XGetSelectionOwner(dpy_, traySelection_);
      if (!manager) return false;
      XSetWindowAttributes attrs{};
      attrs.background_pixel = BlackPixel(dpy_, screen_);
      attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
      Window xid = XCreateWindow(dpy_, RootWindow(dpy_, screen_), 0, 0, image.width, image.height, 0, depth_,
                                 InputOutput, visual_, CWBackPixel | CWEventMask, &attrs);
      if (!xid) return false;
      long info[2] = {0 /* protocol version */, 1 /* mapped */};
      XChangeProperty(dpy_, xid, xembedInfo_, xembedInfo_, 32, PropModeReplace, reinterpret_cast<unsigned char*>(info), 2);
      XEvent ev{};
      ev.xclient.type = ClientMessage;
      ev.xclient.window = manager;
      ev.xclient.message_type = trayOpcode_;
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = CurrentTime;
      ev.xclient.data.l[1] = 0;  // request dock
      ev.xclient.data.l[2] = static_cast<long>(xid);
      // The manager may go between the look-up and the request: its BadWindow must not end
      // the program the way Xlib's default handler would.
      XSync(dpy_, False);
      g_trayRequestFailed = false;
      XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) {
        g_trayRequestFailed = true;
        return 0;
      });
      XSendEvent(dpy_, manager, False, NoEventMask, &ev);
      XSync(dpy_, False);
      XSetErrorHandler(before);
      if (g_trayRequestFailed) {
        XDestroyWindow(dpy_, xid);
        XFlush(dpy_);
        return false;
      }
      Tray& t = trays_[key];
      t.xid = xid;
      t.gc = XCreateGC(dpy_, xid, 0, nullptr);
      t.width = image.width, t.height = image.height;
      trayByXid_[xid] = key;
      it = trays_.find(key);
    }
    Tray& t = it->second;
    t.image.Resize(image.width, image.height);
    Surface dst = t.image.view();
    for (int y = 0; y < image.height; ++y)
      std::copy_n(image.bits + static_cast<size_t>(y) * image.stride, static_cast<size_t>(image.width) * 4,
                  dst.bits + static_cast<size_t>(y) * dst.stride);
    std::string utf8 = Convert("UTF-8", "GB18030", tipGbk);
    XChangeProperty(dpy_, t.xid, netWmName_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    DrawTray(t);
    XFlush(dpy_);
    return true;
  }
  void RemoveTrayIcon(uint64_t key) override {
    auto it = trays_.find(key);
    if (it == trays_.end()) return;
    trayByXid_.erase(it->second.xid);
    XFreeGC(dpy_, it->second.gc);
    XDestroyWindow(dpy_, it->second.xid);
    trays_.erase(it);
    XFlush(dpy_);
  }
  void SetTitle(HWND hwnd, const std::string& titleGbk) override {
    Win* w = Find(hwnd);
    if (!w) return;
    std::string utf8 = Convert("UTF-8", "GB18030", titleGbk);
    XChangeProperty(dpy_, w->xid, netWmName_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    Xutf8SetWMProperties(dpy_, w->xid, utf8.c_str(), utf8.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
    XFlush(dpy_);
  }
  void Invalidate(HWND hwnd, const RECT* area) override {
    Win* w = Find(hwnd);
    if (!w) return;
    RECT r = ClampArea(area, w->width(), w->height());
    XEvent ev{};
    ev.xexpose.type = Expose;
    ev.xexpose.window = w->xid;
    ev.xexpose.x = r.left;
    ev.xexpose.y = r.top;
    ev.xexpose.width = r.right - r.left;
    ev.xexpose.height = r.bottom - r.top;
    XSendEvent(dpy_, w->xid, False, ExposureMask, &ev);
    XFlush(dpy_);
  }
  void Present(HWND hwnd, const RECT* area) override {
    Win* w = Find(hwnd);
    if (!w) return;
    RECT all = ClampArea(area, w->width(), w->height());
    Present(hwnd, &all, 1);
  }
  // Only the given areas travel: an image request of a sub-rectangle sends just its rows
  // (or, from shared memory, only the request).
  void Present(HWND hwnd, const RECT* areas, int count) override {
    Win* w = Find(hwnd);
    if (!w) return;
    Surface s = w->view();
    const uint64_t bytesBefore = stats_.bytes;
    if (!CountPresent(areas, count, s.width, s.height, &stats_)) return;
    ++stats_.calls;
    // From shared memory the server copies the pixels itself, but the round trip that waits
    // for it costs more than sending a few cells would: small presents still send them.
    if (w->shared && stats_.bytes - bytesBefore >= kSharedFrom) {
      for (int i = 0; i < count; ++i) {
        RECT r = ClampArea(&areas[i], s.width, s.height);
        if (r.right <= r.left || r.bottom <= r.top) continue;
        XShmPutImage(dpy_, w->xid, w->gc, w->shared->image, r.left, r.top, r.left, r.top, r.right - r.left,
                     r.bottom - r.top, False);
        ++stats_.sharedRects;
      }
      // The server reads the segment when it gets to the request; the caller draws into it
      // again as soon as this returns, so the copy is waited for.
      XSync(dpy_, False);
      return;
    }
    // The surface's BGRX bytes are a 32-bit little-endian ZPixmap of a TrueColor visual.
    XImage* img = XCreateImage(dpy_, visual_, depth_, ZPixmap, 0, reinterpret_cast<char*>(s.bits), s.width,
                               s.height, 32, s.stride);
    if (!img) return;
    img->byte_order = LSBFirst;
    for (int i = 0; i < count; ++i) {
      RECT r = ClampArea(&areas[i], s.width, s.height);
      if (r.right <= r.left || r.bottom <= r.top) continue;
      XPutImage(dpy_, w->xid, w->gc, img, r.left, r.top, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    img->data = nullptr;  // the pixels belong to the surface
    XDestroyImage(img);
    XFlush(dpy_);
  }
  PresentStats Stats() const override { return stats_; }
  Surface GetSurface(HWND hwnd) override {
    Win* w = Find(hwnd);
    return w ? w->view() : Surface{};
  }
  void SetInputSink(InputSink* sink) override { sink_ = sink; }
  int EventFd() const override { return ConnectionNumber(dpy_); }

  int Pump(int timeoutMs) override {
    if (!XPending(dpy_) && timeoutMs > 0) {
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&p, 1, timeoutMs);
    }
    int n = 0;
    while (XPending(dpy_)) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      Dispatch(ev);
      ++n;
    }
    return n;
  }

 private:
  struct Win {
    Window xid = 0;
    GC gc = nullptr;
    SurfaceBuffer buffer;                  // the pixels, unless they are shared
    std::unique_ptr<SharedImage> shared;  // the pixels in a segment the server reads
    int x = 0, y = 0;
    WindowRole role;
    bool roleChanged = false;
    bool shown = false;
    bool iconic = false;  // as we last asked for or were told
    bool appliedOverride = false;
    Window embedder = 0;  // another program's window it sits in, or 0 for the root
    Surface view() { return shared ? shared->view() : buffer.view(); }
    int width() { return view().width; }
    int height() { return view().height; }
  };

  // A new size keeps what overlaps of the old pixels. A segment is made for each size (the
  // old one freed); when one cannot be made, the window goes on with pixels of its own.
  void SizeSurface(Win& w, int width, int height) {
    if (w.shared && w.shared->image->width == width && w.shared->image->height == height) return;
    std::unique_ptr<SharedImage> next = shared_ ? MakeSharedImage(dpy_, visual_, depth_, width, height) : nullptr;
    if (!next) {
      shared_ = false;  // refused once, refused for good: no attach tried on every resize
      if (w.shared) {
        Surface old = w.shared->view();
        w.buffer.Resize(width, height);
        CopyOverlap(old, w.buffer.view());
        w.shared.reset();
      } else {
        w.buffer.Resize(width, height);
      }
      return;
    }
    CopyOverlap(w.view(), next->view());
    w.shared = std::move(next);
    w.buffer.Resize(0, 0);
  }
  static void CopyOverlap(const Surface& from, const Surface& to) {
    if (!from.bits || !to.bits) return;
    const int rows = std::min(from.height, to.height), cols = std::min(from.width, to.width);
    for (int y = 0; y < rows; ++y)
      std::copy_n(from.bits + static_cast<size_t>(y) * from.stride, static_cast<size_t>(cols) * 4,
                  to.bits + static_cast<size_t>(y) * to.stride);
  }

  struct Tray {
    Window xid = 0;
    GC gc = nullptr;
    SurfaceBuffer image;
    int width = 0, height = 0;  // the window's size, which the tray decides
  };

  // The image in the middle of whatever size the tray gave the window.
  void DrawTray(Tray& t) {
    Surface s = t.image.view();
    if (!s.bits) return;
    XImage* img = XCreateImage(dpy_, visual_, depth_, ZPixmap, 0, reinterpret_cast<char*>(s.bits), s.width,
                               s.height, 32, s.stride);
    if (!img) return;
    img->byte_order = LSBFirst;
    XPutImage(dpy_, t.xid, t.gc, img, 0, 0, std::max(0, (t.width - s.width) / 2), std::max(0, (t.height - s.height) / 2),
              s.width, s.height);
    img->data = nullptr;
    XDestroyImage(img);
  }

  // Events of tray icon windows; false for any other window.
  bool DispatchTray(XEvent& ev) {
    auto it = trayByXid_.find(ev.xany.window);
    if (it == trayByXid_.end()) return false;
    uint64_t key = it->second;
    Tray& t = trays_[key];
    switch (ev.type) {
      case Expose:
        if (ev.xexpose.count == 0) DrawTray(t);
        break;
      case ConfigureNotify:
        t.width = ev.xconfigure.width, t.height = ev.xconfigure.height;
        break;
      case ButtonPress:
      case ButtonRelease: {
        Button b = ev.xbutton.button == 1 ? Button::Left : ev.xbutton.button == 2 ? Button::Middle
                   : ev.xbutton.button == 3                                      ? Button::Right
                                                                                 : Button::WheelUp;
        if (b != Button::WheelUp && sink_) sink_->OnTrayButton(key, b, ev.type == ButtonPress);
        break;
      }
      default:
        break;
    }
    return true;
  }

  Win* Find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second;
  }

  // The window core places every window itself; a manager that honours user positions
  // leaves it there.
  void SetPlacementHints(Win& w) {
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PPosition | PSize;
    hints.x = w.x, hints.y = w.y;
    hints.width = w.width(), hints.height = w.height();
    XSetWMNormalHints(dpy_, w.xid, &hints);
  }

  // Called while the window is unmapped (the override-redirect bit must not change under a
  // mapped window's manager).
  void ApplyRole(HWND hwnd, Win& w) {
    (void)hwnd;
    w.roleChanged = false;
    w.appliedOverride = w.role.overrideRedirect;
    XSetWindowAttributes attrs{};
    attrs.override_redirect = w.role.overrideRedirect ? True : False;
    attrs.save_under = w.role.overrideRedirect ? True : False;
    XChangeWindowAttributes(dpy_, w.xid, CWOverrideRedirect | CWSaveUnder, &attrs);
    Atom type = typeAtoms_[static_cast<int>(w.role.type)];
    XChangeProperty(dpy_, w.xid, netType_, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    Win* owner = w.role.owner ? Find(w.role.owner) : nullptr;
    if (owner) XSetTransientForHint(dpy_, w.xid, owner->xid);
    else XDeleteProperty(dpy_, w.xid, XA_WM_TRANSIENT_FOR);
  }

  // True when a window manager runs and lists the hint among those it supports.
  bool WindowManagerSupports(Atom hint) {
    Window root = RootWindow(dpy_, screen_);
    auto windowProp = [&](Window on) -> Window {
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      Window found = 0;
      if (XGetWindowProperty(dpy_, on, netCheck_, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
              Success &&
          data && count == 1 && format == 32)
        found = *reinterpret_cast<Window*>(data);
      if (data) XFree(data);
      return found;
    };
    Window check = windowProp(root);
    if (!check || windowProp(check) != check) return false;  // a stale check window: no manager
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool yes = false;
    if (XGetWindowProperty(dpy_, root, netSupported_, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
      const Atom* atoms = reinterpret_cast<const Atom*>(data);
      yes = std::find(atoms, atoms + count, hint) != atoms + count;
    }
    if (data) XFree(data);
    return yes;
  }

  void Dispatch(XEvent& ev) {
    if (DispatchTray(ev)) return;
    if ((ev.type == KeyPress || ev.type == KeyRelease) && ev.xkey.window == RootWindow(dpy_, screen_)) {
      KeySym ks = XLookupKeysym(&ev.xkey, 0);
      if (sink_) sink_->OnGrabbedKey(ev.type == KeyPress, KeysymToVk(ks), Modifiers(ev.xkey.state));
      return;
    }
    auto it = byXid_.find(ev.xany.window);
    if (it == byXid_.end()) return;
    HWND hwnd = it->second;
    Win& w = windows_[hwnd];
    switch (ev.type) {
      case Expose: {
        RECT r{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height};
        if (sink_) sink_->OnExpose(hwnd, r);
        else Present(hwnd, &r);
        break;
      }
      case ButtonPress:
      case ButtonRelease: {
        Button b;
        switch (ev.xbutton.button) {
          case 1: b = Button::Left; break;
          case 2: b = Button::Middle; break;
          case 3: b = Button::Right; break;
          case 4: b = Button::WheelUp; break;
          case 5: b = Button::WheelDown; break;
          default: return;
        }
        if ((b == Button::WheelUp || b == Button::WheelDown) && ev.type == ButtonRelease) return;
        if (sink_)
          sink_->OnButton(hwnd, b, ev.type == ButtonPress, ev.xbutton.x, ev.xbutton.y, Modifiers(ev.xbutton.state));
        break;
      }
      case MotionNotify:
        if (sink_) sink_->OnMotion(hwnd, ev.xmotion.x, ev.xmotion.y, Modifiers(ev.xmotion.state));
        break;
      case KeyPress:
      case KeyRelease: {
        char buf[16];
        KeySym ks = 0;
        XLookupString(&ev.xkey, buf, sizeof buf, &ks, nullptr);
        std::string text;
        if (ev.type == KeyPress && !(ev.xkey.state & (ControlMask | Mod1Mask))) {
          char32_t u = KeysymToUnicode(ks);
          if (u) {
            std::u32string s(1, u);
            text = Convert("GB18030", "UTF-32LE",
                           std::string(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(char32_t)));
          }
        }
        if (sink_) sink_->OnKey(hwnd, ev.type == KeyPress, KeysymToVk(ks), text, Modifiers(ev.xkey.state));
        break;
      }
      case ConfigureNotify: {
        int width = ev.xconfigure.width, height = ev.xconfigure.height;
        bool sized = width > 0 && height > 0 && (width != w.width() || height != w.height());
        int x = ev.xconfigure.x, y = ev.xconfigure.y;
        // A real event inside a manager's frame is relative to the frame; input is turned
        // into screen points with this position, so it must be the root's.
        Window child;
        if (!ev.xconfigure.send_event)
          XTranslateCoordinates(dpy_, w.xid, RootWindow(dpy_, screen_), 0, 0, &x, &y, &child);
        bool moved = x != w.x || y != w.y;
        if (sized) SizeSurface(w, width, height);
        w.x = x, w.y = y;
        if ((sized || moved) && sink_) sink_->OnConfigure(hwnd, x, y, w.width(), w.height());
        break;
      }
      case ClientMessage:
        if (ev.xclient.message_type == wmProtocols_ && static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete_ && sink_)
          sink_->OnClose(hwnd);
        else DispatchDnd(hwnd, w, ev.xclient);
        break;
      case SelectionNotify:
        if (ev.xselection.selection == dndSelection_) TakeDroppedFiles(hwnd, w, ev.xselection);
        break;
      case FocusIn:
      case FocusOut:
        if (sink_) sink_->OnFocus(hwnd, ev.type == FocusIn);
        break;
      case PropertyNotify:
        if (ev.xproperty.atom == wmState_ && ev.xproperty.state == PropertyNewValue) {
          bool iconic = ReadWmState(w.xid) == IconicState;
          if (iconic != w.iconic && w.shown) {
            w.iconic = iconic;
            if (sink_) sink_->OnIconic(hwnd, iconic);
          }
        }
        break;
      default:
        break;
    }
  }

  // ---- files dropped by another program (the drag-and-drop protocol, as a target) ----
  struct Dnd {
    Window source = 0;
    Window target = 0;
    bool files = false;  // the source offers a list of file addresses
    int x = 0, y = 0;    // the last position, in root pixels
  };

  void SendDnd(Window to, Atom type, long l1, long l2, long l3, long l4) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = dpy_;
    ev.xclient.window = to;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(dnd_.target);
    ev.xclient.data.l[1] = l1, ev.xclient.data.l[2] = l2, ev.xclient.data.l[3] = l3, ev.xclient.data.l[4] = l4;
    XSendEvent(dpy_, to, False, NoEventMask, &ev);
    XFlush(dpy_);
  }

  void DispatchDnd(HWND, Win& w, const XClientMessageEvent& m) {
    const Window source = static_cast<Window>(m.data.l[0]);
    if (m.message_type == dndEnter_) {
      dnd_ = Dnd{source, w.xid, false, 0, 0};
      std::vector<Atom> types;
      if (m.data.l[1] & 1) {  // more than three types: the source's list
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, source, dndTypeList_, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success && data && format == 32)
          types.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
        if (data) XFree(data);
      } else {
        for (int i = 2; i <= 4; ++i) types.push_back(static_cast<Atom>(m.data.l[i]));
      }
      dnd_.files = std::find(types.begin(), types.end(), uriList_) != types.end();
    } else if (m.message_type == dndPosition_ && source == dnd_.source) {
      dnd_.x = static_cast<int>((m.data.l[2] >> 16) & 0xFFFF), dnd_.y = static_cast<int>(m.data.l[2] & 0xFFFF);
      // Whether a window there takes files is the window layer's to say when they arrive.
      SendDnd(source, dndStatus_, dnd_.files ? 1 : 0, 0, 0, dnd_.files ? static_cast<long>(dndCopy_) : 0);
    } else if (m.message_type == dndLeave_ && source == dnd_.source) {
      dnd_ = Dnd{};
    } else if (m.message_type == dndDrop_ && source == dnd_.source) {
      if (!dnd_.files) {
        SendDnd(source, dndFinished_, 0, 0, 0, 0);
        dnd_ = Dnd{};
        return;
      }
      XConvertSelection(dpy_, dndSelection_, uriList_, dndData_, w.xid, static_cast<Time>(m.data.l[2]));
      XFlush(dpy_);
    }
  }

  // "file:" addresses, one a line, as native paths in GBK; anything else is left out.
  static std::vector<std::string> FilePaths(const std::string& list) {
    std::vector<std::string> paths;
    size_t at = 0;
    while (at < list.size()) {
      size_t end = list.find('\n', at);
      if (end == std::string::npos) end = list.size();
      std::string line = list.substr(at, end - at);
      at = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.compare(0, 5, "file:") != 0) continue;
      std::string rest = line.substr(5);
      if (rest.compare(0, 2, "//") == 0) {  // an authority: the host, which must be this one
        size_t slash = rest.find('/', 2);
        if (slash == std::string::npos) continue;
        const std::string host = rest.substr(2, slash - 2);
        char self[256] = "";
        gethostname(self, sizeof self - 1);
        if (!host.empty() && host != "localhost" && host != self) continue;
        rest = rest.substr(slash);
      }
      std::string path;
      for (size_t i = 0; i < rest.size(); ++i) {
        auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        if (rest[i] == '%' && i + 2 < rest.size() && hex(rest[i + 1]) && hex(rest[i + 2])) {
          path += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else {
          path += rest[i];
        }
      }
      if (!path.empty() && path[0] == '/') paths.push_back(Convert("GB18030", "UTF-8", path));
    }
    return paths;
  }

  void TakeDroppedFiles(HWND hwnd, Win& w, const XSelectionEvent& e) {
    if (!dnd_.source || dnd_.target != w.xid) return;
    std::vector<std::string> paths;
    if (e.property == dndData_) {
      Atom type;
      int format;
      unsigned long count = 0, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(dpy_, w.xid, dndData_, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after,
                             &data) == Success && data && format == 8)
        paths = FilePaths(std::string(reinterpret_cast<char*>(data), count));
      if (data) XFree(data);
    }
    SendDnd(dnd_.source, dndFinished_, paths.empty() ? 0 : 1, paths.empty() ? 0 : static_cast<long>(dndCopy_), 0, 0);
    const int x = dnd_.x, y = dnd_.y;
    dnd_ = Dnd{};
    if (!paths.empty() && sink_) sink_->OnDropFiles(hwnd, x, y, paths);
  }

  long ReadWmState(Window xid) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(dpy_, xid, wmState_, 0, 2, False, wmState_, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count >= 1)
      state = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return state;
  }

  Display* dpy_;
  int screen_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 24;
  // Presents of at least this many bytes go through shared memory (measured: below it, the
  // wait for the server's copy costs more than the pixels' way through the socket).
  static constexpr uint64_t kSharedFrom = 256 * 1024;
  bool shared_ = false;  // window pixels go in shared segments (a local server that has them)
  Atom wmDelete_, wmProtocols_, netWmName_, utf8_, motifHints_, wmState_, netSupported_, netCheck_, netMoveResize_,
      netType_, netWorkArea_;
  Atom typeAtoms_[6];
  Atom traySelection_, trayOpcode_, xembedInfo_;
  Atom dndAware_, dndEnter_, dndPosition_, dndStatus_, dndLeave_, dndDrop_, dndFinished_, dndSelection_, dndTypeList_,
      dndCopy_, uriList_, dndData_;
  Dnd dnd_;
  std::map<uint64_t, Tray> trays_;
  std::map<Window, uint64_t> trayByXid_;
  HWND grabbed_ = nullptr;
  static inline bool grabFailed_ = false;  // set by the error handler while GrabKey syncs
  PresentStats stats_;
  std::map<HWND, Win> windows_;
  std::map<Window, HWND> byXid_;
  InputSink* sink_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> CreateX11Backend(const char* displayName) {
  Display* dpy = XOpenDisplay(displayName);
  if (!dpy) return nullptr;
  int screen = DefaultScreen(dpy);
  Visual* v = DefaultVisual(dpy, screen);
  // The surfaces are 32-bit BGRX; only a 24/32-bit TrueColor visual shows them as they are.
  if (DefaultDepth(dpy, screen) < 24 || v->c_class != TrueColor || v->red_mask != 0xFF0000 ||
      v->blue_mask != 0xFF) {
    XCloseDisplay(dpy);
    return nullptr;
  }
  return std::make_unique<X11Backend>(dpy);
}

}  // namespace kr::display
