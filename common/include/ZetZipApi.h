// The outside compression library "Bundler.dll" of the program folder, bound at run
// time. Operations whose export is missing return 0.
#pragma once

#include <windows.h>

class CZetZipApi {
 public:
  typedef int(WINAPI* ZipFunc)(const char*, const char*);
  typedef int(WINAPI* ZipMultiFunc)(const char*, const char**, int, const char*, int);
  typedef unsigned(WINAPI* BlockFunc)(char*, unsigned, char**);
  typedef unsigned(WINAPI* StaticBlockFunc)(char*, unsigned, char*, unsigned);

  CZetZipApi();
  // One binding holds one reference to the library.
  CZetZipApi(const CZetZipApi&) = delete;
  CZetZipApi& operator=(const CZetZipApi&) = delete;
  virtual ~CZetZipApi();

  // 1 when the library is held (already, or now), even when some exports are missing.
  int Load();

  int Zip(const char* pszSource, const char* pszTarget);
  int UnZip(const char* pszArchive, const char* pszTarget);
  int ZipMultiFiles(const char* pszArchive, const char** ppszFiles, int nFiles, const char* pszBase, int nOption);
  unsigned ZetZipup(char* pData, unsigned nLength, char** ppOut);
  unsigned ZetUnzip(char* pData, unsigned nLength, char** ppOut);
  unsigned ZetSZipup(char* pSource, unsigned nSourceLength, char* pTarget, unsigned nTargetLength);
  unsigned ZetSUnzip(char* pSource, unsigned nSourceLength, char* pTarget, unsigned nTargetLength);

  HMODULE m_hModule;
  ZipFunc m_pfnZip;
  ZipFunc m_pfnUnZip;
  ZipMultiFunc m_pfnZipMultiFiles;
  BlockFunc m_pfnZetZipup;
  BlockFunc m_pfnZetUnzip;
  StaticBlockFunc m_pfnZetSZipup;
  StaticBlockFunc m_pfnZetSUnzip;
};
