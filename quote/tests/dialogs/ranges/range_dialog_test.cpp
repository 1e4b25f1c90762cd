// The range chooser on real block files: the opener's range ticked and handed back (the
// handed array freed by the dialog), the warning for an empty choice, the common blocks
// read from both definitions and written back; the distinct stocks of a range.
#include <gtest/gtest.h>

#include <BlockRecords.h>
#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../dialogs_test_support.h"
#include "dialogs/ranges/DlgIncluedStock.h"
#include "frame/host/BlockStocks.h"
#include "frame/host/ShellWindowHooks.h"
#include "kr/paths.h"

namespace {

using namespace kr::quote::dialogs_test;

// Runs the range chooser on block files written into a cleared folder and on small made-up
// markets, then checks its rows, what it hands its opener and what it writes to the definition
// files. The fixture prepares markets and files, Run opens the modal chooser with a scripted
// action, and Rows and Tick read and set ticks through list messages, where a row's image index is
// its tick. The last test leaves the dialog aside: it feeds ranges to CollectBlockStocks with a
// frame that gives fixed answers and reads the result from the static StockArea::ayStock.
CString Folder() { return CKqFilePath::GetPath(0); }
// Turns a Windows path into a native one for the C++ streams; the Win32 calls take the Windows
// form directly.
std::string Path(const CString& win) {
  std::string n;
  kr::ResolvePath(win, &n);
  return n;
}
// Replaces the whole file, in binary mode so that the CR LF pairs and the four raw bytes of a
// block file land unchanged.
void Put(const char* name, const std::string& bytes) { std::ofstream(Path(Folder() + name), std::ios::binary) << bytes; }
std::string Read(const char* name) {
  std::ifstream in(Path(Folder() + name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Row {
  std::string text;
  long data;
  int ticked;
  bool operator==(const Row&) const = default;
};
// Reads the list in display order. The buffer is cleared for each row, and a text longer than 255
// characters would be cut.
std::vector<Row> Rows(HWND list) {
  std::vector<Row> out;
  const int n = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char buf[256] = {};
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = i;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    ::SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item);
    out.push_back({buf, (long)item.lParam, item.iImage});
  }
  return out;
}
// Changes the image alone, so the row's text and value stay; 1 ticks the row and 0 clears it.
void Tick(HWND list, int row, int image) {
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  item.iImage = image;
  ::SendMessageA(list, LVM_SETITEMA, 0, (LPARAM)&item);
}

// The opener of a range: answers its range for 3 and keeps what 1 hands over.
class RangeOwner : public CWnd {
 public:
  // The opener owns these areas and deletes them in its destructor. The chooser gets the address
  // of the array itself, so the opener must outlive the chooser's run.
  CArray<StockArea*, StockArea*> range;
  std::vector<std::pair<std::string, long>> handed;
  int asked = 0;
  ~RangeOwner() override {
    for (INT_PTR i = 0; i < range.GetSize(); ++i) delete range[i];
  }
  void Add(const char* name, long value) {
    auto* a = new StockArea;
    a->m_strText = name;
    a->m_lData = value;
    range.Add(a);
  }
  // The window is never shown, but a real handle is needed for the chooser's messages to reach
  // WindowProc.
  bool Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0) != FALSE; }
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_COMPILEDATA && w == 3) {
      ++asked;
      return (LRESULT)&range;
    }
    if (m == JW_USER_COMPILEDATA && w == 1) {
      // Texts and values are copied at once and nothing is deleted here, because the dialog frees
      // the array it hands over.
      const auto* areas = reinterpret_cast<CArray<StockArea*, StockArea*>*>(l);
      for (INT_PTR i = 0; i < areas->GetSize(); ++i) handed.emplace_back((LPCSTR)areas->GetAt(i)->m_strText, areas->GetAt(i)->m_lData);
      return 1;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

class RangeDialog : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The class 0x1102 gets a name but no stock, so it must be missing from the rows; the other
    // two have one stock each.
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}, {0x1102, "空类"}},
                                       {{0x1100, "1A0001", "上证指数"}, {0x1101, "600000", "浦发银行"}}),
              nullptr);
    ASSERT_NE(sysbench_test::AddMarket(0x1200, 20260105, {{0x1201, "深A"}}, {{0x1201, "000001", "平安银行"}}), nullptr);
    WIN32_FIND_DATAA fd;
    // Names are gathered first and deleted after the search handle is closed, so the deletions
    // cannot disturb the enumeration.
    CStringArray files;
    HANDLE h = ::FindFirstFileA(Folder() + "*", &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.Add(fd.cFileName);
      } while (::FindNextFileA(h, &fd));
      ::FindClose(h);
    }
    for (INT_PTR i = 0; i < files.GetSize(); ++i) ::DeleteFileA(Folder() + files[i]);
    const int32_t mark = 888;
    // Each block file holds just the four-byte mark and no stocks, which is enough for the chooser
    // to offer the block. They are written after the folder is emptied, or they would be deleted
    // with the rest.
    for (const char* block : {"银行.blk", "条件选股.blk", "科技.blk", "自选板块.blk"})
      Put(block, std::string(reinterpret_cast<const char*>(&mark), 4));
  }
  void TearDown() override {
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  // Runs the chooser over owner in a mode with act on it; its result.
  int Run(CWnd* owner, int mode, const std::function<void(HWND dlg, HWND list)>& act) {
    // The script must exist before the call below, which returns only when the dialog has closed;
    // act therefore has to end by pressing a button that closes it.
    kr::UiScript script;
    script.Dialog([&](HWND dlg) { act(dlg, ::GetDlgItem(dlg, CDlgIncluedStock::kList)); });
    return kr::quote::RunIncludedStocksWindow(owner, mode);
  }
};

