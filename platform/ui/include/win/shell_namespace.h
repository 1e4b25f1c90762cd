// The shell namespace over the file system: the desktop folder, its folders, their item
// id lists, attributes and names, and the system's small icons.
//
// The desktop is the top of the namespace; its empty id list has no file-system path.
// It holds the file-system root (where a Windows desktop shows its drives), the user's
// home and the user's desktop folder. Every item below it holds the full native path of
// what it names (the same one-item form the folder browser returns), so a folder's
// relative id list and a tree's concatenated lists all end in an item that names the
// path; SHGetPathFromIDList reads that last item.
#pragma once

#include "win/shellfolder.h"
#include "win/shlobj_ui.h"

#ifndef E_NOINTERFACE
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#endif
#ifndef HRESULT_FROM_WIN32
#define HRESULT_FROM_WIN32(e) ((HRESULT)(e) <= 0 ? (HRESULT)(e) : (HRESULT)(((e)&0x0000FFFF) | 0x80070000))
#endif

#define CSIDL_DRIVES 0x0011
#define CSIDL_PROFILE 0x0028

#define STRRET_WSTR 0x0000
#define STRRET_OFFSET 0x0001
#define STRRET_CSTR 0x0002
typedef struct _STRRET {
  UINT uType;
  union {
    WCHAR* pOleStr;  // from the shell allocator
    UINT uOffset;    // into the item id the name was asked for
    char cStr[MAX_PATH];
  };
} STRRET, *LPSTRRET;

#define SHGDN_NORMAL 0x0000
#define SHGDN_INFOLDER 0x0001
#define SHGDN_FOREDITING 0x1000
#define SHGDN_FORADDRESSBAR 0x4000
#define SHGDN_FORPARSING 0x8000

#define SHCONTF_FOLDERS 0x0020
#define SHCONTF_NONFOLDERS 0x0040
#define SHCONTF_INCLUDEHIDDEN 0x0080

#define SFGAO_CANRENAME 0x00000010L
#define SFGAO_HIDDEN 0x00080000L
#define SFGAO_FILESYSANCESTOR 0x10000000L
#define SFGAO_FOLDER 0x20000000L
#define SFGAO_FILESYSTEM 0x40000000L
#define SFGAO_HASSUBFOLDER 0x80000000L

struct IEnumIDList : IUnknown {
  // Hands out up to celt lists the caller frees; S_FALSE once fewer than asked remain.
  virtual HRESULT Next(ULONG celt, LPITEMIDLIST* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumIDList** ppenum) = 0;
};
typedef IEnumIDList* LPENUMIDLIST;

struct IShellFolder : IUnknown {
  virtual HRESULT ParseDisplayName(HWND hwnd, void* pbc, WCHAR* pszDisplayName, ULONG* pchEaten,
                                   LPITEMIDLIST* ppidl, ULONG* pdwAttributes) = 0;
  virtual HRESULT EnumObjects(HWND hwnd, DWORD grfFlags, IEnumIDList** ppenumIDList) = 0;
  virtual HRESULT BindToObject(LPCITEMIDLIST pidl, void* pbc, const GUID& riid, void** ppv) = 0;
  virtual HRESULT BindToStorage(LPCITEMIDLIST pidl, void* pbc, const GUID& riid, void** ppv) = 0;
  // The low 16 bits of a success code: negative, 0 or positive as the first sorts.
  virtual HRESULT CompareIDs(LPARAM lParam, LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) = 0;
  virtual HRESULT CreateViewObject(HWND hwndOwner, const GUID& riid, void** ppv) = 0;
  virtual HRESULT GetAttributesOf(UINT cidl, LPCITEMIDLIST* apidl, ULONG* rgfInOut) = 0;
  virtual HRESULT GetUIObjectOf(HWND hwndOwner, UINT cidl, LPCITEMIDLIST* apidl, const GUID& riid, UINT* rgfReserved,
                                void** ppv) = 0;
  virtual HRESULT GetDisplayNameOf(LPCITEMIDLIST pidl, DWORD uFlags, STRRET* pName) = 0;
  virtual HRESULT SetNameOf(HWND hwnd, LPCITEMIDLIST pidl, const WCHAR* pszName, DWORD uFlags, LPITEMIDLIST* ppidlOut) = 0;
};
typedef IShellFolder* LPSHELLFOLDER;

KR_EXTERN_C const GUID IID_IShellFolder;
KR_EXTERN_C const GUID IID_IEnumIDList;

KR_EXTERN_C HRESULT WINAPI SHGetDesktopFolder(IShellFolder** ppshf);
// CSIDL_DESKTOP gives the namespace's top (the empty list), CSIDL_DRIVES the file-system
// root, the other folders SHGetSpecialFolderPath knows their path.
KR_EXTERN_C HRESULT WINAPI SHGetSpecialFolderLocation(HWND hwnd, int csidl, LPITEMIDLIST* ppidl);
KR_EXTERN_C HRESULT WINAPI StrRetToBufA(STRRET* pstr, LPCITEMIDLIST pidl, LPSTR pszBuf, UINT cchBuf);

typedef struct _SHFILEINFOA {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  CHAR szDisplayName[MAX_PATH];
  CHAR szTypeName[80];
} SHFILEINFOA, SHFILEINFO;

#define SHGFI_ICON 0x000000100
#define SHGFI_DISPLAYNAME 0x000000200
#define SHGFI_TYPENAME 0x000000400
#define SHGFI_ATTRIBUTES 0x000000800
#define SHGFI_SYSICONINDEX 0x000004000
#define SHGFI_LINKOVERLAY 0x000008000
#define SHGFI_SELECTED 0x000010000
#define SHGFI_LARGEICON 0x000000000
#define SHGFI_SMALLICON 0x000000001
#define SHGFI_OPENICON 0x000000002
#define SHGFI_PIDL 0x000000008
#define SHGFI_USEFILEATTRIBUTES 0x000000010

// pszPath is a path (GBK, "\" or "/") or, with SHGFI_PIDL, an item id list. With
// SHGFI_SYSICONINDEX it returns the system image list of small icons (one list for the
// process: never destroy it) and sets iIcon; otherwise non-zero on success. 0 when the
// path names nothing (unless SHGFI_USEFILEATTRIBUTES, which trusts dwFileAttributes).
KR_EXTERN_C DWORD_PTR WINAPI SHGetFileInfoA(LPCSTR pszPath, DWORD dwFileAttributes, SHFILEINFOA* psfi, UINT cbFileInfo,
                                            UINT uFlags);
#define SHGetFileInfo SHGetFileInfoA
#define StrRetToBuf StrRetToBufA
