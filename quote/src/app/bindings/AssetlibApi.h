// The asset library "Assetlib.dll", loaded by name only during the base start-up.
#pragma once

#include <afx.h>

class CAssetlibApi {
 public:
  typedef int(WINAPI* GetFileFn)(LPCSTR, LPSTR, int);
  typedef int(WINAPI* LoadFn)(LPCSTR, int);

  CAssetlibApi() = default;
  virtual ~CAssetlibApi();

  BOOL Load();

  HMODULE m_hModule = nullptr;
  GetFileFn m_pfnGetFile = nullptr;
  LoadFn m_pfnLoad = nullptr;
};

// The base start-up's step: load the library, hand ZetLoad (program folder, 0) when it is
// there, free it again. TRUE when ZetLoad was called.
BOOL RunAssetLibrary();
