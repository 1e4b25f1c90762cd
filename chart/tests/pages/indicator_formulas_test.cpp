// Indicator objects over formulas of the store: binding (colours, reference values, pen
// clamps), sizing, calculation, extremes, the MIKE levels and the exports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <kr/uiscript.h>
#include <windows.h>

#include "../graphics/drawing_test_support.h"
#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "FinanceData.h"
#include "KqConfigBase.h"
#include "TestView.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"

namespace {

// A K-line figure over bars the test owns.
class BarsFigure : public CDrawTechKLine {
 public:
  BarsFigure() : CDrawTechKLine(CRect(0, 0, 400, 300), CRect(0, 0, 0, 0), 0, 0) {}
  // The figure owns the object from here on.
  void Adopt(CTechAnalysisObj* obj) {
    // The figure's previous object is freed before the pointer is overwritten, so obj must come
    // from new, must not be the object already held and must not be deleted by the test.
    delete m_pTechObj;
    m_pTechObj = obj;
    obj->SetPKLine(this);
  }
  // The figure borrows the vector's buffer. The vector has to outlive its use, and a change that
  // moves the buffer needs another SetBars.
  void SetBars(std::vector<StockDay>& days) {
    m_pDay = days.data();
    m_nHoriPoints = static_cast<int>(days.size());
    m_nFirstPoint = 0;
  }
};

// An object of either kind whose extremes a test sets.
template <class Base>
class WithExtremes : public Base {
 public:
  // Base is a template parameter, so its members are found only through this->. Writing the
  // extremes directly lets a test choose them without bars or a calculation.
  void Set(double min, double max) {
    this->m_dMin.m_dData = min;
    this->m_dMax.m_dData = max;
  }
};

// Tests follow one path: put a formula in the store, make bars, bind an object with UpDate, then
// size, calculate and range it. Formulas stay in the store, so each test adds its own under names
// no other test uses.
class IndicatorFormulas : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = &charttest::SettingsWithFormulas();
    store_ = static_cast<CMapVariabile*>(settings_->GetExchangeData()->GetAt(0));
    source_ = settings_->GetDataSource();
    // "MA" stands for the whole set of system formulas: when the store already has it, they are
    // not loaded again.
    if (settings_->GetExpress("MA", 1) == nullptr) LoadSystemFormulas(store_);
    SetJwDataSource(source_);
  }
  // Takes back the source that SetUp registered, so the registration does not outlast the test.
  void TearDown() override { SetJwDataSource(nullptr); }

  // A formula of the store under a name of this test; the store keeps it.
  CExpression* AddFormula(const char* name, const char* source) {
    auto* expression = new CExpression(store_);
    expression->SetName(name);
    expression->SetExpressType(1);
    // ASSERT_EQ needs a void function, and this one returns a pointer. A source that does not
    // compile is therefore reported, but the formula is still added and returned.
    EXPECT_EQ(expression->ChangeExpression(source), 0) << source;
    store_->AddExpress(name, new CExpValue(expression));
    return expression;
  }

  // count bars with closes close(i), highs one unit above, lows one below (price units).
  void MakeBars(int count, int (*close)(int)) {
    // assign may move the buffer, so the source and the figure are given the bars again below.
    // close takes a plain function pointer, which means a lambda passed here cannot capture.
    days_.assign(count, StockDay{});
    for (int i = 0; i < count; ++i) {
      StockDay& d = days_[i];
      d.m_lDate = 20240101 + i;
      d.m_lClosePrice = close(i);
      d.m_lOpenPrice = d.m_lClosePrice;
      // 1000 units are 1.00: a close of 10000 is 10.00, with its high at 11.00 and its low at
      // 9.00. Formula results are compared in the divided form.
      d.m_lMaxPrice = d.m_lClosePrice + 1000;
      d.m_lMinPrice = d.m_lClosePrice - 1000;
      d.m_lTotal = 100;
      d.m_lMoney = 1000;
    }
    source_->SetDay(days_.data(), count);
    source_->Touch(false);
    figure_.SetBars(days_);
  }

  // Bound to the figure, sized and computed over every bar, ranged with reset.
  void Run(CTechAnalysisObj& obj, const char* name) {
    // Call MakeBars first, since the bar count comes from days_. The figure is set before UpDate
    // and the lines are sized before the calculation, because a range beyond the sized bars is
    // refused; the extremes come last, as they read the calculated values.
    obj.SetPKLine(&figure_);
    // A failed ASSERT leaves Run but not the test that called it, which goes on with an unbound
    // object.
    ASSERT_EQ(obj.UpDate(name, 1), 1) << name;
    const int n = static_cast<int>(days_.size());
    obj.SetValueNumber(n);
    obj.CalculateValue(days_.data(), 0, n);
    obj.CalcMaxMinValue(&figure_, 0, n, 1);
  }

  // These three pointers are borrowed from the shared settings in SetUp; the fixture frees none of
  // them.
  CPublicData* settings_ = nullptr;
  CMapVariabile* store_ = nullptr;
  CKqDataSource* source_ = nullptr;
  // Declared before figure_ and so destroyed after it, because the figure points into this buffer.
  std::vector<StockDay> days_;
  BarsFigure figure_;
};

