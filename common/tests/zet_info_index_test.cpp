/*
 * Builds a memo index file on disk and reads it back through CStockManager. The file lies in a
 * folder named after the instrument's code, and its records are raw ZetInfoIndex structs laid end
 * to end. One output array serves all the calls, so the test also covers how the reader disposes
 * of the records left by the call before.
 */
#include "ZetInfoIndex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <kr/paths.h>

#include "KqFilePath.h"
#include "KqTools.h"
#include "StockManager.h"

namespace {

TEST(MemoIndexTest, ReadsWholeRecordsAndFreesTheEarlierOnes) {
  const CString folder = CKqFilePath::GetPath(13) + "600000\\";
  CKqTools::CreatPath(folder);
  std::string bytes;
  for (uint32_t date : {20130102u, 20130105u}) {
    ZetInfoIndex rec;
    // The struct goes to disk byte for byte, so the fields left unset must be zero and not stack
    // contents.
    memset(&rec, 0, sizeof(rec));
    strcpy(rec.m_szSubject, "年报");
    rec.m_lDate = date;
    bytes.append(reinterpret_cast<const char*>(&rec), sizeof(rec));
  }
  bytes.append(100, 'x');  // a partial record is not one
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(folder + "600000.idx", &native));
  FILE* f = fopen(native.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);

  CArray<ZetInfoIndex*, ZetInfoIndex*> out;
  out.Add(new ZetInfoIndex());  // freed by the reader
  CodeInfo code{0x1101, {'6', '0', '0', '0', '0', '0'}};
  // Two, not three: the 100 trailing bytes are shorter than a record and are dropped. The element
  // added above is gone, so the results start at index 0.
  ASSERT_EQ(CStockManager::GetMemoInfoDataByFile(&code, out), 2);
  EXPECT_EQ(out[0]->m_lDate, 20130102u);
  EXPECT_EQ(out[1]->m_lDate, 20130105u);
  EXPECT_STREQ(out[1]->m_szSubject, "年报");

  CodeInfo missing{0x1101, {'6', '0', '0', '0', '0', '1'}};
  CodeInfo empty{0x1101, {}};
  // A code without a file still empties the array, which releases the two records just read;
  // pointers taken from it earlier are dead after this call.
  EXPECT_EQ(CStockManager::GetMemoInfoDataByFile(&missing, out), 0);
  EXPECT_EQ(out.GetSize(), 0);
  EXPECT_EQ(CStockManager::GetMemoInfoDataByFile(&empty, out), 0);
  EXPECT_EQ(CStockManager::GetMemoInfoDataByFile(nullptr, out), 0);
}

}  // namespace
