// Block files, catalogues, the normalisation of "block.def" and the block pseudo-market,
// all on real files in the block folder.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <evalcore/records.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "TestFrame.h"
#include "TestView.h"
#include "kr/test/files.h"
#include "market_fixture.h"

namespace {

using charttest::Code;
using kr::test::FileText;
using kr::test::PutFile;

bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

std::string Le32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Key(const CodeInfo& c) { return std::string(reinterpret_cast<const char*>(&c), 8); }
std::string Current(const std::vector<CodeInfo>& keys) {
  std::string s = Le32(888);
  for (const CodeInfo& k : keys) s += Key(k);
  return s;
}
// The older layout: mark 165, two bytes, then 12-byte records whose code starts at byte 2.
std::string Older(const std::vector<const char*>& codes) {
  std::string s("\xA5\0\0\0", 4);
  for (const char* c : codes) {
    std::string rec(12, '\0');
    std::memcpy(&rec[2], c, std::strlen(c));
    s += rec;
  }
  return s;
}

class Blocks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1101, "A股"}},
                                       {{0x1101, "600000", "浦发"}, {0x1101, "600036", "招行"}, {0x1101, "600519", "茅台"}}),
              nullptr);
    folder_ = CKqFilePath::GetPath(0);
    a_ = Code(0x1101, "600000");
    b_ = Code(0x1101, "600036");
    c_ = Code(0x1101, "600519");
  }
  void TearDown() override { CStockManager::FreeStock(); }
  CString Blk(const char* name) const { return folder_ + name + ".blk"; }
  StockUserInfo* Stock(const CodeInfo& c) const {
    return const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&c, 0));
  }
  void Fill(CStockInfoArray& a, std::initializer_list<CodeInfo> codes) const {
    for (const CodeInfo& c : codes) a.Add(Stock(c));
  }
  CPublicData& pd_ = *GetZetPublicData();
  CString folder_;
  CodeInfo a_{}, b_{}, c_{};
};

TEST_F(Blocks, ReadsEveryLayout) {
  struct Case {
    const char* what;
    std::string bytes;
    int found;
  } cases[] = {
      {"empty file", "", 0},
      {"mark only", Le32(888), 0},
      {"two keys", Current({a_, b_}), 2},
      {"a torn last key", Current({a_, b_}) + "xyz", 2},
      {"shorter than a mark", "\x78\x03", 0},
      {"neither mark", Le32(999) + Key(a_), 0},
      {"a key the table lacks", Current({Code(0x1101, "999999"), c_}), 1},
  };
  for (const Case& c : cases) {
    PutFile(Blk("t"), c.bytes);
    CStockInfoArray stocks;
    CStringArray names;
    EXPECT_EQ(pd_.ReadBlock(&stocks, "  t ", 0, nullptr, nullptr, &names), c.found) << c.what;
    EXPECT_EQ(stocks.GetSize(), c.found) << c.what;
    EXPECT_EQ(names.GetSize(), c.found) << c.what;
  }
  PutFile(Blk("t"), Current({a_, b_}));
  EXPECT_EQ(pd_.ReadBlock(nullptr, "t", 1, &b_), 1);
  EXPECT_EQ(pd_.ReadBlock(nullptr, "t", 1, &c_), 0);
  EXPECT_EQ(pd_.ReadBlock(nullptr, "missing"), 0);
  EXPECT_EQ(pd_.ReadBlock(nullptr, ""), 0);
}

TEST_F(Blocks, AnOlderFileIsConvertedOnlyWhenEveryCodeResolves) {
  PutFile(Blk("old"), Older({"600000", "600519"}));
  EXPECT_EQ(pd_.ReadBlock(nullptr, "old"), 2);
  EXPECT_EQ(FileText(Blk("old")), Current({a_, c_}));

  const std::string partly = Older({"600036", "888888"});
  PutFile(Blk("part"), partly);
  CStockInfoArray stocks;
  EXPECT_EQ(pd_.ReadBlock(&stocks, "part"), 1);
  ASSERT_EQ(stocks.GetSize(), 1);
  EXPECT_EQ(stocks[0]->GetCode(), "600036");
  EXPECT_EQ(FileText(Blk("part")), partly);  // kept for the day the code is known
  // Nor is anything appended to it.
  CStockInfoArray more;
  Fill(more, {a_});
  EXPECT_EQ(pd_.AddDelToBlock("part", 1, &more, ""), 0);
  EXPECT_EQ(FileText(Blk("part")), partly);
}

