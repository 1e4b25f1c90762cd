// The report run behind CFormulaCalc::Start for a condition with computed columns.
#pragma once

struct SelStockCondition;

namespace kr::eval::runs {

bool IsReportRequest(const SelStockCondition* request);
// Starts a run over the static condition and stock list; 1 when it started.
int StartReport();
void StopReports();
// Ends every report run for good and waits for its threads (as EndSelections).
void EndReports(void (*serve)());
int RunningReports();

}  // namespace kr::eval::runs
