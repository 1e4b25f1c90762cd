// The kit's popup menu: the chosen command handed back or sent to the owner, by the flags;
// nothing shown without a menu.
#include <gtest/gtest.h>

#include <vector>

#include "controlbars/ControlBars.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace {

class Owner : public CFrameWnd {
 public:
  std::vector<WPARAM> commands;
  BOOL OnCommand(WPARAM w, LPARAM) override {
    commands.push_back(w);
    return TRUE;
  }
};

TEST(ExtPopupMenu, TheChoiceIsReturnedOrSentByTheFlags) {
  Owner* owner = new Owner;
  ASSERT_TRUE(owner->Create(nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
  owner->m_bAutoMenuEnable = FALSE;  // items without a handler stay enabled
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 100, "甲");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 101, "乙");
  {
    kr::UiScript script;
    script.PopupMenu(101).PopupMenu(100).DismissMenu();
    // 0xE81: the command comes back, nothing is sent.
    auto* popup = new CExtPopupMenuWnd;
    ASSERT_TRUE(popup->UpdateFromMenu(owner->m_hWnd, &menu));
    UINT result = 1;
    ASSERT_TRUE(popup->TrackPopupMenu(0xE81, 10, 10, nullptr, nullptr, nullptr, &result));
    EXPECT_EQ(result, 101u);
    // 0x801: the command goes to the owner, the slot keeps its value.
    popup = new CExtPopupMenuWnd;
    ASSERT_TRUE(popup->UpdateFromMenu(owner->m_hWnd, &menu));
    result = 1;
    ASSERT_TRUE(popup->TrackPopupMenu(0x801, 10, 10, nullptr, nullptr, nullptr, &result));
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(owner->commands, std::vector<WPARAM>{100});
    popup = new CExtPopupMenuWnd;
    ASSERT_TRUE(popup->UpdateFromMenu(owner->m_hWnd, &menu));
    ASSERT_TRUE(popup->TrackPopupMenu(0xE81, 10, 10, nullptr, nullptr, nullptr, &result));
    EXPECT_EQ(result, 0u) << "dismissed";
  }
  CExtPopupMenuWnd unbuilt;
  CMenu none;
  EXPECT_FALSE(unbuilt.UpdateFromMenu(owner->m_hWnd, &none));
  EXPECT_FALSE(unbuilt.TrackPopupMenu(0xE81, 0, 0));
  owner->DestroyWindow();
  kr::test::PumpPending();
}

}  // namespace
