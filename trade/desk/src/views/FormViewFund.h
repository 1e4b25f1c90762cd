// The money flows between two dates.
#pragma once

#include <cstdint>

#include "grid/KrReportCtrl.h"
#include "toolkit/XTPButton.h"
#include "views/BaseFormView.h"

namespace exchg {
// A forward declaration is enough for a reference parameter and keeps the generated protobuf
// header out of this one.
class RspQryHisMoneyByDate2;
}

class CFormViewFund : public CBaseFormView {
  DECLARE_DYNCREATE(CFormViewFund)

 public:
  CFormViewFund();
  ~CFormViewFund() override;
  void OnInitialUpdate() override;
  void ResetView() override;
  void ShowMoneyFlow(const exchg::RspQryHisMoneyByDate2& flows);
  CKrReportCtrl& Grid() { return m_grid; }
  // The pickers' dates as yyyymmdd.
  uint32_t FromDate() const { return PickerDate(m_from); }
  uint32_t ToDate() const { return PickerDate(m_to); }

 protected:
  afx_msg void OnQuery();
  DECLARE_MESSAGE_MAP()

 private:
  // Returns 0 while the picker has no window or no valid date, and OnQuery passes that 0 on as the
  // bound.
  static uint32_t PickerDate(const CDateTimeCtrl& picker);
  CKrReportCtrl m_grid;
  CXTPButton m_btnQuery;
  CDateTimeCtrl m_from, m_to;
};
