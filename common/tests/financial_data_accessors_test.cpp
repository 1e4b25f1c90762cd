/*
 * Checks how dated statement records are copied, sorted, searched and read by name, id or
 * position, and how a second kind of finance record answers by id, position and capital. Statement
 * makes figure i equal to first + i, and Fill packs such records into one buffer for Attach, so an
 * expected value follows from the indexes. Lookups by column name use a static map, which is why
 * GetMap runs before them and DeleteMap after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FinanceData.h"
#include "MarketRecords.h"

namespace {

UpdatedFinancialData Statement(int date, float first) {
  UpdatedFinancialData r;
  memset(&r, 0, sizeof(r));
  memcpy(r.m_code, "600000", 6);
  r.m_lDate = date;
  for (int i = 0; i < 118; ++i) r.m_fData[i] = first + (float)i;
  return r;
}

void Fill(AllFinancialData& data, const std::vector<int>& dates) {
  char* buf = new char[dates.size() * sizeof(UpdatedFinancialData)];
  for (size_t i = 0; i < dates.size(); ++i) {
    UpdatedFinancialData r = Statement(dates[i], (float)i);
    memcpy(buf + i * sizeof(r), &r, sizeof(r));
  }
  // Attach takes the length in bytes, not in records.
  data.Attach(buf, (long)(dates.size() * sizeof(UpdatedFinancialData)));
}

TEST(AllFinancialDataTest, CopiesOwnTheirRecordsAndTag) {
  AllFinancialData a;
  Fill(a, {20120331, 20120630});
  a.SetMyBlockData(1, 2, "tag");
  AllFinancialData b(a);
  AllFinancialData c;
  Fill(c, {20100101});
  c = a;
  // The source changes after both copies are made; a copy sharing its buffer would now show
  // 19000101.
  a.GetData(0)->m_lDate = 19000101;
  a.SetMyBlockData(1, 3, "other");
  for (AllFinancialData* copy : {&b, &c}) {
    EXPECT_NE(copy->m_pData, a.m_pData);
    ASSERT_EQ(copy->GetSize(), 2);
    EXPECT_EQ(copy->GetData(0)->m_lDate, 20120331);
    EXPECT_EQ(copy->IsMyBlockData(9, 2, "tag"), 1);  // the first number is not compared
    EXPECT_EQ(copy->IsMyBlockData(1, 3, "other"), 0);
  }
  // An assignment that freed its own buffer before copying would lose both records here.
  c = c;
  EXPECT_EQ(c.GetSize(), 2);
  AllFinancialData empty;
  c = empty;
  EXPECT_EQ(c.GetSize(), 0);
  EXPECT_EQ(c.m_pTag, nullptr);
  EXPECT_EQ(c.IsEmpty(""), 1);
}

TEST(AllFinancialDataTest, FindsAndReadsFigures) {
  AllFinancialData data;
  // The list index becomes the first figure: 20110331 stands second, so its figures still start at
  // 1 after the sort moves it to the front.
  Fill(data, {20120630, 20110331, 20120331, 20121231});
  data.ReSort();
  ASSERT_EQ(data.GetSize(), 4);
  EXPECT_EQ(data.GetData(0)->m_lDate, 20110331);
  EXPECT_EQ(data.GetData(4), nullptr);
  EXPECT_EQ(data.GetData(-1), nullptr);
  EXPECT_EQ(data.IsEmpty("600000"), 0);
  EXPECT_EQ(data.IsEmpty("600001"), 1);

  // Sorted, the dates 20110331, 20120331, 20120630 and 20121231 sit at 0 to 3. The end is
  // exclusive and -1 means up to the last record, so 0 to 3 misses 20121231. A start of -5 counts
  // as 0. With nearest set, the first date on or after the wanted one is taken: 20120701 gives 3.
  struct FindCase {
    long date;
    int from, to, nearest, sorted, expected;
  } finds[] = {
      {20120331, 0, -1, 0, 1, 1}, {20120331, 0, -1, 0, 0, 1}, {20120331, 2, -1, 0, 1, -1},
      {20120401, 0, -1, 0, 1, -1}, {20121231, -5, -1, 0, 0, 3}, {20121231, 0, 3, 0, 0, -1},
      {20120630, 0, -1, 1, 1, 2},  {20120701, 0, -1, 1, 1, 3},   {20000101, 0, -1, 1, 1, 0},
  };
  for (const FindCase& f : finds)
    EXPECT_EQ(data.Find(f.date, f.from, f.to, f.nearest, f.sorted), f.expected)
        << f.date << " " << f.from << " " << f.to << " " << f.nearest;

  // The range comes back half open, so one match at index 1 is 1 to 2. Dates of -1 select the last
  // record and dates of 0 the whole set.
  int from = -9, to = -9;
  data.Find(20120331, 20120331, from, to);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 2);
  data.Find(-1, -1, from, to);
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, 4);
  data.Find(0, 0, from, to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 4);

  // The remainder drops the tens digit of the month: 20131231 leaves 231 and falls to type 0.
  for (int date : {20130331, 20130630, 20130930, 20131231, 20130401})
    EXPECT_EQ(AllFinancialData::GetType(date),
              date % 1000 == 331 ? 1 : date % 1000 == 630 ? 2 : date % 1000 == 930 ? 3 : 0);

  const UpdatedFinancialData* rec = data.GetData(0);  // figure k is 1 + k
  AllFinancialData::GetMap();
  // Names are trimmed and matched without regard to case. A number in the name is an offset from
  // 50000, so " 12 " is id 50012 and reads 1 + 12 = 13. Id 50118 follows the 118 figures and
  // yields the date.
  struct Figure {
    const char* name;
    int id;
    double value;
  } figures[] = {
      {"zgb", 50000, 1},     {" GJG ", 50001, 2},  {"YLZD3", 50117, 118}, {"RQ", 50118, 20110331},
      {" 12 ", 50012, 13},   {"0", 50000, 1},      {"1000", -1, kFinanceNoValue},
      {"NOSUCH", -1, kFinanceNoValue}, {"", -1, kFinanceNoValue},
  };
  for (const Figure& f : figures) {
    FinColInfo info;
    EXPECT_EQ(AllFinancialData::GetFinColProperty(f.name, &info), f.id) << f.name;
    EXPECT_EQ(info.m_nID, f.id) << f.name;
    EXPECT_EQ(AllFinancialData::GetDataByName(rec, f.name).m_dData, f.value) << f.name;
  }
  FinColInfo named;
  AllFinancialData::GetFinColProperty("zgb", &named);
  EXPECT_STREQ(named.m_pszName, "ZGB");
  FinColInfo numbered;
  AllFinancialData::GetFinColProperty("7", &numbered);
  EXPECT_EQ(numbered.m_pszName, nullptr);
  EXPECT_EQ(AllFinancialData::GetDataByPos(rec, 119).m_dData, kFinanceNoValue);
  EXPECT_EQ(AllFinancialData::GetDataByPos(nullptr, 0).m_dData, kFinanceNoValue);
  EXPECT_EQ(AllFinancialData::GetDataByID(rec, 49999).m_dData, kFinanceNoValue);
  AllFinancialData::DeleteMap();
  EXPECT_EQ(AllFinancialData::GetFinColProperty("ZGB", nullptr), -1);
}

TEST(CKqFinanceDataTest, FiguresByIdPositionAndCapital) {
  CKqFinanceData fin;
  fin.Empty();
  EXPECT_EQ(fin.IsEmpty(), 1);
  fin.m_lPresent = 1;
  for (int i = 0; i < 39; ++i) fin.m_fData[i] = (float)(i + 1);  // the figure at byte b is b / 4
  // Two id runs with a gap between them: 11151 to 11159 read index id - 11149, and 11172 to 11199
  // read index id - 11161.
  struct Case {
    unsigned id;
    double value;
  } ids[] = {{11151, 3}, {11159, 11}, {11172, 12}, {11199, 39}, {11150, kFinanceNoValue},
             {11160, kFinanceNoValue}, {11171, kFinanceNoValue}, {11200, kFinanceNoValue}};
  for (const Case& c : ids) EXPECT_EQ(fin.GetDataByID(c.id).m_dData, c.value) << c.id;
  // Position p reads index p + 1, so -1 is the first figure and 37 the last of the 39.
  struct PosCase {
    int pos;
    double value;
  } positions[] = {{-2, kFinanceNoValue}, {-1, 1}, {0, 2}, {37, 39}, {38, kFinanceNoValue}};
  for (const PosCase& c : positions) EXPECT_EQ(fin.GetDataByPos(c.pos).m_dData, c.value) << c.pos;

  // The figures stay the same for the three codes, so the differing results come from the code
  // alone. The index gives a real 0, unlike the missing value for null.
  CodeInfo bShare{0x1102, {'9', '0', '0', '9', '0', '1'}};
  CodeInfo index{0x1100, {'0', '0', '0', '0', '0', '1'}};
  CodeInfo aShare{0x1101, {'6', '0', '0', '0', '0', '0'}};
  EXPECT_EQ(fin.CAPITAL(&bShare).m_dData, 700);
  EXPECT_EQ(fin.CAPITAL(&index).m_dData, 0);
  EXPECT_EQ(fin.CAPITAL(&aShare).m_dData, 900);
  EXPECT_EQ(fin.CAPITAL(nullptr).m_dData, kFinanceNoValue);
}

}  // namespace
