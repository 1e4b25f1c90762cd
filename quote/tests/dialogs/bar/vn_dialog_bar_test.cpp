// The container bars' base: as wide as the main window's client area, its own height, and
// the colours of its dialog, statics and lists.
#include <gtest/gtest.h>

#include "../dialogs_test_support.h"
#include "dialogs/bar/VnDialogBar.h"

namespace {
using namespace kr::quote::dialogs_test;

class VnDialogBarTest : public MainWindowTest {};

TEST_F(VnDialogBarTest, TheBarSpansTheMainWindowAndColoursItsControls) {
  // Any empty child template will do: the dialog bars' own, 103.
  CVnDialogBar bar;
  ASSERT_TRUE(bar.Create(main, 103, WS_CHILD | WS_VISIBLE | CBRS_TOP, 7001));
  CRect client;
  main->GetClientRect(&client);
  EXPECT_EQ(bar.CalcDynamicLayout(-1, LM_HORZ), CSize(client.Width(), 50));
  EXPECT_EQ(bar.m_nBarWidth, client.Width());
  CStatic label;
  ASSERT_TRUE(label.Create("标签", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 12), &bar, 1));
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 20, 80, 60), &bar, 2));
  CClientDC dc(&bar);
  const struct {
    UINT message;
    HWND control;
    COLORREF text, back;
  } cases[] = {{WM_CTLCOLORDLG, bar.m_hWnd, RGB(0, 0, 0), RGB(185, 214, 255)},
               {WM_CTLCOLORSTATIC, label.m_hWnd, RGB(0, 121, 82), RGB(222, 224, 247)},
               {WM_CTLCOLORLISTBOX, list.m_hWnd, RGB(245, 147, 0), RGB(185, 214, 255)}};
  for (const auto& c : cases) {
    HBRUSH brush = (HBRUSH)bar.SendMessage(c.message, (WPARAM)dc.m_hDC, (LPARAM)c.control);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(dc.GetTextColor(), c.text) << c.message;
    EXPECT_EQ(dc.GetBkColor(), c.back) << c.message;
    LOGBRUSH lb{};
    ::GetObjectA(brush, sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, c.back) << "made once, in the background's colour";
    EXPECT_EQ((HBRUSH)bar.SendMessage(c.message, (WPARAM)dc.m_hDC, (LPARAM)c.control), brush);
  }
}

}  // namespace
