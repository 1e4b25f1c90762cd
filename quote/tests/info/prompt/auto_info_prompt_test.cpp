// The automatic information prompt: one window at the main window's corner, a notice's
// title split into tag and title, the notice record bounded by what came, a second notice
// in the same window, the presses, and the item names a notice may give InfoTree.ini.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SysbenchMessages.h"
#include "app/KqControlApp.h"
#include "info/prompt/DlgAutoInfoPrompt.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "net/CommDispatch.h"

namespace {

std::string Notice(const char* path, const char* title, int32_t value, size_t size = 340) {
  std::string r(size, '\0');
  std::memcpy(&r[16], &value, 4);
  std::strncpy(&r[20], path, 63);
  if (size > 95) std::strncpy(&r[95], title, std::min<size_t>(63, size - 95));
  return r;
}

void Tell(CWnd* prompt, const std::string& bytes) {
  CNI_ReceiveData rec{};
  rec.m_lKind = kCommComplete;
  rec.m_nTotal = rec.m_nReceived = (DWORD)bytes.size();
  rec.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
  prompt->SendMessage(g_nNotifyMessage, 0, (LPARAM)&rec);
}

TEST(AutoInfoPrompt, TitlesSplitIntoTagAndTitle) {
  struct Row {
    const char* raw;
    const char* tag;
    const char* title;
  } rows[] = {
      {"[要闻]标题", "要闻", "标题"},
      {"标题]无标签", "", "无标签"},
      {"无括号", "", "无括号"},
      {"前[标]后", "标", "后"},
      {"]开头", "", "开头"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw);
    CString tag, title;
    SplitPromptTitle(row.raw, tag, title);
    EXPECT_EQ(std::string((LPCSTR)tag), row.tag);
    EXPECT_EQ(std::string((LPCSTR)title), row.title);
  }
}

TEST(AutoInfoPrompt, OnlyNamesThatCanBeItemsOfTheTreeFile) {
  struct Row {
    const char* path;
    const char* item;
  } rows[] = {
      {"prompt\\YW0001.htm", "YW0001"}, {"a/b/要闻.txt", "要闻"}, {"YW2", "YW2"}, {"a\\..", ""},
      {"a\\b[1].htm", ""},               {"a\\k=v.htm", ""},      {"a\\x;y.htm", ""}, {"a\\\x01z.htm", ""},
      {"a\\", ""},                       {"", ""},                {"a\\.", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(std::string((LPCSTR)PromptItemName(row.path)), row.item);
  }
}

TEST(AutoInfoPrompt, OneWindowAtTheCornerWithEachNoticeAndItsPresses) {
  CKqControlApp app;
  auto* main = new CFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 40, 1050, 740)));
  app.m_pMainWnd = main;
  ASSERT_EQ(CDlgAutoInfoPrompt::GetPrompt(nullptr, FALSE), nullptr);
  CDlgAutoInfoPrompt* prompt = CDlgAutoInfoPrompt::GetPrompt(nullptr, TRUE);
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(CDlgAutoInfoPrompt::GetPrompt(nullptr, TRUE), prompt) << "at most one";
  CRect own, frame;
  prompt->GetWindowRect(&own);
  main->GetWindowRect(&frame);
  EXPECT_EQ(own.Size(), CSize(304, 114)) << "the background's size";
  EXPECT_EQ(own.right, frame.right - 4);
  EXPECT_EQ(own.bottom, frame.bottom - 26);
  EXPECT_TRUE(prompt->IsWindowVisible());
  // The areas lie inside the picture: close at the top right, the title below the band.
  CRect client;
  prompt->GetClientRect(&client);
  for (const CRect* rc : {&prompt->GetCloseRect(), &prompt->GetToggleRect(), &prompt->GetTitleRect()}) {
    EXPECT_FALSE(rc->IsRectEmpty());
    EXPECT_TRUE(CRect().IntersectRect(rc, &client) && *rc == (*rc & client));
  }
  EXPECT_GT(prompt->GetCloseRect().left, prompt->GetToggleRect().right - 1);
  EXPECT_GE(prompt->GetTitleRect().top, CDlgAutoInfoPrompt::kDragBand);

  // A notice shorter than the record leaves the rest zero; a second replaces it.
  Tell(prompt, Notice("prompt\\YW0001.htm", "[要闻]盘中提示", 7, 90));
  EXPECT_EQ(prompt->GetTitleText(), CString("")) << "the title lies past what came";
  EXPECT_EQ(prompt->GetPathText(), CString("prompt\\YW0001.htm"));
  EXPECT_EQ(CDlgAutoInfoPrompt::IsPromptedItem(1, 7), 1);
  EXPECT_EQ(CDlgAutoInfoPrompt::IsPromptedItem(0, 7), 0);
  EXPECT_EQ(CDlgAutoInfoPrompt::IsPromptedItem(1, 8), 0);
  Tell(prompt, Notice("prompt\\YW0002.htm", "[要闻]监管部门发布新规，市场关注后续细则与执行时间安排", 8));
  EXPECT_EQ(CDlgAutoInfoPrompt::GetPrompt(nullptr, FALSE), prompt);
  EXPECT_EQ(prompt->GetTitleText().Left(6), CString("[要闻]"));
  prompt->RedrawWindow();
  const std::string dir = kr::test::CaptureDir("../quote/info");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(prompt->m_hWnd, (dir + "/info_prompt_notice.png").c_str()));

  // The toggle flips; a press in the band elsewhere drags and keeps the window; the close
  // box ends it and the slot is clear.
  const CPoint toggle = prompt->GetToggleRect().CenterPoint();
  prompt->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(toggle.x, toggle.y));
  EXPECT_TRUE(prompt->IsToggled());
  prompt->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(toggle.x, toggle.y));
  EXPECT_FALSE(prompt->IsToggled());
  prompt->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 5));
  EXPECT_EQ(CDlgAutoInfoPrompt::GetPrompt(nullptr, FALSE), prompt);
  prompt->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  prompt->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(CDlgAutoInfoPrompt::GetPrompt(nullptr, FALSE), prompt) << "Escape does not close it";
  const CPoint close = prompt->GetCloseRect().CenterPoint();
  prompt->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(close.x, close.y));
  EXPECT_EQ(CDlgAutoInfoPrompt::GetPrompt(nullptr, FALSE), nullptr);

  // A title press with no information tree page to open keeps nothing and asks nothing.
  prompt = CDlgAutoInfoPrompt::GetPrompt(nullptr, TRUE);
  Tell(prompt, Notice("prompt\\YW0003.htm", "[要闻]三", 9));
  const CPoint title = prompt->GetTitleRect().CenterPoint();
  prompt->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(title.x, title.y));
  EXPECT_EQ(CDlgAutoInfoPrompt::GetPrompt(nullptr, FALSE), nullptr) << "gone after the press";

  // Without a main window a new prompt stays hidden.
  app.m_pMainWnd = nullptr;
  prompt = CDlgAutoInfoPrompt::GetPrompt(nullptr, TRUE);
  ASSERT_NE(prompt, nullptr);
  EXPECT_FALSE(prompt->IsWindowVisible());
  prompt->DestroyWindow();
  main->DestroyWindow();
  kr::test::PumpPending();
}

}  // namespace
