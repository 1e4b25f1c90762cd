// The simulator's composite ranking request: any option, count and kinds, answered against a
// small generated market; the answer holds exactly the entries its kinds and count declare.
#include <bit>

#include "market/Market.h"
#include "server/RankingAnswers.h"
#include "sim_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qsim::Market& market = simfuzz::SmallMarket();
  const qsim::Reader request(data, size);
  const qsim::Bytes answer = qsim::CompositeRanking(market, request);
  const qsim::Reader r(answer);
  if (answer.size() < 24) __builtin_trap();
  const size_t kinds = (size_t)std::popcount((unsigned)r.u16(16)), n = r.u16(18);
  if (r.u16(16) > 0x1FF || n > 100 || answer.size() != 24 + kinds * n * 16) __builtin_trap();
  return 0;
}
