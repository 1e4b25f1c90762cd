// The linked A/B/H analysis window: the column file's bytes round trip (long names, cut
// bytes), the groups of the file (an unknown A share, blanks round a type, the section that
// ends them), the default columns' cells, columns replaced, appended and deleted, sorting
// twice and a double click after it, the column file written on closing, a missing group
// file. The window is captured.
#include <gtest/gtest.h>

#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>
#include <kr/paths.h>
#include <kr/uiscript.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../dialogs_test_support.h"
#include "dialogs/watch/DlgUniteAnalysis.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/services/ShellObjects.h"

namespace {

using namespace kr::quote::dialogs_test;

std::string Native(const char* name) {
  std::string native;
  kr::ResolvePath(CKqFilePath::GetPath(4) + name, &native);
  return native;
}

TEST(UniteColumns, BytesRoundTripAndCutBytes) {
  const std::vector<UniteColumn> columns = {{11224, "A股名称"}, {11267, ""}, {11300, CString('x', 300)}};
  const std::string bytes = UniteColumnsBytes(columns);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
  EXPECT_EQ(bytes.substr(4, 3), std::string("\xD8\x2B\x07", 3)) << "id 11224, a one-byte length";
  const size_t third = 4 + 3 + 7 + 3;
  EXPECT_EQ(bytes.substr(third, 5), std::string("\x24\x2C\xFF\x2C\x01", 5)) << "0xFF and a 16-bit length";
  EXPECT_EQ(bytes.size(), third + 5 + 300);
  std::vector<UniteColumn> back;
  ASSERT_TRUE(UniteColumnsFromBytes(bytes, back));
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].id, columns[i].id);
    EXPECT_EQ(back[i].name, columns[i].name);
  }
  // Cut anywhere, the columns stay as they were; empty bytes change nothing.
  for (size_t cut : {(size_t)2, (size_t)6, third + 3, bytes.size() - 1}) {
    std::vector<UniteColumn> kept = {{1, "kept"}};
    EXPECT_FALSE(UniteColumnsFromBytes(bytes.substr(0, cut), kept)) << cut;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "kept");
  }
  std::vector<UniteColumn> kept = {{1, "kept"}};
  EXPECT_TRUE(UniteColumnsFromBytes("", kept));
  EXPECT_EQ(kept.size(), 1u);
}

// The main window the double click talks to: what it was sent.
class Receiver : public CWnd {
 public:
  std::vector<std::pair<WPARAM, std::string>> got;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == JW_USER_DRAGDATA && w == 4096) got.emplace_back(w, reinterpret_cast<const KqCurKeyInfo*>(l)->m_szCode);
    if (msg == JW_USER_COMPILEDATA && w == 20)
      got.emplace_back(w, (LPCSTR)reinterpret_cast<const StockUserInfo*>(l)->GetCode());
    return CWnd::WindowProc(msg, w, l);
  }
};

class UniteAnalysis : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105,
                                       {{0x1100, "指数", 1000}, {0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 3},
                                        {0x1102, "B股", 1000, {{570, 690}, {780, 900}}, 3}},
                                       {{0x1101, "600000", "浦发银行", 1000},
                                        {0x1101, "600036", "招商银行", 2000},
                                        {0x1102, "900901", "云赛B股", 300}}),
              nullptr);
    ASSERT_NE(sysbench_test::AddMarket(0x2100, 20260105, {{0x2101, "港股", 1000, {{570, 690}, {780, 960}}, 3}},
                                       {{0x2101, "03968", "招商银行H", 20000}}),
              nullptr);
    // 0: all three shares, blanks round the B type; 1: an unknown A share, a known B share;
    // 2: nothing known, which ends the groups before 3.
    std::ofstream(Native("UniteAnalyseStock.ini"), std::ios::binary)
        << "[0]\r\nA-Type=4353\r\nA-Code=600036\r\nB-Type=  4354 \r\nB-Code=900901\r\nH-Type=8449\r\nH-Code=03968\r\n"
           "[1]\r\nA-Type=4353\r\nA-Code=699999\r\nB-Type=4354\r\nB-Code=900901\r\n"
           "[2]\r\nA-Type=4353\r\nA-Code=699998\r\n[3]\r\nA-Type=4353\r\nA-Code=600000\r\n";
  }
  void TearDown() override {
    if (dlg) {
      dlg->DestroyWindow();
      delete dlg;
    }
    std::remove(Native("UniteAnalyseStock.ini").c_str());
    std::remove(Native("UniteAnalyseColName.def").c_str());
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  void Open() {
    dlg = new CDlgUniteAnalysis(main);
    ASSERT_TRUE(::IsWindow(dlg->GetSafeHwnd()));
    dlg->ShowWindow(SW_SHOW);
  }
  std::vector<std::string> Column(int c) {
    std::vector<std::string> out;
    for (int r = 0; r < dlg->m_list.GetItemCount(); ++r) out.push_back((LPCSTR)dlg->m_list.GetItemText(r, c));
    return out;
  }
  std::string Header(int c) {
    char text[64] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(dlg->m_list.GetHeaderCtrl()->m_hWnd, HDM_GETITEMA, c, (LPARAM)&item);
    return text;
  }
  void Command(int current, UINT id) {
    dlg->SendMessage(JW_USER_COMPILEDATA, 10, current);
    dlg->SendMessage(WM_COMMAND, id, 0);
  }

  CDlgUniteAnalysis* dlg = nullptr;
};

