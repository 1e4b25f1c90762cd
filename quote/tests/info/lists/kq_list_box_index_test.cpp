// The title list of open information texts: entries copied and owned, titles drawn on the
// information colours, keys swallowed while a title is selected.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <string>

#include "info/lists/KqListBoxIndex.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/surface.h"
#include "kr/ui_internal.h"

namespace {

InfoIndex Entry(const char* title, int date) {
  InfoIndex e{};
  e.m_lDate = date;
  std::strncpy(e.m_szTitle, title, sizeof e.m_szTitle - 1);
  return e;
}

class CKeyParent : public CWnd {
 public:
  int commands = 0;
  BOOL OnCommand(WPARAM, LPARAM) override {
    ++commands;
    return TRUE;
  }
};

TEST(KqListBoxIndex, OwnsCopiesInItsOrderAndDrawsTitles) {
  CKeyParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "tabs", WS_POPUP | WS_VISIBLE, 0, 0, 260, 120, nullptr, nullptr));
  CKqListBoxIndex list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                          CRect(0, 0, 260, 120), &parent, 100));
  InfoIndex a = Entry("浦发银行:年度报告", 20260101), b = Entry("公司概况", 20260102), c = Entry("最新公告", 0);
  EXPECT_EQ(list.AddEntry(&a), 0);
  EXPECT_EQ(list.AddEntry(&b), 1);
  EXPECT_EQ(list.InsertEntry(0, &c), 0);
  std::strcpy(a.m_szTitle, "changed");  // the list keeps its own copy
  ASSERT_EQ(list.GetCount(), 3);
  auto title = [&](int i) { return std::string(reinterpret_cast<const InfoIndex*>(list.GetItemData(i))->m_szTitle); };
  EXPECT_EQ(title(0), "最新公告");
  EXPECT_EQ(title(1), "浦发银行:年度报告");
  EXPECT_EQ(title(2), "公司概况");
  EXPECT_EQ(list.AddEntry(nullptr), LB_ERR);

  list.SetCurSel(1);
  list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  std::string dir = kr::test::CaptureDir("../quote/info");
  if (!dir.empty()) kr::display::CaptureWindow(parent.m_hWnd, (dir + "/title_list.png").c_str());
  // The selected line is filled with the highlight colour; the others keep the background.
  CRect r1, r0;
  list.GetItemRect(1, r1);
  list.GetItemRect(0, r0);
  COLORREF sel = kr::test::SurfacePixel(parent.m_hWnd, r1.right - 3, r1.top + 1);
  COLORREF other = kr::test::SurfacePixel(parent.m_hWnd, r0.right - 3, r0.top + r0.Height() / 2);
  EXPECT_NE(sel, other);
  // White text on the selected line.
  int white = 0;
  for (int x = r1.left; x < r1.left + 80; ++x)
    for (int y = r1.top + 1; y < r1.bottom - 1; ++y) white += kr::test::SurfacePixel(parent.m_hWnd, x, y) == RGB(255, 255, 255);
  EXPECT_GT(white, 10);

  // Enter is swallowed while a title is selected; the selection stays.
  list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(list.GetCurSel(), 2);
  list.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(list.GetCurSel(), 2);

  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetEntryCount(), 0);
  list.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
