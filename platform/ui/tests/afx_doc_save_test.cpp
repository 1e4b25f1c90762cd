// The framework's document save: a save killed at any point, or one whose document fails
// to store itself, leaves the old file whole; the temporary files a killed save leaves go
// at the next start.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kr/paths.h"
#include "kr/test/kill_loop.h"
#include "kr_test_support.h"

namespace {

namespace fs = std::filesystem;

// A document big enough that a save takes a while: a head naming its round, then bytes
// that all depend on the round, so a part of a file or a mix of two never reads as whole.
class RoundDoc : public CDocument {
 public:
  int round = 0;
  bool fail = false;
  static constexpr size_t kBody = 1 << 20;
  void Serialize(CArchive& ar) override {
    if (fail) AfxThrowArchiveException(CArchiveException::genericException);
    ar << (int32_t)round << (uint32_t)kBody;
    std::string body(kBody, (char)('a' + round % 26));
    ar.Write(body.data(), (UINT)body.size());
    ar << (int32_t)~round;
  }
};

// The round of a whole file, else -1.
int RoundOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() != 12 + RoundDoc::kBody) return -1;
  int32_t round, tail;
  uint32_t n;
  memcpy(&round, b.data(), 4);
  memcpy(&n, b.data() + 4, 4);
  memcpy(&tail, b.data() + 8 + RoundDoc::kBody, 4);
  if (n != RoundDoc::kBody || tail != ~round) return -1;
  if (b.find_first_not_of((char)('a' + round % 26), 8) != 8 + RoundDoc::kBody) return -1;
  return round;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

TEST(AfxDocSave, AKilledSaveLeavesTheOldOrTheNewFileAndItsLeftoversGoAtTheNextStart) {
  const fs::path dir = fs::path(kr::test::TestRoot()) / "doc_save_kill";
  fs::create_directories(dir);
  const std::string page = (dir / "page.qte").string();
  RoundDoc doc;
  doc.round = 0;
  ASSERT_TRUE(doc.OnSaveDocument(page.c_str()));
  int torn = 0;
  for (int kill = 0; kill < 50; ++kill) {
    const int first = 1 + 3 * kill;
    const int last = kr::test::SaveUntilKilled(
        [&](int round) {
          doc.round = round;
          doc.OnSaveDocument(page.c_str());
        },
        first);
    ASSERT_GE(last, first);
    const int held = RoundOf(page);
    if (held < last) ++torn;
  }
  EXPECT_EQ(torn, 0) << "saves killed midway left a part of a file";
  // The next start removes what the killed saves left beside the page.
  kr::RemoveStaleTemporaryFiles(dir.string());
  EXPECT_EQ(Names(dir), std::vector<std::string>{"page.qte"});
  fs::remove_all(dir);
}

TEST(AfxDocSave, ADocumentThatFailsToStoreItselfKeepsTheOldFile) {
  const fs::path dir = fs::path(kr::test::TestRoot()) / "doc_save_fail";
  fs::create_directories(dir);
  const std::string page = (dir / "page.qte").string();
  RoundDoc doc;
  doc.round = 7;
  ASSERT_TRUE(doc.OnSaveDocument(page.c_str()));
  doc.fail = true;
  doc.round = 8;
  EXPECT_FALSE(doc.OnSaveDocument(page.c_str()));
  EXPECT_EQ(RoundOf(page), 7);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"page.qte"});
  fs::remove_all(dir);
}

}  // namespace