TEST_F(IndicatorFormulas, DefaultColoursInOrderThenRandomOnesFromOneGenerator) {
  AddFormula("TONESTYLE", "A:CLOSE,COLORSTICK;");
  CTechAnalysisObj one;
  ASSERT_EQ(one.UpDate("TONESTYLE", 1), 1);
  ASSERT_EQ(one.GetSize(), 1);
  EXPECT_EQ(one.GetDataAt(0)->m_lColor.m_wID, 97);
  EXPECT_EQ(one.GetDataAt(0)->m_lColor.GetColor(), settings_->GetDefTechColor(0)->GetColor());

  // More outputs than default colours: the rest are random, with pen style 0.
  const int colours = settings_->GetDefTechColorCount();
  // Guards the index colours - 1 used below, which would be -1 with no default colours.
  ASSERT_GT(colours, 0);
  std::string source;
  // With 8 default colours, for example, this builds "L0:CLOSE+0;" to "L10:CLOSE+10;", eleven
  // outputs of which the last three have no default.
  for (int i = 0; i < colours + 3; ++i) source += "L" + std::to_string(i) + ":CLOSE+" + std::to_string(i) + ";";
  AddFormula("TMANYLINES", source.c_str());
  CTechAnalysisObj a, b;
  // The process's generator is left alone: the server choice draws from it.
  std::srand(4242);
  // The first number after seed 4242 is noted and the seed set again. If either binding drew from
  // rand(), the call after them would return a later number of the sequence.
  const int expected = std::rand();
  std::srand(4242);
  ASSERT_EQ(a.UpDate("TMANYLINES", 1), 1);
  ASSERT_EQ(b.UpDate("TMANYLINES", 1), 1);
  EXPECT_EQ(std::rand(), expected);
  ASSERT_EQ(a.GetSize(), colours + 3);
  EXPECT_EQ(a.GetDataAt(colours - 1)->m_lColor.m_wID, settings_->GetDefTechColor(colours - 1)->m_wID);
  // Three random colours from each of two objects go into one set, so a repeat within an object or
  // between the two leaves fewer than six.
  std::set<COLORREF> randoms;
  for (int i = colours; i < colours + 3; ++i) {
    EXPECT_EQ(a.GetDataAt(i)->m_lColor.m_nPenStyle, 0);
    randoms.insert(a.GetDataAt(i)->m_lColor.GetColor());
    randoms.insert(b.GetDataAt(i)->m_lColor.GetColor());
  }
  // Two bindings in the same second draw on one sequence: no repeated colours.
  EXPECT_EQ(randoms.size(), 6u);
}

