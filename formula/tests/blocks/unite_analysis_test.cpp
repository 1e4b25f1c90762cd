// The linked A/B/H table: the lines file, the header menus of both modes, the cells of each
// kind of column, replacing and appending columns, the text sort, the double click's sends
// and the column file it keeps.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <UniteColumns.h>

#include <cmath>
#include <filesystem>

#include "../formulary_test_support.h"
#include "blocks/DlgUniteAnalysis.h"
#include "blocks/HeaderCtrlEx.h"
#include "blocks/UniteLines.h"
#include "blocks/blocks_res.h"
#include "blocks_fixture.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/files.h"
#include "kr/uiscript.h"

namespace formulary::blocks::test {
namespace {

std::string MenuText(HMENU menu, int depth = 0) {
  std::string out;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char text[64] = {};
    ::GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    out += std::string((size_t)depth * 2, ' ') + text + "\n";
    if (HMENU sub = ::GetSubMenu(menu, i)) out += MenuText(sub, depth + 1);
  }
  return out;
}

TEST(LinkedMenu, OnlyClassesWithTextsAndTheDeleteFirst) {
  EXPECT_EQ(CHeaderCtrlEx::BuildLinkedMenu(nullptr), nullptr);
  formulary::test::ColumnGroups groups;
  EXPECT_EQ(CHeaderCtrlEx::BuildLinkedMenu(groups.Map()), nullptr);  // no "联动分析" entry
  groups.Add("联动分析", 11239, "B股最新价");
  groups.Add("联动分析", 11225, "A股最新价");
  groups.Add("联动分析", 11267, "总股本");
  groups.Add("联动分析", 11271, "删除...");
  groups.Add("联动分析", 11300, "范围外");
  groups.Add("财务数据", 11251, "不是这组的");
  HMENU menu = CHeaderCtrlEx::BuildLinkedMenu(groups.Map());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(MenuText(menu), "删除...\nA股\n  A股最新价\nB股\n  B股最新价\n其他\n  总股本\n");
  ::DestroyMenu(menu);
  formulary::test::ColumnGroups onlyDelete;
  onlyDelete.Add("联动分析", 11271, "删除...");
  menu = CHeaderCtrlEx::BuildLinkedMenu(onlyDelete.Map());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(MenuText(menu), "删除...\n");
  ::DestroyMenu(menu);
}

// The host's answers to code 19: the stocks it knows, the default stock for any other code.
class UniteAnalysis : public LibraryState {
 protected:
  void SetUp() override {
    LibraryState::SetUp();
    known = {stocks.Get("600000", 0x1101, "浦发银行"), stocks.Get("900901", 0x1102, "云赛B股"),
             stocks.Get("00857", 0x2101, "中石油H"), stocks.Get("601857", 0x1101, "中国石油"),
             stocks.Get("200002", 0x1202, "万科B")};
    fallback = stocks.Get("000001", 0x1201, "默认股");
    hostWnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::SetWindowLongPtrA(hostWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
    g_self = this;
    formulary::g_hHostWnd = hostWnd;
    formulary::g_pGroupMap = groups.Map();
    for (UINT id = 11223; id <= 11271; ++id) {
      CString text;
      text.Format("项%u", id);
      groups.Add("联动分析", (WORD)id, id == 11271 ? "删除..." : text);
    }
    // Prices: A 10.00, B 4.00; the H share has none; the second company's A is 0.001.
    CDlgUniteAnalysis::SetItemValue([this](const StockUserInfo* s, int id) -> double {
      if (id == 11225 || id == 11239 || id == 11253) {
        if (s == known[0]) return 10;
        if (s == known[1]) return 4;
        if (s == known[3]) return 0.001;
        if (s == known[4]) return 9;
        return NAN;
      }
      if (id == 11267) return s == known[0] ? 2934.5 : 0;
      return s == known[4] ? 10.5 : 9.25;
    });
    std::filesystem::remove(kr::test::Native(CDlgUniteAnalysis::ColumnsPath()));
    kr::test::PutFile(CDlgUniteAnalysis::LinesPath(),
                      "[0]\nA-Type=4353\nA-Code=600000\nB-Type=4354\nB-Code= 900901 \nH-Type=8449\nH-Code=00857\n"
                      "[1]\nA-Type=4353\nA-Code=601857xx\n"
                      "[2]\nB-Type=4610\nB-Code=200002\nH-Type=\nH-Code=00857\n"
                      "[3]\nA-Type=4353\nA-Code=688888\n"  // unknown: the default stock is no answer
                      "[4]\nA-Type=4353\nA-Code=600000\n");  // after the gap: never read
  }
  void TearDown() override {
    CDlgUniteAnalysis::SetItemValue(nullptr);
    formulary::g_pGroupMap = nullptr;
    formulary::g_hHostWnd = nullptr;
    g_self = nullptr;
    ::DestroyWindow(hostWnd);
    LibraryState::TearDown();
  }
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    UniteAnalysis* self = g_self;
    if (self && m == JW_USER_COMPILEDATA && w == 19) {
      const auto* code = reinterpret_cast<const CodeInfo*>(l);
      for (StockUserInfo* s : self->known)
        if (s->m_stockCode.m_marketType == code->m_marketType && std::memcmp(s->m_stockCode.m_code, code->m_code, 6) == 0)
          return reinterpret_cast<LRESULT>(s);
      return reinterpret_cast<LRESULT>(self->fallback);
    }
    if (self && m == JW_USER_COMPILEDATA && w == 20) {
      self->sent.push_back("20 " + std::string(reinterpret_cast<StockUserInfo*>(l)->GetCode()));
      return 0;
    }
    if (self && m == JW_USER_DRAGDATA) {
      self->sent.push_back(std::to_string(w) + " " + reinterpret_cast<const KqCurKeyInfo*>(l)->GetText().GetString());
      return 0;
    }
    return ::DefWindowProcA(h, m, w, l);
  }
  CDlgUniteAnalysis* Open() {
    auto* d = new CDlgUniteAnalysis(nullptr);
    EXPECT_TRUE(d->GetSafeHwnd());
    d->ShowWindow(SW_SHOW);
    return d;
  }
  void Command(CDlgUniteAnalysis* d, int clicked, UINT id) {
    d->SendMessage(JW_USER_COMPILEDATA, 10, clicked);
    d->SendMessage(WM_COMMAND, id, 0);
  }
  void Notify(CDlgUniteAnalysis* d, UINT code, int item, int sub) { NotifyList(d, IDC_UNITE_LIST, code, item, sub); }

