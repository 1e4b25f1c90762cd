// Messages of other programs over the session: a text pointer from another process is
// refused (it means nothing here), the code number stays open to every sender.
#include <fstream>
#include <string>

#include "StockManager.h"
#include "SysbenchMessages.h"
#include "../app/process_child.h"
#include "mainframe_fixture.h"

namespace kr::quote::test {
namespace {

std::string TargetFile() { return kr::test::TestRoot() + "/mainframe_target.txt"; }

TEST(MainFrameOutsideChild, DISABLED_Sender) {
  unsigned long long h = 0;
  std::ifstream(TargetFile()) >> h;
  HWND target = (HWND)(uintptr_t)h;
  ASSERT_TRUE(::IsWindow(target));
  static const char text[] = "1 600000";
  EXPECT_EQ(::SendMessageA(target, CMainFrame::kMsgShowStock, 1, (LPARAM)text), 0);
  EXPECT_EQ(::SendMessageA(target, CMainFrame::kMsgOpenPageByKey, 0, (LPARAM)text), 0);
  EXPECT_EQ(::SendMessageA(target, WM_USER + 6, 0x600000, 0), 0);
  // The frame is still there and answering after the refused texts.
  EXPECT_EQ(::SendMessageA(target, g_nNotifyMessage, 5, 6), kChildAnswer);
}

TEST_F(MainFrameTest, ATextFromAnotherProcessIsRefusedTheCodeNumberIsNot) {
  RecordingChild* child = AddChild();
  ASSERT_TRUE(child);
  child->seen.clear();
  std::ofstream(TargetFile()) << (unsigned long long)(uintptr_t)hwnd();

  HelperProcess sender("MainFrameOutsideChild.DISABLED_Sender");
  ASSERT_TRUE(sender.Started());
  ASSERT_TRUE(kr::test::PumpUntil([&] { return !sender.Running(); }));
  EXPECT_EQ(sender.ExitCode(), 0u);

  // Nothing was posted for the refused show-stock text.
  MSG m;
  EXPECT_FALSE(::PeekMessageA(&m, hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
  // The code number reached the page frame as it does from this process.
  const StockUserInfo* fallback = CStockManager::GetStockUserInfo("600000", 0, 1, 1);
  size_t drags = 0;
  size_t notes = 0;
  for (const Seen& s : child->seen) {
    drags += s.message == JW_USER_DRAGDATA && s.wParam == 4096;
    notes += s.message == g_nNotifyMessage && s.wParam == 5 && s.lParam == 6;
  }
  EXPECT_EQ(drags, fallback ? 1u : 0u);
  EXPECT_EQ(notes, 1u);
}

}  // namespace
}  // namespace kr::quote::test
