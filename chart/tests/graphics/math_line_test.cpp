#include <gtest/gtest.h>

#include <cmath>

#include "Graphics.h"
#include "MathLine.h"

namespace {

TEST(MathLine, VerticalLineHasNoYButOneX) {
  CMathLine v(CPoint(5, 0), CPoint(5, 10));
  EXPECT_TRUE(v.IsVert());
  EXPECT_EQ(v.GetSlope(), CMathLine::kVerticalSlope);
  int y = -7;
  EXPECT_EQ(v.GetY(5, y), 0);
  EXPECT_EQ(y, -7);
  for (int at : {-100, 0, 3, 10, 9999}) {
    int x = 0;
    ASSERT_EQ(v.GetX(at, x), 1);
    EXPECT_EQ(x, 5) << at;
  }
  // A horizontal line has no x for a y; an angle of 0 makes one.
  CMathLine h(CPoint(0, 4), 0.0, 0);
  int x = -1;
  EXPECT_EQ(h.GetX(4, x), 0);
  // The angle form takes radians: tan(0.5) = 0.5463.
  CMathLine d(CPoint(0, 0), 0.5, 0);
  int y2 = 0;
  ASSERT_EQ(d.GetY(100, y2), 1);
  EXPECT_EQ(y2, 54);
  EXPECT_TRUE(CMathLine(CPoint(1, 1), CMathLine::kVerticalSlope, 1).IsVert());
}

TEST(MathLine, IntersectionsOfLines) {
  struct Case {
    CPoint a1, a2, b1, b2;
    int crosses;
    CPoint at;
  } cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},
      // Equal slopes never cross: parallel, coinciding, and both vertical.
      {{0, 0}, {10, 10}, {0, 5}, {10, 15}, 0, {}},
      {{0, 0}, {10, 10}, {2, 2}, {7, 7}, 0, {}},
      {{3, 0}, {3, 9}, {3, 1}, {3, 4}, 0, {}},
      // One vertical: the other line's y at the vertical's x, whichever side asks.
      {{4, 0}, {4, 9}, {0, 1}, {10, 21}, 1, {4, 9}},
      {{0, 1}, {10, 21}, {4, 0}, {4, 9}, 1, {4, 9}},
      // Truncated, not rounded: slopes 1/3 and -1 cross at x = 2.25.
      {{0, 0}, {3, 1}, {0, 3}, {3, 0}, 1, {2, 0}},
  };
  for (const auto& c : cases) {
    CMathLine a(c.a1, c.a2), b(c.b1, c.b2);
    CPoint at(-99, -99);
    ASSERT_EQ(a.IntersectsLine(b, at), c.crosses) << c.a1.x << "," << c.b1.x;
    if (c.crosses) {
      EXPECT_EQ(at.x, c.at.x);
      EXPECT_EQ(at.y, c.at.y);
    }
  }
}

TEST(MathLine, WhereALineLeavesARectangle) {
  const CRect box(0, 0, 10, 10);
  struct Case {
    CPoint p1, p2;
    int n;
    CRect out;
  } cases[] = {
      {{0, 5}, {3, 5}, 2, {0, 5, 10, 5}},     // horizontal
      {{0, 11}, {3, 11}, 0, {}},              // horizontal, below
      {{4, 0}, {4, 3}, 2, {4, 0, 4, 10}},     // vertical
      {{-1, 0}, {-1, 3}, 0, {}},              // vertical, left of it
      {{0, 2}, {4, 4}, 2, {0, 2, 10, 7}},     // left edge then right edge
      {{5, 0}, {6, 2}, 2, {5, 0, 10, 10}},    // top edge then right edge
      {{2, 0}, {3, 10}, 2, {2, 0, 3, 10}},    // top edge then bottom edge
      {{0, 10}, {-1, 0}, 1, {0, 10, 0, 10}},  // bottom-left corner, found once on the left
      {{0, 0}, {1, -1}, 2, {0, 0, 0, 0}},     // touches the top-left corner only: twice
      {{20, 0}, {21, 1}, 0, {}},              // misses
  };
  for (const auto& c : cases) {
    CMathLine l(c.p1, c.p2);
    CRect out(-1, -1, -1, -1);
    ASSERT_EQ(l.IntersectsRect(box, out), c.n) << c.p1.x << "," << c.p1.y;
    if (c.n) {
      EXPECT_EQ(out, c.out) << c.p1.x << "," << c.p1.y;
    }
  }
}

TEST(MathLine, SignedDistanceAndOnLine) {
  // y grows downwards: this line rises from bottom-left to top-right on screen too.
  const CMathLine rising(CPoint(0, 20), CPoint(20, 0));
  EXPECT_LT(rising.PointToLine(CPoint(0, 0)), 0);
  EXPECT_GT(rising.PointToLine(CPoint(20, 20)), 0);
  EXPECT_EQ(rising.PointToLine(CPoint(0, 0)), -14);  // sqrt(200), truncated

  const CMathLine flat(CPoint(0, 10), CPoint(30, 10));
  const CMathLine vert(CPoint(10, 0), CPoint(10, 30));
  struct Case {
    const CMathLine& line;
    CPoint p;
    int distance;
    int on;
  } cases[] = {
      {flat, {5, 12}, 2, 1}, {flat, {5, 7}, -3, 0}, {flat, {5, 13}, 3, 0},
      {vert, {8, 5}, -2, 1}, {vert, {13, 5}, 3, 0}, {vert, {10, 99}, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.line.PointToLine(c.p), c.distance) << c.p.x << "," << c.p.y;
    EXPECT_EQ(c.line.IsPtOnLine(c.p), c.on) << c.p.x << "," << c.p.y;
  }
}

