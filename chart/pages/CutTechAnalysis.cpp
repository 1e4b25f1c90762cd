// The K-line page region as the view builds and switches it; its figures come with the
// chart pages.
#include "CutTechAnalysis.h"

CCutTechAnalysis::CCutTechAnalysis() = default;

CCutTechAnalysis::CCutTechAnalysis(const CRect& rect, CKqView* view, const StockUserInfo* stock, int optionsByte,
                                   int period, char pageKind, char arg)
    : CCutBase(rect, stock, view, 0),
      m_nPeriod(period),
      m_nOptionsByte(optionsByte),
      m_cPageKind(pageKind),
      m_cArg(arg) {
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutTechAnalysis::~CCutTechAnalysis() = default;

int CCutTechAnalysis::SetAnaPeriod(int period, StockUserInfo* stock, CKqView*, int) {
  m_nPeriod = period;
  SetStock(stock);
  return 1;
}
