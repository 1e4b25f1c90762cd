// The engine's runs over many instruments: the selection, report and block-statistics runs
// (Start), the alert run (StartAlarm) and the back-test's exchange calculation. A run
// reports to m_pMsgWnd (alerts to m_pAlarmWnd) by synchronous JW_USER_COMPILEDATA sends
// and copies the condition it was started with before Start returns.
//
// The runs are not built yet: Start and StartAlarm answer 0, Stop and StopAlarm do
// nothing, BvqExchCalc answers 0. A host's tests install a Script to play the engine.
#pragma once

class CWnd;
class CMapVariabile;
class CSystemFun;
struct SelStockCondition;

class CFormulaCalc {
 public:
  // The condition of the next Start (the caller's; copied by the run).
  static SelStockCondition* m_curSelStockCondition;
  // The formula store, shared variables and functions the runs compile against, and the
  // system functions of the host's data source.
  static CMapVariabile* m_pExternExpression;
  static CMapVariabile* m_pExternVariabile;
  static CMapVariabile* m_pExternFunction;
  static CSystemFun* m_pSystemFun;
  // Where a run's reports go, and where fired alerts go.
  static CWnd* m_pMsgWnd;
  static CWnd* m_pAlarmWnd;
  // The alert run's conditions: the host's array of AlarmCalcData pointers.
  static void* m_pAlarmCondition;

  // 1 when a run started.
  static int Start();
  static void Stop();
  static int StartAlarm();
  static void StopAlarm();
  static long BvqExchCalc(void* argument);

  // What a test puts in the engine's place: each call above goes to it while installed.
  class Script {
   public:
    virtual ~Script() = default;
    virtual int Start() { return 0; }
    virtual void Stop() {}
    virtual int StartAlarm() { return 0; }
    virtual void StopAlarm() {}
    virtual long BvqExchCalc(void*) { return 0; }
  };
  // Null puts the engine back.
  static void SetScript(Script* script);
};
