// CZiXunUserGrade: the wizard "用户等级申请向导". It asks the information service for the
// user's record, the grades and which services each grade opens, shows them in three steps
// and sends the application after the user confirms and accepts the agreement.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>
#include <afxwin.h>

#include "infoservice/grade/GradeFunctions.h"
#include "infoservice/protocol/InfoServicePacket.h"
#include "infoservice/tables/OracleTables.h"

class CZiXunUserGrade : public CZetBaseDialog {
 public:
  explicit CZiXunUserGrade(CWnd* parent = nullptr);
  ~CZiXunUserGrade() override;

  // Runs the wizard modally in mode (0 is the only mode); the first argument is unused.
  virtual INT_PTR DoModalType(void* manager, int mode);

  // What an answer packet's payload does to the wizard; the notification handler calls it.
  void ProcessAnswer(const char* payload, long length);
  int Step() const { return m_nStep; }
  uint32_t Key() const { return m_key.Get(); }

  // The message the wizard shows next (posted to itself, shown outside the answer handler).
  struct Message {
    CWnd* owner = nullptr;
    CString text;
    CString caption;
    UINT style = 0;
  };

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

  void OnPrevStep();
  void OnNextStep();
  void OnExitApply();
  void OnAutoPromptClicked();
  void OnSelChangeMethod();
  void OnSelChangeRank();
  void OnCommissionRowChanged(NMHDR* notify, LRESULT* result);
  void OnMatrixNotify(NMHDR* notify, LRESULT* result);

  LRESULT ShowMessageAsync(const CString& text, int wait);
  void SetItemTextMode(int id, const CString& text, int mode);
  void ResetControls();
  BOOL ShowStep();
  void FillListFromTable(CListCtrl& list, const CGradeStringTable& table, const int* widths, int select, int fullRow);
  void SendUserLoginQuery();
  void SendTable(const CString& text, uint16_t function);
  void Failed(const CBaseOracleTable& table, const char* label);
  void OnUserLogin();
  void OnRankInfo();
  void OnServiceRankList();

 public:
  int m_nMode = 0;
  CString m_strUserNo;
  CString m_strDepartNo;
  CSpRankInfoQuery m_rankInfoQuery;
  CSpServiceRankListQuery m_serviceRankListQuery;
  CSpUserLoginQuery m_userLoginQuery;
  CSpRankApplicationSet m_rankApplicationSet;
  CString m_strCaption;
  int m_nLetterWidth = 8;
  CGradeStringTable m_commissionTable;
  CGradeStringTable m_serviceTable;
  CZXSrvInfoMap m_rankMap{10};
  CZXSrvInfoMap m_serviceMap{10};
  int m_nStep = -1;
  int m_nMethod = -1;
  int m_nRankChoice = -1;
  int m_nPeriod = -1;
  Message m_message;

 private:
  CListCtrl m_matrix;
  CListCtrl m_commission;
  CComboBox m_method;
  CComboBox m_rank;
  InfoWindowKey m_key;
};

// Runs the wizard over owner (the shell's slot for the grade dialog).
int RunZiXunGradeWizard(CWnd* owner);
