// The data-file manager and the stock manager answer a code's finance record from one table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FinanceData.h"
#include "KqFilePath.h"
#include "MarketRecords.h"
#include "StockManager.h"
#include "datavault/KqDisk.h"
#include "kr/paths.h"

namespace {

// Turns a program path into the form the host file system uses, which std::remove and
// std::ofstream need.
std::string Native(const CString& path) {
  std::string native;
  kr::ResolvePath(path, &native);
  return native;
}

// Copies exactly six bytes with no terminator of its own, so the code passed in must have at least
// six characters; the rest of the record stays zero.
CodeInfo Code(const char* code) {
  CodeInfo ci{};
  ci.m_marketType = (short)0x1101;
  memcpy(ci.m_code, code, 6);
  return ci;
}

TEST(FinanceSource, DiskAnswersFromTheStockManagersTable) {
  const CString current = CKqFilePath::GetPath(4) + "curfinance.fin";
  const CString source = CKqFilePath::GetPath(4) + "import.fin";
  std::remove(Native(current).c_str());
  // An 8-byte head, then 166-byte records: 4 bytes, the 6-character code, 156 bytes.
  std::vector<char> file(8, '\0');
  // The two records differ in their fill, 1 for 600000 and 2 for 000001, so a data byte tells
  // which record was found. The file comes to 8 + 2 * 166 = 340 bytes.
  for (const char* code : {"600000", "000001"}) {
    std::vector<char> r(166, '\0');
    memcpy(r.data() + 4, code, 6);
    memset(r.data() + 10, code[0] == '6' ? 1 : 2, 156);
    file.insert(file.end(), r.begin(), r.end());
  }
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the import reads it.
  std::ofstream(Native(source), std::ios::binary).write(file.data(), (std::streamsize)file.size());
  ASSERT_EQ(CStockManager::InitFinaceData(source), 2);

  const CodeInfo known = Code("000001"), unknown = Code("999999");
  HisFinanceData* record = CKqDisk::GetFinaceData(&known, -1);
  ASSERT_NE(record, nullptr);
  // Comparing addresses, not contents, shows that both managers hand out the same record and not a
  // copy.
  EXPECT_EQ(record, CStockManager::GetFinaceData(&known));
  EXPECT_EQ(record->m_data[155], 2);
  EXPECT_EQ(CKqDisk::GetFinaceData(&unknown, -1), nullptr);
  EXPECT_EQ(CKqDisk::GetFinaceData(nullptr, -1), nullptr);

  CStockManager::DelFinaceData(1);
  EXPECT_EQ(CKqDisk::GetFinaceData(&known, -1), nullptr);
  std::remove(Native(current).c_str());
  std::remove(Native(source).c_str());
}

}  // namespace
