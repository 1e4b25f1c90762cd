// Resources of a module: finding and loading the tables that krrc compiled into it
// (string tables, accelerators, bitmaps, icons, cursors, raw data). Menus are in
// win/winuser_menu.h and dialogs in win/winuser_dialog.h.
//
// Every module (the executable or a shared object) registers its tables when it loads;
// a module handle from GetModuleHandle or LoadLibrary, or NULL for the executable,
// selects whose tables are searched. The data keep the Win32 binary layouts, texts in
// UTF-16 as those layouts have them; the A functions give GBK.
#pragma once

#include "win/wintypes.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_DLGINCLUDE MAKEINTRESOURCE(17)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_MANIFEST MAKEINTRESOURCE(24)
#define RT_DLGINIT MAKEINTRESOURCE(240)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

#ifndef MAKELANGID
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#endif
#ifndef LANG_NEUTRAL
#define LANG_NEUTRAL 0x00
#define LANG_CHINESE 0x04
#define LANG_ENGLISH 0x09
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_CHINESE_SIMPLIFIED 0x02
#define SUBLANG_ENGLISH_US 0x01
#endif

// Accelerator flags (the fVirt byte).
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
} ACCEL, *LPACCEL;

#ifndef IMAGE_BITMAP
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_LOADMAP3DCOLORS 0x00001000
#define LR_CREATEDIBSECTION 0x00002000
#define LR_SHARED 0x00008000
#endif

typedef BOOL(CALLBACK* ENUMRESNAMEPROCA)(HMODULE hModule, LPCSTR lpType, LPSTR lpName, LONG_PTR lParam);

extern "C" {
// Names and types are MAKEINTRESOURCE numbers, "#123" texts, or names (ASCII case-
// insensitive). FindResource takes the first language stored; FindResourceEx prefers
// the language asked for, then neutral, then any.
HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL FreeResource(HGLOBAL hResData);
BOOL EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc, LONG_PTR lParam);

// Copies string uID as GBK, cut to nBufferMax - 1 bytes (never inside a double-byte
// character) and terminated; returns the bytes copied, 0 when the string is missing or
// empty. With nBufferMax 0 the buffer receives a read-only pointer to the UTF-16 text
// (as LoadStringW would give) and the result is its length in UTF-16 units.
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// A WM_KEYDOWN/WM_SYSKEYDOWN or WM_CHAR/WM_SYSCHAR that matches an entry is sent to hWnd
// as WM_COMMAND (WM_SYSCOMMAND for system-menu ids) with HIWORD(wParam) = 1.
int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

// Bitmaps come back as DIB sections of the drawing layer. With a NULL instance LoadImage
// takes LR_LOADFROMFILE names (BMP, ICO, CUR files); LoadIcon/LoadCursor give the
// standard shapes. LR_LOADMAP3DCOLORS turns the grays 128, 192 and 223 of a colour table
// (8 bits per pixel or less) into COLOR_3DSHADOW, COLOR_3DFACE and COLOR_3DLIGHT;
// LR_CREATEDIBSECTION asks for what every bitmap already is.
HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
}

#define FindResource FindResourceA
#define FindResourceEx FindResourceExA
#define EnumResourceNames EnumResourceNamesA
#define LoadAccelerators LoadAcceleratorsA
#define CreateAcceleratorTable CreateAcceleratorTableA
#define CopyAcceleratorTable CopyAcceleratorTableA
#define TranslateAccelerator TranslateAcceleratorA
#define LoadBitmap LoadBitmapA
#define LoadIcon LoadIconA
#define LoadCursor LoadCursorA
#ifndef LoadImage
#define LoadImage LoadImageA
#endif

// A function, not a macro: CString has a member of this name, built in the base library
// where these headers are not seen, and a macro would rename it here only.
inline int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  return LoadStringA(hInstance, uID, lpBuffer, cchBufferMax);
}

namespace kr::res {
// A resource's bytes in module; false when it is not there. module NULL is the executable.
bool Find(HMODULE module, LPCSTR type, LPCSTR name, const void** data, DWORD* size);
// The number of tables (one per compiled script) registered for module.
int TableCount(HMODULE module);
}  // namespace kr::res
