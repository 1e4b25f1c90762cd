// Shared pieces of the control window procedures: per-window state, notifications to the
// parent, GBK character boundaries, painting into a given DC or through BeginPaint.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "kr/gbk.h"
#include "kr/ui_internal.h"
#include "win/commctrl_api.h"
#include "win/wingdi.h"
#include "win/wingdi_text.h"
#include "win/winuser.h"

namespace kr::ui::ctl {

// The control's state lives in the window record, so it goes away with the window.
template <class T>
T* State(HWND hwnd) {
  auto rec = GetWindowRecord(hwnd);
  if (!rec) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto& slot = rec->ext[std::string("ctl.") + typeid(T).name()];
  if (!slot) slot = std::make_shared<T>();
  return static_cast<T*>(slot.get());
}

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
void Frame3D(HDC dc, RECT rc, bool sunken);
int TextWidth(HDC dc, const std::string& s);
int LineHeight(HDC dc);
// Measured and drawn in the control's font (the default GUI font when none was set).
int FontHeight(HFONT f);
int FontWidth(HFONT f, const std::string& s);
void DrawLabel(HDC dc, HFONT f, const std::string& s, RECT r, UINT fmt, int color);

// Registers a class for every module; name, procedure, cursor, background colour index+1.
void RegisterControlClass(LPCSTR name, WNDPROC proc, UINT style = CS_DBLCLKS | CS_PARENTDC, int bg = 0);

// The in-place label editor of the tree and list views: an edit over rc holding text, all
// selected, with the focus. Enter, Esc and losing the focus send kEndLabelEdit to the
// owner with wParam TRUE for a cancel.
const UINT kEndLabelEdit = WM_USER + 0x7A2;
HWND CreateLabelEdit(HWND owner, RECT rc, const std::string& text, HFONT font);

// Standard controls used by others inside this library.
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace kr::ui::ctl
