// The monitor's window: opened once by the option call and by the session's option,
// its controls, check boxes, ages, server menu and closing; every record of a real
// connection reaching it before the client, the test answer's receive time; and a
// capture to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommApi.h"
#include "CommModule.h"
#include "CommWindows.h"
#include "CommunicationDllConnect.h"
#include "QuotePeer.h"
#include "../../comm_test_support.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "res/mon_res.h"
#include "status/DlgCommStatus.h"

namespace fs = std::filesystem;
namespace input = kr::ui::testinput;
using commtest::ClientWindow;
using commtest::PumpUntil;
using kr::commtest::LoginAnswer;
using kr::commtest::Payload;
using kr::commtest::QuotePeer;

namespace {

// Anything past 511 bytes is cut by the fixed buffer, so the log, which can grow longer, is read
// with LogText instead.
std::string Text(HWND dlg, int id) {
  char buf[512] = "";
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

std::string LogText(HWND dlg) {
  HWND log = GetDlgItem(dlg, IDC_COMMSTATUS_LOG);
  int n = GetWindowTextLengthA(log);
  // GetWindowTextA also writes a terminating zero, so the buffer is one byte longer than the text
  // and the resize below drops it.
  std::string s((size_t)n + 1, '\0');
  GetWindowTextA(log, &s[0], n + 1);
  s.resize((size_t)n);
  return s;
}

// Reads four bytes, lowest first: 40 E2 01 00 gives 123456. The caller makes sure that they exist.
// The top byte is widened before its shift, as it could otherwise reach the sign bit of an int.
uint32_t At32(const std::string& s, size_t at) {
  const auto* p = (const unsigned char*)s.data() + at;
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Drains the message queue after the click, so that what it set off is done before the caller
// checks.
void ClickItem(HWND dlg, int id) {
  input::Click(input::ClientPoint(GetDlgItem(dlg, id), 4, 4));
  kr::test::PumpPending();
}

// A key as the program's message loop hands it over: to the window's own filter first.
void Key(HWND dlg, UINT vk) {
  MSG key{};
  key.hwnd = GetFocus();
  key.message = WM_KEYDOWN;
  key.wParam = vk;
  // Dispatching alone would not test Enter and Escape: a dialog turns them into OK and Cancel in
  // this filter. Without a window object the key is just dispatched.
  CWnd* wnd = CWnd::FromHandlePermanent(dlg);
  if (!wnd || !wnd->PreTranslateMessage(&key)) DispatchMessageA(&key);
  kr::test::PumpPending();
}

// The status window, the connections and the clock belong to the process and not to one test, so
// TearDown clears them all; otherwise the next test would start with what the last one left.
class StatusWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Linked in rather than loaded by name, the library has no module handle until the
    // loader is asked for it, and its windows find their templates through that handle.
    static const HMODULE self = LoadLibraryA("Commlink.dll");
    ASSERT_NE(self, nullptr);
    CKqCommunication::SetWindowHooks(CommDefaultWindowHooks());
  }
  // The window goes first, and its last messages are handled while the connections, the address
  // ids and the manual clock still exist. The clock is taken out of use here because the process
  // has only a plain pointer to it, and clock_ dies with the fixture.
  void TearDown() override {
    CommCloseStatusWindow();
    kr::test::PumpPending();
    CommGetCommunication().ReleaseAll();
    for (DWORD id : ids_) DqtReleaseAddressId(id);
    kr::SetProcessClock(nullptr);
    // No idle loop runs here to free the temporary window objects; left over, they would
    // be freed at exit after the thread's own state is gone.
    CWnd::DeleteTempMap();
  }
  // The option call with the array of handle, flag and owner.
  int Open(DWORD hConnect, DWORD* pFlag) {
    // The option call takes a DWORD, too narrow for a 64-bit pointer, so the array goes in as an
    // id for its address. As a member it still exists after this method returns.
    array_[0] = hConnect;
    array_[1] = pFlag ? DqtAddressToId(pFlag) : 0;
    array_[2] = 0;
    DWORD id = DqtAddressToId(array_);
    ids_.push_back(id);
    if (array_[1]) ids_.push_back(array_[1]);
    // Value 5 opens the window; the record test below passes 0 with a connection's handle to close
    // it.
    return ZetSetCommOptions(0, nullptr, id, 5, nullptr);
  }
  // A connection to the peer, ready.
  DWORD Connect(ClientWindow& client) {
    peer.SetLoginAnswer(LoginAnswer(false));
    DqtConnectParam p{};
    strcpy(p.m_szServerAddr, "127.0.0.1");
    p.m_nPort = peer.Port();
    p.m_nCommType = COMM_OPT_OWNUSER;
    p.m_hNotifyWnd = (DWORD)(UINT_PTR)client.hwnd();
    p.m_nLoginCode = 258;
    strcpy(p.m_szUserName, "trader");
    strcpy(p.m_szPassword, "secretpw");
    // The library writes the new handle into handle_ through this id, which stays registered until
    // TearDown.
    p.m_dwHandleSlot = DqtAddressToId(&handle_);
    ids_.push_back(p.m_dwHandleSlot);
    EXPECT_EQ(ZetConnect(&p), 1);
    DWORD h = handle_;
    // ZetConnect only starts the work. The login runs while messages are pumped, so nothing may be
    // sent before this wait ends.
    EXPECT_TRUE(PumpUntil([&] { return ZetIsConnect(h) == 1; }));
    return h;
  }

  // A manual clock for the rest of the test (the fixture outlives the window's timer).
  kr::ManualClock& UseManualClock(uint64_t tickMs, int64_t unixMicros = 1767225600000000LL) {
    // Call this before Open, as the tests do, so that the window runs on this clock from its first
    // tick.
    clock_ = std::make_unique<kr::ManualClock>(tickMs, unixMicros);
    kr::SetProcessClock(clock_.get());
    return *clock_;
  }

  std::unique_ptr<kr::ManualClock> clock_;
  QuotePeer peer;
  DWORD handle_ = 0;
  DWORD array_[3] = {};
  std::vector<DWORD> ids_;
};

}  // namespace

