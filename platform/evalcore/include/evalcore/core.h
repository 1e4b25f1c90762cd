// The formula language core: tokens, compile, evaluate. Plain C++ types only, so that the
// object layer, the benchmark and worker threads can all use it without the MFC types.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kr::eval {

// "No value" inside the engine; 0x7FFFFFFF where the object interface hands out integers.
inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
inline constexpr int kNoValueMarker = 0x7FFFFFFF;
inline bool IsNoValue(double v) { return std::isnan(v); }

// Period codes (the hosts' numbers), used by PERIOD and by NAME.LINE#PERIOD.
enum PeriodCode : int {
  kPeriodMin1 = 1, kPeriodMin5 = 2, kPeriodMin15 = 3, kPeriodMin30 = 4, kPeriodMin60 = 5,
  kPeriodDay = 6, kPeriodWeek = 7, kPeriodMonth = 8, kPeriodMultiDay = 9,
};
// Period word (DAY, WEEK, MIN5 ...) to code; 0 when unknown.
int PeriodFromWord(std::string_view word);
const char* PeriodWord(int code);

struct Bars {
  std::vector<double> open, high, low, close, vol, amount;
  std::vector<int> date;  // yyyymmdd
  std::vector<int> time;  // hhmm, 0 for day bars and longer
  int period = kPeriodDay;
  double capital = kNoValue;             // circulating shares, CAPITAL and turnover
  std::map<int, double> finance;         // FINANCE(id)
  int intervalBegin = 0, intervalEnd = 0;  // yyyymmdd, the BETWEEN* interval; 0 = whole series
  // Bars of another period of the same instrument, for NAME.LINE#PERIOD (may be empty).
  std::function<const Bars*(int period)> otherPeriod;
  // Values the hosts supply by function name (block figures, index-relative strength ...).
  std::function<double(const std::string& name, std::span<const double> args)> hostValue;
  // Bars of another instrument by its code, for "CODE$FIELD" (null or unset: no values);
  // what it returns stays valid until the evaluation ends.
  std::function<const Bars*(const std::string& code)> otherInstrument;

  // Bars let go of at the start: the columns hold bars [dropped, Size()). Only an evaluator's
  // Update reads such bars, and no further back than its UpdateReadsBack allows (a caller
  // keeping thousands of series from update to update keeps their last bars alone).
  size_t dropped = 0;

  size_t Size() const { return dropped + close.size(); }
  // Resizes every column to n (new bars zero); convenience for tests and callers.
  void Resize(size_t n);
};

// Bar columns beside close, date and time.
enum BarColumn : unsigned { kColumnOpen = 1, kColumnHigh = 2, kColumnLow = 4, kColumnVol = 8, kColumnAmount = 16,
                            kAllColumns = 31 };

struct Error {
  int number = 0;
  int start = 0;  // byte offsets into the source, [start, end)
  int end = 0;
  std::string text;
};

// Error numbers; texts come from ErrorTemplate.
enum ErrorNumber : int {
  kErrUnknownFunction = 1,
  kErrUnknownName = 2,
  kErrMissingRightParen = 3,
  kErrMissingSemicolon = 4,
  kErrBadCharacter = 5,
  kErrUnterminatedString = 6,
  kErrUnterminatedComment = 7,
  kErrArgumentCount = 8,
  kErrIncomplete = 9,
  kErrDuplicateName = 10,
  kErrUnknownFormula = 11,
  kErrUnknownLine = 12,
  kErrUnknownAttribute = 13,
  kErrBadNumber = 14,
  kErrEmptyFormula = 15,
  kErrRecursiveFormula = 16,
  kErrAssignToParameter = 17,
  kErrUnknownPeriod = 18,
  kErrStringArgument = 19,
  kErrLast = 19,
};
int ErrorCount();                      // number of error kinds
const char* ErrorTemplate(int number);  // printf-style template with one %s, or nullptr

enum class TokenKind { Number, String, Identifier, Operator, Punct, Comment, Unknown };
struct Token {
  TokenKind kind;
  int start;
  int end;
  std::string text;  // identifiers upper-cased; strings without quotes
  double number = 0;
};
// Never fails: bad bytes and unterminated pieces come back as Unknown tokens (and errors).
std::vector<Token> Tokenize(std::string_view src, std::vector<Error>* errors = nullptr);

// What an identifier is to the editor's colouring and the keyboard finder.
enum class NameKind { None, Function, Data, Attribute, Period };
NameKind ClassifyName(std::string_view upperName);

enum class FunctionCategory : int {
  Quote = 0,       // 行情函数
  Time = 1,        // 时间函数
  Reference = 2,   // 引用函数
  Logic = 3,       // 逻辑函数
  Arithmetic = 4,  // 算术函数
  Math = 5,        // 数学函数
  Statistics = 6,  // 统计函数
  Drawing = 7,     // 绘图函数
  Finance = 8,     // 财务函数
  Report = 9,      // 报表函数
  Block = 10,      // 板块函数
  Operator = 11,   // 操作符
};
const char* CategoryName(FunctionCategory c);

struct FunctionInfo {
  const char* name;
  int minArgs;  // data names and operators have 0/0
  int maxArgs;
  FunctionCategory category;
  const char* description;  // one line
  const char* templ;        // insertion template for the editor
};
const std::vector<FunctionInfo>& Functions();
const FunctionInfo* FindFunction(std::string_view upperName);

struct ParamDef {
  std::string name;
  double minValue = 0, maxValue = 100, defValue = 0, step = 1;
};

