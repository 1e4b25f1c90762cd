// What the indicator object's files share: the formula outputs, the figure's scale and the
// process's one random generator.
#pragma once

#include "TechAnalysisObj.h"

class CGraphics;

// Styles of the name property.
inline constexpr WORD TECH_NAME_SELECTED = 1024;
inline constexpr WORD TECH_NAME_TITLED = 2048;
inline constexpr WORD TECH_NAME_WAITING = 4096;  // the formula is not in the store yet

namespace techobj {

// The formula's output map by the name property's name and type, null when none.
CMapVariabile* Outputs(const CNameProperty& name);
// Outputs to draw; 0 for none.
int DrawCount(CMapVariabile* outputs);
CGraphics* Axis(CDrawTechKLine* figure);
COLORREF RandomColour();

}  // namespace techobj