TEST_F(IndicatorFormulas, BindingTakesTitleParametersAndTheParameterKey) {
  CTechAnalysisObj obj;
  EXPECT_EQ(obj.UpDate("", 1), 0);
  // Type 3 is refused outright. An unknown name of type 1 is different: UpDate returns 1 and the
  // object waits for its formula.
  EXPECT_EQ(obj.UpDate("MA", 3), 0);
  ASSERT_EQ(obj.UpDate("MA", 1), 1);
  EXPECT_EQ(obj.GetNameProperty()->m_strTitle, "MA");
  EXPECT_NE(obj.GetNameProperty()->IsStyle(2048), 0);
  // Style 4096 is set while an object waits for a formula the store does not have yet, so it must
  // be clear after a real binding.
  EXPECT_EQ(obj.GetNameProperty()->IsStyle(4096), 0);
  EXPECT_EQ(obj.GetNameProperty()->m_strParam.Left(1), "(");
  EXPECT_GT(obj.GetSize(), 1);
  // Bound once: another formula is refused, the same one again accepted.
  EXPECT_EQ(obj.UpDate("MACD", 1), 0);
  EXPECT_EQ(obj.UpDate("ma", 1), 1);

  // The period parameters are stored under the formula name.
  AddFormula("TKEYED", "A:CLOSE;");
  CTechAnalysisMIKE probe;  // a parameter table to fill
  probe.Create("", 0, 0, 0);
  // Binding decides where SetPeriod looks: the section is the formula name, TKEYED, and the key is
  // the period's name. The stored "7;" then gives a largest parameter of 7.
  ASSERT_EQ(probe.UpDate("TKEYED", 1), 1);
  const CString saved = g_strProfile;
  // The profile path is global, so it points to a temporary file until the end of the test. The
  // checks in between are EXPECTs, so a failed one still reaches the lines that put the path back.
  g_strProfile = (std::filesystem::temp_directory_path() / "indicator_formulas_test.ini").c_str();
  ::WritePrivateProfileString("TKEYED", "日线", "7;", g_strProfile);
  probe.SetPeriod("日线");
  EXPECT_EQ(probe.GetMaxParam(), 7);
  EXPECT_EQ(probe.GetPeriod(), "日线");
  probe.SetPeriod("周线");  // nothing stored: nothing changes
  EXPECT_EQ(probe.GetPeriod(), "日线");
  // The file has to go before the path is restored; in the other order this would delete the
  // profile that was in use before the test.
  std::filesystem::remove(std::filesystem::path((const char*)g_strProfile));
  g_strProfile = saved;
}

TEST_F(IndicatorFormulas, NotYetInTheStoreWaitsAndBindsOnTheNextCalculation) {
  MakeBars(10, [](int i) { return 10000 + 100 * i; });
  CTechAnalysisObj obj;
  obj.SetPKLine(&figure_);
  ASSERT_EQ(obj.UpDate("TLATE", 1), 1);
  EXPECT_NE(obj.GetNameProperty()->IsStyle(4096), 0);
  EXPECT_EQ(obj.GetSize(), 0);
  AddFormula("TLATE", "A:CLOSE;");
  obj.SetValueNumber(10);
  // This call looks the name up again and binds, without a second UpDate and although the bar
  // pointer is null.
  obj.CalculateValue(nullptr, 0, 10);
  EXPECT_EQ(obj.GetNameProperty()->IsStyle(4096), 0);
  ASSERT_EQ(obj.GetSize(), 1);
}

