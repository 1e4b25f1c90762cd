// The back-test engine: one formula, a buy rule, exit rules and a money model walked over
// the stocks' bars on a worker thread of its own, the deals per stock and their statistics
// kept per parameter combination, reported to a window by "Compile Data" sends.
#pragma once

#include <afxwin.h>

#include <evalcore/records.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <unordered_map>

class CListCtrl;
struct CodeInfo;
struct StockDay;
class CImageList;

// Where the engine reports: a window and the message it is sent.
struct TExchMsg {
  HWND m_hWnd = nullptr;
  UINT m_nMsg = 0;
  // The code in wParam, the value in lParam; nothing without a window.
  LRESULT SendMsg(int code, LPARAM value) const;
};

// The process-wide run state under the mutex the library makes as it loads.
class CExchRunState {
 public:
  enum : int { kIdle = -1, kStop = 0, kRunning = 1 };
  // Each takes the mutex for at most 3000 ms; on a timeout it reports "加锁失败" and gives
  // false or does nothing.
  static void SetState(int state);
  static BOOL IsState(int state);
  static BOOL IsNotState(int state);
  static int GetState();
  // Without the mutex: whether the state last set is a stop request.
  static bool IsStopAsked();
};

// Notification codes and result codes of a run.
enum : int {
  kExchProgress = 7770,
  kExchStarted = 7771,
  kExchStopped = 7772,
  kExchFailed = 7773,
  kExchDone = 7774,
  kExchRankStart = 7775,
  kExchRankStopped = 7776,
  kExchRankEnd = 7778,
  kExchFormulaChosen = 7779,
};
enum : int {
  kExchOk = 0,
  kExchUnknown = 1,
  kExchNoData = 100,
  kExchBadParam = 101,
  kExchNoFormula = 102,
  kExchStockFailed = 103,
  kExchNoMemory = 104,
  kExchTotalFailed = 105,
  kExchStoppedCode = 106,
};
// The text of a result code ("" for 0 and unknown codes).
const char* ExchResultText(int code);

// The settings in one record: the formula part first, the other records after it.
struct TExchSetting : TExchExp {
  TExchModel m_model;
  TExchBuy m_buy;
  TExchSell m_sell;
  TExchOptimize m_optimize;
  CArray<TExchCaclResult*, TExchCaclResult*> m_ayResults;  // owned
  TExchParam m_param;                                       // scratch parameter set
};

class CExchCalcMain {
 public:
  CExchCalcMain();
  virtual ~CExchCalcMain();
  CExchCalcMain(const CExchCalcMain&) = delete;
  CExchCalcMain& operator=(const CExchCalcMain&) = delete;

  // The current engine, which the passes and the wizard's pages work on.
  static CExchCalcMain* Current();

  void SetAcceptSetting(BOOL accept) { m_bAcceptSetting = accept ? 1 : 0; }
  BOOL IsAcceptSetting() const { return m_bAcceptSetting != 0; }
  // By the record's type tag; 1 (nothing changed) for no record or while settings are not
  // accepted, 0 otherwise.
  int SetSetting(TExchHead* record);
  void SetExpression(CExpression* exp) { m_setting.m_pExp = exp; }
  CExpression* GetExpression() const { return m_setting.m_pExp; }
  void ConvertOptimizeFromExpress(CExpression* exp, int mode);
  void ConvertParamToExpress(CExpression* exp = nullptr);
  void ConvertParamFromExpress(CExpression* exp = nullptr);
  void SetStockList(const CArray<StockUserInfo*, StockUserInfo*>& stocks);

  TExchSetting& Setting() { return m_setting; }
  const TExchSetting& Setting() const { return m_setting; }
  TExchMsg& Msg() { return m_msg; }

  // 0 when the worker runs, 1 otherwise.
  int Start();
  // Asks a running worker to stop and waits for its end (it comes within a bar), serving
  // the sends it makes meanwhile. Always 0.
  int StopCacl();
  // Waits for the worker's end, however long, serving its sends.
  void WaitWorker();
  BOOL IsRunning() const { return m_bWorkerRunning.load(); }

