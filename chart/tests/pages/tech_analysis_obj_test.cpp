// The indicator object's accessors, tables and base answers, the price-bar object's kind,
// and the minute record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <windows.h>

#include "../figures/test_indicator.h"
#include "AnalisysObjData.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"

// Pins down the indicator object's behaviour: what the plain base class answers, how its value
// range, style word, lines and curve blocks change and are released, and how the factory chooses
// between it and the price-bar class. The checks work on bare objects, with TestIndicator giving
// access to lines and extremes that a formula would otherwise supply. Apart from the formula
// lookup, which goes through the shared settings, each test builds its own objects. The layout of
// the minute record is fixed here at compile time.
static_assert(offsetof(DrawFenShiData, m_lNewPrice) == 0 && offsetof(DrawFenShiData, m_nFlags) == 4);

namespace {

using charttest::TestIndicator;

TEST(TechAnalysisObj, BaseAnswersWhatNoKindOverrides) {
  CTechAnalysisObj obj;
  ColorProperty colour(0x00FF00, 0, 1);
  // Colour and type are set first to show that the base class ignores both: the getters below
  // still answer null and -1. Even IsType(-1) is false here, whereas the price-bar class takes -1
  // to mean any kind.
  obj.SetDefColor(&colour);
  obj.SetType(KQ_CHART_KLINE);
  CPoint pt(10, 10);

  EXPECT_EQ(obj.GetCurMinValue(), nullptr);
  EXPECT_EQ(obj.GetCurMaxValue(), nullptr);
  EXPECT_EQ(obj.GetDefColor(), nullptr);
  EXPECT_EQ(obj.GetType(), -1);
  EXPECT_FALSE(obj.IsType(-1));
  EXPECT_FALSE(obj.IsType(KQ_CHART_KLINE));
  EXPECT_FALSE(obj.IsPKLine());
  EXPECT_FALSE(obj.IsJadewingMike());
  EXPECT_EQ(obj.GetSelLine(nullptr, pt, 0, 0, 0, 0), -1);
  EXPECT_EQ(obj.DrawExplainText(nullptr, nullptr, 0, 0, 0, 0, 1), 0);
  EXPECT_TRUE(obj.IsKindOfThis());
  // Nothing is bound: no formula, no lines, no bars, no figure.
  EXPECT_EQ(obj.GetExpress(), nullptr);
  EXPECT_EQ(obj.GetSize(), 0);
  EXPECT_EQ(obj.GetDataCount(), 0);
  EXPECT_EQ(obj.GetCurves(), 0);
  EXPECT_EQ(obj.GetMaxParam(), 0);
  EXPECT_EQ(obj.GetPKLine(), nullptr);
  EXPECT_EQ(obj.GetPeriod(), "");
}

TEST(TechAnalysisObj, ExtremesStartEmptyAndAnswerZeroUntilSet) {
  TestIndicator obj;
  // An unset range is inverted, with the minimum at the largest 32-bit integer and the maximum at
  // the smallest. GetMaxMinValue hands out these raw markers, while GetMinValue and GetMaxValue
  // turn them into 0.
  ZetDrawData min, max;
  obj.GetMaxMinValue(min, max);
  EXPECT_EQ(min.m_dData, 2147483647.0);
  EXPECT_EQ(max.m_dData, -2147483648.0);
  EXPECT_EQ(obj.GetMinValue(), 0.0);
  EXPECT_EQ(obj.GetMaxValue(), 0.0);

  obj.SetExtremes(-3.5, 12.25);
  obj.GetMaxMinValue(min, max);
  EXPECT_EQ(min.m_dData, -3.5);
  EXPECT_EQ(max.m_dData, 12.25);
  EXPECT_EQ(obj.GetMinValue(), -3.5);
  EXPECT_EQ(obj.GetMaxValue(), 12.25);
}

TEST(TechAnalysisObj, FlagsWordKeepsTheSelectionMarksInItsHighBits) {
  CTechAnalysisObj obj;
  obj.SetStyle(TECH_CONDITION);
  obj.AddStyle(TECH_SELECTED_TRADING_SYSTEM | TECH_SELECTED_CONDITION);
  // IsStyle returns the bits shared with the mask, not a yes or no. Masking with TECH_TYPE_MASK
  // therefore gives the type without the selection marks.
  EXPECT_EQ(obj.IsStyle(TECH_SELECTED_TRADING_SYSTEM), TECH_SELECTED_TRADING_SYSTEM);
  EXPECT_EQ(obj.IsStyle(TECH_TYPE_MASK), static_cast<DWORD>(TECH_CONDITION));
  obj.RemoveStyle(TECH_SELECTED_CONDITION);
  EXPECT_EQ(obj.GetStyle(), TECH_CONDITION | TECH_SELECTED_TRADING_SYSTEM);
  EXPECT_EQ(obj.IsStyle(TECH_SELECTED_COLOUR_BARS | TECH_COLOUR_BARS), 0u);
  // SetStyle replaces the whole word, so the selection mark added earlier disappears with the old
  // type; AddStyle and RemoveStyle touch just the bits they are given.
  obj.SetStyle(TECH_COLOUR_BARS);
  EXPECT_EQ(obj.GetStyle(), static_cast<DWORD>(TECH_COLOUR_BARS));
}

TEST(TechAnalysisObj, LinesByIndexAndTheBarCount) {
  TestIndicator obj;
  // The references are compared by address further down, so a line has to stay where it is when
  // another one is added or the list is shortened.
  CLineProperty& first = obj.AddLine({1, 2, 3});
  CLineProperty& second = obj.AddLine({4, 5, 6, 7, 8});
  EXPECT_EQ(obj.GetSize(), 2);
  EXPECT_EQ(obj.GetDataCount(), 5);

  const struct {
    int index;
    CLineProperty* line;
  } cases[] = {{-1, nullptr}, {0, &first}, {1, &second}, {2, nullptr}, {0x7FFFFFFF, nullptr}};
  // An index outside the list, negative or far too large, gives null instead of reading past the
  // lines.
  for (const auto& c : cases) EXPECT_EQ(obj.GetDataAt(c.index), c.line) << c.index;

  obj.SetDataSize(1);
  EXPECT_EQ(obj.GetSize(), 1);
  EXPECT_EQ(obj.GetDataAt(0), &first);

  obj.SetExtremes(1, 3);
  // DestroyObj also resets the extremes: after 1 and 3 both getters are back to the 0 of an unset
  // range.
  obj.DestroyObj();
  EXPECT_EQ(obj.GetSize(), 0);
  EXPECT_EQ(obj.GetDataCount(), 0);
  EXPECT_EQ(obj.GetMaxValue(), 0.0);
  EXPECT_EQ(obj.GetMinValue(), 0.0);
}

// Curves as the formula library makes them: each a locked moveable global block.
struct CurvedIndicator : TestIndicator {
  std::vector<HGLOBAL> blocks;
  // The object takes over both the pointer array and the locked blocks. The handles are kept in
  // blocks so that the test can still ask about them after DestroyObj. Call it once per object,
  // since it overwrites the array pointer.
  void AddCurves(int count, int bars) {
    m_ppCurve = new int32_t*[count];
    m_nCurveCount = count;
    for (int i = 0; i < count; ++i) {
      blocks.push_back(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bars * sizeof(int32_t)));
      m_ppCurve[i] = static_cast<int32_t*>(::GlobalLock(blocks.back()));
    }
  }
};

