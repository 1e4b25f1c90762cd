/*
 * Drives the menu library manager against a real shared library copied into the program folder.
 * PlaceProbe supplies the file, SetResFile loads it, and the resource calls then read strings,
 * menus, bitmaps and accelerators through the handle the manager holds. The tests cover a full
 * life from load to release, failed loads that must not disturb the library in use, and
 * replacement of one library by another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>

#include "KqTools.h"
#include "MenucaseManager.h"
#include "kr/paths.h"
#include "kr_test_support.h"
#include "win/winuser_res.h"

namespace {

static_assert(!std::is_copy_constructible_v<CMenucaseManager> && !std::is_copy_assignable_v<CMenucaseManager>,
              "a copy would release the library a second time");

// A copy of the test's resource library in the program folder under its own name.
CString PlaceProbe(const std::string& name) {
  // The file is stored as lib<name>.so while callers get a path ending in <name>.dll, so loading
  // relies on the one being mapped to the other. Overwriting lets several tests place the same
  // name.
  std::filesystem::copy_file(KR_MENUCASE_PROBE, kr::test::ProgramFolder() + "/lib" + name + ".so",
                             std::filesystem::copy_options::overwrite_existing);
  return CKqTools::ZetGetCurrentExeBasePath() + name.c_str() + ".dll";
}

TEST(MenucaseManager, LoadsTheLibraryAndHandsOutItsResources) {
  CMenucaseManager m;
  CString path = PlaceProbe("MenucaseProbe");
  ASSERT_EQ(m.SetResFile(path), 1);
  EXPECT_STREQ(m.GetResFileName(), path);
  ASSERT_NE(m.GetResHandle(), nullptr);

  CString s;
  EXPECT_EQ(m.LoadStringFromRes(s, 7), 1);
  EXPECT_STREQ(s, "行情菜单库");
  EXPECT_EQ(m.LoadStringFromRes(s, 8), 1);
  EXPECT_EQ(s.GetLength(), 255);
  EXPECT_EQ(s.Left(3), CString("abc"));
  s = "keep";
  // With a library loaded, a missing string empties the target; after the release further down,
  // the same call leaves the target as it was.
  EXPECT_EQ(m.LoadStringFromRes(s, 9), 0);
  EXPECT_TRUE(s.IsEmpty());

  CMenu menu;
  EXPECT_EQ(m.LoadMenuFromRes(&menu, 300), 1);
  ASSERT_NE(menu.m_hMenu, nullptr);
  HMENU popup = GetSubMenu(menu.m_hMenu, 0);
  EXPECT_EQ(GetMenuItemCount(popup), 2);
  EXPECT_EQ(GetMenuItemID(popup, 1), 302u);
  HMENU held = menu.m_hMenu;
  // An object that already holds a menu is refused and keeps its handle, since attaching a second
  // one would lose the first. Bitmaps follow the same rule.
  EXPECT_EQ(m.LoadMenuFromRes(&menu, 300), 0);
  EXPECT_EQ(menu.m_hMenu, held);
  CMenu none;
  EXPECT_EQ(m.LoadMenuFromRes(&none, 301), 0);
  EXPECT_EQ(none.m_hMenu, nullptr);

  CBitmap bmp;
  EXPECT_EQ(m.LoadBmpFromRes(&bmp, 400), 1);
  BITMAP info{};
  ASSERT_NE(bmp.GetBitmap(&info), 0);
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(m.LoadBmpFromRes(&bmp, 400), 0);
  CBitmap missing;
  EXPECT_EQ(m.LoadBmpFromRes(&missing, 401), 0);
  EXPECT_EQ(m.LoadBmpFromRes(nullptr, 400), 0);

  EXPECT_NE(m.LoadAcceleratorsA(500), nullptr);
  EXPECT_EQ(m.LoadAcceleratorsA(501), nullptr);

  m.ReleaseResHandle();
  EXPECT_EQ(m.GetResHandle(), nullptr);
  s = "untouched";
  EXPECT_EQ(m.LoadStringFromRes(s, 7), 0);
  EXPECT_STREQ(s, "untouched");
  EXPECT_EQ(m.LoadMenuFromRes(&none, 300), 0);
}

TEST(MenucaseManager, FailedLoadsReportZeroAndKeepTheLibraryInUse) {
  CMenucaseManager m;
  CString good = PlaceProbe("MenucaseProbe");
  ASSERT_EQ(m.SetResFile(good), 1);
  HMODULE h = m.GetResHandle();

  // This file exists but cannot be loaded, which is a different failure from the absent path
  // beside it.
  std::ofstream(kr::test::ProgramFolder() + "/notamodule.dll") << "plain text";
  const CString bad[] = {CKqTools::ZetGetCurrentExeBasePath() + "Absent.dll",
                         CKqTools::ZetGetCurrentExeBasePath() + "notamodule.dll"};
  for (const CString& path : bad) {
    SCOPED_TRACE((LPCSTR)path);
    EXPECT_EQ(m.SetResFile(path), 0);
    EXPECT_EQ(m.GetResHandle(), h);
    EXPECT_STREQ(m.GetResFileName(), good);
    CString s;
    EXPECT_EQ(m.LoadStringFromRes(s, 7), 1);
  }
  EXPECT_EQ(m.SetResFile(nullptr), 0);
  m.ReleaseResHandle();
}

TEST(MenucaseManager, ReplacingTheLibraryReleasesTheOldOne) {
  CMenucaseManager m;
  ASSERT_EQ(m.SetResFile(PlaceProbe("MenucaseProbe")), 1);
  HMODULE first = m.GetResHandle();
  // A count above zero here is what gives the later zero its meaning: the tables were there and
  // went away with the library.
  ASSERT_GT(kr::res::TableCount(first), 0);
  // The second copy has its own file name, so it loads as a separate module; the same file again
  // could yield the same handle.
  ASSERT_EQ(m.SetResFile(PlaceProbe("MenucaseOther")), 1);
  EXPECT_NE(m.GetResHandle(), first);
  // The first library is unloaded: its tables are gone.
  EXPECT_EQ(kr::res::TableCount(first), 0);
  CString s;
  EXPECT_EQ(m.LoadStringFromRes(s, 7), 1);
  m.ReleaseResHandle();
}

}  // namespace