// Takes the window through its whole life without a connection, for which handle 0 is enough.
TEST_F(StatusWindow, OpensOnceAndClosesEmptyingItsSlot) {
  DWORD flag = 0;
  ASSERT_EQ(Open(0, &flag), 1);
  HWND dlg = CommStatusWindow();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(IsWindowVisible(dlg));
  char title[64] = "";
  GetWindowTextA(dlg, title, sizeof title);
  EXPECT_STREQ(title, "通信状态");
  EXPECT_NE(SendMessageA(dlg, WM_GETICON, ICON_BIG, 0), 0) << "the library's icon 128";

  struct Item {
    int id;
    const char* cls;
    const char* text;
  } items[] = {
      {IDC_COMMSTATUS_SERVER, "Static", "所有服务器"},
      {IDC_COMMSTATUS_PROGRESS, "Static", ""},
      {IDC_COMMSTATUS_SENT, "Static", "0"},
      {IDC_COMMSTATUS_RECEIVED, "Static", "0"},
      {IDC_COMMSTATUS_BYTES_SENT, "Static", "0 B"},
      {IDC_COMMSTATUS_BYTES_RECEIVED, "Static", "0 B"},
      {IDC_COMMSTATUS_AGE_INDEXBAR, "Static", "0 s"},
      {IDC_COMMSTATUS_AGE_REALTIME, "Static", "0 s"},
      {IDC_COMMSTATUS_AGE_ALERT, "Static", "0 s"},
      {IDC_COMMSTATUS_AGE_BROKER, "Static", "0 s"},
      {IDC_COMMSTATUS_AGE_TICK, "Static", "0 s"},
      {IDC_COMMSTATUS_LOG, "RichEdit20A", ""},
      {IDC_COMMSTATUS_CLEAR_ON_SEND, "Button", "每次发送时更新日志信息"},
      {IDC_COMMSTATUS_TEST_PACKET, "Button", "发送测试包"},
      {IDC_COMMSTATUS_TICK_PREFIX, "Button", "加入TICK数"},
      {IDC_COMMSTATUS_STOP, "Button", "停止收包(通信窗口)"},
      {IDC_COMMSTATUS_KIND_PREFIX, "Button", "加入服务器类型"},
      {IDC_COMMSTATUS_SERVER_MENU, "Button", "服务器->"},
      {IDCANCEL, "Button", "关闭"},
  };
  for (auto& it : items) {
    HWND h = GetDlgItem(dlg, it.id);
    ASSERT_NE(h, nullptr) << it.id;
    char cls[32] = "";
    GetClassNameA(h, cls, sizeof cls);
    EXPECT_STREQ(cls, it.cls) << it.id;
    EXPECT_EQ(Text(dlg, it.id), it.text) << it.id;
  }
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_COMMSTATUS_TEST_PACKET)));
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_COMMSTATUS_TEST_PACKET), (UINT)BST_UNCHECKED);

  EXPECT_EQ(Open(0, &flag), 1);
  EXPECT_EQ(CommStatusWindow(), dlg) << "one per process: opening again shows the same";

  // The check boxes store into the flag and the options.
  ClickItem(dlg, IDC_COMMSTATUS_TEST_PACKET);
  // The click writes straight through the caller's pointer, with no OK needed: flag goes from 0 to
  // 1 and back while the window stays open.
  EXPECT_EQ(flag, 1u);
  ClickItem(dlg, IDC_COMMSTATUS_TEST_PACKET);
  EXPECT_EQ(flag, 0u);
  CCommStatusMonitor& monitor = CommStatusWindowObject()->Monitor();
  for (int id : {IDC_COMMSTATUS_CLEAR_ON_SEND, IDC_COMMSTATUS_TICK_PREFIX, IDC_COMMSTATUS_STOP,
                 IDC_COMMSTATUS_KIND_PREFIX})
    ClickItem(dlg, id);
  // All four options start off, so one click each turns them on; the extra click on the stop box
  // shows that the next one turns it off.
  EXPECT_TRUE(monitor.options.bClearOnSend && monitor.options.bTickPrefix && monitor.options.bStopLogging &&
              monitor.options.bKindPrefix);
  ClickItem(dlg, IDC_COMMSTATUS_STOP);
  EXPECT_FALSE(monitor.options.bStopLogging);

  // Enter keeps it; Escape closes it and empties the slot.
  Key(dlg, VK_RETURN);
  // Enter would normally mean OK and end a dialog, so the same handle must still be there.
  EXPECT_EQ(CommStatusWindow(), dlg);
  Key(dlg, VK_ESCAPE);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_EQ(CommStatusWindow(), nullptr);
  EXPECT_EQ(CommStatusWindowObject(), nullptr);

  // Without a flag the test-packet box is off; the close button closes.
  ASSERT_EQ(Open(0, nullptr), 1);
  dlg = CommStatusWindow();
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_COMMSTATUS_TEST_PACKET)));
  ClickItem(dlg, IDCANCEL);
  EXPECT_EQ(CommStatusWindow(), nullptr);
}

