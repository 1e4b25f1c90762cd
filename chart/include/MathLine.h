// CMathLine and CMathBreakLine: plane geometry on pixel coordinates for the drawing tools
// and the scale's hit tests. A line is a point and a slope; a break line is a segment
// that also keeps its two end points.
#pragma once

#include <afxwin.h>

class CMathBreakLine;

class CMathLine {
 public:
  // The slope a vertical line carries.
  static constexpr double kVerticalSlope = 1.7976931348623157e308;

  CMathLine() = default;
  CMathLine(CPoint p1, CPoint p2);
  // slopeGiven non-zero: value is the slope; otherwise an angle in radians.
  CMathLine(CPoint p, double value, int slopeGiven);
  CMathLine(const CMathLine& other) = default;
  CMathLine(const CMathBreakLine& other);
  virtual ~CMathLine() = default;
  CMathLine operator=(const CMathLine& other);

  virtual void Serialize(CArchive&) {}

  // 0 for a vertical line.
  int GetY(int x, int& y) const;
  // 0 for a horizontal line; a vertical line answers its own x for every y.
  int GetX(int y, int& x) const;
  CPoint GetPT() const { return CPoint(m_nX, m_nY); }
  int IsVert() const { return m_bVert; }
  double GetSlope() const { return m_dSlope; }

  // 1 with the crossing in at; lines of equal slope never cross, even when they coincide.
  int IntersectsLine(const CMathLine& other, CPoint& at) const;
  // Where the line leaves rect: out.left/top the first point, out.right/bottom the second;
  // answers how many (a single point is written twice).
  int IntersectsRect(const CRect& rect, CRect& out) const;
  // Distance of p from the line, negative when p lies left of it.
  int PointToLine(CPoint p) const;
  int IsPtOnLine(CPoint p) const;
  // The perpendicular through p, or through the anchor when p is null.
  CMathLine GetVertLine(const CPoint* p) const;
  // The point distance pixels along the line from "from" (when it lies on the line) or
  // from the anchor.
  CPoint PtOnLine(double distance, const CPoint* from) const;

 protected:
  int m_nX = 0;
  int m_nY = 0;
  double m_dSlope = 0;
  int m_bVert = 0;
};

class CMathBreakLine : public CMathLine {
 public:
  CMathBreakLine() = default;
  CMathBreakLine(CPoint p1, CPoint p2);
  CMathBreakLine(const CMathBreakLine& other) = default;
  CMathBreakLine& operator=(const CMathBreakLine& other) = default;

  // The end points as given: left/top the first, right/bottom the second (not ordered).
  CRect& GetPoints() { return m_rcPoints; }
  const CRect& GetPoints() const { return m_rcPoints; }
  bool IsLineEmpty() const;

  // Outside the segment's x (GetY) or y (GetX) range: 0.
  int GetY(int x, int& y) const;
  int GetX(int y, int& x) const;
  int IsPtOnLine(CPoint p) const;
  // The line's crossings that lie within the segment's ranges; out is written only when
  // one is left.
  int IntersectsRect(const CRect& rect, CRect& out) const;

 private:
  bool InXRange(int x) const;
  bool InYRange(int y) const;

  CRect m_rcPoints{0, 0, 0, 0};
};
