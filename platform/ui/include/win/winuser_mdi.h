// Multiple-document windows: the "MDIClient" class that holds a frame's child windows, the
// default procedures of the frame and of its children, and the menu-bar bitmaps a frame's
// menu shows while a child is maximised.
#pragma once

#include "win/winuser_core.h"
#include "win/winuser_menu.h"
#include "win/wintypes.h"

// The client's lpCreateParams: the popup that lists the children, and the command id of the
// first child in that list (the next ones follow it).
typedef struct tagCLIENTCREATESTRUCT {
  HANDLE hWindowMenu;
  UINT idFirstChild;
} CLIENTCREATESTRUCT, *LPCLIENTCREATESTRUCT;

// WM_MDICREATE's lParam; the child sees it as its CREATESTRUCT's lpCreateParams.
typedef struct tagMDICREATESTRUCTA {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
} MDICREATESTRUCTA, *LPMDICREATESTRUCTA, MDICREATESTRUCT, *LPMDICREATESTRUCT;

// WM_NEXTMENU's lParam: the menu the keyboard leaves, and the menu and window it enters.
typedef struct tagMDINEXTMENU {
  HMENU hmenuIn;
  HMENU hmenuNext;
  HWND hwndNext;
} MDINEXTMENU, *PMDINEXTMENU, *LPMDINEXTMENU;

// Client style: children keep exactly the styles they are created with.
#define MDIS_ALLCHILDSTYLES 0x0001

#ifndef MDITILE_VERTICAL
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
#define MDITILE_ZORDER 0x0004
#endif

extern "C" {
HWND CreateMDIWindowA(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                      HWND hWndParent, HINSTANCE hInstance, LPARAM lParam);
LRESULT DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active child, Ctrl+F6 (and Ctrl+Tab) moves to the next one.
BOOL TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg);
}

#define CreateMDIWindow CreateMDIWindowA
#define DefFrameProc DefFrameProcA
#define DefMDIChildProc DefMDIChildProcA
