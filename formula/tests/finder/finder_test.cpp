// The keyboard finder: its search over a fixture stock table and formula map, the picks a
// host window receives, the keys between the input line and the list, placement, and the
// search thread under a host that changes its tables while passes run.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <Log.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../formulary_test_support.h"
#include "stock_table.h"
#include "app/ModuleState.h"
#include "app/OpenExpress.h"
#include "finder/WndKeyboard.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "log4c.h"

using namespace formulary;

namespace {

// A copy of what one message carried, so that tests can examine it after the host's handler has
// returned.
struct Pick {
  WPARAM wParam;
  int type;
  std::string text;
  CodeInfo code;
  int pageType;
  LPARAM lParam;
};
std::vector<Pick> g_picks;
// When set, HostProc shows the finder again from inside the pick's message, which reveals whether
// the finder hides before or after sending it.
bool g_reshow = false;

LRESULT CALLBACK HostProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == JW_USER_DRAGDATA) {
    Pick p{w, 0, {}, {}, 0, l};
    // With 4098 lParam is the address of an expression, not a KqCurKeyInfo, so it is kept only as
    // a number and must not be read as a record.
    if (w != 4098) {
      auto* r = reinterpret_cast<KqCurKeyInfo*>(l);
      p.type = r->m_nType;
      p.text = r->m_szText;
      // Copies the market and the code behind it in one go, which relies on the record laying them
      // out from m_nMarket on as CodeInfo does.
      std::memcpy(&p.code, &r->m_nMarket, sizeof p.code);
      p.pageType = r->m_pageInfo.m_nPageType;
    }
    g_picks.push_back(p);
    if (g_reshow && g_pWndKeyboard) ::ShowWindow(g_pWndKeyboard->GetSafeHwnd(), SW_SHOWNA);
    return 1;
  }
  return DefWindowProcA(h, msg, w, l);
}

using formulary::test::Stock;
using formulary::test::StockTable;

