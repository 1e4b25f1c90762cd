// The standard indicators against straightforward loops, compile errors, references between
// formulas, parameters, incremental updates and evaluation from many threads.
#include <evalcore/store.h>

#include <algorithm>
#include <thread>

#include "kr_test_support.h"
#include "test_util.h"

using namespace evaltest;
using namespace kr::eval;

namespace {

// Builds a repeatable price walk: the same seed gives the same bars, and each bar takes five draws
// in a fixed order. A longer series therefore starts with the shorter one, so RandomBars(301, 9)
// is RandomBars(300, 9) plus one bar. Adding or reordering draws breaks that.
Bars RandomBars(size_t n, uint32_t seed) {
  Bars b;
  b.Resize(n);
  uint32_t s = seed;
  auto rnd = [&s] {
    s = s * 1664525u + 1013904223u;
    // The upper 24 bits of the state divided by 2^24 give a value from 0 up to but not including
    // 1. The low bits of such a generator repeat quickly, so they are dropped.
    return (s >> 8) / 16777216.0;
  };
  double price = 20;
  for (size_t i = 0; i < n; ++i) {
    // The open lies within 1% of the previous close and the close within 3% of the open, so
    // neighbouring bars join up and both rises and falls occur.
    double o = price * (1 + (rnd() - 0.5) * 0.02);
    double c = o * (1 + (rnd() - 0.5) * 0.06);
    b.open[i] = o;
    b.close[i] = c;
    // The high is stretched upwards from the larger of open and close and the low downwards from
    // the smaller, so low <= open, close <= high holds on each bar.
    b.high[i] = std::max(o, c) * (1 + rnd() * 0.02);
    b.low[i] = std::min(o, c) * (1 - rnd() * 0.02);
    b.vol[i] = 1000 + std::floor(rnd() * 9000);
    b.amount[i] = b.vol[i] * c;
    // Dates are plain increasing integers, not calendar days: bar 31 gets 20200132. That is enough
    // where only their order or equality matters.
    b.date[i] = 20200101 + static_cast<int>(i);
    price = c;
  }
  return b;
}

// Runs one system formula by name and returns its lines in output order. The whole system set is
// added first so that references between formulas resolve. With params left empty the formula's
// default parameters apply; a formula that does not compile fails the test and gives no lines.
std::vector<std::vector<double>> Library(const std::string& name, const Bars& bars,
                                         std::vector<double> params = {}) {
  FormulaLibrary lib;
  for (const auto& r : SystemFormulas()) lib.Add(r);
  auto c = lib.Get(name);
  EXPECT_TRUE(c.program) << name << ": " << (c.errors.empty() ? "" : c.errors[0].text);
  if (!c.program) return {};
  Evaluator ev(c.program);
  ev.Run(bars, params);
  std::vector<std::vector<double>> out;
  // The lines are copied because ev ends with this function.
  for (size_t i = 0; i < ev.OutputCount(); ++i) out.emplace_back(ev.Output(i).begin(), ev.Output(i).end());
  return out;
}

// Reference loops, written the plain way.
std::vector<double> LoopEma(const std::vector<double>& x, int n) {
  // The average starts from the first value itself, so there is no warm-up gap. With n = 12 each
  // later value is 2/13 of the new input plus 11/13 of the previous result.
  std::vector<double> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) y[i] = i == 0 ? x[0] : (2 * x[i] + (n - 1) * y[i - 1]) / (n + 1);
  return y;
}
// Smoothing with weight m/n, seeded by the first real value: with n = 3, m = 1 it is (x + 2 *
// previous) / 3. Leading missing values are skipped. A gap after the start would leave y[i - 1]
// missing and so empty the rest of the line, so inputs may have gaps only at the front.
std::vector<double> LoopSma(const std::vector<double>& x, int n, int m) {
  std::vector<double> y(x.size(), N);
  bool started = false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::isnan(x[i])) continue;
    y[i] = started ? (m * x[i] + (n - m) * y[i - 1]) / n : x[i];
    started = true;
  }
  return y;
}
std::vector<double> LoopMa(const std::vector<double>& x, int n) {
  std::vector<double> y(x.size(), N);
  // The first full window ends at bar n - 1, and the bars before it stay without a value. A series
  // shorter than n gives no values at all. Each window is summed afresh, so no rounding carries
  // from bar to bar.
  for (size_t i = n - 1; i < x.size(); ++i) {
    double s = 0;
    for (int j = 0; j < n; ++j) s += x[i - j];
    y[i] = s / n;
  }
  return y;
}

