// The drawing tools the user places on a figure, one class per tool id. Each carries the
// tool data its record holds after the base record, so a file written with any tool reads
// back whole; their geometry and drawing answer empty until the tools are completed.
#pragma once

#include <initializer_list>

#include "DrawLine.h"

// A tool with a table of up to twelve level factors; an entry counts when above 0.
class CDrawLLevelLine : public CDrawLine {
 public:
  static constexpr int kLevels = 12;

  CDrawLLevelLine() = default;
  CDrawLLevelLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLine(rect, figure) {}

  void Serialize(CArchive& ar) override;
  CMathBreakLine GetHandleLine(int handle) override;
  void DrawContent(CDC* dc) override;

  // The number of entries above 0.
  int GetLevelCount() const;
  double* GetLevels() { return m_dLevels; }

 protected:
  void SetLevels(std::initializer_list<double> levels);

  double m_dLevels[kLevels] = {};
};

// A tool with no data of its own.
class CDrawLPlainLine : public CDrawLine {
 public:
  CDrawLPlainLine() = default;
  CDrawLPlainLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLine(rect, figure) {}

  CMathBreakLine GetHandleLine(int handle) override;
  void DrawContent(CDC* dc) override;
};

class CDrawLSpeedLine : public CDrawLLevelLine {
 public:
  CDrawLSpeedLine(const CRect& rect, CKqMinuteFigure* figure);
  // Two fans of n rays with their ends, and the box.
  int GetHandleCount() override { return 4 * GetLevelCount() + 5; }
};

class CDrawLGannLine : public CDrawLLevelLine {
 public:
  CDrawLGannLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return 4 * GetLevelCount() + 5; }
};

class CDrawLTrendLine : public CDrawLPlainLine {
 public:
  CDrawLTrendLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLPlainLine(rect, figure) {}
  int GetHandleCount() override { return 2; }
};

class CDrawLLongLine : public CDrawLPlainLine {
 public:
  CDrawLLongLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return 2; }
};

class CDrawLParallelLine : public CDrawLLevelLine {
 public:
  CDrawLParallelLine(const CRect& rect, CKqMinuteFigure* figure);
  void Serialize(CArchive& ar) override;
  int GetHandleCount() override { return GetLevelCount() + 3; }
  int GetOffset() const { return m_nOffset; }

 protected:
  // Pixels between the line and its parallel.
  int32_t m_nOffset = 20;
};

class CDrawLGoldenLine : public CDrawLLevelLine {
 public:
  CDrawLGoldenLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return GetLevelCount() + 2; }
};

class CDrawLWaveBandLine : public CDrawLLevelLine {
 public:
  CDrawLWaveBandLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return GetLevelCount() + 3; }
};

class CDrawLPercentLine : public CDrawLLevelLine {
 public:
  CDrawLPercentLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return GetLevelCount() + 3; }
};

// The least-squares line over the figure's bars between the anchors.
class CDrawLRecursiveLine : public CDrawLine {
 public:
  CDrawLRecursiveLine() = default;
  CDrawLRecursiveLine(const CRect& rect, CKqMinuteFigure* figure) : CDrawLine(rect, figure) {}

  void Serialize(CArchive& ar) override;
  CMathBreakLine GetHandleLine(int handle) override;
  void DrawContent(CDC* dc) override;
  int GetHandleCount() override { return 2; }
  // Fits the regression again; nothing until the tools' geometry comes.
  virtual void NewCalc() {}

  const CDoubleRect& GetRegression() const { return m_drRegression; }

 protected:
  // x1, the fitted value at x1, x2, the fitted value at x2.
  CDoubleRect m_drRegression{};
};

class CDrawLRecursiveStrip : public CDrawLRecursiveLine {
 public:
  CDrawLRecursiveStrip() = default;
  CDrawLRecursiveStrip(const CRect& rect, CKqMinuteFigure* figure) : CDrawLRecursiveLine(rect, figure) {}

  void Serialize(CArchive& ar) override;

 protected:
  double m_dAbove = 0;
  double m_dBelow = 0;
  CDoubleRect m_drUpper{};
  CDoubleRect m_drLower{};
};

class CDrawLRecursiveChunnel : public CDrawLRecursiveStrip {
 public:
  CDrawLRecursiveChunnel(const CRect& rect, CKqMinuteFigure* figure);
};

class CDrawLPeriodicLine : public CDrawLLevelLine {
 public:
  CDrawLPeriodicLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return GetLevelCount(); }
};

class CDrawLFibonacciLine : public CDrawLLevelLine {
 public:
  CDrawLFibonacciLine(const CRect& rect, CKqMinuteFigure* figure);
  int GetHandleCount() override { return GetLevelCount(); }
};

class CDrawLRect : public CDrawLPlainLine {
 public:
  CDrawLRect(const CRect& rect, CKqMinuteFigure* figure) : CDrawLPlainLine(rect, figure) {}
};

class CDrawLArc : public CDrawLPlainLine {
 public:
  CDrawLArc(const CRect& rect, CKqMinuteFigure* figure) : CDrawLPlainLine(rect, figure) {}
  int GetHandleCount() override { return 2; }
};

class CDrawLRadiusArc : public CDrawLLevelLine {
 public:
  CDrawLRadiusArc(const CRect& rect, CKqMinuteFigure* figure);
  void Serialize(CArchive& ar) override;
  int GetHandleCount() override { return GetLevelCount() + 3; }

 protected:
  double m_dRadius = 1.0;
};

// A note: a box with up to 255 characters of text.
class CDrawLText : public CDrawLPlainLine {
 public:
  static constexpr int kTextSize = 256;

  CDrawLText(const CRect& rect, CKqMinuteFigure* figure) : CDrawLPlainLine(rect, figure) {}
  // The base record, a reserved int32 (written 0, ignored when read), then the 256 text
  // bytes.
  void Serialize(CArchive& ar) override;

  const char* GetText() const { return m_szText; }
  // Copies at most 255 bytes and terminates.
  void SetText(const char* text);

 protected:
  int32_t m_nReserved = 0;
  char m_szText[kTextSize] = {};
};

class CDrawLArrow : public CDrawLPlainLine {
 public:
  // kind: DRAWLINE_ARROW_UP or DRAWLINE_ARROW_DOWN.
  CDrawLArrow(const CRect& rect, CKqMinuteFigure* figure, int kind);
  int IsUp() const { return m_nToolID == DRAWLINE_ARROW_UP; }
};