TEST(TechAnalysisObj, DestroyObjFreesTheLockedCurveBlocks) {
  CurvedIndicator obj;
  obj.AddCurves(3, 10);
  EXPECT_EQ(obj.GetCurves(), 3);
  EXPECT_NE(obj.GetCurveData(2), nullptr);
  EXPECT_EQ(obj.GetCurveData(3), nullptr);
  obj.DestroyObj();
  EXPECT_EQ(obj.GetCurves(), 0);
  EXPECT_EQ(obj.GetCurveData(0), nullptr);
  // GlobalSize gives 0 for a handle that is no longer valid, which is how freed blocks are
  // recognised.
  for (HGLOBAL block : obj.blocks) EXPECT_EQ(::GlobalSize(block), 0u);  // no such block any more
}

TEST(TechAnalysisObj, ActiveFlagFigureAndName) {
  TestIndicator obj;
  EXPECT_EQ(obj.GetActive(), 0);
  // Any non-zero argument sets one flag bit, and GetActive returns that bit: 5 goes in and 2048
  // comes out.
  obj.SetActive(5);
  EXPECT_EQ(obj.GetActive(), 2048);
  obj.SetActive(0);
  EXPECT_EQ(obj.GetActive(), 0);

  auto* figure = reinterpret_cast<CDrawTechKLine*>(&obj);  // only the address is kept
  obj.SetPKLine(figure);
  EXPECT_EQ(obj.GetPKLine(), figure);

  EXPECT_EQ(obj.GetName(), "TEST");
  // GetNameProperty exposes the object's own property, so writing to it changes what GetName
  // answers.
  obj.GetNameProperty()->m_strName = "MACD";
  EXPECT_EQ(obj.GetName(), "MACD");
  EXPECT_EQ(obj.GetNameProperty()->IsStyle(0xFF), 1);
}

