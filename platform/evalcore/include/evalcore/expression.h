// The formula objects the chart, formula and quote libraries call: formulas (CExpression),
// values in name maps (CValue and its kinds), output lines (CLineProperty), the bars a
// formula reads (CKqDataSource), error records and the small records that travel with them.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <evalcore/core.h>
#include <evalcore/drawdata.h>
#include <evalcore/store.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

class CFont;
class CExpression;
class CKqDataSource;
class CValue;
struct QmvExpress;

// WM_USER + 101: a compile error (lParam: const nodErrorInfo*) for the SetCurWnd window.
inline constexpr UINT KQ_WM_EXPRESS_ERROR = 0x0400 + 101;
// The no-value marker where callers expect integers.
inline constexpr int KQ_NO_VALUE = 0x7FFFFFFF;
// CValue style of a formula's numeric parameter: parameter tables and spin edits pick the
// values of a map that carry it, so a drawing attribute (also a CNumericValue) never shows.
inline constexpr DWORD KQ_PARAM_STYLE = 0x1000000;

// Value styles in name maps.
inline constexpr DWORD KQ_VALUE_LINE = 0x200000;        // drawn as a line
inline constexpr DWORD KQ_VALUE_NONAME = 0x400000;      // line without a name
inline constexpr DWORD KQ_VALUE_HIDE_LINE = 0x100000;   // style attribute: not drawn as a line

// Line-style codes of an output's style attribute (CExpValue::GetParam [0]), as the chart's
// painters read them. The engine's own style bits are mapped onto these in one table
// (KqLineStyleCode); the engine bits themselves never reach a painter.
inline constexpr DWORD KQ_LINE_STICK = 0x1;      // a vertical line from the value to 0
inline constexpr DWORD KQ_LINE_SIGNED = 0x2;     // sticks coloured by the value's sign
inline constexpr DWORD KQ_LINE_BAR = 0x4;        // bars coloured by the bar's rise or fall
inline constexpr DWORD KQ_LINE_CROSS = 0x10;     // a cross at each value
inline constexpr DWORD KQ_LINE_CIRCLE = 0x20;    // a circle at each value
inline constexpr DWORD KQ_LINE_DOTS = 0x40;      // a dot at each value
inline constexpr DWORD KQ_LINE_RECORDS = 0x100;  // each value carries a ZetDrawOtherData
// The style attribute of an output with the given engine style bits and drawing kind.
DWORD KqLineStyleCode(uint32_t engineStyle, kr::eval::DrawKind kind);

// Flags of CValue::Find.
inline constexpr DWORD KQ_FIND_NAME = 0x200, KQ_FIND_DESCRIBE = 0x400, KQ_FIND_NOTES = 0x800,
                       KQ_FIND_EIDOLON = 0x1000, KQ_FIND_SOURCE = 0x2000;

class nodErrorInfo {
 public:
  nodErrorInfo() = default;
  nodErrorInfo(int number, int begin, int end, const CString& text)
      : m_nError(number), m_nBegin(begin), m_nEnd(end), m_strError(text) {}
  const CString& GetError() const { return m_strError; }
  int m_nError = 0;
  int m_nBegin = 0;  // byte offsets into the source, [begin, end)
  int m_nEnd = 0;
  CString m_strError;
};
int GetErrorCount();
CString jwGetErrorInfoByErrorNum(int number);

struct ColorProperty {
  ColorProperty() = default;
  ColorProperty(const ColorProperty&) = default;
  ColorProperty(COLORREF color, int penStyle, int penWidth)
      : m_lColor(color), m_nPenStyle(penStyle), m_nWidth(penWidth) {}
  ColorProperty(WORD id, COLORREF color, const CString& name, int penStyle = 0, int penWidth = 1)
      : m_wID(id), m_lColor(color), m_nPenStyle(penStyle), m_nWidth(penWidth), m_strName(name) {}
  ~ColorProperty() = default;
  ColorProperty& operator=(const ColorProperty&) = default;
  ColorProperty& operator=(const ColorProperty* p) {
    if (p && p != this) *this = *p;
    return *this;
  }
  COLORREF GetColor() const { return m_lColor; }
  operator COLORREF() const { return m_lColor; }
  COLORREF GetInvertColor() const;

