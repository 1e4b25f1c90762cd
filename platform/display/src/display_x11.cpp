#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <iconv.h>
#include <poll.h>

#include <map>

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

class X11Backend : public Backend {
 public:
  explicit X11Backend(Display* dpy) : dpy_(dpy) {
    screen_ = DefaultScreen(dpy_);
    visual_ = DefaultVisual(dpy_, screen_);
    depth_ = DefaultDepth(dpy_, screen_);
    wmDelete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    wmProtocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    netWmName_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
  }
  ~X11Backend() override {
    for (auto& [hwnd, w] : windows_) {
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
                       PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    Window xid = XCreateWindow(dpy_, RootWindow(dpy_, screen_), x, y, width, height, 0, depth_, InputOutput,
                               visual_, CWBackPixel | CWEventMask, &attrs);
    if (!xid) return false;
    XSetWMProtocols(dpy_, xid, &wmDelete_, 1);
    Win& w = windows_[hwnd];
    w.xid = xid;
    w.gc = XCreateGC(dpy_, xid, 0, nullptr);
    w.buffer.Resize(width, height);
    w.x = x, w.y = y;
    byXid_[xid] = hwnd;
    SetTitle(hwnd, titleGbk);
    XFlush(dpy_);
    return true;
  }
  void Destroy(HWND hwnd) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    byXid_.erase(it->second.xid);
    XFreeGC(dpy_, it->second.gc);
    XDestroyWindow(dpy_, it->second.xid);
    windows_.erase(it);
    XFlush(dpy_);
  }
  bool Move(HWND hwnd, int x, int y, int width, int height) override {
    Win* w = Find(hwnd);
    if (!w || width <= 0 || height <= 0) return false;
    w->buffer.Resize(width, height);
    w->x = x, w->y = y;
    XMoveResizeWindow(dpy_, w->xid, x, y, width, height);
    XFlush(dpy_);
    return true;
  }
  void Show(HWND hwnd, bool visible) override {
    Win* w = Find(hwnd);
    if (!w) return;
    if (visible) XMapRaised(dpy_, w->xid);
    else XUnmapWindow(dpy_, w->xid);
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
    RECT r = ClampArea(area, w->buffer.width(), w->buffer.height());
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
    Surface s = w->buffer.view();
    RECT r = ClampArea(area, s.width, s.height);
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The surface's BGRX bytes are a 32-bit little-endian ZPixmap of a TrueColor visual.
    XImage* img = XCreateImage(dpy_, visual_, depth_, ZPixmap, 0, reinterpret_cast<char*>(s.bits), s.width,
                               s.height, 32, s.stride);
    if (!img) return;
    img->byte_order = LSBFirst;
    XPutImage(dpy_, w->xid, w->gc, img, r.left, r.top, r.left, r.top, r.right - r.left, r.bottom - r.top);
    img->data = nullptr;  // the pixels belong to the surface
    XDestroyImage(img);
    XFlush(dpy_);
  }
  Surface GetSurface(HWND hwnd) override {
    Win* w = Find(hwnd);
    return w ? w->buffer.view() : Surface{};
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
    SurfaceBuffer buffer;
    int x = 0, y = 0;
  };

  Win* Find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second;
  }

  void Dispatch(XEvent& ev) {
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
        if (width > 0 && height > 0 && (width != w.buffer.width() || height != w.buffer.height()))
          w.buffer.Resize(width, height);
        w.x = ev.xconfigure.x, w.y = ev.xconfigure.y;
        if (sink_) sink_->OnConfigure(hwnd, w.x, w.y, width, height);
        break;
      }
      case ClientMessage:
        if (ev.xclient.message_type == wmProtocols_ && static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete_ && sink_)
          sink_->OnClose(hwnd);
        break;
      case FocusIn:
      case FocusOut:
        if (sink_) sink_->OnFocus(hwnd, ev.type == FocusIn);
        break;
      default:
        break;
    }
  }

  Display* dpy_;
  int screen_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 24;
  Atom wmDelete_, wmProtocols_, netWmName_, utf8_;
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
