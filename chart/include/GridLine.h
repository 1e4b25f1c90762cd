// The column and row records of a side-panel table, the list that owns them, and the
// table pen. Records point at colour entries of the chart settings instead of holding
// colours, so a new colour scheme shows at the next paint.
#pragma once

#include <afxtempl.h>

#include <cstdint>

// Flags of a record; the low byte is a percentage (0 to 100; more counts as 0).
enum : uint16_t {
  GL_PERCENT_MASK = 0x00FF,
  GL_FILL = 0x0100,        // takes the size the others leave (rows: not counted in the height)
  GL_COLOURED = 0x0200,    // the first character of a value chooses its colour
  GL_PERCENT = 0x0400,     // the size is the percentage of the available size
  GL_SHARE = 0x0800,       // the size is an equal share of the available size
  GL_ARROW_AFTER = 0x1000, // a trend arrow after the value
  GL_ARROW_BEFORE = 0x2000,
  GL_KEEP_SIGN = 0x8000,   // a "-" stays in front of the value
};

struct GridLine {
  uint16_t m_wFlags = GL_PERCENT;
  uint8_t m_cTag = 0;  // the table's own byte
  int32_t m_nSize = 0;
  int32_t m_nMin = 0;
  char m_szCaption[64] = {};
  int32_t m_nPenStyle = 5;  // PS_NULL: no separator
  int32_t m_nPenWidthX = 1;
  int32_t m_nPenWidthY = 1;
  COLORREF* m_pRowLineColor = nullptr;
  COLORREF* m_pColLineColor = nullptr;
  COLORREF* m_pCaptionColor = nullptr;  // null keeps the context's text colour
  COLORREF* m_pValueColor = nullptr;    // set: every value in this colour
  uint16_t m_wFormat = 0;               // DT_LEFT, DT_CENTER or DT_RIGHT
  uint8_t m_cSpare = 0;

  // Caption colour the built-in black, value colour the settings' fixed text (5).
  GridLine();
  // Both separator colours the built-in black.
  GridLine(int size, const char* caption, uint16_t flags, uint16_t format, COLORREF* captionColour,
           COLORREF* valueColour, uint8_t tag = 0);

  int Percent() const { return (m_wFlags & GL_PERCENT_MASK) > 100 ? 0 : (m_wFlags & GL_PERCENT_MASK); }
  bool Is(uint16_t bits) const { return (m_wFlags & bits) != 0; }
  void SetCaption(const char* text);
  // A visible separator line after (under) this record, in the table pen's colours.
  void SetSeparator(int style, COLORREF* rowColour, COLORREF* colColour);

  // The black every record falls back to.
  static COLORREF* DefaultColour();
};

// Owns its records.
class CGridLineArray : public CArray<GridLine*, GridLine*> {
 public:
  CGridLineArray() = default;
  ~CGridLineArray();
  CGridLineArray(const CGridLineArray&) = delete;
  CGridLineArray& operator=(const CGridLineArray&) = delete;

  // Deletes every record and empties the list.
  void Free();
  // The record at index; an index outside the list gives the first, none for an empty list.
  GridLine* Get(INT_PTR index) const;
  GridLine* Add(GridLine* line) {
    CArray<GridLine*, GridLine*>::Add(line);
    return line;
  }
};

// The table pen: style, the widths of vertical (x) and horizontal (y) lines, and the
// colour entries of the horizontal and vertical lines.
struct JwLOGPEN {
  int32_t lopnStyle = 5;
  int32_t lopnWidthX = 1;
  int32_t lopnWidthY = 1;
  COLORREF* lopnHorColor = nullptr;
  COLORREF* lopnVerColor = nullptr;
};

// The colour of a settings entry as a record holds it: the entry's own colour word, or the
// built-in black when the settings have no such entry.
COLORREF* GetTableColour(short id);