TEST(TechAnalysisObj, ExpressIsLookedUpByTheTypeInTheNamePropertysLowByte) {
  CPublicData& settings = *GetZetPublicData();
  // The shared settings must have their expression store before it is fetched from slot 0 below.
  settings.InitExpress(nullptr);
  auto* store = static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0));
  auto* condition = new CExpression(store);
  condition->SetName("ZZCOND");
  condition->SetExpressType(TECH_CONDITION);
  // The expression is handed to the store inside its value wrapper and is not deleted here.
  store->AddExpress("ZZCOND", new CExpValue(condition));

  TestIndicator obj;
  // The name differs in case from the stored one, so the lookup has to disregard case. Bit 2048
  // lies above the low byte and does not disturb the type; with type 1 the same name is not found.
  obj.GetNameProperty()->m_strName = "zzcond";
  obj.GetNameProperty()->SetStyle(TECH_CONDITION | 2048);  // titled, type 2
  EXPECT_EQ(obj.GetExpress(), condition);
  obj.GetNameProperty()->SetStyle(1);
  EXPECT_EQ(obj.GetExpress(), nullptr);
}

TEST(TechAnalysisObj, RoundsHalvesAwayFromZeroAndSaturates) {
  // Halves go outward, 2.5 to 3 and -2.5 to -3, and values beyond the int range stop at its ends.
  // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
  const struct {
    double x;
    int expected;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {-0.4, 0}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(CTechAnalysisObj::trimdouble(c.x), c.expected) << c.x;
}

TEST(TechAnalysisObj, FactoryMakesPriceBarsByNameWithoutCase) {
  const struct {
    const char* name;
    int kind;
  } bars[] = {{"KLINE", KQ_CHART_KLINE}, {"close", KQ_CHART_CLOSE},     {"Bar", KQ_CHART_BAR},
              {"twr", KQ_CHART_TOWER},   {"CndEqv", KQ_CHART_CNDEQV}, {"NEWPRICE", KQ_CHART_NEWPRICE},
              {"xo", KQ_CHART_XO}};
  for (const auto& c : bars) {
    std::unique_ptr<CTechAnalysisObj> obj(CTechAnalysisObj::GetTechAnalysisObj(c.name, 1));
    ASSERT_NE(obj, nullptr) << c.name;
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CTechAnalysisKLine))) << c.name;
    EXPECT_EQ(obj->GetType(), c.kind) << c.name;
  }

  // With 1 as the second argument a name that is no price bar gives null. With 0, or with a null
  // name, the result is a plain indicator object, which the caller owns.
  EXPECT_EQ(CTechAnalysisObj::GetTechAnalysisObj("MACD", 1), nullptr);
  for (const char* name : {"MACD", static_cast<const char*>(nullptr)}) {
    std::unique_ptr<CTechAnalysisObj> formula(CTechAnalysisObj::GetTechAnalysisObj(name, name == nullptr ? 1 : 0));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->GetRuntimeClass(), RUNTIME_CLASS(CTechAnalysisObj));
    EXPECT_FALSE(formula->IsPKLine());
  }
}

