// Formula text: tokenised, compiled with parameters and a library formula to refer to,
// then run over a short series and updated with one more bar. Error spans must lie in the
// source (the editor marks them).
#include <evalcore/core.h>

#include <string_view>

#include "fuzz_support.h"

namespace {

kr::eval::Bars Series(size_t n) {
  kr::eval::Bars b;
  for (size_t i = 0; i < n; ++i) {
    double c = 10.0 + (double)((i * 37) % 11) * 0.01 - (i % 3 == 0 ? 0.05 : 0);
    b.open.push_back(c - 0.02);
    b.high.push_back(c + 0.03);
    b.low.push_back(c - 0.04);
    b.close.push_back(c);
    b.vol.push_back(1000.0 + (double)(i % 7) * 100);
    b.amount.push_back(c * b.vol.back());
    b.date.push_back(20240101 + (int)(i % 28));
    b.time.push_back(0);
  }
  b.capital = 1e6;
  b.finance[1] = 2.5;
  return b;
}

void CheckSpans(const std::vector<kr::eval::Error>& errors, size_t size) {
  for (const auto& e : errors)
    if (e.start < 0 || e.end < e.start || (size_t)e.end > size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view src(reinterpret_cast<const char*>(data), size);
  std::vector<kr::eval::Error> tokErrors;
  kr::eval::Tokenize(src, &tokErrors);
  CheckSpans(tokErrors, size);

  static const kr::eval::ProgramPtr lib = kr::eval::Compile("M:=MA(C,N);DIF:C-M;DEA:EMA(DIF,3);", {{"N", 1, 100, 5, 1}}).program;
  auto resolver = [](const std::string& name) -> kr::eval::ProgramPtr { return name == "LIB" ? lib : nullptr; };
  std::vector<kr::eval::ParamDef> params = {{"N", 1, 100, 5, 1}, {"M", 0, 10, 2, 1}};
  kr::eval::CompileResult r = kr::eval::Compile(src, params, resolver);
  CheckSpans(r.errors, size);
  if (!r.program) return 0;

  kr::eval::Bars bars = Series(40);
  kr::eval::Evaluator ev(r.program);
  ev.Run(bars);
  for (size_t i = 0; i < ev.OutputCount(); ++i) {
    ev.Output(i);
    ev.Output2(i);
  }
  kr::eval::Bars more = Series(41);
  ev.Update(more);
  const double p[] = {0, 1e9};
  ev.Update(more, p);
  return 0;
}
