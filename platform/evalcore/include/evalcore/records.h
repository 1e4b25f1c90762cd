// Records that travel between the formula engine and its callers: file heads, requests,
// selection conditions and the back-test records.
#pragma once

#include <evalcore/expression.h>

class StockArea;      // the quote client's stock range entry
class StockUserInfo;  // the quote client's stock record
class CWnd;

// The formula event callback of a host's formula store (its entry 3): (value, operation,
// pointer, code) with code "+" (the formula becomes frequently used), "-" (it no longer is)
// or "d" (none is). Its result is not read.
typedef int (*KqFormulaEventFn)(CValue* value, int operation, void* pointer, const char* code);

// Head of a formula or condition file: entry count first.
struct KqFormulaFileHead {
  static constexpr DWORD kMagic = 0x5346524B;  // "KRFS"
  static constexpr WORD kVersion = 1;
  int m_nCount = 0;
  char m_szName[32] = {};
  DWORD m_dwMagic = kMagic;
  WORD m_wVersion = kVersion;
  KqFormulaFileHead() = default;
  explicit KqFormulaFileHead(const char* name, int count = 0);
  BOOL IsValid() const { return m_dwMagic == kMagic && m_wVersion >= 1 && m_wVersion <= kVersion && m_nCount >= 0; }
  void Serialize(CArchive& ar);
};

// A request to the formula library: what it is (m_nType, bits 0xF00 the operation) and what
// it works on. Every word is pointer-wide, so that a pointer handed in a value field survives.
struct KqOpenExpressUseData {
  explicit KqOpenExpressUseData(int command = 0) : m_nType(command) {}
  CString* m_pText = nullptr;  // the finder's typed text, or a dialog's title (not owned)
  void* m_pData = nullptr;     // by type: a formula, a host window, a record, a finder placement
  int m_nType;
  INT_PTR m_nTreeValue = 0;    // for a formula tree made inside a host window
  INT_PTR m_nDialogValue = 0;  // for the formula browser and the combined-condition dialog
  void* m_pWnd = nullptr;      // the caller's slot for a modeless dialog
  char* m_pName = nullptr;     // optional formula name to preselect (not owned)
};

// Where and for whom the keyboard finder opens: a screen rectangle, the window that gets the
// pick, placement style bits, and optionally a code to start with and its market class.
struct KqShowKeyboardInfo {
  enum : DWORD {
    kKeepWidth = 0x1,    // keep the finder's width, measured from left
    kKeepHeight = 0x2,   // keep its height, measured from top
    kAlignRight = 0x4,   // its right edge at right
    kAlignBottom = 0x8,  // its bottom edge at bottom
  };
  long m_nLeft = 0;
  long m_nTop = 0;
  long m_nRight = 0;
  long m_nBottom = 0;
  CWnd* m_pWnd = nullptr;  // pick target; not owned
  DWORD m_dwStyle = 0;
  char m_szCode[7] = {};   // up to six code characters
  // Market classes (0x1000 stock, 0x2000 Hong Kong, 0x4000 futures, 0x5000 foreign markets,
  // 0x8000 foreign exchange), each in its own field when the instrument has it.
  WORD m_wStock = 0, m_wHongKong = 0, m_wFutures = 0, m_wForeign = 0, m_wForex = 0;
  DWORD m_dwOptions = 0;

  DWORD IsStyle(DWORD s) const { return m_dwStyle & s; }
  void AddStyle(DWORD s) { m_dwStyle |= s; }
  void SetRect(long left, long top, long right, long bottom) {
    m_nLeft = left;
    m_nTop = top;
    m_nRight = right;
    m_nBottom = bottom;
  }
  void SetCode(const char* code);
  // Puts the market class of a 16-bit market word (top four bits) into its field.
  void SetMarketClass(WORD market);
};