// Ages count from the first timer tick that sees them: of the ticks at 2000 and 3000 the first
// gives 0 s and the second 1 s. A push restarts its own age, so the tick at 4000 gives 0 s for
// real-time data and 2 s for the other four.
TEST_F(StatusWindow, AgesGrowEachSecondFromTheirLastPush) {
  kr::ManualClock& clock = UseManualClock(1000);
  ASSERT_EQ(Open(0, nullptr), 1);
  HWND dlg = CommStatusWindow();
  auto ages = [&] {
    std::vector<std::string> v;
    for (int id : {IDC_COMMSTATUS_AGE_INDEXBAR, IDC_COMMSTATUS_AGE_REALTIME, IDC_COMMSTATUS_AGE_ALERT,
                   IDC_COMMSTATUS_AGE_BROKER, IDC_COMMSTATUS_AGE_TICK})
      v.push_back(Text(dlg, id));
    return v;
  };
  auto second = [&] {
    clock.Advance(1000);
    kr::test::PumpPending();
  };
  second();
  second();
  EXPECT_EQ(ages(), std::vector<std::string>(5, "1 s"));
  std::string push = Payload(0x0A01, 40);
  CommNotifyData rec{};
  rec.m_dwSize = COMM_RECORD_DATA;
  rec.m_hHandle = 0x5151;
  rec.m_dwEvent = COMM_EVENT_RECEIVE;
  rec.m_dwSubKind = COMM_PART_DONE;
  rec.m_dwTotal = rec.m_dwDone = (DWORD)push.size();
  rec.m_pData = (const BYTE*)push.data();
  // SendMessageA returns after the window has handled the record, so rec and push can be locals.
  EXPECT_EQ(SendMessageA(dlg, commtest::NotifyMessage(), 0, (LPARAM)&rec), 0);
  second();
  EXPECT_EQ(ages(), (std::vector<std::string>{"2 s", "0 s", "2 s", "2 s", "2 s"}));
  EXPECT_EQ(Text(dlg, IDC_COMMSTATUS_RECEIVED), "0") << "a push is no counted packet";
}

