// The information data browser on the simulator: the information tree page's browser
// asks a special list of the information tree and the frame hands it the answer (and keeps
// it for the search); a row shows its text with its attachment links; a link brings the
// attachment to the shell; a user's selection reports the read at the simulator; the
// favourites gain the row; the page frame's 资讯检索 for "公告" lists the kept titles in
// the floating browser; a text handed to the information page goes there.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "InfoRequests.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "app/Quoteboard_res.h"
#include "app/bindings/ApiCompile.h"
#include "app/page_templates.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "html/manview/KqHtmlManView.h"
#include "info/InfoModule.h"
#include "info/browser/AttachFile.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoTreeDisp.h"
#include "info/browser/browser_res.h"
#include "info/search/DlgInfoSearch.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "net/InitialLoad.h"
#include "pages/document/KqDocManager.h"
#include "pages/document/KqMultiDocTemplate.h"
#include "pages/document/QuoteboardDoc.h"
#include "pages/views/ViewInfo.h"

namespace {

using kr::test::PumpUntil;

std::string Native(const CString& p) {
  std::string n;
  kr::ResolvePath(p, &n);
  return n;
}

class QuietAnswers : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

class BrowserOnSimulator : public clientsim::ClientFixture<QuietAnswers, CKqChildFrame, CKqControlApp> {
 protected:
  BrowserOnSimulator() : ClientFixture("BrowserOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    // The text panes show their pages in the program's browser view.
    kr::quote::html::InstallInfoPageBrowser();
    kr::quote::info::SetAttachOpener([this](const CString& path) { opened.push_back(path); });
    std::filesystem::remove_all(Native(ZetFavoritesPath()));
    std::filesystem::remove_all(Native(ZetSearchPath()));
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
    kr::test::PumpPending();
    // The information tree's special item whose list the page asks for.
    ::WritePrivateProfileStringA("特色资讯", "公告", "special/gg.idx;special/%s",
                                 CKqFilePath::GetPath(4) + "InfoTree.ini");
    CKqBaseMainFrame::m_sSrvCheckInfo.SetValid(1);
  }
  void TearDown() override {
    kr::quote::info::SetAttachOpener(nullptr);
    CViewInfo::MakeBrowser = nullptr;
    CKqBaseMainFrame::m_sSrvCheckInfo.SetValid(0);
    if (CDlgKqInfoDataBrowse::s_pSingleton) CDlgKqInfoDataBrowse::s_pSingleton->DestroyWindow();
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }
  // What the text pane shows: its text, or in its browser view the page file the browser
  // wrote last.
  static std::string Pane(CDlgKqInfoDataBrowse* b) {
    BOOL html = FALSE;
    const std::string text = (LPCSTR)b->GetTextPane()->GetCurrentText(&html);
    if (!html || CDlgKqInfoDataBrowse::s_nPageFile == 0) return text;
    CString file;
    file.Format("%s%d.htm", (LPCSTR)CKqFilePath::GetPath(15), CDlgKqInfoDataBrowse::s_nPageFile - 1);
    std::ifstream in(Native(file), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static std::vector<std::string> Rows(CDlgKqInfoDataBrowse* b) {
    std::vector<std::string> out;
    for (int i = 0; i < b->GetList().GetItemCount(); ++i) out.emplace_back((LPCSTR)b->GetList().GetItemText(i, 0));
    return out;
  }

  std::vector<CString> opened;
};

TEST_F(BrowserOnSimulator, ASpecialListItsTextsAttachmentsReadReportsFavouritesAndTheSearch) {
  // The tree page opens emptied, then its browser asks the special list as the tree does.
  CDlgKqInfoDataBrowse* pane =
      OpenInfoTreePage(frame, "", nullptr, nullptr, nullptr, nullptr, "", "", "", "", nullptr, 0, 2);
  ASSERT_NE(pane, nullptr);
  CKqChildFrame* page = GetActiveChildFrame();
  ASSERT_NE(page, nullptr);
  // A page frame holds no information module: an operation for one finds nothing.
  EXPECT_EQ(SendInfoModuleOperation(page, pane, 0, 30779, InfoModuleOperation::kActivate, 6, nullptr), 0);
  short length = 0;
  char* request = GetInfoRequestData(nullptr, GetPacketIndex(1), length, 0x0502, "%s特色资讯路径", (long)pane->GetKey(),
                                     nullptr, "特色资讯", "公告", "InfoTree.ini");
  ASSERT_NE(request, nullptr);
  page->SendData(request, length, 1, 0);
  delete[] request;
  ASSERT_TRUE(PumpUntil([&] { return pane->GetList().GetItemCount() == 3; })) << sim.Dump();
  EXPECT_EQ(Rows(pane)[0], "2026年01月07日14:00:00  研报：行业周报") << "newest first";
  // The login's rights turn the star grades on: clicks and stars beside the titles.
  ASSERT_NE(CKqBaseMainFrame::m_sSrvCheckInfo.m_dwReserved, 0u);
  ASSERT_EQ(pane->GetList().GetHeaderCtrl()->GetItemCount(), 5);
  EXPECT_EQ(std::string((LPCSTR)pane->GetList().GetItemText(0, 3)), "9");
  EXPECT_EQ(std::string((LPCSTR)pane->GetList().GetItemText(0, 4)), "★★★★  ");
  const CString kept = CKqFilePath::GetPath(10) + "特色资讯\\公告\\gg.idx";
  EXPECT_EQ(std::filesystem::file_size(Native(kept)), 3 * sizeof(InfoIndex)) << "kept for the search";

  // Row 0 (shown by the fill) has two attachments: two links under its text.
  ASSERT_TRUE(PumpUntil([&] { return pane->GetAttachmentCount() == 2; })) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] { return Pane(pane).find("KQINFOATTATCH&1") != std::string::npos; })) << Pane(pane);
  EXPECT_NE(Pane(pane).find("附表.txt"), std::string::npos);
  EXPECT_EQ(sim.Count("read report"), 0) << "the fill's own choice is no read";