// One market's range in the quote client's stock table.
struct KqStockPosition {
  int m_nFirst = 0;
  int m_nCount = 0;
  short m_nMarket = 0;
  StockUserInfo** m_ppStocks = nullptr;  // not owned
  int m_nTableSize = 0;                   // entries of m_ppStocks: a walk stops there
  void Copy(const KqStockPosition& o) { *this = o; }
};

// What the client hands the keyboard finder during its initial load: the market ranges of
// its stock table, in the order they are searched (null entries are skipped).
struct KqKeyboardOrder {
  void* m_pReserved0 = nullptr;
  void* m_pReserved1 = nullptr;
  CArray<KqStockPosition*, KqStockPosition*>* m_payPosition = nullptr;  // not owned
};

#pragma pack(push, 1)
// A page the finder or a shortcut opens: a packed 72-byte record, stored and compared as
// its bytes, because pages and views copy it whole between the libraries.
struct PageViewInfo {
  PageViewInfo() { std::memset(this, 0, sizeof *this); }
  PageViewInfo(const PageViewInfo& other) { std::memcpy(this, &other, sizeof *this); }
  PageViewInfo& operator=(const PageViewInfo& other) {
    std::memmove(this, &other, sizeof *this);
    return *this;
  }
  bool operator==(const PageViewInfo& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
  bool operator!=(const PageViewInfo& other) const { return !(*this == other); }

  // The stock's code up to its first NUL (at most six characters).
  CString GetCode() const;
  // The block name up to its first NUL (at most 32 characters).
  CString GetBlockName() const;
  // Copies at most 32 characters; a name of 32 has no terminator.
  void SetBlockName(const char* name);
  // The 72 bytes; a short read fails with the archive's end-of-file error.
  void Serialize(CArchive& ar);

  int32_t m_nPageType;
  int32_t m_nOptions;
  // Shaped as the hosts' CodeInfo: market word, six code characters.
  int16_t m_nMarket;
  char m_szCode[6];
  char m_szBlockName[32];
  // Market types of the page's stock list, ended by the first value that is not positive.
  int16_t m_nMarketTypes[12];
};
#pragma pack(pop)
static_assert(sizeof(PageViewInfo) == 72);
static_assert(offsetof(PageViewInfo, m_nMarket) == 8);
static_assert(offsetof(PageViewInfo, m_szBlockName) == 16);
static_assert(offsetof(PageViewInfo, m_nMarketTypes) == 48);

// A key picked by the keyboard finder: its kind, the typed text or a name, an instrument
// code and the page that the finder's choice opens.
struct KqCurKeyInfo {
  enum { kEmpty = 0, kText = 1, kCode = 2 };
  KqCurKeyInfo() { Empty(); }
  void Empty() {
    m_nType = kEmpty;
    std::memset(m_szText, 0, sizeof m_szText);
    m_nMarket = 0;
    std::memset(m_szCode, 0, sizeof m_szCode);
    m_pageInfo = PageViewInfo();
  }
  int IsText() const { return m_nType == kText; }
  CString GetText() const;
  // A text: at most 255 characters, always terminated.
  void Copy(const char* text);
  // An instrument: the 8 bytes of the host's CodeInfo; its code also becomes the text.
  void Copy(const CodeInfo* code);
  void Copy(const KqCurKeyInfo& other) { *this = other; }