  int GetResultCount() const { return static_cast<int>(m_setting.m_ayResults.GetSize()); }
  TExchCaclResult* FindResult(int id) const;
  TCaclResult* GetCaclResult(int id) const;
  TDealFlow* GetDealFlow(int id) const;
  TExchParam* GetResultParam(int id) const;
  TExchCaclResult* GetBestResult(int statistic) const;
  int CompareResult(int idA, int idB, int statistic) const;
  void GetResultParamStr(CString& out, BOOL full, int id) const;
  BOOL InitResultList(CListCtrl* list, CImageList* images = nullptr);
  void FillResultList(CListCtrl* list);
  int ClearData();
  // The evaluation file: with a path, that file; without, a file dialog over parent (or the
  // notification window). 0 on success, 1 otherwise.
  int Save(CWnd* parent, const char* path = nullptr);
  int Open(CWnd* parent, const char* path = nullptr);
  // The settings file "exchsetting.cfg" in the settings folder.
  void ReadSetting();
  void WriteSetting();
  // Readers within the bytes: a damaged file leaves the engine as it was; false then.
  bool ReadSettingBytes(const std::vector<unsigned char>& bytes);
  bool ReadEvaluationBytes(const std::vector<unsigned char>& bytes);
  std::vector<unsigned char> SettingBytes();
  std::vector<unsigned char> EvaluationBytes();
  // The records of either file read within its bytes into out (the evaluation's result
  // into result); false for a damaged file, and the test dates are then as they were.
  static bool ParseSetting(const std::vector<unsigned char>& bytes, TExchSetting& out);
  static bool ParseEvaluation(const std::vector<unsigned char>& bytes, TExchSetting& out, TExchCaclResult& result);
  static std::vector<unsigned char> SettingBytesOf(TExchSetting& setting);
  static std::vector<unsigned char> EvaluationBytesOf(TExchSetting& setting, TExchCaclResult& result);

  TDealFlowStock* GetFlowFormCode(const CodeInfo* code);
  // The stock's record in the last result without making it; the last added one for null.
  TDealFlowStock* FindFlow(const CodeInfo* code);
  CImageList* GetImageList() { return m_pImages; }

 protected:
  // The parts of a run, on the worker.
  void CaclMain();
  int CaclByStock(int pass, int count);
  int CaclByDate(int pass, int count);
  TExchCaclResult* NewResult(int id);
  int IsBuy(const TCaclTemp& t, int bar);
  // IsBuy in two steps: the rule's number operands read again when their texts changed,
  // and the test of a bar with the operands as last read.
  void ReadBuyOperands();
  int BuyAt(const TCaclTemp& t, int bar);
  int IsSell(const TCaclTemp& t, int bar);
  // IsSell with the stock's record already found (null: none).
  int IsSellOf(const TCaclTemp& t, int bar, const TDealFlowStock* stock);
  void Buy(const CodeInfo* code, const TCaclTemp& t, int bar, BOOL newPosition);
  void Sell(const CodeInfo* code, const TCaclTemp& t, int bar, int reason);
  void ChangeMoney(double amount, int kind, const CodeInfo* code);
  double GetUsableMoney(const CodeInfo* code);
  void UpdateFloatProfit(TDealFlowStock* stock, const StockDay& bar);
  void CountSignal(const CodeInfo* code, const TCaclTemp& t, int bar, int count);
  void SetStockPrice(const CodeInfo* code, const StockDay& bar, BOOL first, int count);
  BOOL CanBuy(const CodeInfo* code, int buysOnBar) const;
  // Whether an exit can fire on a bar without an open position.
  bool SellsWithoutPosition() const;
  BOOL SetParamValues(const TExchParam& param);
  int TotalResult();
  // FindFlow in a result already found.
  TDealFlowStock* FindFlowIn(TExchCaclResult* last, const CodeInfo* code);
  LRESULT SendHost(int code, LPARAM value) const;
  long PriceUnit(const CodeInfo* code) const;
  void Progress(int value);
  int MoneyParts() const;
  TCaclTemp MakeRequest() const;
  void Prepare(const TCaclTemp& pattern);
  bool StopAsked() const { return CExchRunState::IsStopAsked(); }
  // Ends the run with a code: idle, results dropped, 7773 sent.
  void EndWith(int code);
  void ReportError(int line, const char* text) const;

  TExchSetting m_setting;
  TExchMsg m_msg;
  BYTE m_bAcceptSetting = 1;
  long m_lPriceUnit = 1;
  CMapStringToString m_mapHold;
  CImageList* m_pImages = nullptr;

 private:
  std::thread m_worker;
  std::atomic<bool> m_bWorkerRunning{false};
  std::atomic<bool> m_bWorkerStarted{false};
  int m_nLastProgress = -1;
  std::vector<double> m_ayRunParams;  // the current combination's values, given to every request
  // The last result's records by market and code, so that a pass over many stocks finds
  // each in constant time.
  std::unordered_map<uint64_t, TDealFlowStock*> m_flowIndex;
  // The host's answers that hold for a whole run, asked once a run rather than once a stock
  // and parameter set (each is a round trip to the UI thread): the price unit of a market
  // word (68) and the name of a stock (19).
  mutable std::unordered_map<WORD, long> m_unitByMarket;
  std::unordered_map<uint64_t, CString> m_nameByCode;
  // The buy rule's operand texts as last read: a number, or the name of a line.
  CString m_strOperand1, m_strOperand2;
  bool m_bNumber1 = false, m_bNumber2 = false;
  double m_dNumber1 = 0, m_dNumber2 = 0;
  bool m_bOperandsRead = false;
  const TExchCaclResult* m_pIndexed = nullptr;
  // The record found last: a pass asks for one stock's record several times a bar.
  uint64_t m_memoKey = 0;
  TDealFlowStock* m_pMemo = nullptr;
};

// The engine the wizard's pages and result views work on (the sheet sets it).
extern CExchCalcMain* g_pCurExchCalc;
