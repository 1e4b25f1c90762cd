// The engine's runs over many instruments: the selection, report and block-statistics runs
// (Start), the alert run (StartAlarm) and the back-test's exchange calculation. A run
// reports to m_pMsgWnd (alerts to m_pAlarmWnd) by synchronous JW_USER_COMPILEDATA sends
// and copies the condition it was started with before Start returns.
//
// The selection run (selection_run.cpp), the block-statistics run of a condition of kind
// 0x4000 (block_statistics_run.cpp), the report runs (report_run.cpp), the alert run
// (alarm_run.cpp) and the back-test's calculation (exch_calc.cpp) are built. A host's tests
// install a Script to play the engine.
#pragma once

class CWnd;
class CMapVariabile;
class CSystemFun;
class StockUserInfo;
struct SelStockCondition;
struct FormulaBaseOtherColData;
struct CodeInfo;
struct TCaclTemp;

// A selection run reports with SelectProgress records (evalcore/records.h).

class CFormulaCalc {
 public:
  // A report's column definition (evalcore/records.h).
  using FormulaBaseOtherColData = ::FormulaBaseOtherColData;

  // The condition of the next Start (the caller's; copied by the run).
  static SelStockCondition* m_curSelStockCondition;
  // The formula store, shared variables and functions the runs compile against, and the
  // system functions of the host's data source.
  static CMapVariabile* m_pExternExpression;
  static CMapVariabile* m_pExternVariabile;
  static CMapVariabile* m_pExternFunction;
  static CSystemFun* m_pSystemFun;
  // Where a run's reports go (codes 4 and 5), the host frame that hears its progress
  // (codes 17 and 18; set by the host at every start), and where fired alerts go.
  static CWnd* m_pMsgWnd;
  static CWnd* m_pHostWnd;
  static CWnd* m_pAlarmWnd;
  // The alert run's conditions: the host's array of AlarmCalcData pointers.
  static void* m_pAlarmCondition;

  // 1 when a run started: the condition, windows and StockArea::ayStock are copied and
  // every formula compiled before it returns; 0 for no condition, no stock, or a formula
  // that is unknown or does not compile. Stop asks the running selection to end (it ends
  // within a stock, with code 5) and returns at once.
  static int Start();
  static void Stop();
  // Ends every selection run for good, on the UI thread as the host exits: each is stopped,
  // sends nothing more (not even its end), and its threads are joined; the sends a run made
  // to this thread before are served meanwhile. Runs may start again afterwards.
  static void EndRuns();
  // Workers of the next selection run: 0 (the default) one per core.
  static void SetWorkerCount(int count);
  // Where the runs read bar files; empty (the default) the client's data folder.
  static void SetBarFolder(const char* folder);
  // Values of fundamentals and quote fields (condition type 18) by field id, as the quote
  // table shows them; NaN for none. Called on the workers. Null (the default): none.
  using FieldSource = double (*)(const StockUserInfo* stock, int id);
  static void SetFieldSource(FieldSource source);
  static FieldSource GetFieldSource();
  // Selection and block-statistics runs that have not ended yet.
  static int GetRunningCount();
  // The alert run over m_pAlarmCondition (an AlarmCalcList): each active record is tested
  // every m_nPeriod seconds on its stocks' day bars and today's bar from their latest
  // quotes; a stock whose condition turns true is sent to m_pAlarmWnd as code 27 (an
  // AlarmDisplayData). 1 when the run goes on (a start while it runs takes the list again),
  // 0 without a list. StopAlarm returns once the run has ended: nothing is sent after it.
  static int StartAlarm();
  static void StopAlarm();
  static int IsAlarmRunning();
  // Host request 66: the request's (a TCaclTemp) stock's bars from its bar file in the
  // request's period (adjusted for ex-rights when asked) up to the end date, the formula
  // evaluated on them with the request's parameter values, and the bars from the begin
  // date with the condition, value-1 and value-2 lines filled in; 0 on success. A request
  // the current pass prepared takes its answer, waiting while it is not ready.
  static long BvqExchCalc(void* argument);
  // At a back-test pass's start: the requests it will make, one per code (the pattern's
  // fields but the stock), computed ahead on every core in a bounded window; each stock's
  // bars are read once while the period, ex-rights and end date stay. EndExchCalc drops
  // the pass and the bars at the run's end.
  static void PrepareExchCalc(const TCaclTemp* pattern, const CodeInfo* const* codes, int count);
  static void EndExchCalc();
  // Workers of the prepared passes: 0 (the default) one per core.
  static void SetExchWorkerCount(int count);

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
