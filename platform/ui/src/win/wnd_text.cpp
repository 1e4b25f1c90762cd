// Window texts, window words and properties, calling procedures, finding windows by name.
#include <algorithm>
#include <cstring>

#include "kr/clock.h"
#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_tree.h"

using namespace kr::ui;
using namespace kr::ui::wnd;

extern "C" {

// ---- texts, words, properties ----------------------------------------------------------

int GetWindowTextA(HWND hWnd, LPSTR buf, int max) {
  if (!buf || max <= 0) return 0;
  // Terminated before anything can fail, so a failed lookup leaves an empty string and not old
  // contents.
  buf[0] = 0;
  auto w = GetWindowRecord(hWnd);
  // Without a record here the window may belong to another process, so its title is asked of the
  // bus and no WM_GETTEXT is sent.
  if (!w) {
    std::string title;
    if (!BusWindowInfo(hWnd, nullptr, &title, nullptr)) return 0;
    // One byte is kept for the terminator: a 10 byte title with max 5 copies 4 bytes and returns
    // 4.
    int n = std::min<int>((int)title.size(), max - 1);
    memcpy(buf, title.data(), (size_t)n);
    buf[n] = 0;
    return n;
  }
  return (int)SendMessageA(hWnd, WM_GETTEXT, (WPARAM)max, (LPARAM)buf);
}

int GetWindowTextLengthA(HWND hWnd) {
  if (!GetWindowRecord(hWnd)) {
    std::string title;
    // The whole title's length in bytes; an unknown window gives 0, just as an empty title does.
    return BusWindowInfo(hWnd, nullptr, &title, nullptr) ? (int)title.size() : 0;
  }
  return (int)SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0);
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR text) {
  // Unlike the two getters, this does not try the bus: a window without a record here is refused.
  if (!GetWindowRecord(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return (BOOL)SendMessageA(hWnd, WM_SETTEXT, 0, (LPARAM)text);
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int idx) {
  // Only the two style words can be read from another process's window; other indexes end in the
  // invalid handle error below. The bus call is made before TreeLock is taken, so this function
  // does not hold the lock while waiting for an answer.
  if ((idx == GWL_STYLE || idx == GWL_EXSTYLE) && hWnd && !GetWindowRecord(hWnd)) {
    LRESULT r = 0;
    // Keeps the low 32 bits and extends their sign, as the local style cases do, so 0x80000000
    // comes back as -2147483648 either way.
    if (BusWindowCall(hWnd, BusWindowOp::kGetLong, (WPARAM)idx, &r)) return (LONG_PTR)(LONG)(DWORD)r;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (idx) {
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    // One index serves two links: the parent for a child window, the owner for any other.
    case GWLP_HWNDPARENT: return (LONG_PTR)((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE: return (LONG_PTR)(LONG)w->exStyle;
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return (LONG_PTR)w->id;
    default:
      // The whole value must fit: with 16 extra bytes and 8 byte pointers, offset 8 is the last
      // one accepted. The copy by memcpy lets the offset be unaligned.
      if (idx >= 0 && (size_t)idx + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        memcpy(&v, w->extra.data() + idx, sizeof v);
        return v;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int idx, LONG_PTR v) {
  auto w = GetWindowRecord(hWnd);
  if (!w && (idx == GWL_STYLE || idx == GWL_EXSTYLE) && hWnd) {
    LRESULT r = 0;
    if (BusWindowCall(hWnd, BusWindowOp::kSetLong, (WPARAM)idx, &r, (LPARAM)(LONG)v)) return (LONG_PTR)(LONG)(DWORD)r;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Read before any change, since this is what the caller gets back.
  LONG_PTR old = GetWindowLongPtrA(hWnd, idx);
  if (idx == GWL_STYLE || idx == GWL_EXSTYLE) {
    // WM_STYLECHANGING gets the address of this structure, so the window procedure may alter
    // styleNew. The value stored afterwards is the one left there, not v. TreeLock is taken only
    // for the store, not for either message.
    STYLESTRUCT ss{(DWORD)old, (DWORD)v};
    SendMessageA(hWnd, WM_STYLECHANGING, (WPARAM)idx, (LPARAM)&ss);
    {
      std::lock_guard<std::recursive_mutex> lock(TreeLock());
      if (idx == GWL_STYLE)
        w->style = ss.styleNew;
      else
        w->exStyle = ss.styleNew;
    }
    // Sent after the store, so a handler that reads the style sees the new one.
    SendMessageA(hWnd, WM_STYLECHANGED, (WPARAM)idx, (LPARAM)&ss);
    return old;
  }
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  switch (idx) {
    case GWLP_WNDPROC: w->proc = (WNDPROC)v; break;
    case GWLP_HINSTANCE: w->instance = (HINSTANCE)v; break;
    case GWLP_HWNDPARENT:
      // A child's parent is changed through SetParent, because it ties two windows together; the
      // owner is a plain field and can be written directly.
      if (w->style & WS_CHILD)
        SetParent(hWnd, (HWND)v);
      else
        w->owner = (HWND)v;
      break;
    case GWLP_USERDATA: w->userData = v; break;
    case GWLP_ID: w->id = (UINT_PTR)v; break;
    default:
      if (idx >= 0 && (size_t)idx + sizeof(LONG_PTR) <= w->extra.size()) {
        memcpy(w->extra.data() + idx, &v, sizeof v);
        break;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  return old;
}

LONG GetWindowLongA(HWND hWnd, int idx) {
  // Indexes from 0 up are byte offsets into the extra bytes, read here as 4 bytes. The
  // pointer-sized getter would refuse the last 4 bytes where pointers take 8, so it cannot stand
  // in.
  if (idx >= 0) {
    auto w = GetWindowRecord(hWnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    if ((size_t)idx + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG v;
    memcpy(&v, w->extra.data() + idx, sizeof v);
    return v;
  }
  return (LONG)GetWindowLongPtrA(hWnd, idx);
}
LONG SetWindowLongA(HWND hWnd, int idx, LONG v) {
  if (idx >= 0) {
    // 32-bit slots of the extra bytes keep their neighbours.
    auto w = GetWindowRecord(hWnd);
    if (!w) return 0;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    if ((size_t)idx + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    // Reading the old value and writing the new one under one lock keeps another SetWindowLongA
    // from slipping in between.
    LONG old;
    memcpy(&old, w->extra.data() + idx, sizeof old);
    memcpy(w->extra.data() + idx, &v, sizeof v);
    return old;
  }
  return (LONG)SetWindowLongPtrA(hWnd, idx, v);
}
WORD GetWindowWord(HWND hWnd, int idx) {
  auto w = GetWindowRecord(hWnd);
  // A word needs two bytes: with 4 extra bytes, offset 2 is the last that passes. A refusal
  // returns 0 and sets no error.
  if (!w || idx < 0 || (size_t)idx + 2 > w->extra.size()) return 0;
  WORD v;
  memcpy(&v, w->extra.data() + idx, 2);
  return v;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A direct call on the current thread, with no queue or hooks in between; a null procedure
  // counts as answering 0.
  return proc ? proc(hWnd, msg, wParam, lParam) : 0;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The arguments pass unchanged, so any text behind lParam is not converted.
  return CallWindowProcA(proc, hWnd, msg, wParam, lParam);
}

// Builds the map key that makes property names ignore ASCII case: "Icon" and "ICON" are one
// property. An atom becomes its decimal number, so atom 42 and the string "#42" name the same
// entry.
static std::string PropKey(LPCSTR s) {
  if (IS_INTRESOURCE(s)) return "#" + std::to_string((uintptr_t)s);
  std::string k = s;
  for (auto& c : k)
    if (c >= 'a' && c <= 'z') c = (char)(c - 32);
  return k;
}

BOOL SetPropA(HWND hWnd, LPCSTR name, HANDLE data) {
  auto w = GetWindowRecord(hWnd);
  // Null must be refused before PropKey, which would take it for atom 0.
  if (!w || !name) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  // Setting a name again replaces its value, and the earlier handle is neither closed nor
  // returned.
  w->props[PropKey(name)] = data;
  return TRUE;
}
HANDLE GetPropA(HWND hWnd, LPCSTR name) {
  auto w = GetWindowRecord(hWnd);
  if (!w || !name) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto it = w->props.find(PropKey(name));
  // A missing property and one stored as null cannot be told apart.
  return it == w->props.end() ? nullptr : it->second;
}
HANDLE RemovePropA(HWND hWnd, LPCSTR name) {
  auto w = GetWindowRecord(hWnd);
  if (!w || !name) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  // Taken out before the erase, which invalidates the iterator.
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}
int EnumPropsA(HWND hWnd, PROPENUMPROCA fn) {
  auto w = GetWindowRecord(hWnd);
  if (!w) return -1;
  // The callback walks a copy with the lock released, so it may set or remove properties without
  // upsetting the loop; one removed meanwhile is still reported. Names arrive in PropKey's
  // upper-case form.
  std::map<std::string, HANDLE> copy;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    copy = w->props;
  }
  int r = -1;
  for (auto& [k, v] : copy) {
    r = fn(hWnd, k.c_str(), v);
    // A callback that returns 0 ends the walk, and 0 is the result; with no properties the result
    // stays -1.
    if (!r) break;
  }
  return r;
}

HWND FindWindowExA(HWND parent, HWND after, LPCSTR cls, LPCSTR title) {
  std::vector<HWND> list;
  {
    // The lock covers only the copying of the handles. A window may go away during the walk, which
    // is why its record is looked up again below.
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    if (parent && parent != GetDesktopWindow()) {
      auto p = GetWindowRecord(parent);
      if (!p) return nullptr;
      list = p->children;
    } else {
      list = TopOrder();
    }
  }
  // The search starts behind after: in a list A, B, C with after B, only C is considered.
  bool skipping = after != nullptr;
  for (HWND h : list) {
    if (skipping) {
      if (h == after) skipping = false;
      continue;
    }
    auto w = GetWindowRecord(h);
    if (!w || w->destroying) continue;
    if (cls) {
      // Class names match without regard to case, while the title must match exactly. A null class
      // or title accepts any window.
      if (IS_INTRESOURCE(cls) ? w->cls->atom != (ATOM)(uintptr_t)cls : !EqualNoCase(w->cls->name, cls)) continue;
    }
    if (title && w->text != title) continue;
    return h;
  }
  // Only a search among top-level windows goes on to other processes; one below a given parent
  // ends with this process's list.
  if (!parent || parent == GetDesktopWindow()) {
    if (cls && IS_INTRESOURCE(cls)) return nullptr;  // atoms are per process
    // An `after` not found here is another process's window: the bus goes on past it.
    return BusFindWindow(cls, title, skipping ? after : nullptr);
  }
  return nullptr;
}

HWND FindWindowA(LPCSTR cls, LPCSTR title) { return FindWindowExA(nullptr, nullptr, cls, title); }

}  // extern "C"