  int32_t m_nType;
  char m_szText[256];
  // Shaped as the hosts' CodeInfo: market word, six code characters.
  int16_t m_nMarket;
  char m_szCode[6];
  PageViewInfo m_pageInfo;
};

// One element of a function's parameter list: a numeric constant (type 0x40) and its value.
struct nodElement {
  static constexpr BYTE kNumber = 0x40;
  nodElement() = default;
  explicit nodElement(double value, BYTE type = kNumber) : m_cType(type), m_dValue(value) {}
  BYTE m_cType = kNumber;
  double m_dValue = 0;
};

// The parameter list a report column hands to an engine function (the period, or 1). The
// list does not own its elements; whoever makes them keeps and frees them.
class FormulaGeneralParam {
 public:
  FormulaGeneralParam() = default;
  FormulaGeneralParam(const FormulaGeneralParam&) = default;
  FormulaGeneralParam& operator=(const FormulaGeneralParam&) = default;
  int Add(nodElement* e) {
    m_ayElements.push_back(e);
    return static_cast<int>(m_ayElements.size()) - 1;
  }
  int GetSize() const { return static_cast<int>(m_ayElements.size()); }
  nodElement* GetAt(int i) const { return i >= 0 && i < GetSize() ? m_ayElements[i] : nullptr; }
  nodElement* operator[](int i) const { return GetAt(i); }
  void RemoveAll() { m_ayElements.clear(); }
  // The numeric value of element i, or def when there is none or it is not a number.
  double GetValue(int i, double def = 0) const {
    const nodElement* e = GetAt(i);
    return e && e->m_cType == nodElement::kNumber ? e->m_dValue : def;
  }

 private:
  std::vector<nodElement*> m_ayElements;
};

// ---- selection ---------------------------------------------------------------------------
// Comparisons of a selection condition, in list order.
int GetSelCompareCount();
const char* GetSelCompareStr(int index);
// Display name of a formula type as a prefix ("技术指标" …), empty for others.
const char* GetExpTypeName(int type);

class SingleSelCondition {
 public:
  SingleSelCondition() = default;
  virtual ~SingleSelCondition() = default;
  // The condition as text, behind the optional prefix ("技术指标" for example).
  virtual void GetDescribe(CString& out, const char* prefix = nullptr) const;
  void Copy(const SingleSelCondition& src) { *this = src; }
  void Serialize(CArchive& ar);
  // Whether the condition holds at bar i of the formula's computed outputs.
  BOOL IsTrue(CExpression* exp, int bar) const;
  // The same over an evaluation's values: the tested line, and the lines value 1 and value
  // 2 name (empty where the value is a number, which is then read from its text).
  BOOL IsTrue(std::span<const double> line, std::span<const double> line1, std::span<const double> line2,
              int bar) const;

  CString m_strExp;
  int m_nType = kr::eval::kTypeIndicator;
  short m_nPeriod = kr::eval::kPeriodDay;
  CString m_strLine;
  BYTE m_cCompare = 0;
  CString m_strValue1;
  CString m_strValue2;
};

class UnionSelConditionSub {
 public:
  UnionSelConditionSub() = default;
  ~UnionSelConditionSub() { Free(); }
  UnionSelConditionSub(const UnionSelConditionSub&) = delete;
  UnionSelConditionSub& operator=(const UnionSelConditionSub&) = delete;
  void Copy(const UnionSelConditionSub& src);
  void Free();
  void Serialize(CArchive& ar);

  CString m_strLabel;
  short m_nBegin = 0;
  short m_nEnd = 0;
  BYTE m_cReserved[6] = {};
  BYTE m_cAll = 1;
  CArray<SingleSelCondition*, SingleSelCondition*>* m_pConditions = nullptr;
};

class UnionSelCondition {
 public:
  UnionSelCondition() = default;
  ~UnionSelCondition() { Free(); }
  UnionSelCondition(const UnionSelCondition&) = delete;
  UnionSelCondition& operator=(const UnionSelCondition&) = delete;
  void Copy(const UnionSelCondition& src);
  void Free();
  void Serialize(CArchive& ar);
  BOOL IsEmpty() const;

