/*
 * Converts block files of the old layout, a definition file plus one shared data file, and checks
 * the new folder with its own block.def and one .blk file per block. The fixture fills the
 * parameters and removes the target folder; the tests write the input as raw bytes, call Convert
 * and read the results back as bytes. One test covers a successful run with awkward names and
 * ranges, the other shows that a refused run changes nothing.
 */
#include "kr/test/files.h"
#include "BlockConversion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <kr/paths.h>

#include "KqFilePath.h"
#include "KqTools.h"
#include "MarketRecords.h"
#include "WriteReadStandardConfig.h"

namespace {

using kr::test::Native;

void WriteBytes(const CString& path, const std::string& bytes) {
  FILE* f = fopen(Native(path).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

bool Exists(const CString& path) { return access(Native(path).c_str(), F_OK) == 0; }

// A missing file and an empty one both give an empty string, so tests that care about the
// difference also call Exists.
std::string ReadBytes(const CString& path) {
  std::string out;
  FILE* f = fopen(Native(path).c_str(), "rb");
  if (f == nullptr) return out;
  int c;
  while ((c = fgetc(f)) != EOF) out.push_back((char)c);
  fclose(f);
  return out;
}

// Old member records: CodeInfo and four unused bytes each.
std::string OldData(const std::vector<const char*>& codes) {
  std::string out;
  for (const char* code : codes) {
    // Twelve bytes: the type at 0, the code at 2 and filler at 8. The filler is not zero, so it
    // would show up if it were copied into a member file.
    char rec[12] = {};
    short type = 0x1101;
    memcpy(rec, &type, 2);
    memcpy(rec + 2, code, strlen(code));
    memcpy(rec + 8, "zzzz", 4);
    out.append(rec, sizeof(rec));
  }
  return out;
}

// The codes of a new member file; "!" when it does not start with the marker.
std::vector<std::string> Members(const CString& path) {
  std::string bytes = ReadBytes(path);
  if (bytes.size() < 4) return {};
  int32_t marker;
  memcpy(&marker, bytes.data(), 4);
  if (marker != 888) return {"!"};
  std::vector<std::string> out;
  // Members are 8 bytes each after the 4-byte marker, with the code at offset 2. A six-character
  // code fills its field without a terminator, hence strnlen.
  for (size_t at = 4; at + 8 <= bytes.size(); at += 8) out.emplace_back(bytes.data() + at + 2, strnlen(bytes.data() + at + 2, 6));
  return out;
}

std::string DefValue(const CString& file, const char* section, const char* key) {
  CString value;
  CWriteReadStandardConfig::ReadConfigString(section, key, value, file);
  return (LPCSTR)value;
}

std::vector<std::pair<WPARAM, LPARAM>> g_notices;
LRESULT CALLBACK NoticeWindow(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 77) {
    g_notices.emplace_back(w, l);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

class BlockConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = CKqFilePath::GetPath(7);
    param_.strOldDef = base_ + "old.def";
    param_.strOldData = base_ + "old.dat";
    param_.strNewFolder = base_ + "new\\";
    // Convert must create the folder itself, and no file of an earlier test can pass for its
    // output.
    CKqTools::RemoveFolder(param_.strNewFolder);
  }
  CString base_;
  BlockConvertParam param_;
};

TEST_F(BlockConversionTest, ConvertsEachBlockOfTheOldLayout) {
  // The values are first record and count: 银行=0,2 takes records 0 and 1. 越界=3,5 asks for 3 to 7
  // where only 3 to 5 exist, and record 4 has no code, which leaves 000002 and 600519.
  WriteBytes(param_.strOldDef,
             "[行业]\n银行=0,2\n\"大\"盘=2,1\n单数=3\n越界=3,5\n"
             "[概念]\n../逃逸=0,1\n空码=4,2\n");
  WriteBytes(param_.strOldData, OldData({"600000", "600036", "000001", "000002", "", "600519"}));
  WNDCLASS wc{};
  wc.lpfnWndProc = NoticeWindow;
  wc.lpszClassName = "KrBlockConvertNotice";
  RegisterClass(&wc);
  param_.hNotify = CreateWindow("KrBlockConvertNotice", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  param_.nNotifyMsg = WM_USER + 77;
  ASSERT_EQ(CBlockConvert::Convert(&param_), 1u);
  // No message loop runs here, so the notice must have been sent, not posted, to be in the list
  // already.
  EXPECT_EQ(g_notices, (std::vector<std::pair<WPARAM, LPARAM>>{{2, 0}}));
  DestroyWindow(param_.hNotify);
  EXPECT_EQ(param_.bStarted, 1);
  const CString folder = param_.strNewFolder;
  using V = std::vector<std::string>;
  EXPECT_EQ(Members(folder + "银行.blk"), (V{"600000", "600036"}));
  // Double quotes in a block name become single quotes, in the file name and in block.def alike.
  EXPECT_EQ(Members(folder + "'大'盘.blk"), (V{"000001"}));
  EXPECT_FALSE(Exists(folder + "\"大\"盘.blk"));
  EXPECT_TRUE(Exists(folder + "单数.blk"));
  EXPECT_EQ(ReadBytes(folder + "单数.blk"), "");                       // one number: an empty file
  EXPECT_EQ(Members(folder + "越界.blk"), (V{"000002", "600519"}));    // cut to the records there are
  EXPECT_EQ(Members(folder + "空码.blk"), (V{"600519"}));              // a record without a code is no member
  // Followed literally, the name ../逃逸 would put its file here, one level above the new folder.
  // The block is left out of block.def as well.
  EXPECT_FALSE(Exists(base_ + "逃逸.blk"));

  EXPECT_EQ(DefValue(folder + "block.def", "行业", "'大'盘"), "2,1");
  EXPECT_EQ(DefValue(folder + "block.def", "行业", "\"大\"盘"), "");
  EXPECT_EQ(DefValue(folder + "block.def", "概念", "../逃逸"), "");
  EXPECT_EQ(DefValue(folder + "block.def", "行业", "银行"), "0,2");
}

TEST_F(BlockConversionTest, FailedConversionKeepsTheEarlierFiles) {
  CKqTools::CreatPath(param_.strNewFolder);
  WriteBytes(param_.strNewFolder + "block.def", "[earlier]\nx=0,0\n");
  WriteBytes(param_.strNewFolder + "银行.blk", "earlier");
  WriteBytes(param_.strOldDef, "[行业]\n银行=0,2\n");
  // 25 bytes are two records of 12 and one byte over, so the data is refused before the earlier
  // files are touched.
  WriteBytes(param_.strOldData, std::string(25, '\0'));  // not whole records
  EXPECT_EQ(CBlockConvert::Convert(&param_), 0u);
  EXPECT_EQ(ReadBytes(param_.strNewFolder + "block.def"), "[earlier]\nx=0,0\n");
  EXPECT_EQ(ReadBytes(param_.strNewFolder + "银行.blk"), "earlier");

  param_.strOldData = base_ + "missing.dat";
  EXPECT_EQ(CBlockConvert::Convert(&param_), 0u);
  EXPECT_EQ(CBlockConvert::Convert(nullptr), 0u);
}

}  // namespace
