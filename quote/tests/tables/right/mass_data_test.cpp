// The big-order panel beside a chart: its 164-byte request (once per market unless forced),
// the class filter of the answer and of the push, the counts bounded by the bytes received,
// the one-shot refresh, the panel's keys and its strip and settings.
#include <gtest/gtest.h>

#include <ZetButton.h>

#include "CutRBottom.h"
#include "KqFilePath.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "SysbenchMessages.h"
#include "../detail/detail_test_support.h"
#include "right_panel_support.h"
#include "tables/right/BuySellOrderRecords.h"
#include "tables/right/DefMassData.h"
#include "tables/right/GridMassData.h"
#include "tables/right/MassDataRecords.h"

using namespace detailtest;
namespace right = kr::quote::right;

namespace {

constexpr int kAnswerPrice = 10250;  // 10.25 over the previous close of 10.00

// One trade of an answer. Minutes count from the session's start, so 5 reads as 09:35 after an
// opening at 09:30. Volumes here are in lots, while a push carries shares.
struct AnswerTrade {
  int32_t minute;
  const char* code;
  short type;
  int32_t lots, deals;
};

// Opens the big-order panel on stock 600000, with a second market added so that a change of market
// can be tested. Each test gets its own profile file, because the class range is stored there and
// would otherwise carry over.
class MassPanel : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    // The trading sessions are given in minutes after midnight: 570 to 690 is 09:30 to 11:30, and
    // 780 to 900 is 13:00 to 15:00.
    ASSERT_NE(sysbench_test::AddMarket(0x1200, kToday,
                                       {{0x1200, "指数", 1000, {{570, 690}, {780, 900}}, 2},
                                        {0x1201, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                                       {{0x1201, "000001", "深发", 2000}}),
              nullptr);
    profile_ = CKqFilePath::GetPath(4) + "mass_panel_test.ini";
    ::DeleteFileA(profile_);
    // The application borrows the string's buffer, so profile_ must stay unchanged while this
    // pointer is set. TearDown clears it before the application object is destroyed.
    app_.m_pszProfileName = profile_;
  }
  void TearDown() override {
    // The panel stays null in tests that never call Open. Otherwise the grid goes first, then the
    // window, then the object.
    if (panel) {
      panel->DestroyGrid();
      panel->DestroyWindow();
      delete panel;
    }
    // The dialog hook is a static shared by all panels, so a test's replacement must not outlive
    // the test.
    CDefMassData::s_runSettingDialog = saved_;
    app_.m_pszProfileName = nullptr;
    ::DeleteFileA(profile_);
    DetailTest::TearDown();
  }
  StockUserInfo* Stock(short type, const char* code) {
    CodeInfo ci = Code(type, code);
    return const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&ci, 0));
  }
  // Creates the panel and returns its table. The check is an EXPECT because an ASSERT cannot be
  // used in a function that returns a value, so callers test the pointer themselves. A small
  // height gives the list several pages.
  CGridMassData* Open(int height = 300) {
    panel = new CDefMassData;
    EXPECT_TRUE(panel->Create(CWnd::FromHandle(parent_), 40033));
    panel->MoveWindow(0, 0, 260, height);
    panel->SetData(Stock(0x1101, "600000"));
    return panel->GetMassGrid();
  }
  // The page's request collection asks the panel for the stock.
  std::vector<char> Ask(StockUserInfo* stock, int index = 7) {
    short length = 0;
    std::vector<char> out = righttest::AskPanel(*panel, 40033, stock, index, &length);
    // The panel returns either no request, with length 0, or one of exactly 164 bytes.
    EXPECT_EQ(length, out.empty() ? 0 : 164);
    return out;
  }
  // Builds an answer: the state block from 16, the record count at 144, then 24 bytes per trade
  // from 148. A negative claimed writes the true count; another value lets the count disagree with
  // the bytes.
  std::vector<char> Answer(CGridMassData& g, const std::vector<AnswerTrade>& trades, int claimed = -1) {
    Bytes a = AnswerTo(g, 0x0901, Code(0x1101, "600000"));
    // A recognisable first word, so the tests can see whether the state was kept and whether it
    // was sent out again.
    a.At<uint32_t>(16, 0x5A5A5A5A);
    a.At<int32_t>(144, claimed < 0 ? (int32_t)trades.size() : claimed);
    for (const AnswerTrade& t : trades) {
      a.Put(t.minute).Put(Code(t.type, t.code)).Put((int32_t)kAnswerPrice).Put(t.lots).Put(t.deals);
    }
    return a.b;
  }
  // Builds a big-order push with a 16-bit count at 16 and 20 bytes per trade. Minute 30 is 10:00
  // (570 + 30 = 600), and the price 9950 is 9.95, below the previous close of 10.00. The key is a
  // parameter because it separates this push from an ordinary quote push.
  static std::vector<char> Push(const std::vector<std::pair<const char*, int32_t>>& trades, uint32_t key = 0x0A01,
                                int claimed = -1) {
    Bytes p(0x0A01, 0, key, CodeInfo{});
    p.At<uint16_t>(16, (uint16_t)(claimed < 0 ? trades.size() : claimed));
    for (const auto& [code, shares] : trades) {
      p.Put(Code(0x1101, code)).Put((int16_t)0).Put((int16_t)30).Put((int32_t)9950).Put(shares);
    }
    return p.b;
  }
  static std::string Text(CGridMassData& g, int row, WORD id) { return (LPCTSTR)g.GetItemText(row, g.FindColumnIndex(id)); }
  // Starts below the fixed header rows, so the result holds trades alone.
  static std::vector<std::string> Column(CGridMassData& g, WORD id) {
    std::vector<std::string> out;
    for (int r = g.m_nFixedRows; r < g.GetRowCount(); ++r) out.push_back(Text(g, r, id));
    return out;
  }

  CDefMassData* panel = nullptr;
  CString profile_;
  CWinApp app_{"mass_panel_test"};
  // Taken when the fixture is constructed, before a test can replace the hook.
  int (*saved_)(CWnd*, short*) = CDefMassData::s_runSettingDialog;
};