  CString m_strName;
  CArray<UnionSelConditionSub*, UnionSelConditionSub*>* m_pGroups = nullptr;
};

struct CalcColumnRequest;
class BlockInfo;  // the quote client's block: its name and member stocks

struct SelStockCondition {
  WORD m_wFlags = 64;
  CArray<StockArea*, StockArea*>* m_pRange = nullptr;
  CString* m_pRunName = nullptr;
  SingleSelCondition* m_pSingle = nullptr;
  UnionSelCondition* m_pUnion = nullptr;
  int m_nEndDate = 0;
  int m_nBeginDate = 0;
  int m_nRun = 0;
  // A report's computed columns and indicators (null for a selection).
  CalcColumnRequest* m_pColumns = nullptr;
  // The hot-block run's blocks and the members' latest quotes by code text (BlockNowData*).
  CArray<BlockInfo*, BlockInfo*>* m_pBlocks = nullptr;
  CMapStringToPtr* m_pNowData = nullptr;
  void Copy(const SelStockCondition& src) { *this = src; }
};

// ---- reports -----------------------------------------------------------------------------
// A condition whose m_pColumns is set starts a report run: every stock of the range gets the
// values of the columns (and of the indicators' lines) at the end date; type bit 0x0080
// computes the period functions over the interval from the begin date instead.
inline constexpr WORD kReportInterval = 0x0080;
// With m_pBlocks set, type bit 0x2000 computes the block functions for every block instead,
// reporting each block under its pseudo-stock; the columns keep the ids they come with.
inline constexpr WORD kReportBlocks = 0x2000;

#pragma pack(push, 1)
// One member's latest quote as the hot-block report keeps it; the other bytes are zero.
struct BlockNowData {
  char m_code[8];  // the member's CodeInfo: market word, six code characters
  char m_reserved1[24];
  int32_t m_lOpen;  // at 32, price units
  char m_reserved2[8];
  int32_t m_lNewPrice;  // at 44
  uint32_t m_lTotal;    // at 48, hands
  float m_fAmount;      // at 52
  char m_reserved3[88];
};
#pragma pack(pop)
static_assert(sizeof(BlockNowData) == 144);
static_assert(offsetof(BlockNowData, m_lNewPrice) == 44);

// One column a report asks for: its id (-1 until the run assigns one at its start), its
// title, its function's parameters (the report's) and the function (null: no values).
struct FormulaBaseOtherColData {
  int m_nColumnID = -1;
  CString m_strTitle;
  FormulaGeneralParam* m_pParam = nullptr;
  const kr::eval::FunctionInfo* m_pFunction = nullptr;
};

// What a report hands a run: its column definitions and its indicators (either may be null).
struct CalcColumnRequest {
  CArray<FormulaBaseOtherColData*, FormulaBaseOtherColData*>* m_pColumns = nullptr;
  CArray<SingleSelCondition*, SingleSelCondition*>* m_pIndicators = nullptr;
};

// Code 30, the first report of a run: every column it computes, in order, with its id;
// an indicator's lines are titled "NAME.LINE".
struct ReportColumnInfo {
  int m_nColumnID = -1;
  CString m_strTitle;
};
struct ReportColumnList {
  std::vector<ReportColumnInfo> m_columns;
};

// One stock's values: numbers and texts by column id (a column without a value is left out).
struct ReportResult {
  StockUserInfo* m_pStock = nullptr;
  std::vector<std::pair<int, double>> m_values;
  std::vector<std::pair<int, CString>> m_texts;
};

// Code 4 of a report run, once per stock (and code 5 at its end): stocks in the run, stocks
// done, the result of the stock just done or null. The record is the sender's, valid during
// the send.
struct ReportProgress {
  int m_nTotal = 0;
  int m_nDone = 0;
  ReportResult* m_pItem = nullptr;
};

// One stock a selection run reports: the stock and its tested line's value at the tested
// bar (0 where the line has none).
struct SelectResult {
  StockUserInfo* m_pStock = nullptr;
  double m_dValue = 0;
};

// A selection run's report (codes 4 and 17 on the way, 5 and 18 at its end): stocks
// selected so far, stocks to test, stocks tested, and the stock just selected or null.
// The record is the sender's, valid during the send.
struct SelectProgress {
  int m_nSelected = 0;
  int m_nTotal = 0;
  int m_nDone = 0;
  SelectResult* m_pEntry = nullptr;
};

// A block-statistics run's report (code 15): the stock's running number in the run's list and
// each column formula's value at its last bar with the stock's circulating shares last; a
// running number above the list's size closes the run. The sender's, valid during the send.
struct BlockCalcResult {
  int32_t m_nDone = 0;
  CArray<double, double> m_ayValues;
};

// ---- imported foreign formula records ---------------------------------------------------
// A foreign formula file holds records the formula library walks block by block. Every Get*
// below is given the bytes that remain (avail) and answers -1 or null when its block would
// pass them.
//
// Record: u32 (unused), u32 kind at 4, name at 8 (18 bytes, NUL padded), u32 parameter count
// at 26, parameters of 32 bytes from 30, then a coordinate block; 32 bytes after it three
// blocks of u32 length + bytes (source, description, notes); then the parameter-wizard block
// and the next-data block (u32 length + group name).
inline constexpr int QMV_NAME_OFFSET = 8;
inline constexpr int QMV_NAME_LENGTH = 18;
inline constexpr int QMV_PARAM_COUNT_OFFSET = 26;
inline constexpr int QMV_PARAM_OFFSET = 30;
inline constexpr int QMV_MAX_PARAMS = 4;

#pragma pack(push, 1)
struct QmvParam {  // 32 bytes
  char m_szName[16];
  float m_fMin;
  float m_fMax;
  float m_fDefault;
  float m_fStep;
  CString GetName() const;
};
#pragma pack(pop)
static_assert(sizeof(QmvParam) == 32);

// Fixed coordinate lines of the formula's pane: u32 count, then count doubles.
struct QmvUserDefCoordinate {
  static int GetLen(const BYTE* block, long avail);
  // Address of value i, or null past the block.
  static const BYTE* GetOffset(const BYTE* block, long avail, int i);
};

// The parameter-wizard text: u32 length, then that many bytes.
struct QmvEidolon {
  static int GetLen(const BYTE* block, long avail);
  static BOOL IsValid(const BYTE* block, long avail) { return GetLen(block, avail) >= 4; }
  // The block after this one, or null when there is none in avail or it is the empty marker
  // {0, 8, 784}.
  static const BYTE* GetNextData(const BYTE* block, long avail);
};

// One foreign record as the library's parser found it: addresses into the file's bytes,
// which the caller keeps alive. m_pEnd bounds every read.
struct QmvExpress {
  QmvExpress() { Empty(); }
  ~QmvExpress() { delete m_ayParam; }
  QmvExpress(const QmvExpress&) = delete;
  QmvExpress& operator=(const QmvExpress&) = delete;
  void Empty() {
    delete m_ayParam;
    m_pRecord = nullptr;
    m_pEnd = nullptr;
    m_ayParam = new CArray<QmvParam*, QmvParam*>;
    m_pBlock[0] = m_pBlock[1] = m_pBlock[2] = nullptr;
    m_pEidolon = nullptr;
    m_pNextData = nullptr;
  }
  int GetKind() const;  // -1 without a record
  CString GetName() const;
  // The text of a length-prefixed block (source, description, notes, wizard, group).
  CString GetBlockText(const BYTE* block) const;

