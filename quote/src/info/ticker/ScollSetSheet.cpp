/*
 * Lets the user change the ticker's look, speed and click mode, with each control writing straight
 * into the shared settings. Opening the page fills the controls from those settings, and the
 * handlers store a new value as soon as it is chosen, so OK has nothing left to collect here.
 * Speed, colour and font changes also restart the timers of all tickers, with a flag that is false
 * when the period is 0. The swatches have no colour of their own: they are painted from the
 * settings through OnCtlColor.
 */
#include "info/ticker/ScollSetSheet.h"

#include <afxdlgs.h>

#include <cstdio>

#include "ZetBaseDialog.h"
#include "info/ticker/ScollNewsCtrl.h"
#include "info/ticker/TickerSettings.h"

using kr::quote::ticker::Settings;

namespace kr::quote::ticker {
// The scale is mirrored so that a higher position means a shorter period: 1 gives 100, 51 gives
// 50, 100 gives 1. The period is changed in place, so the caller must store it back.
int TrackPositionForPeriod(int& period) {
  if (period == 0) period = 51;
  return 101 - period;
}

// Undoes the mirroring: on a range of 0 to 100, position 100 gives 1, 50 gives 51 and 1 gives 100.
int PeriodForTrackPosition(int position, int minimum, int maximum) {
  return position != 0 ? maximum - minimum - position + 1 : 0;
}
}  // namespace kr::quote::ticker

BEGIN_MESSAGE_MAP(CSetProperty, CZetPropertyPage)
  ON_WM_CTLCOLOR()
  ON_WM_LBUTTONDOWN()
  ON_NOTIFY(NM_RELEASEDCAPTURE, CSetProperty::kSpeed, &CSetProperty::OnReleasedCapture)
  ON_BN_CLICKED(CSetProperty::kSingle, &CSetProperty::OnSingle)
  ON_BN_CLICKED(CSetProperty::kDouble, &CSetProperty::OnDouble)
  ON_BN_CLICKED(CSetProperty::kFont, &CSetProperty::OnFontButton)
  // The swatches tell their clicks themselves (they notify): the page never sees those.
  ON_CONTROL(STN_CLICKED, CSetProperty::kTextSwatch, &CSetProperty::OnTextSwatch)
  ON_CONTROL(STN_CLICKED, CSetProperty::kScrollSwatch, &CSetProperty::OnScrollSwatch)
  ON_CONTROL(STN_CLICKED, CSetProperty::kWindowSwatch, &CSetProperty::OnWindowSwatch)
END_MESSAGE_MAP()

CSetProperty::CSetProperty() : CZetPropertyPage(kTemplate) {}

void CSetProperty::DoDataExchange(CDataExchange* pDX) {
  CZetPropertyPage::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, kTextSwatch, m_text);
  Zet_DDX_Control(pDX, kScrollSwatch, m_scroll);
  Zet_DDX_Control(pDX, kWindowSwatch, m_window);
  Zet_DDX_Control(pDX, kSpeed, m_speed);
}

CString CSetProperty::FontCaption() {
  const LOGFONTA& f = Settings().font;
  CString s;
  // A negative lfHeight is a character height in Windows, so only the sign is dropped: -12 shows
  // as 12.
  s.Format("%s,%i", f.lfFaceName, f.lfHeight < 0 ? -f.lfHeight : f.lfHeight);
  return s;
}

BOOL CSetProperty::OnInitDialog() {
  // Must come first, because it runs the data exchange that binds m_speed.
  CZetPropertyPage::OnInitDialog();
  int period = Settings().period;
  const int position = kr::quote::ticker::TrackPositionForPeriod(period);
  Settings().period = period;
  m_speed.SetRange(0, 100);
  m_speed.SetPos(position);
  SetDlgItemText(kFont, FontCaption());
  CheckRadioButton(kSingle, kDouble, Settings().singleClick == 1 ? kSingle : kDouble);
  return TRUE;
}

void CSetProperty::OnReleasedCapture(NMHDR*, LRESULT* result) {
  OnSpeedReleased();
  if (result) *result = 0;
}