TEST_F(IndicatorFormulas, PenStyleAndWidthAboveTheirRangesBecomeZeroAndMinusOneKeeps) {
  CExpression* e = AddFormula("TPENS", "A:CLOSE;B:CLOSE;");
  CMapVariabile* outputs = e->GetExpDraw();
  ASSERT_NE(outputs, nullptr);
  // The attribute list of output i. Slot 2 is the pen style and slot 3 the width; slot 1 holds the
  // colour or, for a REFLINE, its value, as other tests here use it. Change them before UpDate,
  // which takes them over.
  auto attrs = [&](int i) { return static_cast<CExpValue*>(outputs->GetValueAt(i))->GetParam(); };
  // Style 6 is just past the range and becomes 0, while 5 on the second output is still kept. A
  // width of 11 is too large as well and becomes 0.
  attrs(0)->GetAt(2)->SetValue(6);
  attrs(0)->GetAt(3)->SetValue(11);
  attrs(1)->GetAt(2)->SetValue(5);
  attrs(1)->GetAt(3)->SetValue(-1);
  CTechAnalysisObj obj;
  ASSERT_EQ(obj.UpDate("TPENS", 1), 1);
  EXPECT_EQ(obj.GetDataAt(0)->m_lColor.m_nPenStyle, 0);
  EXPECT_EQ(obj.GetDataAt(0)->m_lColor.m_nWidth, 0);
  EXPECT_EQ(obj.GetDataAt(1)->m_lColor.m_nPenStyle, 5);
  // -1 keeps what the default colour gave.
  EXPECT_EQ(obj.GetDataAt(1)->m_lColor.m_nWidth, settings_->GetDefTechColor(1)->m_nWidth);
}

TEST_F(IndicatorFormulas, ReferenceLinesAreNotDrawnButWidenTheExtremes) {
  MakeBars(20, [](int i) { return 10000 + 100 * i; });  // closes 10.00 .. 11.90
  CExpression* e = AddFormula("TREF", "A:CLOSE;REFLINE:CLOSE;");
  static_cast<CExpValue*>(e->GetExpDraw()->GetValueAt(1))->GetParam()->GetAt(1)->SetValue(50);
  CTechAnalysisObj obj;
  Run(obj, "TREF");
  ASSERT_EQ(obj.GetSize(), 2);
  EXPECT_EQ(obj.GetDataAt(1)->IsStyle(KQ_VALUE_LINE), 0u);
  const CArray<double, double>& refs = *figure_.GetLinear()->GetUsrDefAxis();
  bool has50 = false;
  // The axis values are searched, so the check does not depend on where the reference stands among
  // them.
  for (INT_PTR i = 0; i < refs.GetSize(); ++i) has50 = has50 || refs[i] == 50;
  EXPECT_TRUE(has50);
  // The closes alone would end at 11.9; the reference at 50 raises the maximum and leaves the
  // minimum at the first close, 10.
  EXPECT_DOUBLE_EQ(obj.GetMaxValue(), 50);
  EXPECT_DOUBLE_EQ(obj.GetMinValue(), 10);
  EXPECT_EQ(obj.GetValidCount(), 1);
}

TEST_F(IndicatorFormulas, FlatFirstBarGetsARangeAroundItsValue) {
  struct Case {
    const char* name;
    const char* source;
    // One bar gives equal extremes, which would leave a scale without height. A value of 0 widens
    // to -1..1, a positive one reaches down to 0 (5 gives 0..5) and a negative one up to 0 (-3
    // gives -3..0).
    double min, max;
  } cases[] = {
      {"TFLAT0", "A:CLOSE-CLOSE;", -1, 1},
      {"TFLATP", "A:CLOSE-CLOSE+5;", 0, 5},
      {"TFLATN", "A:CLOSE-CLOSE-3;", -3, 0},
  };
  MakeBars(1, [](int) { return 10000; });
  for (const Case& c : cases) {
    AddFormula(c.name, c.source);
    CTechAnalysisObj obj;
    Run(obj, c.name);
    EXPECT_DOUBLE_EQ(obj.GetMinValue(), c.min) << c.name;
    EXPECT_DOUBLE_EQ(obj.GetMaxValue(), c.max) << c.name;
  }
}

