// Where top-level windows appear. The window core drives a Backend: it creates one
// surface per top-level window, paints into it through a DC over the surface's raster,
// and presents it. The backend reports input and window-manager events back through the
// InputSink the window core registers.
//
//   headless (default)  surfaces live in memory; nothing is shown; no input arrives.
//   x11                 a real X window per top-level window; chosen by Current() when
//                       DISPLAY is set and KR_DISPLAY=x11.
//
// The backend Current() answers takes calls from any thread, one at a time (the windows
// of every UI thread are on it); the sink is called from Pump, on the thread that pumps.
// Window identities are the window core's HWND values; the backend only uses them as keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/wintypes.h"

namespace kr::display {

// A window's 32-bit BGRX raster (byte order B, G, R, unused), rows top to bottom.
// Valid until the window is resized or destroyed.
struct Surface {
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row
};

// Modifier and button state carried by input events; the values are the MK_ bits of
// mouse messages, with Alt added where WM_* key messages need it.
enum Modifier : unsigned {
  kLeftButton = 0x0001,
  kRightButton = 0x0002,
  kShift = 0x0004,
  kControl = 0x0008,
  kMiddleButton = 0x0010,
  kAlt = 0x1000,
};

enum class Button { Left, Middle, Right, WheelUp, WheelDown };

// How a window manager should treat a top-level window. Popups (menus, drop lists, tips)
// are placed by us and never managed: they map exactly where the window core puts them.
enum class WindowType { Normal, Dialog, PopupMenu, DropdownMenu, Tooltip, Combo };
struct WindowRole {
  WindowType type = WindowType::Normal;
  bool overrideRedirect = false;
  HWND owner = nullptr;  // the window it stays above (transient-for); nullptr for none
};

// The edge a size from the frame drags, or the whole window for a move; the numbers are
// those of the window-manager protocol.
enum class MoveSize {
  TopLeft = 0, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, Move,
};

// What Present has sent to the screen since the backend was made (pixels as 4 bytes).
struct PresentStats {
  uint64_t calls = 0;  // Present calls that sent anything
  uint64_t rects = 0;
  uint64_t bytes = 0;
  uint64_t sharedRects = 0;  // of rects, those the server read from shared memory
};

// What the window core implements to receive input. Coordinates are client pixels of
// the window's surface; screen positions are in root-window pixels.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void OnButton(HWND hwnd, Button button, bool down, int x, int y, unsigned modifiers) = 0;
  virtual void OnMotion(HWND hwnd, int x, int y, unsigned modifiers) = 0;
  // virtualKey is a VK_ code; text holds the GBK bytes the key types (empty for keys
  // that type nothing, such as arrows or function keys, and for releases).
  virtual void OnKey(HWND hwnd, bool down, unsigned virtualKey, const std::string& text,
                     unsigned modifiers) = 0;
  // The window was moved or resized by the window manager; its surface already has the
  // new size when this is called.
  virtual void OnConfigure(HWND hwnd, int x, int y, int width, int height) = 0;
  // Part of the window must be presented again (the core may repaint and Present).
  virtual void OnExpose(HWND hwnd, const RECT& area) = 0;
  // The user asked to close the window (the core decides; nothing is destroyed here).
  virtual void OnClose(HWND hwnd) = 0;
  virtual void OnFocus(HWND hwnd, bool gained) = 0;
  // The window manager iconified or restored the window on its own (a task bar, a key).
  virtual void OnIconic(HWND hwnd, bool iconic) { (void)hwnd, (void)iconic; }
  // A button went down or up on an icon of the desktop's notification area (ShowTrayIcon).
  virtual void OnTrayButton(uint64_t key, Button button, bool down) { (void)key, (void)button, (void)down; }
  // A chord taken with GrabKey was pressed or let go, whichever program has the focus.
  virtual void OnGrabbedKey(bool down, unsigned virtualKey, unsigned modifiers) {
    (void)down, (void)virtualKey, (void)modifiers;
  }
  // Files another program dropped on the window, at a point of the screen; the paths are
  // native, in GBK.
  virtual void OnDropFiles(HWND hwnd, int screenX, int screenY, const std::vector<std::string>& pathsGbk) {
    (void)hwnd, (void)screenX, (void)screenY, (void)pathsGbk;
  }
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;

