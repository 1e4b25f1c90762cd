// Records and calls of the window core: classes, windows, geometry, queues and messages,
// timers, painting, input, hooks, the clipboard and system metrics.
#pragma once

#include "win/winuser_consts.h"
#include "win/wintypes.h"
// Device contexts, fonts and the paint session record come from the drawing library.
#include "win/wingdi.h"

// SendMessageTimeoutA stores a whole message result through this, so the target must be a
// pointer-wide DWORD_PTR. A cast DWORD variable would be overrun in a 64-bit build.
typedef DWORD_PTR* PDWORD_PTR;
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// Runs from DispatchMessageA when the WM_TIMER message is dispatched, not asynchronously, so a
// thread that stops pumping messages gets no calls.
typedef VOID(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
// Returning FALSE ends the enumeration early. EnumChildWindows, EnumWindows and EnumThreadWindows
// share this type, and lParam carries the caller's own state through.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
// A negative code must go straight to CallNextHookEx, with its result returned and no other work
// done.
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);
// The ULONG_PTR is the dwData given to SendMessageCallbackA and the LRESULT is the receiver's
// answer. The sending thread has to keep retrieving messages for the call to arrive.
typedef VOID(CALLBACK* SENDASYNCPROC)(HWND, UINT, ULONG_PTR, LRESULT);
typedef BOOL(CALLBACK* PROPENUMPROCA)(HWND, LPCSTR, HANDLE);
typedef PROPENUMPROCA PROPENUMPROC;

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Extra bytes for each window, where cbClsExtra is shared by the whole class. A class built on
  // DefDlgProcA needs at least DLGWINDOWEXTRA (30): the pointer-wide word at DWLP_USER (16) ends
  // at byte 24.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // Either a real brush or a system colour index plus one cast to HBRUSH. The added one keeps
  // colour index 0 distinct from NULL, which means that the window erases its own background.
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA, WNDCLASS, *PWNDCLASS, *LPWNDCLASS;

typedef struct tagWNDCLASSEXA {
  // Set to sizeof(WNDCLASSEXA) before the call. WNDCLASSA has no such field, so the two records
  // cannot be cast to each other.
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA, WNDCLASSEX, *PWNDCLASSEX, *LPWNDCLASSEX;

// One record passes through GetMessageA or PeekMessageA, TranslateMessage and DispatchMessageA.
// hwnd is NULL for a message from PostThreadMessageA; DispatchMessageA has no window for it, so
// the loop must handle it first.
typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *PMSG, *NPMSG, *LPMSG;

// The fields are CreateWindowExA's parameters in reverse, from lpParam up to dwExStyle. Hence cy
// comes before cx and y before x, and a positional initialiser in the usual order would swap them.
typedef struct tagCREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  // For a child window this holds the control id cast to HMENU, not a menu.
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA, CREATESTRUCT, *LPCREATESTRUCT;

typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  // Says which fields count: with SWP_NOMOVE x and y are ignored, with SWP_NOSIZE cx and cy, with
  // SWP_NOZORDER hwndInsertAfter. Test it before relying on any of them.
  UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

typedef struct tagMINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
} MINMAXINFO, *PMINMAXINFO, *LPMINMAXINFO;

typedef struct tagNCCALCSIZE_PARAMS {
  // For WM_NCCALCSIZE with wParam TRUE, entry 0 arrives as the new window rectangle and leaves as
  // the new client rectangle; entries 1 and 2 arrive as the old window and old client. With wParam
  // FALSE lParam points to a single RECT, so entries 1 and 2 and lppos must not be read.
  RECT rgrc[3];
  PWINDOWPOS lppos;
} NCCALCSIZE_PARAMS, *LPNCCALCSIZE_PARAMS;

// The bytes travel to the receiver, in this process or another, and are valid there
// for the duration of the WM_COPYDATA call only.
typedef struct tagCOPYDATASTRUCT {
  ULONG_PTR dwData;
  // The number of bytes at lpData, not of characters or items: the text "hello" sent with its NUL
  // needs 6.
  DWORD cbData;
  // Only the block itself travels. A pointer stored inside it means nothing in another process, so
  // put the data inline.
  PVOID lpData;
} COPYDATASTRUCT, *PCOPYDATASTRUCT;

typedef struct tagWINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  // The restored rectangle, kept even while the window is minimised or maximised. That makes it
  // the one to save between runs, rather than what GetWindowRect gives at that moment.
  RECT rcNormalPosition;
} WINDOWPLACEMENT, *PWINDOWPLACEMENT, *LPWINDOWPLACEMENT;

