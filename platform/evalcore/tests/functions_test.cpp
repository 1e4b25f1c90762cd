// Each built-in function over six hand-made bars; expected values worked out by hand.
// X is the close with bar 2 missing, to show how no value travels through each function.
#include <cmath>

#include "test_util.h"

using namespace evaltest;

namespace {

// BARSCOUNT counts from 1 and the tables from 0, so the bar where the count is 3 is the third
// column of each row. The := keeps X out of the outputs, which leaves the formula under test as
// the first one.
const char* const kX = "X:=IF(BARSCOUNT(C)=3,DRAWNULL,C);";

// Puts the definition of X in front of each formula, so a table can name X as if it were a
// built-in column. The cases are taken by value and handed back changed.
std::vector<Case> WithX(std::vector<Case> cases) {
  // The cases receive pointers from c_str(), so the joined text needs an owner that outlives this
  // call; the list grows with each use and is not cleared.
  static std::vector<std::string> keep;
  for (auto& c : cases) {
    keep.push_back(std::string(kX) + c.formula);
    c.formula = keep.back().c_str();
  }
  return cases;
}

// Windowed means have no value until the window is full, while the recursive ones start from the
// first close. SMA(C,3,1) weighs the new close by 1/3: bar 1 is (12 + 2*10)/3 = 32/3, and
// MEMA(C,3) must match it. EMA(C,3) weighs by 2/(3+1) = 1/2. WMA weighs the newest bar most: (1*10
// + 2*12 + 3*11)/6 = 67/6. DMA takes its weight per bar, so a weight of 1 on bar 3 gives the close
// itself, 13.
TEST(Functions, MovingAverages) {
  auto b = SixBars();
  RunTable({
      {"MA(C,3)", {N, N, 11, 12, 13, 14}},
      {"MA(C,1)", {10, 12, 11, 13, 15, 14}},
      {"MA(C,7)", {N, N, N, N, N, N}},
      {"MA(C,0)", {N, N, N, N, N, N}},
      {"EMA(C,3)", {10, 11, 11, 12, 13.5, 13.75}},
      {"SMA(C,3,1)", {10, 32.0 / 3, 97.0 / 9, 311.0 / 27, 1027.0 / 81, 3188.0 / 243}},
      {"MEMA(C,3)", {10, 32.0 / 3, 97.0 / 9, 311.0 / 27, 1027.0 / 81, 3188.0 / 243}},
      {"WMA(C,3)", {N, N, 67.0 / 6, 73.0 / 6, 82.0 / 6, 85.0 / 6}},
      {"WMA(C,9)", {N, N, N, N, N, N}},
      {"DMA(C,0.5)", {10, 11, 11, 12, 13.5, 13.75}},
      {"DMA(C,IF(C>12,1,0.5))", {10, 11, 11, 13, 15, 14}},
  }, b);
  // A missing bar: windows over it have no value; recursive filters restart after it.
  RunTable(WithX({
      {"MA(X,2)", {N, 11, N, N, 14, 14.5}},
      {"EMA(X,3)", {10, 11, N, 13, 14, 14}},
      {"SMA(X,2,1)", {10, 11, N, 13, 14, 14}},
  }), b);
  // The same over values that are no decimals (thirds), which the windows sum another way:
  // a missing bar still leaves its windows without a value, never counted as 0.
  RunTable({
      {"MA(REF(C,1)/3,2)", {N, N, 11.0 / 3, 23.0 / 6, 4, 14.0 / 3}},
      {"SUM(REF(C,1)/3,3)", {N, N, N, 11, 12, 13}},
      {"STDP(REF(C,1)/3,2)", {N, N, 1.0 / 3, 1.0 / 6, 1.0 / 3, 1.0 / 3}},
      {"MA(MA(C,2)/C,2)", {N, N, (11.0 / 12 + 11.5 / 11) / 2, (11.5 / 11 + 12.0 / 13) / 2, (12.0 / 13 + 14.0 / 15) / 2,
                           (14.0 / 15 + 14.5 / 14) / 2}},
  }, b);
}

TEST(Functions, References) {
  auto b = SixBars();
  // Short history is treated in two ways: HHV, LLV and COUNT work with the bars there are, while
  // SUM waits for a full window. For these four a period of 0 means from the first bar on.
  // FILTER(C>10,2) fires on bar 1, mutes bars 2 and 3, then fires on bar 4. SAR(2,10,20) starts at
  // the low 9 with extreme 13: 9 + 0.1*4 = 9.4, then 9.4 + 0.1*3.6 = 9.76; the new high 14 raises
  // the step to 0.2, giving 9.76 + 0.2*4.24 = 10.608, and there the step is capped.
  RunTable({
      {"REF(C,1)", {N, 10, 12, 11, 13, 15}},
      {"REF(C,0)", {10, 12, 11, 13, 15, 14}},
      {"REF(C,10)", {N, N, N, N, N, N}},
      {"REF(C,BARSCOUNT(C)-1)", {10, 10, 10, 10, 10, 10}},  // a period per bar
      {"REFX(C,2)", {11, 13, 15, 14, N, N}},
      {"HHV(C,3)", {10, 12, 12, 13, 15, 15}},
      {"HHV(C,0)", {10, 12, 12, 13, 15, 15}},
      {"HHV(C,20)", {10, 12, 12, 13, 15, 15}},
      {"LLV(C,3)", {10, 10, 10, 11, 11, 13}},
      {"LLV(C,0)", {10, 10, 10, 10, 10, 10}},
      {"HHVBARS(C,3)", {0, 0, 1, 0, 0, 1}},
      {"LLVBARS(C,3)", {0, 1, 2, 1, 2, 2}},
      {"SUM(C,3)", {N, N, 33, 36, 39, 42}},
      {"SUM(C,0)", {10, 22, 33, 46, 61, 75}},
      {"SUM(C,7)", {N, N, N, N, N, N}},
      {"COUNT(C>REF(C,1),3)", {0, 1, 1, 2, 2, 2}},
      {"COUNT(C>REF(C,1),0)", {0, 1, 1, 2, 3, 3}},
      {"VALUEWHEN(C>12,C)", {N, N, N, 13, 15, 14}},
      {"VALUEWHEN(C<12,O)", {9, 9, 12, 12, 12, 12}},
      {"BARSLAST(C<12)", {0, 1, 0, 1, 2, 3}},
      {"BARSLAST(C>12)", {N, N, N, 0, 0, 0}},
      {"BARSCOUNT(C)", {1, 2, 3, 4, 5, 6}},
      {"BARSCOUNT(MA(C,3))", {N, N, 1, 2, 3, 4}},
      {"BARSSINCE(C>11)", {N, 0, 1, 2, 3, 4}},
      {"FILTER(C>10,2)", {0, 1, 0, 0, 1, 0}},
      {"BACKSET(C>14,2)", {0, 0, 0, 1, 1, 0}},
      {"CONST(C)", {14, 14, 14, 14, 14, 14}},
      {"SAR(2,10,20)", {N, 9, 9.4, 9.76, 10.608, 11.6864}},
      {"SAR(9,10,20)", {N, N, N, N, N, N}},
  }, b);
  // HHV skips the hole, and SUM with period 0 carries 22 across it and goes on to 35. SUM with
  // period 2 loses both windows that touch the hole, and REF moves the hole one bar later.
  RunTable(WithX({
      {"HHV(X,2)", {10, 12, 12, 13, 15, 15}},
      {"SUM(X,2)", {N, 22, N, N, 28, 29}},
      {"SUM(X,0)", {10, 22, 22, 35, 50, 64}},
      {"REF(X,1)", {N, 10, 12, N, 13, 15}},
  }), b);
}

// Comparisons and NOT pass a missing value on, but AND, OR and the functions that read a condition
// take it as false. A cross needs the bar before to be at or below the line: C ties with its mean
// on bar 2 and crosses on bar 3. LONGCROSS is stricter, since the tie with 12 on bar 1 spoils
// LONGCROSS(C,12,2). LAST(C>10,3,1) looks from three bars back to one bar back, so bar 4 tests
// bars 1 to 3.
TEST(Functions, Logic) {
  auto b = SixBars();
  RunTable({
      {"CROSS(C,12)", {0, 0, 0, 1, 0, 0}},
      {"CROSS(C,MA(C,3))", {0, 0, 0, 1, 0, 0}},
      {"LONGCROSS(C,11.5,1)", {0, 1, 0, 1, 0, 0}},
      {"LONGCROSS(C,12,2)", {0, 0, 0, 0, 0, 0}},
      {"EVERY(C>REF(C,1),2)", {0, 0, 0, 0, 1, 0}},
      {"EVERY(C>0,9)", {0, 0, 0, 0, 0, 0}},
      {"EXIST(C>REF(C,1),2)", {0, 1, 1, 1, 1, 1}},
      {"LAST(C>10,3,1)", {0, 0, 0, 0, 1, 1}},
      {"LAST(C>9,0,1)", {0, 1, 1, 1, 1, 1}},
      {"IF(C>12,1,2)", {2, 2, 2, 1, 1, 1}},
      {"IFF(C>12,1,2)", {2, 2, 2, 1, 1, 1}},
      {"BETWEEN(C,11,13)", {0, 1, 1, 1, 0, 0}},
      {"BETWEEN(C,13,11)", {0, 1, 1, 1, 0, 0}},
      {"NOT(C>12)", {1, 1, 1, 0, 0, 0}},
      {"NOT C>12", {1, 1, 1, 0, 0, 0}},
      {"NOT(MA(C,3)>11)", {N, N, 1, 0, 0, 0}},
      {"C>11 AND MA(C,3)>0", {0, 0, 0, 1, 1, 1}},
      {"C>11 OR MA(C,3)>0", {0, 1, 1, 1, 1, 1}},
      {"C>11 && C<14", {0, 1, 0, 1, 0, 0}},
      {"C=12 || C<>12", {1, 1, 1, 1, 1, 1}},
      {"C!=12", {1, 0, 1, 1, 1, 1}},
      {"MA(C,3)>=12", {N, N, 0, 1, 1, 1}},
  }, b);
  // A condition with no value picks the second branch, so bar 2 gives 0 and not a missing value.
  RunTable(WithX({
      {"IF(X>11,X,0)", {0, 12, 0, 13, 15, 14}},
  }), b);
}

// Results outside a function's domain, such as the root of -1, the logarithm of 0 or a division by
// 0, have no value. ROUND takes halves away from zero (2.5 to 3, -2.5 to -3), while INTPART cuts
// toward zero. Powers group from the right, so 2^3^2 is 2^9 = 512, and they bind tighter than the
// sign, so -2^2 is -4.
TEST(Functions, ArithmeticAndMath) {
  auto b = SixBars();
  const double e = std::exp(1.0);
  RunTable({
      {"ABS(C-12)", {2, 0, 1, 1, 3, 2}},
      {"MAX(C,12)", {12, 12, 12, 13, 15, 14}},
      {"MIN(C,12)", {10, 12, 11, 12, 12, 12}},
      {"MAX(C,MA(C,3))", {N, N, 11, 13, 15, 14}},
      {"SQRT(C-11)", {N, 1, 0, std::sqrt(2.0), 2, std::sqrt(3.0)}},
      {"POW(C-11,2)", {1, 1, 0, 4, 16, 9}},
      {"(C-11)^2", {1, 1, 0, 4, 16, 9}},
      {"LN(C-11)", {N, 0, N, std::log(2.0), std::log(4.0), std::log(3.0)}},
      {"LOG(C*10)", {2, std::log10(120.0), std::log10(110.0), std::log10(130.0), std::log10(150.0), std::log10(140.0)}},
      {"EXP(C-11)", {1 / e, e, 1, e * e, e * e * e * e, e * e * e}},
      {"ROUND(C/4)", {3, 3, 3, 3, 4, 4}},
      {"ROUND(-C/4)", {-3, -3, -3, -3, -4, -4}},
      {"INTPART(C/4)", {2, 3, 2, 3, 3, 3}},
      {"INTPART(-C/4)", {-2, -3, -2, -3, -3, -3}},
      {"MOD(C,4)", {2, 0, 3, 1, 3, 2}},
      {"MOD(C,0)", {N, N, N, N, N, N}},
      {"SIGN(C-12)", {-1, 0, -1, 1, 1, 1}},
      {"C/(C-12)", {-5, N, -11, 13, 5, 7}},
      {"1/(C-C)", {N, N, N, N, N, N}},
      {"DRAWNULL", {N, N, N, N, N, N}},
      {"DRAWNULL+C", {N, N, N, N, N, N}},
      {"1+2*3-C", {-3, -5, -4, -6, -8, -7}},
      {"2^3^2+0*C", {512, 512, 512, 512, 512, 512}},
      {"-2^2+0*C", {-4, -4, -4, -4, -4, -4}},
      {"(1+2)*3+0*C", {9, 9, 9, 9, 9, 9}},
      {"-C", {-10, -12, -11, -13, -15, -14}},
  }, b);
}

TEST(Functions, Statistics) {
  auto b = SixBars();
  // Population variances of the windows: 10, 12, 11 has mean 11 and squares 1 + 1 + 0 = 2, over 3;
  // 11, 13, 15 has 4 + 0 + 4 = 8, over 3. STD and VAR divide by 2 instead, giving variances 1 and
  // 4, and so have no value for a period of 1. FORCAST is the fitted line at the newest bar: 11 +
  // 0.5 = 11.5.
  const double t = 2.0 / 3, f = 8.0 / 3;
  RunTable({
      {"STD(C,3)", {N, N, 1, 1, 2, 1}},
      {"STDP(C,3)", {N, N, std::sqrt(t), std::sqrt(t), std::sqrt(f), std::sqrt(t)}},
      {"VAR(C,3)", {N, N, 1, 1, 4, 1}},
      {"VARP(C,3)", {N, N, t, t, f, t}},
      {"AVEDEV(C,3)", {N, N, t, t, 4.0 / 3, t}},
      {"DEVSQ(C,3)", {N, N, 2, 2, 8, 2}},
      {"SLOPE(C,3)", {N, N, 0.5, 0.5, 2, 0.5}},
      {"FORCAST(C,3)", {N, N, 11.5, 12.5, 15, 14.5}},
      {"STD(C,1)", {N, N, N, N, N, N}},
      {"STD(C,10)", {N, N, N, N, N, N}},
  }, b);
  RunTable(WithX({
      {"STD(X,2)", {N, std::sqrt(2.0), N, N, std::sqrt(2.0), std::sqrt(0.5)}},
  }), b);
}

TEST(Functions, DataAndTime) {
  auto b = SixBars();
  // PERIOD reads this setting back as 4. Of the finance entries only number 7 is filled here,
  // which is why FINANCE(8) is expected to have no value.
  b.period = kr::eval::kPeriodMin30;
  b.capital = 1000;
  b.finance[7] = 3.5;
  RunTable({
      {"O+H+L", {29, 35, 34, 38, 43, 43}},
      {"OPEN-HIGH+LOW", {7, 9, 10, 10, 11, 13}},
      {"V/AMO*10", {1, 200.0 / 240, 150.0 / 165, 300.0 / 390, 250.0 / 375, 100.0 / 140}},
      {"VOL+AMOUNT", {1100, 2600, 1800, 4200, 4000, 1500}},
      {"YEAR", {2017, 2017, 2017, 2017, 2017, 2017}},
      {"MONTH", {3, 3, 3, 3, 3, 3}},
      {"DAY", {1, 2, 3, 4, 5, 6}},
      {"DATE-20170300", {1, 2, 3, 4, 5, 6}},
      {"TIME", {930, 1000, 1030, 1100, 1130, 1300}},
      {"HOUR", {9, 10, 10, 11, 11, 13}},
      {"MINUTE", {30, 0, 30, 0, 30, 0}},
      {"PERIOD", {4, 4, 4, 4, 4, 4}},
      {"CAPITAL", {1000, 1000, 1000, 1000, 1000, 1000}},
      {"FINANCE(7)", {3.5, 3.5, 3.5, 3.5, 3.5, 3.5}},
      {"FINANCE(8)", {N, N, N, N, N, N}},
  }, b);
}

TEST(Functions, DrawingPositions) {
  auto b = SixBars();
  // A drawing function's main values are its positions where the condition holds.
  RunTable({
      {"DRAWTEXT(C>12,L,\"卖\")", {N, N, N, 12, 13, 13}},
      {"DRAWICON(C>12,H,1)", {N, N, N, 14, 16, 15}},
      {"POLYLINE(C>12,C)", {N, N, N, 13, 15, 14}},
      {"PARTLINE(C<12,C)", {10, N, 11, N, N, N}},
      {"DRAWNUMBER(C>14,H,C)", {N, N, N, N, 16, N}},
      {"STICKLINE(C>O,C,O,1,0)", {10, 12, N, 13, 15, N}},
      {"DRAWLINE(C<11,L,C>14,H,0)", {9, N, N, N, N, N}},
  }, b);
  // Covers what the table above does not look at: the second price of a stick, and the kind,
  // width, text and colour kept with each output. Outputs are numbered in the order of their
  // statements.
  auto r = kr::eval::Compile("STICKLINE(C>O,C,O,2,1);DRAWTEXT(C>14,H,\"高\"),COLORRED;");
  ASSERT_TRUE(r.program);
  kr::eval::Evaluator ev(r.program);
  ev.Run(b);
  // The second series holds the stick's other end, the open, and is missing on bars 2 and 5, where
  // the close is not above the open.
  auto second = ev.Output2(0);
  EXPECT_TRUE(SameSeries({9, 11, N, 12, 14, N}, {second.begin(), second.end()}));
  EXPECT_EQ(r.program->Outputs()[0].kind, kr::eval::DrawKind::StickLine);
  EXPECT_EQ(r.program->Outputs()[0].thick, 2);
  EXPECT_EQ(r.program->Outputs()[1].kind, kr::eval::DrawKind::Text);
  EXPECT_EQ(r.program->Outputs()[1].text, "高");
  // Red sits in the lowest byte of the colour number.
  EXPECT_EQ(r.program->Outputs()[1].color, 0x0000FF);
}

TEST(Functions, ReportAndHostFunctions) {
  auto b = SixBars();
  b.capital = 1000;
  // Worked on the first bar with a value: (12-10)/10 is 20 percent; volumes 100 + 200 over capital
  // 1000 is 30 percent; the two-bar range 13 - 10 over the close two bars back, 10, is 30 percent.
  // With no interval set, the BETWEEN functions span the whole series: last close 14 less first
  // open 9.
  RunTable({
      {"ZHANGDIEFUDU(1)", {N, 20, -100.0 / 12, 200.0 / 11, 200.0 / 13, -100.0 / 15}},
      {"HUANSHOULV(2)", {N, 30, 35, 45, 55, 35}},
      {"ZHENGDANGFUDU(2)", {N, N, 3.0 / 10 * 100, 4.0 / 12 * 100, 4.0 / 11 * 100, 3.0 / 13 * 100}},
      {"BETWEENCLOSE-BETWEENOPEN+0*C", {5, 5, 5, 5, 5, 5}},
  }, b);
  // Both ends are included, so the interval covers bars 1 to 3: volume 200 + 150 + 300 = 650,
  // opening at 11 and closing at 13.
  b.intervalBegin = 20170302;
  b.intervalEnd = 20170304;
  RunTable({
      {"BETWEENOPEN", {11, 11, 11, 11, 11, 11}},
      {"BETWEENCLOSE", {13, 13, 13, 13, 13, 13}},
      {"BETWEENLOW", {10, 10, 10, 10, 10, 10}},
      {"BETWEENHIGH", {14, 14, 14, 14, 14, 14}},
      {"BETWEENVOL", {650, 650, 650, 650, 650, 650}},
      {"BETWEENAMOUNT", {7950, 7950, 7950, 7950, 7950, 7950}},
      {"BETWEENBEGINDATE", {20170302, 20170302, 20170302, 20170302, 20170302, 20170302}},
      {"BETWEENENDDATE", {20170304, 20170304, 20170304, 20170304, 20170304, 20170304}},
      {"BK_NUM", {N, N, N, N, N, N}},  // no host attached
  }, b);
  // The turnover divides by the capital, so without a capital it has no value on any bar.
  b.capital = kr::eval::kNoValue;
  RunTable({{"HUANSHOULV(1)", {N, N, N, N, N, N}}}, b);
  // Attached after the earlier table has shown BK_NUM without a host. The -1 would reveal a call
  // whose argument did not arrive, and a name the host does not know comes back as no value.
  b.hostValue = [](const std::string& name, std::span<const double> args) {
    if (name == "QIANGDU") return args.empty() ? -1.0 : args[0] * 2;
    return name == "BK_NUM" ? 42.0 : kr::eval::kNoValue;
  };
  RunTable({
      {"BK_NUM", {42, 42, 42, 42, 42, 42}},
      {"QIANGDU(5)", {10, 10, 10, 10, 10, 10}},
      {"BK_VOL", {N, N, N, N, N, N}},
  }, b);
}

// After the turn the stop falls toward the lowest low: bar 3 is 12 - 0.1*(12-9) = 11.7, then the
// new low 7 raises the step to 0.2 and bar 4 is 11.7 - 0.2*(11.7-7) = 10.76.
TEST(Functions, SarTurnsWhenPriceCrossesIt) {
  kr::eval::Bars b;
  b.Resize(5);
  b.high = {10, 12, 11, 9, 8};
  b.low = {9, 10, 9, 7, 6};
  b.close = {9.5, 11, 10, 8, 7};
  // Up from bar 1 (stop 9, extreme 12); bar 2's low 9 breaks 9.3: down, stop at the extreme 12.
  RunTable({{"SAR(2,10,20)", {N, 9, 12, 11.7, 10.76}}}, b);
}

TEST(Functions, EveryFunctionHasEditorTexts) {
  for (const auto& f : kr::eval::Functions()) {
    SCOPED_TRACE(f.name);
    EXPECT_STRNE(f.description, "");
    // Searching backwards from position 0 can match at the start alone, so this asks that the
    // template begin with the function's name.
    EXPECT_EQ(std::string(f.templ).rfind(f.name, 0), 0u);
    EXPECT_STRNE(kr::eval::CategoryName(f.category), "");
  }
  // A fixed list of names, because the loop above would still pass if a function dropped out of
  // the table.
  for (const char* name : {"MA", "EMA", "SMA", "WMA", "DMA", "MEMA", "REF", "REFX", "HHV", "LLV",
                           "HHVBARS", "LLVBARS", "SUM", "COUNT", "EVERY", "EXIST", "CROSS",
                           "LONGCROSS", "IF", "IFF", "BETWEEN", "VALUEWHEN", "BARSLAST",
                           "BARSCOUNT", "BARSSINCE", "FILTER", "BACKSET", "ABS", "MAX", "MIN",
                           "SQRT", "POW", "LN", "LOG", "EXP", "ROUND", "INTPART", "MOD", "SIGN",
                           "STD", "STDP", "VAR", "VARP", "AVEDEV", "DEVSQ", "SLOPE", "FORCAST",
                           "LAST", "CONST", "DRAWNULL", "DRAWTEXT", "DRAWICON", "DRAWLINE",
                           "STICKLINE", "POLYLINE", "PARTLINE", "DRAWNUMBER"})
    EXPECT_NE(kr::eval::FindFunction(name), nullptr) << name;
}

}  // namespace

