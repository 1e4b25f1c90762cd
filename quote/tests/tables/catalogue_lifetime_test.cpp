// The column catalogue's life in the program: built when the first page frame is created,
// before any table exists, and freed with the shell's objects when the main frame closes.
#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrameParts.h"
#include "kr/test/pump.h"
#include "tables_test_support.h"

namespace {

using CatalogueLifetime = tablestest::CatalogueTest;

TEST_F(CatalogueLifetime, LivesFromTheFirstPageFrameToTheMainFramesClose) {
  jwTableColumnBase::FreeMapList();
  auto* main = new CMDIFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
  auto* page = new CChildFrame;
  ASSERT_TRUE(page->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), main));
  CMapStringToPtr* groups = jwTableColumnBase::GetList();
  EXPECT_EQ(groups->GetCount(), 11);
  EXPECT_NE(jwTableColumnBase::GetByKey(10049), nullptr);

  // The main frame's close step that releases the shell's objects takes the catalogue along.
  kr::quote::ResetMainFrameHooks();
  kr::quote::MainFrameHooks().releaseShellObjects();
  EXPECT_TRUE(groups->IsEmpty());
  EXPECT_EQ(jwTableColumnBase::GetByKey(10049), nullptr);

  SetClosingAllPages(true);
  main->DestroyWindow();
  SetClosingAllPages(false);
  kr::test::PumpPending();
}

}  // namespace
