// Id lists as this layer makes them: one item that holds a native path and its NUL,
// then the zero end. The folder dialog and the shell namespace make and read the same ones.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "win/shlobj_ui.h"
#include "windows.h"

namespace kr::idlist {

// The one-item list of a path; null when the path does not fit an item or memory runs out.
inline LPITEMIDLIST Make(const std::string& path) {
  size_t cb = sizeof(USHORT) + path.size() + 1;
  if (cb > 0xFFFF) return nullptr;
  auto* p = (uint8_t*)CoTaskMemAlloc(cb + sizeof(USHORT));
  if (!p) return nullptr;
  USHORT head = (USHORT)cb, tail = 0;
  std::memcpy(p, &head, sizeof head);
  std::memcpy(p + sizeof head, path.c_str(), path.size() + 1);
  std::memcpy(p + cb, &tail, sizeof tail);
  return (LPITEMIDLIST)p;
}

// The path the last item of a list names (lists joined from a folder's list and an item's
// end in the item that names the path); false for the empty list or a malformed one.
inline bool LastPath(LPCITEMIDLIST pidl, std::string* path) {
  if (!pidl) return false;
  const uint8_t* last = nullptr;
  USHORT lastCb = 0;
  for (auto* p = (const uint8_t*)pidl;;) {
    USHORT cb;
    std::memcpy(&cb, p, sizeof cb);
    if (cb == 0) break;
    if (cb <= sizeof cb) return false;
    last = p, lastCb = cb;
    p += cb;
  }
  if (!last) return false;
  const char* text = (const char*)last + sizeof lastCb;
  size_t n = strnlen(text, lastCb - sizeof lastCb);
  if (n == 0 || n == lastCb - sizeof lastCb) return false;
  path->assign(text, n);
  return true;
}

}  // namespace kr::idlist
