// The column and row records of the side-panel tables and their owning list.
#include "GridLine.h"

#include <cstring>

#include "PublicData.h"

// Line records keep pointers into the settings rather than colour values, so a colour changed in
// its entry shows at the next painting, and the entries must outlive the records. Missing entries
// share one static black.
COLORREF* GridLine::DefaultColour() {
  static COLORREF black = RGB(0, 0, 0);
  return &black;
}

COLORREF* GetTableColour(short id) {
  CPublicData* settings = GetZetPublicData();
  ColorProperty* entry = settings != nullptr ? settings->GetColorEntry(id) : nullptr;
  return entry != nullptr ? &entry->m_lColor : GridLine::DefaultColour();
}

GridLine::GridLine() : m_pCaptionColor(DefaultColour()), m_pValueColor(GetTableColour(5)) {}

GridLine::GridLine(int size, const char* caption, uint16_t flags, uint16_t format, COLORREF* captionColour,
                   COLORREF* valueColour, uint8_t tag)
    : m_wFlags(flags),
      m_cTag(tag),
      m_nSize(size),
      m_pRowLineColor(DefaultColour()),
      m_pColLineColor(DefaultColour()),
      m_pCaptionColor(captionColour),
      m_pValueColor(valueColour),
      m_wFormat(format) {
  SetCaption(caption);
}

void GridLine::SetCaption(const char* text) {
  std::memset(m_szCaption, 0, sizeof m_szCaption);
  // One byte less than the buffer is copied, so the zero set above ends even a caption that is too
  // long.
  if (text != nullptr) std::strncpy(m_szCaption, text, sizeof m_szCaption - 1);
}

void GridLine::SetSeparator(int style, COLORREF* rowColour, COLORREF* colColour) {
  m_nPenStyle = style;
  m_pRowLineColor = rowColour;
  m_pColLineColor = colColour;
}

CGridLineArray::~CGridLineArray() { Free(); }

void CGridLineArray::Free() {
  // The list owns its records, so a pointer taken from it is dead after Free.
  for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
  RemoveAll();
}

GridLine* CGridLineArray::Get(INT_PTR index) const {
  if (GetSize() == 0) return nullptr;
  // One record can thus serve every row: index 7 in a list of one gives record 0.
  return index >= 0 && index < GetSize() ? GetAt(index) : GetAt(0);
}