TEST_F(UniteAnalysis, GroupsDefaultColumnsAndTheirCells) {
  Open();
  ASSERT_EQ(dlg->Groups().size(), 2u) << "section 2 knows no share and ends them";
  EXPECT_NE(dlg->Groups()[0].share[1], nullptr) << "the B type with blanks round it";
  EXPECT_EQ(dlg->Groups()[1].share[0], nullptr);
  ASSERT_EQ(dlg->m_list.GetHeaderCtrl()->GetItemCount(), 12);
  EXPECT_EQ(Header(0), "A股名称");
  EXPECT_EQ(Header(11), "总股本");
  EXPECT_EQ(Column(0), (std::vector<std::string>{"招商银行", ""}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"云赛B股", "云赛B股"}));
  EXPECT_EQ(Column(6), (std::vector<std::string>{"招商银行H", ""}));
  Capture(dlg->m_hWnd, "unite_analysis.png");
}

TEST_F(UniteAnalysis, ColumnsReplacedAppendedDeletedAndWrittenOnClosing) {
  Open();
  Command(0, 11223);  // A股代码 in place of the first column
  EXPECT_EQ(Header(0), "A股代码");
  EXPECT_EQ(Column(0), (std::vector<std::string>{"600036", "0"})) << "an absent share's cell as it was";
  Command(-1, 11237);  // B股代码 appended
  ASSERT_EQ(dlg->Columns().size(), 13u);
  EXPECT_EQ(Column(12), (std::vector<std::string>{"900901", "900901"}));
  Command(-1, 11271);  // no current column: nothing deleted
  EXPECT_EQ(dlg->Columns().size(), 13u);
  Command(1, 11271);  // the second column deleted
  ASSERT_EQ(dlg->Columns().size(), 12u);
  EXPECT_EQ(dlg->Columns()[1].id, 11228);
  EXPECT_EQ(Column(1).size(), 2u);
  EXPECT_EQ(dlg->Lines()[0].texts.size(), 12u);

  dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(dlg->IsWindowVisible()) << "closing hides";
  std::ifstream in(Native("UniteAnalyseColName.def"), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::vector<UniteColumn> written;
  ASSERT_TRUE(UniteColumnsFromBytes(bytes.str(), written));
  ASSERT_EQ(written.size(), 12u);
  EXPECT_EQ(written[0].id, 11223);
  EXPECT_EQ(written[11].id, 11237);
}

TEST_F(UniteAnalysis, SortingTwiceThenADoubleClickOpensThatRowsGroup) {
  Open();
  Command(0, 11237);  // B codes: the same in both rows
  Command(1, 11223);  // A codes: "600036" and "0"
  Receiver receiver;
  ASSERT_TRUE(receiver.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  app.m_pMainWnd = &receiver;
  dlg->SortBy(1);
  EXPECT_TRUE(dlg->Ascending());
  EXPECT_EQ(Column(1), (std::vector<std::string>{"0", "600036"}));
  dlg->SortBy(1);
  EXPECT_FALSE(dlg->Ascending()) << "the same header twice: descending";
  EXPECT_EQ(Column(1), (std::vector<std::string>{"600036", "0"}));
  // The first row is group 0 again: its A share shown, then its H and B shares linked.
  dlg->OpenRow(0);
  EXPECT_EQ(receiver.got, (std::vector<std::pair<WPARAM, std::string>>{{4096, "600036"}, {20, "03968"}, {20, "900901"}}));
  receiver.got.clear();
  // The second, without an A share: its B share shown, no H share to link.
  dlg->OpenRow(1);
  EXPECT_EQ(receiver.got, (std::vector<std::pair<WPARAM, std::string>>{{4096, "900901"}}));
  app.m_pMainWnd = main;
  receiver.DestroyWindow();
}

TEST_F(UniteAnalysis, AMissingGroupFileSaysSoAndLeavesTheTableEmpty) {
  std::remove(Native("UniteAnalyseStock.ini").c_str());
  kr::UiScript script;
  script.MsgBox(IDOK);
  Open();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_TRUE(dlg->Groups().empty());
  EXPECT_EQ(dlg->m_list.GetItemCount(), 0);
  EXPECT_EQ(dlg->m_list.GetHeaderCtrl()->GetItemCount(), 12);
}

}  // namespace
