// CCutTechAnalysis: the K-line page region of one stock and period. Its figures, data set
// and zoom come with the chart pages; the view builds it and switches its period.
#pragma once

#include "CutBase.h"

class CCutTechAnalysis : public CCutBase {
  DECLARE_SERIAL(CCutTechAnalysis)

 public:
  CCutTechAnalysis();
  // The byte of the options' bits 16-23, the period, the page kind's low byte and the
  // builder's argument.
  CCutTechAnalysis(const CRect& rect, CKqView* view, const StockUserInfo* stock, int optionsByte, int period,
                   char pageKind, char arg);
  ~CCutTechAnalysis() override;

  // Switches the page to the period and stock; non-zero on success.
  int SetAnaPeriod(int period, StockUserInfo* stock, CKqView* view, int redraw);

  int m_nPeriod = 0;
  int m_nOptionsByte = 0;
  char m_cPageKind = 0;
  char m_cArg = 0;
};
