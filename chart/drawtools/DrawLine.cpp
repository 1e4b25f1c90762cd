// The drawing-tool base: construction, the record, and the rectangle-to-anchor move.
#include "DrawLine.h"

#include <algorithm>
#include <cstring>

#include "KqMinuteFigure.h"
#include "KqView.h"

CDrawLine::CDrawLine() {
  // A tool made to be read from a file: everything the record fills starts at zero.
  m_nLastMouseX = 0;
  m_nLastMouseY = 0;
  m_nKeyStep = 0;
}

CDrawLine::CDrawLine(const CRect& rect, CKqMinuteFigure* figure) : CKqDrawObj(rect) {
  AddStyle(DRAWLINE_STYLE_DEFAULT);
  m_logPen.lopnStyle = PS_SOLID;
  m_logPen.lopnWidth.x = 1;
  m_logPen.lopnWidth.y = 0;
  m_logPen.lopnColor = RGB(255, 0, 0);
  m_pFigure = figure;
  if (figure != nullptr) RectToValue(rect);
}

CDrawLine::~CDrawLine() = default;

void CDrawLine::RectToValue(const CRect& rect) {
  if (m_pFigure == nullptr) return;
  m_drPosition = m_pFigure->DocToValue(rect, &m_lineParam);
}

void CDrawLine::Serialize(CArchive& ar) {
  CKqDrawObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (int32_t)m_logPen.lopnStyle << (int32_t)m_logPen.lopnWidth.x << (int32_t)m_logPen.lopnWidth.y
       << (uint32_t)m_logPen.lopnColor;
    ar << m_nLastMouseX << m_nLastMouseY;
    ar << m_drPosition.m_ptTopLeft.x << m_drPosition.m_ptTopLeft.y << m_drPosition.m_ptBottomRight.x
       << m_drPosition.m_ptBottomRight.y;
    ar << m_nKeyStep;
    ar.Write(m_szName, kNameSize);
    ar << m_nToolID;
    ar << (int32_t)m_lineParam.m_nMax << (int32_t)m_lineParam.m_nMin;
    return;
  }
  int32_t style = 0, wx = 0, wy = 0;
  uint32_t colour = 0;
  ar >> style >> wx >> wy >> colour;
  m_logPen.lopnStyle = (UINT)style;
  m_logPen.lopnWidth.x = wx;
  m_logPen.lopnWidth.y = wy;
  m_logPen.lopnColor = colour;
  ar >> m_nLastMouseX >> m_nLastMouseY;
  ar >> m_drPosition.m_ptTopLeft.x >> m_drPosition.m_ptTopLeft.y >> m_drPosition.m_ptBottomRight.x >>
      m_drPosition.m_ptBottomRight.y;
  ar >> m_nKeyStep;
  if (ar.Read(m_szName, kNameSize) != (UINT)kNameSize)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  ar >> m_nToolID;
  int32_t hi = 0, lo = 0;
  ar >> hi >> lo;
  m_lineParam.m_nMax = hi;
  m_lineParam.m_nMin = lo;
}

int CDrawLine::MoveTo(const CRect& rect, CKqView* view) {
  if (rect == m_rect || view == nullptr || m_pFigure == nullptr) return 0;
  m_rcInvalid = m_rect;
  view->InvalObject(this);
  RectToValue(rect);
  m_rect = rect;
  m_rcInvalid = rect;
  view->InvalObject(this);
  return 1;
}

// The preview belongs to the tools' drawing, which is not built yet.
void CDrawLine::MoveDraw(CDC*, int, int) {}

CString CDrawLine::GetNameText() const {
  const char* end = std::find(m_szName, m_szName + kNameSize, '\0');
  return CString(m_szName, (int)(end - m_szName));
}

void CDrawLine::SetName(const CString& name) {
  std::memset(m_szName, 0, kNameSize);
  std::memcpy(m_szName, (LPCSTR)name, std::min<size_t>((size_t)name.GetLength(), kNameSize));
}