  const BYTE* m_pRecord;
  const BYTE* m_pEnd;
  CArray<QmvParam*, QmvParam*>* m_ayParam = nullptr;
  const BYTE* m_pBlock[3];
  const BYTE* m_pEidolon;
  const BYTE* m_pNextData;
};

// ---- back-test -------------------------------------------------------------------------
extern double EXCH_POUNDAGE;  // fee rate of every deal
// The version of the page file being read or written, one for the whole process: the page
// document sets it before the views' records, which branch on it when they read.
extern short g_nZETSerializeVer;

enum TExchRecordType : BYTE { kExchExp = 1, kExchModel = 2, kExchBuy = 3, kExchSell = 4, kExchOptimize = 5 };

struct TExchHead {
  explicit TExchHead(BYTE t) : m_cType(t) {}
  BYTE m_cType;
};

struct TExchExp : TExchHead {
  TExchExp() : TExchHead(kExchExp) {}
  CExpression* m_pExp = nullptr;
  int m_nPeriod = kr::eval::kPeriodDay;
  int m_bExactExRights = 0;
  CString GetParamStr() const;  // "(5,10)" of the formula's current parameters
  CString GetExpTypeName() const { return m_pExp ? ::GetExpTypeName(m_pExp->GetExpressType()) : ""; }
  void Serialize(CArchive& ar, CMapVariabile* store);
};

struct TExchModel : TExchHead {
  TExchModel() : TExchHead(kExchModel) {}
  int m_bSingle = 1;
  short m_nMaxHold = 10;
  int m_bBuyAll = 1;
  short m_nMaxBuy = 1;
  int m_bRandom = 0;
  int m_bSortByIndicator = 0;
  int m_bDescending = 1;
  double m_dMoney = 100000;
  // The fee rate the user set with the model; a run takes it into EXCH_POUNDAGE as it
  // starts, so a change during a run waits for the next.
  double m_dPoundage = 0.003;
  void* m_pHostCallback = nullptr;
  CArray<StockUserInfo*, StockUserInfo*> m_ayStocks;
  void Copy(const TExchModel& o);
  void Serialize(CArchive& ar);
};

struct TExchBuy : TExchHead {
  TExchBuy() : TExchHead(kExchBuy) {}
  static long m_lBeginDate;
  static long m_lEndDate;
  int m_nDays = 0;
  int m_bForceClose = 0;
  CString m_strLine;
  signed char m_cCompare = 0;
  CString m_strValue1, m_strValue2;
  short m_nSizing = 0;
  float m_fSizing = 0;
  short m_nAdd = 0;
  float m_fAdd = 0;
  int m_bIgnore = 0;
  short m_nIgnore = 0;
  void Serialize(CArchive& ar);
};

struct TExchSell : TExchHead {
  TExchSell() : TExchHead(kExchSell) {}
  int m_bPeriod = 0;
  float m_fPeriod = 0;
  int m_bProfit = 0;
  float m_fProfit = 0;
  int m_bLoss = 0;
  float m_fLoss = 0;
  int m_bDrawdown = 0;
  short m_nDrawdownDays = 0, m_nDrawdownPercent = 0;
  int m_bSideways = 0;
  short m_nSidewaysDays = 0, m_nSidewaysPercent = 0;
  void Serialize(CArchive& ar);
};

struct TExchParam {
  int m_nID = 0;
  int m_nCount = 0;
  double* m_pValues = nullptr;
  TExchParam() = default;
  ~TExchParam() { delete[] m_pValues; }
  TExchParam(const TExchParam& o) { *this = o; }
  TExchParam& operator=(const TExchParam& o);
  BOOL New(int count);
  CString ToStr() const;  // "5,10,20"
  void Serialize(CArchive& ar);
};

struct TExchOptimizeItem {
  CString m_strName;
  double m_dMin = 0, m_dMax = 0, m_dStep = 1;
  BOOL m_bValid = FALSE;
  int StepCount() const;  // values from min to max by step, at least 1
};

struct TExchOptimize : TExchHead {
  TExchOptimize() : TExchHead(kExchOptimize) {}
  std::vector<TExchOptimizeItem> m_ayItems;
  // Items from the formula's parameters: mode 0 takes their range, others leave all invalid.
  void ConvertFromExpress(CExpression* exp, int mode = 0);
  BOOL IsValid() const;
  int GetCaclUionCount() const;  // number of parameter combinations (0 without valid items)
  // Fills the values of combination index (the first valid item varies fastest).
  BOOL GetCaclUionItem(int index, TExchParam& param) const;
  void Serialize(CArchive& ar);
};

struct TDealFlowItem {
  short m_nType = 0;  // 100 buy, 1..8 a sale and its reason
  int m_nDate = 0;
  double m_dPrice = 0;
  int m_nShares = 0;
  double m_dProfit = 0;
  int m_nDays = 0;
};

// Statistics of one stock or one run. GetIDData ids: 1 profit rate %, 2 annual return %,
// 3 win rate %, 4 deal count, 5 signal success rate %.
struct TCaclResult {
  double m_dProfit = 0;        // money
  double m_dMoney = 0;         // money invested
  int m_nDeals = 0;            // completed sales
  int m_nWins = 0;
  int m_nSignals = 0;
  int m_nSignalWins = 0;
  int m_nDays = 0;             // test length in days
  double GetIDData(int id) const;
  void Add(const TCaclResult& o);
  // Turns the sums into the run's figures; single: each stock had its own money.
  BOOL Total(BOOL single);
  void Serialize(CArchive& ar);

