// The block-statistics run behind CFormulaCalc::Start (condition kind 0x4000) and Stop.
#pragma once

namespace kr::eval::runs {

// Starts a run over the static condition's formulas and StockArea::ayStock; 1 when it started.
int StartBlockStatistics();
void StopBlockStatistics();
// Ends every run for good and waits for its threads, serving the sends made meanwhile.
void EndBlockStatistics(void (*serve)());
int RunningBlockStatistics();

}  // namespace kr::eval::runs
