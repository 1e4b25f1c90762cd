// The trading-window library "kqjy.dll", loaded by name on the first trading-window
// command; the binding keeps the window the library made.
#pragma once

#include <afx.h>

class CApiTrade {
 public:
  typedef HWND(WINAPI* CreateJyWindowFn)(HWND, int);

  CApiTrade() = default;
  virtual ~CApiTrade();

  BOOL Load();

  // The library's window, also kept in m_hJyWindow; NULL while the export is missing.
  HWND CreateJyWindow(HWND hParent, int nValue);
  // The library offers no close: the window goes with its parent.
  void Close(int nValue);

  HMODULE m_hModule = nullptr;
  CreateJyWindowFn m_pfnCreateJyWindow = nullptr;
  HWND m_hJyWindow = nullptr;
};

// Null until the first trading-window command of a page view.
extern CApiTrade* g_pApiTrade;

// What that command does: make the binding when there is none, load it, create the window
// under hView (an existing binding is reused, its library is not loaded again).
HWND OpenTradeWindow(HWND hView);
