// CDlgAlarmMan (289 "预警"): the one window of formula alerts. It keeps the alerts and the
// fired alerts, hands the alerts to the host's engine run as calculation records (host
// request 25) and answers the host's and its own dialogs' requests 0 to 9. Closing only
// hides it; it lives until the library closes its formula manager.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>

#include "alarm/AlarmData.h"

class StockUserInfo;

class CDlgAlarmMan : public CZetBaseDialog {
 public:
  // Creates the modeless window (hidden) under parent.
  explicit CDlgAlarmMan(CWnd* parent);
  ~CDlgAlarmMan() override;

  // The named operations.
  void FillConditionList();
  // Rebuilt, or only the fired alerts beyond the present rows appended.
  void FillResultList(bool appendOnly = false);
  void BuildCalcList();
  // One entry (index) or all (-1).
  void FreeCalcList(int index = -1);
  void StartAlarm();
  void StopAlarm();
  // On or off for one alert or all (-1); keepActive leaves ALARM_FLAG_ACTIVE alone. 0 for
  // an index outside the list.
  int SetAlarmState(bool on, int index, bool keepActive = false);
  void NewAlarm(StockUserInfo* stock = nullptr);
  void EditAlarm();
  void DeleteAlarm();
  // The current fired alert, or all.
  void DeleteResults(bool all);
  void ShowConditions();
  void OnSettings();
  void OnAnalyse();
  void LoadConditions();
  void SaveConditions();
  void LoadResults();
  void SaveResults();
  static CString DescribeUnionCondition(const UnionSelCondition* condition);
  // The request table (JW_USER_COMPILEDATA to the manager).
  LRESULT AnswerRequest(WPARAM code, LPARAM lParam);

  formulary::alarm::AlarmList m_ayAlarm;
  AlarmCalcList m_ayCalc;
  formulary::alarm::ResultList m_ayResult;
  CString m_strConditionFile;
  CString m_strResultFile;
  WORD m_nOptions = ALARM_OPT_SAVE_RESULTS | ALARM_OPT_SHARE_SOUND;
  int m_nCurAlarm = -1;
  int m_nCurResult = -1;
  CListCtrl m_wndAlarms;
  CListCtrl m_wndResults;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  // The host's requests and the user's clicks come from outside the library: its resources
  // and state go with every message.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnRunButton();
  afx_msg void OnDeleteResult();
  afx_msg void OnNewButton();
  afx_msg void OnCommandRange(UINT id);
  afx_msg void OnAlarmClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnAlarmFocus(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnAlarmDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnAlarmRClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnResultClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnResultFocus(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnResultDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnResultRClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  bool ValidAlarm(int i) const { return i >= 0 && i < m_ayAlarm.GetSize(); }
  LRESULT Fired(AlarmDisplayData* record);
  LRESULT AddStockToCurrent(StockUserInfo* stock);
  int FindAlarm(const CString& name) const;
  // Requests 26 (with the manager) and 25 around a change while the run is on.
  void PauseRun();
  void ResumeRun();
  void SelectAlarmRow(int row);
  void EnableAlarmButtons(bool on);
  void EnableResultButton(bool on);
  void PopupMenu(int which, const CPoint& at);

  CImageList m_images;
  CString m_strTitle;
};

namespace formulary::alarm {
// The single manager: made hidden when there is none (parent = the given window).
CDlgAlarmMan* EnsureAlarmManager(CWnd* parent);
CDlgAlarmMan* GetAlarmManager();
// The library closes: the manager's window goes and it is deleted.
void DestroyAlarmManager();
}  // namespace formulary::alarm
