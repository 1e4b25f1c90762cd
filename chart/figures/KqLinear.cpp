// The value scale's mapping and series painters.
#include "KqLinear.h"

#include "KqBaseDC.h"

template <class T>
bool CKqLinear<T>::SetRange(double xMin, double yMin, double xMax, double yMax) {
  m_dRangeXMin = xMin;
  m_dRangeYMin = yMin;
  m_dRangeXMax = xMax;
  m_dRangeYMax = yMax;
  return true;
}

template <class T>
long CKqLinear<T>::IsSelected(DWORD, CPoint&, CRect&, short, void*, CLineProperty*) {
  return 0;
}

template <class T>
POINT CKqLinear<T>::ValueToPoint(T x, T y) {
  return GetPoint(static_cast<double>(x), static_cast<double>(y));
}

template <class T>
void CKqLinear<T>::PointToValue(POINT point, T& x, T& y) {
  x = static_cast<T>((point.x - m_nChartLeft) * m_dScaleX + m_dRangeXMin);
  y = static_cast<T>((m_nChartBottom - point.y) * m_dScaleY + m_dRangeYMin);
}

template <class T>
void CKqLinear<T>::DrawMinuteVolume(const CTValues<DrawPointInfo>&, const int32_t*, const DrawFenShiData*, int, double,
                                    double, const ColorProperty&, const ColorProperty&) {}
template <class T>
void CKqLinear<T>::DrawVolume(const CTValues<DrawPointInfo>&, const int32_t*, const int32_t*, int, double, double,
                              const ColorProperty&, const ColorProperty&) {}
template <class T>
void CKqLinear<T>::DrawCentredSticks(const CTValues<DrawPointInfo>&, const int32_t*, int, double, const ColorProperty&,
                                     const ColorProperty&) {}
template <class T>
void CKqLinear<T>::DrawMinutePrice(const CTValues<DrawPointInfo>&, const DrawFenShiData*, int, double, double,
                                   const ColorProperty&, int, const char*) {}
template <class T>
void CKqLinear<T>::DrawPriceLine(const CTValues<DrawPointInfo>&, const int32_t*, int, double, double,
                                 const ColorProperty&, const char*) {}
template <class T>
void CKqLinear<T>::DrawCandles(const CTValues<DrawPointInfo>&, const CTValues<StockDay>&, float, CKLineChartParam&,
                               const KqBarColours&) {}
template <class T>
void CKqLinear<T>::DrawIndicatorLine(DWORD, const CTValues<DrawPointInfo>&, const ZetDrawData*, int, int,
                                     const ColorProperty&, const KqBarColours&, int, CDrawParam*, short) {}
template <class T>
int CKqLinear<T>::DrawSelectionMarker(POINT, int, int&) {
  return 0;
}
template <class T>
int CKqLinear<T>::HitCandle(CPoint, const CTValues<DrawPointInfo>&, const CTValues<StockDay>&, float, DWORD) {
  return -1;
}
template <class T>
int CKqLinear<T>::HitIndicatorLine(DWORD, CPoint, const CTValues<DrawPointInfo>&, const ZetDrawData*, int, int,
                                   const StockDay*, int, CDrawParam*, DWORD) {
  return -1;
}

template <class T>
void CKqLinear<T>::MoveTo(T x, T y) {
  if (m_pDC) m_pDC->MoveTo(ValueToPoint(x, y));
}
template <class T>
void CKqLinear<T>::LineTo(T x, T y) {
  if (m_pDC) m_pDC->LineTo(ValueToPoint(x, y));
}
template <class T>
void CKqLinear<T>::Marker(T x, T y, int kind, int size) {
  const POINT p = ValueToPoint(x, y);
  DrawMarker(p.x, p.y, kind, size, "");
}

template class CKqLinear<float>;
