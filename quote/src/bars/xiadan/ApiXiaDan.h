// CApiXiaDan: the broker's trading container "Dealgate.dll", bound by name: its window, its
// two logins and its end. One process-wide object; the library stays loaded once bound.
#pragma once

#include <afxwin.h>

#include <cstdint>

class CApiXiaDan {
 public:
  typedef HWND(WINAPI* DLLDealgateFn)(HWND);
  typedef BYTE(WINAPI* LoginFn)(int);
  typedef BYTE(WINAPI* LoginExFn)(int, void*);
  typedef int(WINAPI* KillDealgateFn)(int);
  static constexpr int kLoginRecordSize = 1062;

  CApiXiaDan() = default;
  ~CApiXiaDan();

  // 1 once bound; "DLLDealgate" and "Login" must be there (the library stays loaded without).
  int Load(LPCSTR pszPath);
  // The container's window under the parent; 0 without the entry point.
  HWND DLLDealgate(HWND hParent);
  int Login(int nValue);
  // Login with the result record; its server text (at 14) goes to the shared server record.
  int LoginEx(int nValue);
  int KillDealgate(int nValue);
  void ResetLogin() { m_bLoggedIn = 0; }
  void Unload();

  HMODULE m_hModule = nullptr;
  DLLDealgateFn m_pfnDLLDealgate = nullptr;
  LoginFn m_pfnLogin = nullptr;
  LoginExFn m_pfnLoginEx = nullptr;
  KillDealgateFn m_pfnKillDealgate = nullptr;
  HWND m_hContainerWnd = nullptr;
  BYTE m_byLoginResult[kLoginRecordSize] = {};
  BYTE m_bLoggedIn = 0;
};

// The process-wide binding.
CApiXiaDan& GetApiXiaDan();
// The order-entry bar's container window (also set by the trading message link).
extern HWND g_hDealgateWnd;
// "QORRVAN": every record between the bar and its container.
UINT QorrvanMessage();
