// The quote client's side of the trading link inside one process: which records it takes
// and from whom, what a hello does with the trade bar, what it sends while linked.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "MarketRecords.h"
#include "frame/trade/KrTradeBar.h"
#include "frame/trade/TxTradeManager.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace {

// What a window of the test received.
struct Received {
  // The number sent in dwData with a copy of the bytes. A copy is needed because lpData is valid
  // only while WM_COPYDATA is being handled.
  std::vector<std::pair<ULONG_PTR, std::vector<BYTE>>> records;
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  int closes = 0;
  int paints = 0;
};
// Shared by all recorder windows, since a window procedure has no fixture to write to. SetUp and
// Link() empty it.
Received g_got;

LRESULT CALLBACK Recorder(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_COPYDATA: {
      auto* cds = (const COPYDATASTRUCT*)l;
      const BYTE* p = (const BYTE*)cds->lpData;
      g_got.records.push_back({cds->dwData, std::vector<BYTE>(p, p + cds->cbData)});
      return 1;
    }
    case WM_COMMAND: g_got.commands.push_back({w, l}); return 0;
    // Counted but not passed to DefWindowProc, which would destroy the window.
    case WM_CLOSE: ++g_got.closes; return 0;
    case WM_PAINT: {
      ++g_got.paints;
      PAINTSTRUCT ps;
      // BeginPaint marks the window as painted. Without the pair WM_PAINT would keep coming back
      // and the paint count would mean nothing.
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
  }
  return DefWindowProc(h, m, w, l);
}

// The defaults give a top-level window with a caption and a taskbar button, the very styles that
// embedding has to take away.
HWND MakeRecorder(DWORD style = WS_OVERLAPPEDWINDOW, DWORD ex = WS_EX_APPWINDOW) {
  // The static initialiser registers the class on the first call only; registering the same name
  // again would fail.
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = "KrTradeRecorder";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowEx(ex, "KrTradeRecorder", "", style, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
}

// A hello as the trading program would send it. The record holds the handle in 32 bits, which is
// enough for a window handle.
TradeLinkRecord::Bytes Hello(HWND trade) {
  TradeLinkRecord r;
  r.m_hTradeWnd = (uint32_t)(uintptr_t)trade;
  r.m_nValue = 0;
  r.SetText("OK");
  return r.ToBytes();
}

class TradeManager : public ::testing::Test {
 protected:
  void SetUp() override {
    g_got = Received{};
    ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
    // Written out so that embedding is on whatever the file held before; one test sets it to 0
    // after this.
    WritePrivateProfileString("TradeBar", "Attach", "1", ui);
    manager.Reset();
    // This test process stands for the configured trading program.
    manager.SetServices({lookup, opened, [](DWORD) { return CTxTradeManager::DealboardPath(); }});
    // A CFrameWnd deletes itself once its window is destroyed, so it is made with new and never
    // deleted here.
    main = new CFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = main;
    ASSERT_TRUE(bar.Create("trade", main, AFX_IDW_CONTROLBAR_FIRST + 20, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM));
    // The manager needs the bar before the first hello, which is when the trading window is
    // embedded.
    manager.SetTradeBar(&bar);
    trade = MakeRecorder();
    ASSERT_NE(trade, nullptr);
  }
  void TearDown() override {
    // Destroyed before the main frame: once embedded it is a child of the bar and would go down
    // with the frame. The check covers tests that have already destroyed it.
    if (::IsWindow(trade)) DestroyWindow(trade);
    app.m_pMainWnd = nullptr;
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    // A null key removes the whole section, so an Attach value does not reach the next test.
    WritePrivateProfileString("TradeBar", nullptr, nullptr, ui);
    manager.Reset();
    // Clears the messages left in the queue by the windows just destroyed.
    kr::test::PumpPending();
  }
  // Hands a record straight to the manager as if WM_COPYDATA had brought it, so no second process
  // is needed.
  BOOL Take(DWORD code, const TradeLinkRecord::Bytes& b) { return manager.OnCopyData(code, b.data(), (DWORD)b.size()); }
  // Embedding can itself paint the window, so the recorder is emptied after the hello and tests
  // count only what follows the link.
  void Link() {
    ASSERT_TRUE(Take(kr::trade::kLinkHello, Hello(trade)));
    ASSERT_TRUE(manager.IsLinked());
    g_got = Received{};
  }

  CWinApp app{"TradeManagerTest"};
  CString ui;
  CTxTradeManager manager;
  CFrameWnd* main = nullptr;
  CKrTradeBar bar;
  HWND trade = nullptr;
  std::vector<CString> looked, openedCodes;
  StockUserInfo known;
  // Knows the single code 600000 and notes every code it is asked for. The pointer it returns is
  // to a member, so it stays valid for the whole test.
  std::function<const StockUserInfo*(const CString&)> lookup = [this](const CString& code) -> const StockUserInfo* {
    looked.push_back(code);
    if (code != "600000") return nullptr;
    memcpy(known.m_stockCode.m_code, "600000", 6);
    return &known;
  };
  // Notes the stocks the manager goes on to open, apart from those it merely looked up.
  std::function<BOOL(const StockUserInfo*)> opened = [this](const StockUserInfo* s) {
    openedCodes.push_back(s->GetCode());
    return TRUE;
  };
};

}  // namespace