TEST_F(StatusWindow, SeesEveryRecordBeforeTheClientAndStampsTheTestAnswer) {
  UseManualClock(123456);
  DWORD flag = 0;
  ASSERT_EQ(Open(0, &flag), 1);
  HWND dlg = CommStatusWindow();
  ClientWindow client;
  // What the monitor had logged when the client got each record.
  std::vector<std::string> seenFirst;
  // The log is read inside the client's callback, because a look after Connect would show only
  // that the lines were written, not that the monitor came first.
  client.onRecord = [&](const CommNotifyRecord* r) {
    if (r->m_dwEvent == COMM_EVENT_READY) seenFirst.push_back(LogText(dlg));
    return (LRESULT)0;
  };
  DWORD h = Connect(client);
  ASSERT_EQ(seenFirst.size(), 1u);
  const std::string where = "127.0.0.1 : " + std::to_string(peer.Port());
  EXPECT_NE(seenFirst[0].find("开始连接(股票) " + where), std::string::npos) << seenFirst[0];
  EXPECT_NE(seenFirst[0].find("连接成功(股票 " + where + ")"), std::string::npos) << seenFirst[0];
  EXPECT_EQ(LogText(dlg).find("secretpw"), std::string::npos);

  // A test request and the server's answer: the client sees its receive time at 12.
  std::string answer = Payload(0x0904, 32);
  // With these bytes cleared the server time is 0 and the receive time at 12 is empty, so a value
  // found there later was put in on this side.
  for (int i = 4; i < 32; ++i) answer[i] = 0;
  answer[2] = 0;
  answer[8] = 1;  // client send time 1
  peer.AddAnswer(0x0904, answer);
  // The login went by the monitor too: count from here.
  const std::string sentBefore = Text(dlg, IDC_COMMSTATUS_SENT), receivedBefore = Text(dlg, IDC_COMMSTATUS_RECEIVED);
  EXPECT_EQ(sentBefore, "1");
  EXPECT_EQ(receivedBefore, "1");
  const int bytesSentBefore = atoi(Text(dlg, IDC_COMMSTATUS_BYTES_SENT).c_str());
  const int bytesReceivedBefore = atoi(Text(dlg, IDC_COMMSTATUS_BYTES_RECEIVED).c_str());
  std::string request = Payload(0x0904, 24);
  ASSERT_EQ(ZetSendData(h, request.data(), (int)request.size()), 1);
  // The monitor comes before the client, so once the client holds the answer the log and the
  // counters are already up to date.
  ASSERT_TRUE(PumpUntil([&] { return !client.Received().empty(); }));
  const std::string got = client.Received().back();
  ASSERT_EQ(got.size(), 32u);
  EXPECT_EQ(At32(got, 12), 123456u);
  const std::string log = LogText(dlg);
  EXPECT_NE(log.find("发送开始\t测试包 发送时间:"), std::string::npos) << log;
  // The delay is the receive time less the send time, 123456 - 1 = 123455, with a server time of
  // 0.
  EXPECT_NE(log.find("接收完成\t测试包 S处理时间(0) N传输延时(123455) C发送时间(1) C接收时间(123456)"), std::string::npos)
      << log;
  EXPECT_EQ(Text(dlg, IDC_COMMSTATUS_SENT), "2");
  EXPECT_EQ(Text(dlg, IDC_COMMSTATUS_RECEIVED), "2");
  // Sent bytes include the frame, 24 + 8 = 32; received bytes count the bare packet, here also 32.
  EXPECT_EQ(Text(dlg, IDC_COMMSTATUS_BYTES_SENT), std::to_string(bytesSentBefore + 32) + " B") << "24 bytes in a frame";
  EXPECT_EQ(Text(dlg, IDC_COMMSTATUS_BYTES_RECEIVED), std::to_string(bytesReceivedBefore + 32) + " B");

  // The server menu lists the ready connection; choosing it monitors only it.
  const std::string item = "127.0.0.1:" + std::to_string(peer.Port());
  {
    kr::UiScript script;
    // The menu waits for a choice, so it is scripted before the click. It is given as a command
    // id, which for a connection is its handle and for all servers is 1.
    script.PopupMenu(h);
    ClickItem(dlg, IDC_COMMSTATUS_SERVER_MENU);
    auto popup = kr::menu::LastPopup();
    ASSERT_EQ(popup.items.size(), 2u);
    EXPECT_EQ(popup.items[0].text, "所有服务器");
    EXPECT_EQ(popup.items[1].text, item);
    EXPECT_EQ(popup.items[1].id, h);
  }
  EXPECT_EQ(Text(dlg, IDC_COMMSTATUS_SERVER), item);
  EXPECT_EQ(CommStatusWindowObject()->Monitor().MonitoredConnection(), h);
  ClickItem(dlg, IDC_COMMSTATUS_KIND_PREFIX);
  {
    kr::UiScript script;
    script.PopupMenu(1);
    ClickItem(dlg, IDC_COMMSTATUS_SERVER_MENU);
    auto popup = kr::menu::LastPopup();
    ASSERT_EQ(popup.items.size(), 2u);
    EXPECT_EQ(popup.items[1].text, "股票 " + item);
  }
  EXPECT_EQ(Text(dlg, IDC_COMMSTATUS_SERVER), "所有服务器");
  {
    kr::UiScript script;
    script.DismissMenu();
    ClickItem(dlg, IDC_COMMSTATUS_SERVER_MENU);
  }
  EXPECT_EQ(Text(dlg, IDC_COMMSTATUS_SERVER), "所有服务器") << "nothing chosen, nothing changed";

  // The connection's own option closes it (through the option call) and opens it.
  EXPECT_EQ(ZetSetCommOptions(0, nullptr, h, 0, nullptr), 1);
  EXPECT_EQ(CommStatusWindow(), nullptr);
  CommGetCommunication().Lookup(h)->SetOption(5);
  dlg = CommStatusWindow();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(Text(dlg, IDC_COMMSTATUS_SERVER), "所有服务器");
  EXPECT_EQ(Text(dlg, IDC_COMMSTATUS_SENT), "0") << "a new window starts from zero";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_COMMSTATUS_TEST_PACKET)));
  // Nothing is pumped before the log is read, so the record has to reach the monitor before this
  // call returns.
  EXPECT_EQ(ZetDisconnect(h), 0);
  EXPECT_NE(LogText(dlg).find("连接断开(" + where + "):客户端主动"), std::string::npos) << LogText(dlg);
}