TEST_F(Blocks, AddingAppendsOnlyWhatTheBlockLacks) {
  CStockInfoArray two;
  Fill(two, {a_, b_});
  EXPECT_EQ(pd_.AddDelToBlock("mine", 1, &two, ""), 2);  // created when missing
  EXPECT_EQ(FileText(Blk("mine")), Current({a_, b_}));
  // A duplicate leaves the file as it is and still counts as offered.
  CStockInfoArray again;
  Fill(again, {b_, a_, b_});
  EXPECT_EQ(pd_.AddDelToBlock("mine", 1, &again, ""), 3);
  EXPECT_EQ(FileText(Blk("mine")), Current({a_, b_}));
  EXPECT_EQ(pd_.AddDelToBlock("mine", 0, Stock(c_), ""), 1);
  EXPECT_EQ(FileText(Blk("mine")), Current({a_, b_, c_}));
  // A torn key at the end is written over, never built on.
  PutFile(Blk("torn"), Current({a_}) + "\x01\x11");
  EXPECT_EQ(pd_.AddDelToBlock("torn", 0, Stock(b_), ""), 1);
  EXPECT_EQ(FileText(Blk("torn")), Current({a_, b_}));
  // One stock into a block that does not exist adds and reports nothing.
  EXPECT_EQ(pd_.AddDelToBlock("nowhere", 0, Stock(a_), ""), 0);
  EXPECT_FALSE(Exists(Blk("nowhere")));
  // An empty file gets the mark first; a file of neither layout is left alone.
  PutFile(Blk("zero"), "");
  EXPECT_EQ(pd_.AddDelToBlock("zero", 0, Stock(a_), ""), 1);
  EXPECT_EQ(FileText(Blk("zero")), Current({a_}));
  PutFile(Blk("odd"), "abc");
  EXPECT_EQ(pd_.AddDelToBlock("odd", 0, Stock(a_), ""), 0);
  EXPECT_EQ(FileText(Blk("odd")), "abc");
  // Without a stock and without a current page there is nothing to add.
  EXPECT_EQ(pd_.AddDelToBlock("mine", 0, nullptr, ""), 0);
}

TEST_F(Blocks, NewDeleteAndCategories) {
  PutFile(Blk("b1"), Current({a_}));
  EXPECT_EQ(pd_.AddDelToBlock("b1", 2, nullptr, "行业"), 1);
  EXPECT_EQ(FileText(Blk("b1")), "");
  EXPECT_EQ(pd_.ReadBlock(nullptr, "b1"), 0);
  const CString user = folder_ + "UsrDefblock.def", system = folder_ + "block.def";
  EXPECT_NE(FileText(user).find("[行业]"), std::string::npos);  // the catalogue is created
  EXPECT_EQ(pd_.AddDelToBlock("b1", 5, nullptr, "其他", 1), 0);
  CStringArray names;
  EXPECT_EQ(pd_.GetBlockNames(2, &names), 1);
  EXPECT_EQ(names[0], "b1");
  EXPECT_EQ(pd_.AddDelToBlock("b1", 4, nullptr, "其他", 1), 0);
  names.RemoveAll();
  EXPECT_EQ(pd_.GetBlockNames(2, &names), 0);
  WritePrivateProfileString("自定义板块", "b1", "", user);
  EXPECT_EQ(pd_.AddDelToBlock("b1", 3, nullptr, ""), 1);
  EXPECT_FALSE(Exists(Blk("b1")));
  EXPECT_EQ(FileText(user).find("b1"), std::string::npos);
}

