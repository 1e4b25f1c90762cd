// The selection run behind CFormulaCalc::Start and Stop.
#pragma once

#include <afx.h>

#include <string>

struct StockDay;

namespace kr::eval {
struct Bars;
}

namespace kr::eval::runs {

// Starts a run over the static condition and stock list; 1 when it started.
int StartSelection();
// Asks every selection run that has not ended to end.
void StopSelections();
// Ends every run for good and waits for its threads: no report is sent from then on, and
// serve (when given) delivers the sends a reporter made before that while it waits.
void EndSelections(void (*serve)());
int RunningSelections();
// The folder bar files are read from in the system's form (the client's data folder
// unless SetBarFolder named one); empty when it cannot be resolved.
std::string BarFolder();
// Day records into a Bars of the period, prices divided by the unit; of the columns beside
// close, date and time only the BarColumn bits of columns (the others left empty).
void ToBars(const StockDay* days, int count, long priceUnit, int period, Bars& b, unsigned columns = 31);

}  // namespace kr::eval::runs
