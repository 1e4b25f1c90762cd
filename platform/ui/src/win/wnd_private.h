// Shared between the window core's sources: the queue record, timers, hooks, and the
// entry points one part of the core calls in another.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kr/display.h"
#include "kr/ui_internal.h"

namespace kr::ui {

struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  std::atomic<bool> done = false;  // the sender may return (set under WaitLock)
  bool started = false;  // the receiver took it
  bool notify = false;   // nobody waits (SendNotifyMessage)
  bool abandoned = false;
  DWORD senderTid = 0;
  bool fromBus = false;  // sent for a window of another process
  DWORD senderPid = 0;   // that process (0: this one)
  SENDASYNCPROC callback = nullptr;
  ULONG_PTR callbackData = 0;
  // The queue of a sender that waits on its own signal rather than with every waiting
  // thread of the process: whoever sets done wakes that one thread.
  struct ThreadQueue* waiter = nullptr;
  // A window call of another process, run where a sent message would be (so also while
  // the thread itself waits on a send), in place of a window procedure.
  std::function<void()> call;
};

// The key and button state as GetKeyboardState gives it (bit 0x80 down, 0x01 toggled).
using KeySnapshot = std::array<BYTE, 256>;

struct QueuedMessage {
  MSG msg{};
  std::string text;  // for key-downs from input: the bytes the key types
  // Input messages: the key state when the event happened, which becomes the thread's key
  // state once the message is taken from the queue.
  std::shared_ptr<const KeySnapshot> keys;
  bool fromBus = false;  // posted for a window of another process
  DWORD senderPid = 0;   // that process (0: this one)
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT period = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
};

struct HookRecord {
  HHOOK handle = nullptr;
  int type = 0;
  HOOKPROC proc = nullptr;
  bool removed = false;
  DWORD tid = 0;    // the thread whose messages it sees; 0 for every thread of the process
  DWORD owner = 0;  // the thread that set it: the hook goes when that thread ends
};

// Everything but the input state is guarded by kr::WaitLock(); the input state (focus,
// capture, hooks ...) belongs to the thread itself.
struct ThreadQueue {
  DWORD tid = 0;
  bool alive = true;
  uint64_t seq = 0;  // bumped whenever something arrives; waits look for a change
  // seq when the thread last looked at its queue: what arrived after that is new to a wait,
  // even when it came before the wait began.
  uint64_t lookedSeq = 0;
  std::deque<QueuedMessage> posted;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  std::deque<std::function<void()>> callbacks;  // SendMessageCallback results
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimer = 0x7FF0;
  std::set<HWND> paintPending;
  // A thread waiting for its queue alone (a send's answer, GetMessage without timers)
  // sleeps on its own signal: woken by what arrives for it and by that answer, by nothing
  // else, and waking no other thread. sleepsShared counts its waits that sleep with every
  // other wait of the process (objects, timeouts): only those need the process-wide wake.
  std::condition_variable wake;
  bool sleepsDirect = false;
  int sleepsShared = 0;

  // Thread-owned state.
  std::vector<std::shared_ptr<SentMessage>> serving;  // stack of sends being handled
  POINT msgPos{0, 0};
  DWORD msgTime = 0;
  std::string lastKeyText;
  MSG lastBusPost{};  // the last message taken that another process posted
  DWORD lastBusPostPid = 0;
  MSG lastKeyMsg{};
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  // The key state of the input message last taken (GetKeyState); until one is taken, the
  // thread sees the state now.
  KeySnapshot keys{};
  bool keysTaken = false;
  std::vector<std::shared_ptr<HookRecord>> hooks;
  int hookDepth = 0;
};

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD tid, bool create);
std::shared_ptr<ThreadQueue> CurrentQueuePtr();
// Bumps seq and wakes the thread when it sleeps on its own signal; call with WaitLock()
// held, then WakeWaiters() after release unless ArrivalNeedsSharedWakeLocked said no.
void NoteArrivalLocked(ThreadQueue& q);
bool ArrivalNeedsSharedWakeLocked(const ThreadQueue& q);
void WakeAll();

