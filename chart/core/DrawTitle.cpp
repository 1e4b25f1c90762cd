// A text line in the title font, in a colour its owner keeps.
#include "DrawTitle.h"

#include "DcScopes.h"
#include "KqBaseDC.h"
#include "KqView.h"
#include "PublicData.h"

namespace {
constexpr short kTitleFont = 2013;  // the settings' font of titles at a figure's top
}

CDrawTitle::CDrawTitle(const CRect& rect, const char* text, COLORREF* colour, int format)
    : CKqDrawObj(rect), m_strText(text != nullptr ? text : ""), m_pColor(colour), m_nFormat(format) {}

void CDrawTitle::SetText(const char* text, CKqView* view) {
  m_strText = text != nullptr ? text : "";
  m_rcInvalid = m_rect;
  if (view != nullptr) view->InvalObject(this);
}

void CDrawTitle::Draw(CKqBaseDC* dc, CRect&) {
  // An empty title leaves the context exactly as it found it.
  if (dc == nullptr || m_strText.IsEmpty()) return;
  CPublicData* settings = GetZetPublicData();
  FontProperty* fontEntry = settings != nullptr ? settings->GetFontProperty(kTitleFont) : nullptr;
  chartpaint::FontIn font(dc, fontEntry != nullptr ? fontEntry->GetFont() : nullptr);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(m_pColor != nullptr ? *m_pColor : RGB(255, 255, 255));
  CRect area = m_rect;
  dc->DrawText(m_strText, &area, (UINT)m_nFormat);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}
