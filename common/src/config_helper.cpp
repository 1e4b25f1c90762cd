// Client switches of "UIConfig.ini".
#include "ConfigHelper.h"

#include <afx.h>

namespace {
ConfigHelper g_configHelper;  // zero-initialised: every switch is 0 before loadConfig
}

ConfigHelper& ConfigHelper::singleton() { return g_configHelper; }

int ConfigHelper::loadConfig(const char* pszIniFile) {
  const char* kSection = "Env";
  m_bNetSetting = (int)GetPrivateProfileInt(kSection, "ConnSet", 1, pszIniFile);
  m_nResMode = (int)GetPrivateProfileInt(kSection, "ResMode", 0, pszIniFile);
  m_bHisTrend = (int)GetPrivateProfileInt(kSection, "HisTrend", 1, pszIniFile);
  m_bMultiTrend = (int)GetPrivateProfileInt(kSection, "MultiTrend", 1, pszIniFile);
  m_bFixedYAxis = (int)GetPrivateProfileInt(kSection, "FixedYAxis", 1, pszIniFile);
  m_bShowOffset = (int)GetPrivateProfileInt(kSection, "ShowOffset", 1, pszIniFile);
  m_nVolScale = (int)GetPrivateProfileInt(kSection, "VolScale", 1, pszIniFile);
  return 1;
}