// Queues a message for hwnd's thread (or the thread tid when hwnd is NULL).
bool PostToQueue(ThreadQueue& q, const MSG& msg, const std::string& text = std::string(), bool front = false);
// Queues an input message with the key state that went with it.
bool PostInputToQueue(ThreadQueue& q, const MSG& msg, const std::string& text, const KeySnapshot& keys);
// The key state now, as the input path last set it (GetAsyncKeyState).
KeySnapshot AsyncKeySnapshot();
// Paint bookkeeping (called under TreeLock by the paint code).
void SetPaintPending(DWORD tid, HWND hwnd, bool pending);
// Forgets the window in the queue machinery: timers, pending paints, pending sends (their
// senders get 0), posted messages.
void ForgetWindowInQueues(DWORD tid, HWND hwnd);

// Calls the window procedure (WH_CALLWNDPROC hooks first) on the current thread.
LRESULT CallWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Hooks of the current thread; returns the chain's result and whether a hook ran.
bool HasHooks(int type);
LRESULT RunHooks(int type, int code, WPARAM wParam, LPARAM lParam);

// Window tree helpers (TreeLock held by the caller or taken inside).
std::vector<HWND> TopLevelWindows();  // z-order, topmost first
HWND AllocateWindowHandle();
void DestroyWindowsOfThread(DWORD tid);

// Input state after a window goes away.
void InputForgetWindow(HWND hwnd);
// A key event that is a registered hot key chord (mods: the MOD_ bits held) is the hot
// key's: true when it must not reach the focus.
bool TakeHotKey(UINT vk, bool down, bool repeat, UINT mods);
// The hot keys of a window that goes away, released in the session.
void HotKeysForgetWindow(HWND hwnd);
// True when hwnd is, or lies in, an MDI child that is not its client's active child.
bool InInactiveMdiChild(HWND hwnd);
// Activation of a top-level window (WM_NCACTIVATE, WM_ACTIVATE, focus).
void ActivateWindow(HWND hwnd, bool byMouse);

// Display wiring.
// A hot key's chord taken from (or given back to) the whole screen; false: refused there.
bool DisplayGrabKey(UINT vk, UINT mods, bool grab);
void DisplayWindowCreated(HWND hwnd);
void DisplayWindowDestroyed(HWND hwnd);
void DisplayWindowMoved(HWND hwnd);
// The screen's handle of a top-level window of this thread's display (0 headless), and the
// other side: a window of ours lent to another process's window sits in that window's
// screen window, so it shows inside it and moves with it.
uint64_t DisplayNativeWindow(HWND top);
bool DisplayWindowEmbed(HWND hwnd, uint64_t nativeParent);
void DisplayWindowShown(HWND hwnd, bool visible);
// After ShowWindow: a minimised top-level window is iconified by the window manager.
void DisplayWindowShowState(HWND hwnd);
// The desktop's notification area on the display (a system tray), when there is one:
// an icon's 32-bit BGRX pixels shown or brought up to date under key (false when it
// cannot be shown), and removed. Clicks on it come back to TrayButtonFromDisplay
// (button 0 left, 1 right, 2 middle).
bool DisplayTrayIcon(uint64_t key, uint8_t* bgrx, int width, int height, const std::string& tipGbk);
void DisplayTrayIconRemoved(uint64_t key);
void TrayButtonFromDisplay(uint64_t key, int button, bool down);
void DisplayTitleChanged(HWND hwnd);
void DisplayPump();
void DisplayPresentAll();
// Whether the calling thread drew something not yet presented.
bool DisplayHasDirty();
// A top-level window's surface, and a part of it (surface pixels) to present next cycle.
kr::display::Surface TopSurface(HWND top);
// Makes display DCs read the screen: the shown top-level windows over the desktop colour.
void InstallScreenSource();
void NoteSurfaceChanged(HWND top, RECT r);
// The drag image of the image lists: taken off a top-level window's pixels before a DC
// draws on them, and drawn again before the next present.
void DragImageOff(HWND top);
void DragImageBack();
// Hands a move or size from the frame (hit code HTCAPTION or HTLEFT ... HTBOTTOMRIGHT) to
// the display's window manager; false when the display cannot, and the caller tracks it.
bool DisplayBeginMoveSize(HWND top, LRESULT hitCode, POINT screen);

