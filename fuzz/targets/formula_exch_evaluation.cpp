// A back-test evaluation file ("*.exh"): the settings, the result's statistics, its deal
// flow and the optimisation record read within the bytes, every deal row's texts made, and
// what was read written again and read back to the same bytes.
#include <afx.h>

#include <cstdlib>
#include <vector>

#include "exch/engine/ExchCalcMain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TExchSetting read;
  TExchCaclResult result;
  if (!CExchCalcMain::ParseEvaluation(std::vector<unsigned char>(data, data + size), read, result)) return 0;
  std::vector<CString> texts;
  for (size_t i = 0; i < result.m_flow.GetCount(); ++i)
    for (const TDealFlowItem& deal : result.m_flow.GetAt(i)->m_ayDeals)
      TDealFlow::GetDealRowTexts(*result.m_flow.GetAt(i), deal, texts);
  result.GetRowTexts(texts);
  const std::vector<unsigned char> bytes = CExchCalcMain::EvaluationBytesOf(read, result);
  TExchSetting again;
  TExchCaclResult second;
  if (!CExchCalcMain::ParseEvaluation(bytes, again, second) || CExchCalcMain::EvaluationBytesOf(again, second) != bytes)
    std::abort();
  return 0;
}