// The table remembers the market it last asked for. The steps go from a first request to a repeat
// for the same market, a change of market and a forced repeat, and each relies on what the table
// kept from the previous one.
TEST_F(MassPanel, TheRequestIs164BytesForTheStocksMarketOncePerMarket) {
  CGridMassData* g = Open();
  ASSERT_NE(g, nullptr);
  // A class is 100 lots, so 4 to 8 stands for 400 lots up to but not including 800.
  EXPECT_EQ(g->GetClassBegin(), 4);
  EXPECT_EQ(g->GetClassEnd(), 8);
  std::vector<char> r = Ask(Stock(0x1101, "600000"));
  ASSERT_EQ(r.size(), 164u);
  const auto* ask = reinterpret_cast<const AskData*>(r.data());
  EXPECT_EQ(ask->m_type, 0x0901);
  EXPECT_EQ(ask->m_index, 7);
  EXPECT_EQ(ask->m_key, g->GetAskKey()) << "the requester key is the table's 32-bit id";
  EXPECT_EQ(ask->m_privateKey.m_code.GetCode(), "600000") << "the private key is the stock's code";
  EXPECT_EQ(ask->m_privateKey.m_code.m_marketType, 0x1101);
  EXPECT_EQ(right::FieldAt<uint16_t>(r.data(), 164, 16), 18);
  EXPECT_EQ(right::FieldAt<uint16_t>(r.data(), 164, 18), 0);
  EXPECT_EQ(right::FieldAt<int16_t>(r.data(), 164, 20), 4);
  EXPECT_EQ(right::FieldAt<int16_t>(r.data(), 164, 22), 8);
  EXPECT_EQ(right::FieldAt<uint32_t>(r.data(), 164, 152), 1u);
  EXPECT_EQ(right::FieldAt<uint16_t>(r.data(), 164, 156), 0x1101);
  for (int at = 24; at < 152; ++at) ASSERT_EQ(r[at], 0) << "the state goes cleared, byte " << at;
  for (int at = 158; at < 164; ++at) ASSERT_EQ(r[at], 0);

  // An answer's state stays with the table but goes out cleared.
  const std::vector<char> answer = Answer(*g, {{1, "600000", 0x1101, 500, 2}});
  std::vector<char> copy = answer;
  quotetest::Deliver(*g, copy);
  // The 128 bytes from offset 16 of the answer are kept in the table's request block.
  EXPECT_EQ(right::FieldAt<uint32_t>(g->m_massRequest.state, 128, 0), 0x5A5A5A5Au);

  // Another Shanghai stock asks nothing and keeps the list; a Shenzhen one asks again.
  EXPECT_TRUE(Ask(Stock(0x1101, "600000"), 8).empty());
  EXPECT_EQ(g->GetTradeCount(), 1);
  std::vector<char> sz = Ask(Stock(0x1201, "000001"), 9);
  ASSERT_EQ(sz.size(), 164u);
  EXPECT_EQ(right::FieldAt<uint16_t>(sz.data(), 164, 156), 0x1201);
  // The table still held 0x5A5A5A5A from the answer, so a zero here shows that the state was
  // cleared for the new request.
  EXPECT_EQ(right::FieldAt<uint32_t>(sz.data(), 164, 24), 0u);
  EXPECT_EQ(g->GetTradeCount(), 0) << "a request empties the list";

  // Forced, the same market is asked again and sent with the page's stocks.
  sent.clear();
  // The market is the one just asked for, so without the 1 that forces it this call would send
  // nothing.
  g->RequestData(-1, -1, 1, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), 164u);
  // A class range from 0 asks nothing at all.
  g->SetClassRange(0, 8);
  // Still forced, so the count staying at 1 shows that the range check comes before the forcing.
  g->RequestData(-1, -1, 1, 0);
  EXPECT_EQ(sent.size(), 1u);
}

