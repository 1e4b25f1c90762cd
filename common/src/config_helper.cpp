// Client switches of "UIConfig.ini".
#include "ConfigHelper.h"

#include <afx.h>

#include "UIConfigKeys.h"

namespace {
// Keeps one shared set of client switches, which loadConfig fills from an ini file and callers
// reach through singleton().
ConfigHelper g_configHelper;  // zero-initialised: every switch is 0 before loadConfig
}

ConfigHelper& ConfigHelper::singleton() { return g_configHelper; }

// Each call overwrites all the switches, and the result is 1 whatever the file holds.
int ConfigHelper::loadConfig(const char* pszIniFile) {
  m_bNetSetting = UIConfigInt(UIKey::EnvConnSet, pszIniFile);
  m_nResMode = UIConfigInt(UIKey::EnvResMode, pszIniFile);
  m_bHisTrend = UIConfigInt(UIKey::EnvHisTrend, pszIniFile);
  m_bMultiTrend = UIConfigInt(UIKey::EnvMultiTrend, pszIniFile);
  m_bFixedYAxis = UIConfigInt(UIKey::EnvFixedYAxis, pszIniFile);
  m_bShowOffset = UIConfigInt(UIKey::EnvShowOffset, pszIniFile);
  m_nVolScale = UIConfigInt(UIKey::EnvVolScale, pszIniFile);
  return 1;
}
