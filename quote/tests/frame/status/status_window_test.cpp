// The status line: the configured sets, the index line's texts by market, the breadth trend,
// the items as drawn, and the window in its bar with its timers, blink, clock, keep-alive and
// menus; a capture of the line is looked at.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <ZetMenu.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "evalcore/records.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/status/KqStatusWnd.h"
#include "frame/status/StatusBarHost.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/recording_dc.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "net/CommSend.h"

namespace {

// Copies the text into a std::string so that expectations compare characters, and whole vectors of
// texts can be compared at once.
std::string S(const CString& s) { return std::string((LPCSTR)s); }

// The key starts zeroed, so a code shorter than six characters, such as 2A01, leaves no random
// bytes behind it.
CodeInfo Code(short type, const char* code) {
  CodeInfo c{};
  c.m_marketType = type;
  StoreFixedText(c.m_code, code, 6);
  return c;
}

// Builds the raw value block that UpdateIndexItems reads: price at offset 0, volume at 4, amount
// at 8, and zeros up to 24 bytes. Prices are integers in the market's units; with the fixture's
// 1000 units, 3000000 stands for 3000.00.
struct Values {
  char bytes[24] = {};
  Values(int32_t price, uint32_t volume, float amount) {
    memcpy(bytes, &price, 4);
    memcpy(bytes + 4, &volume, 4);
    memcpy(bytes + 8, &amount, 4);
  }
};

// The sections One, Two and Three are the three groups of the line, and the key number is the set.
// Each value is a code, a semicolon and the market type in hex. The old file is deleted first so
// that keys left by an earlier run cannot fill sets that the tests expect to be empty.
void WriteUserIndex(const char* three) {
  const CString file = CKqFilePath::GetPath(4) + "UserIndex.ini";
  ::DeleteFileA(file);
  ::WritePrivateProfileStringA("Config", "Delay", "0", file);
  ::WritePrivateProfileStringA("Config", "IdxThree", three, file);
  ::WritePrivateProfileStringA("One", "0", "1A0001;1100", file);
  ::WritePrivateProfileStringA("Two", "0", "2A01;1200", file);
  ::WritePrivateProfileStringA("Three", "0", "600000;1101", file);
  ::WritePrivateProfileStringA("One", "1", "EURUSD;8000", file);
  ::WritePrivateProfileStringA("Two", "1", "USDJPY;8000", file);
  ::WritePrivateProfileStringA("Three", "1", "600036", file);  // no market: stays empty
}

class StatusModelTest : public ::testing::Test {
 protected:
  // The file is written before the set is constructed, since the set takes its entries from it at
  // that point. The stored prices given here are the bases for every change and percentage
  // expected later: 2990000 for 1A0001, for example, makes 3000000 a rise of 10.00.
  void SetUp() override {
    using sysbench_test::Kind;
    sysbench_test::AddMarket(0x1100, 20260105, {Kind{0x1100, "指数", 1000}, Kind{0x1101, "A股", 1000}},
                             {{0x1100, "1A0001", "上证指数", 2990000}, {0x1101, "600000", "浦发银行", 10000}});
    sysbench_test::AddMarket(0x1200, 20260105, {Kind{0x1200, "指数", 1000}}, {{0x1200, "2A01", "深证成指", 9000000}});
    sysbench_test::AddMarket((short)0x8000, 20260105, {Kind{(short)0x8000, "外汇", 1000}},
                             {{(short)0x8000, "EURUSD", "欧元美元", 12000000}, {(short)0x8000, "USDJPY", "美元日元", 9870}});
    WriteUserIndex("1");
    SetUserIndexSet(new UserIndexSet(1));
  }
  // The fixture made the set with new and so deletes it here, then clears the global pointer so
  // that nothing can reach the freed set before the next SetUp.
  void TearDown() override {
    FreeIndexItems();
    delete GetUserIndexSet();
    SetUserIndexSet(nullptr);
    CStockManager::FreeStock();
  }
  // The items lie in one flat array, five to a group in the order name, price, change, percent,
  // amount. Group 2 therefore starts at item 10.
  static std::vector<std::string> Texts(int group) {
    std::vector<std::string> out;
    CDrawIndexArray* items = GetIndexItems();
    for (int k = 0; k < 5; ++k) out.push_back(S(items->GetAt(5 * group + k)->m_strText));
    return out;
  }
};

TEST_F(StatusModelTest, TheFileFillsTheGroupsOfEachSet) {
  UserIndexSet* set = GetUserIndexSet();
  EXPECT_EQ(set->m_nDelay, 0);
  EXPECT_EQ(set->m_bThree, 1);
  // Entry takes the group first and the set second: Entry(2, 1) is key 1 of section Three, not the
  // third set.
  EXPECT_EQ(S(set->Entry(0, 0).m_stock.GetCode()), "1A0001");
  EXPECT_EQ(set->Entry(0, 0).m_stock.m_stockCode.m_marketType, 0x1100);
  // The market type is a signed short, so 0x8000 is stored as -32768; without the cast it would
  // never equal the positive constant.
  EXPECT_EQ((unsigned short)set->Entry(1, 1).m_stock.m_stockCode.m_marketType, 0x8000);
  EXPECT_EQ(S(set->Entry(2, 1).m_stock.GetCode()), "600036") << "the code is kept";
  EXPECT_TRUE(set->Entry(2, 1).IsEmpty()) << "without a market the entry counts as empty";
  CArray<StockUserInfo*, StockUserInfo*> codes;
  // Five are three from set 0 and two from set 1; 600036 is left out because it has no market.
  // Index 3 is thus the first code of set 1.
  EXPECT_EQ(set->CollectCodes(codes), 5);
  EXPECT_EQ(S(codes[3]->GetCode()), "EURUSD") << "set by set, group 0 first";
}

// Each instrument's price, change, percent (or volume) and amount by its market, with the
// sign character first; amounts are yuan, so 2,500,000,000 of an index is 25亿.
TEST_F(StatusModelTest, TheIndexLineWritesEachMarketsValues) {
  // Changes are measured against the fixture's stored prices: 9000 against 10000 is -1.00 and
  // -10.00%. A price of 0 counts as no trade yet, so it shows "=" and no percentage rather than a
  // fall of 100%. Amounts switch to 万 from 10000 on, which is why 9999 is written out in full, and
  // the currency pairs leave the amount blank.
  const struct {
    CodeInfo code;
    int group;
    Values values;
    std::vector<std::string> texts;
  } cases[] = {
      {Code((short)0x8000, "EURUSD"), 0, {12345600, 0, 0},
       {" 欧元美元", "+12346 ", "+345.60", "+2.88%", " "}},
      {Code((short)0x8000, "USDJPY"), 1, {9870, 0, 0}, {" 美元日元", "=9.8700 ", "=0.00", "=－", " "}},
      {Code(0x1100, "1A0001"), 0, {3000000, 0, 2500000000.0f},
       {" 上证指数", "+3000.00 ", "+10.00", "+0.33%", " 25亿"}},
      {Code(0x1101, "600000"), 2, {9000, 0, 50000.0f}, {" 浦发银行", "-9.00 ", "-1.00", "-10.00%", " 额：5万"}},
      {Code(0x1101, "600000"), 2, {10500, 0, 9999.0f}, {" 浦发银行", "+10.50 ", "+0.50", "+5.00%", " 额：9999"}},
      {Code(0x1101, "600000"), 2, {0, 0, 0.0f}, {" 浦发银行", "=0.00 ", "=0.00", "=－", " 额：0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts[1]);
    // The group is found from the key alone: EURUSD belongs to set 1, yet it is written to group 0
    // without a ShowSet call first. The cases for group 0 therefore overwrite each other, and the
    // 1A0001 row is the last to do so.
    UpdateIndexItems(&c.code, c.values.bytes);
    EXPECT_EQ(Texts(c.group), c.texts);
  }
  // Null values show the stored ones again; an unknown or empty key changes nothing.
  UpdateIndexItems(&cases[2].code, nullptr);
  EXPECT_EQ(Texts(0), cases[2].texts);
  // The first key has a valid market but is in no set; the second has a configured code but market
  // type 0, which makes it empty however good its code is.
  const CodeInfo unknown = Code(0x1101, "999999"), empty = Code(0, "600000");
  UpdateIndexItems(&unknown, cases[0].values.bytes);
  UpdateIndexItems(&empty, cases[0].values.bytes);
  UpdateIndexItems(nullptr, cases[0].values.bytes);
  EXPECT_EQ(Texts(0), cases[2].texts);
}

// There are six sets, 0 to 5, and sets without entries are stepped through like the others. A
// negative argument of whatever size means one step forward, so -7 moves from 4 to 5, while 0 or
// more jumps straight to that set. The callback runs only for filled entries and may be null.
TEST_F(StatusModelTest, TheRotationStepsThroughTheSetsAndAnEmptyEntryKeepsTheLastShown) {
  UserIndexSet* set = GetUserIndexSet();
  std::vector<std::string> shown;
  auto record = [&](const CodeInfo& c) { shown.push_back(S(c.GetCode())); };
  set->ShowSet(-1, record);
  EXPECT_EQ(set->m_nCurrent, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"EURUSD", "USDJPY"})) << "group 2 of set 1 is empty";
  for (int i = 0; i < 5; ++i) set->ShowSet(-1, nullptr);
  EXPECT_EQ(set->m_nCurrent, 0) << "after set 5 comes set 0";
  set->ShowSet(4, nullptr);
  EXPECT_EQ(set->m_nCurrent, 4);
  set->ShowSet(-7, nullptr);
  EXPECT_EQ(set->m_nCurrent, 5);
}

// With the first counter below the second, the third is compared with its previous value: up gives
// 5, down 4, equal 6. Otherwise, equality included, the second is compared with its previous
// value: up gives 1, down 2, equal 3.
TEST(StatusBreadth, TrendCodesAndUnchangedCountersKeepTheHistory) {
  const struct {
    int c1, c2, c3, p2, p3, code;
  } cases[] = {{1, 5, 9, 0, 8, 5}, {1, 5, 7, 0, 8, 4}, {1, 5, 8, 0, 8, 6},
               {5, 5, 0, 4, 0, 1}, {6, 5, 0, 6, 0, 2}, {6, 5, 0, 5, 0, 3}};
  for (const auto& c : cases) EXPECT_EQ(TrendDirection(c.c1, c.c2, c.c3, c.p2, c.p3), c.code);
  // A total of 0 must give width 0 instead of a division by zero; it is what a market without any
  // counts yet would pass. Otherwise the part is scaled: 500 x 54 / 1000 = 27.
  EXPECT_EQ(ScaleToWidth(0, 5, 54), 0);
  EXPECT_EQ(ScaleToWidth(1000, 500, 54), 27);
  EXPECT_EQ(TrendArrowOffset(6), 30);

  BreadthState a, b;
  // The counters that drive the trend are array places 2 to 4, here 10, 20 and 30; places 0 and 1
  // are the rising and falling numbers. So 10 is below 20 and 30 is above the initial 0, which
  // gives code 5. The second array changes only places 0 and 1 and must be refused as old news.
  const WORD first[6] = {600, 300, 10, 20, 30, 1000}, same[6] = {700, 200, 10, 20, 30, 1000};
  ASSERT_TRUE(ApplyBreadth(a, b, first, first));
  EXPECT_EQ(a.rising, 600);
  EXPECT_EQ(a.trend[7], 5) << "counter 1 below counter 2, counter 3 up";
  EXPECT_EQ(a.trend[6], 3);
  EXPECT_FALSE(ApplyBreadth(a, b, same, same)) << "counters 1 to 3 unchanged";
  EXPECT_EQ(a.rising, 600) << "nothing taken";
  const WORD later[6] = {650, 250, 30, 25, 30, 1000};
  // One exchange with new counters is enough for the pair to be taken, although the other repeats
  // its old ones. Now 30 is not below 25, and 25 is above the previous 20, hence code 1 in the
  // newest place, trend[7].
  ASSERT_TRUE(ApplyBreadth(a, b, later, first));
  EXPECT_EQ(a.trend[7], 1);
  EXPECT_EQ(a.trend[6], 5) << "the history moved toward the oldest";
  EXPECT_EQ(a.prev2, 20);
}

// The line as drawn: fixed 300-pixel groups, the index names in their change's colour,
// two groups unless three are asked for.
TEST_F(StatusModelTest, DrawingPlacesTheGroupsAndColoursTheIndexNames) {
  const CodeInfo sh = Code(0x1100, "1A0001"), sz = Code(0x1200, "2A01"), pf = Code(0x1101, "600000");
  // Against the stored 2990000 and 9000000 these prices make one index rise and the other fall, so
  // both colours appear in the same drawing.
  UpdateIndexItems(&sh, Values(3000000, 0, 2.5e9f).bytes);
  UpdateIndexItems(&sz, Values(8000000, 0, 1e9f).bytes);
  UpdateIndexItems(&pf, Values(10500, 0, 9999).bytes);
  for (int three : {1, 0}) {
    SCOPED_TRACE(three);
    GetUserIndexSet()->m_bThree = (BYTE)three;
    kr::gdi::RecordingDC rec(1000, 30);
    CDC dc;
    dc.Attach(rec.hdc());
    dc.SelectObject(GetStatusFont());
    CRect rc(100, 0, 900, 22);
    CKqStatusWnd::DrawIndexItems(&dc, rc, 0);
    // The device context belongs to the recorder. Without Detach the CDC would delete it as well,
    // and could not be attached to the ticker's recorder below.
    dc.Detach();
    std::vector<kr::gdi::RecordedCall> texts = rec.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), three ? 15u : 10u);
    EXPECT_EQ(texts[0].text, "上证指数") << "the first character is the sign's place";
    EXPECT_EQ(texts[0].ints[0], 103) << "three pixels in";
    EXPECT_EQ(texts[0].textColor, RGB(255, 0, 0)) << "上证指数 rose";
    EXPECT_EQ(texts[5].text, "深证成指");
    // Group 0 is indented by 3 pixels and the later groups by 5: 100 + 300 + 5 = 405.
    EXPECT_EQ(texts[5].ints[0], 405) << "group 1 starts 300 pixels on";
    EXPECT_EQ(texts[5].textColor, RGB(0, 255, 0)) << "深证成指 fell";
    EXPECT_EQ(texts[7].textColor, RGB(0, 128, 0)) << "a falling change";
    // s_nGroupStart[n] is the left edge of group n + 1; group 0 needs no entry because it starts
    // at the rectangle's left. Both edges are set even when only two groups are drawn.
    EXPECT_EQ(CKqStatusWnd::s_nGroupStart[0], 400);
    EXPECT_EQ(CKqStatusWnd::s_nGroupStart[1], 700);
    if (three) { EXPECT_EQ(texts[10].ints[0], 705); }
    // Drawn for the ticker: the positions run on, and the end comes back.
    kr::gdi::RecordingDC ticker(1000, 30);
    dc.Attach(ticker.hdc());
    CRect band(0, 0, 900, 22);
    CKqStatusWnd::DrawIndexItems(&dc, band, 1);
    dc.Detach();
    std::vector<kr::gdi::RecordedCall> run = ticker.CallsNamed("DrawText");
    EXPECT_LT(run[5].ints[0], 300) << "no fixed groups";
    EXPECT_GT(band.left, run.back().ints[0]);
  }
}