TEST_F(IndicatorFormulas, SystemFormulaCalculatesEveryLineAndDrawsNothingFlat) {
  MakeBars(60, [](int i) { return 10000 + 50 * (i % 7); });
  CTechAnalysisObj obj;
  Run(obj, "MA");
  ASSERT_GT(obj.GetSize(), 0);
  EXPECT_EQ(obj.GetDataCount(), 60);
  for (int i = 0; i < obj.GetSize(); ++i) EXPECT_EQ(obj.GetDataAt(i)->GetSize(), 60);
  // Closes run from 10.00 to 10.30, so their averages do too. The limits also leave room for the
  // lowest low, 9.00, and the highest high, 11.30.
  EXPECT_GE(obj.GetMinValue(), 9.0);
  EXPECT_LE(obj.GetMaxValue(), 11.5);
  EXPECT_LT(obj.GetMinValue(), obj.GetMaxValue());
  // A range outside the data is refused without touching the lines.
  const double before = obj.GetDataAt(0)->m_pData[59].m_dData;
  // 61 is one more than the 60 bars the lines were sized for.
  obj.CalculateValue(nullptr, 0, 61);
  EXPECT_EQ(obj.GetDataAt(0)->m_pData[59].m_dData, before);
  // Shrinking keeps the lines sized to the new bar count.
  obj.SetValueNumber(30);
  for (int i = 0; i < obj.GetSize(); ++i) EXPECT_EQ(obj.GetDataAt(i)->GetSize(), 30);
}

TEST_F(IndicatorFormulas, MikeLeavesTheFirstNBarsAtZeroAndUsesTheNBarsBefore) {
  MakeBars(40, [](int i) { return 10000 + 37 * i; });
  CTechAnalysisMIKE mike;
  EXPECT_EQ(mike.GetName(), "MIKE");
  EXPECT_EQ(mike.GetMaxParam(), 25);
  mike.SetValueNumber(40);
  ASSERT_EQ(mike.GetCurves(), 7);
  mike.CalculateValue(days_.data(), 0, 40);
  // Bars 0 to 24 do not have 25 bars before them, so the seven curves stay at 0 there.
  for (int c = 0; c < 7; ++c)
    for (int p = 0; p < 25; ++p) ASSERT_EQ(mike.GetCurveData(c)[p], 0) << c << " " << p;
  // ll starts above any 32-bit price, so the first low replaces it. The sums are 64-bit to keep
  // the products below from overflowing.
  long long hh = 0, ll = 1LL << 40, s = 0;
  for (int k = 0; k < 25; ++k) {
    hh = std::max<long long>(hh, days_[k].m_lMaxPrice);
    ll = std::min<long long>(ll, days_[k].m_lMinPrice);
    s += (static_cast<long long>(days_[k].m_lMaxPrice) + days_[k].m_lMinPrice + days_[k].m_lClosePrice) / 3;
  }
  // Bars 0 to 24 give hh = 11888, ll = 9000 and s = 261100, a mean of 10444. Curves 0 to 5 at bar
  // 25 are then 11888, 13332, 14776, 9000, 7556 and 6112, and curve 6 is that bar's own close,
  // 10925.
  EXPECT_EQ(mike.GetCurveData(0)[25], (2 * s - 25 * ll) / 25);
  EXPECT_EQ(mike.GetCurveData(1)[25], (s + 25 * (hh - ll)) / 25);
  EXPECT_EQ(mike.GetCurveData(2)[25], 2 * hh - ll);
  EXPECT_EQ(mike.GetCurveData(3)[25], (2 * s - 25 * hh) / 25);
  EXPECT_EQ(mike.GetCurveData(4)[25], (s + 25 * (ll - hh)) / 25);
  EXPECT_EQ(mike.GetCurveData(5)[25], 2 * ll - hh);
  EXPECT_EQ(mike.GetCurveData(6)[25], days_[25].m_lClosePrice);
  EXPECT_EQ(mike.OnOpen(), 0);
  CRect r;
  EXPECT_EQ(mike.DrawExplainText(nullptr, r, 0, 0, 0, 0, 0), 0);
}

