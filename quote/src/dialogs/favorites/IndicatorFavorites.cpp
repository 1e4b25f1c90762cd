/*
 * Lists and stores the entries of one profile section. ReadFavorites works out the profile's path
 * itself and reads the keys from that file, while WriteFavorite leaves the file to the application
 * object.
 */
#include "dialogs/favorites/IndicatorFavorites.h"

#include <afxwin.h>

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "WriteReadStandardConfig.h"

namespace {
constexpr const char* kFavorites = "我的收藏夹";
}

int ReadFavorites(CStringArray& names) {
  // The file the application object writes through.
  CWinApp* app = AfxGetApp();
  CString profile = app && app->m_pszProfileName ? CString(app->m_pszProfileName) : g_strProfile;
  // Last resort when neither the application object nor g_strProfile names a file.
  if (profile.IsEmpty()) profile = CKqFilePath::GetPath(4) + "Orchidra.ini";
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry(kFavorites, keys, profile);
  names.Append(keys);
  return (int)keys.GetSize();
}

void WriteFavorite(LPCSTR pszName, LPCSTR pszValue) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kFavorites, pszName, pszValue);
}
