// The back-test's calculation behind CFormulaCalc::BvqExchCalc and PrepareExchCalc.
#pragma once

struct CodeInfo;
struct TCaclTemp;

namespace kr::eval::runs {

// Answers one request: its prepared answer when the current pass named it, else computed
// on the caller's thread. 0 on success.
long ExchCalc(TCaclTemp& request);
// Computes one request alone.
long ExchCalcAlone(TCaclTemp& request);
// Names a pass's requests (the pattern's fields but the stock, one per code) to the
// workers, which answer them ahead; the pass before is dropped.
void PrepareExchCalc(const TCaclTemp& pattern, const CodeInfo* const* codes, int count);
// Drops the prepared pass and the bars the run kept.
void EndExchCalc();
void SetExchWorkers(int count);

}  // namespace kr::eval::runs