// Takes out of dc (whose origin is area's top-left corner, in screen coordinates) the
// children and siblings that hide hwnd, as WS_CLIPCHILDREN and WS_CLIPSIBLINGS ask.
void ClipHiddenParts(HWND hwnd, HDC dc, const RECT& area);
// A window's own region (SetWindowRgn): whether it holds a screen point (true without
// one), and the DC clipped to it.
bool WindowRegionHolds(HWND hwnd, POINT screen);
// The window under a point that the screen reported on top: the screen's stacking is what
// the user sees, and windows of other UI threads may stand in another order in ours. When
// the point is not on top, the window under it in our order.
HWND WindowFromPointOn(HWND top, POINT screen);
void ClipToWindowRegion(HWND hwnd, HDC dc, const RECT& area);
// Takes the part of other's region inside limit (screen) out of the DC; false when other has
// no region.
bool ExcludeWindowRegion(HWND other, HDC dc, const RECT& area, const RECT& limit);
// The order pending paints go in: a parent before its children, siblings from the bottom
// of the Z order up.
bool PaintsBefore(HWND a, HWND b);
// After a WM_PAINT: a frame repaint still pending (its handler validated without
// BeginPaint) is sent now as WM_NCPAINT, so the frame and menu bar are not left stale.
void SendPendingNcPaint(HWND hwnd);
// The caret is taken off a window's pixels while BeginPaint ... EndPaint draws it, and put
// back after.
void CaretPaintBegin(HWND hwnd);
void CaretPaintEnd(HWND hwnd);

// The session bus.
void BusWindowChanged(HWND hwnd);  // created, retitled or destroyed top-level window
bool BusIsRemoteWindow(HWND hwnd);
// True on the threads that deliver what other processes send and post.
bool& BusServingThread();
// On those threads: the process whose request is being delivered.
DWORD& BusSenderPid();
// The process a window procedure now running was called for (0: this one); a call keeps
// it for the nested calls it makes through CallWindowProc.
class SenderScope {
 public:
  explicit SenderScope(DWORD pid);
  ~SenderScope();
  SenderScope(const SenderScope&) = delete;
  SenderScope& operator=(const SenderScope&) = delete;

