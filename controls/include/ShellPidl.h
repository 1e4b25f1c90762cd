// CShellPidl: the item id list operations the shell tree is built on. Lists and items come
// from the shell allocator; the caller frees what these return.
#pragma once

#include <afxwin.h>
#include <shlobj.h>

class CShellPidl {
 public:
  virtual ~CShellPidl() = default;

  // The item after the first one of pidl, or nullptr at the terminator.
  static LPITEMIDLIST Next(LPCITEMIDLIST pidl);
  // The bytes of the items plus the terminator's 2; 0 for nullptr.
  static UINT GetSize(LPCITEMIDLIST pidl);
  // cbSize zeroed bytes of shell memory.
  static LPITEMIDLIST CreatePidl(UINT cbSize);
  // first followed by second; either may be nullptr.
  static LPITEMIDLIST ConcatPidls(LPCITEMIDLIST first, LPCITEMIDLIST second);
  // The first item of pidl alone, terminated.
  static LPITEMIDLIST CopyITEMID(LPMALLOC malloc, LPCITEMIDLIST pidl);
  // The name a STRRET holds, in a buffer of MAX_PATH bytes; wide text is converted with
  // the ANSI code page and its memory freed.
  static BOOL StrRetToStr(STRRET* str, LPCITEMIDLIST pidl, LPSTR name);
  // The item's name under its folder (SHGDN_ flags) into MAX_PATH bytes.
  static BOOL GetName(LPSHELLFOLDER folder, LPCITEMIDLIST pidl, DWORD flags, LPSTR name);
  // The item's full list from the desktop, through its parsing name.
  static LPITEMIDLIST GetFullyQualPidl(LPSHELLFOLDER folder, LPCITEMIDLIST pidl);
  // The index of the item's small icon in the system list (SHGFI_OPENICON for the open one).
  static int GetItemIcon(LPCITEMIDLIST fullPidl, UINT flags);
};