// Kinds 0, 3 and 4 of the last digit become 1 while the rest of the market value stays, as 0x2104
// becoming 0x2101 shows. Other kinds such as 2 and 0xA pass unchanged.
TEST_F(MassPanel, MarketKindsZeroThreeAndFourAreSentAsOne) {
  struct Case {
    uint16_t market, sent;
  } cases[] = {{0x1100, 0x1101}, {0x1103, 0x1101}, {0x1104, 0x1101}, {0x1101, 0x1101}, {0x1102, 0x1102},
               {0x120A, 0x120A}, {0x2104, 0x2101}};
  for (const Case& c : cases) {
    right::MassRequestBlock block;
    block.nClassBegin = 4;
    block.nClassEnd = 8;
    block.nMarketType = (int16_t)c.market;
    char out[164];
    right::BuildMassRequest(out, 1, 2, Code((short)c.market, "600000"), block);
    EXPECT_EQ(right::FieldAt<uint16_t>(out, 164, 156), c.sent) << std::hex << c.market;
    // The replacement applies to the market field at 156; the code at offset 8 goes out as given.
    EXPECT_EQ(right::FieldAt<uint16_t>(out, 164, 8), c.market) << "the private key keeps the stock's own";
  }
}

TEST_F(MassPanel, TheAnswerListsTradesInTheClassRangeAndTheirCells) {
  CGridMassData* g = Open();
  ASSERT_NE(g, nullptr);
  Ask(Stock(0x1101, "600000"));
  // The range includes its lower end and excludes its upper one: 400, 799 and 600 lots are kept,
  // 800 and 399 are not. The 500 lots of 999999 lie within it but belong to a stock the manager
  // does not know.
  std::vector<char> a = Answer(*g, {{5, "600000", 0x1101, 400, 3},
                                    {1, "600000", 0x1101, 800, 1},
                                    {2, "600000", 0x1101, 399, 1},
                                    {3, "999999", 0x1101, 500, 1},
                                    {4, "600000", 0x1101, 799, 1000000},
                                    {0, "600000", 0x1101, 600, 0}});
  quotetest::Deliver(*g, a);
  ASSERT_EQ(g->GetTradeCount(), 3) << "400 and 799 lots listed, 800, 399 and an unknown code not";
  EXPECT_EQ(Column(*g, 11000), (std::vector<std::string>{"09:35", "09:34", "09:30"})) << "newest first";
  // The plus comes from the price, 10.25 against a previous close of 10.00, and not from the
  // volume.
  EXPECT_EQ(Column(*g, 10052), (std::vector<std::string>{"+400", "+799", "+600"}));
  EXPECT_EQ(Column(*g, 11006), (std::vector<std::string>{"+3", "", ""})) << "1,000,000 and 0 deals show nothing";
  EXPECT_EQ(Text(*g, 1, 10047), "浦发");
  EXPECT_EQ(Text(*g, 1, 10049), "+10.25");

  // A claimed count past the bytes received reads what came; a later answer replaces all.
  std::vector<char> shortAnswer = Answer(*g, {{7, "600000", 0x1101, 450, 1}, {8, "600000", 0x1101, 460, 1}}, 1000);
  // Two trades take 148 + 2 * 24 = 196 bytes. With 186 delivered, the first trade is whole and 14
  // bytes of the second remain, so one is read although the count says 1000.
  quotetest::Deliver(*g, shortAnswer, shortAnswer.size() - 10);
  EXPECT_EQ(g->GetTradeCount(), 1);
  EXPECT_EQ(Column(*g, 10052), (std::vector<std::string>{"+450"}));
  // An answer to an older request, or of no records, changes nothing.
  std::vector<char> stale = Answer(*g, {{9, "600000", 0x1101, 500, 1}});
  // Byte 2 is the low byte of the request index, so the answer no longer carries the index of the
  // last request.
  stale[2] = (char)(g->GetLastRequestIndex() + 1);
  quotetest::Deliver(*g, stale);
  // An answer without records leaves the list as it was; it does not empty it.
  std::vector<char> none = Answer(*g, {});
  quotetest::Deliver(*g, none);
  EXPECT_EQ(g->GetTradeCount(), 1);
}