// Each block below recomputes an indicator from the raw columns with its default parameters
// written out as numbers, then compares it with the library's line at the same position. Changing
// a default or the order of lines in a system formula breaks the matching block.
TEST(Indicators, StandardSetMatchesLoops) {
  const Bars b = RandomBars(300, 7);
  const size_t n = b.Size();
  const auto& C = b.close;

  auto ma = Library("MA", b);
  EXPECT_TRUE(SameSeries(LoopMa(C, 5), ma[0]));
  EXPECT_TRUE(SameSeries(LoopMa(C, 60), ma[3]));

  auto macd = Library("MACD", b);
  // Both averages start at the first close, so dif[0] and dea[0] are 0 and the three lines have
  // values from the first bar on.
  auto e12 = LoopEma(C, 12), e26 = LoopEma(C, 26);
  std::vector<double> dif(n), bar(n);
  for (size_t i = 0; i < n; ++i) dif[i] = e12[i] - e26[i];
  auto dea = LoopEma(dif, 9);
  for (size_t i = 0; i < n; ++i) bar[i] = (dif[i] - dea[i]) * 2;
  EXPECT_TRUE(SameSeries(dif, macd[0]));
  EXPECT_TRUE(SameSeries(dea, macd[1]));
  EXPECT_TRUE(SameSeries(bar, macd[2]));

  auto kdj = Library("KDJ", b);
  std::vector<double> rsv(n);
  for (size_t i = 0; i < n; ++i) {
    double hh = -1e300, ll = 1e300;
    // Nine bars ending at i, cut short at the start of the series: bar 3 looks at bars 0 to 3. The
    // test on i comes first because i - 8 would wrap round in an unsigned type.
    for (size_t j = i >= 8 ? i - 8 : 0; j <= i; ++j) {
      hh = std::max(hh, b.high[j]);
      ll = std::min(ll, b.low[j]);
    }
    rsv[i] = (C[i] - ll) / (hh - ll) * 100;
  }
  // The second line smooths the first, so k has to be declared before d. The third stretches the
  // gap between them: K = 80 and D = 70 give 3 * 80 - 2 * 70 = 100.
  auto k = LoopSma(rsv, 3, 1), d = LoopSma(k, 3, 1);
  std::vector<double> j(n);
  for (size_t i = 0; i < n; ++i) j[i] = 3 * k[i] - 2 * d[i];
  EXPECT_TRUE(SameSeries(k, kdj[0]));
  EXPECT_TRUE(SameSeries(d, kdj[1]));
  EXPECT_TRUE(SameSeries(j, kdj[2]));

  auto rsi = Library("RSI", b);
  // Bar 0 has no previous close and keeps no value, so both smoothings are seeded by the change at
  // bar 1.
  std::vector<double> up(n, N), all(n, N), r6(n, N);
  for (size_t i = 1; i < n; ++i) {
    up[i] = std::max(C[i] - C[i - 1], 0.0);
    all[i] = std::fabs(C[i] - C[i - 1]);
  }
  auto su = LoopSma(up, 6, 1), sa = LoopSma(all, 6, 1);
  // Share of the rises in the total movement. Changes of +2 then -1 seed both averages with 2,
  // then give 10/6 and 11/6, so the value goes from 100 to about 90.9. When the closes have not
  // moved there is nothing to divide by and the bar has no value.
  for (size_t i = 1; i < n; ++i) r6[i] = sa[i] == 0 ? N : su[i] / sa[i] * 100;
  EXPECT_TRUE(SameSeries(r6, rsi[0]));

  auto boll = Library("BOLL", b);
  auto mid = LoopMa(C, 20);
  std::vector<double> ub(n, N);
  for (size_t i = 19; i < n; ++i) {
    double s = 0;
    for (int q = 0; q < 20; ++q) s += (C[i - q] - mid[i]) * (C[i - q] - mid[i]);
    // The sum of squares over 20 closes is divided by 19, the sample form of the standard
    // deviation. Dividing by 20 would give a slightly narrower band and fail the comparison.
    ub[i] = mid[i] + 2 * std::sqrt(s / 19);
  }
  EXPECT_TRUE(SameSeries(mid, boll[0]));
  EXPECT_TRUE(SameSeries(ub, boll[1]));

  auto wr = Library("WR", b);
  std::vector<double> wr1(n);
  for (size_t i = 0; i < n; ++i) {
    double hh = -1e300, ll = 1e300;
    // Ten bars here, from i - 9 to i, one more than the window used for KDJ.
    for (size_t q = i >= 9 ? i - 9 : 0; q <= i; ++q) {
      hh = std::max(hh, b.high[q]);
      ll = std::min(ll, b.low[q]);
    }
    // The scale runs from the top: a close at the window's high gives 0, one at its low gives 100.
    wr1[i] = 100 * (hh - C[i]) / (hh - ll);
  }
  EXPECT_TRUE(SameSeries(wr1, wr[0]));

  auto obv = Library("OBV", b);
  std::vector<double> o(n);
  // A running total that adds the volume on a rise, subtracts it on a fall and stands still on an
  // equal close. Closes 10, 12, 11 with volumes 100, 200, 300 give 0, 200, -100.
  for (size_t i = 0; i < n; ++i)
    o[i] = (i ? o[i - 1] : 0) + (i == 0 ? 0 : C[i] > C[i - 1] ? b.vol[i] : C[i] < C[i - 1] ? -b.vol[i] : 0);
  o[0] = 0;  // the first bar has no previous close: IF(no value) takes the last branch
  EXPECT_TRUE(SameSeries(o, obv[0]));

  auto cci = Library("CCI", b);
  std::vector<double> cc(n, N), typ(n);
  for (size_t i = 0; i < n; ++i) typ[i] = (b.high[i] + b.low[i] + C[i]) / 3;
  // The deviation is the mean absolute distance from the average of the same 14 bars, not a
  // standard deviation, so it needs a second pass once m is known.
  for (size_t i = 13; i < n; ++i) {
    double m = 0, dev = 0;
    for (int q = 0; q < 14; ++q) m += typ[i - q] / 14;
    for (int q = 0; q < 14; ++q) dev += std::fabs(typ[i - q] - m) / 14;
    cc[i] = (typ[i] - m) / (0.015 * dev);
  }
  // The tolerance is given here because the line is a quotient of two small differences, which
  // magnifies the rounding in the averages.
  EXPECT_TRUE(SameSeries(cc, cci[0], 1e-7));

  auto bias = Library("BIAS", b);
  auto m6 = LoopMa(C, 6);
  std::vector<double> b6(n, N);
  // Distance of the close from its six-bar average in percent: close 11 against average 10 gives
  // 10.
  for (size_t i = 5; i < n; ++i) b6[i] = (C[i] - m6[i]) / m6[i] * 100;
  EXPECT_TRUE(SameSeries(b6, bias[0]));

  auto mtm = Library("MTM", b);
  std::vector<double> mt(n, N);
  for (size_t i = 12; i < n; ++i) mt[i] = C[i] - C[i - 12];
  EXPECT_TRUE(SameSeries(mt, mtm[0]));
}

// Looks at the last of 300 bars only, since lines with long windows are rightly empty near the
// start. What it guards against is a line that never gets a value.
TEST(Indicators, EverySystemFormulaCompilesAndFillsItsLines) {
  const Bars b = RandomBars(300, 3);
  FormulaLibrary lib;
  for (const auto& r : SystemFormulas()) lib.Add(r);
  for (const auto& r : SystemFormulas()) {
    SCOPED_TRACE(r.name);
    auto c = lib.Get(r.name);
    ASSERT_TRUE(c.program) << (c.errors.empty() ? "" : c.errors[0].text);
    Evaluator ev(c.program);
    ev.Run(b);
    // Without this a formula with no lines would pass, because the loop below would have nothing
    // to check.
    ASSERT_GT(ev.OutputCount(), 0u);
    for (size_t i = 0; i < ev.OutputCount(); ++i) EXPECT_FALSE(std::isnan(ev.Output(i)[299])) << i;
  }
}

// A parameter panel edits a parameter where the wizard text holds its placeholder: every
// system formula's text names each parameter followed by its own.
TEST(Indicators, EverySystemFormulasWizardTextHoldsEachParametersEdit) {
  for (const auto& r : SystemFormulas()) {
    SCOPED_TRACE(r.name);
    size_t from = 0;
    // Placeholders are numbered from 1 and checked up to the ninth, so the number is a single
    // digit.
    for (size_t i = 0; i < r.params.size() && i < 9; ++i) {
      const std::string piece = r.params[i].name + " Param#" + std::to_string(i + 1);
      const size_t at = r.paramGuide.find(piece, from);
      ASSERT_NE(at, std::string::npos) << r.paramGuide;
      // Searching on from the end of the last match also requires the parameters to appear in the
      // text in their declared order.
      from = at + piece.size();
    }
    if (r.params.empty()) EXPECT_TRUE(r.paramGuide.empty());
  }
}

