// CDrawGannHexagon: the Gann hexagon. Sixteen hexagons about one centre, ring i holding
// the 6i numbers after those of the rings inside it (1 to 816 in all; the numbers past 720
// are not written), over a calendar wheel whose 0 degrees is 21 March and whose 30 degrees
// are a month, with the cross and the two 120-degree lines of the start date. The cell of
// the start price is red; a double click cycles a number through two marks and back.
#pragma once

#include "DrawGannBase.h"

class CDrawGannHexagon : public CDrawGannBase {
  DECLARE_SERIAL(CDrawGannHexagon)

 public:
  static constexpr int kObjectID = 30068;
  static constexpr int kRings = 16;
  static constexpr int kSides = 6;
  static constexpr int kLastShown = 720;
  static constexpr UINT kMenuID = 26090;
  enum : int32_t { kMarkMask = 0x3, kStartFlag = 0x10 };

  struct Cell {
    int32_t m_nNum = 0;
    int32_t m_nState = 0;
    RECT m_rect{};
  };
  struct Side {
    POINT m_from{};
    POINT m_to{};
    Cell* m_pCell = nullptr;
  };

  CDrawGannHexagon();
  ~CDrawGannHexagon() override;

  CString GetTitle() override;
  int CalcData() override;
  int SetCurSel(int n, CPoint point) override;
  int SetParame() override;
  POINT GetCenterPoint() override;
  UINT GetMenuID(UINT, CPoint) override { return kMenuID; }
  using CDrawGannBase::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;

  // 1 + a + 2a + ... + na: the first number of ring n + 1 for a = 6.
  static int Fun(int a, int n);
  void Free();
  // The calendar wheel and the date lines.
  void DrawAngleLine(CDC* dc);

  // Ring 1 to 16, side 0 to 5; none outside them or before the first layout.
  const Side* GetSide(int ring, int side) const;
  // The point of cell j (1 to ring) of a side, without the pan.
  CPoint GetCellPoint(int ring, int side, int j) const;
  int GetStartNum() const { return m_nStartNum; }
  int GetRadius() const { return m_nRadius; }
  int GetDateAngle() const { return m_nDateAngle; }
  // Degrees of the date lines from the positive x axis, counter-clockwise: the cross, then
  // the two 120-degree lines.
  void GetDateLineAngles(int angles[6]) const;
  // The distance from the centre to the outer hexagon along a line at the angle.
  double OutlineDistance(double degrees) const;

 private:
  Side m_side[kRings][kSides] = {};
  POINT m_ptCenter{};
  int32_t m_nStartAngle = 0;
  int32_t m_nRadius = 0;
  int32_t m_nDateAngle = 0;
  int32_t m_nStartNum = 0;
};
