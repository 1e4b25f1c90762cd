// CDrawGannSquare: the Gann square. An odd grid of at most 25 x 25 cells numbered from 1,
// either in a counter-clockwise spiral out of the centre or column by column from the
// bottom left; each number n carries the price start ± coefficient × (n − 1), its degrees
// (n − 1) × 0.36 and its percent from the start. The centre row and column, the diagonals,
// the centre cell and the selected cell have their own colours. Cells show their prices, or
// their numbers when asked or when the prices do not fit the columns.
#pragma once

#include <afxtempl.h>

#include "DrawGannBase.h"

class CDrawGannSquare : public CDrawGannBase {
  DECLARE_SERIAL(CDrawGannSquare)

 public:
  static constexpr int kObjectID = 30067;
  static constexpr int kMaxCells = 25;
  static constexpr UINT kMenuID = 26091;

  struct CellParam {
    int32_t m_nNum = 0;
    char m_szPrice[24] = {};
    float m_fDegree = 0;
    float m_fPercent = 0;
    RECT m_rect{};
  };

  CDrawGannSquare();
  ~CDrawGannSquare() override;

  CString GetTitle() override;
  int CalcData() override;
  int SetCurSel(int n, CPoint point) override;
  int SetParame() override;
  int GetTipText(MouseTipTextInfo* info, int n, CPoint& pt) override;
  UINT GetMenuID(UINT, CPoint) override { return kMenuID; }
  using CDrawGannBase::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;

  // The start price for support levels, the last cell's price for resistance levels.
  float GetMaxData() const;
  // The column and row of a number; 0 when no cell holds it.
  int GetPointByNum(int num, int& col, int& row) const;
  void GetStartPoint(int& col, int& row) const;
  // The cell after (col, row) in the arrangement; its number, or -1 after the last cell.
  int GetNextCell(int num, int& col, int& row) const;
  // Odd, 1 to 25; 0 refuses the value.
  int SetXCell(int cells);
  int SetYCell(int cells);
  void SetCalcType(char type) { m_cCalcType = type; }
  void SetSortType(char type) { m_cSortType = type; }
  void SetCrcType(char priceless) { m_cCrcType = priceless; }
  void ChangeCalcType() { m_cCalcType = !m_cCalcType, m_nCalc = 0; }
  // The show-numbers flag is one for every square.
  static void ChangeDiaplayType() { s_nShowNum = !s_nShowNum; }
  static void SetShowNum(int show) { s_nShowNum = show ? 1 : 0; }
  static int IsNum() { return s_nShowNum; }
  // Whether the prices fitted their columns at the last paint.
  static int IsPriceFit() { return s_nPriceFit; }
  int GetXCell() const { return m_nXCell; }
  int GetYCell() const { return m_nYCell; }
  char GetCalcType() const { return m_cCalcType; }
  char GetSortType() const { return m_cSortType; }
  int GetSelected() const { return m_nSel; }
  int GetNum(int col, int row) const;

  void DrawLineAndText(CDC* dc);
  // The cell of a screen point (the zoomed grid moved by the pan); 0 outside it.
  int ConvertPoint(CPoint point, int& col, int& row) const;
  void RefreshNum();
  CRect GetRectByPoint(int col, int row) const;
  CRect GetRectByNum(int num) const;
  // A new record of the number.
  CellParam* GetDescStr(int num) const;
  void ClearData();
  // The record of the cell under a screen point, or none.
  CellParam* GetParamByPoint(CPoint point) const;
  const CellParam* GetCell(int num) const;

 private:
  int32_t m_nXCell = 9;
  int32_t m_nYCell = 9;
  char m_cCalcType = 0;
  char m_cSortType = 0;
  char m_cCrcType = 0;
  int32_t m_nNum[kMaxCells][kMaxCells] = {};
  CArray<CellParam*, CellParam*> m_ayCell;
  int32_t m_nSel = -1;

  static int s_nShowNum;
  static int s_nPriceFit;
};
