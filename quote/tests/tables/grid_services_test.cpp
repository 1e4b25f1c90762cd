// The grid's shared services: the grid-line setting, notifications to the parent and the
// signed-text painter.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdio>
#include <memory>
#include <set>

#include "KqFilePath.h"
#include "PublicData.h"
#include "kr/paths.h"
#include "tables/grid/KqGridCtrl.h"
#include "tables_test_support.h"

namespace {

using tablestest::GridTest;

// Shared by the setting put into the list and the grid's hook, which is how the grid finds that
// setting.
constexpr short kSettingId = 4321;

class SettingGrid : public CKqGridCtrl {
 public:
  using CKqGridCtrl::CKqGridCtrl;
  int GetSettingPropertyId() override { return kSettingId; }
};

TEST_F(GridTest, GridLinesFollowTheSettingsFirstCharacter) {
  auto* settings = GetZetPublicData()->GetSettingProperty();
  auto setting = std::make_unique<ZetSettingProperty>();
  setting->m_nID = kSettingId;
  settings->Add(setting.get());
  SettingGrid grid;
  // Only the first character counts, so "2;x" acts as "2". An unknown digit gives no lines, and so
  // does "3" once the grid has two column blocks.
  const struct {
    const char* value;
    int blocks;
    DWORD lines;
  } cases[] = {
      {"", 1, GVF_LINES_NONE},   {"1", 1, GVF_LINES_HORZ}, {"2;x", 1, GVF_LINES_VERT},
      {"3", 1, GVF_LINES_BOTH},  {"7", 1, GVF_LINES_NONE}, {"3", 2, GVF_LINES_NONE},
  };
  for (const auto& c : cases) {
    setting->m_strValue = c.value;
    grid.m_nColumnBlocks = c.blocks;
    EXPECT_EQ(grid.GetGridLineSetting(), c.lines) << c.value << " " << c.blocks;
    grid.ReloadGridLines(TRUE);
    EXPECT_EQ(grid.m_dwGridFlags & GVF_LINES_MASK, c.lines) << c.value;
  }
  // The list holds the bare pointer, so the entry is taken out, as the last one added, before
  // unique_ptr frees the setting; otherwise the shared list would keep a dangling pointer.
  settings->RemoveAt(settings->GetSize() - 1);

  // The plain grid has no setting: no lines, and the style without lines when blocked.
  CKqGridCtrl plain;
  EXPECT_EQ(plain.GetGridLineSetting(), (DWORD)GVF_LINES_NONE);
  // Both lines are switched on first, so the check shows that SetColumnBlocks clears them as well
  // as adding the plain style.
  plain.m_dwGridFlags |= GVF_LINES_BOTH;
  plain.SetColumnBlocks(3);
  EXPECT_EQ(plain.m_dwGridFlags & GVF_LINES_MASK, (DWORD)(GVF_LINES_NONE | GVF_LINES_PLAIN));
}

TEST_F(GridTest, NotificationsNeedTheNotifyOption) {
  CKqGridCtrl grid(3, 3, 1, 0);
  ASSERT_NE(CreateIn(grid, 77), 0);
  // Emptied after the window is created, so that the log holds only what the calls below send.
  kr::test::Notes().clear();
  EXPECT_EQ(grid.SendMessageToParent(1, 2, -106), 0);
  EXPECT_TRUE(kr::test::Notes().empty());
  grid.SetGridFlags(GVF_NOTIFY, FALSE);
  grid.SendMessageToParent(1, 2, -106);
  ASSERT_EQ(kr::test::Notes().size(), 1u);
  EXPECT_EQ(kr::test::Notes()[0], (kr::test::Message{WM_NOTIFY, 77, -106}));
  grid.DestroyWindow();
}

TEST_F(GridTest, SignedTextTakesItsColourFromItsSign) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(120, 20, 1, 32, nullptr));
  CBitmap* old = dc.SelectObject(&bitmap);
  // Keeps the text background from being filled, so that pixels other than black come from the
  // glyphs alone.
  dc.SetBkMode(TRANSPARENT);
  const CRect rc(0, 0, 120, 20);
  // Draws on a black ground and returns the right edge with the set of other colours found. The
  // black fill on each call keeps one text's pixels out of the next result.
  auto colours = [&](const char* text, WORD id) {
    dc.FillSolidRect(&rc, RGB(0, 0, 0));
    const int right = CKqGridCtrl::DrawSignedText(&dc, text, id, rc, DT_LEFT);
    std::set<COLORREF> seen;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 120; ++x) seen.insert(dc.GetPixel(x, y));
    seen.erase(RGB(0, 0, 0));
    return std::make_pair(right, seen);
  };
  auto [riseRight, rise] = colours("+1.25", 10049);
  auto [fallRight, fall] = colours("-1.25", 10049);
  auto [flatRight, flat] = colours("?125", 10049);
  EXPECT_EQ(riseRight, 120);
  ASSERT_FALSE(rise.empty());
  ASSERT_FALSE(fall.empty());
  ASSERT_FALSE(flat.empty());
  EXPECT_NE(*rise.begin(), *fall.begin());
  EXPECT_NE(*rise.begin(), *flat.begin());
  // For this id the painter draws nothing and returns 0 instead of the right edge, 120.
  auto [noneRight, none] = colours("+1.25", 10100);
  EXPECT_EQ(noneRight, 0);
  EXPECT_TRUE(none.empty());
  // The bitmap must be out of the DC before its destructor deletes it.
  dc.SelectObject(old);
}

}  // namespace

namespace {

TEST_F(GridTest, BigFontOptionIsReadOnceAndWrittenOnlyWhenSet) {
  const CString profile = CKqFilePath::GetPath(4) + "bigfont_test.ini";
  std::string native;
  kr::ResolvePath(profile, &native);
  std::remove(native.c_str());
  CWinApp app("bigfont_test");
  app.m_pszProfileName = profile;
  app.WriteProfileInt("报价表大字体", "报价表大字体", 0x100000);
  // -1 stands for not read yet, so the next call goes to the profile. The value is static and
  // shared by all grids, which is why the test sets it back to -1 at the end.
  CKqGridCtrl::s_nBigFontOption = -1;

  EXPECT_EQ(CKqGridCtrl::IsBigFontOption(0), (DWORD)GVF_BIGFONT);
  app.WriteProfileInt("报价表大字体", "报价表大字体", 0);
  EXPECT_EQ(CKqGridCtrl::IsBigFontOption(0), (DWORD)GVF_BIGFONT);  // the cache, not the file
  EXPECT_EQ(app.GetProfileInt("报价表大字体", "报价表大字体", 9), 0u);  // and nothing written
  CKqGridCtrl grid;
  EXPECT_NE(grid.m_dwGridFlags & GVF_BIGFONT, 0u);

  // A nonzero argument replaces the cached value and is written to the profile; the return value
  // is only its big-font bit, so 1 gives 0.
  EXPECT_EQ(CKqGridCtrl::IsBigFontOption(1), 0u);  // a value without the big-font bit
  EXPECT_EQ(app.GetProfileInt("报价表大字体", "报价表大字体", 9), 1u);

  CKqGridCtrl::s_nBigFontOption = -1;
  // The name points into the buffer of the CString, so it is cleared before the application object
  // is destroyed.
  app.m_pszProfileName = nullptr;
  std::remove(native.c_str());
}

}  // namespace
