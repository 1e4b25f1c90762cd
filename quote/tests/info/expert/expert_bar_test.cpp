// The ask-an-expert bar and its workers against a loopback web server: the question post's
// bytes, the send thread's verdicts (also a verdict seen before the header end, refused
// connects, empty receives and a server that never answers), the busy and repeated-question
// refusals, the list's new part, who sees an answer, the module operations, the favourites
// and the day file.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <CommDataManager.h>
#include <CommunicationDllConnect.h>
#include <InfoRequests.h>
#include <KqFilePath.h>
#include <winsock2.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../../bars/bars_fixture.h"
#include "../tree/tree_fixture.h"
#include "StockManager.h"
#include "info/commentary/KqFloatWnd.h"
#include "info/expert/ExpertOnlineBar.h"
#include "info/expert/ExpertOnlineItem.h"
#include "info/expert/ExpertService.h"
#include "info/expert/ExportOnlineFile.h"
#include "kr/clock.h"
#include "kr/test/http_server.h"
#include "kr/test/pump.h"
#include "kr/test/refused_port.h"
#include "kr/uiscript.h"

namespace {

using namespace ::kr::quote::expert;
using infotest::Native;

// Binary mode leaves CR LF pairs as they are on disk. A file that can't be opened reads as an
// empty string, so a missing file shows up as a failed comparison and not as an error of its own.
std::string Bytes(const CString& path) {
  std::ifstream in(Native(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Records what the workers post and send.
class Recorder : public CWnd {
 public:
  // Each result is the pair (WPARAM, LPARAM) of one message. The casts to int bring a negative
  // verdict such as -1 back as -1 instead of a huge unsigned value.
  std::vector<std::pair<int, int>> results;
  // Each list is copied by its length while the message is being handled, so the test never keeps
  // the sender's pointer.
  std::vector<std::string> lists;
  BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "recorder", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_EXPERTSEND_RESULT) results.emplace_back((int)w, (int)l);
    if (m == WM_EXPERTLIST_DATA) lists.emplace_back(reinterpret_cast<const char*>(l), (size_t)w);
    return CWnd::WindowProc(m, w, l);
  }
};

// Connections of the information and quote servers, logged in as "demo".
class Connections {
 public:
  // Registers a made-up session under a type. The handle only has to be non-zero to stand for a
  // connected one: type 1 gives 0x101, type 3 gives 0x103, and an unconnected entry keeps 0.
  void Add(short type, bool connected) {
    CCommDataManager* manager = GetCommDataManager();
    CommThreadData* old = nullptr;
    // An entry already registered for this type is set aside, not deleted, so the destructor can
    // put it back.
    if (manager->m_mapComm.Lookup(type, old)) displaced_.emplace_back(type, old);
    auto* entry = new CommThreadData;
    entry->m_nID = type;
    entry->m_pConnect = new CCommunicationDllConnect;
    entry->m_pConnect->m_hConnect = connected ? 0x100u + (DWORD)type : 0;
    // The copy is limited to the field's size, terminating NUL included.
    lstrcpynA(entry->m_pConnect->m_sParam.m_szUserName, "demo", sizeof entry->m_pConnect->m_sParam.m_szUserName);
    manager->m_mapComm[type] = entry;
    added_.push_back(entry);
  }
  // The added entries leave the map before the displaced ones return. In the opposite order
  // RemoveKey would take out the entries just restored, since both use the same types.
  ~Connections() {
    CCommDataManager* manager = GetCommDataManager();
    for (CommThreadData* e : added_) {
      manager->m_mapComm.RemoveKey(e->m_nID);
      e->m_pConnect->m_hConnect = 0;  // a made-up session: nothing to close
      delete e;                       // with its connection
    }
    for (auto& [type, entry] : displaced_) manager->m_mapComm[type] = entry;
  }

 private:
  std::vector<CommThreadData*> added_;
  std::vector<std::pair<short, CommThreadData*>> displaced_;
};

struct SendCase {
  const char* name;
  ::kr::test::LoopbackHttpServer::Handler answer;  // null: a refused port
  // The message pair the worker must give: (1, 1) for a confirmed question, (1, -1) for one the
  // service turned down, (-1, 0) when no complete reply came, and (0, socket error) when the
  // connection itself failed.
  std::pair<int, int> result;
};

TEST(ExpertSend, ThePostHasEveryHeaderLineAndTheWorkerGivesEachVerdict) {
  // Content-Length counts the body alone: "a=1" is 3 bytes. The empty line before the body ends
  // the header.
  EXPECT_EQ(std::string((LPCSTR)BuildPostRequest(kQuestionPath, "info.example", 8080, "a=1")),
            "POST /zjjp/kq_info/ques_deal.asp HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nAccept-Encoding: gzip, deflate\r\n"
            "Host: info.example:8080\r\nContent-Length: 3\r\nConnection: Keep-Alive\r\nCache-Control: no-cache\r\n"
            "\r\na=1");
  using Server = ::kr::test::LoopbackHttpServer;
  const SendCase cases[] = {
      {"confirmed", [](int fd, const ::kr::test::HttpRequestSeen&) { Server::Send(fd, Server::Reply(200, "<p>问题提交成功</p>")); },
       {1, 1}},
      {"refused by the service",
       [](int fd, const ::kr::test::HttpRequestSeen&) { Server::Send(fd, Server::Reply(200, "问题提交失败")); },
       {1, -1}},
      // The verdict in a header that never ends is not judged: six empty receives follow.
      {"a verdict before the header end",
       [](int fd, const ::kr::test::HttpRequestSeen&) { Server::Send(fd, "HTTP/1.1 200 OK\r\nX-Note: 问题提交成功\r\n"); },
       {-1, 0}},
      {"six refused connects", nullptr, {0, WSAECONNREFUSED}},
  };
  Recorder recorder;
  ASSERT_TRUE(recorder.Make());
  // The empty receives wait a second each: on a manual clock that is no wait at all.
  ::kr::ManualClock clock;
  ::kr::SetProcessClock(&clock);
  for (const SendCase& c : cases) {
    // A new server for each case starts with no requests seen, so the count at the end of the loop
    // belongs to this case alone.
    Server server;
    ::kr::test::RefusedPort refused;
    if (c.answer) server.Route(kQuestionPath, c.answer);
    // The worker takes the service address from this shared setting and not from the item, so it
    // has to be set before the thread starts.
    SetServiceAddress("127.0.0.1", c.answer ? server.port() : refused.Port());
    ExpertOnlineItem item;
    item.m_strAsker = "demo";
    item.m_strCode = "600000";
    item.m_strQuestion = "能买吗";
    // The window that the worker reports its verdict to.
    item.m_hOwner = recorder.GetSafeHwnd();
    recorder.results.clear();
    std::thread worker([&] { EXPECT_EQ(SendThreadProc(&item), 1u) << c.name; });
    // This thread pumps no messages while it joins, so the worker may only post its verdict: a
    // message sent from there would wait for this thread, and this thread for the worker. The pump
    // further down then delivers the posted message.
    worker.join();
    EXPECT_EQ(item.m_nId, 0) << c.name << ": no longer busy";
    ::kr::test::PumpPending();
    // Exactly one message for each question, however many connects or receives were tried on the
    // way.
    ASSERT_EQ(recorder.results.size(), 1u) << c.name;
    EXPECT_EQ(recorder.results[0], c.result) << c.name;
    // One request reached the server, so a refusal or an unfinished reply does not make the worker
    // post the question again. The refused port has no server that could count.
    if (c.answer) { EXPECT_EQ(server.Seen().size(), 1u) << c.name; }
  }
  // The address outlives the test, while the server behind it does not, so it is reset here.
  SetServiceAddress("", 0);
  recorder.DestroyWindow();
}

TEST(ExpertSend, AServerThatNeverAnswersTimesOut) {
  ::kr::test::LoopbackHttpServer server;
  // The handler accepts the request and then holds the connection open without a byte of reply
  // until Release() is called.
  server.Route(kQuestionPath, [&](int, const ::kr::test::HttpRequestSeen&) { server.WaitForRelease(); });
  SetServiceAddress("127.0.0.1", server.port());
  Recorder recorder;
  ASSERT_TRUE(recorder.Make());
  ::kr::ManualClock clock;
  ::kr::SetProcessClock(&clock);
  ExpertOnlineItem item;
  item.m_strAsker = "demo";
  item.m_strQuestion = "有人吗";
  item.m_hOwner = recorder.GetSafeHwnd();
  std::thread worker([&] { SendThreadProc(&item); });
  // Once the server has seen the request, the worker has finished sending and can only be waiting
  // for the reply, which is the state the busy check below needs.
  ASSERT_TRUE(::kr::test::PumpUntil([&] { return !server.Seen().empty(); }));
  EXPECT_EQ(item.m_nId, -1) << "busy while it waits";
  // Each round moves the manual clock on by a second and then pumps, so that the worker can reach
  // its timeout and its posted verdict can reach the recorder without real waiting.
  ASSERT_TRUE(::kr::test::WaitUntil([&] { return !recorder.results.empty(); },
                                  [&] {
                                    clock.Advance(1000);
                                    ::kr::test::PumpPending();
                                  }));
  // The handler is still blocked in WaitForRelease() and has to be let go before the server is
  // destroyed.
  server.Release();
  worker.join();
  // A timeout has the same form as a refused connect: 0 first, then the socket error code.
  EXPECT_EQ(recorder.results[0], std::make_pair(0, (int)WSAETIMEDOUT));
  EXPECT_GE(clock.TickMs() - 1000, (uint64_t)kReceiveTimeoutMs);
  EXPECT_EQ(item.m_nId, 0);
  SetServiceAddress("", 0);
  recorder.DestroyWindow();
}

TEST(ExpertList, TheListIsReadToItsLengthAndNoFurther) {
  using Server = ::kr::test::LoopbackHttpServer;
  // "processed" is the length the caller has dealt with already, and "read" is both the expected
  // return value and the size of the list message. The list item is 26 bytes long: 10 up to the
  // time, 12 for the time and 4 for "<br>". With 26 already processed nothing is new, so the
  // result is 0. A reply that declares 100 bytes but brings 11 gives 11, while a declared
  // 2,000,000 is turned down whatever arrives.
  struct Case {
    const char* name;
    std::string reply;
    int processed;
    int read;
  } cases[] = {
      {"a list", Server::Reply(200, "1/a/b/c/d/202601050905<br>"), 0, 26},
      {"no longer than what was processed", Server::Reply(200, "1/a/b/c/d/202601050905<br>"), 26, 0},
      {"cut short: what arrived", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n1/a/b/c/d/e", 0, 11},
      {"past a megabyte", "HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\nConnection: close\r\n\r\nabc", 0, 0},
      {"not found", Server::Reply(404, "1/a/b/c/d/202601050905<br>"), 0, 0},
  };
  Recorder recorder;
  ASSERT_TRUE(recorder.Make());
  for (const Case& c : cases) {
    Server server;
    server.Route(kListPath, [&](int fd, const ::kr::test::HttpRequestSeen&) { Server::Send(fd, c.reply); });
    recorder.lists.clear();
    // -1 marks a worker that has not returned yet. 0 could not serve for that, as it is a proper
    // result in three of the cases.
    int read = -1;
    std::thread worker([&] { read = FetchAnswerList(recorder.GetSafeHwnd(), kListPath, "127.0.0.1", server.port(), c.processed); });
    // Pumping while the worker runs, instead of joining at once, lets this thread take a list
    // message even if the worker sends it and waits for the answer.
    ASSERT_TRUE(::kr::test::PumpUntil([&] { return read >= 0; })) << c.name;
    worker.join();
    EXPECT_EQ(read, c.read) << c.name;
    // When nothing is read no message goes out at all, so the receiver never has to deal with an
    // empty list.
    EXPECT_EQ(recorder.lists.size(), c.read ? 1u : 0u) << c.name;
    if (c.read) { EXPECT_EQ(recorder.lists[0].size(), (size_t)c.read) << c.name; }
    ASSERT_EQ(server.Seen().size(), 1u) << c.name;
    // Header() gives the value with the blank that follows the colon, hence the leading space.
    EXPECT_EQ(server.Seen()[0].Header("Content-Type"), " */*") << c.name;
  }
  recorder.DestroyWindow();
}

class ExpertBar : public ::testing::Test {
 protected:
  void SetUp() override {
    infotest::AddTestMarket();
    // A question left in the day file would be refused as a repeated one, so each test starts
    // without the file.
    std::filesystem::remove(Native(ExportOnlineFilePath()));
    // The trees are told about the favourites only when their file is new, so the folder must be
    // gone for the expected module operations to appear.
    std::filesystem::remove_all(Native(ZetFavoritesPath()));
    connections.Add(1, true);
    connections.Add(3, true);
    page = new infotest::RecordingFrame;
    // A fatal failure inside Open() only leaves that function. The macro makes SetUp stop as well,
    // before the bar is created on a page that did not open.
    ASSERT_NO_FATAL_FAILURE(w.Open(page));
    bar = new CExpertOnlineBar;
    ASSERT_TRUE(bar->CreateBar(page));
    page->RecalcLayout();
    SetServiceAddress("127.0.0.1", server.port());
  }
  // Also runs after a SetUp that stopped half-way, so the bar may be null or have no window. Its
  // window is destroyed before the object is deleted, and both happen before the page it sits on
  // is closed.
  void TearDown() override {
    SetServiceAddress("", 0);
    if (bar && ::IsWindow(bar->GetSafeHwnd())) bar->DestroyWindow();
    delete bar;
    w.Close();
    std::filesystem::remove(Native(ExportOnlineFilePath()));
    CStockManager::FreeStock();
  }
  void Type(const char* code, const char* question) {
    bar->CodeBox().SetWindowText(code);
    bar->QuestionBox().SetWindowText(question);
  }
  // Hands the Enter key straight to the question box. The expected TRUE means that the box has
  // used the key up, so no line break is typed into the question.
  void PressEnter() {
    MSG msg{bar->QuestionBox().GetSafeHwnd(), WM_CHAR, 13, 0, 0, {}};
    EXPECT_TRUE(bar->QuestionBox().PreTranslateMessage(&msg));
  }
  // Joins the message-box lines logged since the last ClearLog(), so a test that expects one
  // particular box clears the log first.
  std::string Boxes() {
    std::string boxes;
    for (const std::string& line : ::kr::UiScript::LogLines())
      if (line.find("MessageBox") != std::string::npos) boxes += line + "\n";
    return boxes;
  }
  // Ends each item with "<br>" and pads with blanks to an exact size, because the bar tells new
  // from old by length alone. The size must not be smaller than the joined items, or resize()
  // would cut them.
  std::string List(const std::vector<std::string>& items, size_t size) {
    std::string s;
    for (const std::string& i : items) s += i + "<br>";
    s.resize(size, ' ');
    return s;
  }
  ::kr::test::LoopbackHttpServer server;
  // Members are destroyed in reverse order: the window helper goes first, then these sessions, and
  // the server last.
  Connections connections;
  barstest::FrameWindows w;
  infotest::RecordingFrame* page = nullptr;
  CExpertOnlineBar* bar = nullptr;
};

TEST_F(ExpertBar, EnterSendsTheQuestionAndAConfirmedOneIsStoredAndShown) {
  server.Route(kQuestionPath, [](int fd, const ::kr::test::HttpRequestSeen&) {
    ::kr::test::LoopbackHttpServer::Send(fd, ::kr::test::LoopbackHttpServer::Reply(200, "问题提交成功"));
  });
  // The code box holds leading blanks and the stock's name after the code, yet only "600000" may
  // reach the request. The "=" and "&" in the question test that it cannot break up the form.
  Type("  600000 浦发银行", "市盈率=多少&合理吗");
  PressEnter();
  // The page is told only after the confirmed question has been handled, so the first module
  // operation marks the end of the whole round trip.
  ASSERT_TRUE(::kr::test::PumpUntil([&] { return !page->moduleOps.empty(); }));
  ASSERT_EQ(server.Seen().size(), 1u);
  const ::kr::test::HttpRequestSeen seen = server.Seen()[0];
  EXPECT_EQ(seen.Header("Host"), " 127.0.0.1:" + std::to_string(server.port()));
  // The text goes out as percent-coded GBK bytes, two for each Chinese character. The question's
  // own "=" and "&" become %3D and %26, so they stay inside the content value.
  EXPECT_EQ(seen.body,
            "name=demo&specialname=%C8%AB%B2%BF%D7%A8%BC%D2&stockcode=600000"
            "&content=%CA%D0%D3%AF%C2%CA%3D%B6%E0%C9%D9%26%BA%CF%C0%ED%C2%F0&isfrom=2");
  EXPECT_TRUE(bar->SendButton().IsWindowEnabled());
  ASSERT_EQ(page->moduleOps.size(), 1u);
  EXPECT_EQ(page->moduleOps[0].module, 30759);
  EXPECT_EQ(page->moduleOps[0].operation, 3u);
  EXPECT_EQ(page->moduleOps[0].flags, 4u);
  // The store is searched by asker, code and question, so a fresh record with the same three finds
  // the entry. The state is 0 for not stored, 1 for stored without an answer and 2 for answered.
  ExpertOnlineItem stored;
  stored.m_strAsker = "demo";
  stored.m_strCode = "600000";
  stored.m_strQuestion = "市盈率=多少&合理吗";
  EXPECT_EQ(stored.GetStoredState(), 1) << "stored unanswered";

  // The same question again is refused and sends nothing.
  ::kr::UiScript::ClearLog();
  // Nothing is typed in between: the boxes still hold the question just sent, and that makes this
  // one a repeat.
  PressEnter();
  ::kr::test::PumpPending();
  EXPECT_NE(Boxes().find("您试图发送相同问题失败!"), std::string::npos) << Boxes();
  EXPECT_EQ(server.Seen().size(), 1u);

  // While a send runs a second one only writes the report.
  ExpertOnlineItem* pending = CExpertOnlineBar::PendingQuestion();
  ASSERT_NE(pending, nullptr);
  // -1 is the busy mark the send worker sets while it runs. Setting it by hand gives the bar a
  // running send without a thread or any timing.
  pending->m_nId = -1;
  Type("600000", "另一个问题");
  bar->SendQuestion();
  // The pending question is shared through a static accessor, so a busy mark left here would block
  // every later send.
  pending->m_nId = 0;
  EXPECT_NE(Bytes(CKqFilePath::GetPath(4) + "runlog.dat").find("线程运行中..."), std::string::npos);
  EXPECT_EQ(server.Seen().size(), 1u);

  // The checks before anything goes out, in their order.
  struct Check {
    const char* code;
    const char* question;
    const char* box;
  } checks[] = {{"   ", "问", "您必须指定一个股票代码！"}, {"600000", "", "您必须输入提问内容！"}};
  // Each row fails one check only: a code of nothing but blanks counts as missing, and an empty
  // question is reported once the code is good.
  for (const Check& c : checks) {
    ::kr::UiScript::ClearLog();
    Type(c.code, c.question);
    bar->SendQuestion();
    EXPECT_NE(Boxes().find(c.box), std::string::npos) << c.box;
  }
  EXPECT_EQ(server.Seen().size(), 1u);
}

TEST_F(ExpertBar, OnlyTheNewPartOfAListIsProcessedAndOnlyOwnUnansweredQuestionsPopUp) {
  // Two of the user's questions wait unanswered; another user's and an answered one do not pop up.
  for (const char* q : {"能买吗", "早问的"}) {
    ExpertOnlineItem item;
    ASSERT_EQ(item.SetQuestion("demo", "600000", q), 1);
    item.Save();
  }
  ExpertOnlineItem answered;
  answered.SetQuestion("demo", "600000", "答过的");
  // A record counts as answered when it has both an expert and an answer.
  answered.m_strExpert = "王";
  answered.m_strAnswer = "已答";
  answered.Save();
  // Two items must not pop up: the first belongs to another user and the second is answered in the
  // store already. The third is the user's own although the name is written "DEMO", since names
  // are compared without regard to case.
  const std::string older = List({"2/other/别人的/张/答/202601051000/600000", "1/demo/答过的/王/再答/202601050930/600000",
                                  "0/DEMO/早问的/张/持有/202601050905/600000"},
                                 3000);
  // The length travels in WPARAM and the text in LPARAM. SendMessage returns after the bar has
  // handled the list, so the checks below need no pumping.
  bar->SendMessage(WM_EXPERTLIST_DATA, (WPARAM)older.size(), (LPARAM)older.c_str());
  EXPECT_EQ(bar->GetProcessedLength(), 3000);
  ASSERT_NE(bar->GetFloatWnd(), nullptr);
  EXPECT_EQ(bar->GetFloatWnd()->List().GetCount(), 1) << "the user's own unanswered question alone";
  ASSERT_EQ(page->moduleOps.size(), 4u);
  // The first operation goes to the expert module. The other three carry the new favourites entry
  // to one tree module each, in this order.
  const int modules[] = {30759, 30749, 30750, 30751};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(page->moduleOps[i].module, modules[i]);
    EXPECT_EQ(page->moduleOps[i].operation, i == 0 ? 3u : 1u);
    EXPECT_EQ(page->moduleOps[i].flags, i == 0 ? 4u : 1u);
  }
  EXPECT_STREQ(page->moduleOps[1].entry.m_index.m_szTitle, "我的专家");
  EXPECT_STREQ(page->moduleOps[1].entry.m_index.m_szFileName, "20260105.cnt");

  // The newest 2,000 bytes of a longer list are new: only they are processed.
  const std::string newer = List({"3/demo/能买吗/李/好/202601051100/600000"}, 2000) + older;
  bar->SendMessage(WM_EXPERTLIST_DATA, (WPARAM)newer.size(), (LPARAM)newer.c_str());
  EXPECT_EQ(bar->GetProcessedLength(), 5000);
  // The second pop-up is added to the window that is already open, next to the first.
  EXPECT_EQ(bar->GetFloatWnd()->List().GetCount(), 2);
  ASSERT_EQ(page->moduleOps.size(), 5u) << "the favourites file is there already: the trees are not told";
  // A shorter list is not processed; the length follows it.
  bar->SendMessage(WM_EXPERTLIST_DATA, (WPARAM)older.size(), (LPARAM)older.c_str());
  // The length falls from 5,000 to 3,000, so the next list is measured against the shorter one.
  EXPECT_EQ(bar->GetProcessedLength(), 3000);
  EXPECT_EQ(page->moduleOps.size(), 5u);

  const CString folder = ZetFavoritesPath() + "我的专家\\";
  const std::string favourites = Bytes(folder + "最近问答.fav");
  ASSERT_EQ(favourites.size(), sizeof(FavoritesSearchIndex)) << "one entry for the day";
  FavoritesSearchIndex entry;
  // Copied out instead of cast, since the string's bytes need not be aligned for the structure.
  std::memcpy(&entry, favourites.data(), sizeof entry);
  EXPECT_EQ(entry.m_index.m_lDate, 20260105);
  EXPECT_STREQ(entry.m_index.m_szTitle, "我的专家");
  // New text is added at the end, in list order within each batch. The other user's item is left
  // out, while the answered question is kept with its newer answer although it did not pop up.
  EXPECT_EQ(Bytes(folder + "我的专家\\20260105.cnt"),
            "demo 问: (600000)答过的<br>王 答: 再答 (9:30)<br><br>"
            "DEMO 问: (600000)早问的<br>张 答: 持有 (9:5)<br><br>"
            "demo 问: (600000)能买吗<br>李 答: 好 (11:0)<br><br>");
  // The fields are filled in by hand because SetQuestion() refuses a question that is already
  // stored and leaves the record unchanged.
  ExpertOnlineItem now;
  now.SetQuestion("x", "", "y");
  now.m_strAsker = "demo";
  now.m_strCode = "600000";
  now.m_strQuestion = "能买吗";
  EXPECT_EQ(now.GetStoredState(), 2) << "answered in the store";
}

TEST_F(ExpertBar, ThePollReadsTheListFromTheService) {
  const std::string list = List({"7/demo/能买吗/李/好/202601051100/600000"}, 60);
  server.Route(kListPath, [&](int fd, const ::kr::test::HttpRequestSeen&) {
    ::kr::test::LoopbackHttpServer::Send(fd, ::kr::test::LoopbackHttpServer::Reply(200, list));
  });
  // The question has to be in the store, unanswered, or the polled answer would not open the
  // pop-up window checked at the end.
  ExpertOnlineItem item;
  item.SetQuestion("demo", "600000", "能买吗");
  item.Save();
  // A poll asks only while the active page frame is a company-information frame.
  bar->OnListTimer();
  EXPECT_EQ(bar->GetListThread(), nullptr);
  // Starts the request directly, without the timer's check of the active page.
  bar->StartListRequest();
  ASSERT_NE(bar->GetListThread(), nullptr);
  // 60 is the padded size of the list, so this length is reached only when the whole list has
  // arrived and been processed.
  ASSERT_TRUE(::kr::test::PumpUntil([&] { return bar->GetProcessedLength() == 60; }));
  // Stopping must also clear the thread pointer, so that a finished request is not taken for a
  // running one.
  bar->StopListRequest();
  EXPECT_EQ(bar->GetListThread(), nullptr);
  ASSERT_NE(bar->GetFloatWnd(), nullptr);
  EXPECT_EQ(bar->GetFloatWnd()->List().GetCount(), 1);
}

}  // namespace