// Records are handled inside a window procedure, which an exception must not leave. The lookup
// throws, and the message still has to return 0 with the window alive and the log empty.
TEST_F(StatusWindow, AnExceptionInsideStaysInside) {
  ASSERT_EQ(Open(0, nullptr), 1);
  HWND dlg = CommStatusWindow();
  CommStatusWindowObject()->Monitor().SetLookup([](DWORD, CommStatusSession*) -> bool { throw 1; });
  CommNotifyRecord rec{COMM_RECORD_BASIC, 0x5151, COMM_EVENT_CONNECTING, 258};
  EXPECT_EQ(SendMessageA(dlg, commtest::NotifyMessage(), 0, (LPARAM)&rec), 0);
  EXPECT_TRUE(IsWindow(dlg));
  EXPECT_EQ(LogText(dlg), "");
}

TEST_F(StatusWindow, CapturedForLooking) {
  kr::ManualClock& clock = UseManualClock(86400000, 1767232800000000LL);
  DWORD flag = 1;
  ASSERT_EQ(Open(0, &flag), 1);
  HWND dlg = CommStatusWindow();
  CDlgCommStatus* window = CommStatusWindowObject();
  // Only 0x3001 is known here; the failure record further down comes from 0x3002 and must be shown
  // without a session.
  window->Monitor().SetLookup([](DWORD h, CommStatusSession* s) {
    if (h != 0x3001) return false;
    *s = {"股票", "218.18.103.38", 8601};
    return true;
  });
  ClickItem(dlg, IDC_COMMSTATUS_KIND_PREFIX);
  ClickItem(dlg, IDC_COMMSTATUS_TEST_PACKET);
  auto send = [&](CommNotifyRecord* r) { SendMessageA(dlg, commtest::NotifyMessage(), 0, (LPARAM)r); };
  CommNotifyRecord connecting{COMM_RECORD_BASIC, 0x3001, COMM_EVENT_CONNECTING, 258};
  send(&connecting);
  CommNotifyText ready{};
  ready.m_dwSize = COMM_RECORD_TEXT;
  ready.m_hHandle = 0x3001;
  ready.m_dwEvent = COMM_EVENT_READY;
  send(&ready);
  // The total comes from bytes and the progress from done, so one 2400-byte table can be shown at
  // 1024 and then complete.
  auto data = [&](DWORD event, DWORD sub, const std::string& bytes, DWORD done) {
    CommNotifyData d{};
    d.m_dwSize = COMM_RECORD_DATA;
    d.m_hHandle = 0x3001;
    d.m_dwEvent = event;
    d.m_dwSubKind = sub;
    d.m_dwTotal = (DWORD)bytes.size();
    d.m_dwDone = done;
    d.m_pData = (const BYTE*)bytes.data();
    send(&d);
  };
  // Packets of the usual kinds with small indexes, as the client numbers them.
  auto packet = [](uint16_t type, int index, size_t n) {
    std::string p(n, '\0');
    p[0] = (char)(type & 0xFF);
    p[1] = (char)(type >> 8);
    p[2] = (char)index;
    return p;
  };
  std::string quote = CommBuildFrame(packet(0x0201, 1, 120).data(), 120);
  data(COMM_EVENT_SEND, COMM_PART_DONE, quote, (DWORD)quote.size());
  std::string table = packet(0x0201, 1, 2400);
  data(COMM_EVENT_RECEIVE, COMM_PART_PROGRESS, table, 1024);
  data(COMM_EVENT_RECEIVE, COMM_PART_DONE, table, 2400);
  std::string ticks = CommBuildFrame(packet(0x0601, 2, 40).data(), 40);
  data(COMM_EVENT_SEND, COMM_PART_DONE, ticks, (DWORD)ticks.size());
  data(COMM_EVENT_RECEIVE, COMM_PART_DONE, packet(0x0A01, 0, 300), 300);
  clock.Advance(1000);
  kr::test::PumpPending();
  CommNotifyText failed{};
  failed.m_dwSize = COMM_RECORD_TEXT;
  failed.m_hHandle = 0x3002;
  failed.m_dwEvent = COMM_EVENT_FAILURE;
  failed.m_pData = "连接站点失败";
  send(&failed);
  // The log must be painted before its pixels are read.
  UpdateWindow(dlg);
  kr::test::PumpPending();

  // The lines reach the screen in their colours.
  RECT logRect, dlgRect;
  GetWindowRect(GetDlgItem(dlg, IDC_COMMSTATUS_LOG), &logRect);
  GetWindowRect(dlg, &dlgRect);
  int found[2] = {0, 0};
  for (int y = logRect.top; y < logRect.bottom; ++y)
    for (int x = logRect.left; x < logRect.right; ++x) {
      // Pixels are addressed from the dialog window's corner: a log at screen x 130 in a window at
      // 100 starts in column 30.
      COLORREF c = kr::test::SurfacePixel(dlg, x - dlgRect.left, y - dlgRect.top);
      // Blended glyph edges match neither colour, so the check below asks for more than none and
      // not for a number.
      found[0] += c == kCommSendEndColour;
      found[1] += c == kCommRecvEndColour;
    }
  EXPECT_GT(found[0], 0) << "send lines in red";
  EXPECT_GT(found[1], 0) << "receive lines in blue";

  const std::string dir = fs::path(kr::test::CaptureDir("../comm")).lexically_normal().string();
  // An empty directory would put the picture at the root of the drive.
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(dlg, (dir + "/status_window.png").c_str()));
}