  WORD m_wID = 0;
  COLORREF m_lColor = 0;
  int m_nPenStyle = 0;
  int m_nWidth = 1;
  CString m_strName;
};

struct FontProperty {
  FontProperty() = default;
  FontProperty(WORD id, CFont* font, const CString& name) : m_wID(id), m_pFont(font), m_strName(name) {}
  ~FontProperty() = default;
  // The record's font, or the default font of the library that owns the tables (set by
  // it) when the record holds none, so that a caller always has a font to draw with.
  CFont* GetFont() const { return m_pFont ? m_pFont : m_pDefaultFont; }
  static CFont* m_pDefaultFont;
  WORD m_wID = 0;
  CFont* m_pFont = nullptr;  // not owned
  CString m_strName;
};

// Text collected while attributes are read (DRAWTEXT texts and the like).
class KqCurDataInfoStatus {
 public:
  void AddStr(const CString& s) { m_strCat += s; }
  const CString& GetCatStr() const { return m_strCat; }
  void Empty() { m_strCat.Empty(); }
  CString m_strCat;
};

// The bars and instrument a formula reads.
struct CodeInfo;  // the hosts' instrument key: 16-bit market word, then six code characters

// A bar where a stock selection run found its condition true for an instrument.
struct KqSelectStockPoint {
  long m_lDate = 0;
  CString m_strCondition;
};

class CKqDataSource : public CObject {
 public:
  explicit CKqDataSource(void* request = nullptr, DWORD style = 0);
  ~CKqDataSource() override = default;

  void SetAsk(void* request, int period);
  void* GetAsk() const { return m_pRequest; }
  // Day records: ten 32-bit words each (date, open, high, low, close, amount, volume …),
  // prices as integers in units of priceUnit. The record type is the caller's.
  // With a tick bar (the last of days, just updated or appended by a real-time push) only
  // the last bar is replaced or appended: the earlier bars are taken as they stand, without
  // comparing them, so a tick costs the same on 2,000 bars as on 32,000.
  template <class Day>
  int SetDay(const Day* days, int count, long volumeDivisor = 1, long = 0, long = 0, long priceUnit = 1000,
             int decimals = 2, long = 0, const void* tick = nullptr) {
    static_assert(sizeof(Day) >= 7 * sizeof(int32_t), "a day record holds at least seven words");
    if (tick != nullptr) return SetTickWords(days, sizeof(Day), count, volumeDivisor, priceUnit, decimals);
    return SetDayWords(days, sizeof(Day), count, volumeDivisor, priceUnit, decimals);
  }
  int SetDayWords(const void* days, size_t stride, int count, long volumeDivisor, long priceUnit, int decimals);
  // The tick form of SetDay: count equal to the held bars updates the last one, one more
  // appends it; any other count (or other units) falls back to SetDayWords.
  int SetTickWords(const void* days, size_t stride, int count, long volumeDivisor, long priceUnit, int decimals);
  void SetBars(const kr::eval::Bars& bars);
  const kr::eval::Bars& GetBars() const { return m_bars; }
  kr::eval::Bars& GetBars() { return m_bars; }
  void EmptyData();
  // A change counter: results computed on an older generation are stale.
  unsigned GetGeneration() const { return m_nGeneration; }
  void Touch(bool lastBarOnly) {
    ++m_nGeneration;
    m_bLastBarOnly = lastBarOnly;
  }
  bool LastChangeWasLastBar() const { return m_bLastBarOnly; }

  void AddStyle(DWORD s) { m_dwStyle |= s; }
  void RemoveStyle(DWORD s) { m_dwStyle &= ~s; }
  void SetStyle(DWORD s) { m_dwStyle = s; }
  DWORD IsStyle(DWORD s) const { return m_dwStyle & s; }

