// The drawing tools the user places on a figure, one class per tool id. Each carries the
// tool data its record holds after the base record, so a file written with any tool reads
// back whole. In the comments (x1, y1) and (x2, y2) are the anchors in value coordinates,
// P1 and P2 the corners of the screen rectangle.
//
// Bodies by family: drawtools/DrawToolsPlain.cpp (segments, rectangle, arrows, arcs),
// DrawToolsLevels.cpp (level sets and time zones), DrawToolsFans.cpp (Gann box, speed fan,
// parallel channel), DrawToolsRegression.cpp, DrawToolsText.cpp (with CDrawLEdit).
#pragma once

#include <initializer_list>

#include "DrawLine.h"

class CDrawLEdit;

// A tool with a table of up to twelve level factors; an entry counts when above 0.
class CDrawLLevelLine : public CDrawLine {
 public:
  static constexpr int kLevels = 12;

  CDrawLLevelLine() = default;
  CDrawLLevelLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLine(rect, figure) {}

  void Serialize(CArchive& ar) override;
  CMathBreakLine GetHandleLine(int handle) override;
  void DrawContent(CDC* dc) override;
  // The sheet gets the level table too, so the ratios are edited with the pen.
  void OnOpen(int handle, CKqView* view) override;

  // The number of entries above 0.
  int GetLevelCount() const;
  double* GetLevels() { return m_dLevels; }

 protected:
  // The defaults, then the table of the tool's settings section.
  void SetLevels(std::initializer_list<double> levels);
  // Handle cursors of the two anchors and the body; null for the others.
  HCURSOR AnchorCursor(int handle);
  // The anchors' x on the same bar are one bar apart, so the lines keep a direction.
  void SpreadAnchors();
  // Anchors 1 and 2 and the body (a negative handle) move as on any line; handle 4 + i sets
  // entry i to the point's share of the anchors' height, while the point lies strictly
  // between them. True when an entry changed: the caller says what to repaint.
  bool MoveAnchorOrLevel(int handle, CPoint point, CKqView* view, UINT flags);
  // The label of line k as last drawn, made again only when the values it shows from
  // differ: formatting every label on every paint was a good part of a level tool's cost.
  template <class Make>
  const CString& CachedLabel(int k, double a, double b, Make make) {
    Label& l = m_labels[k < 0 ? 0 : k > kLevels + 2 ? kLevels + 2 : k];
    if (!l.made || l.a != a || l.b != b) {
      l.text = make();
      l.a = a;
      l.b = b;
      l.made = true;
    }
    return l.text;
  }

  double m_dLevels[kLevels] = {};

 private:
  struct Label {
    bool made = false;
    double a = 0;
    double b = 0;
    CString text;
  };
  Label m_labels[kLevels + 3];
};

// A tool with no data of its own.
class CDrawLPlainLine : public CDrawLine {
 public:
  CDrawLPlainLine() = default;
  CDrawLPlainLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLine(rect, figure) {}

  // The segment between the anchors, with the tool's open sides.
  CMathBreakLine GetHandleLine(int handle) override;
  void DrawContent(CDC* dc) override;
  CPoint GetHandle(int handle) override { return AnchorHandle(handle); }
  HCURSOR GetHandleCursor(int handle) override;

 protected:
  // Sides 1, 3, 5, 7 of the anchor box; the even lines are empty.
  CMathBreakLine BoxSide(int handle);
  // The four sides of the anchor box with the selected pen.
  void DrawBoxSides(CDC* dc);
};

// Fans from anchor 1 through the levels of the box's right side, and its diagonal.
class CDrawLSpeedLine : public CDrawLLevelLine {
 public:
  CDrawLSpeedLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return 4 * GetLevelCount() + 5; }
  CMathBreakLine GetHandleLine(int handle) override;
  CPoint GetHandle(int handle) override { return AnchorHandle(handle); }
  HCURSOR GetHandleCursor(int handle) override { return AnchorCursor(handle); }
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
};

// The box with its level grid, both fans and the diagonal.
class CDrawLGannLine : public CDrawLLevelLine {
 public:
  CDrawLGannLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return 4 * GetLevelCount() + 5; }
  CMathBreakLine GetHandleLine(int handle) override;
  CPoint GetHandle(int handle) override { return AnchorHandle(handle); }
  HCURSOR GetHandleCursor(int handle) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
};

class CDrawLTrendLine : public CDrawLPlainLine {
 public:
  CDrawLTrendLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return 2; }
  void OnOpen(int handle, CKqView* view) override;
};

class CDrawLLongLine : public CDrawLPlainLine {
 public:
  CDrawLLongLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return 2; }
  void OnOpen(int handle, CKqView* view) override;
};

