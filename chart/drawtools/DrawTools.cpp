// The tool data each tool writes after the base record, and the level-table base.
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

// Goes through an array so that one call serves both directions; when loading, the values read
// replace those copied in and the rectangle is rebuilt from them.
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

// The base has no lines. DrawContent and HitTest both ask this method, so an override makes a line
// visible and clickable at once.
CMathBreakLine CDrawLLevelLine::GetHandleLine(int) { return CMathBreakLine(); }

// Uses the pen that DrawWithPen or XorDrawContent has already selected, and must leave it
// selected.
void CDrawLLevelLine::DrawContent(CDC* dc) {
  const int count = GetHandleCount();
  for (int k = 1; k <= count; ++k) {
    const CMathBreakLine line = GetHandleLine(k);
    if (line.IsLineEmpty()) continue;
    const CRect& p = line.GetPoints();
    dc->MoveTo(p.left, p.top);
    dc->LineTo(p.right, p.bottom);
  }
}

void CDrawLLevelLine::OnOpen(int, CKqView* view) { OpenProperty(view, false, m_dLevels, nullptr); }

// A level of zero marks an unused place.
int CDrawLLevelLine::GetLevelCount() const {
  return (int)std::count_if(m_dLevels, m_dLevels + kLevels, [](double v) { return v > 0; });
}

// Call after LoadDefaults, which sets m_pszKey. The given levels are presets; a stored "Percent"
// entry replaces the whole table.
void CDrawLLevelLine::SetLevels(std::initializer_list<double> levels) {
  std::fill(m_dLevels, m_dLevels + kLevels, 0.0);
  std::copy_n(levels.begin(), std::min<size_t>(levels.size(), kLevels), m_dLevels);
  GetDefaultLinePercent(m_pszKey, m_dLevels, kLevels);
}

HCURSOR CDrawLLevelLine::AnchorCursor(int handle) {
  if (handle == 1 || handle == 2) return ::LoadCursor(nullptr, IDC_SIZENWSE);
  if (handle < 0) return ::LoadCursor(nullptr, IDC_SIZEALL);
  return nullptr;
}

// Keeps the anchors apart in x: if both are at 7, the second goes to 8.
void CDrawLLevelLine::SpreadAnchors() {
  if (m_drPosition.m_ptBottomRight.x == m_drPosition.m_ptTopLeft.x)
    m_drPosition.m_ptBottomRight.x = m_drPosition.m_ptTopLeft.x + 1;
}

// Returns true only if a level changed; moving an anchor or the whole tool gives false.
bool CDrawLLevelLine::MoveAnchorOrLevel(int handle, CPoint point, CKqView* view, UINT flags) {
  if (handle == 1 || handle == 2 || handle < 0) {
    CDrawLine::MoveHandleTo(handle, point, view, flags);
    return false;
  }
  // Level handles start at 4, so handle 4 is level 0 and handle 3 is refused.
  const int i = handle - 4;
  if (i < 0 || i >= kLevels || !(m_dLevels[i] > 0)) return false;
  const int top = m_rect.top, bottom = m_rect.bottom;
  // Strictly between the anchors, the new level stays above 0, which would mean unused, and below
  // 1, and the division can't be by zero. With top 100, bottom 200 and y 150 it is -50 / -100 =
  // 0.5.
  if (top == bottom || point.y <= std::min(top, bottom) || point.y >= std::max(top, bottom)) return false;
  m_dLevels[i] = double(top - point.y) / double(top - bottom);
  return true;
}

void CDrawLParallelLine::Serialize(CArchive& ar) {
  CDrawLLevelLine::Serialize(ar);
  if (ar.IsStoring())
    ar << m_nOffset;
  else
    ar >> m_nOffset;
}

void CDrawLRadiusArc::Serialize(CArchive& ar) {
  CDrawLLevelLine::Serialize(ar);
  SerializeDoubles(ar, &m_dRadius, 1);
}

// ---- regression tools -------------------------------------------------------------------

void CDrawLRecursiveLine::Serialize(CArchive& ar) {
  CDrawLine::Serialize(ar);
  SerializeRect(ar, m_drRegression);
}

// The order of the fields is the file layout and must stay the same for both directions.
void CDrawLRecursiveStrip::Serialize(CArchive& ar) {
  CDrawLRecursiveLine::Serialize(ar);
  SerializeDoubles(ar, &m_dAbove, 1);
  SerializeDoubles(ar, &m_dBelow, 1);
  SerializeRect(ar, m_drUpper);
  SerializeRect(ar, m_drLower);
}

// ---- text -------------------------------------------------------------------------------

void CDrawLText::Serialize(CArchive& ar) {
  CDrawLine::Serialize(ar);
  if (ar.IsStoring()) {
    // A filler that holds its place in the record; loading reads and drops it.
    ar << (int32_t)0;
    ar.Write(m_szText, kTextSize);
    return;
  }
  int32_t reserved = 0;
  ar >> reserved;
  if (ar.Read(m_szText, kTextSize) != (UINT)kTextSize)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  // A file may fill all 256 bytes: the bytes stay as read and every reader keeps within
  // them (GetTextString).
}

CString CDrawLText::GetTextString() const {
  const char* end = std::find(m_szText, m_szText + kTextSize, '\0');
  return CString(m_szText, (int)(end - m_szText));
}

// Null clears the text. A text of kTextSize bytes or more fills the block with no terminator,
// which GetTextString allows for.
void CDrawLText::SetText(const char* text) {
  std::memset(m_szText, 0, kTextSize);
  if (text != nullptr) std::memcpy(m_szText, text, std::min<size_t>(std::strlen(text), kTextSize));
}