  // A surface of the given size (cleared to black) for a new top-level window. Returns
  // false when hwnd already has one or the size is not positive.
  virtual bool Create(HWND hwnd, int x, int y, int width, int height, const std::string& titleGbk) = 0;
  virtual void Destroy(HWND hwnd) = 0;
  // Moves and resizes; the surface keeps the pixels of the overlapping part.
  virtual bool Move(HWND hwnd, int x, int y, int width, int height) = 0;
  virtual void Show(HWND hwnd, bool visible) = 0;
  virtual void SetTitle(HWND hwnd, const std::string& titleGbk) = 0;
  // Asks for an OnExpose of the area (nullptr: all) from the next Pump.
  virtual void Invalidate(HWND hwnd, const RECT* area) = 0;
  // Shows the surface's pixels of the area (nullptr: all) on screen.
  virtual void Present(HWND hwnd, const RECT* area) = 0;
  // Shows several areas of the surface at once: what one paint cycle changed.
  virtual void Present(HWND hwnd, const RECT* areas, int count) {
    for (int i = 0; i < count; ++i) Present(hwnd, &areas[i]);
  }
  virtual PresentStats Stats() const { return {}; }
  // The window's surface; bits == nullptr for an unknown window.
  virtual Surface GetSurface(HWND hwnd) = 0;

  // Tells the window manager what the window is; takes effect on the next Show when the
  // window is on screen already and the change needs it to be mapped again.
  virtual void SetRole(HWND hwnd, const WindowRole& role) { (void)hwnd, (void)role; }
  // Iconifies through the window manager; a later Show(true) restores.
  virtual void Minimize(HWND hwnd) { (void)hwnd; }
  // Hands a move or size that the left button started at (rootX, rootY) to the window
  // manager. False when there is none that supports it; the caller tracks it itself.
  virtual bool BeginMoveSize(HWND hwnd, MoveSize what, int rootX, int rootY) {
    (void)hwnd, (void)what, (void)rootX, (void)rootY;
    return false;
  }
  // Takes every pointer event of the screen for our windows while a popup is open, so a
  // click outside it still arrives; nullptr releases. Events over another of our windows
  // still arrive at that window, in its coordinates.
  virtual void GrabPointer(HWND hwnd) { (void)hwnd; }
  // Takes a key chord (a VK_ code with kShift, kControl and kAlt) from the whole screen, or
  // gives it back; it then arrives as OnGrabbedKey. False when the screen refuses it
  // (another program holds it); headless has nothing to take and answers true.
  virtual bool GrabKey(unsigned virtualKey, unsigned modifiers, bool grab) {
    (void)virtualKey, (void)modifiers, (void)grab;
    return true;
  }

  // An icon in the desktop's notification area (a system tray), shown or brought up to
  // date, under a key of the caller's; the image is copied. False when the screen has no
  // notification area (headless, or no tray runs): the icon is then not shown at all.
  virtual bool ShowTrayIcon(uint64_t key, const Surface& image, const std::string& tipGbk) {
    (void)key, (void)image, (void)tipGbk;
    return false;
  }
  virtual void RemoveTrayIcon(uint64_t key) { (void)key; }

  // The real screen's size and its work area (the screen less the window manager's panels),
  // in root-window pixels; false where there is no real screen (headless), whose virtual
  // desktop the window core keeps.
  virtual bool ScreenArea(RECT* screen, RECT* work) const {
    (void)screen, (void)work;
    return false;
  }

  // The screen's own handle of the window (an X window id), or 0 where the screen has none
  // (headless). Another process on the same screen may embed into it.
  virtual uint64_t NativeWindow(HWND hwnd) const {
    (void)hwnd;
    return 0;
  }
  // Puts the window inside another program's screen window (from its NativeWindow), so it
  // shows in that window and moves with it; 0 gives it back to the screen. While embedded,
  // Move still takes root-window coordinates. False when the screen cannot (headless).
  virtual bool Embed(HWND hwnd, uint64_t nativeParent) {
    (void)hwnd, (void)nativeParent;
    return false;
  }

  virtual void SetInputSink(InputSink* sink) = 0;
  // Delivers pending events to the sink; waits up to timeoutMs (0: no wait) for the first
  // one. Returns the number of events delivered.
  virtual int Pump(int timeoutMs) = 0;
  // A descriptor that becomes readable when events wait (for the message loop's poll);
  // -1 when the backend never produces events on its own.
  virtual int EventFd() const = 0;
};

// The headless backend: surfaces in memory, invalidations answered by Pump.
std::unique_ptr<Backend> CreateHeadlessBackend();
// The X11 backend on the named display (nullptr: DISPLAY); nullptr when it cannot connect.
std::unique_ptr<Backend> CreateX11Backend(const char* displayName = nullptr);

// The process's backend, chosen on first use: x11 when DISPLAY is set, KR_DISPLAY=x11 and
// the display answers; headless otherwise.
Backend& Current();
// Replaces the process's backend (tests, or a window core that picks its own).
void SetCurrent(std::unique_ptr<Backend> backend);
// Changes whenever another backend becomes the current one: a new backend may live at the
// address of the one it replaced, so its users tell them apart by this.
uint64_t CurrentGeneration();

// Writes the window's surface to path as a PNG (colour type RGB). Returns false when the
// window has no surface or the file cannot be written.
bool CaptureWindow(HWND hwnd, const char* path);
// Writes any surface as a PNG.
bool WriteSurfacePng(const Surface& surface, const char* path);

}  // namespace kr::display