// A block name is a file name: one that reaches out of the block folder touches nothing.
TEST_F(Blocks, UnsafeNamesTouchNoFile) {
  const CString victim = CKqFilePath::GetPath(4) + "victim.blk";
  PutFile(victim, Current({a_}));
  CStockInfoArray one;
  Fill(one, {b_});
  for (const char* name : {"..\\Setting\\victim", "../Setting/victim", "a:b", "..", "x\ty", "", "   "}) {
    for (int op = 0; op <= 3; ++op)
      EXPECT_EQ(pd_.AddDelToBlock(name, op, op == 1 ? (void*)&one : (void*)Stock(b_), "行业"), 0) << name << op;
    // A blank name means the self block there, so only the others are tried.
    if (CString(name).Trim().IsEmpty()) continue;
    EXPECT_EQ(pd_.OperatorBlock(name, &one, 1), 0) << name;
  }
  EXPECT_EQ(FileText(victim), Current({a_}));
  EXPECT_FALSE(Exists(folder_ + "UsrDefblock.def"));
  // The second byte of a double-byte character may be 0x5C and is no separator.
  const char gbk[] = "\x81\x5C" "x";
  EXPECT_EQ(pd_.AddDelToBlock(gbk, 2, nullptr, ""), 1);
  EXPECT_TRUE(Exists(folder_ + gbk + ".blk"));
}

TEST_F(Blocks, ReplacingTheContent) {
  PutFile(Blk("自选板块"), Current({a_, Code(0x1101, "777777")}));
  CStockInfoArray add;
  Fill(add, {b_, c_});
  // An empty name means the self block; codes the table does not know yet are kept.
  EXPECT_EQ(pd_.OperatorBlock("", &add, 1), 4);
  EXPECT_EQ(FileText(Blk("自选板块")), Current({a_, Code(0x1101, "777777"), b_, c_}));
  CStockInfoArray remove;
  Fill(remove, {a_, c_});
  EXPECT_EQ(pd_.OperatorBlock("自选板块", &remove, 0), 2);
  EXPECT_EQ(FileText(Blk("自选板块")), Current({Code(0x1101, "777777"), b_}));
  CStockInfoArray none;
  EXPECT_EQ(pd_.OperatorBlock("自选板块", &none, 1), 0);
  EXPECT_EQ(FileText(Blk("自选板块")), Current({Code(0x1101, "777777"), b_}));
  CStringArray in;
  PutFile(Blk("other"), Current({b_}));
  EXPECT_EQ(pd_.StockInBlockList(Stock(b_), in, ""), 2);
  in.RemoveAll();
  EXPECT_EQ(pd_.StockInBlockList(Stock(a_), in, ""), 0);
}

TEST_F(Blocks, NamesOfEveryKind) {
  for (const char* n : {"条件选股", "自选板块", "A", "", "note"}) PutFile(folder_ + n + ".blk", "");
  PutFile(folder_ + "b.BLK", "");
  PutFile(folder_ + "c.txt", "");
  CStringArray names;
  EXPECT_EQ(pd_.GetBlockNames(0, &names), 4);
  ASSERT_EQ(names.GetSize(), 4);
  EXPECT_EQ(names[0] + "," + names[1] + "," + names[2] + "," + names[3], "自选板块,A,b,note");
  EXPECT_EQ(pd_.GetBlockNames(0x10, nullptr, nullptr, "B"), 1);
  EXPECT_EQ(pd_.GetBlockNames(0, nullptr), 0);

  EXPECT_EQ(pd_.IsUserDefBlock("自选板块"), 1);  // with no user catalogue at all
  EXPECT_EQ(pd_.IsUserDefBlock(""), 0);
  PutFile(folder_ + "UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n我的=\r\n");
  PutFile(folder_ + "block.def", "[行业]\r\n银行=\r\n钢铁=\r\n[自定义板块]\r\n我的=\r\n[地区]\r\n上海=\r\n");
  names.RemoveAll();
  EXPECT_EQ(pd_.GetBlockNames(1, &names), 2);
  EXPECT_EQ(names[0] + names[1], "自选板块我的");
  EXPECT_EQ(pd_.IsUserDefBlock("我的"), 1);
  EXPECT_EQ(pd_.IsUserDefBlock("银行"), 0);
  names.RemoveAll();
  EXPECT_EQ(pd_.GetBlockNames(2, &names), 3);
  EXPECT_EQ(names[0] + names[1] + names[2], "银行钢铁上海");
  EXPECT_EQ(pd_.InitDefBlock(), 3);
  EXPECT_EQ(pd_.GetDefBlock(2), "上海");
  EXPECT_EQ(pd_.GetDefBlock(3), "");
  CStringArray inCategory;
  PutFile(Blk("银行"), Current({a_}));
  EXPECT_EQ(pd_.StockInBlockList(Stock(a_), inCategory, "行业"), 1);
}

