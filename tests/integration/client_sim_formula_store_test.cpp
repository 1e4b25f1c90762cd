// The formula library in the real client on the local quote simulator: loaded by name at
// start-up, it takes the client's formula store and fills it with the engine's system
// formulas, the K-line page draws its indicator panes from them, command 29999 shows the
// manager, and a formula a group file holds is in the page and the store when the manager
// is made again and when a second client starts over the same program folder.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <evalcore/expression.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "AnalisysObjData.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "app/ModuleState.h"
#include "app/bindings/ApiCompile.h"
#include "client_sim_fixture.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "kr/test/child_test.h"
#include "kr/test/pump.h"
#include "manager/DlgFormulaMan.h"
#include "net/InitialLoad.h"
#include "pages/cutpage/ViewCutPage.h"
#include "sim_client.h"
#include "tree/TreeCtrlFormula.h"

namespace {

using kr::test::PumpUntil;

// How many pixels of the picture left of an item's text differ from the tree's background:
// a clear place of the image strip leaves none.
int PicturePixels(CTreeCtrl* tree, HTREEITEM item) {
  CRect text;
  if (!tree->GetItemRect(item, &text, TRUE)) return -1;
  CClientDC dc(tree);
  CRect client;
  tree->GetClientRect(&client);
  const COLORREF back = dc.GetPixel(client.right - 3, text.top + text.Height() / 2);
  int drawn = 0;
  for (int y = text.top; y < text.bottom; ++y)
    for (int x = std::max(0, text.left - 18); x < text.left - 2; ++x)
      if (dc.GetPixel(x, y) != back) ++drawn;
  return drawn;
}

using Quiet = clientsim::QuietWindow;

class FormulaStoreOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  FormulaStoreOnSimulator() : ClientFixture("FormulaStoreOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    // The start-up continuation loads the library and opens its manager on the main frame.
    // The client posts it once per process: a later client of the same run is given it here.
    kr::test::PumpPending();
    if (!GetFormulaManDlg()) kr::quote::net::RunStartupContinuation(frame);
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule && GetFormulaManDlg()) << "the formula library was not loaded";
  }
};

}  // namespace

TEST_F(FormulaStoreOnSimulator, TheStoreHoldsTheSystemFormulasAndTheKLineDrawsFromThem) {
  CPublicData* settings = GetZetPublicData();
  // The library took the client's own maps and bound the engine to its data source.
  EXPECT_EQ(CExpression::m_pExternExpression, settings->GetExchangeData()->GetAt(0));
  EXPECT_EQ(GetJwDataSource(), settings->GetDataSource());
  for (const char* name : {"MA", "VOL", "MACD", "KDJ"}) EXPECT_NE(settings->GetExpress(name, 1), nullptr) << name;
  EXPECT_NE(settings->GetExpress("MACDXG", 2), nullptr);
  CString lower = "macd";
  EXPECT_EQ(g_pApiCompile->FindExpression(&lower), settings->GetExpress("MACD", 1));

  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
  const StockUserInfo* stock = clientsim::ShanghaiStock();
  ASSERT_NE(stock, nullptr);
  clientsim::LoadChartSettings();
  CViewCutPage* page = NewPageView();
  ASSERT_NE(page, nullptr);
  page->ShowKLinePage(stock);
  auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
  ASSERT_NE(kline, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData() && kline->GetMainData()->GetDayCount() > 30; }));
  kr::test::PumpPending();
  Capture("formula_store_kline.png");

  CDrawTechKLine* bottom = kline->GetBottomFigure();
  ASSERT_NE(bottom, nullptr);
  CTechAnalysisObj* macd = bottom->GetTechAnaObj();
  ASSERT_NE(macd, nullptr);
  ASSERT_EQ(macd->GetName(), CString("MACD"));
  ASSERT_GT(macd->GetLines()->GetSize(), 0);
  // A fresh evaluation of the stored formula over the same bars gives the pane's last values.
  CExpression* stored = settings->GetExpress("MACD", 1);
  ASSERT_NE(stored, nullptr);
  auto fresh = std::make_unique<CExpression>(CExpression::m_pExternExpression);
  fresh->FromRecord(stored->ToRecord());
  ASSERT_TRUE(fresh->Compile());
  ASSERT_TRUE(fresh->Calculate(GetJwDataSource()));
  for (INT_PTR i = 0; i < macd->GetLines()->GetSize(); ++i) {
    CLineProperty* line = macd->GetLines()->GetAt(i);
    ASSERT_NE(line, nullptr);
    ASSERT_GT(line->m_nSize, 0);
    const std::vector<double> values = fresh->GetOutputValues(static_cast<int>(i));
    ASSERT_EQ(values.size(), static_cast<size_t>(line->m_nSize)) << i;
    EXPECT_NEAR(line->m_pData[line->m_nSize - 1].m_dData, values.back(), 1e-9) << "line " << i;
  }
}

