// The simulator's dynamic-report request: any category, count, name and masks, answered
// against a small generated market; the answer's records fill exactly its declared length.
#include <string>
#include <vector>

#include "market/Market.h"
#include "server/ReportAnswers.h"
#include "server/Responder.h"
#include "sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qsim::Market& market = simfuzz::SmallMarket();
  static const qsim::Responder responder(market, simfuzz::SmallSettings(), [](const std::string&) {});
  const qsim::Reader request(data, size);
  const qsim::Bytes answer = qsim::DynamicReport(market, responder, request);
  const qsim::Reader r(answer);
  if (answer.size() < 28 || answer.size() != 28 + (size_t)r.u32(24)) __builtin_trap();
  for (size_t i : qsim::DynamicReportMembers(market, request)) {
    if (i >= market.Instruments().size()) __builtin_trap();
  }
  return 0;
}