// With zero, one or two bars a line must still have exactly one entry per bar. A missing value is
// fine, but an infinity would mean a division by zero got through.
TEST(Indicators, ShortSeriesGiveNoValueNotGarbage) {
  FormulaLibrary lib;
  for (const auto& r : SystemFormulas()) lib.Add(r);
  for (size_t n : {0, 1, 2}) {
    const Bars b = RandomBars(n, 4);
    for (const auto& r : SystemFormulas()) {
      SCOPED_TRACE(r.name + " on " + std::to_string(n) + " bars");
      auto c = lib.Get(r.name);
      ASSERT_TRUE(c.program);
      Evaluator ev(c.program);
      ev.Run(b);
      for (size_t o = 0; o < ev.OutputCount(); ++o) {
        ASSERT_EQ(ev.Output(o).size(), n);
        for (double v : ev.Output(o)) EXPECT_FALSE(std::isinf(v));
      }
    }
  }
}

// A faulty source with the error number expected first and its place as zero-based offsets, end
// not included. In "A:C+QQ;" the name QQ is 4 to 6. A missing bracket or semicolon is reported at
// the token found in its place, and an unterminated string or comment reaches to the end of the
// text.
struct BadFormula {
  const char* source;
  int number;
  int start;
  int end;
};

TEST(CompileErrors, NumberAndPosition) {
  const std::vector<BadFormula> cases = {
      {"A:XYZ(C,1);", kErrUnknownFunction, 2, 10},
      {"A:C+QQ;", kErrUnknownName, 4, 6},
      {"A:MA(C,5;", kErrMissingRightParen, 8, 9},
      {"A:(C+1;", kErrMissingRightParen, 6, 7},
      {"A:C B:O;", kErrMissingSemicolon, 4, 5},
      {"A:C@1;", kErrBadCharacter, 3, 4},
      {"DRAWTEXT(C>O,L,\"abc);", kErrUnterminatedString, 15, 21},
      {"A:C; { note", kErrUnterminatedComment, 5, 11},
      {"A:MA(C);", kErrArgumentCount, 2, 7},
      {"A:C*;", kErrIncomplete, 4, 5},
      {"A:C;A:O;", kErrDuplicateName, 4, 5},
      {"A:NOSUCH.DIF;", kErrUnknownFormula, 2, 12},
      {"A:MACD.XYZ;", kErrUnknownLine, 2, 10},
      {"A:C,COLORPURPLEISH;", kErrUnknownAttribute, 4, 18},
      {"A:1.2.3;", kErrBadNumber, 2, 7},
      {"  ", kErrEmptyFormula, 0, 2},
      {"N:C;", kErrAssignToParameter, 0, 1},
      {"A:MACD.DIF#FORTNIGHT;", kErrUnknownPeriod, 11, 20},
      {"A:MA(\"x\",5);", kErrStringArgument, 5, 8},
      {"A:\"IF2601$WIDTH\";", kErrStringArgument, 2, 16},
      {"A:\"$CLOSE\";", kErrStringArgument, 2, 10},
      {"A:C,1073807361;", kErrUnknownAttribute, 4, 14},
  };
  // The system formulas are needed so that MACD resolves; otherwise the case with an unknown line
  // of it would be reported as an unknown formula.
  FormulaLibrary lib;
  for (const auto& r : SystemFormulas()) lib.Add(r);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Each source is compiled with a parameter N, which the case that assigns to N depends on.
    // Only the first error is compared, so a mistake that leads to further errors does not disturb
    // the table.
    auto r = lib.CompileSource(c.source, {ParamDef{"N", 1, 100, 5, 1}});
    EXPECT_FALSE(r.program);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors[0].number, c.number) << r.errors[0].text;
    EXPECT_EQ(r.errors[0].start, c.start);
    EXPECT_EQ(r.errors[0].end, c.end);
    EXPECT_FALSE(r.errors[0].text.empty());
  }
  // The message is compared whole because it is shown to users: fixed wording followed by the
  // offending name. One mistake must give one error here.
  auto r = Compile("A:XYZ(C);");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].text, "未知的函数名 XYZ");
}

TEST(CompileErrors, EveryBadStatementIsReportedAndGarbageNeverThrows) {
  // Two of the four statements are wrong, with a good one between them. Compilation has to carry
  // on after the first error and report both in source order.
  auto r = Compile("A:FOO(1);B:C;D:BAR;E:MA(C,3);");
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].number, kErrUnknownFunction);
  EXPECT_EQ(r.errors[1].number, kErrUnknownName);
  // Truncations of a real formula and random bytes: errors, no crash.
  std::string src = SystemFormulas()[5].source;
  // Cutting after each byte ends the text inside names, numbers and calls in turn. The results are
  // ignored; the check is that Compile returns.
  for (size_t cut = 0; cut < src.size(); ++cut) (void)Compile(src.substr(0, cut));
  uint32_t s = 1;
  for (int round = 0; round < 200; ++round) {
    std::string junk;
    for (int i = 0; i < 40; ++i) {
      s = s * 1103515245u + 12345u;
      // The literal has 27 characters, and index 27 is its closing zero byte, so the junk can also
      // hold embedded zeros. The bytes 0x81 and 0xff do not form valid UTF-8 here. A change to the
      // literal needs the 28 changed with it.
      junk += static_cast<char>("(),;:=+-*/^<>!&|.#\"{}AC1 \x81\xff"[(s >> 16) % 28]);
    }
    (void)Compile(junk);
  }
}

TEST(CompileErrors, SharedSubExpressionsCompileOnce) {
  auto once = Compile("A:MA(C,5);");
  // C and CLOSE name the same column, so the three calls are one and the same sub-expression.
  auto twice = Compile("A:MA(C,5);B:MA(CLOSE,5)+MA(C,5);");
  ASSERT_TRUE(once.program && twice.program);
  // B adds one addition: the moving average and the close are shared.
  EXPECT_EQ(twice.program->OpCount(), once.program->OpCount() + 1);
}

TEST(Language, SyntaxDetails) {
  auto b = SixBars();
  RunTable({
      {"{多行\n注释} A:C; // 行注释\n /* 块 */", {10, 12, 11, 13, 15, 14}},
      {"a:=c;b:a+1", {11, 13, 12, 14, 16, 15}},  // lower case, no final semicolon
      {"均价:=(H+L)/2;均价", {10, 12, 11, 13, 14.5, 14}},
      {"1.5e1-C", {5, 3, 4, 2, 0, 1}},
  }, b);
  // Four statements give three outputs: X is assigned with := and is not drawn, while the bare
  // MA(C,2) is an output with an empty name. Attributes apply to the statement they follow.
  auto r = Compile("A:C,COLOR00FF00,LINETHICK3,DOTLINE;B:O,NODRAW;MA(C,2);X:=C;");
  ASSERT_TRUE(r.program);
  const auto& out = r.program->Outputs();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].color, 0x00FF00);
  EXPECT_EQ(out[0].thick, 3);
  EXPECT_EQ(out[0].style, kLineDotLine);
  EXPECT_EQ(out[1].style, kLineNoDraw);
  EXPECT_EQ(out[2].name, "");
  auto toks = Tokenize("K:SMA(RSV,3,1);{x}");
  // Eleven tokens for the statement, its semicolon included, and one for the comment. The
  // tokenizer keeps comments, so code that reads the tokens has to expect them.
  ASSERT_EQ(toks.size(), 12u);
  EXPECT_EQ(toks.back().kind, TokenKind::Comment);
  EXPECT_EQ(ClassifyName("SMA"), NameKind::Function);
  EXPECT_EQ(ClassifyName("CLOSE"), NameKind::Data);
  EXPECT_EQ(ClassifyName("COLORRED"), NameKind::Attribute);
}