  // A row of the per-stock list: label, then the five figures.
  void GetRowTexts(const char* label, std::vector<CString>& out) const;
};

class TDealFlowStock {
 public:
  TDealFlowStock(const CString& code, const CString& name, double money);
  static double m_dAllMoney;
  static double s_dLastMonery;
  static BYTE m_bLastSell;
  static long m_lLastBuy;

  CString m_strCode, m_strName;
  // The market word: a code may be listed in two markets (an index and a stock).
  short m_nMarket = 0;
  int m_nShares = 0;
  double m_dMoney = 0;
  double m_dFirstPrice = 0, m_dLastPrice = 0;
  int m_nBars = 0;
  int m_nBuySignals = 0, m_nSignalRise = 0, m_nSignalUp5 = 0, m_nSignalUp10 = 0, m_nSignalUp20 = 0, m_nSignalUpN = 0;
  double m_dCost = 0;
  int m_nSignalCount = 0;
  double m_dMaxFloatProfit = 0, m_dMaxFloatLoss = 0;
  std::vector<TDealFlowItem> m_ayDeals;

  // Held bars of the open position (-1: none) and its price (-1: none).
  int GetLastCaclDays() const;
  double GetLastPrice() const;
  void AddDeal(const TDealFlowItem& item) { m_ayDeals.push_back(item); }
  // This stock's statistics (into target when given).
  TCaclResult TotalTo(TCaclResult* target, BOOL single) const;
  void Serialize(CArchive& ar);
};

class TDealFlow {
 public:
  TDealFlow() = default;
  ~TDealFlow() { RemoveAll(); }
  TDealFlow(const TDealFlow&) = delete;
  TDealFlow& operator=(const TDealFlow&) = delete;
  TDealFlowStock* GetFlowFormCode(const CString& code) const;
  // The stock of that code in that market.
  TDealFlowStock* GetFlowFormCode(const CString& code, short market) const;
  TDealFlowStock* Add(TDealFlowStock* s) {
    m_ayStocks.push_back(s);
    return s;
  }
  TDealFlowStock* GetLastFlow() const { return m_ayStocks.empty() ? nullptr : m_ayStocks.back(); }
  size_t GetCount() const { return m_ayStocks.size(); }
  TDealFlowStock* GetAt(size_t i) const { return i < m_ayStocks.size() ? m_ayStocks[i] : nullptr; }
  void RemoveAll();
  void Serialize(CArchive& ar);