TEST_F(RangeDialog, TheOpenersRangeIsTickedAndTheChoiceHandedBack) {
  RangeOwner owner;
  ASSERT_TRUE(owner.Make());
  owner.Add("A股", 0x1101);   // a name prefix of no row, a class that is listed
  owner.Add("银", -1);        // a prefix of the block "银行"
  owner.Add("指数", -1);      // the class's name with a block's value: no row
  std::vector<Row> rows;
  std::vector<std::string> firstBoxes;
  bool openAfterEmpty = false;
  const int result = Run(&owner, 0, [&](HWND dlg, HWND list) {
    // Taken before the script changes a tick, so it shows the ticks derived from the opener's
    // range.
    rows = Rows(list);
    Capture(dlg, "range_dialog.png");
    // Nothing ticked: the warning, and the dialog stays.
    for (int i = 0; i < (int)rows.size(); ++i) Tick(list, i, 0);
    // Clears the log so that the one box found afterwards is the answer to this OK.
    kr::UiScript::ClearLog();
    Press(dlg, IDOK);
    firstBoxes = BoxTexts();
    openAfterEmpty = ::IsWindow(dlg) && ::IsWindowVisible(dlg);
    // Rows 1 and 4 are A股 and 科技. The block 银行 in row 5 was ticked at opening and cleared since,
    // so it must not be handed back.
    Tick(list, 1, 1);
    Tick(list, 4, 1);
    Press(dlg, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // One whole run, with a refused OK and an accepted one, asks the opener for its range just once.
  EXPECT_EQ(owner.asked, 1);
  // Exchanges by id, classes with a name and stocks; the block market and the selection
  // block are no choices; the own-stock block first.
  EXPECT_EQ(rows, (std::vector<Row>{{"指数", 0x1100, 0},
                                    {"A股", 0x1101, 1},
                                    {"深A", 0x1201, 0},
                                    {"自选板块", -1, 0},
                                    {"科技", -1, 0},
                                    {"银行", -1, 1}}));
  EXPECT_EQ(firstBoxes, (std::vector<std::string>{"对不起，您还没有选取分类，请重新选择！"}));
  EXPECT_TRUE(openAfterEmpty);
  EXPECT_EQ(owner.handed, (std::vector<std::pair<std::string, long>>{{"A股", 0x1101}, {"科技", -1}}));
}

TEST_F(RangeDialog, WithoutARangeNothingIsTickedAndCancelHandsNothing) {
  RangeOwner owner;
  // The opener still answers the request, but with an array of no elements rather than null.
  ASSERT_TRUE(owner.Make());
  std::vector<Row> rows;
  EXPECT_EQ(Run(&owner, 0, [&](HWND dlg, HWND list) {
              rows = Rows(list);
              Press(dlg, IDCANCEL);
            }),
            IDCANCEL);
  // Without rows the loop below would pass while checking nothing.
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) EXPECT_EQ(r.ticked, 0) << r.text;
  EXPECT_TRUE(owner.handed.empty());
}

TEST_F(RangeDialog, CommonBlocksAreReadFromBothDefinitionsAndWrittenInOnePiece) {
  // The name stands between blanks here, yet it has to tick the row 科技.
  Put("block.def", "[常用板块]\r\n 科技 =\r\n");
  // A section of another name comes first and must survive the write; 自选板块 stands in both, but its
  // entry under 常用板块 is the one that makes it a common block.
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n[常用板块]\r\n自选板块=\r\n");
  std::vector<Row> rows;
  EXPECT_EQ(Run(main, 2, [&](HWND dlg, HWND list) {
              rows = Rows(list);
              Capture(dlg, "range_dialog_common_blocks.png");
              // Clearing row 0 and ticking row 2 turns the choice from 自选板块 and 科技 into 科技 and 银行.
              Tick(list, 0, 0);
              Tick(list, 2, 1);
              Press(dlg, IDOK);
            }),
            IDOK);
  EXPECT_EQ(rows, (std::vector<Row>{{"自选板块", -1, 1}, {"科技", -1, 1}, {"银行", -1, 0}}))
      << "names match without regard to case or blanks; no classes";
  std::vector<char> section(512);
  ::GetPrivateProfileSectionA("常用板块", section.data(), (DWORD)section.size(), Folder() + "UsrDefblock.def");
  std::vector<std::string> names;
  // The section comes back as strings that each end in a null, with one more null after the last:
  // 科技=, null, 银行=, null, null. The walk steps over each string and its null and stops at the
  // empty one.
  for (const char* p = section.data(); *p; p += std::strlen(p) + 1) names.push_back(p);
  // 科技 was read from block.def but is written to UsrDefblock.def, and the cleared 自选板块 has left
  // the section.
  EXPECT_EQ(names, (std::vector<std::string>{"科技=", "银行="}));
  EXPECT_NE(Read("UsrDefblock.def").find("[自定义板块]"), std::string::npos) << "other sections stay";

  // Nothing ticked empties the list.
  EXPECT_EQ(Run(main, 2, [&](HWND dlg, HWND list) {
              for (int i = 0; i < 3; ++i) Tick(list, i, 0);
              Press(dlg, IDOK);
            }),
            IDOK);
  char buf[256] = {};
  EXPECT_EQ(::GetPrivateProfileSectionA("常用板块", buf, sizeof buf, Folder() + "UsrDefblock.def"), 0u);
}

// A page frame answering a block or a class with fixed stocks.
class ListingFrame : public CKqBaseMainFrame {
 public:
  std::vector<std::pair<std::string, std::vector<StockUserInfo*>>> blocks;
  std::vector<std::pair<short, std::vector<StockUserInfo*>>> classes;
  // Looks a block up by name when the options are 0x200 and otherwise a class by its market
  // number. Matches are appended to the caller's list and count becomes the size of the whole
  // list, earlier entries included. An unknown name or class adds nothing.
  const StockUserInfo* GetStockUserInfo(PageViewInfo* info, int& count, CArray<StockUserInfo*, StockUserInfo*>* list,
                                        int*) override {
    const std::vector<StockUserInfo*>* found = nullptr;
    if (info->m_nOptions == 0x200) {
      for (auto& [name, stocks] : blocks)
        if (name == (LPCSTR)info->GetBlockName()) found = &stocks;
    } else {
      for (auto& [type, stocks] : classes)
        if (type == info->m_nMarket) found = &stocks;
    }
    if (found)
      for (StockUserInfo* s : *found) list->Add(s);
    count = (int)list->GetSize();
    return nullptr;
  }
};

TEST_F(RangeDialog, TheStocksOfARangeAreDistinctByMarketAndCode) {
  // One code in two markets: two stocks.
  ASSERT_NE(sysbench_test::AddMarket(0x1300, 20260105, {{0x1301, "另一"}}, {{0x1301, "600000", "同码"}}), nullptr);
  // Finds the stock by market and code together, which is what keeps the two stocks with code
  // 600000 apart. The const is cast away to fit the arrays; the stocks are then compared by
  // address.
  auto stock = [](short type, const char* code) {
    CodeInfo c{};
    c.m_marketType = type;
    std::strncpy(c.m_code, code, 6);
    return const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&c, 0));
  };
  StockUserInfo* pf = stock(0x1101, "600000");
  StockUserInfo* other = stock(0x1301, "600000");
  StockUserInfo* index = stock(0x1100, "1A0001");
  StockUserInfo* sz = stock(0x1201, "000001");
  ASSERT_TRUE(pf && other && index && sz);
  ListingFrame frame;
  // The block with the empty name does hold a stock, so looking up an empty name would show as an
  // unexpected index in the third case.
  frame.blocks = {{"银行", {sz, pf}}, {"", {index}}};
  frame.classes = {{0x1101, {pf}}, {0x1301, {other}}};
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, long>> areas;
    std::vector<StockUserInfo*> stocks;
  };
  // An area's value picks the lookup: -2 takes the text as a stock code, -1 as a block name, and a
  // class number asks for that class. In the last case A股 gives pf, 另一 gives other, and 银行 gives
  // sz and pf again, so the repeated pf is dropped and pf, other, sz remain.
  const std::vector<Case> cases = {
      {"one stock by code", {{"1A0001", -2}}, {index}},
      {"a block in its order, then a class", {{"银行", -1}, {"A股", 0x1101}}, {sz, pf}},
      {"an empty block name adds nothing", {{"", -1}}, {}},
      {"one code in two markets is two stocks", {{"A股", 0x1101}, {"另一", 0x1301}, {"银行", -1}}, {pf, other, sz}},
  };
  for (const Case& c : cases) {
    CArray<StockArea*, StockArea*> areas;
    // Sized in advance, so the addresses put into areas stay valid while the elements are filled
    // in.
    std::vector<StockArea> keep(c.areas.size());
    for (size_t i = 0; i < c.areas.size(); ++i) {
      keep[i].m_strText = c.areas[i].first;
      keep[i].m_lData = c.areas[i].second;
      areas.Add(&keep[i]);
    }
    // The static result is not cleared between cases, so the exact comparison also shows that each
    // call starts afresh: the third case must end empty after the second left two stocks.
    CollectBlockStocks(&areas, nullptr, &frame);
    std::vector<StockUserInfo*> got;
    for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i) got.push_back(StockArea::ayStock[i]);
    EXPECT_EQ(got, c.stocks) << c.what;
  }
  // One stock is left in the list on purpose, to tell an untouched list from a cleared one.
  StockArea::ayStock.RemoveAll();
  StockArea::ayStock.Add(pf);
  CollectBlockStocks(nullptr, nullptr, &frame);
  EXPECT_EQ(StockArea::ayStock.GetSize(), 1) << "no range: nothing happens";
  // The static list outlives the test, while TearDown releases the stocks it points to.
  StockArea::ayStock.RemoveAll();
}

}  // namespace