TEST_F(Blocks, CatalogueEditsAndLineRenames) {
  const CString file = folder_ + "edit.def";
  EXPECT_EQ(pd_.MyWriteToBlockManager("x", "甲", file, 2), 1);
  EXPECT_EQ(pd_.MyWriteToBlockManager("x", "乙", file, 2), 1);
  EXPECT_EQ(pd_.MyWriteToBlockManager("x", nullptr, file, 6, "y"), 1);
  EXPECT_EQ(FileText(file).find("x="), std::string::npos);
  EXPECT_EQ(pd_.MyWriteToBlockManager("y", "甲", file, 4), 1);
  EXPECT_EQ(pd_.MyWriteToBlockManager("y", nullptr, file, 3), 1);
  EXPECT_EQ(FileText(file).find("y="), std::string::npos);
  EXPECT_EQ(pd_.MyWriteToBlockManager(nullptr, "甲", file, 2), 1);

  const CString list = folder_ + "list.txt";
  PutFile(list, "head\r\nold\r\nold\r\nolder\r\nxold\r\nold\r\n");
  EXPECT_EQ(pd_.ReplaceBlockName("old", "new", list), 1);
  EXPECT_EQ(FileText(list), "head\r\nnew\r\nnew\r\nolder\r\nxold\r\nnew\r\n");
  EXPECT_EQ(pd_.ReplaceBlockName("new", "", list), 1);
  EXPECT_EQ(FileText(list), "head\r\nolder\r\nxold\r\n");
}

// The window the host frame names hears of every block change before it happens.
LRESULT CALLBACK Recorder(HWND h, UINT m, WPARAM w, LPARAM l);
std::vector<std::pair<WPARAM, LPARAM>> g_heard;
LRESULT CALLBACK Recorder(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA) g_heard.push_back({w, l});
  return DefWindowProc(h, m, w, l);
}