  ZetDrawData CAPITAL() const;
  ZetDrawData GetFinaceDataByID(int id) const;
  void SetCapital(double shares) { m_bars.capital = shares; }
  void SetFinaceData(int id, double value) { m_bars.finance[id] = value; }
  int GetPeriod() const { return m_bars.period; }
  long GetPriceUnit() const { return m_lPriceUnit; }
  int GetDecimals() const { return m_nDecimals; }

  // Selection points. Selection runs record them process-wide; SetSeleckStockData copies an
  // instrument's points (by date, oldest first) into this source and returns them.
  static void AddSeleckStockPoint(const CodeInfo* code, long date, const char* condition);
  static void RemoveAllSeleckStockPoints();
  const std::vector<KqSelectStockPoint>* SetSeleckStockData(const CodeInfo* code);
  const std::vector<KqSelectStockPoint>& GetSeleckStockData() const { return m_aySelect; }

  HWND m_wndMsg = nullptr;  // window that data requests report to

 private:
  std::vector<KqSelectStockPoint> m_aySelect;
  void* m_pRequest = nullptr;
  DWORD m_dwStyle = 0;
  long m_lPriceUnit = 1000;
  int m_nDecimals = 2;
  long m_nVolumeDivisor = 1;  // of the bars held, for the tick form
  unsigned m_nGeneration = 0;
  bool m_bLastBarOnly = false;
  kr::eval::Bars m_bars;
};

// One output line: a value per bar, drawing style and colour.
class CLineProperty {
 public:
  CLineProperty() = default;
  ~CLineProperty();
  CLineProperty(const CLineProperty&) = delete;
  CLineProperty& operator=(const CLineProperty&) = delete;

  // Resizes the value array to newCount, keeping the first min(old, new) values. The array
  // grows by capacity (doubling), so a bar appended by a tick does not copy every value.
  BOOL Alloc(int newCount, int oldCount);
  int GetCapacity() const { return m_nCapacity; }
  void Free();
  BOOL IsEmpty() const { return m_pData == nullptr || m_nSize <= 0; }
  DWORD IsStyle(DWORD s) const { return m_dwStyle & s; }
  void AddStyle(DWORD s) { m_dwStyle |= s; }
  void RemoveStyle(DWORD s) { m_dwStyle &= ~s; }
  void SetStyle(DWORD s) { m_dwStyle = s; }
  // Extremes to their empty markers.
  void DefMinMax();
  // The condition holds at bar i (a value other than 0 and other than no value).
  BOOL IsTrue(int i) const;
  // The value at bar i as text with the given decimals; empty for no value.
  CString GetFormat(int i, int decimals = 2) const;
  char* AllocStr(int length);
  void FreeStr();
  int GetSize() const { return m_nSize; }

  void* m_pContext = nullptr;  // first field: the caller's context
  CString m_strName;
  ZetDrawData* m_pData = nullptr;
  int m_nSize = 0;
  int m_nCapacity = 0;  // values m_pData has room for
  DWORD m_dwStyle = 0;
  ColorProperty m_lColor;
  char* m_pText = nullptr;
  ZetDrawData m_dMax;
  ZetDrawData m_dMin;
  // The drawing records the values of a drawing output point into, one per bar, and the
  // text of its DRAWTEXT records; Calculate fills them, Free drops them.
  std::vector<ZetDrawOtherData> m_ayRecords;
  CString m_strRecordText;
};

class CNameProperty {
 public:
  CNameProperty() = default;
  ~CNameProperty() = default;
  void SetStyle(WORD s) { m_wStyle = s; }
  WORD IsStyle(WORD s) const { return m_wStyle & s; }
  void AddStyle(WORD s) { m_wStyle |= s; }
  void RemoveStyle(WORD s) { m_wStyle &= static_cast<WORD>(~s); }
  BOOL IsEmpty() const { return m_strName.IsEmpty(); }
  const CString& GetName() const { return m_strName; }
  CString m_strName;
  CString m_strTitle;
  CString m_strParam;
  WORD m_wStyle = 0;  // low byte: formula type; 1024 selected, 2048 titled, 4096 waiting
  COLORREF m_lColor = 0x00FFFFFF;  // the colour the title row writes the name in
};

