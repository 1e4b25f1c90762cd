// Former names from "oldname.ini", help texts and the library's error log.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "PublicData.h"
#include "StockManager.h"
#include "kr/test/files.h"
#include "market_fixture.h"

namespace {

using kr::test::FileText;
using kr::test::PutFile;


class FormerNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1101, "A股"}},
                                       {{0x1101, "600000", "浦发", 990}, {0x1101, "600036", "招行"}}),
              nullptr);
    CStockManager::InitMarketInfo();
    // 61440 does not fit a signed 16-bit number and becomes -4096, hence the cast; 61441 below is
    // cast for the same reason.
    market_ = CKqBourseInfo::GetMarketByID((short)61440);
    ASSERT_NE(market_, nullptr);
    file_ = CKqFilePath::GetPath(4) + "oldname.ini";
  }
  void TearDown() override { CStockManager::FreeStock(); }
  // A name may fill all 16 bytes without a terminator, so the length is bounded by strnlen.
  CString Name(int i) const { return CString(market_->GetAt(i)->m_stockName, (int)strnlen(market_->GetAt(i)->m_stockName, 16)); }
  CPublicData& pd_ = *GetZetPublicData();
  CKqBourseInfo* market_ = nullptr;
  CString file_;
};

TEST_F(FormerNames, EveryFormerNameIsARecordOfTheStock) {
  EXPECT_EQ(pd_.InitStockWhilomNameToBourseInfo(), 0);  // no file
  // Blanks around keys and names and the empty entries between commas are dropped, so 600000 has
  // two names. 999999 matches no stock and the second section does not feed this market, which
  // leaves 2 + 1 = 3 records.
  PutFile(file_,
      "[股票曾用名]\r\n 600000 =老名一,, 老名二 ,\r\n999999=无此股\r\n600036=一二三四五六七八九\r\n"
      "[期货曾用名]\r\n600000=不在此市场\r\n");
  EXPECT_EQ(pd_.InitStockWhilomNameToBourseInfo(), 1);
  ASSERT_EQ(market_->GetStockCount(), 3);
  EXPECT_EQ(Name(0), "老名二");  // the later name first
  EXPECT_EQ(Name(1), "老名一");
  EXPECT_EQ(Name(2), "一二三四五六七八");  // cut to 16 bytes
  EXPECT_EQ(market_->GetAt(0)->GetCode(), "600000");
  EXPECT_EQ(market_->GetAt(0)->m_stockCode.m_marketType, 0x1101);
  // The previous close comes over from the stock as added in SetUp.
  EXPECT_EQ(market_->GetAt(0)->m_prevClose, 990);
  EXPECT_EQ(market_->GetAt(2)->GetCode(), "600036");
  EXPECT_EQ(market_->m_marketType, (int16_t)61441);
  EXPECT_STREQ(market_->m_name, "曾用名");
}

TEST_F(FormerNames, AnUnchangedFileIsNotReadAgain) {
  PutFile(file_, "[股票曾用名]\r\n600000=甲,乙\r\n");
  ASSERT_EQ(pd_.InitStockWhilomNameToBourseInfo(), 1);
  ASSERT_EQ(market_->GetStockCount(), 2);
  market_->ReallocStockEx(1);  // a mark that only a rebuild takes away
  EXPECT_EQ(pd_.InitStockWhilomNameToBourseInfo(), 1);
  // Still 1: the call answered from its last result without reading the file. The argument 1
  // forces the rebuild that restores the second record.
  EXPECT_EQ(market_->GetStockCount(), 1);
  EXPECT_EQ(pd_.InitStockWhilomNameToBourseInfo(1), 1);
  EXPECT_EQ(market_->GetStockCount(), 2);
  // A file without a key empties the market.
  PutFile(file_, "[股票曾用名]\r\n");
  EXPECT_EQ(pd_.InitStockWhilomNameToBourseInfo(1), 0);
  EXPECT_EQ(market_->GetStockCount(), 0);
}

TEST(ErrorLog, WritesNeverMoreThanTheText) {
  CPublicData& pd = *GetZetPublicData();
  const CString path = CKqTools::ZetGetCurrentExeBasePath() + "error.dat";
  pd.ExceptionHandler("nothing", 0);
  EXPECT_EQ(GetFileAttributes(path), INVALID_FILE_ATTRIBUTES);
  // A length beyond the text is held to the text, 40 to the 3 of "abc"; a shorter one cuts, so 2
  // leaves "de". Length 0 above does not even make the file.
  pd.ExceptionHandler("abc", 40);
  pd.ExceptionHandler("defgh", 2);
  const std::string log = FileText(path);
  EXPECT_TRUE(std::regex_match(log, std::regex(R"(\*\*\*\d{8}\*\*\*abc\r\n\*\*\*\d{8}\*\*\*de\r\n)"))) << log;
}

TEST(HelpTexts, ComeFromTheSettingFolder) {
  CPublicData& pd = *GetZetPublicData();
  EXPECT_EQ(pd.GetContentsByHelpID(4711), "这是什么?");  // no help file
}

}  // namespace
