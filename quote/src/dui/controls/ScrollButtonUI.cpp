// The scrolling button.
#include "dui/controls/ScrollButtonUI.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace kr::quote::dui {

// Lets a skin switch a button's text scrolling on, and draws the text shifted by an offset that
// ScrollStep changes and PaintText reads.
LPVOID CScrollButtonUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "ScrollButton") == 0) return this;
  return CButtonUI::GetInterface(n);
}

void CScrollButtonUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  if (strcmp(n, "scroll") == 0) m_bScroll = strcasecmp(v, "true") == 0 ? 1 : 0;
  else if (strcmp(n, "speed") == 0) m_uSpeed = (uint32_t)strtoul(v, nullptr, 10);
  else if (strcmp(n, "timer") == 0) m_uTimer = (uint32_t)strtoul(v, nullptr, 10);
  else CButtonUI::SetAttribute(n, v);
}

void CScrollButtonUI::PaintText(HDC hDC) {
  // The kit's button text, single line, in a rectangle moved by the offset.
  const RECT saved = m_rcItem;
  const UINT style = m_uTextStyle;
  m_rcItem.left += m_nOffset;
  m_rcItem.right += m_nOffset;
  m_uTextStyle |= DT_SINGLELINE;
  CButtonUI::PaintText(hDC);
  // Layout and mouse hits use the same members, and an unrestored shift would add up from paint to
  // paint.
  m_rcItem = saved;
  m_uTextStyle = style;
}

void CScrollButtonUI::ScrollStep() {
  // With the default speed of 20, three steps take the offset from 0 to -60.
  m_nOffset -= (int32_t)m_uSpeed;
  Invalidate();
}

}  // namespace kr::quote::dui