// Position and value of a marked extreme bar.
class CDispMaxMinValue {
 public:
  CDispMaxMinValue() { Empty(); }
  ~CDispMaxMinValue() = default;
  void Empty() {
    m_nIndex = -1;
    m_dValue = KQ_NO_VALUE;
  }
  BOOL IsFind(int index) const { return m_nIndex >= 0 && m_nIndex == index; }
  int m_nIndex = -1;
  double m_dValue = KQ_NO_VALUE;
};

// A value held in a name map.
class CValue : public CObject {
  DECLARE_DYNAMIC(CValue)
 public:
  CValue() = default;
  ~CValue() override = default;

  // The formula this value stands for, or null: the default-indicator list reads the first,
  // name look-ups the second (which compiles the formula when needed).
  virtual CExpression* GetExp() { return nullptr; }
  virtual CExpression* GetExpByCompile() { return GetExp(); }
  virtual void Clean() {}
  virtual void SetValue(double v) { (void)v; }
  virtual double GetValue(KqCurDataInfoStatus* status = nullptr) {
    (void)status;
    return KQ_NO_VALUE;
  }
  virtual CString GetWholeName() { return m_strName; }
  virtual CString GetNotes() { return CString(); }
  // Looks for keyword (without case) in the texts flags selects; the text found goes to found.
  virtual BOOL Find(const CString& keyword, CString& found, DWORD flags);
  virtual void ReName(const CString& name) { m_strName = name; }
  void Serialize(CArchive& ar) override;

  DWORD IsStyle(DWORD s) const { return m_dwStyle & s; }
  void SetStyle(DWORD s) { m_dwStyle = s; }
  void AddStyle(DWORD s) { m_dwStyle |= s; }
  void RemoveStyle(DWORD s) { m_dwStyle &= ~s; }
  DWORD GetStyle() const { return m_dwStyle; }
  const CString& GetName() const { return m_strName; }

 protected:
  CString m_strName;
  DWORD m_dwStyle = 0;
};

// A number: a formula parameter (with range and optimisation step) or a drawing attribute.
class CNumericValue : public CValue {
  DECLARE_SERIAL(CNumericValue)
 public:
  CNumericValue() = default;
  explicit CNumericValue(double v) : m_dValue(v) {}
  CNumericValue(double v, double minValue, double maxValue, double step, const CString& describe = CString())
      : m_dValue(v), m_dMin(minValue), m_dMax(maxValue), m_dTestStep(step), m_strDescribe(describe) {}
  void SetValue(double v) override { m_dValue = v; }
  double GetValue(KqCurDataInfoStatus* status = nullptr) override;
  void Serialize(CArchive& ar) override;
  double GetMinValue() const { return m_dMin; }
  double GetMaxValue() const { return m_dMax; }
  double GetTestStep() const { return m_dTestStep; }
  void SetRange(double minValue, double maxValue, double step) {
    m_dMin = minValue;
    m_dMax = maxValue;
    m_dTestStep = step;
  }
  const CString& GetDescribe() const { return m_strDescribe; }

  double m_dValue = 0;
  double m_dMin = 0;
  double m_dMax = 100;
  double m_dTestStep = 1;
  CString m_strDescribe;  // also the text of a text attribute
};

// Name map with insertion order. Keys are upper-case names.
class CKqTypedPtrMap : public CTypedPtrMap<CMapStringToPtr, CString, CValue*> {
 public:
  CKqTypedPtrMap() = default;
  ~CKqTypedPtrMap() override = default;
  void Add(const CString& key, CValue* value);
  // Removes the value from the map and the order (does not delete it).
  BOOL DeleteAt(CValue* value);
  void RemoveAll();
  BOOL RemoveKey(const CString& key);
  INT_PTR GetValueCount() const { return m_ayValues.GetSize(); }
  CValue* GetValueAt(INT_PTR i) const { return i >= 0 && i < m_ayValues.GetSize() ? m_ayValues[i] : nullptr; }
  // The value at place i of the map's order, null out of range (the callers' name for it).
  CValue* GetAt(int i) const { return GetValueAt(i); }
  CArray<CValue*, CValue*> m_ayValues;  // insertion order
};

