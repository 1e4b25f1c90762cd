/*
 * Checks the compression functions and MD5 against known results and against each other. Most
 * compression cases build repetitive text, seeded noise or a mix of both, pack it, and unpack it
 * again to compare the content. The length argument works both ways: it carries the room in and
 * the used size out, so the tests set it again before a buffer is reused. Guard bytes after the
 * stated room show whether a call wrote too far. The kept deflaters and inflaters are used several
 * times in a row, with failures in between, because state left over from one call would show in
 * the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "basekit/compress.h"
#include "basekit/md5.h"

TEST(BasekitCompress, RoundTripOfOneMegabyte) {
  std::vector<unsigned char> src(1 << 20);
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Half text-like, half noise: both paths of the deflater are exercised.
  for (size_t i = 0; i < src.size(); ++i) src[i] = i < src.size() / 2 ? "2003年行情"[i % 10] : (unsigned char)rng();
  std::vector<unsigned char> packed(basekit::compressBound(src.size()));
  unsigned long packedLen = packed.size();
  ASSERT_EQ(basekit::compress(packed.data(), &packedLen, src.data(), src.size()), basekit::kOk);
  // The half that repeats every ten bytes shrinks far more than the noisy half can grow, so the
  // whole must come out smaller than the source.
  EXPECT_LT(packedLen, src.size());
  std::vector<unsigned char> out(src.size());
  unsigned long outLen = out.size();
  ASSERT_EQ(basekit::uncompress(out.data(), &outLen, packed.data(), packedLen), basekit::kOk);
  EXPECT_EQ(outLen, src.size());
  EXPECT_EQ(out, src);
}

TEST(BasekitCompress, DestinationAsLargeAsSourceFailsForIncompressibleData) {
  // The session compresses into a buffer the size of the payload and sends it raw
  // when that fails; noise must fail rather than overflow.
  std::vector<unsigned char> src(4096);
  std::mt19937 rng(3);
  for (auto& b : src) b = (unsigned char)rng();
  // The buffer is 64 bytes longer than the room passed in dlen. Those bytes hold 0xAB, and a
  // change in any of them means the call wrote past 4096.
  std::vector<unsigned char> dst(src.size() + 64, 0xAB);
  unsigned long dlen = src.size();
  EXPECT_NE(basekit::compress(dst.data(), &dlen, src.data(), src.size()), basekit::kOk);
  for (size_t i = src.size(); i < dst.size(); ++i) ASSERT_EQ(dst[i], 0xAB) << i;
}

TEST(BasekitCompress, UncompressIntoTooSmallBufferReportsAndWritesNothingPastIt) {
  std::string text(10000, 'x');
  std::vector<unsigned char> packed(basekit::compressBound(text.size()));
  unsigned long plen = packed.size();
  ASSERT_EQ(basekit::compress(packed.data(), &plen, (const unsigned char*)text.data(), text.size()), 0);
  std::vector<unsigned char> out(2000 + 32, 0xCD);
  // Only 2000 of the 2032 bytes are offered, while the stream holds 10000. The last 32 bytes must
  // keep their 0xCD even though the call stops with output still pending.
  unsigned long olen = 2000;
  EXPECT_EQ(basekit::uncompress(out.data(), &olen, packed.data(), plen), basekit::kBufError);
  for (size_t i = 2000; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCD) << i;
}

TEST(BasekitCompress, GarbageTruncatedAndNullInputsAreErrors) {
  std::vector<unsigned char> out(256);
  unsigned long olen = out.size();
  const unsigned char garbage[] = {0x12, 0x34, 0x56, 0x78, 0x9a};
  EXPECT_EQ(basekit::uncompress(out.data(), &olen, garbage, sizeof garbage), basekit::kDataError);

  std::string text = "abcabcabcabcabcabcabcabc";
  std::vector<unsigned char> packed(128);
  unsigned long plen = packed.size();
  ASSERT_EQ(basekit::compress(packed.data(), &plen, (const unsigned char*)text.data(), text.size()), 0);
  // The call before may have changed olen, so it is set back to the full room. Otherwise a small
  // leftover value could cause the failure instead of the truncated stream.
  olen = out.size();
  EXPECT_NE(basekit::uncompress(out.data(), &olen, packed.data(), plen / 2), basekit::kOk);

  olen = out.size();
  EXPECT_EQ(basekit::uncompress(nullptr, &olen, packed.data(), plen), basekit::kArgError);
  EXPECT_EQ(basekit::uncompress(out.data(), nullptr, packed.data(), plen), basekit::kArgError);
}

TEST(BasekitCompress, AKeptDeflaterPacksWhatUncompressReadsUseAfterUse) {
  basekit::Deflater deflater(1);
  std::mt19937 rng(11);
  // The text is long and repeats every 20 bytes, while the noise cannot shrink. The two give the
  // same deflater both a success and a failure for lack of room.
  std::vector<unsigned char> text(70000), noise(4096);
  for (size_t i = 0; i < text.size(); ++i) text[i] = "2003年行情 MA(C,5);"[i % 20];
  for (auto& b : noise) b = (unsigned char)rng();
  // The order of the cases matters, since one deflater runs them all. Each failure is followed by
  // a case that must succeed, so a stream left half finished by kBufError would spoil the next
  // result.
  struct Case {
    const char* what;
    const std::vector<unsigned char>* src;
    unsigned long room;  // at dest
    int rc;
  } cases[] = {{"text", &text, basekit::compressBound(text.size()), basekit::kOk},
               {"noise into its own size", &noise, noise.size(), basekit::kBufError},
               {"text again, after a failure", &text, basekit::compressBound(text.size()), basekit::kOk},
               {"text into too little room", &text, 100, basekit::kBufError},
               {"nothing", &noise, basekit::compressBound(0), basekit::kOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The "nothing" case borrows the noise vector for a valid pointer but passes length zero, so
    // it packs an empty input into a real stream.
    const size_t n = std::string(c.what) == "nothing" ? 0 : c.src->size();
    std::vector<unsigned char> packed(c.room + 16, 0xAB);
    unsigned long len = c.room;
    ASSERT_EQ(deflater.Compress(packed.data(), &len, c.src->data(), n), c.rc);
    for (size_t i = c.room; i < packed.size(); ++i) ASSERT_EQ(packed[i], 0xAB) << i;
    if (c.rc != basekit::kOk) continue;
    ASSERT_LE(len, c.room);
    // The extra byte keeps the vector from being empty when n is 0. An empty vector may give a
    // null pointer, and uncompress answers a null destination with kArgError.
    std::vector<unsigned char> back(n + 1);
    unsigned long backLen = back.size();
    ASSERT_EQ(basekit::uncompress(back.data(), &backLen, packed.data(), len), basekit::kOk);
    ASSERT_EQ(backLen, n);
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + (long)n, c.src->begin()));
    // Only the text cases must shrink to less than a tenth: 70000 bytes have to fit in fewer than
    // 7000. The empty input still needs a few bytes for its stream, so it is left out.
    if (n == text.size()) { EXPECT_LT(len, n / 10); }
  }
  unsigned long len = 8;
  EXPECT_EQ(deflater.Compress(nullptr, &len, text.data(), text.size()), basekit::kArgError);
  // zlib's levels end at 9. The constructor accepts 13 without complaint, and the error comes from
  // Compress as kMemError, as it does from the thread's own deflater.
  basekit::Deflater unknownLevel(13);
  len = 64;
  std::vector<unsigned char> out(64);
  EXPECT_EQ(unknownLevel.Compress(out.data(), &len, text.data(), 10), basekit::kMemError);
  EXPECT_EQ(basekit::CompressWithThreadDeflater(out.data(), &len, text.data(), 10, 13), basekit::kMemError);

  // The thread's kept pair: the same stream as a deflater of that level, read back whole.
  std::vector<unsigned char> mine(basekit::compressBound(text.size())), kept(mine.size());
  unsigned long mineLen = mine.size(), keptLen = kept.size();
  ASSERT_EQ(deflater.Compress(mine.data(), &mineLen, text.data(), text.size()), basekit::kOk);
  // The first pass follows the refused level 13 on this thread, and the second reuses what the
  // first left behind. Both must give the same bytes as the separate deflater.
  for (int use = 0; use < 2; ++use) {
    keptLen = kept.size();
    ASSERT_EQ(basekit::CompressWithThreadDeflater(kept.data(), &keptLen, text.data(), text.size(), 1), basekit::kOk);
    ASSERT_EQ(keptLen, mineLen);
    EXPECT_TRUE(std::equal(kept.begin(), kept.begin() + (long)keptLen, mine.begin()));
    std::vector<unsigned char> back(text.size());
    unsigned long backLen = back.size();
    ASSERT_EQ(basekit::UncompressWithThreadInflater(back.data(), &backLen, kept.data(), keptLen), basekit::kOk);
    EXPECT_EQ(back, text);
  }
}

// Files packed by the kept deflaters are read and compared by other tools and by older
// builds, so their bytes must be zlib's own at the level asked, whatever level the thread's
// stream packed at before, and also when the room is exactly what the stream needs.
TEST(BasekitCompress, KeptDeflatersWriteZlibsOwnBytesAtEveryLevel) {
  std::mt19937 rng(5);
  std::vector<unsigned char> sample(90000);
  // Each 9000 bytes hold 7000 of repeating text and 2000 of noise, ten times over, so the levels
  // have both long matches and data that does not shrink to deal with.
  for (size_t i = 0; i < sample.size(); ++i)
    sample[i] = i % 9000 < 7000 ? "000001 平安银行 A:MA(C,N);B:EMA(C,N*2);"[i % 40] : (unsigned char)rng();
  // The thread's deflater lives on through this loop, so the sequence makes it change level up and
  // down. Level 1 comes back after 0 to show that nothing of the other levels remains in its
  // settings.
  for (const int level : {1, 6, 9, 0, 1, 2}) {
    SCOPED_TRACE(level);
    std::vector<unsigned char> zlib(basekit::compressBound(sample.size()));
    unsigned long zlibLen = zlib.size();
    ASSERT_EQ(basekit::compress2(zlib.data(), &zlibLen, sample.data(), sample.size(), level), basekit::kOk);
    zlib.resize(zlibLen);
    basekit::Deflater deflater(level);
    // The second room is exactly the length that compress2 produced. A deflater that asked for
    // spare space would fail there although the stream fits.
    for (const unsigned long room : {basekit::compressBound(sample.size()), zlibLen}) {
      std::vector<unsigned char> mine(room), thread(room);
      unsigned long mineLen = room, threadLen = room;
      ASSERT_EQ(deflater.Compress(mine.data(), &mineLen, sample.data(), sample.size()), basekit::kOk);
      ASSERT_EQ(basekit::CompressWithThreadDeflater(thread.data(), &threadLen, sample.data(), sample.size(), level),
                basekit::kOk);
      mine.resize(mineLen);
      thread.resize(threadLen);
      EXPECT_EQ(mine, zlib) << "room " << room;
      EXPECT_EQ(thread, zlib) << "room " << room;
    }
    std::vector<unsigned char> shortRoom(zlibLen + 8, 0xAB);
    // One byte less than the stream needs must fail. The check below starts at that missing byte,
    // so it covers it and the 8 guard bytes after it.
    unsigned long shortLen = zlibLen - 1;
    EXPECT_EQ(basekit::CompressWithThreadDeflater(shortRoom.data(), &shortLen, sample.data(), sample.size(), level),
              basekit::kBufError);
    for (size_t i = zlibLen - 1; i < shortRoom.size(); ++i) ASSERT_EQ(shortRoom[i], 0xAB) << i;
  }
}

// Each thread packs and unpacks through streams of its own, ended when it ends.
TEST(BasekitCompress, ThreadsKeepStreamsOfTheirOwn) {
  std::vector<unsigned char> text(40000);
  for (size_t i = 0; i < text.size(); ++i) text[i] = "600000 浦发银行 MA(C,5);"[i % 24];
  std::vector<unsigned char> zlib(basekit::compressBound(text.size()));
  unsigned long zlibLen = zlib.size();
  ASSERT_EQ(basekit::compress2(zlib.data(), &zlibLen, text.data(), text.size(), 1), basekit::kOk);
  zlib.resize(zlibLen);
  constexpr int kThreads = 4;
  // Each thread writes only its own element, and the elements are read after the joins, so the
  // array needs no lock.
  bool same[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      bool ok = true;
      for (int use = 0; use < 20 && ok; ++use) {
        // The buffer is sized from the level 1 stream with 64 bytes to spare, and the level 9
        // stream has to fit in it too.
        std::vector<unsigned char> packed(zlib.size() + 64), back(text.size());
        unsigned long packedLen = packed.size(), backLen = back.size();
        // Even uses pack at level 9 and odd ones at level 1, so each thread's stream changes level
        // on every use. Both levels are read back, but only level 1 is compared byte for byte,
        // because the reference stream was packed at that level.
        ok = basekit::CompressWithThreadDeflater(packed.data(), &packedLen, text.data(), text.size(),
                                                 use % 2 ? 1 : 9) == basekit::kOk &&
             basekit::UncompressWithThreadInflater(back.data(), &backLen, packed.data(), packedLen) ==
                 basekit::kOk &&
             back == text && (use % 2 == 0 || (packedLen == zlibLen && std::equal(zlib.begin(), zlib.end(), packed.begin())));
      }
      same[t] = ok;
    });
  for (auto& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(same[t]) << t;
}

// The kept inflater reads what zlib and the deflater pack, and fails as uncompress does.
TEST(BasekitCompress, AKeptInflaterReadsEveryDeflatersStreamAndRefusesDamage) {
  std::vector<unsigned char> text(50000);
  for (size_t i = 0; i < text.size(); ++i) text[i] = "600000 浦发银行 MA(C,5);"[i % 24];
  std::vector<unsigned char> fromZlib(basekit::compressBound(text.size())), fromDeflater(fromZlib.size());
  unsigned long zlibLen = fromZlib.size(), deflaterLen = fromDeflater.size();
  ASSERT_EQ(basekit::compress2(fromZlib.data(), &zlibLen, text.data(), text.size(), 6), basekit::kOk);
  basekit::Deflater deflater(1);
  ASSERT_EQ(deflater.Compress(fromDeflater.data(), &deflaterLen, text.data(), text.size()), basekit::kOk);
  fromZlib.resize(zlibLen);
  fromDeflater.resize(deflaterLen);
  // The damage is made on copies, so the sound stream is still there for the last case. The flip
  // changes one byte in the middle; the cut keeps the first half.
  std::vector<unsigned char> flipped = fromZlib;
  flipped[flipped.size() / 2] ^= 0x5A;
  std::vector<unsigned char> cut(fromZlib.begin(), fromZlib.begin() + (long)(fromZlib.size() / 2));
  basekit::Inflater inflater;
  // The two ways of stopping early have different codes: output that runs out of room gives
  // kBufError, while input that ends too soon with room to spare gives kDataError. The sound
  // stream comes last to show that the inflater recovers after three failures.
  struct Case {
    const char* what;
    const std::vector<unsigned char>* packed;
    unsigned long room;
    int rc;
  } cases[] = {{"zlib's", &fromZlib, (unsigned long)text.size(), basekit::kOk},
               {"the deflater's", &fromDeflater, (unsigned long)text.size() + 100, basekit::kOk},
               {"into too little room", &fromZlib, 2000, basekit::kBufError},
               {"a flipped byte", &flipped, (unsigned long)text.size(), basekit::kDataError},
               {"cut in half", &cut, (unsigned long)text.size(), basekit::kDataError},
               {"zlib's again", &fromZlib, (unsigned long)text.size(), basekit::kOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> out(c.room + 16, 0xCD);
    // The length goes in as the room and must come back as the real size: the second case offers
    // 50100 bytes and has to report 50000.
    unsigned long len = c.room;
    ASSERT_EQ(inflater.Uncompress(out.data(), &len, c.packed->data(), c.packed->size()), c.rc);
    for (size_t i = c.room; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCD) << i;
    if (c.rc != basekit::kOk) continue;
    ASSERT_EQ(len, text.size());
    EXPECT_TRUE(std::equal(text.begin(), text.end(), out.begin()));
  }
  unsigned long len = 8;
  EXPECT_EQ(inflater.Uncompress(nullptr, &len, fromZlib.data(), fromZlib.size()), basekit::kArgError);
}

// Pieces packed at once make one stream that zlib's own inflate reads back whole, at sizes
// about the pieces' edges and with the pieces reaching back into each other's text (a
// piece without the window before it would still read back: the check is the content).
TEST(BasekitCompress, PiecesPackedAtOnceReadBackAsOneStream) {
  std::mt19937 rng(11);
  // 98303 and 98304 stand on either side of two times 48 KiB, and 1000 is far below a single such
  // piece. The last size is 1 MiB.
  for (const unsigned long size : {1000ul, 48ul * 1024 * 2 - 1, 48ul * 1024 * 2, 170000ul, 1ul << 20}) {
    for (const int level : {1, 6, 9}) {
      SCOPED_TRACE(testing::Message() << size << " bytes at level " << level);
      std::vector<unsigned char> src(size);
      // The index steps by 2 or 3 through 16 characters: i = 0, 1, 2, 3 picks 0, 2, 4, 7, and the
      // pattern returns after 48 bytes. The last 1000 of every 5000 bytes are noise.
      for (size_t i = 0; i < size; ++i) src[i] = i % 5000 < 4000 ? "F12:MA(C,N);公式 "[(i * 7 / 3) % 16] : (unsigned char)rng();
      std::vector<unsigned char> packed(src.size() + 64, 0xAB);
      // The room is the source size, not compressBound, so the joined pieces must really be
      // smaller than the input to succeed.
      unsigned long packedLen = src.size();
      ASSERT_EQ(basekit::CompressInParts(packed.data(), &packedLen, src.data(), src.size(), level, 4), basekit::kOk);
      for (size_t i = src.size(); i < packed.size(); ++i) ASSERT_EQ(packed[i], 0xAB);
      std::vector<unsigned char> out(src.size());
      unsigned long outLen = out.size();
      ASSERT_EQ(basekit::uncompress(out.data(), &outLen, packed.data(), packedLen), basekit::kOk);
      EXPECT_EQ(out, src);
      // Primed with the text before them, the pieces lose little against one stream.
      std::vector<unsigned char> whole(basekit::compressBound(src.size()));
      unsigned long wholeLen = whole.size();
      ASSERT_EQ(basekit::compress2(whole.data(), &wholeLen, src.data(), src.size(), level), basekit::kOk);
      // The allowance is five percent plus 64 bytes: a single stream of 20000 bytes lets the
      // pieces take up to 21063. The fixed part matters for the 1000-byte input, where five
      // percent is next to nothing.
      EXPECT_LT(packedLen, wholeLen + wholeLen / 20 + 64);
    }
  }
  // Noise does not fit in its own size, and nothing is written past the room.
  std::vector<unsigned char> noise(200000);
  for (auto& b : noise) b = (unsigned char)rng();
  std::vector<unsigned char> dst(noise.size() + 64, 0xAB);
  unsigned long len = noise.size();
  EXPECT_EQ(basekit::CompressInParts(dst.data(), &len, noise.data(), noise.size(), 1, 4), basekit::kBufError);
  for (size_t i = noise.size(); i < dst.size(); ++i) ASSERT_EQ(dst[i], 0xAB) << i;
}

TEST(BasekitMd5, KnownVectors) {
  struct Case {
    std::string in;
    const char* hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // One object takes all the inputs, so Calculate must start afresh each time. The inputs include
  // an empty one and one of 80 bytes, which is longer than MD5's 64-byte block.
  MD5Sum md5;
  for (const auto& c : cases) EXPECT_STREQ(md5.Calculate(c.in.data(), c.in.size()), c.hex) << c.in;
}
