/*
 * Routes the calculation calls of the program to the runs that do the work. An installed Script
 * takes over starting and stopping, the alarm's start and stop, and the back-test's requests;
 * without one they go to the functions in kr::eval::runs. Start takes no argument: the caller sets
 * m_curSelStockCondition first, and its contents choose the kind of run.
 */
#include "evalcore/FormulaCalc.h"

#include <kr/ui_internal.h>

#include <evalcore/records.h>

#include "alarm_run.h"
#include "block_statistics_run.h"
#include "exch_calc.h"
#include "report_run.h"
#include "run_registry.h"
#include "selection_run.h"

SelStockCondition* CFormulaCalc::m_curSelStockCondition = nullptr;
CMapVariabile* CFormulaCalc::m_pExternExpression = nullptr;
CMapVariabile* CFormulaCalc::m_pExternVariabile = nullptr;
CMapVariabile* CFormulaCalc::m_pExternFunction = nullptr;
CSystemFun* CFormulaCalc::m_pSystemFun = nullptr;
CWnd* CFormulaCalc::m_pMsgWnd = nullptr;
CWnd* CFormulaCalc::m_pHostWnd = nullptr;
CWnd* CFormulaCalc::m_pAlarmWnd = nullptr;
void* CFormulaCalc::m_pAlarmCondition = nullptr;

namespace {
CFormulaCalc::Script*& Installed() {
  static CFormulaCalc::Script* script = nullptr;
  return script;
}
}  // namespace

// Only the pointer is kept, so the script must outlive its use here; null brings the built-in runs
// back.
void CFormulaCalc::SetScript(Script* script) { Installed() = script; }

namespace {
constexpr WORD kBlockStatisticsRun = 0x4000;
}

// The whole flag word must equal 0x4000: with 0x4020 the request goes on to the report test. A
// null condition fails both tests and reaches StartSelection.
int CFormulaCalc::Start() {
  if (Installed()) return Installed()->Start();
  if (m_curSelStockCondition && m_curSelStockCondition->m_wFlags == kBlockStatisticsRun)
    return kr::eval::runs::StartBlockStatistics();
  if (kr::eval::runs::IsReportRequest(m_curSelStockCondition)) return kr::eval::runs::StartReport();
  return kr::eval::runs::StartSelection();
}

void CFormulaCalc::Stop() {
  if (Installed()) Installed()->Stop();
  else {
    kr::eval::runs::StopSelections();
    kr::eval::runs::StopBlockStatistics();
    kr::eval::runs::StopReports();
  }
}

// Each wait serves incoming sends, since a run's thread may itself be waiting for this thread to
// answer one; without that both could wait forever.
void CFormulaCalc::EndRuns() {
  kr::eval::runs::StopAlarmRun([] { kr::ui::ServeIncomingSends(); });
  kr::eval::runs::EndSelections([] { kr::ui::ServeIncomingSends(); });
  kr::eval::runs::EndBlockStatistics([] { kr::ui::ServeIncomingSends(); });
  kr::eval::runs::EndReports([] { kr::ui::ServeIncomingSends(); });
}

void CFormulaCalc::SetWorkerCount(int count) { kr::eval::runs::SetRunWorkers(count); }
void CFormulaCalc::SetBarFolder(const char* folder) { kr::eval::runs::SetRunBarFolder(folder); }
int CFormulaCalc::GetRunningCount() {
  return kr::eval::runs::RunningSelections() + kr::eval::runs::RunningBlockStatistics() +
         kr::eval::runs::RunningReports();
}

int CFormulaCalc::StartAlarm() { return Installed() ? Installed()->StartAlarm() : kr::eval::runs::StartAlarmRun(); }

void CFormulaCalc::StopAlarm() {
  if (Installed()) Installed()->StopAlarm();
  else kr::eval::runs::StopAlarmRun([] { kr::ui::ServeIncomingSends(); });
}

int CFormulaCalc::IsAlarmRunning() { return kr::eval::runs::AlarmRunning() ? 1 : 0; }

// The argument must point to a TCaclTemp; null gives 1, the failure result, as 0 means success.
long CFormulaCalc::BvqExchCalc(void* argument) {
  if (Installed()) return Installed()->BvqExchCalc(argument);
  return argument ? kr::eval::runs::ExchCalc(*static_cast<TCaclTemp*>(argument)) : 1;
}

// The codes are copied before this returns, but the pattern's formula pointer is kept to match
// later requests.
void CFormulaCalc::PrepareExchCalc(const TCaclTemp* pattern, const CodeInfo* const* codes, int count) {
  if (Installed() || !pattern) return;
  kr::eval::runs::PrepareExchCalc(*pattern, codes, count);
}

void CFormulaCalc::EndExchCalc() { kr::eval::runs::EndExchCalc(); }
void CFormulaCalc::SetExchWorkerCount(int count) { kr::eval::runs::SetExchWorkers(count); }
