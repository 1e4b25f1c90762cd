// CDrawTStarField: the star field's scatter figure. Every star is one instrument placed by
// the page's two columns; the figure keeps the value ranges, maps between pixels and values
// and finds the stars under a point. The stars belong to the page, sorted by ascending x.
#pragma once

#include <afxtempl.h>

#include "DrawTechKLine.h"
#include "MouseTipTextInfo.h"
#include "FigureRecords.h"

class CCutStarField;
struct StarFieldItem;

class CDrawTStarField : public CDrawTechKLine {
  DECLARE_SERIAL(CDrawTStarField)

 public:
  CDrawTStarField();
  // The page's form: the option words are kept as the K-line figure keeps them.
  CDrawTStarField(const CRect& rect, const CRect& margin, int mode, int zoomIndex);
  explicit CDrawTStarField(int);
  ~CDrawTStarField() override;

  void Default();
  // Ranges over the stars from..to-1; a negative or reversed span means them all. The
  // percent-change column is held to +-11.1; an empty range becomes one unit wide.
  void CalculateMaxMinValue(int from, int to);
  // Pixel and value over the chart rectangle less 8 pixels each side.
  CDoublePoint DocToValue(CPoint point);
  CPoint ValueToDoc(const CDoublePoint& value);
  // The stars within 8 pixels of the value (a star may be listed twice); the count.
  int GetSelectedStars(CArray<StarFieldItem*, StarFieldItem*>& stars, const CDoublePoint& value);
  // Nothing for a point outside the chart rectangle.
  int GetSelectedStars(CArray<StarFieldItem*, StarFieldItem*>& stars, CPoint point);
  // The star nearest the value in value units; the first on a tie, NULL without stars.
  static StarFieldItem* NearestStar(const CArray<StarFieldItem*, StarFieldItem*>& stars, const CDoublePoint& value);
  // The star under the point goes to the page as the selected one.
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  // Ranges, plot rectangle, grid rows and the scale's ticks and colours.
  void RecalAxisScalePos() override;
  using CDrawTechKLine::Draw;
  // Grid, axes with their titles, the stars, and the title row ("星空图", the category,
  // the number of stars).
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  // The point's values, and code, name and values of every star under it.
  int GetTipText(MouseTipTextInfo* info, int n, CPoint& pt) override;
  BOOL IsKindOfThis() override;
  // The category's name as it stands (the title shows it).
  void SetPKLineName(CString name) override { m_strPKLineName = name; }
  // The axis title of a column: "流通盘(万股)" for the share columns, else its name.
  static CString AxisTitle(long column, bool xAxis);
  // A quote column's title: its string resource, else the column catalogue's name.
  static CString ColumnName(long column);
  // Columns shown without decimals.
  static bool IsWholeColumn(long column);
  // Distinct x values of the sorted stars.
  int CountHoriPoints();

  double m_dXMax = 0, m_dXMin = 0;
  int m_nXMaxIndex = 0, m_nXMinIndex = 0;
  double m_dYMin = 0, m_dYMax = 0;

 protected:
  CCutStarField* GetPage() const;
  CRect ValueRect();
};