class CMapVariabile : public CKqTypedPtrMap {
 public:
  CMapVariabile() = default;
  ~CMapVariabile() override = default;
  // By name, any formula type.
  BOOL Lookup(const CString& name, CValue*& value) const;
  // By name and formula type (1, 2, 4, 8; 0 = any).
  BOOL Lookup(const CString& name, int type, CValue*& value) const;
  BOOL RemoveKey(const CString& name, int type);
  BOOL RemoveKey(const CString& name) { return CKqTypedPtrMap::RemoveKey(name); }
  // Takes the value; a formula value is keyed by its name and type.
  void AddExpress(const CString& name, CValue* value);
  CString GetObjectName(const CValue* value) const;
  // The number of output lines a formula's output map holds for a figure to draw; 0 when
  // there is nothing to draw.
  int GetDrawCount() const;
};

// Frees every value and the map; returns null for the caller's pointer.
CMapVariabile* DeleteVarsMap(CMapVariabile* map);
// Fills a map with the built-in functions (CFunExpresion values).
void InitSysFunction(CMapVariabile* map);

// A built-in function as the editor lists it.
class CFunExpresion : public CValue {
  DECLARE_DYNAMIC(CFunExpresion)
 public:
  explicit CFunExpresion(const kr::eval::FunctionInfo* info = nullptr);
  const CString& GetFunName() const { return m_strName; }
  CString GetDescribe() const;
  // The editor's category number: 1 行情, 2 时间, 3 引用, 4 逻辑, 5 算术, 6 数学, 7 统计,
  // 8 指标, 9 大盘, 10 常数, 11 绘图; 0 for the operators (the engine's finance functions
  // count as 行情, its report functions as 指标, its block functions as 大盘).
  int GetFunType() const;
  BOOL IsFunType(int type) const { return GetFunType() == type; }
  CString GetFunTypeName() const;
  // The operator word: 0x8000 set on what the editor's function lists leave out (the
  // operators and keywords), with 1 for an operator; 0 for a function.
  int GetOperator() const;
  // The insertion template ("MA( , )"); caret (when given) receives the offset the caret
  // goes to after an insertion: just after the opening parenthesis, else the end.
  CString GetFunDefMode(int* caret = nullptr) const;
  const kr::eval::FunctionInfo* GetCurFun() const { return m_pInfo; }
  BOOL Find(const CString& keyword, CString& found, DWORD flags) override;

 private:
  const kr::eval::FunctionInfo* m_pInfo;
};

// The function table bound to one data source, kept for that source's life.
class CSystemFun {
 public:
  static CSystemFun* GetSystemFunPtr(CKqDataSource* source);
  static void Release(CKqDataSource* source);
  CMapVariabile* GetFunctions() { return &m_map; }
  CKqDataSource* GetDataSource() const { return m_pSource; }
  ~CSystemFun();

 private:
  explicit CSystemFun(CKqDataSource* source);
  CKqDataSource* m_pSource;
  CMapVariabile m_map;
};

// One formula.
class CExpression : public CObject {
  DECLARE_DYNAMIC(CExpression)
 public:
  CExpression(CMapVariabile* externExpression = nullptr, CMapVariabile* externVariabile = nullptr,
              CMapVariabile* externFunction = nullptr);
  ~CExpression() override;
  CExpression(const CExpression&) = delete;
  CExpression& operator=(const CExpression&) = delete;

  // The formula store, the shared variables and the functions every formula sees.
  static CMapVariabile* m_pExternExpression;
  static CMapVariabile* m_pExternVariabile;
  static CMapVariabile* m_pExternFunction;
  static void* m_expressImages;  // the image list the formula tree shows (owned by the UI)

