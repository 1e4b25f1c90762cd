// The axis tip: placement beside the axis, the delayed showing, and the timers that must
// not outlive it.
#include "DrawTip.h"

#include "DcScopes.h"
#include "KqBaseDC.h"
#include "KqView.h"
#include "PublicData.h"

namespace {
constexpr short kTipFont = 2022;       // the settings' tip text font
constexpr short kTipPenColour = 124;   // the settings' tip text colour outlines the tip
constexpr short kBackgroundColour = 4;
constexpr int64_t kVertTipLeftText = 0x100000;  // settings style: vertical tips not right-aligned
constexpr int kDelayShift = 10;  // a delayed tip sits off the pointer, not under it
constexpr COLORREF kAxisFill = 0xFF0000;
constexpr COLORREF kOtherFill = 0xFFA850;
constexpr COLORREF kText = 0xFFFFFF;
}  // namespace

// The timer id is this object's address and the timer procedures cast it back, so a timer left
// running would call into a destroyed tip.
CDrawTip::~CDrawTip() { KillTimers(); }

// The show and the hide timer use the same id on the same window, so one KillTimer ends whichever
// is pending. Clearing the window makes a second call do nothing.
void CDrawTip::KillTimers() {
  if (m_hTimerWnd != nullptr) ::KillTimer(m_hTimerWnd, reinterpret_cast<UINT_PTR>(this));
  m_hTimerWnd = nullptr;
}

// A null view means erase: the last m_rect is filled with the background colour and 0 is returned.
// With a view the tip is placed and drawn, and 1 is returned.
int CDrawTip::MoveTo(const CRect& rect, CKqView* view) {
  if (view == nullptr) {
    if (m_pParentView == nullptr) return 0;
    HWND hwnd = m_pParentView->GethWnd();
    CPublicData* settings = GetZetPublicData();
    ColorProperty* background = settings != nullptr ? settings->GetColorProperty(kBackgroundColour) : nullptr;
    if (hwnd != nullptr) {
      CClientDC client(hwnd);
      m_pParentView->OnPrepareDC(&client, nullptr);
      client.FillSolidRect(&m_rect, background != nullptr ? background->m_lColor : RGB(0, 0, 0));
    }
    return 0;
  }

  CRect placed = rect;
  HWND hwnd = view->GethWnd();
  // Hiding the tip here makes the Draw at the end return early, so a delayed tip first appears
  // when OnShowTimer shows it.
  if (IsStyle(KQ_STYLE_TIP_DELAY)) {
    m_pParentView = view;
    if (hwnd != nullptr) {
      POINT cursor{};
      ::GetCursorPos(&cursor);
      m_nCursorX = cursor.x;
      m_nCursorY = cursor.y;
      ShowObject(0, view);
      // SetTimer replaces a timer only within the same window, so one still pending on another
      // window has to be killed first.
      if (m_hTimerWnd != nullptr && m_hTimerWnd != hwnd) KillTimers();
      // Each move starts the wait again, so a pointer that keeps moving never shows it.
      ::SetTimer(hwnd, reinterpret_cast<UINT_PTR>(this), kShowDelayMs, &CDrawTip::ShowTimerProc);
      m_hTimerWnd = hwnd;
    }
    placed.OffsetRect(kDelayShift, kDelayShift);
  }
  // Draw lays the text out from m_rect, not from the rectangle passed to it, so m_rect must be set
  // before the call.
  m_rect = placed;
  m_rcInvalid = placed;
  if (hwnd != nullptr) {
    CClientDC client(hwnd);
    view->OnPrepareDC(&client, nullptr);
    CKqBaseDC dc(&client);
    CRect area = m_rect;
    Draw(&dc, area);
  }
  return 1;
}

void CALLBACK CDrawTip::ShowTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  reinterpret_cast<CDrawTip*>(id)->OnShowTimer(hwnd);
}

void CALLBACK CDrawTip::HideTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  reinterpret_cast<CDrawTip*>(id)->OnHideTimer(hwnd);
}

