// The shell's notification area (Shell_NotifyIcon) and files dropped on windows
// (DragAcceptFiles, DragQueryFile, DragFinish).
//
// NOTIFYICONDATAA is this system's layout of the record. cbSize may also be one of the
// sizes 32-bit callers pass for the same record (88 with the 64-byte tip of the first
// form, 488 without guidItem, 504 whole); every form but the first has a 128-byte tip.
#pragma once

#include "win/wintypes.h"
#include "win/winuser.h"

typedef struct _NOTIFYICONDATAA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  CHAR szInfo[256];
  union {
    UINT uTimeout;
    UINT uVersion;
  };
  CHAR szInfoTitle[64];
  DWORD dwInfoFlags;
  GUID guidItem;
} NOTIFYICONDATAA, *PNOTIFYICONDATAA;
typedef NOTIFYICONDATAA NOTIFYICONDATA;
typedef PNOTIFYICONDATAA PNOTIFYICONDATA;

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIM_SETFOCUS 0x00000003
#define NIM_SETVERSION 0x00000004

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
#define NIF_STATE 0x00000008
#define NIF_INFO 0x00000010

#define NIIF_NONE 0x00000000
#define NIIF_INFO 0x00000001
#define NIIF_WARNING 0x00000002
#define NIIF_ERROR 0x00000003
#define NIIF_USER 0x00000004
#define NIIF_NOSOUND 0x00000010

#ifdef __cplusplus
extern "C" {
#endif
BOOL Shell_NotifyIconA(DWORD dwMessage, PNOTIFYICONDATAA lpData);
#ifdef __cplusplus
}
#endif
#define Shell_NotifyIcon Shell_NotifyIconA

// ---- dropped files ----------------------------------------------------------------------------
// A window with WS_EX_ACCEPTFILES (DragAcceptFiles) gets files dropped on it, or on a child
// that does not take them, as WM_DROPFILES with an HDROP in wParam: the drop's record (a
// DROPFILES, then the GBK names apart by NULs and ended by a second NUL), which the window
// reads with DragQueryFile and frees with DragFinish.
typedef struct _DROPFILES {
  DWORD pFiles;  // offset of the first name
  POINT pt;      // the drop point, client coordinates of the window that gets it
  BOOL fNC;      // dropped on the non-client area
  BOOL fWide;    // names in UTF-16 (never made here)
} DROPFILES, *LPDROPFILES;

#ifdef __cplusplus
extern "C" {
#endif
void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// iFile 0xFFFFFFFF: the number of names; lpszFile null: the length of name iFile without its
// NUL; else the name copied (cut to cch - 1 bytes) and its length.
UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
BOOL DragQueryPoint(HDROP hDrop, POINT* ppt);
void DragFinish(HDROP hDrop);
#ifdef __cplusplus
}
#endif
#define DragQueryFile DragQueryFileA
