/*
 * Measures, joins and copies shell item lists, and turns items into names, icon indexes and full
 * lists. A list is a run of items, each opened by a two-byte size that counts itself, and a zero
 * size ends it. The lists made here come from the shell's allocator and belong to the caller.
 */
#include "ShellPidl.h"

#include <cstring>

namespace {

// Copied bytewise because an item may start at an odd address.
USHORT ItemSize(LPCITEMIDLIST pidl) {
  USHORT cb;
  std::memcpy(&cb, pidl, sizeof cb);
  return cb;
}

// The caller must release the allocator it gets.
LPMALLOC Shell() {
  LPMALLOC malloc = nullptr;
  return SUCCEEDED(SHGetMalloc(&malloc)) ? malloc : nullptr;
}

}  // namespace

// Gives null after the last item, so a caller does not receive the bare terminator.
LPITEMIDLIST CShellPidl::Next(LPCITEMIDLIST pidl) {
  if (!pidl) return nullptr;
  USHORT cb = ItemSize(pidl);
  if (cb == 0) return nullptr;
  auto* next = (LPITEMIDLIST)((const BYTE*)pidl + cb);
  return ItemSize(next) == 0 ? nullptr : next;
}

// Counts the terminator too: items of 20 and 30 bytes give 52.
UINT CShellPidl::GetSize(LPCITEMIDLIST pidl) {
  if (!pidl) return 0;
  UINT size = sizeof(USHORT);
  for (auto* p = (const BYTE*)pidl; USHORT cb = ItemSize((LPCITEMIDLIST)p); p += cb) size += cb;
  return size;
}

LPITEMIDLIST CShellPidl::CreatePidl(UINT cbSize) {
  LPMALLOC malloc = Shell();
  if (!malloc) return nullptr;
  auto* p = (LPITEMIDLIST)malloc->Alloc(cbSize);
  // Zero filling means an unused tail already reads as a terminator.
  if (p) std::memset(p, 0, cbSize);
  malloc->Release();
  return p;
}

// Drops the first list's terminator and keeps the second's: lists of 22 and 32 bytes make 20 + 32
// = 52. A null list counts as empty, so two nulls give just a terminator.
LPITEMIDLIST CShellPidl::ConcatPidls(LPCITEMIDLIST first, LPCITEMIDLIST second) {
  UINT cb1 = first ? GetSize(first) - sizeof(USHORT) : 0;
  UINT cb2 = second ? GetSize(second) : sizeof(USHORT);
  LPITEMIDLIST out = CreatePidl(cb1 + cb2);
  if (!out) return nullptr;
  if (first) std::memcpy(out, first, cb1);
  if (second) std::memcpy((BYTE*)out + cb1, second, cb2);
  return out;
}

// Copies only the first item and closes it with a terminator, making a list of one.
LPITEMIDLIST CShellPidl::CopyITEMID(LPMALLOC malloc, LPCITEMIDLIST pidl) {
  if (!malloc || !pidl) return nullptr;
  USHORT cb = ItemSize(pidl);
  auto* out = (BYTE*)malloc->Alloc(cb + sizeof(USHORT));
  if (!out) return nullptr;
  std::memcpy(out, pidl, cb);
  std::memset(out + cb, 0, sizeof(USHORT));
  return (LPITEMIDLIST)out;
}

// The buffer must hold MAX_PATH characters.
BOOL CShellPidl::StrRetToStr(STRRET* str, LPCITEMIDLIST pidl, LPSTR name) {
  if (!str || !name) return FALSE;
  name[0] = '\0';
  return SUCCEEDED(StrRetToBufA(str, pidl, name, MAX_PATH));
}

BOOL CShellPidl::GetName(LPSHELLFOLDER folder, LPCITEMIDLIST pidl, DWORD flags, LPSTR name) {
  if (!folder || !name) return FALSE;
  STRRET str{};
  if (FAILED(folder->GetDisplayNameOf(pidl, flags, &str))) return FALSE;
  return StrRetToStr(&str, pidl, name);
}

// Goes through the item's parsing name, which the desktop folder parses back into a list that
// starts at the desktop.
LPITEMIDLIST CShellPidl::GetFullyQualPidl(LPSHELLFOLDER folder, LPCITEMIDLIST pidl) {
  char name[MAX_PATH];
  if (!GetName(folder, pidl, SHGDN_FORPARSING, name)) return nullptr;
  LPSHELLFOLDER desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop))) return nullptr;
  WCHAR wide[MAX_PATH];
  LPITEMIDLIST out = nullptr;
  if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH) > 0) {
    ULONG eaten = 0;
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, wide, &eaten, &out, nullptr))) out = nullptr;
  }
  desktop->Release();
  return out;
}

// The list travels in the path argument, so flags must include SHGFI_PIDL. A failed query leaves
// index 0.
int CShellPidl::GetItemIcon(LPCITEMIDLIST fullPidl, UINT flags) {
  SHFILEINFOA sfi{};
  SHGetFileInfoA((LPCSTR)fullPidl, 0, &sfi, sizeof sfi, flags);
  return sfi.iIcon;
}