// ---- the window ------------------------------------------------------------------------------
class SendingChild : public CKqChildFrame {
 public:
  // Holds a copy of the bytes, so a test can check them after the sender's buffer is gone.
  struct Sent {
    std::vector<char> bytes;
    int flags;
    long server;
  };
  std::vector<Sent> sent;
  std::vector<std::string> opened;  // the keys of "Compile Drag Data" 4096
  void SendData(void* data, int length, int flags, long server) override {
    sent.push_back({std::vector<char>((char*)data, (char*)data + length), flags, server});
  }

 protected:
  // Only the drag message with w = 4096 and a key is caught and answered with 1; all other
  // messages go on to the base class, so the child still behaves as a real page. The cast keeps
  // market 0x8000 from printing as ffff8000, and %.6s stops after six characters, so a full-length
  // code needs no terminator.
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_DRAGDATA && w == 4096 && l) {
      const auto* key = reinterpret_cast<const KqCurKeyInfo*>(l);
      char text[16];
      snprintf(text, sizeof text, "%04x:%.6s", (unsigned short)key->m_nMarket, key->m_szCode);
      opened.push_back(text);
      return 1;
    }
    return CKqChildFrame::WindowProc(m, w, l);
  }
};

class StatusWindowTest : public StatusModelTest {
 protected:
  // The manual clock goes in before any window exists, so that the timers the status window starts
  // are measured on it. The pictures, markets and index set also have to be in place before
  // CreateStatusBar, because the window works from them once it is created.
  void SetUp() override {
    kr::SetProcessClock(&clock);
    for (const char* name : {"icon_logo.bmp", "icon_alarm.bmp", "icon_onlineflag.bmp", "icon_help.bmp"}) {
      ::CreateDirectoryA(CKqFilePath::GetPath(24), nullptr);
      ::CopyFileA(CString(KR_SOURCE_DIR) + "/quote/program/Images/" + name, CKqFilePath::GetPath(24) + name, FALSE);
    }
    StatusModelTest::SetUp();
    GetUserIndexSet()->m_bThree = 0;
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 500)));
    app.m_pMainWnd = main;
    ASSERT_EQ(CreateStatusBar(main), 1);
    status = CKqStatusWnd::Instance();
    ASSERT_NE(status, nullptr);
    kr::test::PumpPending();
  }
  // The application lets go of the main window first, since MFC posts a quit message when the
  // thread's main window is destroyed. The frame is not deleted here: MFC frame windows delete
  // themselves. The index set is freed only after the windows that use it are gone, and the
  // process clock is reset last because the fixture's clock is about to end.
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    kr::test::PumpPending();
    StatusModelTest::TearDown();
    kr::SetProcessClock(nullptr);
  }
  // Moving the clock sends nothing by itself; the timers that have come due are delivered while
  // the messages are pumped.
  void Tick(uint64_t ms) {
    clock.Advance(ms);
    kr::test::PumpPending();
  }
  // The child is made active because the status window's keep-alives and opened instruments are
  // expected at the active page. The frame owns it, so the returned pointer must not be deleted.
  SendingChild* OpenChild() {
    auto* child = new SendingChild;
    EXPECT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                              main));
    main->MDIActivate(child);
    kr::test::PumpPending();
    return child;
  }

  kr::ManualClock clock;
  CWinApp app;
  CMDIFrameWnd* main = nullptr;
  CKqStatusWnd* status = nullptr;
};