void CSetProperty::OnSpeedReleased() {
  int lo = 0, hi = 100;
  m_speed.GetRange(lo, hi);
  Settings().period = kr::quote::ticker::PeriodForTrackPosition(m_speed.GetPos(), lo, hi);
  CScollNewsCtrl::RestartAllTimers(Settings().period != 0);
}

// The pointer leads into the shared settings, so writing through it changes them at once; null
// marks an id that is no swatch. The casts need fields of 32 bits, like COLORREF.
COLORREF* CSetProperty::SwatchColour(int id) {
  switch (id) {
    case kTextSwatch: return reinterpret_cast<COLORREF*>(&Settings().textColour);
    case kScrollSwatch: return reinterpret_cast<COLORREF*>(&Settings().scrollBack);
    case kWindowSwatch: return reinterpret_cast<COLORREF*>(&Settings().windowBack);
    default: return nullptr;
  }
}

// Serves swatches without SS_NOTIFY, whose clicks fall through to the page; pt is in page
// coordinates, so each rectangle is converted first.
void CSetProperty::OnLButtonDown(UINT flags, CPoint pt) {
  CZetPropertyPage::OnLButtonDown(flags, pt);
  for (int id : {kTextSwatch, kScrollSwatch, kWindowSwatch}) {
    CWnd* w = GetDlgItem(id);
    if (!w) continue;
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    if (r.PtInRect(pt)) {
      PickColour(id);
      return;
    }
  }
}

void CSetProperty::PickColour(int swatch) {
  COLORREF* colour = SwatchColour(swatch);
  if (!colour) return;
  CColorDialog dlg(*colour, CC_FULLOPEN, this);
  if (dlg.DoModal() == IDOK) {
    *colour = dlg.GetColor();
    // Repainting makes the control ask OnCtlColor for its brush again, which picks up the new
    // colour.
    if (CWnd* w = GetDlgItem(swatch)) w->Invalidate();
  }
  CScollNewsCtrl::RestartAllTimers(Settings().period != 0);
}

void CSetProperty::OnFontButton() { PickFont(); }
void CSetProperty::OnTextSwatch() { PickColour(kTextSwatch); }
void CSetProperty::OnScrollSwatch() { PickColour(kScrollSwatch); }
void CSetProperty::OnWindowSwatch() { PickColour(kWindowSwatch); }

void CSetProperty::PickFont() {
  LOGFONT lf = Settings().font;
  CFontDialog dlg(&lf, CF_EFFECTS | CF_SCREENFONTS, nullptr, this);
  if (dlg.DoModal() == IDOK) {
    dlg.GetCurrentFont(&lf);
    CScollNewsCtrl::ReplaceItemFont(lf);
    // Stored before the caption is set, since FontCaption reads the settings.
    Settings().font = lf;
    SetDlgItemText(kFont, FontCaption());
  }
  CScollNewsCtrl::RestartAllTimers(Settings().period != 0);
}

void CSetProperty::OnSingle() { Settings().singleClick = 1; }
void CSetProperty::OnDouble() { Settings().singleClick = 0; }

HBRUSH CSetProperty::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CZetPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
  const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
  if (COLORREF* c = SwatchColour(id)) {
    const int k = id == kTextSwatch ? 0 : id == kScrollSwatch ? 1 : 2;
    // The brush must outlive this call, so it is a member; the old one is deleted first because a
    // CBrush holds one handle at a time.
    m_brushes[k].DeleteObject();
    m_brushes[k].CreateSolidBrush(*c);
    pDC->SetTextColor(*c);
    pDC->SetBkColor(*c);
    return (HBRUSH)m_brushes[k].GetSafeHandle();
  }
  return hbr;
}

CScollSetSheet::CScollSetSheet(LPCTSTR caption, CWnd* parent) : CKqPropertySheetBase(caption, parent) {
  // Hides the Apply button; the flag has to be set before the sheet is created.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  AddPage(&m_page);
}

BOOL CScollSetSheet::OnInitDialog() {
  m_ctrlManager.Install(m_hWnd);
  const BOOL r = CPropertySheet::OnInitDialog();
  if (!(GetStyle() & WS_CHILD)) CenterWindow();
  return r;
}
