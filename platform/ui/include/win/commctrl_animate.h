// The animation control "SysAnimate32": plays the frames of an uncompressed RIFF clip
// (from an "AVI" resource or a file) on a timer at the clip's own rate.
#pragma once

#include "win/wintypes.h"

#define ANIMATE_CLASSA "SysAnimate32"
#define ANIMATE_CLASS ANIMATE_CLASSA

#define ACS_CENTER 0x0001       // the frame in the middle of the window; else the window takes the frame's size
#define ACS_TRANSPARENT 0x0002  // taken; frames are drawn opaque on the parent's background
#define ACS_AUTOPLAY 0x0004     // plays from first to last frame, forever, as soon as opened
#define ACS_TIMER 0x0008

#define ACM_OPENA (0x0400 + 100)  // wParam instance, lParam resource id or file name; 0 closes
#define ACM_OPEN ACM_OPENA
#define ACM_PLAY (0x0400 + 101)       // wParam repeats (-1 forever), lParam MAKELONG(from, to); to -1 = the last
#define ACM_STOP (0x0400 + 102)
#define ACM_ISPLAYING (0x0400 + 104)

// WM_COMMAND codes to the parent.
#define ACN_START 1
#define ACN_STOP 2

#define Animate_Create(hwndP, id, dwStyle, hInstance)                                                    \
  CreateWindowA(ANIMATE_CLASSA, nullptr, dwStyle, 0, 0, 0, 0, hwndP, (HMENU)(INT_PTR)(id), hInstance, \
                nullptr)
#define Animate_Open(hwnd, szName) (BOOL) SendMessageA(hwnd, ACM_OPENA, 0, (LPARAM)(LPCSTR)(szName))
#define Animate_OpenEx(hwnd, hInst, szName) \
  (BOOL) SendMessageA(hwnd, ACM_OPENA, (WPARAM)(hInst), (LPARAM)(LPCSTR)(szName))
#define Animate_Play(hwnd, from, to, rep) \
  (BOOL) SendMessageA(hwnd, ACM_PLAY, (WPARAM)(rep), (LPARAM)MAKELONG(from, to))
#define Animate_Stop(hwnd) (BOOL) SendMessageA(hwnd, ACM_STOP, 0, 0)
#define Animate_IsPlaying(hwnd) (BOOL) SendMessageA(hwnd, ACM_ISPLAYING, 0, 0)
#define Animate_Close(hwnd) Animate_Open(hwnd, nullptr)
#define Animate_Seek(hwnd, frame) Animate_Play(hwnd, frame, frame, 1)
