// The information trees on the simulator: an information item of the left bar's tree opens
// the information tree page, whose browser lists the simulator's answer to the item's
// request; a notice the simulator pushes after its period pops the prompt at the main
// window's corner, and a click on its title writes the notice's item under "_系统信息_" and
// lists it, with its text, in the same page's browser.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <filesystem>
#include <string>
#include <vector>

#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "MenucaseManager.h"
#include "WriteReadStandardConfig.h"
#include "app/KqControlApp.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoTreeDisp.h"
#include "info/prompt/DlgAutoInfoPrompt.h"
#include "info/tree/NewsTreeCtrl.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "pages/views/ViewInfo.h"
#include "settings/DataInitThread.h"

namespace {

using kr::test::PumpUntil;

using QuietAnswers = clientsim::QuietWindow;

// The simulator pushes the information menu file shipped beside its settings at login.
qsim::Settings TreeSettings() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.settingsFolder = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
  s.pushFiles = {"InfoTree.ini"};
  s.promptSeconds = 600;
  return s;
}

class TreesOnSimulator : public clientsim::ClientFixture<QuietAnswers, CKqChildFrame, CKqControlApp> {
 protected:
  TreesOnSimulator() : ClientFixture("TreesOnSimulator", clientsim::kShownPage, TreeSettings()) {}
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    LogIn();
    // The start-up's own requests are done first: an information answer counts only while
    // its packet index is the current one.
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && kr::quote::DataInitSettled(); }))
        << sim.Dump();
    ASSERT_TRUE(PumpUntil([] {
      CString value;
      CWriteReadStandardConfig::ReadConfigString("特色资讯", "公告", value, CKqFilePath::GetPath(4) + "InfoTree.ini");
      return !value.IsEmpty();
    })) << sim.Dump();
    kr::test::PumpPending();
  }
  void TearDown() override {
    DestroyControlBarMap(&bars, TRUE);
    if (CDlgAutoInfoPrompt* prompt = CDlgAutoInfoPrompt::GetPrompt(nullptr, FALSE)) prompt->DestroyWindow();
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }
  static std::vector<std::string> Rows(CDlgKqInfoDataBrowse* b) {
    std::vector<std::string> out;
    for (int i = 0; i < b->GetList().GetItemCount(); ++i) out.emplace_back((LPCSTR)b->GetList().GetItemText(i, 0));
    return out;
  }
  static std::string Pane(CDlgKqInfoDataBrowse* b) {
    BOOL html = FALSE;
    return b->GetTextPane() ? (LPCSTR)b->GetTextPane()->GetCurrentText(&html) : "";
  }
  CFrameBarMap bars;
  static void PressAt(CWnd* w, CPoint p) {
    w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    kr::test::PumpPending();
  }
};