TEST_F(StatusWindowTest, TheBarHoldsTheWindowAndFillsTheRequestHooks) {
  CWnd* bar = main->GetDlgItem(4099);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(status->GetParent(), bar);
  EXPECT_EQ(status->GetDlgCtrlID(), 1001);
  EXPECT_EQ(GetStatusWnd(), status);
  CRect frame, barRect;
  main->GetClientRect(&frame);
  bar->GetWindowRect(&barRect);
  main->ScreenToClient(&barRect);
  EXPECT_EQ(barRect.bottom, frame.bottom) << "docked at the bottom";
  CSize letter;
  {
    // The bar's height follows the status font, so the letter has to be measured with that font
    // selected and not with the context's default one.
    CClientDC dc(status);
    dc.SelectObject(GetStatusFont());
    letter = dc.GetTextExtent("A", 1);
  }
  EXPECT_EQ(barRect.Height(), letter.cy + 8) << "the bar takes the text's height";
  char title[32] = {};
  status->GetWindowText(title, sizeof title);
  EXPECT_EQ(std::string(title), "离线状态");

  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  // Each request is a heap array handed over to the caller, which is why the test ends with
  // delete[]. The count of 3 covers 1A0001, 2A01 and 600000; the two currency pairs of set 1 are
  // not asked for here.
  ASSERT_GE(BuildStatusRequests(requests, lengths), 1);
  const auto* ask = reinterpret_cast<const AskData*>(requests[0]);
  EXPECT_EQ(ask->m_type, 0x0A02);
  EXPECT_EQ(ask->m_count, 3) << "the quote server's instruments of the sets";
  for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
}

