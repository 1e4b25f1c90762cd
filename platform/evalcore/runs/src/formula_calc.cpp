#include "evalcore/FormulaCalc.h"

#include <kr/ui_internal.h>

#include "exch_calc.h"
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
  kr::eval::runs::EndSelections([] { kr::ui::ServeIncomingSends(); });
}

void CFormulaCalc::SetWorkerCount(int count) { kr::eval::runs::SetSelectionWorkers(count); }
void CFormulaCalc::SetBarFolder(const char* folder) { kr::eval::runs::SetSelectionBarFolder(folder); }
int CFormulaCalc::GetRunningCount() { return kr::eval::runs::RunningSelections(); }

int CFormulaCalc::StartAlarm() { return Installed() ? Installed()->StartAlarm() : 0; }

void CFormulaCalc::StopAlarm() {
  if (Installed()) Installed()->StopAlarm();
}

long CFormulaCalc::BvqExchCalc(void* argument) {
  if (Installed()) return Installed()->BvqExchCalc(argument);
  return argument ? kr::eval::runs::ExchCalc(*static_cast<TCaclTemp*>(argument)) : 1;
}

void CFormulaCalc::PrepareExchCalc(const TCaclTemp* pattern, const CodeInfo* const* codes, int count) {
  if (Installed() || !pattern) return;
  kr::eval::runs::PrepareExchCalc(*pattern, codes, count);
}

void CFormulaCalc::EndExchCalc() { kr::eval::runs::EndExchCalc(); }
void CFormulaCalc::SetExchWorkerCount(int count) { kr::eval::runs::SetExchWorkers(count); }