typedef struct tagWINDOWINFO {
  DWORD cbSize;
  RECT rcWindow;
  RECT rcClient;
  DWORD dwStyle;
  DWORD dwExStyle;
  DWORD dwWindowStatus;
  UINT cxWindowBorders;
  UINT cyWindowBorders;
  ATOM atomWindowType;
  WORD wCreatorVersion;
} WINDOWINFO, *PWINDOWINFO, *LPWINDOWINFO;

typedef struct tagSTYLESTRUCT {
  DWORD styleOld;
  // A WM_STYLECHANGING handler may edit this to alter the style about to be set; by
  // WM_STYLECHANGED the change has been made.
  DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;

// A request is used up once its leave or hover message is delivered, so ask again when the mouse
// next moves over the window.
typedef struct tagTRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;

// The fields run in the reverse of a window procedure's parameters, so copy them by name.
typedef struct tagCWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
} CWPSTRUCT, *PCWPSTRUCT, *LPCWPSTRUCT;

typedef struct tagCWPRETSTRUCT {
  LRESULT lResult;
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
} CWPRETSTRUCT, *PCWPRETSTRUCT, *LPCWPRETSTRUCT;

typedef struct tagMOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd;
  UINT wHitTestCode;
  ULONG_PTR dwExtraInfo;
} MOUSEHOOKSTRUCT, *LPMOUSEHOOKSTRUCT, *PMOUSEHOOKSTRUCT;

typedef struct tagCBT_CREATEWNDA {
  LPCREATESTRUCTA lpcs;
  HWND hwndInsertAfter;
} CBT_CREATEWNDA, *LPCBT_CREATEWNDA, CBT_CREATEWND, *LPCBT_CREATEWND;

typedef struct tagCBTACTIVATESTRUCT {
  BOOL fMouse;
  HWND hWndActive;
} CBTACTIVATESTRUCT, *LPCBTACTIVATESTRUCT;

typedef struct tagHELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
} HELPINFO, *LPHELPINFO;

// Stands first in each WM_NOTIFY record, so a receiver reads lParam as NMHDR, checks hwndFrom and
// code, and only then casts to the larger type. Common codes are small negative numbers held
// unsigned: -2 is stored as 0xFFFFFFFE.
typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;

typedef struct tagFLASHWINFO {
  UINT cbSize;
  HWND hwnd;
  DWORD dwFlags;
  UINT uCount;
  DWORD dwTimeout;
} FLASHWINFO, *PFLASHWINFO;

typedef struct tagNONCLIENTMETRICSA {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTA lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTA lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTA lfMenuFont;
  LOGFONTA lfStatusFont;
  LOGFONTA lfMessageFont;
  int iPaddedBorderWidth;
} NONCLIENTMETRICSA, *PNONCLIENTMETRICSA, *LPNONCLIENTMETRICSA, NONCLIENTMETRICS, *LPNONCLIENTMETRICS;

extern "C" {
// ---- classes -------------------------------------------------------------------------
ATOM RegisterClassA(const WNDCLASSA* lpWndClass);
ATOM RegisterClassExA(const WNDCLASSEXA* lpWndClass);
BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass);
BOOL GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx);
int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);
// Carries 32 bits only. Read handles and procedure addresses with GetClassLongPtrA, or a 64-bit
// value loses its upper half.
DWORD GetClassLongA(HWND hWnd, int nIndex);
DWORD SetClassLongA(HWND hWnd, int nIndex, LONG dwNewLong);
ULONG_PTR GetClassLongPtrA(HWND hWnd, int nIndex);
ULONG_PTR SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