TEST_F(StatusWindowTest, RotationBlinkAndClockRunOnTheirTimers) {
  UserIndexSet* set = GetUserIndexSet();
  // The file's 0 was still 0 in the model test; it is the window that turns it into 2000 ms.
  EXPECT_EQ(set->m_nDelay, 2000) << "a delay below a second becomes two";
  Tick(1999);
  EXPECT_EQ(set->m_nCurrent, 0);
  Tick(1);
  EXPECT_EQ(set->m_nCurrent, 1);

  // A wParam of 0 starts the blinking and 1 stops it. The three ticks that follow add up to 2000
  // ms, exactly one more rotation, so a blink that restarted the rotation timer would be noticed.
  status->SendMessage(JW_USER_COMPILEDATA, 0, 0);
  EXPECT_EQ(status->m_bBlink, 1);
  Tick(500);
  EXPECT_EQ(status->m_bBlinkPhase, 1);
  Tick(500);
  EXPECT_EQ(status->m_bBlinkPhase, 0);
  Tick(1000);
  EXPECT_EQ(set->m_nCurrent, 2) << "the blink leaves the rotation running";
  status->SendMessage(JW_USER_COMPILEDATA, 1, 0);
  EXPECT_EQ(status->m_bBlink, 0);
  EXPECT_EQ(status->m_nBlinkTimer, 0u);

  // 2026-01-01 12:34:56 local time from the server; the clock runs on from it.
  struct tm when {};
  when.tm_year = 126, when.tm_mon = 0, when.tm_mday = 1, when.tm_hour = 12, when.tm_min = 34, when.tm_sec = 56;
  status->SetServerTime(mktime(&when));
  Tick(1000);
  EXPECT_EQ(S(status->m_strTime), "12:34:57");

  // The index dialog's OK: a new delay starts again from set 0; below a second stops the
  // rotation and shows set 0 at once. Its right click asks only with [Env] EditIdx.
  status->ApplyIndexSettings(3);
  Tick(2999);
  // After a new delay the current set is held below zero, so the ordinary step forward at the
  // first expiry lands on set 0 and not on set 1.
  EXPECT_LT(set->m_nCurrent, 0);
  Tick(1);
  EXPECT_EQ(set->m_nCurrent, 0);
  Tick(3000);
  EXPECT_EQ(set->m_nCurrent, 1);
  // A static counter lets the replacement dialog below do without captures. It is set to 0
  // separately because the initialiser runs only once, even if the test is repeated in the same
  // process.
  static int asked = 0;
  asked = 0;
  auto& slot = kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::IndexUserDef];
  const auto realDialog = slot;
  slot = [](const kr::quote::ShellDialogArgs& args) {
    ++asked;
    const auto* bound = static_cast<const kr::quote::IndexBarBinding*>(args.data);
    // ASSERT_NE would not compile in a function that returns a value, so the null case is left by
    // hand before the pointers are used.
    EXPECT_NE(bound, nullptr);
    if (!bound) return (int)IDCANCEL;
    EXPECT_EQ(*bound->seconds, 3);
    EXPECT_EQ(*bound->show, 0);
    *bound->seconds = 0;
    return (int)IDOK;
  };
  const CPoint inIndex(status->m_rcIndex.left + 20, status->m_rcIndex.top + 8);
  status->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(inIndex.x, inIndex.y));
  EXPECT_EQ(asked, 0) << "not without EditIdx";
  ::WritePrivateProfileStringA("Env", "EditIdx", "1", CKqFilePath::GetPath(4) + "UIConfig.ini");
  status->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(inIndex.x, inIndex.y));
  ::WritePrivateProfileStringA("Env", nullptr, nullptr, CKqFilePath::GetPath(4) + "UIConfig.ini");
  // The hook table is shared by the whole process, so the real dialog is put back before the
  // results are checked.
  slot = realDialog;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(set->m_nCurrent, 0);
  EXPECT_EQ(status->m_nRotationTimer, 0u);
  Tick(10000);
  EXPECT_EQ(set->m_nCurrent, 0) << "no rotation any more";
}