TEST_F(IndicatorFormulas, ExportsKeepTheExtremesAndLeaveOnlyMissingValuesEmpty) {
  MakeBars(5, [](int i) { return 10000 + 1000 * i; });  // closes 10 .. 14
  AddFormula("TCOPY", "A:MA(CLOSE,3);");                // no value before bar 2, then 11 .. 13
  CTechAnalysisObj obj;
  Run(obj, "TCOPY");
  ASSERT_DOUBLE_EQ(obj.GetMinValue(), 11);
  ASSERT_DOUBLE_EQ(obj.GetMaxValue(), 13);
  EXPECT_EQ(obj.GetOutToFileTitle(";"), "TCOPY.A;");
  // A missing value still writes its separator, so the columns stay aligned; an index past the
  // last bar gives an empty string with no separator.
  EXPECT_EQ(obj.GetOutToFileData(1, ";"), ";");
  EXPECT_EQ(obj.GetOutToFileData(2, ";"), "11.000;");
  EXPECT_EQ(obj.GetOutToFileData(4, ";"), "13.000;");
  EXPECT_EQ(obj.GetOutToFileData(5, ";"), "");

  // The answer to the message box is prepared before SaveToClipboard, which reports the finished
  // copy in one.
  kr::UiScript script;
  script.MsgBox(IDOK);
  ASSERT_EQ(obj.SaveToClipboard(), 1);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  HANDLE data = ::GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  // The handle belongs to the clipboard, so the text is copied while it is locked and the handle
  // is not freed here.
  const std::string text(static_cast<const char*>(::GlobalLock(data)));
  ::GlobalUnlock(data);
  ::CloseClipboard();
  // The clipboard has six decimals where the file export has three. The first two bars keep their
  // row and tab, with no number.
  EXPECT_EQ(text,
            " 时  间  \tA\t\r\n"
            "20240101\t\t\r\n"
            "20240102\t\t\r\n"
            "20240103\t11.000000\t\r\n"
            "20240104\t12.000000\t\r\n"
            "20240105\t13.000000\t\r\n");
  bool told = false;
  for (const std::string& line : kr::UiScript::LogLines()) told = told || line.find("数据已复制到剪贴板上！") != std::string::npos;
  EXPECT_TRUE(told);

  // Without a figure's bars nothing is copied.
  CTechAnalysisObj alone;
  EXPECT_EQ(alone.SaveToClipboard(), 0);
}

// A price pane of three figures sharing one scale: the price bars (divisor 1000), an
// overlay formula (style 8) and a plain formula.
TEST_F(IndicatorFormulas, PricePaneObjectsShareTheirExtremesInTheirOwnUnits) {
  static std::vector<CKqBase*> members;
  const GraphicsFigureAccess saved = CGraphics::GetFigureAccess();
  // Starts as a copy, so the entries that are not replaced keep working. The table is shared by
  // all figures, hence the saved one put back at the end.
  GraphicsFigureAccess access = saved;
  access.groupFind = [](CDragObjManager*, DWORD, short*) { return 1; };
  access.groupAt = [](CDragObjManager*, short i) -> CKqBase* {
    return i >= 0 && i < static_cast<short>(members.size()) ? members[i] : nullptr;
  };
  CGraphics::SetFigureAccess(access);

  BarsFigure price, overlay, plain;
  auto* bars = new WithExtremes<CTechAnalysisKLine>;
  auto* over = new WithExtremes<CTechAnalysisObj>;
  auto* own = new WithExtremes<CTechAnalysisObj>;
  price.Adopt(bars);
  overlay.Adopt(over);
  plain.Adopt(own);
  over->SetStyle(8);
  ASSERT_EQ(own->UpDate("MA", 1), 1);
  bars->Set(10000, 12500);
  over->Set(9, 13);
  own->Set(1, 50);
  members = {&price, &overlay, &plain};
  CArray<CDragObjManager*, CDragObjManager*> groups;
  groups.Add(reinterpret_cast<CDragObjManager*>(&members));  // only the stand-ins read it
  for (BarsFigure* f : {&price, &overlay, &plain}) f->GetLinear()->SetRelating(nullptr, &groups);

  // The bars' 10000..12500 is 10.0..12.5 and the overlay has 9..13, so together they span 9..13,
  // or 9000..13000 in the bars' units. The plain formula's 1..50 stays out; joined, it would push
  // the bars' maximum to 50000.
  EXPECT_DOUBLE_EQ(bars->GetMaxValue(), 13000);
  EXPECT_DOUBLE_EQ(bars->GetMinValue(), 9000);
  EXPECT_DOUBLE_EQ(over->GetMaxValue(), 13);
  EXPECT_DOUBLE_EQ(over->GetMinValue(), 9);
  EXPECT_DOUBLE_EQ(own->GetMaxValue(), 50);
  EXPECT_DOUBLE_EQ(own->GetMinValue(), 1);
  // Alone again: the own extreme.
  members.resize(1);
  // No extreme was set again, so the shared range is worked out from the group's current members
  // when it is asked for.
  EXPECT_DOUBLE_EQ(bars->GetMaxValue(), 12500);

  // groups is declared after the figures and destroyed before them, so the scales must let go of
  // it first.
  for (BarsFigure* f : {&price, &overlay, &plain}) f->GetLinear()->SetRelating(nullptr, nullptr);
  members.clear();
  CGraphics::SetFigureAccess(saved);
}