// The tip shows only if the pointer is exactly where MoveTo noted it. Setting the hide timer under
// the same id replaces the show timer, which would otherwise keep firing.
void CDrawTip::OnShowTimer(HWND hwnd) {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  if (cursor.x == m_nCursorX && cursor.y == m_nCursorY) ShowObject(1, m_pParentView);
  ::SetTimer(hwnd, reinterpret_cast<UINT_PTR>(this), kHideDelayMs, &CDrawTip::HideTimerProc);
  m_hTimerWnd = hwnd;
}

// Window timers repeat until killed, so the timer goes first, then the tip.
void CDrawTip::OnHideTimer(HWND) {
  KillTimers();
  ShowObject(0, m_pParentView);
}

// Measures the text, fits the box around it and writes that box back to m_rect before painting, so
// a later erase covers what was painted and not what was asked for.
void CDrawTip::Draw(CKqBaseDC* dc, CRect&) {
  if (dc == nullptr || !IsShow() || m_strText.IsEmpty()) return;
  CPublicData* settings = GetZetPublicData();
  FontProperty* fontEntry = settings != nullptr ? settings->GetFontProperty(kTipFont) : nullptr;
  ColorProperty* penEntry = settings != nullptr ? settings->GetColorProperty(kTipPenColour) : nullptr;
  const bool vertical = IsStyle(KQ_STYLE_TIP_VAXIS) != 0;
  const bool horizontal = IsStyle(KQ_STYLE_TIP_HAXIS) != 0;

  chartpaint::FontIn font(dc, fontEntry != nullptr ? fontEntry->GetFont() : nullptr);
  const int oldMode = dc->SetBkMode(TRANSPARENT);

  CRect text = m_rect;
  // DT_CALCRECT only measures. An axis tip is measured as one line and may outgrow the slot, while
  // other tips wrap within its width.
  dc->DrawText(m_strText, &text, DT_CALCRECT | (vertical || horizontal ? DT_SINGLELINE : DT_WORDBREAK));
  UINT format = DT_WORDBREAK;
  if (vertical) {
    text.right = m_rect.right;
    // A tip too tall for its slot moves up by its own height: slot 100 to 110 with text 14 high
    // gives 100 to 114, moved to 86 to 100.
    if (text.bottom > m_rect.bottom) text.OffsetRect(0, -text.Height());
    if (settings == nullptr || !settings->IsStyle(kVertTipLeftText)) format |= DT_RIGHT;
  } else if (horizontal) {
    format = DT_SINGLELINE;
    if (IsStyle(KQ_STYLE_TIP_RIGHT)) {
      format |= DT_RIGHT;
      // The right edge lands one pixel inside the slot: with the slot ending at 200 and text at
      // 100 to 150, the shift is 49 and the tip covers 149 to 199.
      text.OffsetRect(m_rect.right - 1 - text.right, 0);
    } else if (text.right > m_rect.right) {
      // The tip flips to the left of its start: a slot of 180 to 200 and text 50 wide gives 130 to
      // 180.
      text.OffsetRect(-text.Width(), 0);
    }
  }
  m_rect = text;
  dc->FillSolidRect(&m_rect, vertical || horizontal ? kAxisFill : kOtherFill);
  if (vertical || horizontal) {
    chartpaint::PenIn pen(dc, penEntry != nullptr ? *penEntry : ColorProperty(RGB(255, 255, 255), PS_SOLID, 1));
    const CRect& r = m_rect;
    if (horizontal) {
      dc->MoveTo(r.left, r.top);
      dc->LineTo(r.left, r.bottom);
      dc->LineTo(r.right, r.bottom);
      // LineTo leaves out its end point, so the line aims one pixel above the top to include the
      // corner.
      dc->LineTo(r.right, r.top - 1);
    } else {
      dc->MoveTo(r.left, r.top);
      dc->LineTo(r.right, r.top);
      dc->MoveTo(r.left, r.bottom);
      dc->LineTo(r.right, r.bottom);
    }
  }
  const COLORREF oldColour = dc->SetTextColor(kText);
  CRect out = m_rect;
  dc->DrawText(m_strText, &out, format);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  // What the outline painted past the text must be repainted with the tip.
  if (horizontal)
    m_rect.InflateRect(1, 0, 2, 1);
  else
    m_rect.InflateRect(0, 1, 0, 2);
}