TEST_F(StatusWindowTest, EverySixtiethTickSendsOneKeepAliveToTheQuoteServer) {
  SendingChild* child = OpenChild();
  // Each second is pumped on its own: Win32 merges timer messages that are still waiting, so one
  // jump of a minute could count as a single tick.
  for (int i = 0; i < 59; ++i) Tick(1000);
  EXPECT_TRUE(child->sent.empty());
  Tick(1000);
  ASSERT_EQ(child->sent.size(), 1u);
  const auto& s = child->sent[0];
  // The packet is a 2-byte type followed by 26 zero bytes, sent with flags 2 to server 1.
  ASSERT_EQ(s.bytes.size(), 28u);
  uint16_t type;
  memcpy(&type, s.bytes.data(), 2);
  EXPECT_EQ(type, 0x0103);
  EXPECT_EQ(std::count(s.bytes.begin() + 2, s.bytes.end(), 0), 26) << "all else zero";
  EXPECT_EQ(s.flags, 2);
  EXPECT_EQ(s.server, 1);
}

// A double click on a group opens its instrument of the shown set, or of an earlier set
// when the shown one has none there.
TEST_F(StatusWindowTest, ADoubleClickOpensTheGroupsInstrument) {
  SendingChild* child = OpenChild();
  ResetIndexItems(0);  // as the line's request does; the groups get their places when drawn
  // The group edges are static and may still hold another test's drawing, so the line is painted
  // once before they are used as click positions.
  status->Invalidate();
  status->UpdateWindow();
  kr::test::PumpPending();
  ASSERT_GT(CKqStatusWnd::s_nGroupStart[0], status->m_rcIndex.left);
  auto click = [&](int x) { status->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, status->m_rcIndex.top + 8)); };
  UserIndexSet* set = GetUserIndexSet();
  set->m_nCurrent = 0;
  click(CKqStatusWnd::s_nGroupStart[0] + 10);
  // Set 1 has EURUSD in group 0 but nothing usable in group 2, so the last of these clicks falls
  // back to 600000 from set 0.
  set->m_nCurrent = 1;
  click(status->m_rcIndex.left + 10);
  click(CKqStatusWnd::s_nGroupStart[1] + 2);
  EXPECT_EQ(child->opened, (std::vector<std::string>{"1200:2A01", "8000:EURUSD", "1101:600000"}));
  click(status->m_rcIndex.right + 50);
  EXPECT_EQ(child->opened.size(), 3u) << "outside the index line";
}

