// A text line in the title font.
#include "DrawTitle.h"

CDrawTitle::CDrawTitle(const CRect& rect, const char* text, COLORREF* colour, int format)
    : CKqDrawObj(rect), m_strText(text != nullptr ? text : ""), m_pColor(colour), m_nFormat(format) {}
void CDrawTitle::SetText(const char* text, CKqView*) { m_strText = text != nullptr ? text : ""; }
void CDrawTitle::Draw(CKqBaseDC*, CRect&) {}