TEST(TechAnalysisKLine, IsTypeAnswersAnyOrItsOwnKind) {
  CTechAnalysisKLine kline;
  EXPECT_EQ(kline.GetType(), -1);
  kline.SetType(KQ_CHART_TOWER);
  const struct {
    int asked;
    BOOL expected;
  } cases[] = {{-1, 1}, {KQ_CHART_TOWER, 1}, {KQ_CHART_KLINE, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(kline.IsType(c.asked), c.expected) << c.asked;
  // SetType writes the kind into the chart parameters, so the two cannot disagree.
  EXPECT_EQ(kline.GetChartParam()->m_nChartType, KQ_CHART_TOWER);
}

TEST(TechAnalysisKLine, OwnMembers) {
  CTechAnalysisKLine kline;
  EXPECT_TRUE(kline.IsPKLine());
  EXPECT_EQ(kline.GetName(), "KLINE");
  EXPECT_EQ(kline.OnOpen(), 1);

  ASSERT_NE(kline.GetCurMinValue(), nullptr);
  ASSERT_NE(kline.GetCurMaxValue(), nullptr);
  EXPECT_NE(kline.GetCurMinValue(), kline.GetCurMaxValue());
  // An index of -1 means that no bar holds the maximum yet.
  EXPECT_EQ(kline.GetCurMaxValue()->m_nIndex, -1);

  EXPECT_EQ(kline.GetDefColor(), nullptr);
  // The pointer itself is kept, not a copy, so the colour has to outlive its use by the object.
  ColorProperty colour(0x0000FF, 0, 1);
  kline.SetDefColor(&colour);
  EXPECT_EQ(kline.GetDefColor(), &colour);

  // The chart parameters start before the first bar.
  const CKLineChartParam& param = *kline.GetChartParam();
  EXPECT_EQ(param.m_nFlags, 0);
  EXPECT_EQ(param.m_ptRunning, CPoint(-1, -1));
  EXPECT_EQ(param.m_nDirection, -1);
  EXPECT_FLOAT_EQ(param.m_fRatio, 0.05f);
}

TEST(TechAnalysisObj, SerialisableClassesCreateByName) {
  for (const char* name : {"CTechAnalysisObj", "CTechAnalysisKLine"}) {
    CRuntimeClass* cls = CRuntimeClass::FromName(name);
    // FromName finds a class by its registered text name, so renaming either class breaks creation
    // by name. CreateObject returns a new object that the caller must delete.
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_EQ(cls->m_wSchema, 0u);
    std::unique_ptr<CObject> made(cls->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), cls);
  }
  EXPECT_TRUE(RUNTIME_CLASS(CTechAnalysisKLine)->IsDerivedFrom(RUNTIME_CLASS(CTechAnalysisObj)));
}

TEST(TestIndicatorSupport, DrawHandsOnlyDrawnLinesWithValues) {
  TestIndicator obj;
  // Of the four lines, the second has lost its drawn flag and the third has no values, so the
  // callback runs for the first and fourth. The ordinal counts the lines handed out, which makes
  // the fourth line number 1 rather than 3.
  obj.AddLine({1, 2}, 0x10000);
  obj.AddLine({3, 4}).RemoveStyle(TestIndicator::kDrawn);
  obj.AddLine(std::vector<double>{});
  obj.AddLine({5, 6}, 0x100);
  std::vector<std::pair<DWORD, int>> seen;
  obj.onDrawLine = [&](CKqBaseDC*, CDrawTechKLine*, CLineProperty& line, int ordinal, int, int) {
    seen.emplace_back(line.m_dwStyle & ~TestIndicator::kDrawn, ordinal);
  };
  obj.Draw(nullptr, CRect(), nullptr, 0, 2);
  EXPECT_EQ(seen, (std::vector<std::pair<DWORD, int>>{{0x10000, 0}, {0x100, 1}}));
}

}  // namespace
