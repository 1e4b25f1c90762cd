// CDrawLine: the base of the user's drawing tools on a figure. A tool keeps its two
// anchors in value coordinates (bar position, axis value) so that it follows zoom, scroll
// and rescaling; the screen rectangle is only derived from them. The figure owns its tools;
// a tool keeps a plain pointer back to its figure.
#pragma once

#include "FigureRecords.h"
#include "KqDrawObj.h"
#include "KqView.h"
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
  // The rubber-band preview while dragging: XOR in the inverse of the chart background, so
  // drawing it twice at one place erases it. A pen style of 5 keeps the tool's own.
  virtual void MoveDraw(CDC* dc, int penStyle, int flag);

  // Screen rectangle from the anchors, then the content with the tool's pen and the chart
  // font, and the tracker when the figure has the tool selected.
  using CKqDrawObj::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  // Handles lying in the figure's drawing rectangle, each as an inverted 5 x 5 square.
  void DrawTracker(CDC* dc, TrackerState state, CRect& clip) override;
  // A handle n, the body -n (a point closer than 3 pixels to handle line n), or 0. Records
  // the point as the reference of a body drag once no handle is hit.
  int HitTest(CPoint point, CKqView* view, int select, UINT flags) override;
  // Flat and upright tools (an empty extent) always count as meeting the clip.
  BOOL Intersects(const CRect& clip) override;
  // The common scheme: 1 and 2 move the anchors, a negative handle the whole tool.
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  // Hands the tool's records to the view's property sheet.
  void OnOpen(int handle, CKqView* view) override;
  // Arrows nudge by the step (with Ctrl only the second corner), '+' and '-' change it.
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;

  // The screen rectangle widened to the drawing rectangle's edges on the open sides.
  CRect GetExtentPosition() const;
  // The tool's defaults in its section of the chart settings profile; keys that are
  // missing leave the current values.
  void GetDefaultPenStyle(const char* key);
  void SavePenStyle(const char* key);
  // Replaces the first n levels when the section has "Percent"; empty pieces are skipped.
  static void GetDefaultLinePercent(const char* key, double* levels, int n);
  // Only levels above 0 are written, so the saved table is compacted.
  static void SaveLinePercent(const char* key, const double* levels, int n);
  // The "Percent" text of a table, and a table from such a text (exposed for the dialogs).
  static CString FormatLinePercent(const double* levels, int n);
  static void ParseLinePercent(const char* text, double* levels, int n);
  const char* GetSettingsKey() const { return m_pszKey; }
  // A value of a file's record (any double, NaN included) as an int, clamped.
  static int SaturatedInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return (int)-2147483647 - 1;
    return (int)v;
  }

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
  // Only the two anchors as handles: P1 and P2, (-1, -1) for any other.
  CPoint AnchorHandle(int handle) const {
    if (handle == 1) return m_rect.TopLeft();
    if (handle == 2) return m_rect.BottomRight();
    return CPoint(-1, -1);
  }
  // The font inside figures, of the global chart settings; null while they have none.
  static CFont* ChartFont();
  // DrawContent with the tool's pen, then the tracker when the figure has the tool selected.
  void DrawWithPen(CKqBaseDC* dc, CRect& clip);
  // DrawContent in XOR with the pen on a transparent background, the modes restored after.
  void XorDrawContent(CDC* dc, LOGPEN pen);
  // Screen rectangle -> anchors (and the axis range), through the figure.
  void RectToValue(const CRect& rect);
  // The anchors on the screen, with or without the axis range.
  CRect AnchorRect(bool withParam);
  // Value points -> the visible screen segment: clipped to the chart rectangle and, with
  // the open bits of flags, extended to its edge; empty when nothing of it shows.
  CMathBreakLine GetLine(CDoublePoint p1, CDoublePoint p2, int flags);
  // The tool's settings key and saved pen, for the constructors.
  void LoadDefaults(const char* key);
  // The rectangle of the common move scheme for a handle, from the current one.
  CRect MovedRect(int handle, CPoint point);
  // The records of the property sheet: the common ones, then the extra ones given.
  void OpenProperty(CKqView* view, bool withStyle, double* levels, char* text);
  // Pen and chart font selected, DrawContent, tracker; shared by the tools' Draw.
  void PaintContent(CKqBaseDC* dc, CRect& clip, bool transparent);
  // The arrow-key move of OnChar, through the given MoveTo (tools convert differently).
  int NudgeBy(UINT key, CKqView* view);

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
  const char* m_pszKey = "";
  // The pen of m_logPen, made again only when the record's pen changes rather than made
  // and deleted by every tool on every paint.
  CPen& Pen();

 private:
  CPen m_pen;
  LOGPEN m_penMade{};
};

// The property records a tool hands to its view: kind, pointer, the size of what it points
// to. The list ends with a record whose pointer is null.
struct CKqView::DrawProperty {
  int32_t m_nKind;
  void* m_pData;
  int32_t m_nSize;
};

enum : int32_t {
  DRAWPROP_PEN = 2,
  DRAWPROP_FIGURE = 1,
  DRAWPROP_KEY = 3,
  DRAWPROP_LEVELS = 4,
  DRAWPROP_STYLE = 16,
  DRAWPROP_TOOL = 32,
  DRAWPROP_TEXT = 48,
};
