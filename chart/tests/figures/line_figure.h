// A figure with a plain mapping for the drawn-line tests (ten pixels a bar, a value of
// 1000 at the top falling one a pixel) and a view that notes what the figure asks of it.
#pragma once

#include <vector>

#include "KqMinuteFigure.h"
#include "KqView.h"

namespace charttest {

class LineFigure : public CKqMinuteFigure {
 public:
  explicit LineFigure(DWORD id = 0x20000) : CKqMinuteFigure(CRect(0, 0, 400, 300), CRect(0, 0, 0, 0)) {
    m_dwID = id;
  }

  CDoublePoint DocToValue(CPoint p, DrawLineParam* param) override {
    if (param != nullptr) *param = DrawLineParam{1000, 0};
    return CDoublePoint(p.x / 10.0, 1000.0 - p.y);
  }
  CPoint ValueToDoc(CDoublePoint v, DrawLineParam*) override { return CPoint((int)(v.x * 10), (int)(1000 - v.y)); }
  int GetHoriPos(CPoint p, int) override { return p.x / 10; }
  int MouseZoom(UINT, CPoint start, jwRefMouseMsg*) override {
    zoomedAt.push_back(start);
    return 1;
  }
  using CKqMinuteFigure::DocToValue;
  using CKqMinuteFigure::ValueToDoc;

  std::vector<CPoint> zoomedAt;
};

class LinesView : public CKqView {
 public:
  void InvalObject(CKqBase*) override { ++invalidations; }
  long SendMsg(UINT msg, LPARAM param) override {
    sent.push_back({msg, param});
    return 0;
  }

  struct Sent {
    UINT msg;
    LPARAM param;
  };
  int invalidations = 0;
  std::vector<Sent> sent;
};

}  // namespace charttest
