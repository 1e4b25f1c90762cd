// 板块分析 over a host that answers as the client does: the groups it hands over, a group's
// blocks loaded on its tab's first choice, a start computed by the host and aggregated here,
// the columns added, edited and deleted, the header's menu, sorting, the double clicks, the
// saved text and the definition file it keeps.
#include <gtest/gtest.h>

#include <KqFilePath.h>

#include <filesystem>
#include <fstream>

#include "blocks/BlockColumns.h"
#include "blocks/DlgBlockAnalysis.h"
#include "blocks/DlgBlockPicAnalysis.h"
#include "blocks/blocks_res.h"
#include "blocks_fixture.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/files.h"
#include "kr/uiscript.h"

namespace formulary::blocks::test {
namespace {

std::string Log() {
  std::string all;
  for (const std::string& line : kr::UiScript::LogLines()) all += line + "\n";
  return all;
}

class BlockAnalysis : public LibraryState {
 protected:
  void SetUp() override {
    LibraryState::SetUp();
    std::filesystem::remove(kr::test::Native(CDlgBlockAnalysis::DefinitionPath()));
    a = stocks.Get("600000");
    b = stocks.Get("600001");
    c = stocks.Get("000002", 0x1201);
    host.groups.Add(MakeGroup("所有板块", {{"钢铁", {a, b}}, {"银行", {c, a}}, {"空", {}}}));
    host.groups.Add(MakeGroup("行业", {}));
    host.onLoad = [this](int g) {
      BlockTypeInfo* group = host.groups[g];
      auto* empty = new BlockInfo;
      empty->m_strName = "无股";
      group->m_ayBlock.Add(empty);
    };
    // The host fills the stock list and the results of every column's formula, then says
    // it is done: each stock's results are its code's last digit times the column number.
    host.onStart = [this](int g) {
      BlockTypeInfo* group = host.groups[g];
      if (group->m_ayStock.GetSize() == 0) return;  // nothing to compute: the host starts nothing
      started.push_back(group->m_pIndicators ? (int)group->m_pIndicators->GetSize() : -1);
      std::map<StockUserInfo*, std::vector<double>> rows;
      std::map<StockUserInfo*, double> weights;
      for (INT_PTR i = 0; i < group->m_ayStock.GetSize(); ++i) {
        StockUserInfo* s = group->m_ayStock[i];
        const double digit = s->m_stockCode.m_code[5] - '0' + 1;
        for (INT_PTR k = 0; k < group->m_pIndicators->GetSize(); ++k) rows[s].push_back(digit * (double)(k + 1));
        weights[s] = 100 * digit;
      }
      StoreResults(*group, rows, weights);
      host.dialog->SendMessage(JW_USER_COMPILEDATA, 1, g);
    };
    dialog = CDlgBlockAnalysis::Open(nullptr);
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override {
    if (CDlgBlockAnalysis::s_pInstance) CDlgBlockAnalysis::s_pInstance->DestroyWindow();
    LibraryState::TearDown();
  }

  // Adds a column through 增加项目, as a user types it.
  void AddColumn(const char* name, const char* formula, int format, int method, UINT command = IDC_BLOCK_ADD) {
    kr::UiScript script;
    script.Dialog([=](HWND h) {
      ::SetDlgItemTextA(h, IDC_PROJECT_FORMULA, formula);
      ::SendDlgItemMessageA(h, IDC_PROJECT_FORMAT, CB_SETCURSEL, format, 0);
      ::SendDlgItemMessageA(h, IDC_PROJECT_METHOD, CB_SETCURSEL, method, 0);
      ::SetDlgItemTextA(h, IDC_PROJECT_NAME, name);
      EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDOK)));
      ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    dialog->SendMessage(WM_COMMAND, command, 0);
  }
  void Click(UINT id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  void Notify(UINT code, int item, int sub) { NotifyList(dialog, IDC_BLOCK_LIST, code, item, sub); }
  void SelectTab(int i) {
    dialog->Tabs().SetCurSel(i);
    NMHDR n{dialog->Tabs().GetSafeHwnd(), IDC_BLOCK_TABS, TCN_SELCHANGE};
    dialog->SendMessage(WM_NOTIFY, IDC_BLOCK_TABS, reinterpret_cast<LPARAM>(&n));
  }
  bool ControlsEnabled() { return dialog->GetDlgItem(IDC_BLOCK_START)->IsWindowEnabled() != FALSE; }
  // Right-clicks the header on column i (or right of the last with i = -1).
  void RightClickHeader(int i) {
    CHeaderCtrl* header = dialog->List().GetHeaderCtrl();
    CRect rc;
    if (i >= 0) {
      header->GetItemRect(i, &rc);
    } else {
      header->GetItemRect(header->GetItemCount() - 1, &rc);
      rc.OffsetRect(rc.Width(), 0);
    }
    header->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rc.left + 3, rc.top + 3));
    kr::test::PumpPending();  // the menu's command is posted
  }