TEST_F(StatusWindowTest, TheLineShowsBreadthClockStripesAndLogo) {
  const CodeInfo sh = Code(0x1100, "1A0001"), sz = Code(0x1200, "2A01");
  UpdateIndexItems(&sh, Values(3000000, 0, 2.5e9f).bytes);
  UpdateIndexItems(&sz, Values(8000000, 0, 1e9f).bytes);
  // A 0x0A02 answer with both exchanges' records: 600 of 1000 up at A, 300 at B.
  std::vector<char> answer(20 + 2 * 32, 0);
  // The answer has a 20-byte head with the record count at offset 16, then 32 bytes per record:
  // the 8-byte key at its start and six 16-bit counters at offset 20. Two records make 84 bytes.
  const int16_t count = 2;
  memcpy(answer.data() + 16, &count, 2);
  const struct {
    CodeInfo code;
    WORD counters[6];
  } records[] = {{sh, {600, 300, 10, 20, 30, 1000}}, {sz, {300, 600, 10, 20, 30, 1000}}};
  for (int i = 0; i < 2; ++i) {
    memcpy(answer.data() + 20 + 32 * i, &records[i].code, 8);
    memcpy(answer.data() + 20 + 32 * i + 20, records[i].counters, 12);
  }
  status->UpdateMarketBreadth(answer.data(), (long)answer.size());
  EXPECT_EQ(status->m_breadth[0].rising, 600);
  EXPECT_EQ(status->m_breadth[1].falling, 600);
  status->SetTransferProgress(0.5f);
  Tick(1000);
  status->UpdateWindow();
  kr::test::PumpPending();

  CRect inMain;
  status->GetWindowRect(&inMain);
  CRect top;
  main->GetWindowRect(&top);
  // Pixels are read from the main window's surface, whose origin is the outer corner of its frame,
  // so the status window's screen position is made relative to that corner first.
  inMain.OffsetRect(-top.left, -top.top);
  auto pixel = [&](int x, int y) { return kr::test::SurfacePixel(main->m_hWnd, inMain.left + x, inMain.top + y); };
  const CRect& panel = status->m_rcBreadth;
  // Bar A: red for 54 x 600 / 1000 = 32 pixels, then white, then green.
  const int barA = panel.left + 4, barTop = panel.top + 2;
  // Green takes 54 x 300 / 1000 = 16 pixels at the right end, columns 38 to 53. Columns 32 to 37
  // stay white, and the checks fall on both sides of the red edge.
  EXPECT_EQ(pixel(barA + 1, barTop), RGB(255, 0, 0));
  EXPECT_EQ(pixel(barA + 31, barTop), RGB(255, 0, 0));
  EXPECT_EQ(pixel(barA + 33, barTop), RGB(255, 255, 255));
  EXPECT_EQ(pixel(barA + 53, barTop), RGB(0, 255, 0));
  // Half the clock cell striped red, the other half black.
  const CRect& clockCell = status->m_rcClock;
  // The window reaches 3 pixels above its bar, which hides that much of it.
  const int y = clockCell.top + 5;
  // Offsets 1 and 4 fall on a stripe and on the gap beside it; the third check lies beyond the
  // half that a progress of 0.5 fills.
  EXPECT_EQ(pixel(clockCell.left + 1, y), RGB(252, 82, 83));
  EXPECT_EQ(pixel(clockCell.left + 4, y), RGB(0, 0, 0));
  EXPECT_EQ(pixel(clockCell.right - 3, y), RGB(0, 0, 0));
  const std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(main->m_hWnd, (dir + "/status_line_unit.png").c_str()));
}