  // Where compile errors go: the window receives KQ_WM_EXPRESS_ERROR. The sender is the
  // UI's message function; the engine does not link the UI itself.
  using MessageSender = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
  static void SetCurWnd(HWND wnd);
  static HWND GetCurWnd();
  static void SetMessageSender(MessageSender sender);
  static MessageSender GetMessageSender();

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name);
  CString GetWholeName() const;
  BYTE GetExpressType() const { return m_cType; }
  void SetExpressType(BYTE t) { m_cType = t; }
  BOOL IsExpressType(BYTE t) const { return (m_cType & t) != 0; }
  DWORD GetStyle() const { return m_dwStyle; }
  DWORD IsStyle(DWORD s) const { return m_dwStyle & s; }
  void AddStyle(DWORD s) { m_dwStyle |= s; }
  void RemoveStyle(DWORD s) { m_dwStyle &= ~s; }
  void SetStyle(DWORD s) { m_dwStyle = s; }
  const CString& GetDescribe() const { return m_strDescribe; }
  void SetDescribe(const CString& s) { m_strDescribe = s; }
  const CString& GetNotes() const { return m_strNotes; }
  void SetNotes(const CString& s) { m_strNotes = s; }
  const CString& GetEidolon() const { return m_strEidolon; }
  void SetEidolon(const CString& s) { m_strEidolon = s; }
  // Default guide lines: one "NAME(min-max)" line per parameter.
  int GetDefEidolon(CStringArray& lines) const;
  // The password is kept only as a salted hash; GetPWD returns that hash (empty: none).
  const CString& GetPWD() const { return m_strPwdHash; }
  void SetPWD(const CString& password);
  // Takes another formula's password as it stands (its hash), so a save that leaves the
  // password alone never hashes a hash.
  void CopyPWD(const CExpression& other) { m_strPwdHash = other.m_strPwdHash; }
  BOOL IsValidPWD(const CString& password) const;
  DWORD GetDisablePeriod() const { return m_dwDisablePeriod; }
  void SetDisablePeriod(DWORD d) { m_dwDisablePeriod = d; }
  DWORD GetDefaultPeriod() const { return m_dwDefaultPeriod; }
  void SetDefaultPeriod(DWORD d) { m_dwDefaultPeriod = d; }

  CMapVariabile* GetParamVar() { return &m_params; }
  int GetParamVarCount() const { return static_cast<int>(m_params.GetValueCount()); }
  // Adds (or replaces) a parameter; the formula takes the value.
  void AddParamer(const CString& name, CNumericValue* value);
  const CString& GetSource() const { return m_strSource; }

  // Sets the source and compiles it. 0 on success, else the number of errors; each error is
  // sent to the SetCurWnd window while this runs.
  int ChangeExpression(const CString& source);
  BOOL Compile();
  BOOL IsCompile() const { return m_program != nullptr; }
  const std::vector<nodErrorInfo>& GetErrors() const { return m_errors; }
  // The output lines (CExpValue per output, in order); null before a successful compile.
  CMapVariabile* GetExpDraw() { return IsCompile() ? &m_outputs : nullptr; }
  // Output names as heap texts (delete[] each). Returns their number.
  int GetDraw(CArray<char*, char*>& lines);
  int GetImageIndex() const;
  int GetImgIndex() const { return GetImageIndex(); }

  // Evaluates over the data source's bars (incrementally when only its last bar changed).
  // Thread-safe; returns FALSE when the formula does not compile.
  BOOL Calculate(CKqDataSource* source);
  // Values of output i from the last Calculate, one per bar (no value as NaN).
  std::vector<double> GetOutputValues(int i);
  // Second values of output i (the other price of STICKLINE and DRAWLINE, the icon of
  // DRAWICON); empty for an output without them.
  std::vector<double> GetOutputValues2(int i);
  kr::eval::ProgramPtr GetProgram() const { return m_program; }

  // The store record and back: name, texts, parameters, source (and compiles).
  kr::eval::FormulaRecord ToRecord() const;
  void FromRecord(const kr::eval::FormulaRecord& r);
  // TRUE when FromRecord (r) would leave this formula as it is (FALSE also when unsure).
  BOOL IsSameRecord(const kr::eval::FormulaRecord& r) const;
  BOOL IsSameRecord(const kr::eval::FormulaFields& f) const;
  void Serialize(CArchive& ar) override;

 private:
  friend class CExpValue;
  void BuildOutputs();
  void ClearOutputs();
  std::vector<double> ParamValues() const;

  CMapVariabile* m_pExpressionMap;
  CString m_strName;
  BYTE m_cType = kr::eval::kTypeIndicator;
  DWORD m_dwStyle = 0;
  CString m_strDescribe, m_strNotes, m_strEidolon, m_strPwdHash;
  DWORD m_dwDisablePeriod = 0, m_dwDefaultPeriod = 0;
  CString m_strSource;
  CMapVariabile m_params;
  CMapVariabile m_outputs;
  std::vector<nodErrorInfo> m_errors;
  kr::eval::ProgramPtr m_program;

  std::recursive_mutex m_compileMutex;  // Compile from several threads' Calculate
  std::mutex m_evalMutex;
  std::unique_ptr<kr::eval::Evaluator> m_eval;
  const CKqDataSource* m_pLastSource = nullptr;
  unsigned m_nLastGeneration = 0;
  size_t m_nFirstRecomputed = 0;  // of the last evaluation
  unsigned m_nEvalStamp = 0;      // evaluations so far
};

