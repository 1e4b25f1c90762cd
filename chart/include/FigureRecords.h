// The value records a figure, its scale, its drawn lines and its page pass between them:
// screen cells, value points and rectangles, the value range at a conversion, zoom requests
// with their restoring chain, and the codes of the mouse qualifier.
#pragma once

#include <cstdint>

#include "ChartTypes.h"

// One screen cell of a figure: its x and the data index it shows. A figure's array has one
// entry more than its cells; that entry's index holds the chart's right edge.
struct DrawPointInfo {
  float m_fX = 0;
  int32_t m_nIndex = 0;
};
static_assert(sizeof(DrawPointInfo) == 8, "positions are 8-byte records");

// The value range (truncated to integers) at the moment a point was converted, so that a
// drawn line can tell that the range moved since.
struct DrawLineParam {
  int32_t m_nMax = 0;
  int32_t m_nMin = 0;
};

// x is a point index (fractional between cells), y a value.
struct CDoublePoint {
  CDoublePoint() = default;
  CDoublePoint(double px, double py) : x(px), y(py) {}
  double x = 0;
  double y = 0;
};

struct CDoubleRect {
  CDoubleRect() = default;
  CDoubleRect(const CDoublePoint& topLeft, const CDoublePoint& bottomRight)
      : m_ptTopLeft(topLeft), m_ptBottomRight(bottomRight) {}
  CDoublePoint m_ptTopLeft;
  CDoublePoint m_ptBottomRight;
};

// What a zoom request asks for; the operands are floats or integers by code.
enum ZoomCode : uint8_t {
  ZoomNone = 0,
  ZoomShowBars = 1,     // show n bars
  ZoomCellWidth = 2,    // set the cell width
  ZoomDrag = 3,         // drag zoom
  ZoomRestoreWidth = 4, // back to a width
  ZoomDragStart = 5,    // a drag zoom begins
};

// A zoom request between K-line figures and their page. The record owns the record its
// restore pointer names, so restoring records form a chain that is freed from its far end.
// A copy carries the request (code and operands) but never the chain: two records owning one
// chain would free it twice. Moving hands the chain over.
struct ZoomInAndOutData {
  union Operand {
    float f;
    int32_t n;
  };

  ZoomInAndOutData() { m_op1.n = 0, m_op2.n = 0; }
  ~ZoomInAndOutData() { Destroy(); }
  ZoomInAndOutData(const ZoomInAndOutData& other) : m_cCode(other.m_cCode), m_op1(other.m_op1), m_op2(other.m_op2) {}
  ZoomInAndOutData& operator=(const ZoomInAndOutData& other) {
    m_cCode = other.m_cCode;
    m_op1 = other.m_op1;
    m_op2 = other.m_op2;
    return *this;
  }
  ZoomInAndOutData(ZoomInAndOutData&& other) noexcept
      : m_cCode(other.m_cCode), m_op1(other.m_op1), m_op2(other.m_op2), m_pRestore(other.m_pRestore) {
    other.m_pRestore = nullptr;
  }
  ZoomInAndOutData& operator=(ZoomInAndOutData&& other) noexcept {
    if (this != &other) {
      Destroy();
      m_cCode = other.m_cCode;
      m_op1 = other.m_op1;
      m_op2 = other.m_op2;
      m_pRestore = other.m_pRestore;
      other.m_pRestore = nullptr;
    }
    return *this;
  }

  // Frees the chain behind this record (the far end first) and forgets it.
  void Destroy() {
    if (m_pRestore == nullptr) return;
    m_pRestore->Destroy();
    delete m_pRestore;
    m_pRestore = nullptr;
  }
  // Takes ownership of a heap record (and its chain); the chain held before is freed.
  void SetRestore(ZoomInAndOutData* restore) {
    if (restore == m_pRestore) return;
    Destroy();
    m_pRestore = restore;
  }
  ZoomInAndOutData* GetRestore() const { return m_pRestore; }
  // Hands the chain to the caller, who frees it.
  ZoomInAndOutData* ReleaseRestore() {
    ZoomInAndOutData* restore = m_pRestore;
    m_pRestore = nullptr;
    return restore;
  }

  uint8_t m_cCode = ZoomNone;
  Operand m_op1;
  Operand m_op2;
  ZoomInAndOutData* m_pRestore = nullptr;
};

// Codes in the first byte of the mouse qualifier (jwRefMouseMsg, ChartTypes.h).
enum MouseMsgCode : uint8_t {
  MouseMsgNone = 0,
  MouseDragMoveStart = 5,
  MouseDragMoveEnd = 6,
  MouseScrollByDragObj = 7,
  MouseScrollStep = 8,
  MouseDragStep = 9,
  MouseFirstDragStep = 10,
  MouseDragStepFixed = 11,  // a drag step while the vertical range is fixed
  MouseBoxZoom = 12,
  MouseRubberZoom = 13,
  MouseTitleArea = 14,
  MouseTitleArea2 = 15,
  MouseRightDragDone = 16,
  MouseTimeAxisLeft = 17,
  MouseTimeAxisRight = 18,
  MouseTitleArea3 = 19,
};

// A qualifier carrying only a code.
inline jwRefMouseMsg MakeMouseMsg(uint8_t code) {
  jwRefMouseMsg msg;
  msg.m_cCode = code;
  return msg;
}
