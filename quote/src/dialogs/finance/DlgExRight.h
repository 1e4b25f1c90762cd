// CDlgExRight: the entry of one ex-rights record ("除权数据"): the day, and the bonus shares,
// rights shares and dividend per ten shares with the rights price. OK leaves the record
// per share in m_record.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "FinanceData.h"
#include "ZetBaseDialog.h"

class CDlgExRight : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 195;
  enum : int { kDate = 10084, kBonus = 1211, kRights = 1212, kRightsPrice = 1213, kDividend = 1216, kGuess = 3 };
  enum : int { kNew = 1, kChange = 2 };

  CDlgExRight(CWnd* parent, int mode, const ChuQuanData& record);

  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_nMode;
  ChuQuanData m_record;
  CDateTimeCtrl m_date;

 protected:
  afx_msg void OnGuess() {}
  DECLARE_MESSAGE_MAP()
};

// Share factor and cash adjustment from the four values.
void ComputeExRightTerms(ChuQuanData& record);