TEST(References, OtherFormulaLinesAndPeriods) {
  const Bars b = RandomBars(120, 11);
  FormulaLibrary lib;
  for (const auto& r : SystemFormulas()) lib.Add(r);
  auto macd = Library("MACD", b);
  auto c = lib.CompileSource("X:MACD.DIF*2;Y:MACD.DEA;", {});
  ASSERT_TRUE(c.program);
  Evaluator ev(c.program);
  ev.Run(b);
  for (size_t i = 0; i < 120; ++i) EXPECT_DOUBLE_EQ(ev.Output(0)[i], macd[0][i] * 2);
  EXPECT_TRUE(SameSeries(macd[1], {ev.Output(1).begin(), ev.Output(1).end()}));

  // Weekly bars: every day reads the week that holds it.
  Bars day = SixBars();
  Bars week;
  // A weekly bar carries the date of its last day. The days up to 20170303 therefore read 100, and
  // the three after it read the bar dated 20170310, which is 200.
  week.Resize(2);
  week.close = {100, 200};
  week.date = {20170303, 20170310};
  week.period = kPeriodWeek;
  // The host supplies bars of other periods through this hook. It knows only the week, so the
  // reference to #MONTH compiles but reads no value on each bar.
  day.otherPeriod = [&](int p) { return p == kPeriodWeek ? &week : nullptr; };
  FormulaRecord wc;
  wc.name = "WC";
  wc.source = "V:C;";
  lib.Add(wc);
  auto w = lib.CompileSource("A:WC.V#WEEK;B:WC.V#MONTH;", {});
  ASSERT_TRUE(w.program);
  Evaluator ew(w.program);
  ew.Run(day);
  EXPECT_TRUE(SameSeries({100, 100, 100, 200, 200, 200}, {ew.Output(0).begin(), ew.Output(0).end()}));
  EXPECT_TRUE(SameSeries({N, N, N, N, N, N}, {ew.Output(1).begin(), ew.Output(1).end()}));

  // A formula that refers to its own line must end in a compile error naming it, not in endless
  // compilation. Adding it to the library is accepted; the error comes when it is fetched.
  FormulaRecord self;
  self.name = "LOOP";
  self.source = "A:LOOP.A+1;";
  lib.Add(self);
  auto l = lib.Get("LOOP");
  EXPECT_FALSE(l.program);
  ASSERT_FALSE(l.errors.empty());
  EXPECT_EQ(l.errors[0].number, kErrRecursiveFormula);
  EXPECT_EQ(l.errors[0].text, "公式引用了自己 LOOP");
}

// "CODE$FIELD" reads the bar of the same date of another instrument; a day the other lacks
// and an instrument the host does not know read as no value.
TEST(OtherInstruments, AFieldOfAnotherInstrumentByDate) {
  Bars main = SixBars();
  Bars other;
  other.Resize(5);
  other.date = {20170228, 20170301, 20170302, 20170304, 20170306};  // no 0303, no 0305
  other.close = {1, 2, 3, 4, 5};
  other.high = {10, 20, 30, 40, 50};
  std::vector<std::string> asked;
  // Notes each code it is asked for, so the test can tell an instrument that was looked up and not
  // found from one that was never requested.
  main.otherInstrument = [&](const std::string& code) -> const Bars* {
    asked.push_back(code);
    return code == "IF2602" ? &other : nullptr;
  };
  // The field name is accepted in lower case, and the number after B's expression is taken as a
  // style attribute.
  auto r = Compile("A:\"IF2602$close\";B:C-\"IF2602$HIGH\",1073807360;D:\"CU2601$CLOSE\";");
  ASSERT_TRUE(r.program) << (r.errors.empty() ? "" : r.errors[0].text);
  EXPECT_EQ(r.program->Outputs()[1].style & kLineNoDraw, (uint32_t)kLineNoDraw) << "the hide mark";
  EXPECT_EQ(r.program->Outputs()[0].style & kLineNoDraw, 0u);
  Evaluator ev(r.program);
  ev.Run(main);
  // The bars run from 20170301 to 20170306. Matching is by exact date: 0303 and 0305 get no value
  // rather than the one before, and 20170228 is never read.
  EXPECT_TRUE(SameSeries({2, 3, N, 4, N, 5}, {ev.Output(0).begin(), ev.Output(0).end()}));
  EXPECT_TRUE(SameSeries({10 - 20, 12 - 30, N, 13 - 40, N, 14 - 50}, {ev.Output(1).begin(), ev.Output(1).end()}));
  EXPECT_TRUE(SameSeries({N, N, N, N, N, N}, {ev.Output(2).begin(), ev.Output(2).end()}));
  EXPECT_NE(std::find(asked.begin(), asked.end(), "CU2601"), asked.end());

  // Minute bars match by time as well; without the host's hook there are no values.
  main.period = kPeriodMin30;
  other.Resize(6);
  other.date = main.date;
  // The third time, 1031, has no equal among the main bars, so that bar reads no value although
  // its date matches.
  other.time = {930, 1000, 1031, 1100, 1130, 1300};
  other.close = {1, 2, 3, 4, 5, 6};
  ev.Run(main);
  EXPECT_TRUE(SameSeries({1, 2, N, 4, 5, 6}, {ev.Output(0).begin(), ev.Output(0).end()}));
  // The same evaluator is run again without the hook, so values found in the run before must not
  // linger.
  main.otherInstrument = nullptr;
  ev.Run(main);
  EXPECT_TRUE(SameSeries({N, N, N, N, N, N}, {ev.Output(0).begin(), ev.Output(0).end()}));
}