  Stocks stocks;
  StatisticsHost host;
  CDlgBlockAnalysis* dialog = nullptr;
  StockUserInfo *a = nullptr, *b = nullptr, *c = nullptr;
  std::vector<int> started;
};

TEST_F(BlockAnalysis, AStartAggregatesWhatTheHostComputedAndTheTableShowsIt) {
  EXPECT_EQ(host.Codes(), (std::vector<WPARAM>{22, 10}));
  EXPECT_EQ(host.dialog, dialog);
  EXPECT_EQ(dialog->Tabs().GetItemCount(), 2);
  EXPECT_EQ(Rows(dialog->List()), (std::vector<std::string>{"钢铁\t2", "银行\t2", "空\t0"}));

  kr::UiScript::ClearLog();
  Click(IDC_BLOCK_START);
  EXPECT_NE(Log().find("请增加项目(列)再开始计算!"), std::string::npos);
  EXPECT_TRUE(started.empty());

  AddColumn("均价", "MA", 1, 0);
  AddColumn("加权", "EMA", 2, 1);
  AddColumn("累计", "VOL", 0, 2);
  ASSERT_EQ(dialog->Columns().size(), 5u);
  EXPECT_EQ(host.groups[0]->m_pIndicators->GetSize(), 3);
  EXPECT_EQ(host.groups[0]->m_pIndicators->GetAt(1), CString("EMA"));
  Click(IDC_BLOCK_START);
  EXPECT_EQ(started, std::vector<int>{3});
  EXPECT_TRUE(ControlsEnabled());
  // 钢铁: 600000 (1) and 600001 (2); 银行: 000002 (3) and 600000 (1); weights 100 × digit.
  EXPECT_EQ(Rows(dialog->List()), (std::vector<std::string>{"钢铁\t2\t1.50\t3.333\t9", "银行\t2\t2.00\t5.000\t12",
                                                           "空\t0\t0.00\t0.000\t0"}));
  // Progress for the two blocks with members, then the end.
  EXPECT_EQ(host.Sent(13), (std::vector<LPARAM>{100, 133}));
  EXPECT_EQ(host.Codes().back(), 14u);

  Notify(LVN_COLUMNCLICK, 0, 4);
  EXPECT_EQ(Rows(dialog->List())[0].substr(0, 4), "银行");
  Notify(LVN_COLUMNCLICK, 0, 4);  // the same direction every time
  EXPECT_EQ(Rows(dialog->List())[0].substr(0, 4), "银行");
  Notify(LVN_COLUMNCLICK, 0, 0);  // names ascending, by their GBK bytes
  EXPECT_EQ(Rows(dialog->List())[0].substr(0, 4), "钢铁");
  EXPECT_EQ(Rows(dialog->List())[2].substr(0, 4), "银行");

  // The saved text is the current group's, two decimals whatever the format.
  const CString saved = CKqFilePath::GetPath(4) + "BlockAnalyseResult.Bak";
  {
    kr::UiScript script;
    script.FilePath(kr::test::Native(saved));
    Click(IDC_BLOCK_SAVE);
  }
  EXPECT_EQ(kr::test::FileText(saved),
            "板块名\t\t股票数\t\t均价\t\t加权\t\t累计\t\t\r\n"
            "钢铁\t\t2\t\t1.50\t\t3.33\t\t9.00\t\t\r\n"
            "银行\t\t2\t\t2.00\t\t5.00\t\t12.00\t\t\r\n"
            "空\t\t0\t\t0.00\t\t0.00\t\t0.00\t\t\r\n");

  // The user closed the host's progress window: code 3 gives the controls back.
  dialog->SendMessage(WM_COMMAND, IDC_BLOCK_START, 0);
  dialog->GetDlgItem(IDC_BLOCK_START)->EnableWindow(FALSE);
  dialog->SendMessage(JW_USER_COMPILEDATA, 3, 0);
  EXPECT_TRUE(ControlsEnabled());

  dialog->UpdateWindow();
  kr::test::PumpPending();
  const std::string captures = kr::test::CaptureDir("../formula");
  ASSERT_FALSE(captures.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(dialog->GetSafeHwnd(), (captures + "/block_analysis.png").c_str()));
}

TEST_F(BlockAnalysis, ChangedColumnsHideEveryComputedColumnAndTheFileKeepsThem) {
  AddColumn("均价", "MA", 1, 0);
  AddColumn("加权", "EMA", 1, 1);
  Click(IDC_BLOCK_START);
  EXPECT_EQ(dialog->Table(0)->computed, 4);
  SelectTab(1);  // loads the group's blocks once
  SelectTab(0);
  SelectTab(1);
  EXPECT_EQ(host.Sent(10), (std::vector<LPARAM>{0, 1}));
  SelectTab(0);

  // The header offers its menu over the user columns only, with the column first.
  {
    kr::UiScript script;
    script.PopupMenu(ID_PROJECT_ADD);
    RightClickHeader(1);
    EXPECT_EQ(script.Pending(), 1u);  // no menu
    EXPECT_EQ(host.Sent(10).size(), 2u);
    RightClickHeader(2);
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(host.Sent(10).size(), 2u);  // the clicked column goes to the dialog, not the host
  EXPECT_EQ(dialog->Columns().size(), 4u);  // the menu's 增加新列 ran 增加项目, cancelled there
  {
    kr::UiScript script;
    script.PopupMenu(ID_PROJECT_EDIT).Dialog([](HWND h) {
      char caption[64] = {};
      ::GetWindowTextA(h, caption, sizeof caption);
      EXPECT_STREQ(caption, "修改加权项目");
      char name[32] = {};
      ::GetDlgItemTextA(h, IDC_PROJECT_NAME, name, sizeof name);
      EXPECT_STREQ(name, "加权");
      ::SetDlgItemTextA(h, IDC_PROJECT_NAME, "权重");
      ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    RightClickHeader(3);
  }
  EXPECT_EQ(dialog->Columns()[3].title, CString("权重"));
  for (int g : {0, 1}) EXPECT_EQ(dialog->Table(g)->computed, 2) << g;
  EXPECT_EQ(Rows(dialog->List())[0], "钢铁\t2\t\t");

  Click(IDC_BLOCK_START);
  AddColumn("累计", "VOL", 0, 2, ID_PROJECT_ADD);
  EXPECT_EQ(dialog->Table(0)->computed, 2);
  Click(IDC_BLOCK_START);
  EXPECT_EQ(dialog->Table(0)->computed, 5);
  dialog->SendMessage(JW_USER_COMPILEDATA, 10, 2);
  kr::UiScript::ClearLog();
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    dialog->SendMessage(WM_COMMAND, ID_PROJECT_DELETE, 0);
  }
  EXPECT_NE(Log().find("确实要删除第2列:\"均价\"吗？"), std::string::npos);
  ASSERT_EQ(dialog->Columns().size(), 4u);
  EXPECT_EQ(dialog->Columns()[2].title, CString("权重"));
  EXPECT_EQ(dialog->Table(0)->computed, 2);
  EXPECT_EQ(host.groups[0]->m_pIndicators->GetAt(0), CString("EMA"));

  dialog->DestroyWindow();
  EXPECT_EQ(CDlgBlockAnalysis::s_pInstance, nullptr);
  EXPECT_EQ(host.Sent(12).size(), 2u);  // at the window's end and at the object's
  EXPECT_EQ(kr::test::FileText(CDlgBlockAnalysis::DefinitionPath()), "[权重]\n;EMA\n1-1\n[累计]\n;VOL\n0-2\n");
  dialog = CDlgBlockAnalysis::Open(nullptr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Columns().size(), 4u);
  EXPECT_EQ(dialog->Columns()[3].formula, CString("VOL"));
}

TEST_F(BlockAnalysis, AGroupWithoutStocksGivesTheControlsBackAndDoubleClicksOpen) {
  AddColumn("均价", "MA", 1, 0);
  SelectTab(1);
  Click(IDC_BLOCK_START);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(ControlsEnabled());
  EXPECT_EQ(Rows(dialog->List()), std::vector<std::string>{"无股\t0\t"});

  SelectTab(0);
  Click(IDC_BLOCK_START);
  Notify(NM_DBLCLK, 1, 0);
  ASSERT_EQ(host.dragged.size(), 1u);
  EXPECT_EQ(host.dragged[0], (std::pair<WPARAM, std::string>{4101, "银行"}));
  Notify(NM_DBLCLK, 1, 5);  // beyond the computed columns: nothing
  EXPECT_EQ(host.dragged.size(), 1u);
  HWND chart = nullptr;
  Notify(NM_DBLCLK, 1, 2);
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM out) {
    char text[16] = {};
    ::GetWindowTextA(h, text, sizeof text);
    if (std::string(text) == "银行" && ::IsWindowVisible(h)) *reinterpret_cast<HWND*>(out) = h;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&chart));
  ASSERT_NE(chart, nullptr);
  const auto* pic = dynamic_cast<CDlgBlockPicAnalysis*>(CWnd::FromHandlePermanent(chart));
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->Data().items.size(), 2u);
  ::DestroyWindow(chart);
}

}  // namespace
}  // namespace formulary::blocks::test
