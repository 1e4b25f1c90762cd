// Configuration over INI files and the application profile, and the window style.
// Placeholders: each answers "nothing read" until the configuration layer is written.
#include "PublicData.h"

CString WindowStyle::GetWinStyleCfg() { return CString(); }
int WindowStyle::WriteShowWinTab(int) { return 0; }
CString WindowStyle::GetResDll() { return "Stylebin.dll"; }
int WindowStyle::SetResDll(const char*) { return 1; }

int CPublicData::ReadConfigString(const char*, const char*, CString&, const char*, const char*) { return 0; }
int CPublicData::ReadConfigInt(const char*, const char*, int&, const char*) { return 0; }
int CPublicData::WriteConfigString(const char*, const char*, const char*, const char*, const char*) { return 0; }
int CPublicData::ReadConfigSectionEntry(const char*, CStringArray&, const char*, const char*) { return 0; }
int CPublicData::MyReadConfigSectionEntry(const char*, CStringArray&, const char*) { return 0; }
int CPublicData::ReadConfigSectionString(const char*, CStringArray&, const char*, const char*) { return 0; }
int CPublicData::ReadSectionInt(const char*, const char*, CArray<int, int>&, const char*) { return 0; }
int CPublicData::WriteSectionInt(const char*, const char*, const CArray<int, int>&, const char*) { return 0; }
int CPublicData::GetProfileIntA(UINT, UINT, int) { return 0; }
int CPublicData::GetProfileIntA(UINT, const char*, int) { return 0; }
int CPublicData::WriteProfileInt(UINT, UINT, int) { return 0; }
int CPublicData::WriteProfileInt(UINT, const char*, int) { return 0; }
CString CPublicData::GetProfileStringA(UINT, UINT, const char*) { return CString(); }
CString CPublicData::GetProfileStringA(UINT, const char*, const char*) { return CString(); }
int CPublicData::WriteProfileStringA(UINT, UINT, const char*) { return 0; }
int CPublicData::WriteProfileStringA(UINT, const char*, const char*) { return 0; }

int CPublicData::ReReadWindowStyle() { return 0; }
CStringArray* CPublicData::GetAllSytleNames() {
  static CStringArray names;
  return &names;
}
CString CPublicData::GetStyleName(int) { return m_windowStyle.m_strName; }
int CPublicData::GetColorAndKeyTemp(CString&, CString&, CString&) { return 0; }
int CPublicData::SaveColorAndKeyTemp(const char*, const char*, const char*) { return 1; }