// A value of a name map that is a formula (in the store) or an output line of one.
class CExpValue : public CValue {
  DECLARE_SERIAL(CExpValue)
 public:
  CExpValue() = default;
  // Store entry: takes the formula.
  explicit CExpValue(CExpression* exp);
  // Output line `index` of `parent` (not owned).
  CExpValue(CExpression* parent, int index);
  ~CExpValue() override;

  CExpression* GetExp() override { return m_bOwner ? m_pExp : nullptr; }
  CExpression* GetExpByCompile() override;
  // A store entry takes (and owns) another formula in place of the one it held, which is
  // freed; the entry object stays, so whoever keeps the entry keeps the formula's place.
  using CValue::SetValue;
  void SetValue(CExpression* exp);
  void SetName(const CString& name) { m_strName = name; }
  // Reads what Serialize (CArchive) writes without making the formula: the value's style,
  // and the formula's record when the value holds one (FALSE when it holds none). Throws
  // CArchiveException as Serialize does. For a reader that often keeps a formula it has.
  static BOOL ReadRecord(CArchive& ar, DWORD& style, kr::eval::FormulaRecord& record);
  // The same with the formula as views into block (the caller's buffer, reused from one
  // read to the next: the views are good until then) and its parameters in params.
  static BOOL ReadFields(CArchive& ar, DWORD& style, std::vector<uint8_t>& block, kr::eval::FormulaFields& fields,
                         std::vector<kr::eval::ParamFields>& params);
  void Clean() override;
  CString GetWholeName() override;
  CString GetNotes() override;
  BOOL Find(const CString& keyword, CString& found, DWORD flags) override;
  void Serialize(CArchive& ar) override;
  // Fills the held formula (a new one when there is none) from an imported foreign record.
  // FALSE, with the value unchanged, when the record is incomplete.
  BOOL Serialize(const QmvExpress* record);
  double GetValue(KqCurDataInfoStatus* status = nullptr) override;
  using CValue::ReName;
  // Gives the held formula another name, filed again in map under it: 3 when taken, 0 when
  // refused (an empty text or one that is not a name, or a formula of that name and type
  // already in the map). (5, taken with the frequently used mark dropped, never comes.)
  int ReName(const CString& name, CMapVariabile* map);

