// The ticker's settings sheet "设置" and its one page "外观设置": colours, font, speed and
// the click that opens an item, written into the shared settings at once.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "KqPropertySheetBase.h"
#include "ZetPropertyPage.h"

namespace kr::quote::ticker {
// The trackbar's position for a period (a stored 0 first becomes 51), and the period a
// released trackbar gives (0 stops automatic scrolling).
int TrackPositionForPeriod(int& period);
int PeriodForTrackPosition(int position, int minimum, int maximum);
}  // namespace kr::quote::ticker

class CSetProperty : public CZetPropertyPage {
 public:
  static constexpr UINT kTemplate = 133;
  enum : int { kTextSwatch = 1010, kScrollSwatch = 1004, kWindowSwatch = 1014, kFont = 1008, kSpeed = 1009,
               kSingle = 1011, kDouble = 1012 };
  CSetProperty();

  BOOL OnInitDialog() override;
  // What the trackbar's release does: the period from its position, every timer restarted.
  void OnSpeedReleased();
  // A left click in a swatch: the colour dialog; OK stores the colour. Timers restart.
  void PickColour(int swatch);
  void PickFont();
  static CString FontCaption();

  CStatic m_text, m_scroll, m_window;
  CSliderCtrl m_speed;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  COLORREF* SwatchColour(int id);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnReleasedCapture(NMHDR* hdr, LRESULT* result);
  afx_msg void OnSingle();
  afx_msg void OnDouble();
  afx_msg void OnFontButton();
  afx_msg void OnTextSwatch();
  afx_msg void OnScrollSwatch();
  afx_msg void OnWindowSwatch();
  afx_msg void OnLButtonDown(UINT flags, CPoint pt);
  DECLARE_MESSAGE_MAP()

 private:
  CBrush m_brushes[3];
};

class CScollSetSheet : public CKqPropertySheetBase {
 public:
  CScollSetSheet(LPCTSTR caption, CWnd* parent);
  BOOL OnInitDialog() override;
  CSetProperty m_page;
};
