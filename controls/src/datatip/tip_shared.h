// What every data tip of the process shares: colours, brushes, the flip extents and the
// line extent, and the tip ZetGetTipWnd hands out. Defined on their slots of the start-up
// list so that they exist before the first tip and go after the last.
#pragma once

#include <afxwin.h>

class CKqDataTip;

namespace kr::widgetry::datatip {

// Text background, text, title background, title text.
enum ColourSlot { kTextBk = 0, kText = 1, kTitleBk = 2, kTitleText = 3 };

struct Colours {
  Colours();
  DWORD defaults[4];
  DWORD* given[4] = {nullptr, nullptr, nullptr, nullptr};
};

struct Brushes {
  ~Brushes();
  HBRUSH classBrush = nullptr;
  HBRUSH textArea = nullptr;
  void SetTextArea(COLORREF colour);
};

struct SharedTip {
  ~SharedTip();
  CKqDataTip* tip = nullptr;
};

// Set on the axis where the last Set pulled the tip back inside its reference window;
// the mouse hook widens its tolerance by them.
struct Extents {
  short flipX = 10;
  short flipY = 10;
  int lineCx = 16;
  int lineCy = 16;
};

Colours& TheColours();
Brushes& TheBrushes();
SharedTip& TheSharedTip();
Extents& TheExtents();

}  // namespace kr::widgetry::datatip