// Drawing attribute bits of an output line.
enum LineStyleBits : uint32_t {
  kLineNoDraw = 0x1,
  kLineStick = 0x2,
  kLineColorStick = 0x4,
  kLineVolStick = 0x8,
  kLineLineStick = 0x10,
  kLineCrossDot = 0x20,
  kLineCircleDot = 0x40,
  kLinePointDot = 0x80,
  kLineDotLine = 0x100,
  kLineDashLine = 0x200,
};

enum class DrawKind { Line, Text, Icon, StraightLine, StickLine, PolyLine, PartLine, Number };

struct OutputInfo {
  std::string name;  // upper case; empty for an unnamed output
  uint32_t style = 0;
  int color = -1;  // COLORREF (0x00BBGGRR), -1 = default
  int thick = -1;  // 1..9, -1 = default
  DrawKind kind = DrawKind::Line;
  std::string text;      // DRAWTEXT text
  int start = 0, end = 0;  // source span of the statement
};

class Program;
using ProgramPtr = std::shared_ptr<const Program>;

// Finds other formulas for NAME.LINE; returns null for an unknown name.
using FormulaResolver = std::function<ProgramPtr(const std::string& upperName)>;

struct CompileResult {
  ProgramPtr program;  // null when errors is not empty
  std::vector<Error> errors;
};
CompileResult Compile(std::string_view source, const std::vector<ParamDef>& params = {},
                      const FormulaResolver& resolver = {});

class Program {
 public:
  const std::vector<OutputInfo>& Outputs() const { return outputs_; }
  const std::vector<ParamDef>& Params() const { return params_; }
  int FindOutput(std::string_view name) const;  // any letter case; -1 when absent
  size_t OpCount() const { return ops_.size(); }
  bool Causal() const { return causal_; }  // false when a bar's value may depend on later bars
  // The BarColumn bits of the columns its operations, and its sub-formulas', read. Close, date
  // and time are read by any evaluation; a caller may leave the other columns empty.
  unsigned BarColumns() const;
  // Whether its operations, or its sub-formulas', read the bars' dates or times: when not, a
  // caller may leave both empty.
  bool ReadsDates() const;
  std::vector<double> DefaultParams() const;

  struct Op;  // defined in the engine
 private:
  friend class Compiler;
  friend class Evaluator;
  std::vector<OutputInfo> outputs_;
  std::vector<int> outputSlots_, outputSlots2_;
  std::vector<ParamDef> params_;
  std::vector<std::shared_ptr<Op>> ops_;
  std::vector<ProgramPtr> subs_;
  int slotCount_ = 0;
  bool causal_ = true;
  // What updates read, worked out once when the program is made (Evaluator::KeepForUpdates,
  // UpdateReadsBack): per operation how many bars before an update's first its readers read
  // of it, the outputs' readers aside; which operations are outputs; how far back an update
  // reads the bars' columns (SIZE_MAX: any of them), and whether an output is one of them.
  void FindUpdateReads();
  std::vector<size_t> updateNeeds_;
  std::vector<char> isOutput_;
  size_t updateReads_ = SIZE_MAX;
  bool columnOutput_ = false;
};

// Working state of one evaluation. One compiled program may be evaluated by many Evaluators
// at once (one per thread); an Evaluator itself is not shared between threads.
class Evaluator {
 public:
  explicit Evaluator(ProgramPtr program);
  ~Evaluator();
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  // Full evaluation. params: one value per parameter (missing ones take the default).
  void Run(const Bars& bars, std::span<const double> params = {});
  // Full evaluation of output `output` alone: only the operations it reads run, so a caller
  // that reads one line does not pay for the others. Until the next Run the other outputs
  // are empty, and an Update runs everything again.
  void RunFor(size_t output, const Bars& bars, std::span<const double> params = {});
  // Bars are those of the previous run except that the last bar changed and/or bars were
  // appended; recomputes from the previous last bar only. Falls back to Run when it cannot.
  void Update(const Bars& bars, std::span<const double> params = {});

  size_t Size() const { return size_; }
  size_t OutputCount() const;
  std::span<const double> Output(size_t i) const;   // main values
  std::span<const double> Output2(size_t i) const;  // second values (STICKLINE, DRAWLINE, DRAWNUMBER)
  // Lets go of the bars of every column that the next Update, and a reader of the outputs'
  // last back+1 bars, does not read: a caller keeping many evaluators from update to update
  // keeps little more than their last bars. Until the next Run (which makes every column
  // whole again) an output's earlier bars are not to be read.
  void KeepForUpdates(size_t back);
  // How many bars before the last one the next Update, and a reader of the outputs' last
  // back+1 bars, read of the bars' columns: the bars before them may be dropped. SIZE_MAX
  // when they may read any (a formula reading dates, a window or another series).
  size_t UpdateReadsBack(size_t back) const;
  // Whether the last Update was incremental (for callers' statistics and tests).
  bool LastWasIncremental() const { return incremental_; }
  // The first bar the last Run or Update computed again: 0 after Run.
  size_t FirstRecomputed() const { return from_; }

  struct State;

 private:
  void RunFrom0(const Bars& bars, std::span<const double> params);
  void Exec(const Bars& bars, size_t from);
  ProgramPtr program_;
  size_t only_ = SIZE_MAX;  // the output RunFor worked out, SIZE_MAX after Run and Update
  std::unique_ptr<State> state_;
  std::vector<double> params_;
  size_t size_ = 0;
  bool ran_ = false;
  bool incremental_ = false;
  size_t from_ = 0;
};

// One-shot helper: compile, run, copy the outputs. A formula that does not compile gives no
// outputs and its errors.
struct SourceResult {
  std::vector<std::vector<double>> outputs;
  std::vector<Error> errors;
};
SourceResult EvaluateSource(std::string_view source, const Bars& bars,
                            const std::vector<ParamDef>& params = {},
                            std::span<const double> values = {});

}  // namespace kr::eval
