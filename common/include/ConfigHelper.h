// User-interface switches of the quote client, read once from section "Env" of
// "UIConfig.ini". Every switch reads 0 until loadConfig runs.
#pragma once

class ConfigHelper {
 public:
  static ConfigHelper& singleton();

  int loadConfig(const char* pszIniFile);

  int isNetSettingEnabled() const { return m_bNetSetting; }
  unsigned getResourceMode() const { return (unsigned)m_nResMode; }
  int isHisTrendEnabled() const { return m_bHisTrend; }
  int isMultiTrendEnabled() const { return m_bMultiTrend; }
  int isYAxisFixed() const { return m_bFixedYAxis; }
  int isOffsetVisible() const { return m_bShowOffset; }
  int getVolScale() const { return m_nVolScale; }

  int m_bNetSetting;
  int m_nResMode;
  int m_bHisTrend;
  int m_bMultiTrend;
  int m_bFixedYAxis;
  int m_bShowOffset;
  int m_nVolScale;
};