TEST_F(FormulaStoreOnSimulator, CommandShowsTheManagerAndAGroupFileFillsPageAndStore) {
  CDlgFormulaMan* manager = GetFormulaManDlg();
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->IsWindowVisible());
  manager->m_cShowMode = 2;
  frame->SendMessage(WM_COMMAND, 29999, 0);
  EXPECT_TRUE(manager->IsWindowVisible());
  // The manager runs its own loop once shown, as a person would work in it; the test ends
  // that loop at once, so that its pumping goes on here.
  manager->ExitRunModalLoop();
  manager->SetWindowPos(nullptr, 60, 60, 660, 520, SWP_NOZORDER);
  manager->LayoutControls();
  ASSERT_EQ(manager->GetPageCount(), 4);
  // The trees draw the client's image strip: the page's root and its formulas have pictures.
  CTreeCtrlFormula* shown = manager->GetPage(0);
  HTREEITEM root = shown->GetRootItem();
  ASSERT_NE(root, nullptr);
  shown->Expand(root, TVE_EXPAND);
  HTREEITEM first = shown->GetChildItem(root);
  ASSERT_NE(first, nullptr);
  clientsim::CaptureRedrawn(manager, "formula_manager.png");
  EXPECT_GT(PicturePixels(shown, root), 40) << "the category root's picture";
  EXPECT_GT(PicturePixels(shown, first), 40) << "the first formula's picture";

  // A formula of the user's own in the indicator page's file, and gone from the store.
  CMapVariabile* store = CExpression::m_pExternExpression;
  ASSERT_NE(store, nullptr);
  auto* exp = new CExpression(store);
  exp->SetName("MYLINE");
  exp->ChangeExpression("L:MA(C,7);");
  auto* value = new CExpValue(exp);
  store->AddExpress("MYLINE", value);
  CTreeCtrlFormula* page = manager->GetPage(0);
  ASSERT_NE(page->InsertFormulaNode("", 1, "自编", value, page->FindRootItem(""), 0), nullptr);
  manager->SendMessage(WM_COMMAND, IDCANCEL, 0);  // 关闭 writes the pages
  EXPECT_FALSE(manager->IsWindowVisible());
  ASSERT_EQ(g_pApiCompile->m_pfnCloseCompile != nullptr, true);
  g_pApiCompile->CloseCompile(0);
  kr::test::PumpPending();
  ASSERT_EQ(GetFormulaManDlg(), nullptr);
  store->DeleteAt(value);
  delete value;
  CValue* found = nullptr;
  ASSERT_FALSE(store->Lookup("MYLINE", 1, found));

  // The manager made again asks for the store again and reads the file.
  ASSERT_NE(g_pApiCompile->OpenCompile(main->GetSafeHwnd(), 0, 2), 0);
  CDlgFormulaMan* again = GetFormulaManDlg();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(store->Lookup("MYLINE", 1, found));
  HTREEITEM group = again->GetPage(0)->FindGroupItem("自编", nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_NE(again->GetPage(0)->FindFormulaItem("MYLINE", group), nullptr);
  EXPECT_NE(GetZetPublicData()->GetExpress("MYLINE", 1), nullptr);
  // Read from its file, the page's root and group show the pictures of read items.
  again->SetWindowPos(nullptr, 60, 60, 660, 520, SWP_NOZORDER);
  again->ShowWindow(SW_SHOW);
  again->LayoutControls();
  CTreeCtrlFormula* reread = again->GetPage(0);
  reread->Expand(reread->GetRootItem(), TVE_EXPAND);
  reread->EnsureVisible(reread->GetRootItem());
  clientsim::CaptureRedrawn(again, "formula_manager_reread.png");
  EXPECT_GT(PicturePixels(reread, reread->GetRootItem()), 40) << "the root read from the file";
  reread->Expand(group, TVE_EXPAND);
  reread->EnsureVisible(reread->GetChildItem(group));
  clientsim::CaptureRedrawn(again, "formula_manager_reread_group.png");
  EXPECT_GT(PicturePixels(reread, group), 40) << "the group read from the file";
  again->ShowWindow(SW_HIDE);

  // A restart: another client process over this program folder and these settings (its
  // own simulator) reads the group files the close above wrote.
  kr::test::ChildTest child("FormulaStoreOnSimulator.DISABLED_RestartedClientReadsTheGroupFiles");
  ASSERT_TRUE(child.Started());
  const std::string out = child.Rest();
  EXPECT_EQ(child.Close(), 0) << out;
  EXPECT_NE(out.find("page MYLINE 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("store MYLINE L:MA(C,7);\n"), std::string::npos) << out;
  EXPECT_NE(out.find("done\n"), std::string::npos) << out;
}

// The second start of the test above, as a process of its own: the fixture has started
// the client and loaded the library, which read the group files of the program folder.
// What it found goes to standard output for the parent to judge.
TEST_F(FormulaStoreOnSimulator, DISABLED_RestartedClientReadsTheGroupFiles) {
  CDlgFormulaMan* manager = GetFormulaManDlg();
  ASSERT_NE(manager, nullptr);
  ASSERT_GT(manager->GetPageCount(), 0);
  CTreeCtrlFormula* page = manager->GetPage(0);
  HTREEITEM group = page->FindGroupItem("自编", nullptr);
  printf("page MYLINE %d\n", group && page->FindFormulaItem("MYLINE", group) ? 1 : 0);
  CExpression* stored = GetZetPublicData()->GetExpress("MYLINE", 1);
  printf("store MYLINE %s\n", stored ? stored->GetSource().GetString() : "-");
  printf("done\n");
  fflush(stdout);
}