  // Output lines: the drawing attributes in order (style, colour, pen style, pen width,
  // text); each is read with GetValue, -1 meaning none. Null for a store entry.
  CArray<CValue*, CValue*>* GetParam() { return m_bOwner ? nullptr : &m_attrs; }
  // Output lines: fills *line with bars [start, end) of this output, computed on `source`
  // (or the source of the formula's last Calculate). When the line already holds this
  // output's earlier values, only the bars from the first one the engine recomputed are
  // rewritten (a tick rewrites the last bar, not the whole line).
  BOOL Calculate(CLineProperty** line, int start, int end, int flags, CKqDataSource* source = nullptr);
  // The condition text of a condition formula: "NAME" or "NAME(p1,p2)".
  CString GetConditionStr();
  int GetOutputIndex() const { return m_nIndex; }

 private:
  void BuildAttributes();
  static void FillRecords(CLineProperty& line, const kr::eval::OutputInfo& output, const std::vector<double>& values,
                          const std::vector<double>& second, int start, int end);
  CExpression* m_pExp = nullptr;
  bool m_bOwner = false;
  int m_nIndex = -1;
  CArray<CValue*, CValue*> m_attrs;
  // The line this output last wrote and what it wrote: the next Calculate on the same line
  // rewrites only the bars the engine recomputed.
  const CLineProperty* m_pLastLine = nullptr;
  int m_nLastLineSize = 0, m_nLastStart = 0, m_nLastEnd = 0;
  unsigned m_nLastStamp = 0;
};

// The formula store as a name map of CExpValue entries: loaded from a store file (README.md)
// or the shipped system formulas, and saved back. Loading adds to the map and reports damage
// without touching what the map already holds.
BOOL LoadStoreToMap(const CString& path, CMapVariabile* map, CString* error = nullptr);
void LoadSystemFormulas(CMapVariabile* map);
BOOL SaveMapToStore(const CString& path, CMapVariabile* map, CString* error = nullptr);

// The parameter text of a formula: "5,10,20" from its current values.
CString GetParamString(CExpression* exp);

// ---- free functions ------------------------------------------------------------------
void SetJwDataSource(CKqDataSource* source);
CKqDataSource* GetJwDataSource();
// The formula name of an identifier "NAME.LINE" or "NAME.LINE#PERIOD": NAME.
CString GetIdentifierExpressName(const CString& identifier);
// A name free in map for a formula of the type: name followed by 1, 2, ... ("MA1", "MA2").
CString GetIdentifierExpressName(const CString& name, int type, CMapVariabile* map);
// Splits text at any of the separator characters; returns the number of parts.
int AnalyzeStr(const CString& text, LPCTSTR separators, CStringArray& parts);
// The head of text of at most length bytes, one byte shorter when the cut would split a
// double-byte character; length becomes the head's length and rest (when given) the remainder.
// A length below 0 is taken as 0.
CString AdjustStr(const CString& text, int& length, CString* rest = nullptr);
// The byte at index i starts a GBK double-byte character: 1 for one that is part of a word
// (a letter, a digit, a hanzi), 2 for punctuation and symbols (the GBK symbol rows, but for
// the full-width letters and digits); 0 for a single byte. Callers may test it as a flag.
int IsChinese(const CString& text, int i);
// Replaces every number written in text by value (the first only when all is false).
CString ReplaceNumber(const CString& text, double value, BOOL all = TRUE);
// Number text as a decimal conversion reads it: full-width digits, point and minus become
// their ASCII forms, blanks (ASCII and full-width) are dropped.
CString ReplaceNumber(const CString& text);
// A number's display form without trailing zeros: "1.50" → "1.5", "2.000" → "2".
CString jwSubZero(const CString& number);
// Line breaks to spaces (for one-line lists).
CString jwRelaceReturnKey(const CString& text);
// Every occurrence of search in text replaced by replacement (which may be empty).
CString jwRelaceReturnKey(const CString& text, const CString& search, const CString& replacement);
int GetPeriodNumByName(const CString& name);
// The period name of a number, and its index in the period list (negative when absent).
CString GetPeriodStr(int number, int* index = nullptr);
// The period names in list order, for a list control (the caller adds them).
void AddPeriodNameToWnd(CStringArray& names);
