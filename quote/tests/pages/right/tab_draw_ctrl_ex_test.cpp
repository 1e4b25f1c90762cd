// The chart-coloured tab strip reads the scheme at every paint: a colour changed in the
// settings shows the next time it draws, with no notice sent.
#include <gtest/gtest.h>

#include "KqTools.h"
#include "PublicData.h"
#include "kr/recording_dc.h"
#include "pages/right/TabDrawCtrlEx.h"

namespace {

class Tabs : public CTabDrawCtrlEx {
 public:
  void PaintOn(HDC hdc) {
    CDC dc;
    dc.Attach(hdc);
    dc.m_bPrinting = TRUE;  // straight onto the device, past the memory DC
    PaintTo(&dc);
    dc.Detach();
  }
};

COLORREF TextColourOf(Tabs& tabs, const char* label) {
  kr::gdi::RecordingDC rec(300, 40);
  tabs.PaintOn(rec);
  for (const auto& call : rec.CallsNamed("DrawText"))
    if (call.text == label) return call.textColor & 0xFFFFFF;
  return CLR_INVALID;
}

TEST(TabDrawCtrlEx, ASchemeColourChangeShowsAtTheNextPaint) {
  CPublicData* scheme = GetZetPublicData();
  scheme->Init();
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 300, 40), nullptr, 0));
  Tabs tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 40), &host, 5));
  tabs.InsertItem(0, "行情");
  tabs.InsertItem(1, "资讯");
  tabs.SetCurSel(0);

  EXPECT_EQ(tabs.GetTextFgColor(), &scheme->GetColorEntry(49)->m_lColor);
  EXPECT_EQ(tabs.GetActiveTextFgColor(), &scheme->GetColorEntry(51)->m_lColor);
  EXPECT_EQ(tabs.GetTextFont(), scheme->GetFontEntry(2008)->GetFont());
  EXPECT_EQ(tabs.GetImages(), nullptr);

  scheme->GetColorEntry(49)->m_lColor = RGB(1, 2, 3);
  scheme->GetColorEntry(51)->m_lColor = RGB(4, 5, 6);
  EXPECT_EQ(TextColourOf(tabs, "资讯"), RGB(1, 2, 3));
  EXPECT_EQ(TextColourOf(tabs, "行情"), RGB(4, 5, 6));
  scheme->GetColorEntry(49)->m_lColor = RGB(200, 0, 0);
  EXPECT_EQ(TextColourOf(tabs, "资讯"), RGB(200, 0, 0));

  CPen pen;
  tabs.GetGridPen(&pen);
  LOGPEN lp{};
  ASSERT_TRUE(pen.GetLogPen(&lp));
  EXPECT_EQ(lp.lopnColor, scheme->GetColorEntry(52)->m_lColor);
  scheme->Init();
  tabs.DestroyWindow();
  host.DestroyWindow();
}

// The strip's tabs hug their labels: no minimum width and 2 pixels either side on this
// system (4 on the older family), against the plain control's 6.
TEST(TabDrawCtrlEx, TabsAreTheirLabelsWithTheStripsPadding) {
  GetZetPublicData()->Init();
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 600, 40), nullptr, 0));
  Tabs tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 40), &host, 5));
  CTabCtrl plain;
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 40), &host, 6));
  plain.SetFont(tabs.GetFont());
  for (CTabCtrl* t : {static_cast<CTabCtrl*>(&tabs), &plain}) t->InsertItem(0, "分笔明细");
  CRect drawn, standard;
  tabs.GetItemRect(0, &drawn);
  plain.GetItemRect(0, &standard);
  const int pad = CKqTools::IsWindowsVer(2) ? 4 : 2;
  EXPECT_EQ(drawn.Width(), standard.Width() - 12 + 2 * pad);
  host.DestroyWindow();
}

}  // namespace
