// A downloaded piece merged into a real bar file, and a save stopped before its rename.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <kr/paths.h>

#include "data/download/DayDataMerge.h"
#include "download_support.h"

namespace {

using namespace kr::quote::download;
using dltest::Bytes;
using dltest::Days;

// Bar files are built from numbered days, handed to MergeDayData and read back as keys and raw
// bytes. One table runs pieces against sound, absent and damaged files; two further tests cover a
// save that is interrupted and a piece with no bars. DayKeys adds the same 20240100 as
// dltest::Days, so expected and actual files can be compared as key lists.
std::vector<uint32_t> DayKeys(std::initializer_list<uint32_t> days) {
  std::vector<uint32_t> v;
  for (uint32_t d : days) v.push_back(20240100 + d);
  return v;
}

TEST(DayDataMerge, PiecesMergeByTheirKeyRange) {
  dltest::TempFolder dir("merge");
  const auto file = dir.path / "1101600000.day";
  // Joins two runs without sorting, so the order of the arguments shapes the file: 1-4 then 8-10
  // leaves a gap at 5-7, while 8-9 then 1-2 gives a file whose keys fall.
  auto withOld = [](std::vector<StockDay> a, const std::vector<StockDay>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<StockDay> unsorted = Days(5, 7, 5000);
  // The piece now runs 7, 6, 5, which has to be refused.
  std::swap(unsorted[0], unsorted[2]);
  struct Case {
    const char* name;
    std::string old;  // "" with missing: no file
    bool missing;
    std::vector<StockDay> piece;
    MergeResult result;
    std::vector<uint32_t> keys;
    bool badKept;
  };
  const Case cases[] = {
      {"inside", Bytes(Days(1, 10)), false, Days(5, 7, 5000), MergeResult::kMerged,
       DayKeys({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), false},
      {"into a gap", Bytes(withOld(Days(1, 4), Days(8, 10))), false, Days(5, 7, 5000), MergeResult::kMerged,
       DayKeys({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), false},
      {"all before", Bytes(Days(5, 7)), false, Days(1, 2, 5000), MergeResult::kMerged, DayKeys({1, 2, 5, 6, 7}), false},
      {"all after", Bytes(Days(1, 2)), false, Days(5, 6, 5000), MergeResult::kMerged, DayKeys({1, 2, 5, 6}), false},
      {"no file", "", true, Days(3, 4, 5000), MergeResult::kMerged, DayKeys({3, 4}), false},
      {"unsorted piece", Bytes(Days(1, 10)), false, unsorted, MergeResult::kRefused,
       DayKeys({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), false},
      {"a 45-byte file", std::string(45, 'x'), false, Days(5, 6, 5000), MergeResult::kMerged, DayKeys({5, 6}), true},
      {"keys out of order", Bytes(withOld(Days(8, 9), Days(1, 2))), false, Days(5, 6, 5000), MergeResult::kMerged,
       DayKeys({5, 6}), true},
  };
  for (const Case& c : cases) {
    // The cases share one path, so a file or .bad copy left by the case before would distort this
    // one.
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + ".bad");
    if (!c.missing) dltest::PutBytes(file, c.old);
    EXPECT_EQ(MergeDayData(file.c_str(), c.piece.data(), c.piece.size()), c.result) << c.name;
    const std::string now = dltest::FileBytes(file);
    EXPECT_EQ(dltest::Keys(now), c.keys) << c.name;
    if (c.result == MergeResult::kRefused) { EXPECT_EQ(now, c.old) << c.name << ": the file stands byte for byte"; }
    if (c.result == MergeResult::kMerged && std::string(c.name) == "inside") {
      // The new bars replaced the old ones of their range.
      const std::string piece = Bytes(c.piece);
      // Bars take 40 bytes and day 5 is the fifth, so the replaced range is bytes 160 to 279; days
      // 1-4 before it and 8-10 after it keep their old bytes.
      EXPECT_EQ(now.substr(4 * 40, 3 * 40), piece);
      EXPECT_EQ(now.substr(0, 4 * 40), c.old.substr(0, 4 * 40));
      EXPECT_EQ(now.substr(7 * 40), c.old.substr(7 * 40));
    }
    EXPECT_EQ(std::filesystem::exists(file.string() + ".bad"), c.badKept) << c.name;
    if (c.badKept) { EXPECT_EQ(dltest::FileBytes(file.string() + ".bad"), c.old) << c.name; }
  }
}

TEST(DayDataMerge, ASaveStoppedBeforeItsRenameLeavesTheOldFile) {
  dltest::TempFolder dir("merge_stop");
  const auto file = dir.path / "1101600000.day";
  const std::string old = Bytes(Days(1, 10));
  dltest::PutBytes(file, old);
  // Returning false from the hook stops the save at the point where the new file would take the
  // old one's name.
  kr::SetBeforeRenameHook([](const std::string&, const std::string&) { return false; });
  // Days 5-12 overlap the file and run past its end, so a save that went through would change both
  // its bytes and its length.
  const std::vector<StockDay> piece = Days(5, 12, 7000);
  const MergeResult r = MergeDayData(file.c_str(), piece.data(), piece.size());
  // The hook is set outside this test's objects, so it is taken out again before later saves can
  // meet it.
  kr::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(r, MergeResult::kNoFile);
  EXPECT_EQ(dltest::FileBytes(file), old);
}

TEST(DayDataMerge, AnEmptyPieceMakesNoFile) {
  dltest::TempFolder dir("merge_empty");
  const auto file = dir.path / "1101600000.1mn";
  EXPECT_EQ(MergeDayData(file.c_str(), nullptr, 0), MergeResult::kEmpty);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