  // The user picks the board's resolution: a read report with one click more.
  pane->GetList().SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  pane->GetList().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  pane->GetList().SetSelectionMark(1);
  EXPECT_TRUE(PumpUntil([&] { return sim.Count("read report: position 1") == 1; })) << sim.Dump();
  EXPECT_EQ(sim.Count("clicks 57"), 1) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] { return Pane(pane).find("董事会决议") != std::string::npos; })) << Pane(pane) << sim.Dump();

  // A link brings its attachment to the shell.
  EXPECT_EQ(pane->OnClickUrl("&KQINFOATTATCH&1"), 1);
  ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); })) << sim.Dump();
  EXPECT_EQ(opened[0].Right(4), ".txt");
  std::ifstream in(Native(opened[0]), std::ios::binary);
  const std::string attachment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(attachment.substr(0, 8), "附件7012") << "the id of the second slot";

  // 加入收藏夹 adds the row to the recent favourites.
  {
    kr::UiScript script;
    script.MsgBox(IDOK);
    pane->OnBrowseCommand(ID_INFO_BROWSE_FAVORITE);
  }
  EXPECT_EQ(std::filesystem::file_size(Native(ZetFavoritesPath() + "最近收藏.fav")), sizeof(FavoritesSearchIndex));
  main->MDIActivate(page);
  Capture("browser_tree_page.png");

  // 资讯检索 of the page frame for "公告": the kept titles in the floating browser.
  page->SendMessage(WM_COMMAND, 28509, 0);
  CWnd* search = CWnd::FindWindow(nullptr, "资讯检索");
  ASSERT_NE(search, nullptr);
  search->SetDlgItemText(10151, "公告");
  search->SendMessage(WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(PumpUntil([&] {
    return g_infoSearchState.load() == 0 && CDlgKqInfoDataBrowse::s_pSingleton &&
           CDlgKqInfoDataBrowse::s_pSingleton->GetList().GetItemCount() == 2;
  })) << sim.Dump();
  CDlgKqInfoDataBrowse* floating = CDlgKqInfoDataBrowse::s_pSingleton;
  CString title;
  floating->GetWindowText(title);
  EXPECT_EQ(std::string((LPCSTR)title), "资讯检索结果 - 公告");
  EXPECT_EQ(floating->GetRowKind(0), CDlgKqInfoDataBrowse::kFavoriteItem);
  EXPECT_TRUE(PumpUntil([] { return CWnd::FindWindow(nullptr, "资讯检索") == nullptr; }))
      << "the search closes with its results";
  // A favourites row asks its text with its own sources.
  ASSERT_TRUE(floating->GetTextPane());
  ASSERT_TRUE(PumpUntil([&] { return floating->GetAttachmentCount() == 3; }))
      << "a favourite's attachments are links too" << sim.Dump();
  EXPECT_NE(Pane(floating).find("KQINFOATTATCH&2"), std::string::npos) << Pane(floating);
  IInfoBrowser* view = floating->GetTextPane()->GetHtmlView();
  ASSERT_TRUE(view && view->Window());
  EXPECT_TRUE(PumpUntil([&] { return view->Window()->IsWindowVisible() != FALSE; }));
  clientsim::CaptureRedrawn(floating, "browser_search_results.png");

  // A text for the information page (28691) goes to that page as its HTML page.
  EXPECT_EQ(OpenInfoPageWithText("资讯页面的文本"), 1);
  auto* front = dynamic_cast<CKqChildFrame*>(main->MDIGetActive());
  auto* info = front ? dynamic_cast<CViewInfo*>(FindOwnerBaseView(front)) : nullptr;
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->IsBrowserMode(), 1);
}

}  // namespace
