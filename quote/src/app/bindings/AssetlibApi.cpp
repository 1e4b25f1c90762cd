// The asset library binding.
#include "app/bindings/AssetlibApi.h"

#include <windows.h>

#include "KqTools.h"

CAssetlibApi::~CAssetlibApi() {
  if (m_hModule) FreeLibrary(m_hModule);
}

BOOL CAssetlibApi::Load() {
  if (m_hModule) return TRUE;
  m_hModule = LoadLibrary("Assetlib.dll");
  if (!m_hModule) return FALSE;
  m_pfnGetFile = reinterpret_cast<GetFileFn>(GetProcAddress(m_hModule, "ZetGetFile"));
  m_pfnLoad = reinterpret_cast<LoadFn>(GetProcAddress(m_hModule, "ZetLoad"));
  return TRUE;
}

BOOL RunAssetLibrary() {
  // The destructor frees the library on every return, so no pointer into it may be kept beyond
  // this function.
  CAssetlibApi api;
  if (!api.Load() || !api.m_pfnLoad) return FALSE;
  CString strFolder = CKqTools::ZetGetCurrentExeBasePath();
  // ZetLoad's own answer is dropped: the TRUE below does not tell whether it succeeded.
  api.m_pfnLoad(strFolder, 0);
  return TRUE;
}
