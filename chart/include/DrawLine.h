// CDrawLine: the base of the user's drawing tools on a figure. A tool keeps its two
// anchors in value coordinates (bar position, axis value) so that it follows zoom, scroll
// and rescaling; the screen rectangle is only derived from them. The figure owns its tools;
// a tool keeps a plain pointer back to its figure.
#pragma once

#include "FigureRecords.h"
#include "KqDrawObj.h"
#include "MathLine.h"

class CKqMinuteFigure;

// Tool ids: the view's drawing mode before a click and the id stored before each record of
// the drawn-line file.
enum : int {
  DRAWLINE_SPEED = 30075,
  DRAWLINE_GANN = 30076,
  DRAWLINE_TREND = 30077,
  DRAWLINE_LONG = 30078,
  DRAWLINE_PARALLEL = 30079,
  DRAWLINE_GOLDEN = 30080,
  DRAWLINE_WAVEBAND = 30081,
  DRAWLINE_PERCENT = 30082,
  DRAWLINE_RECURSIVE = 30083,
  DRAWLINE_RECURSIVE_STRIP = 30084,
  DRAWLINE_RECURSIVE_CHUNNEL = 30085,
  DRAWLINE_PERIODIC = 30086,
  DRAWLINE_FIBONACCI = 30087,
  DRAWLINE_RECT = 30088,
  DRAWLINE_ARC = 30089,
  DRAWLINE_RADIUS_ARC = 30090,
  DRAWLINE_TEXT = 30091,
  DRAWLINE_ARROW_UP = 30092,
  DRAWLINE_ARROW_DOWN = 30093,
  DRAWLINE_FIRST = DRAWLINE_SPEED,
  DRAWLINE_LAST = DRAWLINE_ARROW_DOWN,
};

// Style bits of a tool over those of the element.
enum : DWORD {
  DRAWLINE_STYLE_DEFAULT = 0x7,
  DRAWLINE_LEFT_OPEN = 0x1000,
  DRAWLINE_RIGHT_OPEN = 0x2000,
};

class CDrawLine : public CKqDrawObj {
 public:
  static constexpr int kNameSize = 32;
  // The bytes of the record this base writes: the element's 49 and its own 104.
  static constexpr int kRecordSize = 153;

  CDrawLine();
  // Converts the rectangle into anchors through the figure, when there is one.
  CDrawLine(const CRect& rect, CKqMinuteFigure* figure);
  ~CDrawLine() override;
  CDrawLine(const CDrawLine&) = delete;
  CDrawLine& operator=(const CDrawLine&) = delete;

  // The element's record, then pen, last mouse point, anchors, keyboard step, name, tool
  // id and the axis range of the last conversion. A short read throws the archive's
  // end-of-file exception.
  void Serialize(CArchive& ar) override;
  // A new screen rectangle becomes the anchors. 0 when it is the current one or there is
  // no view or figure.
  int MoveTo(const CRect& rect, CKqView* view) override;

  // The n-th line of the tool in screen coordinates, or an empty line.
  virtual CMathBreakLine GetHandleLine(int handle) = 0;
  // Draws the tool with its pen already selected.
  virtual void DrawContent(CDC* dc) = 0;
  // The rubber-band preview while dragging.
  virtual void MoveDraw(CDC* dc, int penStyle, int flag);

  CKqMinuteFigure* GetOwnerObj() const { return m_pFigure; }
  void SetOwnerObj(CKqMinuteFigure* figure) { m_pFigure = figure; }
  LOGPEN& GetLogPen() { return m_logPen; }
  // The 32-byte name; not terminated when all 32 bytes are used.
  const char* GetName() const { return m_szName; }
  CString GetNameText() const;
  // Copies at most 32 bytes.
  void SetName(const CString& name);
  int GetToolID() const { return m_nToolID; }
  void SetToolID(int id) { m_nToolID = id; }
  const CDoubleRect& GetValueRect() const { return m_drPosition; }
  const DrawLineParam& GetLineParam() const { return m_lineParam; }
  int GetKeyStep() const { return m_nKeyStep; }

 protected:
  // Screen rectangle -> anchors (and the axis range), through the figure.
  void RectToValue(const CRect& rect);

  LOGPEN m_logPen{};
  // The reference for moving the whole tool by the mouse delta; (-1, -1) before any hit.
  int32_t m_nLastMouseX = -1;
  int32_t m_nLastMouseY = -1;
  CDoubleRect m_drPosition{};
  int32_t m_nKeyStep = 4;
  char m_szName[kNameSize] = {};
  int32_t m_nToolID = 0;
  DrawLineParam m_lineParam{};
  CKqMinuteFigure* m_pFigure = nullptr;
};
