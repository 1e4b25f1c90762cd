// Regions built from overlapping rectangles and combined in every mode, checked pixel by
// pixel against plain sets of pixels, and their rectangle lists checked to be banded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "win/wingdi.h"

namespace {

constexpr int kW = 40, kH = 30;

struct Pixels {
  std::vector<bool> in = std::vector<bool>(kW * kH, false);
  void Add(const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) in[y * kW + x] = true;
  }
};

uint32_t Next(uint32_t& s) { return s = s * 1103515245u + 12345u, s >> 8; }

std::vector<RECT> RandomRects(uint32_t& seed, int n) {
  std::vector<RECT> rects;
  for (int i = 0; i < n; ++i) {
    int x = (int)(Next(seed) % kW), y = (int)(Next(seed) % kH);
    int w = 1 + (int)(Next(seed) % 12), h = 1 + (int)(Next(seed) % (i % 3 ? 2 : 9));
    rects.push_back(RECT{x, y, std::min(kW, x + w), std::min(kH, y + h)});
  }
  return rects;
}

HRGN FromRects(const std::vector<RECT>& rects) {
  std::vector<BYTE> block(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(block.data());
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, (DWORD)rects.size(), 0, RECT{0, 0, 0, 0}};
  std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, (DWORD)block.size(), data);
}

// Rectangles sorted by top then left, never overlapping, bands of equal top and bottom.
void ExpectBanded(HRGN rgn) {
  std::vector<BYTE> block(GetRegionData(rgn, 0, nullptr));
  auto* data = reinterpret_cast<RGNDATA*>(block.data());
  ASSERT_EQ(GetRegionData(rgn, (DWORD)block.size(), data), block.size());
  auto* r = reinterpret_cast<const RECT*>(data->Buffer);
  for (DWORD i = 1; i < data->rdh.nCount; ++i) {
    const RECT &p = r[i - 1], &q = r[i];
    bool sameBand = p.top == q.top && p.bottom == q.bottom;
    EXPECT_TRUE(sameBand ? p.right < q.left : p.bottom <= q.top) << i;
  }
}

TEST(RegionSweep, EveryModeMatchesSetsOfPixels) {
  uint32_t seed = 99;
  const int modes[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF};
  for (int round = 0; round < 40; ++round) {
    std::vector<RECT> ra = RandomRects(seed, 1 + round % 9), rb = RandomRects(seed, round % 7);
    Pixels pa, pb;
    for (const RECT& r : ra) pa.Add(r);
    for (const RECT& r : rb) pb.Add(r);
    HRGN a = FromRects(ra), b = FromRects(rb), out = CreateRectRgn(0, 0, 0, 0);
    ExpectBanded(a);
    for (int mode : modes) {
      SCOPED_TRACE(testing::Message() << "round " << round << " mode " << mode);
      ASSERT_NE(CombineRgn(out, a, b, mode), ERROR);
      ExpectBanded(out);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          bool ia = pa.in[y * kW + x], ib = pb.in[y * kW + x];
          bool want = mode == RGN_AND ? ia && ib : mode == RGN_OR ? ia || ib : mode == RGN_XOR ? ia != ib : ia && !ib;
          ASSERT_EQ(PtInRegion(out, x, y) != FALSE, want) << x << "," << y;
        }
    }
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(out);
  }
}

std::vector<BYTE> DataOf(HRGN rgn) {
  std::vector<BYTE> block(GetRegionData(rgn, 0, nullptr));
  GetRegionData(rgn, (DWORD)block.size(), reinterpret_cast<RGNDATA*>(block.data()));
  return block;
}

// The runs of a picture scanned row by row come in the banded order already and take the
// one-pass road; the same rectangles in reverse take the sweep. Both give one region, rect
// for rect, with equal neighbouring rows joined and empty rows left as gaps.
TEST(RegionSweep, ScannedRowsGiveWhatTheSweepGives) {
  uint32_t seed = 7;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    Pixels px;
    std::vector<RECT> runs;
    std::vector<bool> row(kW);
    for (int y = 0; y < kH; ++y) {
      // Now and then a row repeats the one above or stays empty.
      const uint32_t kind = Next(seed) % 4;
      if (kind == 0) std::fill(row.begin(), row.end(), false);
      else if (kind != 1 || y == 0)
        for (int x = 0; x < kW; ++x) row[x] = Next(seed) % 3 != 0;
      for (int x = 0; x < kW;) {
        if (!row[x]) { ++x; continue; }
        const int start = x;
        while (x < kW && row[x]) ++x;
        runs.push_back(RECT{start, y, x, y + 1});
        px.Add(runs.back());
      }
    }
    HRGN scanned = FromRects(runs);
    std::vector<RECT> reversed(runs.rbegin(), runs.rend());
    HRGN swept = FromRects(reversed);
    ASSERT_NE(scanned, nullptr);
    ExpectBanded(scanned);
    EXPECT_EQ(DataOf(scanned), DataOf(swept));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) ASSERT_EQ(PtInRegion(scanned, x, y) != FALSE, px.in[y * kW + x]) << x << "," << y;
    DeleteObject(scanned);
    DeleteObject(swept);
  }
}

}  // namespace
