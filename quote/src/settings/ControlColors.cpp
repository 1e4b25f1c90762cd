// Eight control kinds, each a background and a text colour in the chart settings.
#include "settings/ControlColors.h"

#include "GlobalData.h"
#include "KqDataTip.h"
#include "PublicData.h"
#include "dui/hosts/PzDuiCaptionBar.h"

// Kind k takes its background from colour 59 + 2k and its text from 60 + 2k, so kind 3 reads 65
// and 66. A property that is missing leaves the shared colour as it was, and the brush is then
// made from that one.
void ApplyControlColors(int nFlag) {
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
  // The frame's DirectUI bar, once it is made, draws with the same colours.
  CPzDuiCaptionBar& bar = kr::quote::FrameCaptionBar();
  if (::IsWindow(bar.GetSafeHwnd())) {
    // Background and text alternate: kind 3 fills places 6 and 7.
    COLORREF colours[16];
    for (int k = 0; k < 8; ++k) {
      colours[2 * k] = globalData.m_ctrlColors[k].clrBk;
      colours[2 * k + 1] = globalData.m_ctrlColors[k].clrText;
    }
    bar.SetControlColors(nFlag, colours);
  }
}

// Each missing property is passed on as null, while the others still go out. The colours are
// handed over as addresses inside the live properties, not as copies.
void ApplyTipLook() {
  CPublicData* pub = GetZetPublicData();
  if (!pub) return;
  FontProperty* text = pub->GetFontProperty((short)2022);
  FontProperty* title = pub->GetFontProperty((short)2021);
  ColorProperty* textBk = pub->GetColorProperty((short)123);
  ColorProperty* textFg = pub->GetColorProperty((short)124);
  ColorProperty* titleBk = pub->GetColorProperty((short)121);
  ColorProperty* titleFg = pub->GetColorProperty((short)122);
  ZetSetTipFontClr(text ? text->m_pFont : nullptr, title ? title->m_pFont : nullptr,
                   textBk ? &textBk->m_lColor : nullptr, textFg ? &textFg->m_lColor : nullptr,
                   titleBk ? &titleBk->m_lColor : nullptr, titleFg ? &titleFg->m_lColor : nullptr);
}