// ---- windows -------------------------------------------------------------------------
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
// Takes the window's children and owned windows with it, and must be called on the thread that
// created the window.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
// Returns whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Returns TRUE when the window was disabled before the call, so it is no success flag either.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
// Gives the owner for an owned popup and the parent for a child. Use GetAncestor with GA_PARENT
// when only a true parent will do.
HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
HWND GetAncestor(HWND hwnd, UINT gaFlags);
HWND GetWindow(HWND hWnd, UINT uCmd);
HWND GetTopWindow(HWND hWnd);
HWND GetNextWindow(HWND hWnd, UINT wCmd);
HWND GetDesktopWindow(void);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam);
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
// Leaves out the terminating NUL: a length of 5 needs a 6-byte buffer, with 6 passed as
// GetWindowTextA's nMaxCount.
int GetWindowTextLengthA(HWND hWnd);
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
LONG GetWindowLongA(HWND hWnd, int nIndex);
LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);
LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);
// Returns the previous value, so 0 can mean either failure or an old value of 0; clear the last
// error first to tell them apart. When subclassing, keep the returned procedure and forward to it
// through CallWindowProcA.
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
WORD GetWindowWord(HWND hWnd, int nIndex);
LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// The platform's windows have one character set: the procedure is called as
// CallWindowProcA calls it.
LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData);
HANDLE GetPropA(HWND hWnd, LPCSTR lpString);
HANDLE RemovePropA(HWND hWnd, LPCSTR lpString);
int EnumPropsA(HWND hWnd, PROPENUMPROCA lpEnumFunc);
HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
HWND FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow);

// ---- geometry ------------------------------------------------------------------------
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL GetWindowInfo(HWND hwnd, PWINDOWINFO pwi);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
// A RECT can be mapped in place as two points, with cPoints 2.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL BringWindowToTop(HWND hWnd);
HDWP BeginDeferWindowPos(int nNumWindows);
// Go on with the handle this returns, since it may differ from the one passed in. After NULL, drop
// the batch and do not call EndDeferWindowPos.
HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
BOOL EndDeferWindowPos(HDWP hWinPosInfo);
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu);
// Turns a wanted client rectangle into the window rectangle around it, so left and top usually
// become smaller than they were, often negative.
BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
HWND WindowFromPoint(POINT Point);
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point);
HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags);
int GetSystemMetrics(int nIndex);
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
BOOL FlashWindow(HWND hWnd, BOOL bInvert);
BOOL FlashWindowEx(PFLASHWINFO pfwi);
BOOL OpenIcon(HWND hWnd);
BOOL CloseWindow(HWND hWnd);
// Shows or (AW_HIDE) hides a window at once: the effect is not played, so nothing waits.
// Fails when the window already is in the state asked for.
BOOL AnimateWindow(HWND hWnd, DWORD dwTime, DWORD dwFlags);
// There is no help viewer: every request is logged (kr::UiScript's log) and fails.
BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);

// ---- messages ------------------------------------------------------------------------
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                            PDWORD_PTR lpdwResult);
BOOL SendNotifyMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL SendMessageCallbackA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, SENDASYNCPROC lpResultCallBack,
                          ULONG_PTR dwData);
// Returns before the message is handled, so a pointer in wParam or lParam must outlive this call;
// the address of a local variable will not do.
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
VOID PostQuitMessage(int nExitCode);
// Gives 0 for WM_QUIT but -1 on an error. A loop that tests only for nonzero would go on with an
// unfilled record, so test for greater than 0.
BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL WaitMessage(void);
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessageA(const MSG* lpMsg);
// Waiting input is reported as WAIT_OBJECT_0 + nCount: with 2 handles, 0 and 1 name a handle and 2
// means messages are ready.
DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask);
DWORD MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, DWORD dwMilliseconds, DWORD dwWakeMask,
                                  DWORD dwFlags);
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState(void);
BOOL InSendMessage(void);
DWORD InSendMessageEx(LPVOID lpReserved);
BOOL ReplyMessage(LRESULT lResult);
DWORD GetMessagePos(void);
LONG GetMessageTime(void);
LPARAM GetMessageExtraInfo(void);

// ---- timers --------------------------------------------------------------------------
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// ---- painting ------------------------------------------------------------------------
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
// Sends WM_PAINT straight to the procedure, past the queue, and does nothing when the update
// region is empty.
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
// Clears the update region. A WM_PAINT handler that neither calls this nor validates the window
// gets WM_PAINT again and again. Pair each call with EndPaint, not ReleaseDC.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
HDC GetDC(HWND hWnd);
HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
HWND WindowFromDC(HDC hDC);
BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect);
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags);
BOOL LockWindowUpdate(HWND hWndLock);

// ---- the caret -----------------------------------------------------------------------
// One caret a thread, in a window of that thread; made hidden, shown once every HideCaret
// has its ShowCaret, blinking every GetCaretBlinkTime() milliseconds of the process clock.
BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
BOOL DestroyCaret(void);
BOOL HideCaret(HWND hWnd);
BOOL ShowCaret(HWND hWnd);
BOOL SetCaretPos(int X, int Y);
BOOL GetCaretPos(LPPOINT lpPoint);
BOOL SetCaretBlinkTime(UINT uMSeconds);
UINT GetCaretBlinkTime(void);