  // The texts of a row of the deal list.
  static const char* GetDealTypeName(short type);
  static void GetDealRowTexts(const TDealFlowStock& stock, const TDealFlowItem& deal, std::vector<CString>& out);

 private:
  std::vector<TDealFlowStock*> m_ayStocks;
};

struct TExchCaclResult {
  TExchParam m_param;
  TCaclResult m_result;
  TDealFlow m_flow;
  double GetIDData(int id) const { return m_result.GetIDData(id); }
  // A row of the optimisation result list: the parameter set, then the five figures.
  void GetRowTexts(std::vector<CString>& out) const;
};

// One stock's calculation request (host request 66). The request owns what the host fills
// in, so a copy (the shared-money pass keeps one per stock) is whole and frees itself.
struct TCaclTemp {
  void* m_pCode = nullptr;  // the stock's CodeInfo
  CExpression* m_pExp = nullptr;
  CString m_strLine, m_strValue1, m_strValue2;
  long m_lEndDate = 0, m_lBeginDate = 0;
  int m_nDays = 0;
  int m_nPeriod = kr::eval::kPeriodDay;
  int m_bExactExRights = 0;
  // The formula's parameter values for this request, one per parameter; empty: the
  // formula's own. A calculation never writes them into the formula.
  std::vector<double> m_ayParams;
  // Filled by the host: consecutive StockDay records (40 bytes each) from the begin date.
  std::vector<unsigned char> m_ayDays;
  int m_nDayCount = 0;
  int m_nProgressCount = 0;
  int m_nLimit = 0;  // no bar index at or beyond it is tested
  // Aligned with the bars; KQ_NO_VALUE marks none (and fills a line that is a number).
  std::vector<ZetDrawData> m_ayCondition, m_ayValue1, m_ayValue2;

