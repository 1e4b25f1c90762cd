// The dial-up functions the dial dialogs call through the table the system services
// load (g_RasAPI), by their place in it. Null when the table is not loaded.
#pragma once

#include <win/ras_api.h>

#include "KqConfigBase.h"

namespace commdial {

typedef void (*DialNotifierFn)(UINT, RASCONNSTATE, DWORD);
typedef DWORD (*DialFn)(LPRASDIALEXTENSIONS, LPCSTR, LPRASDIALPARAMSA, DWORD, LPVOID, LPHRASCONN);
typedef DWORD (*HangUpFn)(HRASCONN);
typedef DWORD (*ErrorStringFn)(UINT, LPSTR, DWORD);

enum { kDial = 3, kHangUp = 4, kErrorString = 5 };

template <typename F>
F Function(int nPlace) {
  return reinterpret_cast<F>(g_RasAPI.m_pfn[nPlace]);
}

}  // namespace commdial