  static UniteAnalysis* g_self;
  Stocks stocks;
  std::vector<StockUserInfo*> known;
  StockUserInfo* fallback = nullptr;
  HWND hostWnd = nullptr;
  formulary::test::ColumnGroups groups;
  std::vector<std::string> sent;
};
UniteAnalysis* UniteAnalysis::g_self = nullptr;

TEST_F(UniteAnalysis, TheLinesUpToTheFirstGap) {
  std::vector<CUniteLineData> lines;
  ASSERT_TRUE(ReadUniteLines(CDlgUniteAnalysis::LinesPath(), [this](const CodeInfo& c) {
    return reinterpret_cast<StockUserInfo*>(::SendMessage(hostWnd, JW_USER_COMPILEDATA, 19, (LPARAM)&c));
  }, lines));
  // Without the answer check every section would hold the default stock and none would end.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].b, known[1]);  // blanks around a code are trimmed
  EXPECT_EQ(lines[1].a, known[3]);  // six characters of the code
  std::vector<CUniteLineData> checked;
  auto* d = Open();
  ASSERT_EQ(d->Companies().size(), 3u);  // the unknown code of section 3 ends the lines
  EXPECT_EQ(d->Companies()[2].a, nullptr);
  EXPECT_EQ(d->Companies()[2].b, known[4]);
  EXPECT_EQ(d->Companies()[2].h, nullptr);  // an empty type: absent
  EXPECT_TRUE(d->Columns().empty());
  EXPECT_EQ(d->List().GetItemCount(), 0);  // no column: nothing to show
  d->SendMessage(WM_COMMAND, IDCANCEL, 0);

  // A value is read up to 98 characters: a type of leading zeros cut there is another number.
  const struct {
    size_t zeros;
    int market;
  } cuts[] = {{94, 4353}, {95, 435}, {97, 4}};
  for (const auto& c : cuts) {
    kr::test::PutFile(CDlgUniteAnalysis::LinesPath(),
                      "[0]\nA-Type=" + std::string(c.zeros, '0') + "4353\nA-Code=600000" + std::string(200, 'z') + "\n");
    int market = -1;
    ReadUniteLines(CDlgUniteAnalysis::LinesPath(), [&](const CodeInfo& code) {
      market = code.m_marketType;
      EXPECT_EQ(std::string(code.m_code, 6), "600000");
      return (StockUserInfo*)nullptr;
    }, lines);
    EXPECT_EQ(market, c.market) << c.zeros;
  }
  std::filesystem::remove(kr::test::Native(CDlgUniteAnalysis::LinesPath()));
  EXPECT_FALSE(ReadUniteLines(CDlgUniteAnalysis::LinesPath(), nullptr, lines));
}

TEST_F(UniteAnalysis, ColumnsReplacedAppendedSortedAndKept) {
  auto* d = Open();
  for (UINT id : {11224u, 11225u, 11265u, 11266u, 11239u, 11267u}) Command(d, 99, id);  // appended
  EXPECT_EQ(Rows(d->List()), (std::vector<std::string>{
                                 "浦发银行\t10.00\t2.50\t\t4.00\t2934.50",
                                 "中国石油\t0.00\t0.00\t0.00\t\t0.00",  // a near-zero A price
                                 "\t\t\t\t9.00\t",                     // B only
                             }));
  Command(d, 1, 11238);  // replaces the A price with the B name
  EXPECT_EQ(d->Columns()[1].id, 11238);
  EXPECT_EQ(d->Columns()[1].title, CString("项11238"));
  EXPECT_EQ(Rows(d->List())[2], "\t万科B\t\t\t9.00\t");
  Command(d, 0, 11271);  // deletes the first column
  ASSERT_EQ(d->Columns().size(), 5u);
  EXPECT_EQ(Rows(d->List())[0], "云赛B股\t2.50\t\t4.00\t2934.50");

  // Text order: "10.50" before "9.25" ascending; the first click descends.
  Command(d, 99, 11243);  // B's 涨幅: 9.25, none, 10.50
  Notify(d, LVN_COLUMNCLICK, 0, 5);
  EXPECT_EQ(Rows(d->List())[0].substr(0, 5), "云赛B");
  EXPECT_EQ(Rows(d->List())[1].substr(0, 4), "万科");
  Notify(d, LVN_COLUMNCLICK, 0, 5);
  EXPECT_EQ(Rows(d->List())[0].substr(0, 1), "\t");  // the empty cell first
  EXPECT_EQ(Rows(d->List())[1].substr(0, 4), "万科");
  EXPECT_EQ(Rows(d->List())[2].substr(0, 5), "云赛B");
  for (int row = 0; row < d->List().GetItemCount(); ++row)
    EXPECT_EQ(d->Lines()[d->List().GetItemData(row)].position, row);

  // A double click acts on the line shown in the row: its main share, then the others.
  Notify(d, NM_DBLCLK, 2, 1);
  Notify(d, NM_DBLCLK, 1, 0);
  Notify(d, NM_DBLCLK, 0, 9);  // outside the columns
  EXPECT_EQ(sent, (std::vector<std::string>{"4096 600000", "20 00857", "20 900901", "4096 200002"}));

  d->UpdateWindow();
  kr::test::PumpPending();
  const std::string captures = kr::test::CaptureDir("../formula");
  ASSERT_FALSE(captures.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(d->GetSafeHwnd(), (captures + "/unite_analysis.png").c_str()));

  d->SendMessage(WM_COMMAND, IDCANCEL, 0);
  std::vector<UniteColumn> kept;
  ASSERT_EQ(ReadUniteColumns(CDlgUniteAnalysis::ColumnsPath(), kept), UniteColumnsRead::kRead);
  ASSERT_EQ(kept.size(), 6u);
  EXPECT_EQ(kept[0].id, 11238);
  EXPECT_EQ(kept[5].name, CString("项11243"));
  d = Open();
  EXPECT_EQ(d->Columns().size(), 6u);
  EXPECT_EQ(Rows(d->List())[0].substr(0, 8), "云赛B股\t");  // in file order again
  d->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

TEST_F(UniteAnalysis, TheHeaderMenuOfEveryColumnSendsItsIndexFirst) {
  auto* d = Open();
  Command(d, 99, 11224);
  CHeaderCtrl* header = d->List().GetHeaderCtrl();
  CRect rc;
  header->GetItemRect(0, &rc);
  {
    kr::UiScript script;
    script.PopupMenuPath({"B股", "项11239"});
    header->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rc.left + 2, rc.top + 2));
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_EQ(d->Columns().size(), 1u);
  EXPECT_EQ(d->Columns()[0].id, 11239);  // the clicked column replaced
  {
    kr::UiScript script;
    script.PopupMenuPath({"其他", "项11267"});
    header->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rc.right + 5, rc.top + 2));
    kr::test::PumpPending();
  }
  ASSERT_EQ(d->Columns().size(), 2u);  // right of the last column: appended
  EXPECT_EQ(d->Columns()[1].id, 11267);
  formulary::g_pGroupMap = nullptr;
  {
    kr::UiScript script;
    script.PopupMenu(11271);
    header->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rc.left + 2, rc.top + 2));
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 1u);  // no names: no menu
  }
  d->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

}  // namespace
}  // namespace formulary::blocks::test
