// The selection run behind CFormulaCalc::Start and Stop.
#pragma once

#include <afx.h>

namespace kr::eval::runs {

// Starts a run over the static condition and stock list; 1 when it started.
int StartSelection();
// Asks every selection run that has not ended to end.
void StopSelections();
// Ends every run for good and waits for its threads: no report is sent from then on, and
// serve (when given) delivers the sends a reporter made before that while it waits.
void EndSelections(void (*serve)());
int RunningSelections();

}  // namespace kr::eval::runs
