// The basic-information table: made by its run-time class as a side-panel table, and
// attached to a view only when asked to be.
#include <gtest/gtest.h>

#include "DrawRBasicInfo.h"
#include "../panel_test_support.h"

namespace {

class BasicInfo : public paneltest::PanelMarket {};

TEST_F(BasicInfo, MadeByItsClassAndAttachedOnlyWhenAsked) {
  CObject* made = RUNTIME_CLASS(CDrawRBasicInfo)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDrawRTable)));
  delete made;

  CDrawRBasicInfo table(CRect(0, 0, 100, 100));
  EXPECT_TRUE(table.IsStyle(0x9F00) == 0x9F00);
  EXPECT_FALSE(table.IsStyle(RT_SELECTABLE));
  paneltest::FrameView view;
  EXPECT_EQ(table.AddObjToView(&view, 0), 0);
  EXPECT_EQ(table.GetObjectView(), nullptr);
  EXPECT_EQ(table.AddObjToView(&view, 1), 1);
  EXPECT_EQ(table.GetObjectView(), &view);
  view.RemoveAllObj();
}

}  // namespace
