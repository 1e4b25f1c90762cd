// The formula editor in the real client on the local quote simulator: 公式管理 → 技术指标 →
// MACD → 修改 opens it, "MACD:(DIF-DEA)*2" changed to "*3" and 保存 redraw the K-line page's
// MACD pane with the new formula (its sticks half as large again), and a typo lists its
// error and leaves the pane and the store as they were. 选择指标... opens the formula
// browser, whose choice goes onto the K-line page.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <evalcore/expression.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AnalisysObjData.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "app/ModuleState.h"
#include "app/bindings/ApiCompile.h"
#include "client_sim_fixture.h"
#include "dialogs/DlgError.h"
#include "dialogs/DlgFormulaBrowser.h"
#include "editor/DlgFormulaEdit.h"
#include "editor/ScriptEditViewFormula.h"
#include "editor/editor_res.h"
#include "frame/MainFrame.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "manager/DlgFormulaMan.h"
#include "net/InitialLoad.h"
#include "pages/cutpage/ViewCutPage.h"
#include "settings/DataInitThread.h"
#include "tree/TreeCtrlFormula.h"
#include "tree/TreeGroup.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

class FormulaEditOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  FormulaEditOnSimulator() : ClientFixture("FormulaEditOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    kr::test::PumpPending();
    if (!GetFormulaManDlg()) kr::quote::net::RunStartupContinuation(frame);
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule && GetFormulaManDlg()) << "the formula library was not loaded";
  }
  // Logs in and opens 600000's K-line page in the frame's page once the start-up's refresh of
  // every page is done (so that its bars are its own), with its bars in.
  void OpenKLinePage(CCutTechAnalysis*& kline) {
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && kr::quote::DataInitSettled(); }));
    const StockUserInfo* stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
    clientsim::LoadChartSettings();
    CViewCutPage* page = NewPageView();
    ASSERT_NE(page, nullptr);
    page->ShowKLinePage(stock);
    kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
    ASSERT_NE(kline, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData() && kline->GetMainData()->GetDayCount() > 30; }));
    kr::test::PumpPending();
  }
  // The last value of each of the pane's lines.
  static std::vector<double> LastValues(CTechAnalysisObj* obj) {
    std::vector<double> out;
    for (INT_PTR i = 0; i < obj->GetLines()->GetSize(); ++i) {
      CLineProperty* line = obj->GetLines()->GetAt(i);
      out.push_back(line && line->m_nSize > 0 ? line->m_pData[line->m_nSize - 1].m_dData : NAN);
    }
    return out;
  }
  // The last values a fresh evaluation of this source gives over the data source's bars.
  static std::vector<double> Fresh(CExpression* stored, const CString& source) {
    auto fresh = std::make_unique<CExpression>(CExpression::m_pExternExpression);
    kr::eval::FormulaRecord record = stored->ToRecord();
    record.source = static_cast<LPCTSTR>(source);
    fresh->FromRecord(record);
    EXPECT_TRUE(fresh->Compile());
    EXPECT_TRUE(fresh->Calculate(GetJwDataSource()));
    std::vector<double> out;
    for (int i = 0; i < 3; ++i) {
      const std::vector<double> v = fresh->GetOutputValues(i);
      out.push_back(v.empty() ? NAN : v.back());
    }
    return out;
  }
};

}  // namespace