// ---- input ---------------------------------------------------------------------------
HWND SetFocus(HWND hWnd);
HWND GetFocus(void);
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow(void);
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow(void);
HWND SetCapture(HWND hWnd);
HWND GetCapture(void);
BOOL ReleaseCapture(void);
// The top bit means down, so the SHORT tests negative; the lowest bit is the toggle state. It
// reflects the messages this thread has retrieved, while GetAsyncKeyState asks about the key now.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);
BOOL GetKeyboardState(PBYTE lpKeyState);
BOOL SetKeyboardState(PBYTE lpKeyState);
UINT MapVirtualKeyA(UINT uCode, UINT uMapType);
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int X, int Y);
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor(void);
// Moves a counter and returns its new value; the cursor shows while it is 0 or more. Two calls
// with FALSE need two with TRUE.
int ShowCursor(BOOL bShow);
BOOL ClipCursor(const RECT* lpRect);
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
UINT GetDoubleClickTime(void);
BOOL SwapMouseButton(BOOL fSwap);
BOOL MessageBeep(UINT uType);
BOOL DragDetect(HWND hwnd, POINT pt);
// A key chord that reaches its owner as WM_HOTKEY (wParam the id, lParam MAKELPARAM(the MOD_
// bits, the key)) whichever window has the focus, and types nothing. A chord has one owner in
// the session: another registration of it, from any process, fails with
// ERROR_HOTKEY_ALREADY_REGISTERED. hWnd nullptr: posted to the calling thread.
BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk);
BOOL UnregisterHotKey(HWND hWnd, int id);

// ---- hooks ---------------------------------------------------------------------------
HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);

// ---- clipboard -----------------------------------------------------------------------
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard(void);
// Makes the window given to OpenClipboard the owner, so call it after opening and before the first
// SetClipboardData.
BOOL EmptyClipboard(void);
// Once this succeeds the memory belongs to the clipboard and the caller must not free it; on
// failure it stays the caller's. A NULL hMem promises the data later, on WM_RENDERFORMAT.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The handle stays the clipboard's: copy the contents before CloseClipboard and do not free it.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
// Begin with 0 and pass each result back in; a result of 0 ends the walk.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats(void);
HWND GetClipboardOwner(void);
HWND GetOpenClipboardWindow(void);
}

// These macros replace the bare word wherever it appears, members of unrelated classes included. A
// method named GetMessage becomes GetMessageA in units that include this header, so its
// declaration and its callers must both see the macro.
#define RegisterClass RegisterClassA
#define RegisterClassEx RegisterClassExA
#define UnregisterClass UnregisterClassA
#define GetClassInfo GetClassInfoA
#define GetClassInfoEx GetClassInfoExA
#define GetClassName GetClassNameA
#define GetClassLong GetClassLongA
#define SetClassLong SetClassLongA
#define GetClassLongPtr GetClassLongPtrA
#define SetClassLongPtr SetClassLongPtrA
#define CreateWindowEx CreateWindowExA
// Takes arguments, so it expands only when called, and there is no CreateWindowA function whose
// address could be taken.
#define CreateWindowA(cls, name, style, x, y, w, h, parent, menu, inst, param) \
  CreateWindowExA(0, cls, name, style, x, y, w, h, parent, menu, inst, param)
#define CreateWindow CreateWindowA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
#define SetWindowText SetWindowTextA
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
#define GetWindowLongPtr GetWindowLongPtrA
#define SetWindowLongPtr SetWindowLongPtrA
#define CallWindowProc CallWindowProcA
#define WinHelp WinHelpA
#define DefWindowProc DefWindowProcA
#define SetProp SetPropA
#define GetProp GetPropA
#define RemoveProp RemovePropA
#define EnumProps EnumPropsA
#define FindWindow FindWindowA
#define FindWindowEx FindWindowExA
#define SystemParametersInfo SystemParametersInfoA
#define SendMessage SendMessageA
#define SendMessageTimeout SendMessageTimeoutA
#define SendNotifyMessage SendNotifyMessageA
#define SendMessageCallback SendMessageCallbackA
#define PostMessage PostMessageA
#define PostThreadMessage PostThreadMessageA
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define MapVirtualKey MapVirtualKeyA
#define SetWindowsHookEx SetWindowsHookExA