TEST(StatusMenus, CopyingKeepsTheTreeAndLeavesFuturesOutOfOwnMenus) {
  CMenu source;
  source.CreatePopupMenu();
  source.AppendMenu(MF_STRING, 11, "股票");
  source.AppendMenu(MF_STRING, 12, "商品期货");
  source.AppendMenu(MF_SEPARATOR);
  CMenu sub;
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 21, "指数");
  sub.AppendMenu(MF_STRING, 22, "股指期货");
  // Detach hands the submenu to its parent, which destroys it along with itself; otherwise the
  // local CMenu would destroy it too.
  source.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "更多");
  CMenu futures;
  futures.CreatePopupMenu();
  futures.AppendMenu(MF_STRING, 31, "铜");
  source.AppendMenu(MF_POPUP, (UINT_PTR)futures.Detach(), "期货");

  auto texts = [](CMenu* m) {
    std::vector<std::string> out;
    for (int i = 0; i < m->GetMenuItemCount(); ++i) {
      CString t;
      // Items are read by position because separators and submenus have no command id to look them
      // up by. A separator gives an empty text.
      m->GetMenuString(i, t, MF_BYPOSITION);
      out.push_back(m->GetSubMenu(i) ? "[" + S(t) + "]" : S(t));
    }
    return out;
  };
  {
    CZetMenu own;
    own.CreatePopupMenu();
    CArray<CMenu*, CMenu*> items;
    // The target's class decides: a CZetMenu loses every entry whose text contains 期货, at each
    // level and with its whole submenu, while the plain CMenu below receives them all. The array
    // collects the submenu objects made during the copy, which the caller has to delete.
    EXPECT_EQ(CopyMenuItems(items, &own, &source, -1, 0), 1);
    EXPECT_EQ(texts(&own), (std::vector<std::string>{"股票", "", "[更多]"}));
    EXPECT_EQ(texts(own.GetSubMenu(2)), (std::vector<std::string>{"指数"}));
    EXPECT_EQ(own.GetMenuItemID(0), 11u);
    for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
  }
  {
    CMenu plain;
    plain.CreatePopupMenu();
    CArray<CMenu*, CMenu*> items;
    EXPECT_EQ(CopyMenuItems(items, &plain, &source, -1, 0), 1);
    EXPECT_EQ(texts(&plain), (std::vector<std::string>{"股票", "商品期货", "", "[更多]", "[期货]"}));
    for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
  }
  // This target never had a menu created, so there is nothing to append to and the copy reports 0.
  CMenu none;
  CArray<CMenu*, CMenu*> items;
  EXPECT_EQ(CopyMenuItems(items, &none, &source, -1, 0), 0);
}

}  // namespace