  const void* GetDays() const { return m_ayDays.empty() ? nullptr : m_ayDays.data(); }
  // Empties what the host filled in.
  void FreeData();
};

// ---- alerts -------------------------------------------------------------------------------
// A fired alert not seen yet (AlarmDisplayData::m_nFlags).
inline constexpr WORD ALARM_RESULT_NEW = 0x0001;

// One alert as the alert run watches it: the run condition (owned), the stocks (the host's
// records, not owned), whether to evaluate it, its passes, its period in seconds and sound.
// Native fields: host and engine share one build.
struct AlarmCalcData {
  AlarmCalcData() = default;
  explicit AlarmCalcData(const char* sound) : m_strSound(sound) {}
  ~AlarmCalcData() { Free(); }
  AlarmCalcData(const AlarmCalcData&) = delete;
  AlarmCalcData& operator=(const AlarmCalcData&) = delete;
  // The condition freed, the stocks emptied, the sound emptied.
  void Free();

  SelStockCondition* m_pCondition = nullptr;
  CArray<StockUserInfo*, StockUserInfo*> m_ayStock;
  int32_t m_bActive = 0;
  int32_t m_nCalcCount = 0;
  int32_t m_nParam1 = 0;
  int32_t m_nParam2 = 1;
  int32_t m_nPeriod = 1;
  CString m_strSound;
};
using AlarmCalcList = CArray<AlarmCalcData*, AlarmCalcData*>;

// One fired alert: when (MMDDHHMM, local time), which stock, its description and alert
// name, up to three numbers (the 5-, 10- and 20-bar mean closes), the alert's index in the
// calculation list and the flags.
class AlarmDisplayData {
 public:
  // Empty, for reading: now as MMDDHHMM, no stock, no numbers, index -1, new.
  AlarmDisplayData();
  AlarmDisplayData(const AlarmDisplayData& other);
  AlarmDisplayData& operator=(const AlarmDisplayData& other);
  // Storing writes the flags without ALARM_RESULT_NEW and clears it in the record.
  void Serialize(CArchive& ar);
  // "MM-DD hh:mm".
  CString FormatTime() const;
  static CString FormatTime(int32_t mmddhhmm);
  // The local time now as MMDDHHMM.
  static int32_t Now();
  // The six code characters up to the first NUL.
  CString GetCode() const;
  // The stock's key, shaped as the hosts' CodeInfo.
  const CodeInfo* GetCodeInfo() const { return reinterpret_cast<const CodeInfo*>(&m_code); }
  void SetCodeInfo(const CodeInfo* code);

  int32_t m_nTime = 0;
  struct {
    int16_t m_marketType;
    char m_code[6];
  } m_code{};
  CString m_strText;
  CString m_strName;
  CArray<double, double> m_ayValue;
  int32_t m_nIndex = -1;
  WORD m_nFlags = ALARM_RESULT_NEW;
  void* m_pExtra = nullptr;
};
