// Window classes: registering, finding and reading them, class words.
#include <algorithm>
#include <cstring>

#include "kr/clock.h"
#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_tree.h"

using namespace kr::ui;
using namespace kr::ui::wnd;

extern "C" {

// ---- classes ---------------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // The tests run in this order because a name that is really a small integer is no pointer: its
  // first character is read only once IS_INTRESOURCE has ruled that out. An atom is refused as a
  // name for a new class.
  if (!wc || !wc->lpszClassName || (!IS_INTRESOURCE(wc->lpszClassName) && !*wc->lpszClassName) ||
      IS_INTRESOURCE(wc->lpszClassName) || wc->cbClsExtra < 0 || wc->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Held from the search for a duplicate to the push, so two threads cannot both register one
  // name.
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  for (auto& c : Classes()) {
    // Application classes clash only within one module, while a system class blocks its name for
    // every module. Case is ignored.
    if (EqualNoCase(c->name, wc->lpszClassName) && (c->instance == wc->hInstance || c->system)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  // The first class gets 0xC000 - 0x400 = 0xBC00, and later ones count up from there.
  c->atom = g_nextAtom++;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->cbClsExtra = wc->cbClsExtra;
  c->cbWndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  // A structure whose cbSize is smaller may end before hIconSm, so the field is not read then.
  c->iconSmall = wc->cbSize >= sizeof(WNDCLASSEXA) ? wc->hIconSm : nullptr;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  if (wc->lpszMenuName) {
    if (IS_INTRESOURCE(wc->lpszMenuName))
      c->menuId = (UINT_PTR)wc->lpszMenuName;
    else
      c->menuName = wc->lpszMenuName;
  }
  c->extra.assign((size_t)wc->cbClsExtra, 0);
  Classes().push_back(c);
  return c->atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Zeroed with a full cbSize, so hIconSm is read as null and the class gets no small icon.
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE inst) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto c = FindClass(name, inst);
  // System classes are reported as missing rather than removed.
  if (!c || c->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A window keeps its class in use until its record leaves the table, which happens after
  // WM_NCDESTROY.
  for (auto& [k, w] : Windows())
    if (w->cls == c) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  std::erase(Classes(), c);
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE inst, LPCSTR name, LPWNDCLASSEXA out) {
  auto c = FindClass(name, inst);
  if (!c || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->cbClsExtra;
  out->cbWndExtra = c->cbWndExtra;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  // A menu given by number goes back as that number in pointer form. The text pointers here and
  // below point into the class record, so a caller must not keep them past the life of the class.
  out->lpszMenuName = c->menuId ? (LPCSTR)c->menuId : (c->menuName.empty() ? nullptr : c->menuName.c_str());
  out->lpszClassName = c->name.c_str();
  out->hIconSm = c->iconSmall;
  // The atom serves as the true result, since a registered class has a nonzero one.
  return c->atom;
}

BOOL GetClassInfoA(HINSTANCE inst, LPCSTR name, LPWNDCLASSA out) {
  WNDCLASSEXA ex{};
  if (!out || !GetClassInfoExA(inst, name, &ex)) return FALSE;
  out->style = ex.style;
  out->lpfnWndProc = ex.lpfnWndProc;
  out->cbClsExtra = ex.cbClsExtra;
  out->cbWndExtra = ex.cbWndExtra;
  out->hInstance = ex.hInstance;
  out->hIcon = ex.hIcon;
  out->hCursor = ex.hCursor;
  out->hbrBackground = ex.hbrBackground;
  out->lpszMenuName = ex.lpszMenuName;
  out->lpszClassName = ex.lpszClassName;
  return TRUE;
}

int GetClassNameA(HWND hWnd, LPSTR buf, int max) {
  std::string name;
  {
    auto w = GetWindowRecord(hWnd);
    // Windows of this process answer from their record; for others the name is asked over the bus.
    if (w) {
      name = w->cls->name;
    } else if (!BusWindowInfo(hWnd, &name, nullptr, nullptr)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  if (!buf || max <= 0) return 0;
  // Room is kept for the ending zero: "Button" with max 4 copies min(6, 3) = 3 characters and
  // returns 3. With max 1 the buffer gets an empty string and the result is 0.
  int n = std::min<int>((int)name.size(), max - 1);
  memcpy(buf, name.data(), (size_t)n);
  buf[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtrA(HWND hWnd, int idx) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  auto& c = *w->cls;
  switch (idx) {
    case GCL_STYLE: return c.style;
    case GCLP_WNDPROC: return (ULONG_PTR)c.proc;
    case GCLP_HCURSOR: return (ULONG_PTR)c.cursor;
    case GCLP_HICON: return (ULONG_PTR)c.icon;
    case GCLP_HICONSM: return (ULONG_PTR)c.iconSmall;
    case GCLP_HBRBACKGROUND: return (ULONG_PTR)c.background;
    case GCLP_HMODULE: return (ULONG_PTR)c.instance;
    case GCL_CBWNDEXTRA: return (ULONG_PTR)c.cbWndExtra;
    case GCL_CBCLSEXTRA: return (ULONG_PTR)c.cbClsExtra;
    case GCW_ATOM: return c.atom;
    default:
      // Other indexes are byte offsets into the class's extra bytes, and the whole value must fit.
      // With 16 extra bytes and 8-byte values, offset 8 passes (8 + 8 <= 16) and 9 fails. The sign
      // is tested before the cast, which would turn a negative index into a huge one.
      if (idx >= 0 && (size_t)idx + sizeof(LONG_PTR) <= c.extra.size()) {
        LONG_PTR v;
        // Copied by bytes because the offset need not be aligned.
        memcpy(&v, c.extra.data() + idx, sizeof v);
        return (ULONG_PTR)v;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

ULONG_PTR SetClassLongPtrA(HWND hWnd, int idx, LONG_PTR v) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Read through the getter before anything changes; the tree lock is recursive, so taking it
  // again there is fine.
  ULONG_PTR old = GetClassLongPtrA(hWnd, idx);
  auto& c = *w->cls;
  switch (idx) {
    case GCL_STYLE: c.style = (UINT)v; break;
    // Reaches only windows created later: CreateWindowExA copies the procedure into each window's
    // own record.
    case GCLP_WNDPROC: c.proc = (WNDPROC)v; break;
    case GCLP_HCURSOR: c.cursor = (HCURSOR)v; break;
    case GCLP_HICON: c.icon = (HICON)v; break;
    case GCLP_HICONSM: c.iconSmall = (HICON)v; break;
    case GCLP_HBRBACKGROUND: c.background = (HBRUSH)v; break;
    default:
      // The atom, the module and the two extra-byte counts can be read but not set, so they end up
      // here and fail as invalid indexes.
      if (idx >= 0 && (size_t)idx + sizeof(LONG_PTR) <= c.extra.size()) {
        memcpy(c.extra.data() + idx, &v, sizeof v);
        break;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  return old;
}

// The short forms return only the low 32 bits, so pointers and handles need the Ptr forms.
DWORD GetClassLongA(HWND hWnd, int idx) { return (DWORD)GetClassLongPtrA(hWnd, idx); }
DWORD SetClassLongA(HWND hWnd, int idx, LONG v) { return (DWORD)SetClassLongPtrA(hWnd, idx, v); }

}  // extern "C"
