// Eight control kinds, each a background and a text colour in the chart settings.
#include "settings/ControlColors.h"

#include "GlobalData.h"
#include "PublicData.h"

void ApplyControlColors(int) {
  CPublicData* pub = GetZetPublicData();
  if (!pub) return;
  for (int k = 0; k < 8; ++k) {
    ColorProperty* back = pub->GetColorProperty((short)(59 + 2 * k));
    ColorProperty* text = pub->GetColorProperty((short)(60 + 2 * k));
    CtrlColor& c = globalData.m_ctrlColors[k];
    if (back) c.clrBk = back->m_lColor;
    if (text) c.clrText = text->m_lColor;
    globalData.CreateBrush(&c.brBk, c.clrBk);
  }
}
