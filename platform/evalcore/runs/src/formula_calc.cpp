#include "evalcore/FormulaCalc.h"

#include <kr/ui_internal.h>

#include "alarm_run.h"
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

void CFormulaCalc::SetScript(Script* script) { Installed() = script; }

int CFormulaCalc::Start() { return Installed() ? Installed()->Start() : kr::eval::runs::StartSelection(); }

void CFormulaCalc::Stop() {
  if (Installed()) Installed()->Stop();
  else kr::eval::runs::StopSelections();
}

void CFormulaCalc::EndRuns() {
  kr::eval::runs::StopAlarmRun([] { kr::ui::ServeIncomingSends(); });
  kr::eval::runs::EndSelections([] { kr::ui::ServeIncomingSends(); });
}

void CFormulaCalc::SetWorkerCount(int count) { kr::eval::runs::SetSelectionWorkers(count); }
void CFormulaCalc::SetBarFolder(const char* folder) { kr::eval::runs::SetSelectionBarFolder(folder); }
int CFormulaCalc::GetRunningCount() { return kr::eval::runs::RunningSelections(); }

int CFormulaCalc::StartAlarm() { return Installed() ? Installed()->StartAlarm() : kr::eval::runs::StartAlarmRun(); }

void CFormulaCalc::StopAlarm() {
  if (Installed()) Installed()->StopAlarm();
  else kr::eval::runs::StopAlarmRun([] { kr::ui::ServeIncomingSends(); });
}

int CFormulaCalc::IsAlarmRunning() { return kr::eval::runs::AlarmRunning() ? 1 : 0; }

long CFormulaCalc::BvqExchCalc(void* argument) { return Installed() ? Installed()->BvqExchCalc(argument) : 0; }