class Finder : public ::testing::Test {
 protected:
  void SetUp() override {
    static HMODULE library = LoadLibraryA("Formulary.dll");
    ASSERT_NE(library, nullptr);
    m_prev = AfxSetModuleState(LibraryModuleState());
    // Settings left by an earlier run would replace the built-in shortcuts that the expected lines
    // count on, so they go before the finder opens and again in TearDown.
    RemoveShortcutFiles();
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "FinderTestHost";
    ::RegisterClassA(&wc);
    m_host = ::CreateWindowExA(0, "FinderTestHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, nullptr, nullptr);
    g_hHostWnd = m_host;
    // The placement test leaves this on its own host window, which is destroyed afterwards, so it
    // is reset for the next test.
    g_hKeyboardTarget = nullptr;
    g_picks.clear();
    g_reshow = false;
    m_map = new CMapVariabile;
    CExpression::m_pExternExpression = m_map;
    g_pExpressionMap = m_map;
    test::AddStoreFormula(m_map, "60MA", 1, "MA(C,60);")->GetExp()->SetDescribe("六十日线");
    test::AddStoreFormula(m_map, "QXMA", 1, "MA(C,5);");
    // This style keeps a formula out of the finder: 60HIDE begins with "60" yet is absent from the
    // lines expected for that key.
    test::AddStoreFormula(m_map, "60HIDE", 1, "C;")->GetExp()->AddStyle(0x20000000);
    // The order matters: stocks of one market must follow each other to form one range, here
    // 0x1101, 0x1201 and 0x1103, and matches within a group are listed in this order.
    m_stocks.Add("600000", "浦发银行", "PFYH", 0x1101);
    m_stocks.Add("600036", "招商银行", "ZSYH", 0x1101);
    m_stocks.Add("601600", "中国铝业", "ZGLY", 0x1101);
    m_stocks.Add("000001", "平安银行", "PAYH", 0x1201);
    m_stocks.Add("000600", "建投能源", "JTNY", 0x1201);
    m_stocks.Add("510600", "60ETF", "60ETF", 0x1103);
    Open();
  }
  void TearDown() override {
    // The finder goes first, while the formula map it searches and the host window that owns it
    // still exist.
    DestroyKeyboard();
    g_pExpressionMap = nullptr;
    CExpression::m_pExternExpression = nullptr;
    DeleteVarsMap(m_map);
    ::DestroyWindow(m_host);
    RemoveShortcutFiles();
    AfxSetModuleState(m_prev);
  }
  static void RemoveShortcutFiles() {
    for (const char* f : {"windowstyle.ini", "KeyShortCut.ini"}) {
      // With an error_code, remove does not throw when it fails.
      std::error_code ec;
      std::filesystem::remove(kr::test::Native(CKqFilePath::GetPath(4) + f), ec);
    }
  }
  // A new finder reads the shortcut settings again, so tests call this after changing the files.
  void Open() {
    DestroyKeyboard();
    OpenOverTheFinderLeft();
  }
  // Opens the finder without taking down the one there is, as the host asks again.
  void OpenOverTheFinderLeft() {
    KqOpenExpressUseData ranges(0x500);
    ranges.m_pData = m_stocks.Order();
    OpenExpress(0x500, &ranges);
    ASSERT_NE(g_pWndKeyboard, nullptr);
    // The request may have made a new finder, so both pointers are fetched again; ones kept from
    // before could point at a destroyed object.
    m_finder = g_pWndKeyboard;
    m_list = &m_finder->m_wndList;
  }
  // Sends one character as the client does for a key typed in its window.
  HWND Key(const char* text, KqShowKeyboardInfo* place = nullptr) {
    CString s(text);
    KqOpenExpressUseData request(0x600);
    request.m_pText = &s;
    request.m_pData = place;
    return reinterpret_cast<HWND>(OpenExpress(SW_SHOW, &request));
  }
  void Settle() {
    // The finished generation must equal the requested one. An earlier pass coming to its end is
    // not enough, because its lines belong to an older text.
    ASSERT_TRUE(kr::test::PumpUntil([&] { return m_list->DoneGeneration() == m_list->Generation(); }));
  }
  void Type(const char* text) {
    // Replaces the whole line, unlike Key, which appends to the line of an open finder.
    m_finder->m_wndInput.SetWindowText(text);
    Settle();
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (int i = 0; i < m_list->GetCount(); ++i) {
      CString t;
      m_list->GetText(i, t);
      out.emplace_back((LPCTSTR)t);
    }
    return out;
  }
  std::string Line() {
    CString t;
    m_finder->m_wndInput.GetWindowText(t);
    return (LPCTSTR)t;
  }
  AFX_MODULE_STATE* m_prev = nullptr;
  HWND m_host = nullptr;
  CMapVariabile* m_map = nullptr;
  StockTable m_stocks;
  CWndKeyboard* m_finder = nullptr;
  CKeyboardDataList* m_list = nullptr;
};

TEST_F(Finder, RanksShortcutsFormulasCodePrefixesThenOtherMatches) {
  struct Case {
    const char* key;
    std::vector<std::string> lines;
  } cases[] = {
      {"1",
       {"     1 上Ａ报价", "    10 热键F10 个股资讯", "601600 中国铝业 ZGLY", "000001 平安银行 PAYH",
        "510600 60ETF 60ET"}},
      // The fund's name starts with the key, but its code holds it further in: second group.
      {"60",
       {"  60MA 六十日线", "600000 浦发银行 PFYH", "600036 招商银行 ZSYH", "601600 中国铝业 ZGLY",
        "000600 建投能源 JTNY", "510600 60ETF 60ET"}},
      {"zs", {"600036 招商银行 ZSYH"}},
      {"qx", {"  QXMA "}},
      // Nothing found: the last lines stay.
      {"ZZZ", {"  QXMA "}},
  };
  // The cases share one finder and must run in order, since the lines expected for ZZZ are those
  // left by qx.
  for (const Case& c : cases) {
    Type(c.key);
    EXPECT_EQ(Lines(), c.lines) << c.key;
    // The first line is selected after each search, so Enter takes the best match without a move
    // in the list.
    EXPECT_EQ(m_list->GetCurSel(), 0) << c.key;
  }
  EXPECT_EQ(Line(), "ZZZ");
}

TEST_F(Finder, TheKey002LogsOneLinePerRange) {
  const std::string folder = kr::test::Native(CKqFilePath::GetPath(4));
  const std::string log = folder + "finder.log";
  std::ofstream(folder + "finder.prop") << "appender.f.type = file\n"
                                        << "appender.f.path = " << log << "\n"
                                        << "category.root.priority = trace\n"
                                        << "category.root.appender = f\n";
  Log::init((folder + "finder.prop").c_str());
  // Two keys are typed but only three range lines are expected, one for each market, so "00" must
  // log none of them.
  Type("00");
  Type("002");
  // The file has to be flushed before it is read below. The cached category pointer is then
  // cleared, because log4c_fini releases what it points to.
  log4c_fini();  // flushes the file
  Log::m_categoryRoot = nullptr;
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  std::vector<std::string> ranges;
  std::string line;
  // Cuts off whatever the log puts before the message, so only the text from the marker on is
  // compared, in the order the ranges were searched.
  while (std::getline(text, line))
    if (size_t at = line.find("开始查找市场 "); at != std::string::npos) ranges.push_back(line.substr(at));
  EXPECT_EQ(ranges, (std::vector<std::string>{"开始查找市场 0x1101……", "开始查找市场 0x1201……", "开始查找市场 0x1103……"}));
  EXPECT_NE(text.str().find("关键字 改变 to 002"), std::string::npos);
}

TEST_F(Finder, ShortcutTableComesFromTheSettingsOrTheBuiltIns) {
  ASSERT_EQ(m_list->Shortcuts().size(), 18u);
  EXPECT_EQ(std::string(m_list->Shortcuts()[8]->m_strCode), "01");
  std::string folder = kr::test::Native(CKqFilePath::GetPath(4));
  // The current style named here selects the section of KeyShortCut.ini that is read. Each
  // temporary stream closes at the end of its statement, so the file is complete before Open.
  std::ofstream(folder + "windowstyle.ini") << "[页面风格]\n当前风格=经典\n";
  std::ofstream(folder + "KeyShortCut.ini") << "[经典]\n88=行情;1;2\n";
  Open();
  // With no valid entry in the section, the built-in table is used.
  EXPECT_EQ(m_list->Shortcuts().size(), 18u);  // three fields: not an entry
  std::ofstream(folder + "KeyShortCut.ini") << "[经典]\n88=行情;1;2\n61=沪A涨幅;3;0;1\n";
  Open();
  // One valid entry is enough to replace the built-ins instead of joining them, while the
  // three-field line beside it is still skipped.
  ASSERT_EQ(m_list->Shortcuts().size(), 1u);
  Type("6");
  EXPECT_EQ(Lines().front(), "    61 沪A涨幅");
  m_list->SendMessage(WM_KEYDOWN, VK_RETURN);
  ASSERT_EQ(g_picks.size(), 1u);
  EXPECT_EQ(g_picks[0].wParam, 4113u);
  EXPECT_EQ(g_picks[0].type, 4113);
  EXPECT_EQ(g_picks[0].pageType, 3);
}

TEST_F(Finder, EachKindOfPickReachesTheHost) {
  // The first string is the key to type, the second the page's text, which comes back in capitals:
  // listed as "$ABC" and sent as "ABC".
  CString page[2] = {"88", "abc"};
  int add = 0;
  KqOpenExpressUseData user(0x500);
  user.m_pData = &add;
  user.m_pWnd = page;
  OpenExpress(0x1234, &user);

  // Shows the finder, so that the visibility check at the end proves the picks hid it.
  Key("6");
  Type("60");
  m_list->SendMessage(WM_KEYDOWN, VK_RETURN);  // line 0: the formula
  Type("1");
  m_list->SendMessage(WM_KEYDOWN, VK_RETURN);
  Type("88");
  EXPECT_EQ(Lines(), std::vector<std::string>{"    88 $ABC"});
  m_list->SendMessage(WM_KEYDOWN, VK_RETURN);
  Type("600036");
  m_list->SendMessage(WM_KEYDOWN, VK_RETURN);
  ASSERT_EQ(g_picks.size(), 4u);
  CValue* ma = nullptr;
  ASSERT_TRUE(m_map->Lookup("60MA", 1, ma));
  EXPECT_EQ(g_picks[0].wParam, 4098u);
  EXPECT_EQ(g_picks[0].lParam, reinterpret_cast<LPARAM>(ma->GetExp()));
  // A built-in shortcut and a stock both arrive as 4096; the type inside the record tells them
  // apart, 4097 for the shortcut and 4096 for the stock.
  EXPECT_EQ(g_picks[1].wParam, 4096u);
  EXPECT_EQ(g_picks[1].type, 4097);
  EXPECT_EQ(g_picks[1].text, "1");
  EXPECT_EQ(g_picks[2].wParam, 4104u);
  EXPECT_EQ(g_picks[2].text, "ABC");
  EXPECT_EQ(g_picks[3].wParam, 4096u);
  EXPECT_EQ(g_picks[3].type, 4096);
  EXPECT_EQ(g_picks[3].code.m_marketType, 0x1101);
  // The code is a fixed field of six characters, so the length is given rather than relying on a
  // terminator.
  EXPECT_EQ(std::string(g_picks[3].code.m_code, 6), "600036");
  EXPECT_FALSE(m_finder->IsWindowVisible());  // unpinned: hidden by the picks

  // The request holds a pointer to this int, so changing it is enough: 0 added the page and 1
  // takes it away, which leaves the 18 built-ins.
  add = 1;
  OpenExpress(0x1234, &user);
  EXPECT_EQ(m_list->Shortcuts().size(), 18u);
}

TEST_F(Finder, AFormulaPickFindsItsFormulaByNameEvenAfterTheStoreChanged) {
  Type("60");
  m_map->RemoveKey("60MA", 1);  // the host removes it (its value leaks into the test's care)
  m_list->SendMessage(WM_KEYDOWN, VK_RETURN);
  // The removed value is still in memory, so a finder that had kept its address would have sent a
  // 4098 pick. An empty list shows the name is looked up at the moment of the pick.
  EXPECT_TRUE(g_picks.empty());
}

TEST_F(Finder, EnterOnAnEmptyListOnlyHides) {
  // No line matches this key, and a fresh finder has no earlier lines to leave standing, so the
  // list is truly empty.
  Key("#");
  ASSERT_TRUE(m_finder->IsWindowVisible());
  Settle();
  ASSERT_EQ(m_list->GetCount(), 0);
  m_finder->m_wndInput.SendMessage(WM_KEYDOWN, VK_RETURN);
  EXPECT_FALSE(m_finder->IsWindowVisible());
  EXPECT_TRUE(g_picks.empty());
}

TEST_F(Finder, KeysMoveBetweenTheLineAndTheList) {
  HWND finder = Key("6");
  ASSERT_EQ(finder, m_finder->GetSafeHwnd());
  Key("0");  // an open finder appends
  Settle();
  EXPECT_EQ(Line(), "60");
  EXPECT_EQ(::GetFocus(), m_finder->m_wndInput.GetSafeHwnd());

  m_finder->m_wndInput.SendMessage(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(::GetFocus(), m_list->GetSafeHwnd());
  EXPECT_EQ(m_list->GetCurSel(), 1);

  m_list->SendMessage(WM_CHAR, '0');  // a letter in the list goes back to the line
  EXPECT_EQ(::GetFocus(), m_finder->m_wndInput.GetSafeHwnd());
  EXPECT_EQ(Line(), "600");

  // The first byte alone must not reach the line; it is held until the second arrives and both are
  // added as one character.
  m_list->SendMessage(WM_CHAR, 0xD6);  // a double-byte character in two codes
  EXPECT_EQ(Line(), "600");
  m_list->SendMessage(WM_CHAR, 0xD0);
  EXPECT_EQ(Line(), "600中");
  m_list->SendMessage(WM_CHAR, VK_BACK);
  EXPECT_EQ(Line().size(), 4u);

  // Esc: pinned, the line clears and the finder stays; unpinned, it hides.
  m_finder->SetPinned(true);
  m_finder->m_wndInput.SendMessage(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_TRUE(m_finder->IsWindowVisible());
  EXPECT_EQ(Line(), "");
  EXPECT_EQ(::GetFocus(), m_finder->m_wndInput.GetSafeHwnd());
  m_finder->SetPinned(false);
  m_finder->m_wndInput.SendMessage(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(m_finder->IsWindowVisible());
  EXPECT_EQ(::GetFocus(), m_host);

  // Backspace on an empty line hides and hands the focus to the window that asked.
  Key("6");
  ASSERT_TRUE(m_finder->IsWindowVisible());
  m_finder->m_wndInput.SetWindowText("");
  m_finder->m_wndInput.SendMessage(WM_KEYDOWN, VK_BACK);
  EXPECT_FALSE(m_finder->IsWindowVisible());
}

TEST_F(Finder, TheTimerHidesAnUnpinnedFinderOnceTheFocusLeft) {
  // The clock is installed before Open so that the new finder's timer is created on it. Advancing
  // it only makes the timer due; the pump in tick then delivers it.
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  Open();  // its 800 ms timer runs on the manual clock
  auto tick = [&](uint64_t ms) {
    clock.Advance(ms);
    kr::test::PumpPending();
    return m_finder->IsWindowVisible() != FALSE;
  };
  Key("6");
  EXPECT_TRUE(tick(800));  // the focus is in its input line
  ::SetFocus(m_host);
  m_finder->SetPinned(true);
  // A full period passes with the focus elsewhere, yet the pin keeps the finder open.
  EXPECT_TRUE(tick(800));
  m_finder->SetPinned(false);
  // The period runs from the last firing: 799 ms is one short, and the next millisecond completes
  // the 800.
  EXPECT_TRUE(tick(799));
  EXPECT_FALSE(tick(1));
  Settle();
  // The clock is a local, so the process must stop using it before the test returns; TearDown
  // destroys the finder only after that.
  kr::SetProcessClock(nullptr);
}

TEST_F(Finder, AFormulaPickHidesTheFinderAgainAfterTheHostHandledIt) {
  g_reshow = true;  // the host shows the finder again while it handles a pick
  Key("6");
  Type("60");
  m_list->SendMessage(WM_KEYDOWN, VK_RETURN);  // the formula
  // The host showed the finder while handling the message, so it can be hidden now only because a
  // formula pick hides it after the message returns.
  EXPECT_FALSE(m_finder->IsWindowVisible());
  Key("6");
  Type("600000");
  m_list->SendMessage(WM_KEYDOWN, VK_RETURN);  // a stock: the host's showing stands
  // A stock pick hides the finder before telling the host, so nothing undoes the host's showing.
  EXPECT_TRUE(m_finder->IsWindowVisible());
  ASSERT_EQ(g_picks.size(), 2u);
  EXPECT_EQ(g_picks[0].wParam, 4098u);
  EXPECT_EQ(g_picks[1].wParam, 4096u);
}

// Bits 1, 2, 4 and 8 hold the left, top, right and bottom edges. With size 100 by 100, 4|8 on
// right 400 and bottom 300 gives left 300 and top 200. A direction without a bit keeps the given
// edges, as 50 to 300 in the third case. In the fourth, 60-100 and 40-100 fall below zero, so the
// window shifts to 0,0 at full size.
TEST_F(Finder, PlacementKeepsTheSizeAndStaysOnTheDesktop) {
  struct Case {
    CRect given;
    DWORD style;
    CRect placed;
  } cases[] = {
      {{100, 50, 400, 300}, 4 | 8, {300, 200, 400, 300}},
      {{100, 50, 400, 300}, 1 | 2, {100, 50, 200, 150}},
      {{-30, 50, 400, 300}, 1, {0, 50, 100, 300}},
      {{10, -20, 60, 40}, 4 | 8, {0, 0, 100, 100}},
  };
  for (const Case& c : cases) EXPECT_EQ(CWndKeyboard::Place(c.given, c.style, 100, 100), c.placed);

  KqShowKeyboardInfo place;
  place.SetRect(200, 100, 700, 500);
  place.AddStyle(4 | 8);
  place.m_pWnd = CWnd::FromHandle(m_host);
  Key("6", &place);
  Settle();
  CRect rc;
  m_finder->GetWindowRect(&rc);
  // Only this corner is checked, because the finder keeps its own size inside the larger
  // rectangle.
  EXPECT_EQ(rc.BottomRight(), CPoint(700, 500));
  EXPECT_EQ(g_hKeyboardTarget, m_host);
  // The caption buttons find their bitmaps (a button without its bitmap hides), pinned or not.
  for (bool pinned : {true, false}) {
    m_finder->SetPinned(pinned);
    for (int id : {103, 104})
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(m_finder->GetSafeHwnd(), id))) << id << (pinned ? " pinned" : "");
  }
  const std::string dir = kr::test::CaptureDir("../formula");
  ASSERT_FALSE(dir.empty());
  m_finder->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(m_finder->GetSafeHwnd(), (dir + "/finder.png").c_str()));
}

TEST_F(Finder, AFinderGoneWithItsOwnerIsMadeAgain) {
  ::DestroyWindow(m_host);  // the owner takes the finder's window with it
  EXPECT_FALSE(::IsWindow(m_finder->GetSafeHwnd()));
  // A typed key does not bring a lost finder back; it returns null until the host sends the 0x500
  // request again.
  EXPECT_EQ(Key("6"), nullptr);
  m_host = ::CreateWindowExA(0, "FinderTestHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
  g_hHostWnd = m_host;
  // An assertion that fails in the helper returns only from the helper, so without this wrapper
  // the test would go on with a stale m_finder.
  ASSERT_NO_FATAL_FAILURE(OpenOverTheFinderLeft());
  EXPECT_EQ(Key("6"), m_finder->GetSafeHwnd());
  Settle();
  EXPECT_EQ(Lines().front(), "     6 深债报价");
}

TEST(FinderRequests, WithoutAFinderTheOpenRequestDoesNothing) {
  // This test has no fixture, so it clears a finder that might be left before checking the
  // request.
  DestroyKeyboard();
  CString s("6");
  KqOpenExpressUseData request(0x600);
  request.m_pText = &s;
  EXPECT_EQ(OpenKeyboardWizard(SW_SHOW, &request), 0);
}

// The host changes its stock table, ranges and formulas while passes run; the text changes
// under a pass over 50,000 stocks. The last text's lines are what stays.
TEST_F(Finder, ChangesDuringPassesEndWithTheLastTextsLines) {
  StockTable big;
  char code[8], name[16];
  // Codes run from 600000 to 649999, and the market changes halfway, giving two ranges of 25,000
  // stocks.
  for (int i = 0; i < 50000; ++i) {
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    std::snprintf(name, sizeof name, "S%d", i);
    big.Add(code, name, "GP", static_cast<short>(i < 25000 ? 0x1101 : 0x1201));
  }
  KqOpenExpressUseData ranges(0x500);
  ranges.m_pData = big.Order();
  OpenExpress(0x500, &ranges);
  const char* texts[] = {"6", "60", "6", "60", "601"};
  const char* formulas[] = {"6A", "60B", "6C", "60D", "601E"};
  // There is no Settle in this loop: each round changes the formulas, the ranges and the text
  // while the pass before may still be running.
  for (int i = 0; i < 5; ++i) {
    test::AddStoreFormula(m_map, formulas[i], 1, "C;");
    OpenExpress(0x500, &ranges);
    m_finder->m_wndInput.SetWindowText(texts[i]);
    kr::test::PumpPending();
  }
  // Works out the group sizes independently of the finder, and must do so before the table is
  // cleared. Codes beginning with 601 are 601000 to 601999, so first is 1000; 606010 holds 601
  // further in and counts as later.
  size_t first = 0, later = 0;
  for (const auto& s : big.owned) {
    std::string c(s->m_stockCode.m_code, 6), n(s->m_stockName);
    if (c.rfind("601", 0) == 0) ++first;
    else if (c.find("601") != std::string::npos || n.find("601") != std::string::npos) ++later;
  }
  big.owned.clear();  // the client's table goes away: the finder keeps its copies
  big.table.clear();
  Settle();
  std::vector<std::string> lines = Lines();
  // The extra one is the formula 601E, the only one of the five that matches the last text.
  ASSERT_EQ(lines.size(), 1 + first + later);
  EXPECT_EQ(lines[0], "  601E ");
  EXPECT_EQ(lines[1], "601000 S1000 GP");
  // The formula takes index 0, so the 1000 prefix matches fill 1 to 1000 and index first is the
  // last of them.
  EXPECT_EQ(lines[first], "601999 S1999 GP");
}

}  // namespace
