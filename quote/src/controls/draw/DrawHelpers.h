// The painting helpers of the client's XP-look controls: an off-screen DC that reaches the
// screen in one transfer, scoped selectors that put back what they replaced, the HLS tints
// every XP colour is derived from, and the mouse-enter/leave tracker of a control.
#pragma once

#include <afxwin.h>

// Collects one paint pass in a memory bitmap and copies m_rcPaint to the destination when it
// goes out of scope. The bitmap spans (0, 0)-(right, bottom) of the rectangle, so the memory
// DC uses the destination's co-ordinates; drawing above or left of the rectangle is clipped.
class CBufferDC : public CDC {
 public:
  // An empty rectangle means the destination's clip box.
  CBufferDC(HDC hDestDC, const CRect& rcPaint = CRect(0, 0, 0, 0));
  ~CBufferDC() override;

  HDC m_hTargetDC;
  CBitmap m_bmpMemory;
  CRect m_rcPaint;
  HBITMAP m_hPrevBitmap = nullptr;
};

// A solid 1-pixel pen selected for the selector's lifetime.
class CPenSelect : public CPen {
 public:
  CPenSelect(HDC hDC, COLORREF crColor);
  ~CPenSelect() override;
  void SetColor(COLORREF crColor);
  COLORREF GetColor() const;

  HDC m_hTargetDC;
  HPEN m_hPrevPen = nullptr;
};

// A solid brush, or the hollow stock brush for CLR_NONE, for the selector's lifetime.
class CBrushSelect : public CBrush {
 public:
  CBrushSelect(HDC hDC, COLORREF crColor);
  ~CBrushSelect() override;
  void SetColor(COLORREF crColor);

  HDC m_hTargetDC;
  HBRUSH m_hPrevBrush = nullptr;

 private:
  void Make(COLORREF crColor);
};

// The DC's current font made bold (weight 700) or normal (400); selects nothing when the
// font already is what was asked.
class CBoldFontSelect : public CFont {
 public:
  CBoldFontSelect(HDC hDC, BOOL bBold);
  ~CBoldFontSelect() override;

  HDC m_hTargetDC;
  HFONT m_hPrevFont = nullptr;
};

// A stock font (and optionally a text colour) for the selector's lifetime; 0xFF000000 as
// the colour leaves the text colour alone.
class CStockFontSelect {
 public:
  static constexpr COLORREF kKeepText = 0xFF000000;
  CStockFontSelect(HDC hDC, int nStockFont, COLORREF crText = kKeepText);
  ~CStockFontSelect();
  void SelectStockFont(int nStockFont);
  void SetTextColor(COLORREF crText);

  HFONT m_hStockFont = nullptr;
  HDC m_hTargetDC;
  HFONT m_hPrevFont = nullptr;
  COLORREF m_crPrevText = CLR_NONE;
};

// HLS packed in 32 bits: hue in bits 0-7 (0-255 for 0-360 degrees), lightness 8-15,
// saturation 16-23.
DWORD HlsFromColor(COLORREF crColor);
COLORREF ColorFromHls(DWORD dwHls);
// Moves lightness and saturation that many percent toward 255 (positive) or 0 (negative).
COLORREF HlsShift(COLORREF crColor, int nLightPercent, int nSatPercent);

// Tells its owner when the mouse enters and leaves it, through the system's mouse-leave
// tracking. A control with a child (an edit in a combination) reports the child's moves and
// leaves with the child's handle, so going from the owner to the child keeps the hover.
class CHoverTracker {
 public:
  enum : WORD { kRepaint = 1, kRedrawFrame = 2 };
  void Init(HWND hOwner, WORD wOptions);
  // TRUE when the mouse has just entered.
  BOOL OnMouseMove(HWND hWnd = nullptr);
  // TRUE when the hover state was cleared.
  BOOL OnMouseLeave(HWND hWnd = nullptr);
  BOOL IsOver() const { return m_bHover; }

  HWND m_hOwner = nullptr;
  HWND m_hTracked = nullptr;
  WORD m_wOptions = 0;
  BYTE m_bHover = 0;

 private:
  void ApplyOptions();
  void Track(HWND hWnd, DWORD dwFlags);
};
