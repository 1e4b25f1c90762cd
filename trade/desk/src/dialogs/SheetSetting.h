// The system settings: confirmations, pop-ups and sounds, and the display options, all in
// the user's store; saved when the sheet ends with OK.
#pragma once

#include <afx/propsheet.h>
#include <toolkit/XTPPropertySheet.h>

// One check box bound to an integer key of a section of the user's store (missing: 1).
struct SettingSwitch {
  UINT control;
  const char* section;
  const char* key;
};

class CPageSwitches : public CXTPPropertyPage {
 public:
  CPageSwitches(UINT nTemplate, const SettingSwitch* switches, int count);
  BOOL OnInitDialog() override;
  BOOL OnApply() override;

 private:
  const SettingSwitch* m_switches;
  int m_nCount;
};

class CPageSettingTrade : public CPageSwitches {
 public:
  CPageSettingTrade();
};

class CPageSettingAlerts : public CPageSwitches {
 public:
  CPageSettingAlerts();
};

class CPageSettingUI : public CXTPPropertyPage {
 public:
  CPageSettingUI();
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
};

class CSheetSetting;

// The settings tree: headings for the trade and display groups, the alerts page alone.
class CSheetTreeNavigator : public CXTPPropertyPageTreeNavigator {
 public:
  explicit CSheetTreeNavigator(CSheetSetting* sheet);
  BOOL CreateTree() override;

 private:
  CSheetSetting* m_sheet;
};

class CSheetSetting : public CXTPPropertySheet {
 public:
  explicit CSheetSetting(CWnd* pParent = nullptr);
  CSheetTreeNavigator m_navigator;
  CPageSettingTrade m_trade;
  CPageSettingAlerts m_alerts;
  CPageSettingUI m_ui;
};

// The minutes text of the lock: a whole number of at least 1, else false.
bool ParseLockMinutes(const CString& text, int& minutes);
