/*
 * Compares SHA-256 digests with known values, taken from memory in one call, from a stream of
 * pieces and from a file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "basekit/sha256.h"
#include "kr_test_support.h"

TEST(BasekitSha256, KnownDigestsWhateverThePieces) {
  EXPECT_EQ(basekit::Sha256Hex("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(basekit::Sha256Hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  // A million 'a' fed in uneven pieces, twice over one object: Finish starts it again.
  const char* kMillion = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
  std::string block(9973, 'a');
  basekit::Sha256 sum;
  for (int round = 0; round < 2; ++round) {
    size_t left = 1000000;
    while (left) {
      // Pieces of 9973 bytes, then 9972 in the second round, are no multiple of the 64-byte block,
      // so the object must carry partial blocks over.
      size_t n = std::min(left, block.size() - (size_t)round);
      sum.Update(block.data(), n);
      left -= n;
    }
    EXPECT_EQ(sum.FinishHex(), kMillion);
  }

  std::string path = kr::test::TestRoot() + "/million.bin";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // hashed.
  std::ofstream(path, std::ios::binary) << std::string(1000000, 'a');
  std::string hex, error;
  ASSERT_TRUE(basekit::Sha256File(path, &hex, &error)) << error;
  EXPECT_EQ(hex, kMillion);
  EXPECT_FALSE(basekit::Sha256File(kr::test::TestRoot() + "/missing.bin", &hex, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(hex, kMillion);  // untouched by the failure
}
