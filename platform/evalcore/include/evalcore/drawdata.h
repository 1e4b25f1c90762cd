// The value a formula reads for one bar or one finance figure, and the drawing record a
// drawing output hangs on each of its values. Their own header, so that the libraries that
// make or paint these values need not see the rest of the engine.
#pragma once

#include <cstddef>
#include <cstdint>

class CString;

struct ZetDrawData {
  double m_dData = 0;
  void* m_pData = nullptr;  // a ZetDrawOtherData of a drawing output; owned by its line
};

// What a drawing output asks the painter to draw at one value.
enum ZetDrawKind : uint8_t {
  ZET_DRAW_ICON = 1,      // DRAWICON: A the icon number
  ZET_DRAW_SEGMENT = 2,   // DRAWLINE: cell offset in bytes 1-2, extension mode
  ZET_DRAW_TEXT = 3,      // DRAWTEXT: the text
  ZET_DRAW_POLYLINE = 4,  // POLYLINE: A non-zero starts a run
  ZET_DRAW_STICK = 5,     // STICKLINE: A the width (255: the cell's), B hollow, the second price
  ZET_DRAW_PARTLINE = 6,  // PARTLINE: A 1 the rising form
  ZET_DRAW_ARROW = 7,     // buy or sell arrow (no function makes it): A 1 draws, mode 1 buy, 2 sell
  ZET_DRAW_RAY = 8,       // ray of slope m_dValue (no function makes it): cell offset, direction
};

// Modes of a segment's extension and of a ray's direction.
enum ZetDrawMode : uint8_t {
  ZET_EXTEND_NONE = 0,
  ZET_EXTEND_LEFT = 1,
  ZET_EXTEND_RIGHT = 2,
  ZET_EXTEND_BOTH = 3,
};

// Laid out by bytes: painters read the cell offset of kinds 2 and 8 from bytes 1-2 and the
// value from bytes 4-11 whatever the kind, so the fields sit where those readers look.
#pragma pack(push, 1)
struct ZetDrawOtherData {
  uint8_t m_cType = 0;   // ZetDrawKind
  uint8_t m_cParamA = 0;
  uint8_t m_cParamB = 0;
  uint8_t m_cMode = 0;
  double m_dValue = 0;   // kind 5 the second price, kind 8 the slope (pixels of y per pixel of x)
  const CString* m_pText = nullptr;  // kind 3; null draws nothing

  // Kinds 2 and 8 keep a signed cell offset where A and B would be.
  int16_t GetOffset() const {
    return static_cast<int16_t>(static_cast<uint16_t>(m_cParamA) | static_cast<uint16_t>(m_cParamB) << 8);
  }
  void SetOffset(int16_t n) {
    m_cParamA = static_cast<uint8_t>(static_cast<uint16_t>(n) & 0xFF);
    m_cParamB = static_cast<uint8_t>(static_cast<uint16_t>(n) >> 8);
  }
};
#pragma pack(pop)
static_assert(offsetof(ZetDrawOtherData, m_dValue) == 4, "painters read the value at byte 4");
static_assert(offsetof(ZetDrawOtherData, m_pText) == 12, "the text pointer follows the value");
