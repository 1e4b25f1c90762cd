// The alert run behind CFormulaCalc::StartAlarm and StopAlarm.
#pragma once

namespace kr::eval::runs {

// On the UI thread: watches CFormulaCalc::m_pAlarmCondition, reporting fired alerts to
// CFormulaCalc::m_pAlarmWnd. A start while the run goes on takes the list and window again
// and lets every record fire again. 1 when the run goes on, 0 without a list.
int StartAlarmRun();
// On the UI thread: returns once the run has ended; serve (when given) delivers the run's
// sends while it waits. Nothing is sent after it returns.
void StopAlarmRun(void (*serve)());
bool AlarmRunning();

}  // namespace kr::eval::runs
