// The analysis tools' services.
#include "info/services/AnalysisServices.h"

#include <afxwin.h>

#include <algorithm>

#include "CutTechAnalysis.h"
#include "KqView.h"
#include "frame/KqChildFrame.h"

namespace {
constexpr int kTechAnalysisObject = 4;
// Amounts are compared in units of 1/100000, cut to whole numbers.
int64_t Units(double v) { return (int64_t)(v * 100000.0); }
}  // namespace

void UpdateActiveTechAnalysisCost() {
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  auto* view = frame ? dynamic_cast<CKqView*>(frame->GetActivePageView()) : nullptr;
  if (!view) return;
  if (auto* tech = dynamic_cast<CCutTechAnalysis*>(view->GetDrawObject(kTechAnalysisObject)))
    tech->UpdateCostData(nullptr, -1);
}

float CalcBreakEvenPrice(int32_t quantity, float price, float rate, float minFee) {
  if (quantity == 0 || Units(rate) == 100000) return 0.0f;
  const float q = (float)quantity;
  // The purchase pays its commission or the minimum, whichever is more; so does the sale.
  const float buyFee = std::max(rate * price * q, minFee);
  const auto candidate = (float)((price * q + buyFee) / (q * (1.0f - rate)));
  if (Units((double)rate * q * candidate) >= Units(minFee)) return candidate;
  return (price * q + buyFee + minFee) / q;
}