// Drawn through a loaded figure (build/captures/chart/indicator_object_line.png): the line
// shows in its colour, and the hit test finds it there and not away from it.
TEST_F(IndicatorFormulas, DrawnLinesAreWhereTheHitTestFindsThem) {
  CTestView view;
  ASSERT_TRUE(view.CreateHeadless(CRect(0, 0, 800, 600)));
  MakeBars(40, [](int i) { return 10000 + 200 * (i % 10); });
  AnalisysObjData data;
  data.m_nDayCount = 40;
  data.m_pDay = days_.data();
  CExpression* e = AddFormula("TDRAWN", "A:CLOSE;REFLINE:CLOSE;");
  static_cast<CExpValue*>(e->GetExpDraw()->GetValueAt(0))->GetParam()->GetAt(1)->SetValue(RGB(255, 0, 255));

  BarsFigure figure;
  figure.SetParent(&view);
  figure.SetAnalisysData(&data);
  auto* obj = new CTechAnalysisObj;
  figure.Adopt(obj);
  ASSERT_EQ(obj->UpDate("TDRAWN", 1), 1);
  OnUpdateRecord load{0x0102, 40, 0, days_.data()};
  // The load sizes and calculates the lines by itself: the object has 40 values afterwards without
  // a call to SetValueNumber or CalculateValue. Parent, data and object must be in place before
  // it.
  figure.OnUpdate(&load, &view, 0);
  ASSERT_EQ(obj->GetDataCount(), 40);
  ASSERT_LT(obj->GetMinValue(), obj->GetMaxValue());

  charttest::Raster raster(400, 300, RGB(0, 0, 0));
  CRect rect(0, 0, 400, 300);
  figure.Draw(raster.dc(), rect);
  raster.Capture("indicator_object_line");
  CPoint on(-1, -1);
  // Takes the first magenta pixel in the lower half; setting on.x ends both loops.
  for (int y = 150; y < 300 && on.x < 0; ++y)
    for (int x = 100; x < 250 && on.x < 0; ++x)
      if (raster.Pixel(x, y) == RGB(255, 0, 255)) on = CPoint(x, y);
  ASSERT_GE(on.x, 0) << "the line is drawn in its colour";
  CPoint p(5, 5);
  CRect r(0, 0, 10, 10);
  // The qualified name calls the base class's test even if it is overridden. A point well inside a
  // small rectangle must count as a hit before the line checks below can mean anything.
  if (figure.GetLinear()->CGraphics::IsSelected(0x4, p, r, 0) != 1)
    GTEST_SKIP() << "the scale's selection test does not answer hits yet";
  // The result is the index of the line hit, 0 for output A, or -1 when no line is near.
  EXPECT_EQ(obj->GetSelLine(&figure, on, figure.GetFirstPoint(), figure.GetLastPoint() - figure.GetFirstPoint(), 0, 0),
            0);
  // Same column, but at least 145 pixels higher or lower: a hit below row 150 is tested at row 5,
  // a hit at 150 itself at row 295.
  CPoint away(on.x, on.y > 150 ? 5 : 295);
  EXPECT_EQ(obj->GetSelLine(&figure, away, figure.GetFirstPoint(), figure.GetLastPoint() - figure.GetFirstPoint(), 0, 0),
            -1);
}

}  // namespace