// A main line and parallels at pixel offsets across it.
class CDrawLParallelLine : public CDrawLLevelLine {
 public:
  CDrawLParallelLine(const CRect& rect, CKqMinuteFigure* figure);
  void Serialize(CArchive& ar) override;
  int GetHandleCount() override { return GetLevelCount() + 3; }
  int GetOffset() const { return m_nOffset; }
  CMathBreakLine GetHandleLine(int handle) override;
  CPoint GetHandle(int handle) override;
  HCURSOR GetHandleCursor(int handle) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  using CDrawLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  int MoveTo(const CRect& rect, CKqView* view) override;

 protected:
  // Pixels between the line and its parallel; on screen, so zoom does not change it.
  int32_t m_nOffset = 20;
};

// Horizontal levels between the anchors' values, labelled by their factor.
class CDrawLGoldenLine : public CDrawLLevelLine {
 public:
  CDrawLGoldenLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return GetLevelCount() + 2; }
  CMathBreakLine GetHandleLine(int handle) override;
  void DrawContent(CDC* dc) override;
  CPoint GetHandle(int handle) override;
  HCURSOR GetHandleCursor(int handle) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;

  // The label of level line k (from 3), as drawn.
  virtual CString LevelLabel(double level) const;

 protected:
  // Open on both sides, with the pen of the key; the caller sets the levels.
  CDrawLGoldenLine(const CRect& rect, CKqMinuteFigure* figure, const char* key);
  // The first level handle's number.
  virtual int FirstLevelHandle() const { return 3; }
  // The level line's handle: where the anchors' segment crosses it, or (-1, -1).
  CPoint LevelHandle(int index);
};

// Levels labelled in percent; their handles drag the factors.
class CDrawLPercentLine : public CDrawLGoldenLine {
 public:
  CDrawLPercentLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return GetLevelCount() + 3; }
  HCURSOR GetHandleCursor(int handle) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  CString LevelLabel(double level) const override;

 protected:
  CDrawLPercentLine(const CRect& rect, CKqMinuteFigure* figure, const char* key)
      : CDrawLGoldenLine(rect, figure, key) {}
  int FirstLevelHandle() const override { return 4; }
};

class CDrawLWaveBandLine : public CDrawLPercentLine {
 public:
  CDrawLWaveBandLine(const CRect& rect, CKqMinuteFigure* figure);
};

// The least-squares line over the figure's bars between the anchors.
class CDrawLRecursiveLine : public CDrawLine {
 public:
  CDrawLRecursiveLine() = default;
  CDrawLRecursiveLine(const CRect& rect, CKqMinuteFigure* figure);

  void Serialize(CArchive& ar) override;
  CMathBreakLine GetHandleLine(int handle) override;
  void DrawContent(CDC* dc) override;
  int GetHandleCount() override { return 2; }
  CPoint GetHandle(int handle) override;
  HCURSOR GetHandleCursor(int handle) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  int MoveTo(const CRect& rect, CKqView* view) override;
  void OnOpen(int handle, CKqView* view) override;
  // Fits the closes of the bars between the anchors again; nothing without bars.
  virtual void NewCalc();

  const CDoubleRect& GetRegression() const { return m_drRegression; }

 protected:
  // The fit over the bars from the first anchor's to the second's: slope, intercept, the
  // first bar and the count. False when no fit can be made.
  bool Fit(double& slope, double& intercept, int& first, double& count);

  // x1, the fitted value at x1, x2, the fitted value at x2.
  CDoubleRect m_drRegression{};
};

// The regression line with lines through the largest deviations above and below.
class CDrawLRecursiveStrip : public CDrawLRecursiveLine {
 public:
  CDrawLRecursiveStrip() = default;
  CDrawLRecursiveStrip(const CRect& rect, CKqMinuteFigure* figure);

  void Serialize(CArchive& ar) override;
  CMathBreakLine GetHandleLine(int handle) override;
  void NewCalc() override;
  double GetAbove() const { return m_dAbove; }
  double GetBelow() const { return m_dBelow; }
  const CDoubleRect& GetUpper() const { return m_drUpper; }
  const CDoubleRect& GetLower() const { return m_drLower; }

 protected:
  // The fitted value at a bar.
  static double SlopeData(double slope, int32_t bar, int32_t first, double intercept);

  double m_dAbove = 0;
  double m_dBelow = 0;
  CDoubleRect m_drUpper{};
  CDoubleRect m_drLower{};
};

// The band whose outer lines run on to the chart edge.
class CDrawLRecursiveChunnel : public CDrawLRecursiveStrip {
 public:
  CDrawLRecursiveChunnel(const CRect& rect, CKqMinuteFigure* figure);
  CMathBreakLine GetHandleLine(int handle) override;
};

// Vertical lines at multiples of the anchors' bar distance.
class CDrawLPeriodicLine : public CDrawLLevelLine {
 public:
  CDrawLPeriodicLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return GetLevelCount(); }
  CMathBreakLine GetHandleLine(int handle) override;
  void DrawContent(CDC* dc) override;
  CPoint GetHandle(int handle) override { return AnchorHandle(handle); }
  HCURSOR GetHandleCursor(int handle) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  using CDrawLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;

  // The x of vertical line k in bars, and the label it carries (empty for none).
  double LineBar(int k) const;
  virtual CString LineLabel(int k) const;

 protected:
  CDrawLPeriodicLine(const CRect& rect, CKqMinuteFigure* figure, const char* key);
};