TEST(Parameters, ChangedAtRunTimeWithoutRecompiling) {
  auto b = SixBars();
  // Values are passed to a run in the order of these definitions. The defaults N = 3, K = 0 give
  // (10 + 12 + 11) / 3 = 11 at the third bar, and {2, 1} gives (10 + 12) / 2 + 1 = 12 at the
  // second.
  auto r = Compile("A:MA(C,N)+K;", {ParamDef{"N", 1, 10, 3, 1}, ParamDef{"K", 0, 10, 0, 1}});
  ASSERT_TRUE(r.program);
  Evaluator ev(r.program);
  ev.Run(b);
  EXPECT_TRUE(SameSeries({N, N, 11, 12, 13, 14}, {ev.Output(0).begin(), ev.Output(0).end()}));
  std::vector<double> p = {2, 1};
  ev.Run(b, p);
  EXPECT_TRUE(SameSeries({N, 12, 12.5, 13, 15, 15.5}, {ev.Output(0).begin(), ev.Output(0).end()}));
  // A window of seven on six bars never fills, so the line has to be empty. Values left from the
  // run with N = 2 would show at once.
  std::vector<double> p2 = {7};
  ev.Update(b, p2);  // different parameters: a full run, not an incremental one
  EXPECT_FALSE(ev.LastWasIncremental());
  EXPECT_TRUE(SameSeries({N, N, N, N, N, N}, {ev.Output(0).begin(), ev.Output(0).end()}));
}

namespace {

// Appends to live, which holds b's first bars, b's next one.
void AppendNextBar(Bars& live, const Bars& b) {
  // The old size is also the index of the bar to copy, so b must hold more bars than live.
  const size_t n = live.Size();
  live.Resize(n + 1);
  // Amount and time are not copied; the new bar keeps whatever Resize put there.
  live.open[n] = b.open[n]; live.high[n] = b.high[n]; live.low[n] = b.low[n];
  live.close[n] = b.close[n]; live.vol[n] = b.vol[n]; live.date[n] = b.date[n];
}

// Every line of the program is the same on both sets of bars.
void ExpectSameLines(const ProgramPtr& program, const Bars& a, const Bars& b) {
  // The program is shared, while the working state of a run belongs to each evaluator.
  Evaluator ea(program), eb(program);
  ea.Run(a);
  eb.Run(b);
  for (size_t o = 0; o < ea.OutputCount(); ++o) {
    const auto want = ea.Output(o), got = eb.Output(o);
    EXPECT_TRUE(SameSeries({want.begin(), want.end()}, {got.begin(), got.end()})) << o;
  }
}

}  // namespace

TEST(Incremental, LastBarChangesEqualFullRuns) {
  Bars b = RandomBars(200, 5);
  FormulaLibrary lib;
  for (const auto& r : SystemFormulas()) lib.Add(r);
  const char* extra =
      "A:FILTER(C>REF(C,1),3);B:BARSLAST(CROSS(C,MA(C,5)));D:VALUEWHEN(C>O,H);E:SUM(V,0);"
      "F:HHV(H,BARSLAST(C>O)+1);G:MACD.DIF;";
  for (std::string name : {"MACD", "KDJ", "RSI", "DMI", "SAR", "CR", "EXTRA"}) {
    SCOPED_TRACE(name);
    auto c = name == "EXTRA" ? lib.CompileSource(extra, {}) : lib.Get(name);
    ASSERT_TRUE(c.program);
    Bars live = b;
    live.Resize(150);
    for (size_t i = 0; i < 150; ++i) {
      live.open[i] = b.open[i]; live.high[i] = b.high[i]; live.low[i] = b.low[i];
      live.close[i] = b.close[i]; live.vol[i] = b.vol[i]; live.date[i] = b.date[i];
    }
    Evaluator inc(c.program);
    // Updates build on a whole run, so one has to come first.
    inc.Run(live);
    // Every third step adds a bar, 13 in 40 steps, so live grows from 150 to 163 bars and stays
    // within the 200 of b.
    for (int step = 0; step < 40; ++step) {
      if (step % 3 == 2) {  // a new bar
        AppendNextBar(live, b);
      } else {  // a tick changes the last bar
        size_t l = live.Size() - 1;
        // Several ticks may hit the same bar. An update must work the last bar out again from the
        // state before it; feeding the tick into a state that already holds this bar would count
        // it twice in a running sum or filter.
        live.close[l] *= 1.01;
        live.high[l] = std::max(live.high[l], live.close[l]);
        live.vol[l] += 10;
      }
      inc.Update(live);
      EXPECT_TRUE(inc.LastWasIncremental());
      Evaluator full(c.program);
      full.Run(live);
      for (size_t o = 0; o < full.OutputCount(); ++o)
        ASSERT_TRUE(SameSeries({full.Output(o).begin(), full.Output(o).end()},
                               {inc.Output(o).begin(), inc.Output(o).end()}, 1e-9))
            << "output " << o << " step " << step;
    }
  }
  // Formulas that look ahead always recompute whole.
  auto look = Compile("A:REFX(C,1);");
  Evaluator ev(look.program);
  ev.Run(b);
  ev.Update(b);
  EXPECT_FALSE(ev.LastWasIncremental());
}