TEST_F(MassPanel, PushedBigTradesAppendInTheirClassRange) {
  CGridMassData* g = Open();
  ASSERT_NE(g, nullptr);
  Ask(Stock(0x1101, "600000"));
  std::vector<char> a = Answer(*g, {{1, "600000", 0x1101, 500, 2}});
  quotetest::Deliver(*g, a);
  // Pushed volumes are shares and are cut down to whole lots before the range check: 79999 gives
  // 799 and is listed, 80000 gives 800 and is not; 39999 gives 399 and falls below, 40000 gives
  // 400 and fits.
  std::vector<char> p = Push({{"600000", 79999}, {"600000", 80000}, {"600000", 39999}, {"600000", 40000}, {"999999", 50000}});
  quotetest::Deliver(*g, p);
  ASSERT_EQ(g->GetTradeCount(), 3) << "799 and 400 lots listed; 800, 399 and an unknown code not";
  EXPECT_EQ(Column(*g, 10052), (std::vector<std::string>{"-799", "-400", "+500"}))
      << "a pushed volume in whole lots, with the price's marker";
  // Both pushed trades read 10:00 and stand above the answered one of 09:31.
  EXPECT_EQ(Column(*g, 11000), (std::vector<std::string>{"10:00", "10:00", "09:31"}));
  EXPECT_EQ(Text(*g, 1, 10049), "-9.95");
  // A pushed record has no deal count, so its cell stays blank.
  EXPECT_EQ(Text(*g, 1, 11006), "");

  // An ordinary quote push (key 0) is no big-order push; a claimed count past the bytes
  // received reads what came.
  std::vector<char> quote = Push({{"600000", 60000}}, 0);
  quotetest::Deliver(*g, quote);
  EXPECT_EQ(g->GetTradeCount(), 3);
  std::vector<char> cut = Push({{"600000", 60000}, {"600000", 61000}}, 0x0A01, 60000);
  // One byte short of two records: the first is whole and is added, the second is dropped, and the
  // claimed 60000 is not followed.
  quotetest::Deliver(*g, cut, cut.size() - 1);
  EXPECT_EQ(g->GetTradeCount(), 4);
}

// The panel handles the arrows by changing the key in the message record and returning 0, which
// lets the table carry on with a page key. A return of 1 leaves the key as it was.
TEST_F(MassPanel, UpAndDownPageTheListEnterAndF5GoToThePage) {
  CGridMassData* g = Open(150);
  ASSERT_NE(g, nullptr);
  Ask(Stock(0x1101, "600000"));
  std::vector<AnswerTrade> many;
  // Volumes of 400 to 439 lots all lie in the range, and each trade has its own minute, so the top
  // row's time tells the pages apart.
  for (int i = 0; i < 40; ++i) many.push_back({i, "600000", 0x1101, 400 + i, 1});
  std::vector<char> a = Answer(*g, many);
  quotetest::Deliver(*g, a);
  ASSERT_EQ(g->GetTradeCount(), 40);
  // The paging checks below mean nothing if the list fits on one page.
  ASSERT_GT(g->m_nPageCount, 1);
  struct Case {
    UINT key;
    LRESULT handled;
    UINT becomes;
  } cases[] = {{VK_UP, 0, VK_PRIOR}, {VK_DOWN, 0, VK_NEXT}, {VK_RETURN, 1, VK_RETURN}, {VK_F5, 1, VK_F5},
               {VK_NEXT, 1, VK_NEXT}, {VK_F1, 1, VK_F1}};
  for (const Case& c : cases) {
    // The record is passed by address because the panel writes the replacement key into its
    // wParam.
    MSG record{};
    record.message = WM_KEYDOWN;
    record.wParam = c.key;
    EXPECT_EQ(panel->SendMessage(g_zet_parent_msg, (WPARAM)g, (LPARAM)&record), c.handled) << c.key;
    EXPECT_EQ(record.wParam, c.becomes) << c.key;
  }
  // Down pages on from the first page; Up goes back.
  const int first = g->m_nCurPage;
  const std::string top = Text(*g, 1, 11000);
  // This time the key goes to the table itself, which covers the whole path through the panel's
  // translation to the page change.
  g->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_NE(g->m_nCurPage, first);
  EXPECT_NE(Text(*g, 1, 11000), top);
  g->SendMessage(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(g->m_nCurPage, first);
  EXPECT_EQ(Text(*g, 1, 11000), top);
}

TEST_F(MassPanel, TheRefreshTimerFiresOnceAndAsksAgainForced) {
  CGridMassData* g = Open();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->m_nMassTimer, CGridMassData::kMassTimer);
  EXPECT_EQ((uint64_t)CGridMassData::kMassTimer >> 32, 0u) << "a 32-bit id";
  // Asking first marks the market as already asked, so the request that follows the timer can come
  // from forcing alone.
  Ask(Stock(0x1101, "600000"));
  sent.clear();
  // The message is sent directly, so the test does not wait for the real interval.
  g->SendMessage(WM_TIMER, CGridMassData::kMassTimer, 0);
  ASSERT_EQ(sent.size(), 1u) << "the same market, asked again";
  // The stored id is cleared on the first firing, and a second timer message then asks for
  // nothing.
  EXPECT_EQ(g->m_nMassTimer, 0u);
  g->SendMessage(WM_TIMER, CGridMassData::kMassTimer, 0);
  EXPECT_EQ(sent.size(), 1u) << "one shot";
}