TEST(MathLine, PerpendicularsAndPointsAlongTheLine) {
  const CMathLine flat(CPoint(0, 10), CPoint(30, 10));
  EXPECT_TRUE(flat.GetVertLine(nullptr).IsVert());
  EXPECT_EQ(flat.GetVertLine(nullptr).GetPT(), CPoint(0, 10));
  const CPoint p(7, 3);
  const CMathLine up = CMathLine(CPoint(10, 0), CPoint(10, 30)).GetVertLine(&p);
  EXPECT_FALSE(up.IsVert());
  EXPECT_EQ(up.GetSlope(), 0.0);
  EXPECT_EQ(CMathLine(CPoint(0, 0), CPoint(10, 5)).GetVertLine(nullptr).GetSlope(), -2.0);

  // 3-4-5 steps along slope 4/3; a start off the line falls back to the anchor.
  const CMathLine l(CPoint(0, 0), CPoint(3, 4));
  EXPECT_EQ(l.PtOnLine(10, nullptr), CPoint(6, 8));
  // Rounding adds 0.5 and truncates, so backwards steps come out one pixel short.
  EXPECT_EQ(l.PtOnLine(-5, nullptr), CPoint(-2, -3));
  const CPoint on(3, 4), off(40, 0);
  EXPECT_EQ(l.PtOnLine(5, &on), CPoint(6, 8));
  EXPECT_EQ(l.PtOnLine(5, &off), CPoint(3, 4));
  const CPoint below(5, 2);
  EXPECT_EQ(CMathLine(CPoint(5, 0), CPoint(5, 9)).PtOnLine(-2.7, &below), CPoint(5, 0));
}

TEST(MathBreakLine, SegmentRanges) {
  // Given right to left and bottom to top; the ranges hold either way.
  CMathBreakLine s(CPoint(10, 10), CPoint(0, 0));
  EXPECT_EQ(s.GetPoints(), CRect(10, 10, 0, 0));
  EXPECT_FALSE(s.IsLineEmpty());
  EXPECT_TRUE(CMathBreakLine().IsLineEmpty());
  int v = 0;
  EXPECT_EQ(s.GetY(11, v), 0);
  EXPECT_EQ(s.GetY(10, v), 1);
  EXPECT_EQ(v, 10);
  EXPECT_EQ(s.GetX(-1, v), 0);
  EXPECT_EQ(s.GetX(0, v), 1);
  EXPECT_EQ(v, 0);
  // Beyond both ranges is off the segment even on the line; beyond one only is measured.
  EXPECT_EQ(s.IsPtOnLine(CPoint(15, 15)), 0);
  EXPECT_EQ(s.IsPtOnLine(CPoint(11, 9)), 1);
  // The line's part copies out of a segment.
  CMathLine line(s);
  EXPECT_EQ(line.IsPtOnLine(CPoint(15, 15)), 1);
}

TEST(MathBreakLine, RectangleCrossingsWithinTheSegment) {
  const CRect box(0, 0, 10, 10);
  struct Case {
    CPoint p1, p2;
    int n;
    CRect out;
  } cases[] = {
      // The line crosses at (0, 2) and (10, 7).
      {{-10, -3}, {20, 12}, 2, {0, 2, 10, 7}},  // both within the segment
      {{4, 4}, {20, 12}, 1, {10, 7, 10, 7}},    // the first is dropped, the second moves up
      {{-10, -3}, {4, 4}, 1, {0, 2, 10, 7}},    // the second is dropped
      {{2, 3}, {6, 5}, 0, {-1, -1, -1, -1}},    // none: out untouched
  };
  for (const auto& c : cases) {
    CMathBreakLine s(c.p1, c.p2);
    CRect out(-1, -1, -1, -1);
    ASSERT_EQ(s.IntersectsRect(box, out), c.n) << c.p1.x;
    EXPECT_EQ(out, c.out) << c.p1.x;
  }
}

// The scale's selection test: near an end, or near the segment between the ends.
TEST(SegmentHit, EndsAndSegments) {
  struct Case {
    CPoint p1, p2, p;
    int onDot, onLine;
  } cases[] = {
      // A vertical segment given bottom to top is hit only within a pixel of an end.
      {{5, 10}, {5, 0}, {5, 5}, 0, 0},
      {{5, 10}, {5, 0}, {5, 1}, 1, 1},
      {{5, 10}, {5, 0}, {6, 11}, 1, 1},
      {{5, 10}, {5, 0}, {5, 12}, 0, 0},
      // Given top to bottom, its whole length.
      {{5, 0}, {5, 10}, {5, 5}, 0, 1},
      {{5, 0}, {5, 10}, {6, 5}, 0, 0},
      // Slanted: within 8 pixels vertically, inside the x range.
      {{10, 10}, {0, 0}, {5, 12}, 0, 1},
      {{0, 0}, {10, 10}, {5, 13}, 0, 0},
      {{0, 0}, {10, 10}, {11, 11}, 1, 1},
      {{0, 0}, {10, 10}, {12, 12}, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CGraphics::IsOnDot(c.p1, c.p2, c.p), c.onDot) << c.p.x << "," << c.p.y;
    EXPECT_EQ(CGraphics::IsOnLine(c.p1, c.p2, c.p), c.onLine) << c.p.x << "," << c.p.y;
  }
}

}  // namespace