TEST_F(TreesOnSimulator, ATreeItemFillsTheTreePageAndAPushedNoticePromptsAndOpens) {
  // A bar of the test's own, made from the login's InfoTree.ini: the main frame's bar is
  // read again whenever the login's answers say so, which would take the item away.
  auto* bar = dynamic_cast<CDlgToolBarInfoTree*>(CreateFrameSideBars(&bars, main, nullptr, kBarInfoTree));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->m_pInfoTree, nullptr);
  main->RecalcLayout();
  kr::test::PumpPending();
  CNewsTreeCtrl& tree = *bar->m_pInfoTree;
  // 公告 of the special information (the bar shows what the rights allow; the item is the
  // tree's own when they leave it out).
  HTREEITEM notices = tree.FindItemByText("公告");
  if (!notices) notices = bar->AddTreeItem("", "公告", "特色资讯", InfoTreeItem::kInfo, TRUE);
  ASSERT_NE(notices, nullptr);
  ASSERT_NE(tree.GetRecord(notices), nullptr);
  EXPECT_EQ(tree.GetRecord(notices)->m_cKind, InfoTreeItem::kInfo);
  tree.EnsureVisible(notices);
  kr::test::PumpPending();
  CRect label;
  ASSERT_TRUE(tree.GetItemRect(notices, &label, TRUE));
  PressAt(&tree, CPoint(label.left + 2, label.CenterPoint().y));
  tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(label.left + 2, label.CenterPoint().y));

  // The information tree page came up; its browser gets the list by its key.
  CDlgKqInfoDataBrowse* pane = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    auto* page = dynamic_cast<CKqChildFrame*>(main->MDIGetActive());
    auto* view = page ? dynamic_cast<CInfoTreeDisp*>(page->GetActiveCutPageView()) : nullptr;
    pane = view ? view->FindBrowser() : nullptr;
    return pane && pane->GetList().GetItemCount() == 4;
  })) << sim.Dump();
  EXPECT_EQ(sim.Count("information tree list \"notice\\list.idx\" answered (0x0502)"), 1) << sim.Dump();
  const std::vector<std::string> rows = Rows(pane);
  EXPECT_NE(rows[0].find("公告：新股发行提示"), std::string::npos) << "newest first: " << rows[0];
  ASSERT_TRUE(PumpUntil([&] { return Pane(pane).find("新股发行提示") != std::string::npos; })) << sim.Dump();
  clientsim::CaptureRedrawn(main, "info_tree_page_from_tree.png");
  DestroyControlBarMap(&bars, TRUE);
  main->RecalcLayout();

  // Ten minutes of market time bring the simulator's notice: the prompt at the main
  // window's bottom-right corner.
  ASSERT_EQ(CDlgAutoInfoPrompt::GetPrompt(nullptr, FALSE), nullptr);
  sim.server().PostTicks(600);
  ASSERT_TRUE(PumpUntil([] { return CDlgAutoInfoPrompt::GetPrompt(nullptr, FALSE) != nullptr; })) << sim.Dump();
  CDlgAutoInfoPrompt* prompt = CDlgAutoInfoPrompt::GetPrompt(nullptr, FALSE);
  ASSERT_TRUE(PumpUntil([&] { return prompt->GetTitleText() == "[要闻]盘中资讯提示：市场成交活跃"; }));
  EXPECT_TRUE(prompt->IsWindowVisible());
  CRect own, frameRect;
  prompt->GetWindowRect(&own);
  main->GetWindowRect(&frameRect);
  EXPECT_EQ(own.right, frameRect.right - 4);
  EXPECT_EQ(own.bottom, frameRect.bottom - 26);
  EXPECT_EQ(own.Size(), CSize(304, 114));
  EXPECT_EQ(CDlgAutoInfoPrompt::IsPromptedItem(1, 1), 1);
  clientsim::CaptureRedrawn(prompt, "info_prompt.png");

  // A click on its title: the item written where the request reads it, the prompt gone,
  // the notice listed with its text.
  PressAt(prompt, prompt->GetTitleRect().CenterPoint());
  EXPECT_EQ(CDlgAutoInfoPrompt::GetPrompt(nullptr, FALSE), nullptr);
  CString entry;
  CWriteReadStandardConfig::ReadConfigString("_系统信息_", "YW0001", entry, CKqFilePath::GetPath(4) + "InfoTree.ini");
  EXPECT_EQ(std::string((LPCSTR)entry), "YW0001\\YW0001;YW0001\\%s");
  ASSERT_TRUE(PumpUntil([&] { return pane->GetList().GetItemCount() == 1; })) << sim.Dump();
  EXPECT_NE(Rows(pane)[0].find("盘中资讯提示"), std::string::npos) << Rows(pane)[0];
  ASSERT_TRUE(PumpUntil([&] { return Pane(pane).find("模拟资讯正文") != std::string::npos; })) << sim.Dump();
  clientsim::CaptureRedrawn(main, "info_tree_page_from_prompt.png");
}

}  // namespace
