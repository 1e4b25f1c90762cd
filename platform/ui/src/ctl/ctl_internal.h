// How a control is written here, and the pieces every control shares.
//
// - Its state is one struct, made at WM_NCCREATE into the window's control slot and freed
//   after WM_NCDESTROY: the window procedure starts with ControlState<T>(h, m), which makes
//   the state for WM_NCCREATE and otherwise reads the slot (a type check, no look-up by
//   name); before WM_NCCREATE and after WM_NCDESTROY it is null and the message goes to
//   DefWindowProc.
// - The window procedure is a dispatcher: its cases unpack wParam and lParam and call the
//   control's named handlers; what every control does alike (its font, its focus flag, its
//   dialog code) goes through SharedMessage() in the default case.
// - Every class is listed once, in the registration table of registry.cpp.
// - Frames and edges, push buttons, check and radio boxes, header buttons, tree boxes, focus
//   rectangles, scroll-bar boxes, arrow heads and grips are drawn by the part painters of
//   parts.h, pure functions of (DC, rectangle, state flags).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "kr/gbk.h"
#include "kr/ui_internal.h"
#include "parts.h"
#include "win/commctrl_api.h"
#include "win/wingdi.h"
#include "win/wingdi_text.h"
#include "win/winuser.h"

namespace kr::ui::ctl {

// One address per state type: what the control slot is checked against.
template <class T>
const void* StateTag() {
  static const char tag = 0;
  return &tag;
}

// The control's state in the window's slot; null when the window holds none, or another type.
template <class T>
T* State(HWND hwnd) {
  auto rec = GetWindowRecord(hwnd);
  if (!rec || rec->controlTag != StateTag<T>()) return nullptr;
  return static_cast<T*>(rec->control.get());
}

// What a window procedure starts with: WM_NCCREATE makes the state, every other message
// reads it.
template <class T>
T* ControlState(HWND hwnd, UINT msg) {
  if (msg != WM_NCCREATE) return State<T>(hwnd);
  auto rec = GetWindowRecord(hwnd);
  if (!rec) return nullptr;
  auto made = std::make_shared<T>();
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  rec->control = made;
  rec->controlTag = StateTag<T>();
  return made.get();
}

// Data any window may carry beside its control state (window scroll bars), made on first use
// under a fixed key.
template <class T>
T* WindowData(HWND hwnd, const char* key) {
  auto rec = GetWindowRecord(hwnd);
  if (!rec) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto& slot = rec->ext[key];
  if (!slot) slot = std::make_shared<T>();
  return static_cast<T*>(slot.get());
}

// What controls handle alike. A control points at what it keeps and says how it tells its
// parent about the focus; anything left null or zero is not handled here.
struct Shared {
  HFONT* font = nullptr;  // WM_SETFONT keeps it, redrawing when lParam asks; WM_GETFONT answers it
  bool* focus = nullptr;  // WM_SETFOCUS and WM_KILLFOCUS set it and redraw
  enum class Tell { Nothing, Notify, Command } tell = Tell::Nothing;  // NM_SETFOCUS/NM_KILLFOCUS, or
  UINT setFocusCode = 0, killFocusCode = 0;                           // WM_COMMAND with these codes
  LRESULT dlgCode = -1;  // WM_GETDLGCODE's answer; -1 leaves it to DefWindowProc
};
// Handles the shared messages and sends the rest to DefWindowProc.
LRESULT SharedMessage(HWND h, UINT m, WPARAM w, LPARAM l, const Shared& shared);

inline DWORD Style(HWND hwnd) { return (DWORD)GetWindowLongA(hwnd, GWL_STYLE); }

// WM_COMMAND with the control's id and a notification code.
void NotifyCommand(HWND ctl, UINT code);
// WM_NOTIFY: fills the header and sends it to the parent; returns the parent's answer.
LRESULT NotifyParent(HWND ctl, NMHDR* hdr, UINT code);
LRESULT NotifyParentCode(HWND ctl, UINT code);

// The character boundary at or before pos (never inside a double-byte character).
size_t SnapDown(const std::string& s, size_t pos);
// The start of the character before pos, and the end of the character at pos.
size_t PrevChar(const std::string& s, size_t pos);
size_t NextChar(const std::string& s, size_t pos);

// Copies text with a NUL into a caller buffer of cap bytes; returns the bytes copied.
int CopyOut(const std::string& s, LPSTR buf, int cap);

// Font handling every control shares (WM_SETFONT / WM_GETFONT).
HFONT ControlFont(HFONT chosen);

// Calls paint(hdc) on the DC of WM_PAINT (or the one in wParam for WM_PRINTCLIENT /
// WM_PAINT with a DC).
template <class F>
LRESULT Paint(HWND hwnd, WPARAM wParam, F paint) {
  if (wParam) {
    paint((HDC)wParam);
    return 0;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) paint(dc);
  EndPaint(hwnd, &ps);
  return 0;
}

// The brush a parent gives for a control (WM_CTLCOLOR*), else the system colour's.
HBRUSH ParentBrush(HWND ctl, HDC dc, UINT msg, int sysColor);
void FillSys(HDC dc, const RECT& rc, int sysColor);
int TextWidth(HDC dc, const std::string& s);
int LineHeight(HDC dc);
// Measured and drawn in the control's font (the default GUI font when none was set).
int FontHeight(HFONT f);
int FontWidth(HFONT f, const std::string& s);
void DrawLabel(HDC dc, HFONT f, const std::string& s, RECT r, UINT fmt, int color);


// The in-place label editor of the tree and list views: an edit over rc holding text, all
// selected, with the focus. Enter, Esc and losing the focus send kEndLabelEdit to the
// owner with wParam TRUE for a cancel.
const UINT kEndLabelEdit = WM_USER + 0x7A2;
HWND CreateLabelEdit(HWND owner, RECT rc, const std::string& text, HFONT font);

// The window procedures of the registration table (registry.cpp); the edit's and the list
// box's are also called by the controls built on them.
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboExProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StatusProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK LabelEditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK IpProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK IpFieldProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK RebarProc(HWND, UINT, WPARAM, LPARAM);
namespace toolbar { LRESULT CALLBACK ToolbarProc(HWND, UINT, WPARAM, LPARAM); }
namespace listview { LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM); }
namespace edit { LRESULT CALLBACK RichEditProc(HWND, UINT, WPARAM, LPARAM); }
namespace dt {
LRESULT CALLBACK MonthCalProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK PickerProc(HWND, UINT, WPARAM, LPARAM);
}  // namespace dt
// The classes only this library creates.
extern const char kLabelEditClass[];
extern const char kIpFieldClass[];

}  // namespace kr::ui::ctl
