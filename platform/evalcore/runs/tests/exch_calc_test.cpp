// The back-test's calculation of one stock over bar files on disk: what a request gets,
// and that prepared answers on any number of workers are those of requests made alone.
#include <gtest/gtest.h>

#include <FinanceData.h>
#include <MarketRecords.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/records.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ExchCalc : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("exch_calc_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    CFormulaCalc::SetBarFolder(folder_.string().c_str());
    exp_ = new CExpression(&store_);
    exp_->SetName("TS");
    exp_->SetExpressType(4);
    exp_->AddParamer("N", new CNumericValue(3, 1, 100, 1));
    ASSERT_EQ(exp_->ChangeExpression("ENTERLONG:CROSS(C,MA(C,N));EXITLONG:CROSS(MA(C,N),C);"), 0);
    store_.AddExpress("TS", new CExpValue(exp_));
    for (int s = 0; s < 3; ++s) {
      CodeInfo code{};
      code.m_marketType = 0x1101;
      std::snprintf(code.m_code, sizeof code.m_code + 1, "%06d", s + 1);
      codes_.push_back(code);
      Write(code, 60, s);
    }
  }
  void TearDown() override {
    CFormulaCalc::EndExchCalc();
    CFormulaCalc::SetExchWorkerCount(0);
    CFormulaCalc::SetBarFolder(nullptr);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Bars from 2024-01-01, one a day; closes wave so the system enters and exits.
  void Write(const CodeInfo& code, int count, int seed) {
    std::vector<StockDay> days(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      StockDay& d = days[static_cast<size_t>(i)];
      std::memset(&d, 0, sizeof d);
      d.m_lDate = 20240101 + (i / 28) * 100 + i % 28;
      d.m_lClosePrice = 1000 + static_cast<int>(100 * std::sin((i + seed * 3) / 4.0)) + i;
      d.m_lOpenPrice = d.m_lClosePrice;
      d.m_lMaxPrice = d.m_lClosePrice + 5;
      d.m_lMinPrice = d.m_lClosePrice - 5;
      d.m_lTotal = 100;
    }
    std::ofstream out(folder_ / (std::string("1101") + code.GetCode().GetString() + ".day"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(days.data()), static_cast<std::streamsize>(days.size() * sizeof(StockDay)));
  }

  TCaclTemp Pattern(std::vector<double> params) const {
    TCaclTemp t;
    t.m_pExp = exp_;
    t.m_strLine = "ENTERLONG";
    t.m_strValue1 = "EXITLONG";
    t.m_lBeginDate = 20240110;
    t.m_lEndDate = 20240220;
    t.m_ayParams = std::move(params);
    return t;
  }

  std::vector<const CodeInfo*> CodePointers() const {
    std::vector<const CodeInfo*> p;
    for (const CodeInfo& c : codes_) p.push_back(&c);
    return p;
  }

  fs::path folder_;
  CMapVariabile store_;
  CExpression* exp_ = nullptr;
  std::vector<CodeInfo> codes_;
};

// The answer's bytes: the bars and the three lines' values.
std::string Bytes(const TCaclTemp& t) {
  std::string out(reinterpret_cast<const char*>(t.m_ayDays.data()), t.m_ayDays.size());
  for (const auto* line : {&t.m_ayCondition, &t.m_ayValue1, &t.m_ayValue2})
    for (const ZetDrawData& d : *line) out.append(reinterpret_cast<const char*>(&d.m_dData), sizeof d.m_dData);
  out += std::to_string(t.m_nDayCount) + "/" + std::to_string(t.m_nLimit);
  return out;
}

TEST_F(ExchCalc, ARequestGetsTheBarsWithinItsDatesAndItsLines) {
  TCaclTemp t = Pattern({3});
  t.m_pCode = &codes_[0];
  ASSERT_EQ(CFormulaCalc::BvqExchCalc(&t), 0);
  const auto* days = static_cast<const StockDay*>(t.GetDays());
  ASSERT_GT(t.m_nDayCount, 0);
  EXPECT_EQ(days[0].m_lDate, 20240110);
  EXPECT_LE(days[t.m_nDayCount - 1].m_lDate, 20240220);
  EXPECT_EQ(t.m_nLimit, t.m_nDayCount);
  ASSERT_EQ(t.m_ayCondition.size(), static_cast<size_t>(t.m_nDayCount));
  // The lines are those of the formula over every bar to the end date (MA warmed up before
  // the begin date), worked out here by hand: CROSS(C, MA3) at bar i of the answer.
  std::vector<double> closes;
  for (int i = 0; i < 60; ++i) {
    const int date = 20240101 + (i / 28) * 100 + i % 28;
    if (date > 20240220) break;
    closes.push_back(1000 + static_cast<int>(100 * std::sin(i / 4.0)) + i);
  }
  const size_t first = closes.size() - static_cast<size_t>(t.m_nDayCount);
  int enters = 0, exits = 0;
  for (size_t i = 0; i < static_cast<size_t>(t.m_nDayCount); ++i) {
    const size_t k = first + i;
    auto ma = [&](size_t j) { return (closes[j] + closes[j - 1] + closes[j - 2]) / 3; };
    const bool up = closes[k] > ma(k) && closes[k - 1] <= ma(k - 1);
    const bool down = closes[k] < ma(k) && closes[k - 1] >= ma(k - 1);
    EXPECT_EQ(t.m_ayCondition[i].m_dData, up ? 1 : 0) << i;
    EXPECT_EQ(t.m_ayValue1[i].m_dData, down ? 1 : 0) << i;
    EXPECT_EQ(t.m_ayValue2[i].m_dData, KQ_NO_VALUE);
    enters += up;
    exits += down;
  }
  EXPECT_GT(enters, 1);
  EXPECT_GE(exits, 1);
  // The formula keeps its own parameter value.
  EXPECT_EQ(exp_->GetParamVar()->GetValueAt(0)->GetValue(), 3);

  // No file: an answer of failure without bars.
  CodeInfo missing{};
  missing.m_marketType = 0x1101;
  std::memcpy(missing.m_code, "999999", 6);
  t.m_pCode = &missing;
  EXPECT_NE(CFormulaCalc::BvqExchCalc(&t), 0);
  EXPECT_EQ(t.m_nDayCount, 0);
}

TEST_F(ExchCalc, PreparedAnswersEqualRequestsMadeAlone) {
  std::vector<std::string> alone;
  for (double n : {2.0, 5.0})
    for (const CodeInfo& c : codes_) {
      TCaclTemp t = Pattern({n});
      t.m_pCode = const_cast<CodeInfo*>(&c);
      ASSERT_EQ(CFormulaCalc::BvqExchCalc(&t), 0);
      alone.push_back(Bytes(t));
    }
  for (int workers : {1, 4}) {
    CFormulaCalc::SetExchWorkerCount(workers);
    const auto codes = CodePointers();
    size_t k = 0;
    for (double n : {2.0, 5.0}) {
      const TCaclTemp pattern = Pattern({n});
      CFormulaCalc::PrepareExchCalc(&pattern, codes.data(), static_cast<int>(codes.size()));
      if (n == 5.0) {
        // The second pass reads no file: the run keeps the bars it read.
        for (const CodeInfo& c : codes_) fs::remove(folder_ / (std::string("1101") + c.GetCode().GetString() + ".day"));
      }
      for (const CodeInfo& c : codes_) {
        TCaclTemp t = Pattern({n});
        t.m_pCode = const_cast<CodeInfo*>(&c);
        ASSERT_EQ(CFormulaCalc::BvqExchCalc(&t), 0);
        EXPECT_EQ(Bytes(t), alone[k]) << "workers " << workers << " stock " << k;
        ++k;
      }
    }
    // A request the pass did not name is computed alone: with the files gone, it fails.
    TCaclTemp other = Pattern({7});
    other.m_pCode = &codes_[0];
    EXPECT_NE(CFormulaCalc::BvqExchCalc(&other), 0);
    CFormulaCalc::EndExchCalc();
    for (int s = 0; s < 3; ++s) Write(codes_[static_cast<size_t>(s)], 60, s);
  }
}

}  // namespace
