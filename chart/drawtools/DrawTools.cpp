// The tool classes: default levels and extension bits, handle counts, and the tool data
// each writes after the base record.
#include "DrawTools.h"

#include <algorithm>
#include <cstring>

namespace {

void SerializeDoubles(CArchive& ar, double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (ar.IsStoring())
      ar << values[i];
    else
      ar >> values[i];
  }
}

void SerializeRect(CArchive& ar, CDoubleRect& r) {
  double v[4] = {r.m_ptTopLeft.x, r.m_ptTopLeft.y, r.m_ptBottomRight.x, r.m_ptBottomRight.y};
  SerializeDoubles(ar, v, 4);
  if (ar.IsLoading()) r = CDoubleRect(CDoublePoint(v[0], v[1]), CDoublePoint(v[2], v[3]));
}

}  // namespace

// ---- shared bases -----------------------------------------------------------------------

void CDrawLLevelLine::Serialize(CArchive& ar) {
  CDrawLine::Serialize(ar);
  SerializeDoubles(ar, m_dLevels, kLevels);
}

CMathBreakLine CDrawLLevelLine::GetHandleLine(int) { return CMathBreakLine(); }
void CDrawLLevelLine::DrawContent(CDC*) {}

int CDrawLLevelLine::GetLevelCount() const {
  return (int)std::count_if(m_dLevels, m_dLevels + kLevels, [](double v) { return v > 0; });
}

void CDrawLLevelLine::SetLevels(std::initializer_list<double> levels) {
  std::fill(m_dLevels, m_dLevels + kLevels, 0.0);
  std::copy_n(levels.begin(), std::min<size_t>(levels.size(), kLevels), m_dLevels);
}

CMathBreakLine CDrawLPlainLine::GetHandleLine(int) { return CMathBreakLine(); }
void CDrawLPlainLine::DrawContent(CDC*) {}

// ---- level tools ------------------------------------------------------------------------

CDrawLSpeedLine::CDrawLSpeedLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_RIGHT_OPEN);
  SetLevels({0.5, 0.75});
}

CDrawLGannLine::CDrawLGannLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_RIGHT_OPEN);
  SetLevels({0.125, 0.25, 0.333, 0.5});
}

CDrawLGoldenLine::CDrawLGoldenLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
  SetLevels({0.236, 0.382, 0.5, 0.618, 1.618, 2.618});
}

CDrawLWaveBandLine::CDrawLWaveBandLine(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
  SetLevels({0.25, 0.33, 0.5});
}

CDrawLPercentLine::CDrawLPercentLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
  SetLevels({0.125, 0.25, 0.33, 0.375, 0.5, 0.625, 0.667, 0.75, 0.875});
}

CDrawLPeriodicLine::CDrawLPeriodicLine(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
  SetLevels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
}

CDrawLFibonacciLine::CDrawLFibonacciLine(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
  SetLevels({1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233});
}

CDrawLParallelLine::CDrawLParallelLine(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLLevelLine(rect, figure) {
  AddStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
}

void CDrawLParallelLine::Serialize(CArchive& ar) {
  CDrawLLevelLine::Serialize(ar);
  if (ar.IsStoring())
    ar << m_nOffset;
  else
    ar >> m_nOffset;
}

CDrawLRadiusArc::CDrawLRadiusArc(const CRect& rect, CKqMinuteFigure* figure) : CDrawLLevelLine(rect, figure) {
  SetLevels({0.666666, 0.611111, 0.5, 0.388888, 0.333333});
}

void CDrawLRadiusArc::Serialize(CArchive& ar) {
  CDrawLLevelLine::Serialize(ar);
  SerializeDoubles(ar, &m_dRadius, 1);
}

// ---- plain tools ------------------------------------------------------------------------

CDrawLLongLine::CDrawLLongLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLPlainLine(rect, figure) {
  AddStyle(DRAWLINE_LEFT_OPEN | DRAWLINE_RIGHT_OPEN);
}

CDrawLArrow::CDrawLArrow(const CRect& rect, CKqMinuteFigure* figure, int kind) : CDrawLPlainLine(rect, figure) {
  m_nToolID = kind;
}

// ---- regression tools -------------------------------------------------------------------

void CDrawLRecursiveLine::Serialize(CArchive& ar) {
  CDrawLine::Serialize(ar);
  SerializeRect(ar, m_drRegression);
}

CMathBreakLine CDrawLRecursiveLine::GetHandleLine(int) { return CMathBreakLine(); }
void CDrawLRecursiveLine::DrawContent(CDC*) {}

void CDrawLRecursiveStrip::Serialize(CArchive& ar) {
  CDrawLRecursiveLine::Serialize(ar);
  SerializeDoubles(ar, &m_dAbove, 1);
  SerializeDoubles(ar, &m_dBelow, 1);
  SerializeRect(ar, m_drUpper);
  SerializeRect(ar, m_drLower);
}

CDrawLRecursiveChunnel::CDrawLRecursiveChunnel(const CRect& rect, CKqMinuteFigure* figure)
    : CDrawLRecursiveStrip(rect, figure) {
  AddStyle(DRAWLINE_RIGHT_OPEN);
}

// ---- text -------------------------------------------------------------------------------

void CDrawLText::Serialize(CArchive& ar) {
  CDrawLine::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (int32_t)0;
    ar.Write(m_szText, kTextSize);
    return;
  }
  int32_t reserved = 0;
  ar >> reserved;
  if (ar.Read(m_szText, kTextSize) != (UINT)kTextSize)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  // A file may fill all 256 bytes; the text is kept terminated for its readers.
  m_szText[kTextSize - 1] = '\0';
}

void CDrawLText::SetText(const char* text) {
  std::memset(m_szText, 0, kTextSize);
  if (text != nullptr) std::strncpy(m_szText, text, kTextSize - 1);
}