// The strip's text, the stored settings and the request all follow the class range, so one change
// through the button is checked in each of them.
TEST_F(MassPanel, TheStripShowsTheRangeAndItsButtonChangesIt) {
  CGridMassData* g = Open();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(std::string((LPCSTR)panel->TitleText()), " >= 400手 < 800手的大单");
  CZetButton* button = panel->GetSettingButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetDlgCtrlID(), 4097);
  EXPECT_TRUE(button->IsWindowVisible()) << "its image 10105 loaded";
  CRect place;
  // Both rectangles are in screen coordinates, so they can be compared directly.
  button->GetWindowRect(&place);
  EXPECT_EQ(place.Size(), CSize(16, 16));
  CRect gridPlace;
  g->GetWindowRect(&gridPlace);
  EXPECT_GE(gridPlace.top, place.bottom) << "the grid below the strip";

  // Stands in for the modal dialog, which would block the test. The hook is a plain function
  // pointer, so the lambda cannot capture; it receives the current range in the array and returns
  // the new one in the same place.
  CDefMassData::s_runSettingDialog = [](CWnd*, short* range) {
    EXPECT_EQ(range[0], 4);
    EXPECT_EQ(range[1], 8);
    range[0] = 10;
    range[1] = 20;
    return (int)IDOK;
  };
  Ask(Stock(0x1101, "600000"));
  sent.clear();
  // The same command the button sends, with the button's id, given to the panel directly.
  panel->SendMessage(WM_COMMAND, 4097, 0);
  EXPECT_EQ(g->GetClassBegin(), 10);
  EXPECT_EQ(g->GetClassEnd(), 20);
  // 10 and 20 classes of 100 lots each.
  EXPECT_EQ(std::string((LPCSTR)panel->TitleText()), " >= 1000手 < 2000手的大单");
  EXPECT_EQ(app_.GetProfileInt("UserData", "MassClassBegin", 0), 10);
  EXPECT_EQ(app_.GetProfileInt("UserData", "MassClassEnd", 0), 20);
  ASSERT_EQ(sent.size(), 1u) << "asked again, forced";
  EXPECT_EQ(right::FieldAt<int16_t>(sent[0].data(), 164, 20), 10);

  // A table made later reads the stored range; cancelled, nothing changes.
  CGridMassData later;
  // The new table was never given a range, so the 10 comes from the profile written on OK.
  EXPECT_EQ(later.GetClassBegin(), 10);
  CDefMassData::s_runSettingDialog = [](CWnd*, short*) { return (int)IDCANCEL; };
  panel->SendMessage(WM_COMMAND, 4097, 0);
  // Cancelling sends no new request, so the count stays at the one from the accepted change.
  EXPECT_EQ(sent.size(), 1u);
  std::vector<AnswerTrade> rows;
  // The volumes run from 1000 to 1000 + 50 * 11 = 1550 lots, all inside the new range, so the 12
  // trades are all listed.
  for (int i = 0; i < 12; ++i) rows.push_back({3 * i, "600000", 0x1101, 1000 + 50 * i, 1 + i % 3});
  std::vector<char> a = Answer(*g, rows);
  quotetest::Deliver(*g, a);
  ASSERT_EQ(g->GetTradeCount(), 12);
  // Draws the panel and its children at once and then handles pending messages, so the captured
  // image shows the new rows.
  panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(parent_, (dir + "/mass_panel.png").c_str()));
}

}  // namespace
