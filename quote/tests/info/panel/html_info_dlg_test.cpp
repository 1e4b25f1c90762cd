// The left information panel: its links as actions, the tool-bar command a link sends to the
// main frame, and the special-information request keyed to the window that takes the answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "InfoRequests.h"
#include "KqFilePath.h"
#include "../../bars/bars_fixture.h"
#include "../tree/tree_fixture.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "html/view/KqHtmlView.h"
#include "info/panel/HtmlInfoDlg.h"
#include "kr/test/pump.h"

namespace {

using infotest::RecordingFrame;
using infotest::WriteGbk;

// Feeds literal links to ParseHtmlInfoLink and compares the parsed fields, then drives a live
// CHtmlInfoDlg under a main frame with an active child page. The panel takes its input as the
// CKqHtmlView click message, so the test sends that message itself and reads the effect from what
// CommandMain and RecordingFrame have stored. The main frame and the active page are set up first,
// because commands arrive at the one and information requests at the other.
TEST(HtmlInfoLinks, EachLinkByItsParts) {
  // Links are split at '&'. Two parts are no link; from three on isLink holds even when no action
  // follows, as for command -1 or a file address. In "a&b&新闻&x&2" the third part is the text and
  // the fifth the mode 2; without a fifth part the mode is 0.
  struct Row {
    const char* link;
    HtmlInfoLink::Action action;
    const char* text;
    UINT command;
    int mode;
    bool isLink;
  } rows[] = {
      {"a&b", HtmlInfoLink::kNone, "", 0, 0, false},
      {"a&左边资讯树&3", HtmlInfoLink::kNone, "", 0, 0, true},
      {"a&工具条&-1", HtmlInfoLink::kNone, "", 0, 0, true},
      {"a&工具条&57600", HtmlInfoLink::kToolbarCommand, "", 57600, 0, true},
      {"a&b&URL&http:||host/a", HtmlInfoLink::kWebAddress, "http://host/a", 0, 0, true},
      {"a&b&url&HTTPS:||host/a", HtmlInfoLink::kWebAddress, "HTTPS://host/a", 0, 0, true},
      {"a&b&URL&file:||c/x.exe", HtmlInfoLink::kNone, "", 0, 0, true},
      {"a&b&新闻&x&2", HtmlInfoLink::kSpecialItem, "新闻", 0, 2, true},
      {"kqinfo://101&市场资讯&早盘快讯&101&1", HtmlInfoLink::kSpecialItem, "早盘快讯", 0, 1, true},
      {"a&b&公告", HtmlInfoLink::kSpecialItem, "公告", 0, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.link);
    const HtmlInfoLink got = ParseHtmlInfoLink(row.link);
    EXPECT_EQ(got.action, row.action);
    EXPECT_EQ(std::string((LPCSTR)got.text), row.text);
    EXPECT_EQ(got.command, row.command);
    EXPECT_EQ(got.mode, row.mode);
    EXPECT_EQ(got.isLink, row.isLink);
  }
}

// The main frame a tool-bar link reaches.
class CommandMain : public CMDIFrameWnd {
 public:
  std::vector<WPARAM> commands;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // The low word of wParam is the command id, so the match does not depend on the high word. The
    // command ends here and never reaches the frame's own handling.
    if (m == WM_COMMAND && LOWORD(w) == 57600) {
      commands.push_back(w);
      return 0;
    }
    return CMDIFrameWnd::WindowProc(m, w, l);
  }
};

TEST(HtmlInfoPanel, ALinkSendsItsCommandAndASpecialItemIsAskedForItsWindow) {
  CKqControlApp app;
  auto* main = new CommandMain;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
  app.m_pMainWnd = main;
  auto* frame = new RecordingFrame;
  ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), main));
  main->MDIActivate(frame);
  CHtmlInfoDlg* panel = nullptr;
  // The result of new is not kept: the panel's address comes back through &panel, and destroying
  // the panel clears the same variable.
  new CHtmlInfoDlg(main, &panel, "leftInfo.htm");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetDlgCtrlID() >= 0, true);
  ASSERT_NE(panel->GetView(), nullptr);
  EXPECT_EQ(panel->GetView()->GetDlgCtrlID(), (int)CHtmlInfoDlg::kViewId);
  // Ready: the view fills the panel.
  panel->MoveWindow(0, 0, 240, 300);
  const UINT ready = CKqHtmlView::ClickUrlMessage();
  // Both parameters equal to the message number mean "page ready"; a click carries a link's text
  // in lParam instead.
  panel->SendMessage(ready, ready, ready);
  EXPECT_TRUE(panel->IsPageReady());
  CRect view;
  panel->GetView()->GetWindowRect(&view);
  EXPECT_EQ(view.Size(), CSize(240, 300));

  EXPECT_EQ(panel->SendMessage(ready, 0, (LPARAM) "a&工具条&57600"), 1);
  // No messages are pumped before this check, so the command must have arrived by the time
  // SendMessage returns.
  EXPECT_EQ(main->commands.size(), 1u);
  EXPECT_EQ(panel->SendMessage(ready, 0, (LPARAM) "http://host/page.htm"), 0) << "not the panel's: navigated to";

  // The request of "_系统信息_" 公告 with the browser's key.
  WriteGbk(CKqFilePath::GetPath(4) + "InfoTree.ini", "[_系统信息_]\n公告=notice\\list.idx;notice\\%s;html\n");
  CWnd* shown = ShowInfoDataBrowse(frame, "", nullptr, nullptr, nullptr, nullptr, "", "", "", "", nullptr, 0, '-', FALSE);
  auto* browser = dynamic_cast<CDlgKqInfoDataBrowse*>(shown);
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(CHtmlInfoDlg::RequestSpecialInfo("公告", "_系统信息_", browser));
  ASSERT_EQ(frame->sent.size(), 1u);
  InfoRequestPacket r;
  std::memcpy(&r, frame->sent[0].data(), sizeof r);
  EXPECT_EQ(r.m_nType, 0x0502);
  EXPECT_EQ(r.m_lKey, browser->GetKey());
  EXPECT_STREQ(r.m_szFile, "notice\\list.idx");
  EXPECT_EQ(frame->sentFlags[0], 1);
  EXPECT_FALSE(CHtmlInfoDlg::RequestSpecialInfo("没有的", "_系统信息_", browser)) << "no entry, no request";
  EXPECT_EQ(frame->sent.size(), 1u);

  browser->DestroyWindow();
  panel->DestroyWindow();
  EXPECT_EQ(panel, nullptr) << "the owner's pointer cleared";
  main->DestroyWindow();
  // The frame object deletes itself when destroyed, so the application must drop its address
  // before pending messages run.
  app.m_pMainWnd = nullptr;
  kr::test::PumpPending();
}

}  // namespace
