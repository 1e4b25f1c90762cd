// CDrawTitle: one line of text in a colour the caller owns, in the settings' title font.
#pragma once

#include "KqDrawObj.h"

class CDrawTitle : public CKqDrawObj {
  DECLARE_SERIAL(CDrawTitle)

 public:
  CDrawTitle() = default;
  CDrawTitle(const CRect& rect, const char* text, COLORREF* colour, int format);
  CDrawTitle(const CDrawTitle&) = delete;
  CDrawTitle& operator=(const CDrawTitle&) = delete;

  void SetText(const char* text, CKqView* view);
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  using CKqDrawObj::Draw;

  const CString& GetText() const { return m_strText; }

 protected:
  CString m_strText;
  COLORREF* m_pColor = nullptr;  // borrowed
  int m_nFormat = 0;
};