// An evaluator that let go of the bars its updates do not read gives the same last bars as
// a full run, update after update; a run afterwards gives whole lines again.
TEST(Incremental, UpdatesAfterLettingGoOfOldBarsEqualFullRuns) {
  Bars b = RandomBars(200, 7);
  FormulaLibrary lib;
  for (const auto& r : SystemFormulas()) lib.Add(r);
  // Sources, and system formulas by name.
  const char* formulas[] = {
      "DIF:=EMA(CLOSE,12)-EMA(CLOSE,26);DEA:=EMA(DIF,9);CROSS(DIF,DEA);",
      "A:REF(C,3)+REF(EMA(C,5),1);B:CROSS(MA(C,5),REF(C,2));D:SMA(C,V/1000+2,1);",
      "A:BARSLAST(CROSS(C,O));B:VALUEWHEN(C>O,H-L);D:DMA(C,0.3)*IF(C>O,1,-1);E:FILTER(C>REF(C,1),3);",
      "A:HHV(H,BARSLAST(C>O)+1);B:REF(C,BARSCOUNT(C)/50);D:COUNT(C>O,5)+SUM(V,0);E:MACD.DIF;",
      "A:MAX(C,O)/MIN(H,L)+DATE/1E8;B:SAR(10,2,20);D:C-CONST(C);",
      "MACD", "KDJ", "RSI", "DMI",
  };
  // A text with a semicolon is a source to compile; the others are names to fetch from the
  // library.
  for (const std::string f : formulas) {
    SCOPED_TRACE(f);
    auto c = f.find(';') == std::string::npos ? lib.Get(f) : lib.CompileSource(f, {});
    ASSERT_TRUE(c.program);
    Bars live = b;
    live.Resize(150);  // b's first 150 bars
    // Besides the last bar, this many before it must stay correct after each update, so four
    // values are compared below.
    constexpr size_t kBack = 3;
    Evaluator kept(c.program);
    kept.Run(live);
    kept.KeepForUpdates(kBack);
    // Beside it one that is handed only the last bars its updates read, where the formula
    // allows, as a caller keeping thousands of series does.
    Evaluator tail(c.program);
    tail.Run(live);
    tail.KeepForUpdates(kBack);
    const size_t reads = tail.UpdateReadsBack(kBack);
    // UpdateReadsBack counts bars before the last one, hence the + 1: a formula that reads 30 back
    // needs 31 of the 150 bars and lets 119 go. SIZE_MAX means there is no limit, and then the
    // tail evaluator is left out of the comparison.
    const size_t dropped = reads == SIZE_MAX ? 0 : live.Size() - (reads + 1);
    // Cuts the tail out of live afresh for each update. The dropped count stays fixed, so the tail
    // grows with new bars and bar positions still count from the start of the series. Dates are
    // not handed over, as formulas that read them have no limit on how far back they read.
    auto held = [&] {
      Bars h;
      h.dropped = dropped;
      for (auto column : {&Bars::open, &Bars::high, &Bars::low, &Bars::close, &Bars::vol, &Bars::amount})
        (h.*column).assign((live.*column).begin() + static_cast<std::ptrdiff_t>(dropped), (live.*column).end());
      return h;
    };
    for (int step = 0; step < 20; ++step) {
      if (step % 4 == 3) {  // a new bar
        AppendNextBar(live, b);
      } else {
        size_t l = live.Size() - 1;
        // Falls and rises alternate so that crossings and conditions on the last bar switch both
        // ways. High and low follow the close to keep the bar valid.
        live.close[l] *= step % 2 ? 1.02 : 0.97;
        live.high[l] = std::max(live.high[l], live.close[l]);
        live.low[l] = std::min(live.low[l], live.close[l]);
        live.vol[l] += 10;
      }
      kept.Update(live);
      // Letting go once more in the middle of the updates checks that it works on an evaluator
      // already cut down, not only straight after a run.
      if (step == 10) kept.KeepForUpdates(kBack);
      if (dropped > 0) {
        tail.Update(held());
        if (step == 10) tail.KeepForUpdates(kBack);
      }
      Evaluator full(c.program);
      full.Run(live);
      const size_t n = live.Size();
      for (size_t o = 0; o < full.OutputCount(); ++o) {
        const auto want = full.Output(o);
        for (const Evaluator* ev : {&kept, &tail}) {
          if (ev == &tail && dropped == 0) continue;
          const auto got = ev->Output(o);
          // The line keeps its full length although its old values are gone, so indexes from the
          // start still point at the same bars.
          ASSERT_EQ(got.size(), n);
          ASSERT_TRUE(SameSeries({want.end() - (kBack + 1), want.end()}, {got.end() - (kBack + 1), got.end()}, 1e-9))
              << "output " << o << " step " << step << (ev == &tail ? " on the last bars" : "");
        }
      }
    }
    if (dropped > 0) {  // a run from the first bar has none to start from
      tail.Run(held());
      EXPECT_EQ(tail.Size(), 0u);
    }
    kept.Run(live);
    Evaluator full(c.program);
    full.Run(live);
    for (size_t o = 0; o < full.OutputCount(); ++o)
      EXPECT_TRUE(SameSeries({full.Output(o).begin(), full.Output(o).end()},
                             {kept.Output(o).begin(), kept.Output(o).end()}))
          << "output " << o;
  }
}