class NotifiedFrame : public CTestFrame {
 public:
  NotifiedFrame() {
    WNDCLASS wc{};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = "BlockNoticeRecorder";
    RegisterClass(&wc);
    m_wnd.Attach(CreateWindow("BlockNoticeRecorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  }
  ~NotifiedFrame() override { m_wnd.DestroyWindow(); }
  CWnd* GetSelfWnd() override { return &m_wnd; }
  CWnd* GetPage() override { return m_pPage; }
  CWnd m_wnd;
  CWnd* m_pPage = nullptr;
};

// A page whose stocks are the ones it was given; it notes what it was asked for.
class StocksPage : public CTestView {
 public:
  int GetStock(StockArray* list, char kind) override {
    m_nAsked = kind;
    list->Append(m_stocks);
    return (int)list->GetSize();
  }
  StockArray m_stocks;
  int m_nAsked = -1;
};

TEST_F(Blocks, TheHostFrameHearsOfChangesAndListsBlockPages) {
  NotifiedFrame frame;
  g_heard.clear();
  EXPECT_EQ(pd_.AddDelToBlock("n", 2, nullptr, ""), 1);
  CStockInfoArray two;
  Fill(two, {a_, c_});
  EXPECT_EQ(pd_.AddDelToBlock("n", 1, &two, ""), 2);
  EXPECT_EQ(pd_.AddDelToBlock("", 2, nullptr, ""), 0);
  ASSERT_EQ(g_heard.size(), 2u);
  EXPECT_EQ(g_heard[0], (std::pair<WPARAM, LPARAM>{45, 0}));

  // Without a stock, the current page's stocks are added.
  StocksPage current;
  current.m_stocks.Add(Stock(b_));
  current.m_stocks.Add(Stock(a_));
  frame.m_pPage = &current;
  EXPECT_EQ(pd_.AddDelToBlock("n", 0, nullptr, ""), 2);
  EXPECT_EQ(current.m_nAsked, 5);
  EXPECT_EQ(FileText(Blk("n")), Current({a_, c_, b_}));
  ASSERT_EQ(g_heard.size(), 3u);

  PageViewInfo page;
  page.m_nOptions = 0x300;
  StoreFixedText(page.m_szBlockName, "n", 32);
  CStockInfoArray list;
  int count = -1;
  frame.GetStockUserInfo(&page, count, &list, nullptr);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list[1]->GetCode(), "600519");
}

TEST_F(Blocks, TheSystemCatalogueIsRebuiltOnceUntilReplaced) {
  const CString system = folder_ + "block.def", copy = folder_ + "block.def.def";
  // A new installation, before its first transfer, has no catalogue: none is made.
  DeleteFile(system);
  DeleteFile(copy);
  PutFile(folder_ + "UsrDefblock.def", "[自定义板块]\r\n");
  EXPECT_EQ(pd_.NormalizeBlockDef(), 0);
  EXPECT_EQ(GetFileAttributes(system), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributes(copy), INVALID_FILE_ATTRIBUTES);
  PutFile(system, "[行业]\r\n银行=1\r\n钢铁=\r\n");
  PutFile(folder_ + "UsrDefblock.def", "[自定义板块]\r\n我的=\r\n[行业]\r\n保险=\r\n银行=\r\n");
  EXPECT_EQ(pd_.NormalizeBlockDef(), 1);
  EXPECT_EQ(FileText(copy), "[行业]\r\n银行=1\r\n钢铁=\r\n");
  EXPECT_EQ(FileText(system), "[行业]\r\n银行=\r\n钢铁=\r\n保险=\r\n[自定义板块]\r\n我的=\r\n");
  // The next start finds the two creation times equal, also after the catalogue was
  // edited through the profile functions.
  EXPECT_EQ(pd_.NormalizeBlockDef(), 0);
  EXPECT_EQ(pd_.AddDelToBlock("新", 5, nullptr, "地区", 1), 0);
  EXPECT_EQ(pd_.NormalizeBlockDef(), 0);
  // A new "block.def" (a new file, not an edit) is taken in again.
  DeleteFile(system);
  PutFile(system, "[概念]\r\n芯片=\r\n");
  EXPECT_EQ(pd_.NormalizeBlockDef(), 1);
  EXPECT_NE(FileText(system).find("[概念]\r\n芯片=\r\n"), std::string::npos);
  EXPECT_EQ(pd_.NormalizeBlockDef(), 0);
}

bool Holds(CKqBourseInfo* market, const char* name) {
  for (int i = 0; i < market->GetStockCount(); ++i)
    if (market->GetAt(i) != nullptr && market->GetAt(i)->GetName() == name) return true;
  return false;
}

TEST_F(Blocks, ThePseudoMarketIsRebuiltOnlyWhenTheStampChanges) {
  EXPECT_EQ(pd_.InitBlockToBourseInfo(), 0);  // not registered
  auto* market = new CKqBourseInfo((short)5120);
  ASSERT_TRUE(CKqBourseInfo::AddBourseInfo(market));
  const CString system = folder_ + "block.def";
  PutFile(system, "[行业]\r\n银行=\r\n");
  PutFile(Blk("银行"), "");
  PutFile(Blk("条件选股"), "");
  EXPECT_EQ(pd_.InitBlockToBourseInfo(), 1);
  EXPECT_EQ(market->GetStockCount(), 2);
  EXPECT_EQ(market->m_marketType, 5121);
  EXPECT_STREQ(market->m_name, "热门板块报价表");
  EXPECT_NE(FileText(folder_ + "UsrDefblock.def").find("自选板块=-"), std::string::npos);
  // Same stamp: a new block file waits for the next change of "block.def" ...
  PutFile(Blk("钢铁"), "");
  EXPECT_EQ(pd_.InitBlockToBourseInfo(), 0);
  EXPECT_EQ(market->GetStockCount(), 2);
  // ... but a new user block is added at once.
  WritePrivateProfileString("自定义板块", "我的", "", folder_ + "UsrDefblock.def");
  EXPECT_EQ(pd_.InitBlockToBourseInfo(), 1);
  EXPECT_EQ(market->GetStockCount(), 3);
  EXPECT_TRUE(Holds(market, "我的"));
  // A change of the stamp rebuilds from the block files.
  HANDLE h = CreateFile(system, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const FILETIME earlier{0xD53E8000u, 0x01D70000u};
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &earlier));
  CloseHandle(h);
  EXPECT_EQ(pd_.InitBlockToBourseInfo(), 1);
  EXPECT_EQ(market->GetStockCount(), 3);  // 自选板块, 钢铁, 银行
  EXPECT_TRUE(Holds(market, "钢铁"));
  EXPECT_FALSE(Holds(market, "我的"));
}

// The block files' change table: what each change leaves on disk.
TEST_F(Blocks, EachChangeLeavesItsFiles) {
  const CString user = folder_ + "UsrDefblock.def";
  // Created without a category: an empty member file and no catalogue at all.
  EXPECT_EQ(pd_.AddDelToBlock("new", 2, nullptr, ""), 1);
  EXPECT_EQ(FileText(Blk("new")), "");
  EXPECT_FALSE(Exists(user));
  // The first member writes the mark first; the same stock in one call and in two is one record.
  CStockInfoArray twice;
  Fill(twice, {a_, a_});
  EXPECT_EQ(pd_.AddDelToBlock("new", 1, &twice, ""), 2);
  EXPECT_EQ(FileText(Blk("new")).size(), 12u);
  EXPECT_EQ(pd_.AddDelToBlock("new", 0, Stock(a_), ""), 1);
  EXPECT_EQ(FileText(Blk("new")), Current({a_}));
  // 4 + 8n + 3 bytes are n members.
  PutFile(Blk("n"), Current({a_, b_, c_}) + "abc");
  EXPECT_EQ(pd_.ReadBlock(nullptr, "n"), 3);
  // A file of another mark: reads and adds leave it alone.
  const std::string other = Le32(777) + Key(a_);
  PutFile(Blk("other"), other);
  EXPECT_EQ(pd_.ReadBlock(nullptr, "other"), 0);
  EXPECT_EQ(pd_.AddDelToBlock("other", 0, Stock(b_), ""), 0);
  EXPECT_EQ(FileText(Blk("other")), other);
  // A deleted block still listed in "block.def" lists with no members.
  PutFile(folder_ + "block.def", "[行业]\r\n银行=\r\n");
  PutFile(Blk("银行"), Current({a_}));
  EXPECT_EQ(pd_.AddDelToBlock("银行", 3, nullptr, ""), 1);
  CStringArray listed;
  EXPECT_EQ(pd_.GetBlockNames(2, &listed), 1);
  EXPECT_EQ(pd_.ReadBlock(nullptr, listed[0]), 0);
  // The third block of the block market without an index code is BK0003.
  auto* market = new CKqBourseInfo((short)5120);
  ASSERT_TRUE(CKqBourseInfo::AddBourseInfo(market));
  EXPECT_EQ(pd_.InitBlockToBourseInfo(1), 1);
  ASSERT_GE(market->GetStockCount(), 3);
  EXPECT_EQ(market->GetAt(2)->GetCode(), "BK0003");
}

}  // namespace