namespace {

// The window extremes keep the previous bar's extreme and rescan only when it leaves the
// window; a long series with holes, ties and runs in both directions checks that against a
// plain scan, for full runs and for a last-bar update.
TEST(Functions, WindowExtremesOnALongSeries) {
  kr::eval::Bars b;
  unsigned seed = 7;
  for (int i = 0; i < 300; ++i) {
    // Unsigned arithmetic wraps, so the fixed seed gives the same series on each run.
    seed = seed * 1103515245u + 12345u;
    // Whole numbers from 90 to 160: noise of -10 to 10 over slopes that fall for 50 bars and then
    // rise for 50. Whole steps make ties common.
    double v = 100 + static_cast<int>((seed >> 16) % 21) - 10 + (i / 50 % 2 ? i % 50 : 50 - i % 50);
    // The 15-bar hole empties windows of up to 14 bars completely, where the expected extreme is
    // itself missing.
    if (i % 37 == 5 || (i >= 120 && i < 135)) v = N;  // holes, one longer than some windows
    b.close.push_back(v);
  }
  b.open = b.high = b.low = b.close;
  b.vol = b.amount = std::vector<double>(300, 1);
  // The reference rescans each window from scratch, skips missing closes and starts at bar 0 when
  // n is 0 or the history is short.
  auto scan = [&](bool hi, int n) {
    std::vector<double> want;
    for (int i = 0; i < 300; ++i) {
      double best = N;
      for (int j = n <= 0 ? 0 : std::max(0, i - n + 1); j <= i; ++j)
        if (!std::isnan(b.close[j]) && (std::isnan(best) || (hi ? b.close[j] > best : b.close[j] < best)))
          best = b.close[j];
      want.push_back(best);
    }
    return want;
  };
  for (int n : {1, 2, 5, 9, 14, 40, 0}) {
    for (bool hi : {true, false}) {
      std::string f = std::string(hi ? "HHV" : "LLV") + "(C," + std::to_string(n) + ")";
      SCOPED_TRACE(f);
      EXPECT_TRUE(SameSeries(scan(hi, n), First(f, b)));
    }
  }
  // Both extremes in one formula, then the last bar rising above the window's high.
  auto r = kr::eval::Compile("A:HHV(H,9)-LLV(L,9);", {});
  ASSERT_TRUE(r.program);
  kr::eval::Evaluator ev(r.program);
  ev.Run(b);
  // The low stays as it was, so only the HHV half of the formula should move.
  b.close.back() = b.high.back() = 1000;
  ev.Update(b);
  // Without this check an update that quietly recalculated everything would pass the comparison
  // below without testing the kept extremes.
  EXPECT_TRUE(ev.LastWasIncremental());
  kr::eval::Evaluator full(r.program);
  full.Run(b);
  std::vector<double> a(ev.Output(0).begin(), ev.Output(0).end()), w(full.Output(0).begin(), full.Output(0).end());
  EXPECT_TRUE(SameSeries(w, a));
  // Lows are at most 160, so the result is at least 840; an old high left in place could give no
  // more than 70.
  EXPECT_GT(a.back(), 800);  // the new high counts
}

}  // namespace