TEST_F(TradeManager, HelloEmbedsTheTradingWindowInTheBar) {
  Link();
  EXPECT_EQ(manager.GetTradeWnd(), trade);
  EXPECT_EQ(bar.GetAttachedWindow(), trade);
  EXPECT_EQ(::GetParent(trade), bar.m_hWnd);
  LONG style = GetWindowLong(trade, GWL_STYLE), ex = GetWindowLong(trade, GWL_EXSTYLE);
  // Of the four bits in the mask only WS_CHILD may be left: caption, system menu and sizing border
  // are gone.
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CHILD), WS_CHILD);
  EXPECT_EQ(ex & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW), WS_EX_TOOLWINDOW);
  CRect barClient, tradeRect;
  bar.GetClientRect(&barClient);
  // GetWindowRect answers in screen coordinates, so the client area is converted before the two
  // are compared.
  bar.ClientToScreen(&barClient);
  ::GetWindowRect(trade, &tradeRect);
  EXPECT_EQ(tradeRect, barClient);
  EXPECT_TRUE(bar.IsWindowVisible());
}

TEST_F(TradeManager, TheBarRepaintsTheEmbeddedWindowUntilItIsGone) {
  Link();
  // The bar uses its own address as the timer's id.
  UINT_PTR timer = (UINT_PTR)&bar;
  // Paints still waiting from the embedding are handled first, so the count below moves only
  // because of the tick.
  kr::test::PumpPending();
  int before = g_got.paints;
  bar.SendMessage(WM_TIMER, timer, 0);
  // No messages are pumped after the tick, so the paint has to happen inside the timer handler
  // itself.
  EXPECT_EQ(g_got.paints, before + 1);
  DestroyWindow(trade);
  // Nobody tells the bar that the window is gone; it finds out on its next tick, lets go of the
  // handle and ends the timer.
  bar.SendMessage(WM_TIMER, timer, 0);
  EXPECT_EQ(bar.GetAttachedWindow(), nullptr);
  EXPECT_FALSE(::KillTimer(bar.m_hWnd, timer));  // it stopped itself
}

