// CDlgHisBuySellSetDate: the day the order-book detail shows, chosen on a date picker
// ("yyyy-MM-dd dddd", 1978 to 2037). The caller sets the date before DoModal and reads it
// after OK.
#pragma once

#include <ZetBaseDialog.h>
#include <afxwin.h>

class CDlgHisBuySellSetDate : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDlgHisBuySellSetDate)

 public:
  explicit CDlgHisBuySellSetDate(CWnd* pParent = nullptr);

  CTime m_tDate;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
};