// How far back an update reads the bars: through recursive filters, crossings and fixed
// references only; a window, the dates or another formula may read any.
TEST(Incremental, UpdatesReadTheBarsBackOnlyThroughFiltersCrossingsAndFixedReferences) {
  // Here back is how many bars before the last one the caller wants to read from the lines, and
  // reads is how many bars before the last one an update then needs. SIZE_MAX stands for no limit.
  const struct {
    const char* source;
    size_t back, reads;
  } cases[] = {
      {"DIF:=EMA(CLOSE,12)-EMA(CLOSE,26);DEA:=EMA(DIF,9);CROSS(DIF,DEA);", 0, 0},
      {"CROSS(C,REF(C,30));", 0, 30},
      {"CROSS(H*2-L,REF(H,30)+VOL/100);", 0, 30},
      {"C;", 5, 5},  // a line that is the bars' own column, read back by its reader
      {"EMA(C,5)>REF(O,2);", 1, 2},  // the line's own bars before are kept, not worked out again
      {"CROSS(C,MA(C,10));", 0, SIZE_MAX},
      {"C>REF(C,BARSLAST(C>O));", 0, SIZE_MAX},
      {"DATE>1200101 AND C>O;", 0, SIZE_MAX},
      {"SAR(10,2,20)<C;", 0, SIZE_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    auto compiled = Compile(c.source);
    ASSERT_TRUE(compiled.program);
    // The evaluator has not run: the answer follows from the program alone, so a caller can ask
    // before deciding how many bars to keep.
    EXPECT_EQ(Evaluator(compiled.program).UpdateReadsBack(c.back), c.reads);
  }
}

// A caller that keeps only the columns a program reads gets the same lines: every system
// formula on bars without the columns it does not name, and the bits a few functions name.
TEST(Incremental, OnlyTheColumnsAProgramReadsAreNeeded) {
  Bars b = RandomBars(300, 5);
  b.capital = 1e6;
  FormulaLibrary lib;
  for (const auto& r : SystemFormulas()) lib.Add(r);
  // Empties each column whose bit is not set. Close has no entry in the list and is kept, as are
  // the dates, which is why a formula on C and DATE below expects 0.
  auto without = [&](unsigned columns) {
    Bars kept = b;
    const std::pair<std::vector<double>*, unsigned> all[] = {{&kept.open, kColumnOpen}, {&kept.high, kColumnHigh},
                                                             {&kept.low, kColumnLow},   {&kept.vol, kColumnVol},
                                                             {&kept.amount, kColumnAmount}};
    for (const auto& [v, bit] : all)
      if (!(columns & bit)) v->clear();
    return kept;
  };
  for (const auto& r : SystemFormulas()) {
    SCOPED_TRACE(r.name);
    auto c = lib.Get(r.name);
    ASSERT_TRUE(c.program);
    ExpectSameLines(c.program, b, without(c.program->BarColumns()));
  }
  // The mask covers the columns read through a referenced formula too: KDJ.K needs high and low
  // though the source names neither. The masks are compared for equality, so asking for too many
  // columns fails as well.
  const struct {
    const char* source;
    unsigned columns;
  } cases[] = {
      {"C>REF(C,1) AND DATE>0;", 0},
      {"X:MACD.DIF;", 0},
      {"X:KDJ.K;", kColumnHigh | kColumnLow},
      {"O+AMOUNT;", kColumnOpen | kColumnAmount},
      {"SAR(10,2,20);", kColumnHigh | kColumnLow},
      {"ZHENGDANGFUDU(5)+HUANSHOULV(5);", kColumnHigh | kColumnLow | kColumnVol},
      {"BETWEENOPEN+BETWEENHIGH+BETWEENLOW+BETWEENVOL+BETWEENAMOUNT+BETWEENCLOSE;", kAllColumns},
  };
  for (const auto& k : cases) {
    auto c = lib.CompileSource(k.source, {});
    ASSERT_TRUE(c.program) << k.source;
    EXPECT_EQ(c.program->BarColumns(), k.columns) << k.source;
  }
}

// Likewise for the dates and times: every system formula that does not read them gives the
// same lines without them.
TEST(Incremental, DatesAreNeededOnlyWhereAProgramReadsThem) {
  Bars b = RandomBars(300, 6);
  b.capital = 1e6;
  FormulaLibrary lib;
  for (const auto& r : SystemFormulas()) lib.Add(r);
  Bars undated = b;
  undated.date.clear();
  undated.time.clear();
  for (const auto& r : SystemFormulas()) {
    SCOPED_TRACE(r.name);
    auto c = lib.Get(r.name);
    ASSERT_TRUE(c.program);
    // Formulas that do read dates are passed over, since without them their lines may differ.
    if (!c.program->ReadsDates()) ExpectSameLines(c.program, b, undated);
  }
  // Another period or another instrument is matched by date, so such a reference needs the dates
  // even if the formula never names them.
  const struct {
    const char* source;
    bool dates;
  } cases[] = {
      {"X:MACD.DIF;", false},
      {"MA(C,5)>REF(H,1);", false},
      {"C>REF(C,1) AND DATE>0;", true},
      {"HOUR*60+MINUTE;", true},
      {"BETWEENCLOSE;", true},
      {"A:MACD.DIF#WEEK;", true},
      {"D:\"CU2601$CLOSE\";", true},
  };
  for (const auto& k : cases) {
    auto c = lib.CompileSource(k.source, {});
    ASSERT_TRUE(c.program) << k.source;
    EXPECT_EQ(c.program->ReadsDates(), k.dates) << k.source;
  }
}

// One output worked out alone is its line of a full run to the bit, the others empty, and
// the evaluator runs every output again after it: every system formula, line by line, and
// formulas whose lines share filters, windows and another formula's line.
TEST(Incremental, OneOutputAloneIsItsLineOfAFullRun) {
  Bars b = RandomBars(300, 9);
  b.capital = 1e6;
  FormulaLibrary lib;
  for (const auto& r : SystemFormulas()) lib.Add(r);
  std::vector<std::string> formulas = {
      "A:EMA(C,5);B:SMA(C,6,1);D:EMA(A,3)+SMA(B,4,2);E:EMA(C,9);",
      "A:HHV(H,9);B:LLV(L,9);D:(C-B)/(A-B);",
      "A:LLV(L,9);B:HHV(H,9);",
      "A:MACD.DEA;B:KDJ.J+MACD.DIF;D:C;",
      "A:FILTER(C>REF(C,1),3);B:BARSLAST(CROSS(C,MA(C,5)));D:BACKSET(C>O,2);"};
  for (const auto& r : SystemFormulas()) formulas.push_back(r.name);
  for (const std::string& f : formulas) {
    SCOPED_TRACE(f);
    auto c = f.find(';') == std::string::npos ? lib.Get(f) : lib.CompileSource(f, {});
    ASSERT_TRUE(c.program);
    Evaluator full(c.program), one(c.program);
    full.Run(b);
    // Goes from the last output to the first on one evaluator, so anything left over from the line
    // before would show up in the next. The form o-- > 0 stops at zero without wrapping the
    // unsigned counter.
    for (size_t o = full.OutputCount(); o-- > 0;) {
      one.RunFor(o, b);
      const auto want = full.Output(o), got = one.Output(o);
      EXPECT_TRUE(SameSeries({want.begin(), want.end()}, {got.begin(), got.end()}, 0)) << "output " << o;
      for (size_t other = 0; other < full.OutputCount(); ++other)
        if (other != o) EXPECT_TRUE(one.Output(other).empty()) << o << " " << other;
    }
    Bars more = b;
    // The same seed makes the first 300 bars equal to b, so bar 300 carries the series on.
    AppendNextBar(more, RandomBars(301, 9));
    Evaluator longer(c.program);
    longer.Run(more);
    one.Update(more);  // after one line alone an update works out every line
    EXPECT_FALSE(one.LastWasIncremental());
    for (size_t o = 0; o < full.OutputCount(); ++o)
      EXPECT_TRUE(SameSeries({longer.Output(o).begin(), longer.Output(o).end()},
                             {one.Output(o).begin(), one.Output(o).end()}, 0))
          << "output " << o;
  }
}

TEST(Incremental, ResultCacheKeysAndUpdates) {
  Bars b = RandomBars(100, 9);
  auto c = Compile("A:EMA(C,N);", {ParamDef{"N", 1, 50, 10, 1}});
  ResultCache cache;
  // Starts as true so that the first check proves the cache wrote to it.
  bool inc = true;
  std::vector<double> p10 = {10}, p20 = {20};
  auto first = cache.Evaluate(c.program, "600000", b, p10, true, &inc);
  EXPECT_FALSE(inc);  // nothing cached yet
  b.close[99] += 1;
  auto second = cache.Evaluate(c.program, "600000", b, p10, true, &inc);
  EXPECT_TRUE(inc);
  EXPECT_NE(first[0][99], second[0][99]);
  // Only the last close was changed, so the value at the bar before must be exactly the same in
  // both results.
  EXPECT_EQ(first[0][98], second[0][98]);
  cache.Evaluate(c.program, "600000", b, p20, true, &inc);
  EXPECT_FALSE(inc);  // other parameters are another entry
  // Same program and parameters but another code: an entry taken from the first instrument would
  // pass for an update here.
  cache.Evaluate(c.program, "000001", b, p10, true, &inc);
  EXPECT_FALSE(inc);
}

TEST(Threads, EightThreadsGiveTheSingleThreadResults) {
  FormulaLibrary lib;
  for (const auto& r : SystemFormulas()) lib.Add(r);
  auto c = lib.CompileSource("A:MACD.DIF;B:KDJ.J;C1:SAR(10,2,20);D:COUNT(C>MA(C,20),10);", {});
  ASSERT_TRUE(c.program);
  std::vector<Bars> stocks;
  for (uint32_t s = 0; s < 32; ++s) stocks.push_back(RandomBars(400, s + 100));
  // Both are sized before the threads start. Each thread then fills only the entries of its own
  // stocks and the outer vector never moves, so no lock is needed.
  std::vector<std::vector<std::vector<double>>> single(stocks.size()), multi(stocks.size());
  for (size_t s = 0; s < stocks.size(); ++s) {
    Evaluator ev(c.program);
    ev.Run(stocks[s]);
    for (size_t o = 0; o < ev.OutputCount(); ++o) single[s].emplace_back(ev.Output(o).begin(), ev.Output(o).end());
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The thread number is captured by value because the loop changes t while the threads run.
    // Thread 0 takes stocks 0, 8, 16 and 24, and so on, so no stock belongs to two threads.
    threads.emplace_back([&, t] {
      Evaluator ev(c.program);
      // The evaluator goes round its stocks three times and keeps the last round, so the results
      // come from one that has been reused on other bars.
      for (int rep = 0; rep < 3; ++rep)
        for (size_t s = t; s < stocks.size(); s += 8) {
          ev.Run(stocks[s]);
          if (rep == 2)
            for (size_t o = 0; o < ev.OutputCount(); ++o) multi[s].emplace_back(ev.Output(o).begin(), ev.Output(o).end());
        }
    });
  }
  for (auto& th : threads) th.join();
  for (size_t s = 0; s < stocks.size(); ++s) {
    ASSERT_EQ(single[s].size(), multi[s].size());
    // A tolerance of 0 asks for identical values: sharing the program between threads may not
    // change even the rounding.
    for (size_t o = 0; o < single[s].size(); ++o) EXPECT_TRUE(SameSeries(single[s][o], multi[s][o], 0));
  }
}

TEST(Store, RoundTripCompilesToTheSameOutput) {
  std::vector<FormulaRecord> recs = SystemFormulas();
  recs[0].passwordHash = HashPassword("秘密");
  const std::string path = kr::test::TestRoot() + "/system.kfs";
  std::string err;
  ASSERT_TRUE(SaveStoreFile(path, recs, &err)) << err;
  std::vector<FormulaRecord> back;
  ASSERT_TRUE(LoadStoreFile(path, back, &err)) << err;
  ASSERT_EQ(back.size(), recs.size());
  EXPECT_TRUE(CheckPassword(back[0].passwordHash, "秘密"));
  // A password cut short must not match, and the stored hash may not contain the password's own
  // text.
  EXPECT_FALSE(CheckPassword(back[0].passwordHash, "秘"));
  EXPECT_EQ(back[0].passwordHash.find("秘密"), std::string::npos);
  const Bars b = RandomBars(150, 2);
  // Separate libraries, so a loaded formula that refers to another one finds the loaded version
  // and not the original.
  FormulaLibrary a, z;
  for (const auto& r : recs) a.Add(r);
  for (const auto& r : back) z.Add(r);
  for (size_t i = 0; i < recs.size(); ++i) {
    SCOPED_TRACE(recs[i].name);
    EXPECT_EQ(back[i].name, recs[i].name);
    EXPECT_EQ(back[i].notes, recs[i].notes);
    EXPECT_EQ(back[i].style, recs[i].style);
    ASSERT_EQ(back[i].params.size(), recs[i].params.size());
    auto pa = a.Get(recs[i].name), pz = z.Get(back[i].name);
    ASSERT_TRUE(pa.program && pz.program);
    Evaluator ea(pa.program), ez(pz.program);
    ea.Run(b);
    ez.Run(b);
    for (size_t o = 0; o < ea.OutputCount(); ++o)
      EXPECT_TRUE(SameSeries({ea.Output(o).begin(), ea.Output(o).end()}, {ez.Output(o).begin(), ez.Output(o).end()}, 0));
  }
}

// The one-record block a formula's archive form carries is written from views of its
// fields: it must be byte for byte what WriteStore gives, and read back only as one record.
TEST(Store, OneRecordBlockEqualsTheStoreOfThatRecord) {
  std::vector<FormulaRecord> cases = {SystemFormulas().front(), FormulaRecord{}, SystemFormulas().back()};
  cases[0].passwordHash = HashPassword("秘密");
  cases[0].notes = "说明\r\n第二行";
  cases[1].name = "X";  // no parameters, every text empty but the name
  cases[2].style = 0x8800001;
  cases[2].disabledPeriods = 0x30;
  cases[2].params.push_back({"中文", -1.5, 1e9, 0.25, 0.01});
  for (const FormulaRecord& r : cases) {
    SCOPED_TRACE(r.name);
    // The fields refer to r and to this vector instead of copying them, so both have to outlive
    // the call that writes the block.
    std::vector<ParamFields> params;
    for (const auto& p : r.params) params.push_back({p.name, p.minValue, p.maxValue, p.defValue, p.step});
    FormulaFields f{r.name,  r.wholeName,    r.type,       r.style,           r.description,
                    r.notes, r.paramGuide,   r.passwordHash, r.disabledPeriods, r.defaultPeriod,
                    params,  r.source};
    std::vector<uint8_t> block = {1, 2, 3};  // replaced, not appended to
    WriteStoreRecord(f, block);
    EXPECT_EQ(block, WriteStore({r}));
    FormulaRecord back;
    ASSERT_TRUE(ReadStoreRecord(block, back));
    // Writing the record read back and comparing bytes covers all stored fields at once, without
    // naming them.
    EXPECT_EQ(WriteStore({back}), block);
    // One bit flipped in the middle must be noticed and the block refused, wherever in the record
    // it falls.
    block[block.size() / 2] ^= 0x40;
    EXPECT_FALSE(ReadStoreRecord(block, back));
  }
  FormulaRecord back;
  // A store with no records or with two is valid as a store but not as a single record. A block
  // cut to nine bytes is refused too.
  EXPECT_FALSE(ReadStoreRecord(WriteStore({}), back));
  EXPECT_FALSE(ReadStoreRecord(WriteStore({cases[1], cases[1]}), back));
  const auto one = WriteStore({cases[1]});
  EXPECT_FALSE(ReadStoreRecord(std::span(one).first(9), back));
}

TEST(Store, DamagedBytesAreRefusedAndKeepWhatWasRead) {
  auto bytes = WriteStore(SystemFormulas());
  // Holds a marker record, so a failed read that clears or partly fills the result is caught at
  // the end.
  std::vector<FormulaRecord> out = {FormulaRecord{}};
  out[0].name = "KEEP";
  std::string err;
  // Cuts the store at nothing, within its first bytes, halfway and one byte short of the end. Each
  // must fail with a message.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{10}, bytes.size() / 2, bytes.size() - 1}) {
    EXPECT_FALSE(ReadStore(std::span(bytes).first(cut), out, &err)) << cut;
    EXPECT_FALSE(err.empty());
  }
  auto flipped = bytes;
  flipped[40] ^= 0x55;
  EXPECT_FALSE(ReadStore(flipped, out, &err));
  auto future = bytes;
  future[4] = 9;  // a later version
  EXPECT_FALSE(ReadStore(future, out, &err));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, "KEEP");
  EXPECT_TRUE(ReadStore(bytes, out, &err));
  // A successful read replaces the contents: the marker record is gone and the count is that of
  // the system set, not one more.
  EXPECT_EQ(out.size(), SystemFormulas().size());
}

}  // namespace
