// What the rest of platform/ui (dialogs, menus, controls, the MFC layer) builds on: the
// window record behind an HWND, the per-thread message queue, classes registered by the
// library itself, hooks into window creation and destruction, modal loops, and the menu
// bar's place in the non-client area.
//
// Locking: the window tree (every Window record and the class table) is guarded by
// TreeLock(). Never call a window procedure while holding it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win/winuser.h"

namespace kr::ui {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;        // empty with menuId != 0 for MAKEINTRESOURCE names
  UINT_PTR menuId = 0;
  bool system = false;         // registered by the library: found for every instance
  std::vector<uint8_t> extra;  // cbClsExtra bytes
};

struct Window {
  HWND hwnd = nullptr;
  DWORD threadId = 0;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // child windows only
  HWND owner = nullptr;   // top-level windows only
  UINT_PTR id = 0;        // child windows: the control id given as hMenu
  HMENU menu = nullptr;   // top-level windows: the menu bar
  HINSTANCE instance = nullptr;
  RECT rect{0, 0, 0, 0};    // window rectangle: parent client coordinates (screen for top level)
  RECT client{0, 0, 0, 0};  // client rectangle relative to the window rectangle's origin
  std::string text;
  std::vector<HWND> children;  // z-order, topmost first
  LONG_PTR userData = 0;
  std::vector<uint8_t> extra;  // cbWndExtra bytes
  std::map<std::string, HANDLE> props;
  bool destroying = false;
  bool minimized = false;
  bool maximized = false;
  bool needSize = false;  // an overlapped window gets its first WM_SIZE/WM_MOVE when first shown
  // Made under HWND_MESSAGE: it only serves messages, never on the screen nor known to
  // other programs (a run's courier, a socket's notices).
  bool messageOnly = false;
  RECT normalRect{0, 0, 0, 0};
  // Painting: the invalid area (client coordinates, bounding box of every invalidation).
  bool invalid = false;
  RECT invalidRect{0, 0, 0, 0};
  bool erase = false;
  bool ncPaint = false;
  bool internalPaint = false;
  // The frame's look: active or inactive caption, as the last WM_NCACTIVATE said.
  bool ncActive = false;
  // Free slots for the other parts of the library (dialog state, menu state ...).
  std::map<std::string, std::shared_ptr<void>> ext;
  // The control's state: one typed slot, made at WM_NCCREATE by the control's procedure and
  // freed after WM_NCDESTROY; controlTag says which state type it holds.
  std::shared_ptr<void> control;
  const void* controlTag = nullptr;
  // A child of another process's window (parent has no record here): where that parent's
  // client area is on the screen, as the parent's process last told.
  POINT foreignOrigin{0, 0};
};

std::recursive_mutex& TreeLock();
// The record of a live window of this process; nullptr for NULL, stale or foreign handles.
// A thread answers its own windows from its last few look-ups while no window has been
// made or destroyed since; others are looked up under the lock.
std::shared_ptr<Window> GetWindowRecord(HWND hwnd);
// True while the window exists and is not being destroyed.
bool IsLiveWindow(HWND hwnd);
// The top-level window that contains hwnd (itself for a top-level window).
HWND TopLevelOf(HWND hwnd);
// The window rectangle and the client rectangle in screen coordinates.
bool WindowScreenRect(HWND hwnd, RECT* rc);
bool ClientScreenRect(HWND hwnd, RECT* rc);

// A class the library provides (dialog boxes, controls): found for every instance and
// never unregistered by UnregisterClass. Returns the atom, or 0 when the name exists.
ATOM RegisterSystemClass(const WNDCLASSEXA& wc);
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance);

// Called for every new window after its record exists and before WM_NCCREATE, and for
// every window after WM_NCDESTROY (the record is still readable). Returns an id.
using CreateHook = std::function<void(HWND hwnd, const CREATESTRUCTA& cs)>;
using DestroyHook = std::function<void(HWND hwnd)>;
int AddCreateHook(CreateHook hook);
int AddDestroyHook(DestroyHook hook);
void RemoveHook(int id);

// ---- the calling thread's message queue ------------------------------------------------
// Every thread that owns a window, sends or posts to one, or pumps gets a queue on first
// use; the queue ends with its thread (pending senders get 0).
struct ThreadQueue;
ThreadQueue& CurrentQueue();
DWORD CurrentThreadId();
// Runs the thread's loop until done() is true after a message (or the wait) was handled,
// or WM_QUIT arrives (re-posted for the outer loop; returns false then). filter, when set,
// sees each message first and returns true when it handled it (IsDialogMessage,
// accelerators, menu keys).
bool RunModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& filter = nullptr);
// Handles everything the thread has pending — sent and posted messages, input, paints,
// due timers — without waiting. Returns the number of messages dispatched.
int PumpPending();
// Notes what a window DC drew since it was made or last asked as an area of its own, to be
// sent with the next present, and starts its count afresh: one DC painting scattered
// cells sends each cell rather than their bounding box when it is released.
void NoteDrawnSoFar(HDC dc);
// A client DC of the window that is made once and kept for the window's life: each call
// places and clips it afresh and gives it a new DC's attributes, so a window repainting one
// small thing at a time (a cell, a cursor) makes no DC for it. ReleaseDC notes what it drew
// and keeps it; while it is out, a second call gets a DC of its own.
HDC KeptDC(HWND hwnd);
// Delivers the messages sent to this thread's windows by other threads (what a blocked
// sender does while it waits).
void ServeIncomingSends();
// The window's own scroll bars drawn flat (a list view's LVS_EX_FLATSB), or raised again.
void SetFlatScrollBars(HWND hwnd, bool flat);

// ---- the menu bar ----------------------------------------------------------------------
// The menu code tells the window core how tall a window's bar is, draws it into the
// non-client area, and takes clicks on it (screen point). Any member may be empty.
struct MenuBarHandler {
  std::function<int(HWND hwnd, int width)> height;
  std::function<void(HWND hwnd, HDC windowDC, const RECT& bar)> paint;
  std::function<void(HWND hwnd, POINT screen)> click;
  // SC_KEYMENU: the keyboard enters the menu bar (ch 0 for F10 or a lone Alt, else the
  // letter typed with Alt). DefWindowProc calls it; the menu code owns the loop.
  std::function<void(HWND hwnd, UINT ch)> keyMenu;
};
void SetMenuBarHandler(MenuBarHandler handler);
// The bar's rectangle in window coordinates (empty without a menu bar).
RECT MenuBarRect(HWND hwnd);

// ---- dialogs ---------------------------------------------------------------------------
// The focus moved to control in dialog dlg (nothing happens when dlg is not a dialog): a
// push button taking it shows the default frame, anything else gives the frame back to
// the dialog's default button.
void DialogDefaultFollowsFocus(HWND dlg, HWND control);

// ---- cursors ---------------------------------------------------------------------------
// The standard cursor for an IDC_ value (LoadCursor with a NULL instance).
HCURSOR StandardCursor(LPCSTR idc);

// ---- where a message came from ------------------------------------------------------------
// True while the calling thread handles this message for another process's sender (sent
// or posted over the session bus): its pointers mean nothing here.
bool MessageFromOtherProcess(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The process that sent or posted the message the calling thread now handles: another
// process's id for one that came over the session bus, this process's for a local one
// (and outside any window procedure). InSendMessageEx answers ISMEX_SEND for a bus send.
DWORD SenderProcessId();

}  // namespace kr::ui
