// The docking bar kit: bar sizes on each side and floating, wrapped tool-bar rows, the
// paint managers and the command profiles.
#include <gtest/gtest.h>

#include "controlbars/ControlBars.h"

TEST(ControlBars, NcInsetsFollowBordersAndGripper) {
  EXPECT_EQ(CRect(0, 0, 0, 0), kr::controlbars::BarNcInsets(CBRS_BORDER_ANY | CBRS_GRIPPER, true, true));
}
