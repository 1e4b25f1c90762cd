// Enter over what the user typed: report codes, key functions by number, instruments.
#include <SysbenchMessages.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "KqFilePath.h"
#include "keyfuncs_fixture.h"
#include "pages/splitter/KqSplitterWnd.h"

namespace cutpagetest {
namespace {

// Drives OnEnter through the main frame's input buffer. That buffer is static, so both helpers
// empty it first and nothing left from an earlier case joins the new input.
class Enter : public KeyFunctions {
 protected:
  int Type(const char* text) {
    CKqBaseMainFrame::EmptyInputBuffer();
    CKqBaseMainFrame::SetInputBuffer(text);
    return page->OnEnter(nullptr);
  }
  // Fills the buffer from the address of the stock's code record instead of from text.
  int TypeCode(const StockUserInfo* stock) {
    CKqBaseMainFrame::EmptyInputBuffer();
    CKqBaseMainFrame::SetInputBuffer(&stock->m_stockCode);
    return page->OnEnter(nullptr);
  }
  // Turns the separators into forward slashes, so the path also works for the standard library's
  // file calls on systems that do not split at backslashes.
  static std::string Folder() {
    std::string f(CKqFilePath::GetPath(0));
    for (char& c : f)
      if (c == '\\') c = '/';
    return f;
  }
  // Tells whether OnEnter left the input in the buffer; the result alone does not say, as 1 comes
  // with both outcomes.
  bool Kept() { return CKqBaseMainFrame::GetInputLength() > 0; }
  void TearDown() override {
    // The block test writes into the program folder, and a list left there would change what later
    // tests find. Removing a file that does not exist merely fails, and the result is ignored.
    for (const char* f : {"block.def", "UsrDefblock.def"}) std::remove((Folder() + f).c_str());
    KeyFunctions::TearDown();
  }
};

TEST_F(Enter, NumbersOpenReportsOrRunKeyFunctions) {
  struct Case {
    const char* text;
    int result;
    bool kept;
    const char* shown;  // what the page was asked to show, "" nothing
    int type;
    short market;
  };
  // Opened returns this frame, so 0 can reach a page frame and give 30114; with null, further
  // down, the same key gives 1.
  s_frame = frame;
  // For example, 3 must return 6, empty the buffer and record one table of type 130 for market
  // 0x1201, while 0 returns 30114, keeps its text and shows nothing.
  const Case cases[] = {
      {"0", 30114, true, "", 0, 0},          {"x", 30114, true, "", 0, 0},
      {"3", 6, false, "table", 130, 0x1201}, {"8", 0, false, "", 0, 0},
      {"61", 66, false, "table", 272, 0x1101}, {"72", 76, false, "news", 80, 28513},
      {"8105", 86, false, "multi", 272, 0x1101}, {"99", 1, false, "", 0, 0},
      {"01", 0xF1, false, "", 0, 0},          {"02", 0xF2, false, "", 0, 0},
  };
  page->stock = share;
  for (const Case& c : cases) {
    // Set anew for each case, because a key function may change the page; 03 below turns type 0x69
    // into 0x12.
    page->Set(0x69, 6);
    page->shown.clear();
    s_opened.clear();
    EXPECT_EQ(Type(c.text), c.result) << c.text;
    EXPECT_EQ(Kept(), c.kept) << c.text;
    if (*c.shown) {
      // Stops the test here, since the lines below index the first record and an empty vector has
      // none.
      ASSERT_EQ(page->shown.size(), 1u) << c.text;
      EXPECT_EQ(page->shown[0].how, c.shown) << c.text;
      EXPECT_EQ(page->shown[0].info.m_nPageType, c.type) << c.text;
      EXPECT_EQ(page->shown[0].info.m_nMarket, c.market) << c.text;
    } else {
      EXPECT_TRUE(page->shown.empty()) << c.text;
    }
  }
  Type("0");
  // The list was last cleared before 02, so the exact match also shows that 02 opened no page.
  EXPECT_EQ(s_opened, std::vector<int>{30114});
  s_frame = nullptr;
  EXPECT_EQ(Type("0"), 1) << "a main menu page without a view";
  // "03" is F3 on this page.
  page->Set(0x69, 6);
  EXPECT_EQ(Type("03"), 1);
  EXPECT_EQ(page->Info().m_nPageType, 0x12);
}

TEST_F(Enter, DefaultBlocksNeedTheBlockLists) {
  page->Set(0x69, 6);
  page->Info().m_nMarket = 0x1101;
  EXPECT_EQ(Type("51"), 0);
  EXPECT_TRUE(Kept());
  {
    // The unnamed stream is closed at the end of the statement, so the lists are on disk before
    // the next key reads them.
    std::ofstream(Folder() + "block.def") << "[行业]\n银行=1\n钢铁=2\n";
  }
  // The second digit picks the block by its place in the file: 52 gives the second, 钢铁, and 58
  // finds nothing because only two are listed.
  EXPECT_EQ(Type("52"), 1);
  EXPECT_TRUE(Kept());
  EXPECT_EQ(page->Info().GetBlockName(), "钢铁");
  EXPECT_EQ(page->Info().m_nPageType, 0x82);
  EXPECT_EQ(page->Info().m_nOptions, 0x8200);
  EXPECT_EQ(page->Info().m_nMarket, 0x1102);
  EXPECT_EQ(Type("58"), 0) << "no eighth block";
}

TEST_F(Enter, FiveGoesToTheSplitterThatTakesIt) {
  // A multi view in a page splitter: the splitter is asked first with an F5 key record.
  struct Taker : CKqSplitterWnd {
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
      if (msg == g_zet_parent_msg) {
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        // Keeps three outcomes apart: 0 for never asked, the key code for a key record, and -1 for
        // any other message.
        seen = m->message == WM_KEYDOWN ? (int)m->wParam : -1;
        return take;
      }
      return CKqSplitterWnd::WindowProc(msg, wParam, lParam);
    }
    int seen = 0;
    LRESULT take = 1;
  } splitter;
  ASSERT_TRUE(splitter.CreateStatic(frame, 1, 1));
  page->SetParent(&splitter);
  page->multi = 1;
  page->stock = share;
  page->Set(0x60, 0x30);
  // With take at 1 the result is 0xF0 and the page stays 0x60; once the splitter answers 0, the
  // page handles the key itself, returns 1 and becomes 0x69.
  EXPECT_EQ(Type("05"), 0xF0);
  EXPECT_EQ(splitter.seen, VK_F5);
  EXPECT_TRUE(Kept());
  EXPECT_EQ(page->Info().m_nPageType, 0x60);
  splitter.take = 0;
  EXPECT_EQ(Type("05"), 1);
  EXPECT_EQ(page->Info().m_nPageType, 0x69);
  // Destroying the splitter destroys its children too, so the page goes back to its frame first;
  // the fixture still has to tear it down.
  page->SetParent(frame);
  splitter.DestroyWindow();
}

TEST_F(Enter, NothingWhileCtrlIsHeld) {
  // The platform reads the key state of the thread's last message: hold Ctrl there.
  BYTE state[256] = {};
  ::GetKeyboardState(state);
  BYTE held[256];
  std::memcpy(held, state, sizeof held);
  // The high bit of an entry marks the key as down. The untouched copy is put back at the end, as
  // the key state belongs to the thread and outlasts the test.
  held[VK_CONTROL] = 0x80;
  ::SetKeyboardState(held);
  EXPECT_EQ(Type("3"), 0);
  EXPECT_TRUE(Kept());
  ::SetKeyboardState(state);
}

TEST_F(Enter, AFoundInstrumentGoesIntoThePageByTheActivePageType) {
  struct Case {
    int activeType;
    bool indexStock;
    int result;
    int wantType;
    int wantOptions;
  };
  // Asked of the stock manager rather than written out, so the table follows whatever page type it
  // gives this index.
  const long indexPage = CStockManager::GetPageTypeFromCode(&index->m_stockCode);
  const Case cases[] = {
      {0x24, true, 1, 0x24, 0x77},  {0x24, false, 1, 0x69, 0x77}, {0x69, true, 1, 0x24, 0x77},
      {0x69, false, 1, 0x69, 0x77}, {0x60, true, 1, (int)indexPage, 0x77}, {0x60, false, 1, 0x60, 0x77},
      {0x28, true, 1, 0x28, 0x77},  {0x28, false, 1, 0x60, 0x30}, {0x33, false, 1, 0x60, 0x30},
      {0x33, true, 1, (int)indexPage, (int)indexPage == 0x60 ? 0x30 : 0x77},
  };
  for (const Case& c : cases) {
    // Options start at 0x77, so that value at the end means they were left alone and 0x30 that
    // they were replaced. A share on 0x24 goes to 0x69 with 0x77, but on 0x28 to 0x60 with 0x30.
    page->Set(c.activeType, 0x77);
    StockUserInfo* stock = c.indexStock ? index : share;
    EXPECT_EQ(TypeCode(stock), c.result) << std::hex << c.activeType;
    EXPECT_EQ(page->Info().m_nPageType, c.wantType) << std::hex << c.activeType << " " << c.indexStock;
    EXPECT_EQ(page->Info().m_nOptions, c.wantOptions) << std::hex << c.activeType << " " << c.indexStock;
    EXPECT_EQ(page->Info().GetCode(), stock->GetCode());
    EXPECT_FALSE(Kept());
  }
  // A report page shows the instrument's report.
  page->Set(0x82, 0x8100);
  page->shown.clear();
  EXPECT_EQ(TypeCode(share), 6);
  ASSERT_EQ(page->shown.size(), 1u);
  EXPECT_EQ(page->shown[0].info.GetCode(), "600000");
  // An information page shows it in a news page.
  page->Set(0x50, 0x11);
  page->shown.clear();
  EXPECT_EQ(TypeCode(share), 71);
  ASSERT_EQ(page->shown.size(), 1u);
  EXPECT_EQ(page->shown[0].how, "news");
  EXPECT_EQ(page->shown[0].info.m_nOptions, 0x60);
}

TEST_F(Enter, ABlockBecomesABlockReport) {
  page->Set(0x69, 6);
  // The fixture's two markets hold no blocks, so this one is added before the lookup.
  sysbench_test::AddMarket(0x1400, 20260105, {{0x1401, "板块"}}, {{0x1401, "BK0001", "银行"}});
  const StockUserInfo* found = CStockManager::GetStockUserInfo("BK0001", 0x1401, 1, 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(TypeCode(found), 1);
  // Type and options match what key 52 gives for a default block, and the market again moves up by
  // one, here from 0x1401 to 0x1402.
  EXPECT_EQ(page->Info().m_nPageType, 0x82);
  EXPECT_EQ(page->Info().m_nOptions, 0x8200);
  EXPECT_EQ(page->Info().GetBlockName(), found->GetName());
  EXPECT_EQ(page->Info().m_nMarket, 0x1402);
  EXPECT_EQ(page->Info().GetCode(), "BK0001");
}

TEST_F(Enter, AnInformationPageThatDeclinesHandsTheInstrumentToTheDefaultPage) {
  // The page has a table, so it does not take the instrument; the default page frame's page
  // (here another page of the same frame) is built for it.
  GiveTable(page);
  page->Set(0x50, 28490);
  // The opener hands back the page's own frame, so the rebuild lands in this same page's records.
  s_frame = frame;
  EXPECT_EQ(TypeCode(share), 28490);
  // The default page is asked for with -1 and not with a page type.
  EXPECT_EQ(s_opened, std::vector<int>{-1});
  ASSERT_EQ(page->shown.size(), 1u);
  EXPECT_EQ(page->shown[0].how, "rebuild");
  EXPECT_EQ(page->shown[0].info.m_nPageType, 0x60);
  EXPECT_EQ(page->shown[0].info.m_nOptions, 0x30);
  EXPECT_EQ(page->shown[0].info.GetCode(), "600000");
  // The rebuilt page is asked for its data exactly once.
  EXPECT_EQ(page->requests, 1);
  // Without a table the page shows the instrument itself.
  page->SetTableWnd(nullptr);
  page->shown.clear();
  s_opened.clear();
  EXPECT_EQ(TypeCode(share), 28490);
  EXPECT_TRUE(s_opened.empty());
  ASSERT_EQ(page->shown.size(), 1u);
  EXPECT_EQ(page->Info().m_nPageType, 0x60);
}

TEST_F(Enter, AnUnknownTextSwitchesAChartPageWithF5) {
  page->Set(0x69, 6);
  EXPECT_EQ(Type("ZZZZZZZ"), 1);
  EXPECT_FALSE(Kept());
  kr::test::PumpPending();
  EXPECT_EQ(page->keys, std::vector<UINT>{VK_F5});
  page->keys.clear();
  page->Set(0x82, 0x8100);
  EXPECT_EQ(Type("ZZZZZZZ"), 0);
  // Pumped here as well, so an empty list means that no key was sent and not that one is still
  // waiting in the queue.
  kr::test::PumpPending();
  EXPECT_TRUE(page->keys.empty());
}

}  // namespace
}  // namespace cutpagetest