TEST_F(TradeManager, WithAttachOffTheTradingWindowStaysItsOwn) {
  // Changed after the manager and bar are set up and still obeyed, because the switch is read when
  // the hello arrives.
  WritePrivateProfileString("TradeBar", "Attach", "0", ui);
  ASSERT_TRUE(Take(kr::trade::kLinkHello, Hello(trade)));
  EXPECT_TRUE(manager.IsLinked());
  EXPECT_EQ(bar.GetAttachedWindow(), nullptr);
  EXPECT_EQ(::GetParent(trade), nullptr);
  EXPECT_TRUE(GetWindowLong(trade, GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

TEST_F(TradeManager, RecordsItCannotVouchForAreRefused) {
  // Wrong sizes, and codes before any link.
  TradeLinkRecord::Bytes hello = Hello(trade);
  // One byte short of the 286 a record has; only the exact size is taken.
  EXPECT_FALSE(manager.OnCopyData(kr::trade::kLinkHello, hello.data(), 285));
  EXPECT_FALSE(Take(kr::trade::kLinkQuit, TradeLinkRecord().ToBytes()));
  EXPECT_FALSE(Take(kr::trade::kLinkValue, TradeLinkRecord().ToBytes()));
  EXPECT_EQ(g_got.closes, 0);
  EXPECT_TRUE(g_got.commands.empty());
  // A hello naming no window, or sent by a program that is not the configured one.
  EXPECT_FALSE(Take(kr::trade::kLinkHello, Hello(nullptr)));
  // A number that belongs to no window, as opposed to the null handle above.
  EXPECT_FALSE(Take(kr::trade::kLinkHello, Hello((HWND)(uintptr_t)0x7FFF0001)));
  // The same hello would be taken under the services from SetUp, so the refusal here rests on the
  // program path alone.
  manager.SetServices({lookup, opened, [](DWORD) { return CString("/elsewhere/Dealboard.exe"); }});
  EXPECT_FALSE(Take(kr::trade::kLinkHello, hello));
  EXPECT_FALSE(manager.IsLinked());
  EXPECT_EQ(::GetParent(trade), nullptr);
  EXPECT_FALSE(Take(kr::trade::kLinkSymbol, TradeLinkRecord().ToBytes()));
  // The symbol record was turned away before the lookup was even asked.
  EXPECT_TRUE(looked.empty());
}

TEST_F(TradeManager, LinkedRecordsReachTheirHandlers) {
  Link();
  HWND hMain = main->m_hWnd;
  // With Recorder in place of the frame's own procedure, commands and the close are counted
  // instead of carried out. The old procedure goes back at the end so that TearDown destroys a
  // normal frame.
  LONG_PTR frameProc = ::SetWindowLongPtr(hMain, GWLP_WNDPROC, (LONG_PTR)Recorder);

  TradeLinkRecord sym;
  sym.SetCode("600000");
  sym.m_dPrice = 99.0;  // its bytes follow the code and are not read
  EXPECT_TRUE(Take(kr::trade::kLinkSymbol, sym.ToBytes()));
  sym.SetCode("000001");
  EXPECT_TRUE(Take(kr::trade::kLinkSymbol, sym.ToBytes()));
  // Both codes are looked up but only the known one is opened. The record for 000001 still returns
  // TRUE: it was understood, there was just no such stock.
  EXPECT_EQ(looked, (std::vector<CString>{"600000", "000001"}));
  EXPECT_EQ(openedCodes, (std::vector<CString>{"600000"}));

  // Taken, but nothing reaches the main window for it: the command list below holds just the three
  // values.
  EXPECT_TRUE(Take(kr::trade::kLinkOrder, TradeLinkRecord().ToBytes()));
  for (int value : {1, 0, 7}) {
    TradeLinkRecord v;
    v.m_nValue = value;
    EXPECT_TRUE(Take(kr::trade::kLinkValue, v.ToBytes()));
  }
  // Each value arrives as WM_COMMAND 50110 with the value in lParam. The 7 shows that it is passed
  // on as it is, not reduced to 0 or 1.
  EXPECT_EQ(g_got.commands, (std::vector<std::pair<WPARAM, LPARAM>>{{50110, 1}, {50110, 0}, {50110, 7}}));
  EXPECT_TRUE(Take(kr::trade::kLinkQuit, TradeLinkRecord().ToBytes()));
  // A quit from the trading side becomes a WM_CLOSE to the main window.
  EXPECT_EQ(g_got.closes, 1);
  ::SetWindowLongPtr(hMain, GWLP_WNDPROC, frameProc);
}

TEST_F(TradeManager, SendsOnlyWhileLinkedToAWindowThatStillExists) {
  StockUserInfo s;
  memcpy(s.m_stockCode.m_code, "600000", 6);
  EXPECT_EQ(manager.LinkStock(&s), 0);
  EXPECT_EQ(manager.SendQuit(), 0);
  EXPECT_TRUE(g_got.records.empty());

  Link();
  // Returns 0 and sends nothing; the count of three records below would show it otherwise.
  EXPECT_EQ(manager.LinkStock(nullptr), 0);
  EXPECT_EQ(manager.LinkStock(&s), 1);
  EXPECT_EQ(manager.SendOrder(&s, 10.5f, 0), 1);
  EXPECT_EQ(manager.SendQuit(), 1);
  ASSERT_EQ(g_got.records.size(), 3u);
  const std::vector<BYTE>& link = g_got.records[0].second;
  // The numbers in dwData tell the records apart: 257 links a stock, 259 carries an order and 258
  // is the quit.
  EXPECT_EQ(g_got.records[0].first, 257u);
  ASSERT_EQ(link.size(), 286u);
  // The code sits in bytes 8 to 13 and the price in 14 to 21. A link has no price, so those eight
  // are zero, and the side at 26 is B.
  EXPECT_EQ(memcmp(&link[8], "600000", 6), 0);
  for (int i = 14; i < 22; ++i) EXPECT_EQ(link[i], 0);
  EXPECT_EQ(link[26], 'B');
  TradeLinkRecord order;
  ASSERT_TRUE(TradeLinkRecord::FromBytes(g_got.records[1].second.data(), 286, &order));
  EXPECT_EQ(g_got.records[1].first, 259u);
  EXPECT_DOUBLE_EQ(order.m_dPrice, 10.5);
  // The last argument of SendOrder was 0, which gives the side S.
  EXPECT_EQ(order.m_chSide, 'S');
  EXPECT_EQ(g_got.records[2].first, 258u);

  DestroyWindow(trade);
  // No record announced the end; the manager notices by itself that the window no longer exists.
  EXPECT_FALSE(manager.IsLinked());
  EXPECT_EQ(manager.LinkStock(&s), 0);
  EXPECT_EQ(manager.SendQuit(), 0);
}

TEST(TradeLinkStart, ParametersAreTheHandleAndTwoBlanks) {
  // The handle is written in decimal, and the two blanks after it are part of the expected text.
  EXPECT_STREQ(CTxTradeManager::DealboardParameters((HWND)(uintptr_t)4660), "4660  ");
  EXPECT_STREQ(CTxTradeManager::DealboardParameters(nullptr), "0  ");
}

TEST(TradeBar, IsAtLeastTheConfiguredHeightAndAsWideAsTheMainWindow) {
  CWinApp app("TradeBarTest");
  CFrameWnd* main = new CFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
  app.m_pMainWnd = main;
  CKrTradeBar bar;
  ASSERT_TRUE(bar.Create("trade", main, AFX_IDW_CONTROLBAR_FIRST + 20, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM));
  // The wish of 100 is below the minimum, so the height becomes 220; the later wish of 400 is
  // above it and is kept. The width of 300 is not used, as the bar takes the main window's client
  // width.
  bar.SetInitDesiredSizeHorizontal(CSize(300, 100));
  CRect client;
  main->GetClientRect(&client);
  CSize size = bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
  EXPECT_EQ(size.cy, CKrTradeBar::MinimumHeight());
  EXPECT_EQ(size.cy, 220);
  EXPECT_EQ(size.cx, client.Width());
  bar.SetInitDesiredSizeHorizontal(CSize(300, 400));
  EXPECT_EQ(bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK).cy, 400);
  // Cleared before the frame goes, so the application object does not keep a pointer to a deleted
  // window.
  app.m_pMainWnd = nullptr;
  main->DestroyWindow();
}

TEST(TradeLinkStart, AMissingProgramIsToldAndNothingLinks) {
  CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  WritePrivateProfileString("Env", "Dealboard", "NoSuchTrader.exe", ui);
  CTxTradeManager manager;
  kr::UiScript script;
  // The answer is queued before the call because the message box is modal and StartDealboard would
  // wait in it.
  script.MsgBox(IDOK);
  kr::UiScript::ClearLog();
  // The return is 1 here too, so a missing program shows in the message box and in IsLinked(), not
  // in this value.
  EXPECT_EQ(manager.StartDealboard(), 1);
  std::vector<std::string> log = kr::UiScript::LogLines();
  ASSERT_EQ(log.size(), 1u);
  // rfind with position 0 is a test for how the line starts; whatever follows in it is left open.
  EXPECT_EQ(log[0].rfind("MessageBox \"交易终端\": \"您尚未安装交易终端\"", 0), 0u) << log[0];
  EXPECT_FALSE(manager.IsLinked());
  WritePrivateProfileString("Env", nullptr, nullptr, ui);
}

TEST(TradeLinkStart, TheProgramIsFoundWithoutItsExeAndWhateverItsCase) {
  CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  WritePrivateProfileString("Env", "Dealboard", "Dealboard.exe", ui);
  const CString folder = kr::ProgramFolder().c_str();
  EXPECT_TRUE(CTxTradeManager::IsDealboardProgram(folder + "Dealboard"));
  EXPECT_TRUE(CTxTradeManager::IsDealboardProgram(folder + "DEALBOARD.EXE"));
  // The whole name has to match; one that merely starts with the configured name does not.
  EXPECT_FALSE(CTxTradeManager::IsDealboardProgram(folder + "Dealboard2"));
  EXPECT_FALSE(CTxTradeManager::IsDealboardProgram(""));
  // A file "Dealboard" beside the client is the installed trading client: no box (the
  // multi-client mode only starts it, so nothing links).
  { std::ofstream((kr::ProgramFolder() + "Dealboard").c_str()) << "#!/bin/sh\n"; }
  WritePrivateProfileString("Mode", "MultiTrader", "1", ui);
  CTxTradeManager manager;
  kr::UiScript script;
  kr::UiScript::ClearLog();
  manager.StartDealboard();
  // Other lines may be in the log; only the box about the missing program must not be.
  for (const std::string& line : kr::UiScript::LogLines()) EXPECT_EQ(line.find("您尚未安装交易终端"), std::string::npos) << line;
  WritePrivateProfileString("Env", nullptr, nullptr, ui);
  WritePrivateProfileString("Mode", nullptr, nullptr, ui);
}