// Vertical lines 1, 2, 3, 5 … bars after anchor 1.
class CDrawLFibonacciLine : public CDrawLPeriodicLine {
 public:
  CDrawLFibonacciLine(const CRect& rect, CKqMinuteFigure* figure);
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  using CDrawLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  CString LineLabel(int k) const override;
};

class CDrawLRect : public CDrawLPlainLine {
 public:
  CDrawLRect(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return 8; }
  CMathBreakLine GetHandleLine(int handle) override { return BoxSide(handle); }
  void DrawContent(CDC* dc) override;
  CPoint GetHandle(int handle) override { return CKqDrawObj::GetHandle(handle); }
  HCURSOR GetHandleCursor(int handle) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
};

// Half an ellipse through both anchors, centred below or above the second.
class CDrawLArc : public CDrawLPlainLine {
 public:
  CDrawLArc(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return 2; }
  void DrawContent(CDC* dc) override;
  int HitTest(CPoint point, CKqView* view, int select, UINT flags) override;
  void OnOpen(int handle, CKqView* view) override;
};

// A radius line with half circles at the level fractions of its length.
class CDrawLRadiusArc : public CDrawLLevelLine {
 public:
  CDrawLRadiusArc(const CRect& rect, CKqMinuteFigure* figure);
  void Serialize(CArchive& ar) override;
  int GetHandleCount() override { return GetLevelCount() + 3; }
  CMathBreakLine GetHandleLine(int handle) override;
  void DrawContent(CDC* dc) override;
  CPoint GetHandle(int handle) override { return AnchorHandle(handle); }
  HCURSOR GetHandleCursor(int handle) override { return AnchorCursor(handle); }
  int HitTest(CPoint point, CKqView* view, int select, UINT flags) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  double GetRadius() const { return m_dRadius; }

 protected:
  double m_dRadius = 1.0;
};

// A note: a box with up to 255 characters of text and its editor in place.
class CDrawLText : public CDrawLPlainLine {
 public:
  static constexpr int kTextSize = 256;

  CDrawLText(const CRect& rect, CKqMinuteFigure* figure);
  ~CDrawLText() override;
  // The base record, a reserved int32 (written 0, ignored when read), then the 256 text
  // bytes, which need not end in a terminator.
  void Serialize(CArchive& ar) override;
  int GetHandleCount() override { return 8; }
  CPoint GetHandle(int handle) override { return CKqDrawObj::GetHandle(handle); }
  CMathBreakLine GetHandleLine(int handle) override { return BoxSide(handle); }
  void DrawContent(CDC* dc) override;
  using CDrawLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  int MoveTo(const CRect& rect, CKqView* view) override;
  int HitTest(CPoint point, CKqView* view, int select, UINT flags) override;
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;
  void MoveDraw(CDC* dc, int penStyle, int flag) override;
  HCURSOR GetHandleCursor(int handle) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  void OnOpen(int handle, CKqView* view) override;
  // The box outline.
  virtual void DrawOutline(CDC* dc);

  // The text within its 256 bytes.
  CString GetTextString() const;
  const char* GetText() const { return m_szText; }
  // Copies at most 256 bytes, zero-padded.
  void SetText(const char* text);
  // Opens the editor for a key code; ignored codes answer 0.
  int OpenEditor(UINT key, CKqView* view);
  // The editor's text: an empty one keeps the stored text; otherwise stored, and the box
  // fits it.
  void TakeText(const CString& text);
  CDrawLEdit* GetEditor() const { return m_pEdit; }

 protected:
  CDrawLEdit* m_pEdit = nullptr;
  int32_t m_nReserved = 0;
  char m_szText[kTextSize] = {};
};

class CDrawLArrow : public CDrawLPlainLine {
 public:
  // kind: DRAWLINE_ARROW_UP or DRAWLINE_ARROW_DOWN.
  CDrawLArrow(const CRect& rect, CKqMinuteFigure* figure, int kind);
  int IsUp() const { return m_nToolID == DRAWLINE_ARROW_UP; }
  int GetHandleCount() override { return 8; }
  CPoint GetHandle(int handle) override { return CKqDrawObj::GetHandle(handle); }
  CMathBreakLine GetHandleLine(int handle) override { return BoxSide(handle); }
  void DrawContent(CDC*) override {}
  using CDrawLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  int HitTest(CPoint point, CKqView* view, int select, UINT flags) override;
  HCURSOR GetHandleCursor(int handle) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  // The filled arrow of 12 x 18 pixels at the rectangle's top-left corner.
  void DrawArrow(CDC* dc, const CRect& rect, int up);
};