TEST_F(FormulaEditOnSimulator, SavingAnEditedMacdRedrawsItsPaneAndATypoLeavesItAsItWas) {
  CCutTechAnalysis* kline = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenKLinePage(kline));
  CDrawTechKLine* bottom = kline->GetBottomFigure();
  ASSERT_NE(bottom, nullptr);
  CTechAnalysisObj* macd = bottom->GetTechAnaObj();
  ASSERT_NE(macd, nullptr);
  ASSERT_EQ(macd->GetName(), CString("MACD"));
  const std::vector<double> before = LastValues(macd);
  ASSERT_EQ(before.size(), 3u);

  // 公式管理 → 技术指标 → MACD → 修改.
  CDlgFormulaMan* manager = GetFormulaManDlg();
  manager->m_cShowMode = 2;
  frame->SendMessage(WM_COMMAND, 29999, 0);
  manager->ExitRunModalLoop();
  CPublicData* settings = GetZetPublicData();
  CExpression* stored = settings->GetExpress("MACD", 1);
  ASSERT_NE(stored, nullptr);
  CTreeCtrlFormula* indicators = manager->GetPage(0);
  indicators->SelectExpression(stored);
  manager->SendMessage(WM_COMMAND, MAKEWPARAM(1073, BN_CLICKED), 0);
  CDlgFormulaEdit* editor = manager->GetFormulaEditDlg(stored);
  ASSERT_NE(editor, nullptr);
  editor->m_cShowMode = 2;
  editor->m_wMode = CDlgFormulaEdit::kModeStored;
  EXPECT_TRUE(editor->IsWindowVisible());
  CString caption;
  editor->GetWindowText(caption);
  EXPECT_EQ(caption, CString("技术指标-MACD"));
  CScriptEditViewFormula* view = editor->GetSourceView();
  ASSERT_NE(view, nullptr);

  // *2 becomes *3, and 保存.
  CString source = view->GetSourceText();
  ASSERT_EQ(source.Replace("MACD:(DIF-DEA)*2", "MACD:(DIF-DEA)*3"), 1) << (LPCTSTR)source;
  view->ReplaceAllText(source, TRUE);
  editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_SAVE, BN_CLICKED), 0);
  kr::test::PumpPending();
  EXPECT_FALSE(editor->IsWindowVisible());
  CExpression* saved = settings->GetExpress("MACD", 1);
  ASSERT_NE(saved, nullptr);
  EXPECT_NE(saved->GetSource().Find("*3"), -1);
  const std::vector<double> after = LastValues(macd);
  const std::vector<double> expected = Fresh(saved, saved->GetSource());
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(after[i], expected[i], 1e-9) << "line " << i;
  // DIF and DEA are as they were; the sticks are half as large again.
  EXPECT_NEAR(after[0], before[0], 1e-9);
  EXPECT_NEAR(after[1], before[1], 1e-9);
  EXPECT_NEAR(after[2], before[2] * 1.5, 1e-6 * std::max(1.0, std::fabs(before[2])));
  Capture("formula_edit_saved.png");

  // A typo: its error is listed and the pane and the store keep the saved formula.
  indicators->SelectExpression(saved);
  manager->SendMessage(WM_COMMAND, MAKEWPARAM(1073, BN_CLICKED), 0);
  CString broken = view->GetSourceText();
  broken.Replace("MACD:(DIF-DEA)*3", "MACD:(DIF-DEA)*");
  view->ReplaceAllText(broken, TRUE);
  editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_SAVE, BN_CLICKED), 0);
  kr::test::PumpPending();
  EXPECT_TRUE(editor->IsWindowVisible());
  ASSERT_GT(editor->m_pErrors->m_wndList.GetItemCount(), 0);
  EXPECT_EQ(editor->m_pErrors->m_wndList.GetItemText(0, 0).Left(7), CString("错误号:"));
  EXPECT_EQ(settings->GetExpress("MACD", 1), saved);
  EXPECT_NE(saved->GetSource().Find("*3"), -1);
  const std::vector<double> kept = LastValues(macd);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(kept[i], after[i], 1e-9) << "line " << i;
  editor->SendMessage(WM_COMMAND, IDCANCEL, 0);
  manager->ShowWindow(SW_HIDE);
}

// 选择指标... on a K-line page opens the formula browser with the indicators; KDJ chosen and
// OK hand it to the page, whose last pane then shows KDJ.
TEST_F(FormulaEditOnSimulator, ChoosingAnIndicatorInTheBrowserPutsItOnTheKLinePage) {
  CCutTechAnalysis* kline = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenKLinePage(kline));
  CExpression* kdj = GetZetPublicData()->GetExpress("KDJ", 1);
  ASSERT_NE(kdj, nullptr);

  std::string tree, caption;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dialog) {
      char text[64] = {};
      ::GetWindowTextA(dialog, text, sizeof text);
      caption = text;
      AFX_MODULE_STATE* prev = AfxSetModuleState(formulary::LibraryModuleState());
      auto* browser = static_cast<CDlgFormulaBrowser*>(CWnd::FromHandlePermanent(dialog));
      ASSERT_NE(browser, nullptr);
      CTreeCtrlFormula* formulas = browser->GetCurrentTree();
      ASSERT_NE(formulas, nullptr);
      for (HTREEITEM root = formulas->GetRootItem(); root; root = formulas->GetNextSiblingItem(root))
        tree += std::string(formulas->GetItemText(root)) + "\n";
      CTreeGroup* node = formulas->FindNodeByExpression(kdj, 0);
      ASSERT_NE(node, nullptr);
      formulas->SelectItem(node->m_hItem);
      AfxSetModuleState(prev);
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    frame->SendMessage(WM_COMMAND, 29855, 0);
  }
  EXPECT_EQ(tree, "技术指标\n");  // the indicators only
  EXPECT_EQ(caption, "请选择技术指标");
  kr::test::PumpPending();
  bool shown = false;
  for (CDrawTechKLine* f : {kline->GetBottomFigure()})
    shown |= f && f->GetTechAnaObj() && f->GetTechAnaObj()->GetName() == CString("KDJ");
  EXPECT_TRUE(shown);
  Capture("formula_browser_chosen.png");
}
