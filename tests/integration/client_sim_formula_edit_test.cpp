// The formula editor in the real client on the local quote simulator: 公式管理 → 技术指标 →
// MACD → 修改 opens it, "MACD:(DIF-DEA)*2" changed to "*3" and 保存 redraw the K-line page's
// MACD pane with the new formula (its sticks half as large again), and a typo lists its
// error and leaves the pane and the store as they were.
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
#include "editor/DlgFormulaEdit.h"
#include "editor/ScriptEditViewFormula.h"
#include "editor/editor_res.h"
#include "frame/MainFrame.h"
#include "kr/test/pump.h"
#include "manager/DlgFormulaMan.h"
#include "net/InitialLoad.h"
#include "pages/cutpage/ViewCutPage.h"
#include "tree/TreeCtrlFormula.h"

namespace {

using kr::test::PumpUntil;

class Quiet : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

class FormulaEditOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  FormulaEditOnSimulator() : ClientFixture("FormulaEditOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    kr::test::PumpPending();
    if (!GetFormulaManDlg()) kr::quote::net::RunStartupContinuation(frame);
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule && GetFormulaManDlg()) << "the formula library was not loaded";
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
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }));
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
