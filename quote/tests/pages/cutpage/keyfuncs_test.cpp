// The cut page's own key functions: what each makes of the page description.
#include <SysbenchMessages.h>

#include "keyfuncs_fixture.h"
#include "pages/cutpage/DetailPageType.h"

namespace cutpagetest {
namespace {

// Presses the cut page's function, paging, slash and dot keys by calling their handlers directly,
// then reads back what each wrote into the page description. A test puts a type and options in
// with Set, chooses the stock and the multi state on the fixture page, calls one handler and
// compares its result, Info() and the lists the page records: shown, commands, requests and keys.
// The options word is checked as separate bytes, since the keys replace some bytes and keep
// others. MapDetailPageType is also tested alone, on descriptions that belong to no page.
TEST_F(KeyFunctions, F5SwitchesTrendAndKLineByPageType) {
  struct Case {
    int type;
    int multi;
    bool indexStock;
    int wantType;  // -1: unchanged
    int wantOptions;
    int result;
  };
  // The index's own page type follows from its code, so the expected value is asked from the stock
  // manager and not written as a constant.
  const long indexPage = CStockManager::GetPageTypeFromCode(&index->m_stockCode);
  std::vector<Case> cases;
  for (int t = 0x10; t <= 0x22; ++t) {
    // Three types in the range, 0x18, 0x21 and 0x22, do not switch: the key answers 0 and both
    // type and options stay. The others go to 0x24 with only the low options byte replaced,
    // 0x12345678 becoming 0x12345606.
    const bool toKLine = t != 0x18 && t != 0x21 && t != 0x22;
    cases.push_back({t, 0, true, toKLine ? 0x24 : -1, toKLine ? 0x12345606 : 0x12345678, toKLine ? 1 : 0});
  }
  // Going back from 0x24 clears two bytes and keeps the other two: in 0x12345678 the 0x34 and the
  // 0x78 become 0, which gives 0x12005600. The target depends on the stock, the index's own page
  // here and 0x60 for the share in the next case.
  cases.push_back({0x24, 0, true, (int)indexPage, 0x12005600, 1});
  cases.push_back({0x24, 0, false, 0x60, 0x12005600, 1});
  cases.push_back({0x28, 0, true, 0x24, 0x12345606, 1});
  cases.push_back({0x50, 0, false, 0x60, 0x12345630, 1});
  cases.push_back({0x69, 0, false, 0x60, 0x12345630, 1});
  cases.push_back({0x60, 0, false, 0x69, 0x12005606, 1});
  // With multi set, the third byte becomes 2 instead of 0, so 0x12005606 turns into 0x12025606.
  cases.push_back({0x60, 1, false, 0x69, 0x12025606, 1});
  cases.push_back({0x82, 0, false, -1, 0x12345678, 0});
  for (const Case& c : cases) {
    // The four option bytes all differ, so a byte that is wrongly kept, cleared or moved shows in
    // the comparison.
    page->Set(c.type, 0x12345678);
    page->stock = c.indexStock ? index : share;
    page->multi = c.multi;
    EXPECT_EQ(page->OnF5Down(nullptr), c.result) << std::hex << c.type;
    EXPECT_EQ(page->Info().m_nPageType, c.wantType == -1 ? c.type : c.wantType) << std::hex << c.type;
    EXPECT_EQ(page->Info().m_nOptions, c.wantOptions) << std::hex << c.type;
    // The code is compared only when the key was handled; a refused key need not have written the
    // stock into the description.
    if (c.result == 1) { EXPECT_EQ(page->Info().GetCode(), page->stock->GetCode()) << std::hex << c.type; }
  }
  // A host page runs its trend command, which shows the stock's trend; a multi-type host
  // page is handled there and then.
  page->Set(0x110, 7);
  EXPECT_EQ(page->OnF5Down(nullptr), 1);
  EXPECT_EQ(page->Info().m_nPageType, 0x60);
  EXPECT_EQ(page->Info().GetCode(), share->GetCode());
  page->Set(0x110, 7);
  page->multiType = 1;
  EXPECT_EQ(page->OnF5Down(nullptr), -1);
  // Two entries, one from each press: the command runs whether the result is 1 or -1.
  EXPECT_EQ(page->commands, (std::vector<UINT>{30006, 30006}));
}

TEST_F(KeyFunctions, F7AndF8TakeThePeriodFromTheParentMessageOrStepIt) {
  page->stock = share;
  page->Set(0x69, 0x00450006);
  // The low half of the last argument is the period: 0x10003 gives 3, and its upper 1 does not
  // reach the options. The 0x45 in the layout byte is replaced by 3.
  EXPECT_EQ(page->OnF8Down(nullptr, g_zet_parent_msg, 0x10003), 1);
  EXPECT_EQ(page->Info().m_nOptions, 0x00030003);  // period 3, layout 3 with the old high byte
  page->Set(0x69, 0x45000006);
  // Asked before the key is pressed, because the press rewrites the options and the expected value
  // must not come from the changed ones.
  const short next = page->GetNextPeriod(-1);
  EXPECT_EQ(page->OnF8Down(nullptr, 1234, 3), 1);  // not the parent message: the next period
  // The cast to uint16_t keeps a negative period from spreading its sign bits over the layout
  // half. The old high byte 0x45 stays and the layout byte becomes 3.
  EXPECT_EQ(page->Info().m_nOptions, (int)(0x45030000u | (uint16_t)next));
  page->Set(0x69, 0x00000007);
  EXPECT_EQ(page->OnF7Down(nullptr, 5, 5), 1);
  EXPECT_EQ(page->Info().m_nOptions, 0x00030005);
  page->Set(0x69, 0x00000007);
  const short previous = page->GetPreviousPeriod(-1);
  // The same last argument as in the press before, but with 4 in front of it F7 ignores the 5 and
  // steps back one period.
  EXPECT_EQ(page->OnF7Down(nullptr, 4, 5), 1);
  EXPECT_EQ(page->Info().m_nOptions, (int)(0x00030000u | (uint16_t)previous));
  // F7 on a trend page: the minute K-line; on a multi view the layout is 1.
  page->multi = 1;
  page->Set(0x60, 0x00002230);
  EXPECT_EQ(page->OnF7Down(nullptr, 0, 0), 1);
  EXPECT_EQ(page->Info().m_nPageType, 0x69);
  // From 0x00002230 the second byte 0x22 is kept, the low byte 0x30 becomes period 1 and the
  // layout byte becomes 1.
  EXPECT_EQ(page->Info().m_nOptions, 0x00012201);
  // F8 on a trend page is F5; without an instrument F8 changes nothing worth a rebuild.
  page->multi = 0;
  page->Set(0x60, 0x00002230);
  EXPECT_EQ(page->OnF8Down(nullptr, 0, 0), 1);
  EXPECT_EQ(page->Info().m_nOptions, 0x00002206);
  page->stock = nullptr;
  page->Set(0x69, 6);
  EXPECT_EQ(page->OnF8Down(nullptr, g_zet_parent_msg, 2), 0);
  // Without a stock F7 still answers 1 where F8 answers 0, so the two keys cannot share one check.
  EXPECT_EQ(page->OnF7Down(nullptr, 2, 2), 1);
}

TEST_F(KeyFunctions, IndexPagingCyclesBothWaysAndSkipsTheLeadingPages) {
  // Collects the type after each press and not the starting one, so a walk that closes its cycle
  // ends with the value it began with.
  auto walk = [&](int start, bool down, int steps) {
    page->Set(start);
    std::vector<int> seen;
    for (int i = 0; i < steps; ++i) {
      EXPECT_EQ(down ? page->OnPageDown(nullptr) : page->OnPageUp(nullptr), 1);
      seen.push_back(page->Info().m_nPageType);
    }
    return seen;
  };
  // The cycle has eleven pages and the twelfth step shows that it closes: down from 0x12 the first
  // and last entries are both 0x13. Between 0x11 and 0x13 the start page 0x12 is passed over, as
  // 0x1B is between 0x1A and 0x1C.
  EXPECT_EQ(walk(0x12, true, 12), (std::vector<int>{0x13, 0x14, 0x18, 0x19, 0x1A, 0x1C, 0x1D, 0x21, 0x22, 0x10, 0x11, 0x13}));
  EXPECT_EQ(walk(0x1B, false, 12), (std::vector<int>{0x1A, 0x19, 0x18, 0x14, 0x13, 0x11, 0x10, 0x22, 0x21, 0x1D, 0x1C, 0x1A}));
  page->Set(0x12);
  page->OnPageDown(nullptr);
  EXPECT_EQ(page->Info().GetCode(), "1A0002");  // the instrument of the new page type
  // Types outside the index cycle answer 0 and keep their type.
  for (int type : {0x82, 0x99, 0x69, 0x60}) {
    page->Set(type);
    EXPECT_EQ(page->OnPageDown(nullptr), 0) << type;
    EXPECT_EQ(page->Info().m_nPageType, type);
  }
  page->Set(0x110);
  // A host page answers 1 to the paging keys, while Home on a 0x69 page answers 0.
  EXPECT_EQ(page->OnPageUp(nullptr), 1);
  EXPECT_EQ(page->OnEnd(nullptr), 1);
  page->Set(0x69);
  EXPECT_EQ(page->OnHome(nullptr), 0);
}

TEST_F(KeyFunctions, SlashAndDotCycleTheIndexKindsOfTheMarket) {
  struct Case {
    int type;
    short market;
    bool slash;
    int want;  // -1: unchanged, result 0
  };
  // Slash steps forward and dot steps back, wrapping at the ends: in market 0x1100 0x17 goes to
  // 0x11 by slash and 0x11 to 0x17 by dot. The type must fit the market, so 0x11 moves with 0x1100
  // but not with 0x1200 or 0x1300.
  const Case cases[] = {
      {0x11, 0x1100, true, 0x12}, {0x17, 0x1101, true, 0x11}, {0x11, 0x1100, false, 0x17},
      {0x1A, 0x1200, true, 0x1B}, {0x1A, 0x1201, false, 0x20}, {0x13, 0x1100, true, -1},
      {0x11, 0x1300, true, -1},   {0x11, 0x1200, true, -1},    {0x69, 0x1100, true, -1},
  };
  for (const Case& c : cases) {
    page->Set(c.type);
    page->Info().m_nMarket = c.market;
    const int result = c.slash ? page->OnDivideDown(nullptr) : page->OnDotDown(page);
    EXPECT_EQ(result, c.want == -1 ? 0 : 1) << std::hex << c.type << " " << c.market;
    EXPECT_EQ(page->Info().m_nPageType, c.want == -1 ? c.type : c.want) << std::hex << c.type << " " << c.market;
  }
  // '.' needs the page it is for.
  page->Set(0x11);
  page->Info().m_nMarket = 0x1100;
  EXPECT_EQ(page->OnDotDown(nullptr), 0);
}

TEST_F(KeyFunctions, DetailTypesStayWithinWhatTheInstrumentHas) {
  const int indexTypes[] = {0x65, 0x66, 0x67};
  const int stockTypes[] = {0x61, 0x62, 0x63, 0x65, 0x68};
  for (short market : {(short)0x1100, (short)0x1101}) {
    const bool isIndex = market == 0x1100;
    for (int key : {kr::quote::kDetailKeyF1, kr::quote::kDetailKeyF2, 0}) {
      // The sweep runs past the known types on both sides, so unknown ones must also land on a
      // type the instrument has.
      for (int type = 0; type <= 0x120; ++type) {
        PageViewInfo info;
        info.m_nPageType = type;
        info.m_nMarket = market;
        const int result = kr::quote::MapDetailPageType(&info, key);
        // 0x90 is refused with any of the three keys and keeps its type, so the checks below do
        // not apply to it.
        if (type == 0x90) {
          EXPECT_EQ(result, 0);
          EXPECT_EQ(info.m_nPageType, 0x90);
          continue;
        }
        EXPECT_EQ(result, 1);
        const int t = info.m_nPageType;
        bool allowed = false;
        for (int a : isIndex ? std::vector<int>(indexTypes, indexTypes + 3) : std::vector<int>(stockTypes, stockTypes + 5))
          allowed |= a == t;
        EXPECT_TRUE(allowed) << std::hex << market << " key " << key << " type " << type << " -> " << t;
        // Mapping the result once more with key 0 must change nothing; otherwise a detail page
        // would wander each time it is mapped again.
        PageViewInfo again = info;
        kr::quote::MapDetailPageType(&again, 0);
        EXPECT_EQ(again.m_nPageType, t) << "a detail type is kept as it is";
      }
    }
  }
  struct Case {
    int type;
    short market;
    int key;
    int want;
  };
  // The key picks the page and the market corrects it. With 0x70 a 0x60 page gives 0x61 for a
  // stock but 0x66 for an index, while 0x69 and 0x24 give 0x65. With key 0 only a type the
  // instrument lacks is moved: 0x66 on a stock becomes 0x61 and 0x62 on an index becomes 0x67.
  const Case cases[] = {
      {0x69, 0x1101, 0x70, 0x65}, {0x24, 0x1100, 0x70, 0x65}, {0x60, 0x1101, 0x70, 0x61}, {0x60, 0x1100, 0x70, 0x66},
      {0x60, 0x1101, 0x71, 0x62}, {0x65, 0x1100, 0x71, 0x67}, {0x64, 0x1100, 0, 0x66},    {0x62, 0x1100, 0, 0x67},
      {0x66, 0x1101, 0, 0x61},    {0x67, 0x1101, 0, 0x62},    {0x68, 0x1101, 0, 0x68},    {0x82, 0x1100, 0, 0x66},
  };
  for (const Case& c : cases) {
    PageViewInfo info;
    info.m_nPageType = c.type;
    info.m_nMarket = c.market;
    kr::quote::MapDetailPageType(&info, c.key);
    EXPECT_EQ(info.m_nPageType, c.want) << std::hex << c.type << " " << c.market << " " << c.key;
  }
  EXPECT_EQ(kr::quote::MapDetailPageType(nullptr, 0x70), 0);
}

TEST_F(KeyFunctions, F1ShowsTheDetailPageAndF6TheOwnBlock) {
  page->Set(0x69, 6);
  page->stock = share;
  EXPECT_EQ(page->OnF1Down(page), 0x400);
  ASSERT_EQ(page->shown.size(), 1u);
  EXPECT_EQ(page->shown[0].viewType, 26023);
  // The same step as the 0x69 case with key 0x70 in the mapping test.
  EXPECT_EQ(page->shown[0].info.m_nPageType, 0x65);
  EXPECT_EQ(page->shown[0].info.GetCode(), "600000");
  // The page's market is set to 0x1101 so that the 0x1102 of the shown block must come from F6
  // itself.
  page->Info().m_nMarket = 0x1101;
  EXPECT_EQ(page->OnF6Down(nullptr), 0x400);
  ASSERT_EQ(page->shown.size(), 2u);
  const PageViewInfo& own = page->shown[1].info;
  EXPECT_EQ(own.m_nPageType, 0x82);
  EXPECT_EQ(own.m_nOptions, 0x8300);
  EXPECT_EQ(own.m_nMarket, 0x1102);
  EXPECT_EQ(own.GetBlockName(), "自选板块");
  EXPECT_EQ(page->Info().m_nPageType, 0x69) << "F6 shows a copy";
}

TEST_F(KeyFunctions, F3AndF4OpenTheLeadingIndexPages) {
  page->Set(0x69);
  page->stock = share;
  EXPECT_EQ(page->OnF3Down(nullptr), 1);
  EXPECT_EQ(page->Info().m_nPageType, 0x12);
  EXPECT_EQ(page->Info().GetCode(), "1A0001");
  // Pressed on the page F3 has just left, so F4 must also work from another lead page and change
  // the market with the type.
  EXPECT_EQ(page->OnF4Down(nullptr), 1);
  EXPECT_EQ(page->Info().m_nPageType, 0x1B);
  EXPECT_EQ(page->Info().m_nMarket, 0x1200);
  // Type 1 has no lead page to go to: the key answers 0 and leaves the type.
  page->Set(1);
  EXPECT_EQ(page->OnF3Down(nullptr), 0);
  EXPECT_EQ(page->Info().m_nPageType, 1);
}

TEST_F(KeyFunctions, ShowStockPageByPageTypeAndMode) {
  struct Case {
    int type;
    int mode;
    bool indexStock;
    int wantType;
    // 9 means the starting options were kept; 0x30 goes with the cases where the page is switched
    // to a trend or index page.
    int wantOptions;
    bool codeIn;
  };
  const long indexPage = CStockManager::GetPageTypeFromCode(&index->m_stockCode);
  const Case cases[] = {
      {0x69, 1, false, 0x69, 9, true},        {0x24, 0, true, 0x24, 9, true},
      {0x60, 1, true, 0x60, 9, false},        {0x60, 0, true, (int)indexPage, 0x30, true},
      {0x60, 0, false, 0x60, 9, true},        {0x12, 1, false, 0x12, 9, false},
      {0x12, 0, false, 0x60, 0x30, true},     {0x28, 1, true, (int)indexPage, 0x30, true},
      {0xA1, 1, false, 0xA1, 9, false},       {0xA1, 0, false, 0xA1, 9, true},
      {-3, 2, false, -3, 9, false},           {0, 1, false, 0x60, 0x30, true},
      {0x82, 1, true, 0x60, 0x30, true},
  };
  CKqView::StockArray list;
  list.Add(share);
  for (const Case& c : cases) {
    page->Set(c.type, 9);
    // A filler code no stock has, so the comparison below tells whether the call wrote the stock's
    // code or left the description alone.
    std::memcpy(page->Info().m_szCode, "XXXXXX", 6);
    page->shown.clear();
    page->requests = 0;
    StockUserInfo* stock = c.indexStock ? index : share;
    // The mode travels in the upper half of the argument, and the 1 in the lower half asks for
    // data. Mode 1 on 0x60 leaves the old code in place, while mode 0 writes the new one.
    EXPECT_EQ(page->ShowStockPage(stock, (c.mode << 16) | 1, &list), 1);
    EXPECT_EQ(page->Info().m_nPageType, c.wantType) << std::hex << c.type << " mode " << c.mode;
    EXPECT_EQ(page->Info().m_nOptions, c.wantOptions) << std::hex << c.type << " mode " << c.mode;
    EXPECT_EQ(page->Info().GetCode() == stock->GetCode(), c.codeIn) << std::hex << c.type << " mode " << c.mode;
    ASSERT_EQ(page->shown.size(), 1u);
    EXPECT_EQ(page->shown[0].how, "rebuild");
    EXPECT_EQ(page->requests, 1);
  }
  EXPECT_EQ(page->ShowStockPage(nullptr, 1, nullptr), 0);
  page->requests = 0;
  page->ShowStockPage(share, 0x10000, nullptr);
  EXPECT_EQ(page->requests, 0) << "no data asked with the low half 0";
}

TEST_F(KeyFunctions, TheWheelPagesChartsByWholeNotches) {
  page->SetType(CKqView::PageKLine);
  auto keysFor = [&](short delta) {
    page->keys.clear();
    // Pending messages are handled before the list is read, so keys that were posted are counted
    // too.
    page->OnMouseWheel(0xF000, delta, CPoint(10, 10));
    kr::test::PumpPending();
    return page->keys;
  };
  // A notch is 120: 240 gives two page-up keys, 100 is less than one notch and gives none, and
  // -360 gives three page-down keys.
  EXPECT_EQ(keysFor(240), (std::vector<UINT>{VK_PRIOR, VK_PRIOR}));
  EXPECT_EQ(keysFor(100), std::vector<UINT>{});
  EXPECT_EQ(keysFor(-360), (std::vector<UINT>{VK_NEXT, VK_NEXT, VK_NEXT}));
  page->SetType(CKqView::PageNone);
  EXPECT_EQ(keysFor(240), std::vector<UINT>{}) << "a page without a chart or a table does not page";
}

}  // namespace
}  // namespace cutpagetest