 private:
  DWORD saved_;
};
bool BusSend(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool post, DWORD timeoutMs, LRESULT* result);
HWND BusFindWindow(LPCSTR cls, LPCSTR title, HWND after);
bool BusWindowInfo(HWND hwnd, std::string* cls, std::string* title, DWORD* pid);
// Window calls on another process's window, run there as they would run for its own
// windows (ShowWindow and SetForegroundWindow on the window's thread). False with
// ERROR_INVALID_WINDOW_HANDLE when the window or its process has gone.
// kGetLong/kSetLong: GWL_STYLE and GWL_EXSTYLE (arg the index, arg2 the value);
// kSetPos: SetWindowPos with arg PackRect(x, y, cx, cy) and arg2 the flags in the low and
// the insert-after handle in the high 32 bits; kGetRect: the screen rectangle, packed;
// kAdopt: the window becomes a child of the caller's window arg, whose client area is at
// PackPoint arg2 on the screen; kHostMoved: that client area is now at PackPoint arg;
// kEmbed: after kAdopt, the screen window (an X window id) of the parent's top level.
enum class BusWindowOp : uint32_t {
  kIsVisible = 1,
  kIsIconic = 2,
  kShow = 3,
  kSetForeground = 4,
  kGetParent = 5,
  kGetLong = 6,
  kSetLong = 7,
  kSetPos = 8,
  kGetRect = 9,
  kAdopt = 10,
  kHostMoved = 11,
  kEmbed = 12,
};
bool BusWindowCall(HWND hwnd, BusWindowOp op, WPARAM arg, LRESULT* result, LPARAM arg2 = 0);
// The owner's side of a window call; the answer travels as the bus status.
enum class BusCallStatus : uint32_t { kOk = 0, kNoWindow = 1, kRefused = 2, kTimeout = 3 };
BusCallStatus BusServeWindowCall(HWND hwnd, uint32_t op, WPARAM arg, LPARAM arg2, DWORD timeoutMs, LRESULT* result);
// A WM_PAINT another process sends (its host's repaint): the window and all of its
// children are drawn again on the window's thread before the answer.
BusCallStatus BusServeRepaint(HWND hwnd, DWORD timeoutMs);
// Rectangles and points in one 64-bit bus word (16 bits a coordinate, 32 a point's).
inline int64_t PackRect(LONG a, LONG b, LONG c, LONG d) {
  return (int64_t)(((uint64_t)(uint16_t)a) | ((uint64_t)(uint16_t)b << 16) | ((uint64_t)(uint16_t)c << 32) |
                   ((uint64_t)(uint16_t)d << 48));
}
inline RECT UnpackRect(int64_t v) {
  auto u = (uint64_t)v;
  return RECT{(int16_t)(u & 0xFFFF), (int16_t)((u >> 16) & 0xFFFF), (int16_t)((u >> 32) & 0xFFFF),
              (int16_t)((u >> 48) & 0xFFFF)};
}
inline int64_t PackPoint(POINT p) { return (int64_t)(((uint64_t)(uint32_t)p.x) | ((uint64_t)(uint32_t)p.y << 32)); }
inline POINT UnpackPoint(int64_t v) {
  auto u = (uint64_t)v;
  return POINT{(LONG)(int32_t)(u & 0xFFFFFFFF), (LONG)(int32_t)(u >> 32)};
}
// Another process's top-level window made a child of one of ours (SetParent): it is asked
// to take the parent, and hears where the parent is whenever the parent or one of its
// ancestors moves. False when it cannot be asked.
bool BusAdoptWindow(HWND child, HWND parent);
void BusHostMoved(HWND moved);
// The owner's side of kAdopt, on the window's thread.
HWND AdoptByForeignParent(HWND child, HWND parent, POINT origin);
// True for a window of ours whose parent is another process's window.
bool HasForeignParent(HWND hwnd);
// Top-level windows of the other processes of the session, in their lists' order.
std::vector<HWND> BusOtherWindows();

// Non-client metrics of a window style (border widths, caption, menu, scroll bars).
RECT NonClientInsets(DWORD style, DWORD exStyle, bool menu, int menuHeight);
int MenuBarHeight(HWND hwnd, int width);
const MenuBarHandler& GetMenuBarHandler();

// Files dropped at a screen point: WM_DROPFILES posted to the window there, or its nearest
// ancestor, that accepts files; false when none does (src/shell/drop_files.cpp).
bool DeliverDroppedFiles(POINT screen, const std::vector<std::string>& paths);

}  // namespace kr::ui

namespace kr::menu {
// Installs the menu code's MenuBarHandler (SetMenu and CreateWindowEx with a menu do).
void EnsureMenuBarHandler();
}  // namespace kr::menu

#ifndef ERROR_TLW_WITH_WSCHILD
#define ERROR_TLW_WITH_WSCHILD 1406L
#endif
#ifndef ERROR_INVALID_THREAD_ID
#define ERROR_INVALID_THREAD_ID 1444L
#endif
#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif
#ifndef ERROR_INVALID_HOOK_FILTER
#define ERROR_INVALID_HOOK_FILTER 1426L
#endif
