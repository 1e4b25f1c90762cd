// The built-in names: functions, data names and their editor texts.
#include <evalcore/core.h>

#include <algorithm>
#include <cstring>

namespace kr::eval {

namespace {
using FC = FunctionCategory;
// Holds the single list of built-in names that Functions() and FindFunction() both read. It is a
// function-local static, so it is built on the first call, which lets static objects in other
// source files ask for it during their own start-up. It is const and never resized, so references
// and pointers into it keep their target until the program's statics are destroyed.
const std::vector<FunctionInfo>& Table() {
  // A row is name, fewest arguments, most arguments, category, description and editor text. SMA
  // has 3, 3 and so two commas in its editor text; HHV has 2, 2 and one comma. With 0, 1 the
  // editor text may or may not show parentheses: ZHENGDANGFUDU does, BETWEENOPEN does not, so the
  // text can't be derived from the counts. Names must be upper case and unique for FindFunction().
  // Rows of one category need not be adjacent: Statistics appears in two separate groups.
  static const std::vector<FunctionInfo> table = {
      // data
      {"OPEN", 0, 0, FC::Quote, "开盘价", "OPEN"},
      {"O", 0, 0, FC::Quote, "开盘价", "O"},
      {"HIGH", 0, 0, FC::Quote, "最高价", "HIGH"},
      {"H", 0, 0, FC::Quote, "最高价", "H"},
      {"LOW", 0, 0, FC::Quote, "最低价", "LOW"},
      {"L", 0, 0, FC::Quote, "最低价", "L"},
      {"CLOSE", 0, 0, FC::Quote, "收盘价", "CLOSE"},
      {"C", 0, 0, FC::Quote, "收盘价", "C"},
      {"VOL", 0, 0, FC::Quote, "成交量", "VOL"},
      {"V", 0, 0, FC::Quote, "成交量", "V"},
      {"AMOUNT", 0, 0, FC::Quote, "成交额", "AMOUNT"},
      {"AMO", 0, 0, FC::Quote, "成交额", "AMO"},
      {"CAPITAL", 0, 0, FC::Finance, "流通股本", "CAPITAL"},
      {"FINANCE", 1, 1, FC::Finance, "按编号取财务数据", "FINANCE( )"},
      {"DATE", 0, 0, FC::Time, "日期，形如 20170301", "DATE"},
      {"TIME", 0, 0, FC::Time, "时间，形如 1430", "TIME"},
      {"YEAR", 0, 0, FC::Time, "年份", "YEAR"},
      {"MONTH", 0, 0, FC::Time, "月份", "MONTH"},
      {"DAY", 0, 0, FC::Time, "日", "DAY"},
      {"HOUR", 0, 0, FC::Time, "小时", "HOUR"},
      {"MINUTE", 0, 0, FC::Time, "分钟", "MINUTE"},
      {"PERIOD", 0, 0, FC::Time, "周期：1 一分钟至 5 六十分钟，6 日线，7 周线，8 月线，9 多日线", "PERIOD"},
      // moving averages and filters
      {"MA", 2, 2, FC::Statistics, "简单移动平均", "MA( , )"},
      {"EMA", 2, 2, FC::Statistics, "指数移动平均", "EMA( , )"},
      {"SMA", 3, 3, FC::Statistics, "移动平均，权重为 M/N", "SMA( , , )"},
      {"WMA", 2, 2, FC::Statistics, "加权移动平均", "WMA( , )"},
      {"DMA", 2, 2, FC::Statistics, "动态移动平均，权重为 A", "DMA( , )"},
      {"MEMA", 2, 2, FC::Statistics, "平滑移动平均", "MEMA( , )"},
      // reference
      {"REF", 2, 2, FC::Reference, "引用 N 周期前的值", "REF( , )"},
      {"REFX", 2, 2, FC::Reference, "引用 N 周期后的值", "REFX( , )"},
      {"HHV", 2, 2, FC::Reference, "N 周期内最高值", "HHV( , )"},
      {"LLV", 2, 2, FC::Reference, "N 周期内最低值", "LLV( , )"},
      {"HHVBARS", 2, 2, FC::Reference, "N 周期内最高值到当前的周期数", "HHVBARS( , )"},
      {"LLVBARS", 2, 2, FC::Reference, "N 周期内最低值到当前的周期数", "LLVBARS( , )"},
      {"SUM", 2, 2, FC::Reference, "N 周期累和，N 为 0 时从第一个周期起", "SUM( , )"},
      {"COUNT", 2, 2, FC::Reference, "N 周期内条件成立的次数", "COUNT( , )"},
      {"VALUEWHEN", 2, 2, FC::Reference, "条件成立时取值，否则取上次的值", "VALUEWHEN( , )"},
      {"BARSLAST", 1, 1, FC::Reference, "上一次条件成立到当前的周期数", "BARSLAST( )"},
      {"BARSCOUNT", 1, 1, FC::Reference, "第一个有效数据到当前的周期数", "BARSCOUNT( )"},
      {"BARSSINCE", 1, 1, FC::Reference, "第一次条件成立到当前的周期数", "BARSSINCE( )"},
      {"FILTER", 2, 2, FC::Reference, "条件成立后 N 周期内不再成立", "FILTER( , )"},
      {"BACKSET", 2, 2, FC::Reference, "条件成立时把前 N 周期置为 1", "BACKSET( , )"},
      {"SAR", 3, 3, FC::Reference, "抛物线转向，N 周期起算，步长 S%，极限 M%", "SAR( , , )"},
      {"CONST", 1, 1, FC::Reference, "取最后一个周期的值", "CONST( )"},
      // logic
      {"CROSS", 2, 2, FC::Logic, "A 上穿 B", "CROSS( , )"},
      {"LONGCROSS", 3, 3, FC::Logic, "A 在 N 周期内都小于 B 后上穿 B", "LONGCROSS( , , )"},
      {"EVERY", 2, 2, FC::Logic, "N 周期内条件一直成立", "EVERY( , )"},
      {"EXIST", 2, 2, FC::Logic, "N 周期内条件曾经成立", "EXIST( , )"},
      {"LAST", 3, 3, FC::Logic, "从前 A 周期到前 B 周期条件一直成立", "LAST( , , )"},
      {"IF", 3, 3, FC::Logic, "条件成立取 A，否则取 B", "IF( , , )"},
      {"IFF", 3, 3, FC::Logic, "条件成立取 A，否则取 B", "IFF( , , )"},
      {"BETWEEN", 3, 3, FC::Logic, "A 介于 B 和 C 之间", "BETWEEN( , , )"},
      {"NOT", 1, 1, FC::Logic, "取反", "NOT( )"},
      // arithmetic and math
      {"ABS", 1, 1, FC::Arithmetic, "绝对值", "ABS( )"},
      {"MAX", 2, 2, FC::Arithmetic, "较大值", "MAX( , )"},
      {"MIN", 2, 2, FC::Arithmetic, "较小值", "MIN( , )"},
      {"MOD", 2, 2, FC::Arithmetic, "求模", "MOD( , )"},
      {"SIGN", 1, 1, FC::Arithmetic, "符号：正数 1，负数 -1，零 0", "SIGN( )"},
      {"ROUND", 1, 1, FC::Arithmetic, "四舍五入取整", "ROUND( )"},
      {"INTPART", 1, 1, FC::Arithmetic, "取整数部分", "INTPART( )"},
      {"SQRT", 1, 1, FC::Math, "平方根", "SQRT( )"},
      {"POW", 2, 2, FC::Math, "乘幂", "POW( , )"},
      {"LN", 1, 1, FC::Math, "自然对数", "LN( )"},
      {"LOG", 1, 1, FC::Math, "常用对数", "LOG( )"},
      {"EXP", 1, 1, FC::Math, "指数", "EXP( )"},
      // statistics
      {"STD", 2, 2, FC::Statistics, "样本标准差", "STD( , )"},
      {"STDP", 2, 2, FC::Statistics, "总体标准差", "STDP( , )"},
      {"VAR", 2, 2, FC::Statistics, "样本方差", "VAR( , )"},
      {"VARP", 2, 2, FC::Statistics, "总体方差", "VARP( , )"},
      {"AVEDEV", 2, 2, FC::Statistics, "平均绝对偏差", "AVEDEV( , )"},
      {"DEVSQ", 2, 2, FC::Statistics, "偏差平方和", "DEVSQ( , )"},
      {"SLOPE", 2, 2, FC::Statistics, "线性回归斜率", "SLOPE( , )"},
      {"FORCAST", 2, 2, FC::Statistics, "线性回归预测值", "FORCAST( , )"},
      // drawing
      {"DRAWNULL", 0, 0, FC::Drawing, "无效数", "DRAWNULL"},
      {"DRAWTEXT", 3, 3, FC::Drawing, "条件成立时在价位处写文字", "DRAWTEXT( , , \"\")"},
      {"DRAWICON", 3, 3, FC::Drawing, "条件成立时在价位处画图标", "DRAWICON( , , )"},
      {"DRAWLINE", 5, 5, FC::Drawing, "从条件一的价位画直线到条件二的价位", "DRAWLINE( , , , , )"},
      {"STICKLINE", 5, 5, FC::Drawing, "条件成立时在两价位间画柱线", "STICKLINE( , , , , )"},
      {"POLYLINE", 2, 2, FC::Drawing, "条件成立的价位连成折线", "POLYLINE( , )"},
      {"PARTLINE", 2, 2, FC::Drawing, "条件成立时画线段", "PARTLINE( , )"},
      {"DRAWNUMBER", 3, 3, FC::Drawing, "条件成立时在价位处写数字", "DRAWNUMBER( , , )"},
      // report and interval functions
      {"ZHANGDIEFUDU", 1, 1, FC::Report, "N 周期涨跌幅(%)", "ZHANGDIEFUDU( )"},
      {"HUANSHOULV", 1, 1, FC::Report, "N 周期换手率(%)", "HUANSHOULV( )"},
      {"ZHENGDANGFUDU", 0, 1, FC::Report, "区间或 N 周期震荡幅度(%)", "ZHENGDANGFUDU( )"},
      {"QIANGDU", 1, 1, FC::Report, "N 周期相对大盘强度(%)", "QIANGDU( )"},
      {"LIANGBIFUDU", 0, 1, FC::Report, "区间量比幅度", "LIANGBIFUDU( )"},
      {"BETWEENOPEN", 0, 1, FC::Report, "区间开盘价", "BETWEENOPEN"},
      {"BETWEENCLOSE", 0, 1, FC::Report, "区间收盘价", "BETWEENCLOSE"},
      {"BETWEENLOW", 0, 1, FC::Report, "区间最低价", "BETWEENLOW"},
      {"BETWEENHIGH", 0, 1, FC::Report, "区间最高价", "BETWEENHIGH"},
      {"BETWEENVOL", 0, 1, FC::Report, "区间成交量", "BETWEENVOL"},
      {"BETWEENAMOUNT", 0, 1, FC::Report, "区间成交额", "BETWEENAMOUNT"},
      {"BETWEENSHICHANGBILI", 0, 1, FC::Report, "区间成交额占市场比例(%)", "BETWEENSHICHANGBILI"},
      {"BETWEENBEGINDATE", 0, 1, FC::Report, "区间开始日期", "BETWEENBEGINDATE"},
      {"BETWEENENDDATE", 0, 1, FC::Report, "区间结束日期", "BETWEENENDDATE"},
      // block figures, supplied by the quote client
      {"BK_ZHANGDIEFUDU", 0, 1, FC::Block, "板块涨幅(%)", "BK_ZHANGDIEFUDU"},
      {"BK_Q_ZHANGDIEFUDU", 0, 1, FC::Block, "板块权涨幅(%)", "BK_Q_ZHANGDIEFUDU"},
      {"BK_VOL", 0, 1, FC::Block, "板块成交量", "BK_VOL"},
      {"BK_AMOUNT", 0, 1, FC::Block, "板块成交金额", "BK_AMOUNT"},
      {"BK_DEAL", 0, 1, FC::Block, "板块成交比率(%)", "BK_DEAL"},
      {"BK_HUANSHOULV", 0, 1, FC::Block, "板块换手率(%)", "BK_HUANSHOULV"},
      {"BK_SHIYING", 0, 1, FC::Block, "板块市盈率", "BK_SHIYING"},
      {"BK_LINGZHANG", 0, 1, FC::Block, "板块领涨股票", "BK_LINGZHANG"},
      {"BK_LINGDIE", 0, 1, FC::Block, "板块领跌股票", "BK_LINGDIE"},
      {"BK_NUM", 0, 1, FC::Block, "板块股票数", "BK_NUM"},
  };
  return table;
}
}  // namespace

// Hands out the table itself, not a copy, in the order the rows are written; a caller that lists
// functions by category has to filter, not cut out one run of rows.
const std::vector<FunctionInfo>& Functions() { return Table(); }

// Scans the table from the top and compares exact bytes, so the caller must upper-case the name
// first: "MA" is found, "ma" is not. Short forms are rows of their own, so "C" and "CLOSE" give
// different pointers. The result points into the shared table and must not be freed.
const FunctionInfo* FindFunction(std::string_view upperName) {
  // The whole length is compared, so "MA" does not stop at MAX or MACD-like longer names, and the
  // view need not end in a null byte.
  for (const auto& f : Table())
    if (upperName == f.name) return &f;
  // Also the result for an empty name, as no row has one.
  return nullptr;
}

// Gives the Chinese heading for a category. Operator has a heading although no row of the table
// uses it.
const char* CategoryName(FunctionCategory c) {
  switch (c) {
    case FC::Quote: return "行情函数";
    case FC::Time: return "时间函数";
    case FC::Reference: return "引用函数";
    case FC::Logic: return "逻辑函数";
    case FC::Arithmetic: return "算术函数";
    case FC::Math: return "数学函数";
    case FC::Statistics: return "统计函数";
    case FC::Drawing: return "绘图函数";
    case FC::Finance: return "财务函数";
    case FC::Report: return "报表函数";
    case FC::Block: return "板块函数";
    case FC::Operator: return "操作符";
  }
  // Reached only by a value outside the listed cases. With no default label, compilers that check
  // enum switches can warn when a new category lacks a heading.
  return "";
}

namespace {
// Pairs a period's word with its code. The words are string literals, so the pointers PeriodWord()
// returns stay valid throughout the program.
struct PeriodName {
  const char* word;
  int code;
};
// Serves both directions of the look-up, so one new row extends both. Words and codes must each
// stay unique, since the first match wins; otherwise the order of rows has no effect.
constexpr PeriodName kPeriods[] = {
    {"MIN1", kPeriodMin1},   {"MIN5", kPeriodMin5}, {"MIN15", kPeriodMin15},
    {"MIN30", kPeriodMin30}, {"MIN60", kPeriodMin60}, {"DAY", kPeriodDay},
    {"WEEK", kPeriodWeek},   {"MONTH", kPeriodMonth}, {"MULTIDAY", kPeriodMultiDay},
};
}  // namespace

// Matches the exact upper-case word: "MIN15" gives kPeriodMin15, while "min15" or "MIN" gives 0.
int PeriodFromWord(std::string_view word) {
  for (const auto& p : kPeriods)
    if (word == p.word) return p.code;
  // Zero means no such word, so no row may use 0 as its code.
  return 0;
}

// The reverse of PeriodFromWord(). An unknown code gives an empty string, not null, so the result
// can be used as text without a check.
const char* PeriodWord(int code) {
  for (const auto& p : kPeriods)
    if (code == p.code) return p.word;
  return "";
}

// This is the highest error number, and equals the count only while the numbers run from 1 without
// gaps. A code added at the end has to move kErrLast too.
int ErrorCount() { return kErrLast; }

// Each template holds exactly one %s, at its end, so formatting it takes exactly one C string,
// such as the offending name. A new template has to keep to that, because a mismatch between
// format and arguments is undefined behaviour.
const char* ErrorTemplate(int number) {
  switch (number) {
    case kErrUnknownFunction: return "未知的函数名 %s";
    case kErrUnknownName: return "未知的变量名 %s";
    case kErrMissingRightParen: return "缺少右括号 %s";
    case kErrMissingSemicolon: return "语句没有以分号结束 %s";
    case kErrBadCharacter: return "不能识别的字符 %s";
    case kErrUnterminatedString: return "字符串缺少结束的引号 %s";
    case kErrUnterminatedComment: return "注释没有结束 %s";
    case kErrArgumentCount: return "函数参数个数不对 %s";
    case kErrIncomplete: return "表达式不完整 %s";
    case kErrDuplicateName: return "名称重复定义 %s";
    case kErrUnknownFormula: return "引用了不存在的公式 %s";
    case kErrUnknownLine: return "引用的公式中没有这条输出线 %s";
    case kErrUnknownAttribute: return "不能识别的画线属性 %s";
    case kErrBadNumber: return "数字写法不对 %s";
    case kErrEmptyFormula: return "公式没有内容 %s";
    case kErrRecursiveFormula: return "公式引用了自己 %s";
    case kErrAssignToParameter: return "不能给参数赋值 %s";
    case kErrUnknownPeriod: return "不能识别的周期 %s";
    case kErrStringArgument: return "这里不能用字符串 %s";
  }
  // An unknown number gives null here, unlike the empty strings of CategoryName() and
  // PeriodWord(), so test the result before formatting with it.
  return nullptr;
}

// Brings the eight columns to one length, so that one index addresses the same bar in each. Bars
// already there keep their values: going from 3 to 5 leaves the first 3 alone and adds 2 zeroed
// ones, and going back to 3 drops the tail. For all zeros, resize to 0 first. Growing may move the
// storage, so pointers into the columns must be fetched again.
void Bars::Resize(size_t n) {
  // The braced list needs a single pointer type, so these six columns must share the same vector
  // type.
  for (auto* v : {&open, &high, &low, &close, &vol, &amount}) v->resize(n, 0.0);
  date.resize(n, 0);
  time.resize(n, 0);
}

}  // namespace kr::eval
