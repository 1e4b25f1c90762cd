// Requests and answers of cut pages: routing to the chart object before the table, the
// answer fan-out over the frame's pages and the partner, information-server records, the
// page messages and the automatic paging on the manual clock.
#include <CommDataManager.h>
#include <CommunicationDllConnect.h>
#include <KqFilePath.h>
#include <SysbenchMessages.h>
#include <WidgetryMessages.h>

#include <algorithm>
#include <string>

#include "cutpage_fixture.h"
#include "pages/databox/CutPageBox.h"
#include "kr/clock.h"

namespace cutpagetest {
namespace {

// A whole notification head whose handle names no session: the fan-out reads the head to
// tell the information server's records apart, so a bare number would leave it reading the
// stack.
CNI_General DataRecord() { return CNI_General{sizeof(CNI_General), 0xC0FFEEu, 0, 0}; }

class CutPageRequests : public CutPageTest {};

// A file of the program folder, through the platform's file calls.
std::string ReadFileText(const CString& path) {
  // Sharing both read and write lets the open succeed while another handle still has the file open
  // for writing, as a running program's log may be.
  HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  // A file that cannot be opened gives the same empty text as an empty one. The caller's search
  // then finds nothing, so its assertion fails instead of passing by accident.
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buf[4096];
  // The loop ends on a failed read or on a read of zero bytes, and appends exactly the bytes
  // counted in got. A file of 5000 bytes is taken as 4096, then 904, then 0.
  DWORD got = 0;
  while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) text.append(buf, got);
  ::CloseHandle(h);
  return text;
}

TEST_F(CutPageRequests, RequestsGoToTheChartObjectBeforeTheTableAndNowhereWithoutEither) {
  TestPage* page = NewPage("p");
  StockUserInfo* stock = nullptr;
  // Starts at -1 so that the 0 expected below proves the call wrote the length even though it
  // returned no request.
  short length = -1;
  EXPECT_EQ(page->GetRequestData(stock, 3, length, 1, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(length, 0) << "neither object nor table: no request";

  GiveTable(page);
  log.clear();
  page->RequestData();
  EXPECT_NE(page->GetRequestData(stock, 3, length, 1, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(log, (Log{"p requests", "table request -1,-1,1,0", "table build"}));

  // The page now holds a table and a chart object at once. The length of 12 instead of 4, and a
  // log without table entries, show that the chart object takes precedence.
  GiveChart(page, "k");
  log.clear();
  page->RequestData();
  EXPECT_NE(page->GetRequestData(stock, 3, length, 1, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(length, 12);
  EXPECT_EQ(log, (Log{"p requests", "k request", "k build 3,1"})) << "the seven arguments arrive unchanged";
  // The message takes the same path as RequestData: the page and then its object are asked, but no
  // packet is built, so no build entry appears.
  log.clear();
  EXPECT_EQ(page->SendMessage(KQ_PAGE_REQUEST_DATA), 0);
  EXPECT_EQ(log, (Log{"p requests", "k request"}));
  log.clear();
  page->SetRequestIndex();
  EXPECT_TRUE(log.empty()) << "a new packet index is the library's own step, not the object's request";
}

TEST_F(CutPageRequests, ATablePageShowsItsTableAgainAndAsksItForDataAChartPageRequests) {
  TestPage* page = NewPage("p", CRect(0, 0, 400, 300));
  RecordingTable* table = GiveTable(page);
  // Disabling and hiding the table first makes the refresh undo both; on a table already shown,
  // the checks below would prove nothing.
  table->EnableWindow(FALSE);
  table->ShowWindow(SW_HIDE);
  log.clear();
  page->RefreshWindow();
  EXPECT_TRUE(table->IsWindowEnabled());
  EXPECT_TRUE(table->IsWindowVisible());
  EXPECT_EQ(table->GetOwnerPage(), page);
  EXPECT_EQ(log, (Log{"table request -1,-1,1,0"}));
  CRect rc, area;
  table->GetClientRect(&rc);
  page->CKqBaseView::GetClientRect(&area);
  EXPECT_EQ(rc.Size(), area.Size()) << "laid out over the page again";

  GiveChart(page, "k");
  log.clear();
  page->RefreshWindow();
  EXPECT_EQ(log, (Log{"p requests", "k request"})) << "a chart object takes the refresh";
}

TEST_F(CutPageRequests, AnAnswerReachesThisPageThenTheFramesLivePagesInOrderThenThePartnerEachOnce) {
  TestPage* a = NewPage("a");
  TestPage* b = NewPage("b");
  TestPage* c = NewPage("c");
  TestPage* dead = NewPage("dead");
  TestPage* partner = NewPage("partner");
  for (TestPage* p : {a, b, c, partner}) GiveChart(p, "obj");
  CPtrList& list = frame->GetViewList();
  // NewPage has put the partner into the frame's list, so it is taken out here. That leaves the
  // partner link as the only way the answer can reach it.
  list.RemoveAt(list.Find(partner));
  list.AddTail(b);
  a->SetPartnerView(partner);
  EXPECT_EQ(partner->GetPartnerView(), a) << "the link is set on both sides";
  dead->DestroyWindow();
  CNI_General record = DataRecord();

  log.clear();
  EXPECT_EQ(a->SendMessage(g_nNotifyMessage, 0, (LPARAM)&record), -2);
  EXPECT_EQ(log, (Log{"a page answer", "obj answer", "b page answer", "obj answer", "c page answer", "obj answer",
                      "partner page answer", "obj answer"}))
      << "b is twice in the list, the dead page not at all";

  // The partner is now both linked and listed. It moves from last to second, because its place in
  // the list counts, while the page that received the message still comes first.
  list.AddHead(partner);
  log.clear();
  a->SendMessage(g_nNotifyMessage, 0, (LPARAM)&record);
  EXPECT_EQ(log, (Log{"a page answer", "obj answer", "partner page answer", "obj answer", "b page answer",
                      "obj answer", "c page answer", "obj answer"}))
      << "a partner in the frame's list takes the answer once";

  log.clear();
  // The throw comes after b has logged its page answer and before its object is served, so b's
  // "obj answer" is the one entry missing from the expected log.
  b->throwOnAnswer = true;
  EXPECT_EQ(a->SendMessage(g_nNotifyMessage, 0, (LPARAM)&record), -2) << "the answer stays -2 after a failure";
  EXPECT_EQ(log, (Log{"a page answer", "obj answer", "partner page answer", "obj answer", "b page answer",
                      "c page answer", "obj answer"}))
      << "a throwing page is logged and the rest are served";
  const std::string runLog = ReadFileText(CKqFilePath::GetPath(4) + "runlog.dat");
  // Searching from the end takes the newest mention, so the text looked for next must follow the
  // last such entry and cannot come from an earlier one in the log.
  const size_t at = runLog.rfind("ViewCutPage");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(runLog.find("kaputt", at), std::string::npos);
}

// The fan-out keeps its list of pages between answers: whatever changed in between, and
// a page closed by an earlier page's handling of the same answer, must still be seen.
TEST_F(CutPageRequests, TheAnswersWayFollowsTheFramesListThePartnerAndClosedPagesBetweenAndWithinAnswers) {
  TestPage* a = NewPage("a");
  TestPage* b = NewPage("b");
  TestPage* c = NewPage("c");
  TestPage* d = NewPage("d");
  TestPage* partner = NewPage("partner");
  TestPage* other = NewPage("other");
  TestPage* x = NewPage("x");
  TestPage* y = NewPage("y");
  CPtrList& list = frame->GetViewList();
  for (TestPage* p : {partner, other, x, y}) list.RemoveAt(list.Find(p));
  a->SetPartnerView(partner);
  CNI_General record = DataRecord();
  // Each call clears the log, sends one answer through a and returns a copy of the log, so every
  // expectation sees a single round. The pages have no objects here, which leaves one entry per
  // page served.
  auto answer = [&] {
    log.clear();
    EXPECT_EQ(a->SendMessage(g_nNotifyMessage, 0, (LPARAM)&record), -2);
    return log;
  };
  EXPECT_EQ(answer(), (Log{"a page answer", "b page answer", "c page answer", "d page answer", "partner page answer"}));

  list.SetAt(list.Find(b), d);
  // After the line above the list reads a, d, c, d, and Find(d) would stop at the first d. Index 3
  // names the last place, giving a, d, c, b. The length never changes, so a check of the count
  // alone would miss the swap.
  list.SetAt(list.FindIndex(3), b);
  EXPECT_EQ(answer(), (Log{"a page answer", "d page answer", "c page answer", "b page answer", "partner page answer"}))
      << "two pages that changed places are served in their new order";
  c->DestroyWindow();
  EXPECT_EQ(answer(), (Log{"a page answer", "d page answer", "b page answer", "partner page answer"}))
      << "a closed page is left out";
  list.AddTail(partner);
  a->SetPartnerView(other);
  EXPECT_EQ(answer(), (Log{"a page answer", "d page answer", "b page answer", "partner page answer",
                           "other page answer"}))
      << "a page added to the list and the new partner";

  // d stands before b in the list, so b's window is destroyed when the round has already begun but
  // b has not had its turn.
  d->onAnswer = [&] { b->DestroyWindow(); };
  EXPECT_EQ(answer(), (Log{"a page answer", "d page answer", "partner page answer", "other page answer"}))
      << "a page closed while the answer goes round is not reached";
  d->onAnswer = nullptr;
  other->onAnswer = [&] { a->SetPartnerView(nullptr); };
  // This round only triggers the unlinking, which happens while the partner itself is being
  // served. Its effect shows in the next round, so the returned log is not checked.
  answer();
  other->onAnswer = nullptr;
  EXPECT_EQ(answer(), (Log{"a page answer", "d page answer", "partner page answer"})) << "no partner any more";

  // x links itself with y and goes: it unlinks y, but a still names it.
  a->SetPartnerView(x);
  // Linking sets both sides, so this replaces x's link back to a with one to y. When x is
  // destroyed, a is therefore not the page it unlinks.
  x->SetPartnerView(y);
  x->DestroyWindow();
  EXPECT_EQ(answer(), (Log{"a page answer", "d page answer", "partner page answer"}))
      << "a partner that went is not served";
}

TEST_F(CutPageRequests, APageMovedToAnotherFrameAnswersThroughThatFramesList) {
  TestPage* a = NewPage("a");
  NewPage("b");
  auto* second = new RecordingPageFrame;
  ASSERT_TRUE(second->Create(nullptr, "second", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
  TestPage* c = NewPage("c", CRect(0, 0, 300, 200), second);
  // NewPage lists the page in the fixture's first frame even when it is given another parent, so
  // the page is moved to the second frame's list by hand.
  frame->GetViewList().RemoveAt(frame->GetViewList().Find(c));
  second->AddPageView(c);
  CNI_General record = DataRecord();
  auto answer = [&] {
    log.clear();
    a->SendMessage(g_nNotifyMessage, 0, (LPARAM)&record);
    return log;
  };
  EXPECT_EQ(answer(), (Log{"a page answer", "b page answer"}));
  // Only the window parent changes here; neither list is edited. The second list does not hold a,
  // which is still served first because it received the message.
  a->SetParent(second);
  EXPECT_EQ(answer(), (Log{"a page answer", "c page answer"})) << "the frame the page is in now";
  CWnd holder;
  // The holder puts an extra window between the page and its frame, so the frame must be found
  // further up the parent chain than the direct parent.
  ASSERT_TRUE(holder.Create(AfxRegisterWndClass(0), "holder", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, 900));
  a->SetParent(&holder);
  EXPECT_EQ(answer(), (Log{"a page answer", "b page answer"})) << "deeper in its first frame again";
  // The page must leave the holder first: destroying a window destroys its children too, and the
  // page would go with it.
  a->SetParent(frame);
  holder.DestroyWindow();
  EXPECT_EQ(answer(), (Log{"a page answer", "b page answer"}));
}

TEST_F(CutPageRequests, OnlyShownObjectsTakeAnAnswerAndATableTakesItWithoutAChart) {
  TestPage* page = NewPage("p");
  RecordingChart* shown = GiveChart(page, "shown");
  RecordingChart* hidden = GiveChart(page, "hidden");
  page->SetCurObj(shown);
  hidden->ShowObject(0, page);
  CNI_General record = DataRecord();
  log.clear();
  EXPECT_EQ(page->OnPageAnswer(0, (LPARAM)&record), -2);
  EXPECT_EQ(log, (Log{"p page answer", "shown answer"}));
  EXPECT_EQ(shown->lastView, static_cast<CKqView*>(page));

  TestPage* table = NewPage("t");
  GiveTable(table);
  log.clear();
  EXPECT_EQ(table->OnPageAnswer(0, (LPARAM)&record), 5) << "the table's own answer";
  EXPECT_EQ(log, (Log{"t page answer", "table answer"}));
}

// An information-server connection in the communication manager, taken out again after.
class InfoServer {
 public:
  // Registers the connection under key 3 with the given handle. Records that carry this handle
  // count as the information server's for as long as the entry stays in the map.
  explicit InfoServer(DWORD handle) {
    auto* entry = new CommThreadData;
    entry->m_nID = 3;
    entry->m_pConnect = new CCommunicationDllConnect;
    entry->m_pConnect->m_hConnect = handle;
    GetCommDataManager()->m_mapComm[3] = entry;
  }
  // The entry is looked up again instead of being kept as a pointer, so nothing is deleted if key
  // 3 has already been taken out.
  ~InfoServer() {
    CommThreadData* entry = nullptr;
    if (GetCommDataManager()->m_mapComm.Lookup(3, entry)) {
      GetCommDataManager()->m_mapComm.RemoveKey(3);
      delete entry;
    }
  }
};

TEST_F(CutPageRequests, InformationServerRecordsOfACompleteTransferGoToHttpAnswersOthersAreIgnored) {
  InfoServer info(0x777);
  TestPage* page = NewPage("p");
  GiveChart(page, "k");
  GiveChart(page, "k2");
  TestPage* partner = NewPage("r");
  RecordingChart* atTime = GiveChart(partner, "at");
  partner->SetPageObj(CKqView::ObjSidePanel, atTime);
  page->SetPartnerView(partner);

  struct Record {
    // Eight DWORDs make 32 bytes, the size a whole record states. A record stating 16 covers only
    // the first four fields, and subKind starts at byte 16, so it must not be read.
    DWORD size, handle, event, session, subKind, extra, len1, len2;
  };
  const struct {
    const char* what;
    Record rec;
    Log expect;
  } rows[] = {
      {"complete", {32, 0x777, 1, 0, 4, 0, 0, 0}, {"k http", "k2 http", "at http"}},
      {"another sub-kind", {32, 0x777, 1, 0, 2, 0, 0, 0}, {}},
      {"too short to hold a sub-kind", {16, 0x777, 1, 0, 4, 0, 0, 0}, {}},
      {"another connection", {32, 0x778, 1, 0, 4, 0, 0, 0}, {"k answer", "k2 answer"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    log.clear();
    const LRESULT r = page->OnPageAnswer(0, (LPARAM)&row.rec);
    // The page's own entry is dropped so that the rows name objects only. The first row also
    // reaches the partner's side panel object, while the ordinary answer in the last row stays
    // with this page's objects.
    log.erase(std::remove(log.begin(), log.end(), "p page answer"), log.end());
    EXPECT_EQ(log, row.expect);
    // A record from the server's handle answers 0 even when it is ignored; only the record from
    // another handle gets the usual -2.
    EXPECT_EQ(r, row.rec.handle == 0x777 ? 0 : -2);
  }
  page->SetPageObj(CKqView::ObjSidePanel, nullptr);
  partner->SetPageObj(CKqView::ObjSidePanel, nullptr);
}

TEST_F(CutPageRequests, PageMessagesAnswerByTheirTables) {
  TestPage* page = NewPage("p");
  // The values 4, 8 and 9 are gaps inside the range, and 0 and 11 lie just outside it. All of them
  // answer -1 and must leave no report in the log.
  const struct {
    WPARAM w;
    LRESULT answer;
  } reports[] = {{1, 26203}, {2, 26204}, {3, 26206}, {5, 26201}, {6, 26202}, {7, 26205}, {10, 26221},
                 {4, -1},    {8, -1},    {9, -1},    {0, -1},    {11, -1}};
  for (const auto& r : reports) {
    log.clear();
    EXPECT_EQ(page->SendMessage(KQ_PAGE_SWITCH_REPORT, r.w), r.answer) << r.w;
    EXPECT_EQ(log, r.answer == -1 ? Log{} : Log{"p report " + std::to_string(r.answer)}) << r.w;
  }

  EXPECT_EQ(page->SendMessage(KQ_PAGE_FORWARD_TO_CHART, 3, 9), -1) << "no chart object";
  GiveChart(page, "k");
  log.clear();
  EXPECT_EQ(page->SendMessage(KQ_PAGE_FORWARD_TO_CHART, 3, 9), 77);
  EXPECT_EQ(log, (Log{"k divider 3,9"}));

  EXPECT_EQ(page->SendMessage(KQ_PAGE_IS_ACTIVE), 1) << "its frame is the active page frame";
  auto* other = new CChildFrame;
  ASSERT_TRUE(other->Create(nullptr, "other", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
  // Activating a second child frame takes the active state from the page's frame. The pending
  // messages are pumped before the page is asked again.
  main->MDIActivate(other);
  kr::test::PumpPending();
  EXPECT_EQ(page->SendMessage(KQ_PAGE_IS_ACTIVE), 0);
}

TEST_F(CutPageRequests, RegisteredMessagesReachTheirSlots) {
  TestPage* page = NewPage("p");
  GiveChart(page, "k");
  log.clear();
  EXPECT_EQ(page->SendMessage(JW_USER_DRAGDATA, 0x1002, 0), 11);
  EXPECT_EQ(page->SendMessage(BCGM_CHANGE_ACTIVE_TAB, 3, 0), 11);
  EXPECT_EQ(page->SendMessage(BCGM_ONRBUP_ACTIVE_TAB, 4, 0), 11);
  // Registering the same text yields the same message number everywhere in the session, so the
  // test can reach the handler by name without a shared constant.
  EXPECT_EQ(page->SendMessage(::RegisterWindowMessageA("ZET_OPEN_DETAIL_REPORT"), 0, 0), 0);
  EXPECT_EQ(log, (Log{"p drag 4098", "p tab 3", "p tab right 4"})) << "a detail report is opened by no cut page";
}

TEST_F(CutPageRequests, ARefreshRedrawsTheTableElseRefreshesTheChartWithTheMessageOnlyWhenActive) {
  TestPage* table = NewPage("t");
  GiveTable(table);
  // This page has both a table and a chart, and only the table's redraw is logged. The order is
  // the reverse of that for requests, where the chart object comes first.
  GiveChart(table, "k");
  TestPage* chart = NewPage("c");
  GiveChart(chart, "kc");
  Activate(chart);
  log.clear();
  EXPECT_EQ(table->RefreshPage(7, 0), 1);
  EXPECT_EQ(chart->RefreshPage(7, 0), 1);
  // With the other page active, the chart is still refreshed and the call still returns 1, but the
  // message number 7 reaches it as 0.
  Activate(table);
  EXPECT_EQ(chart->RefreshPage(7, 0), 1);
  EXPECT_EQ(log, (Log{"table redraw", "kc refresh 7", "kc refresh 0"}));

  // The shown box the page fills, its frame's, is repainted too.
  CCutPageBox* box = frame->GetPageBox();
  ASSERT_TRUE(box);
  box->ShowWindow(SW_SHOWNA);
  kr::test::PumpPending();
  // Showing the box may leave an area waiting to be painted. It is emptied here so that the update
  // region found below can only come from RefreshPage.
  box->ValidateRect(nullptr);
  chart->RefreshPage(0, 0);
  EXPECT_TRUE(::GetUpdateRect(box->GetSafeHwnd(), nullptr, FALSE));
}

TEST_F(CutPageRequests, TheRightPanelsInstrumentGoesToThePartnersAtTimeObjectOfAChartPage) {
  TestPage* page = NewPage("p");
  GiveChart(page, "k");
  TestPage* right = NewPage("r");
  RecordingChart* atTime = GiveChart(right, "at");
  right->SetPageObj(CKqView::ObjSidePanel, atTime);
  StockUserInfo stock;
  log.clear();
  page->SetAtTimeStock(&stock);
  EXPECT_TRUE(log.empty()) << "no partner: only the title";
  page->SetPartnerView(right);
  page->SetAtTimeStock(&stock);
  EXPECT_TRUE(log.empty()) << "not a chart page";
  // Having a chart object is not enough to make this a chart page; the page type decides. The same
  // call as before now reaches the partner's object.
  page->SetType(CKqView::PageKLine);
  page->SetAtTimeStock(&stock);
  EXPECT_EQ(log, (Log{"at stock"}));
  right->SetPageObj(CKqView::ObjSidePanel, nullptr);
}

class CutPagePaging : public CutPageTest {
 protected:
  // The manual clock is installed before the base setup, so whatever that setup creates already
  // runs on it. The setting's text is saved because the setting lives in global data that outlasts
  // the test.
  void SetUp() override {
    kr::SetProcessClock(&clock);
    CutPageTest::SetUp();
    if (!GetZetPublicData()->GetSettingProperty((int)KQ_CUT_CYCLE_SETTING)) GetZetPublicData()->Init();
    setting = GetZetPublicData()->GetSettingProperty((int)KQ_CUT_CYCLE_SETTING);
    ASSERT_NE(setting, nullptr);
    saved = setting->m_strValue;
  }
  // Undoes the setup in reverse order: the process clock is put back only after the base teardown,
  // so pages still closing there see the manual clock.
  void TearDown() override {
    setting->m_strValue = saved;
    CutPageTest::TearDown();
    kr::SetProcessClock(nullptr);
  }
  // Key 34 is the virtual key code of Page Down. The count matches the object name as well, so the
  // chart under test must be called "k".
  int PageDowns() { return (int)std::count(log.begin(), log.end(), "k key 34"); }
  // Moving the clock alone is not enough: the pending messages are pumped afterwards so that a
  // tick that has come due is handled before the caller checks the log.
  void Advance(uint64_t ms) {
    clock.Advance(ms);
    kr::test::PumpPending();
  }

  kr::ManualClock clock;
  ZetSettingProperty* setting = nullptr;
  CString saved;
};

TEST_F(CutPagePaging, ThePeriodComesFromTheSettingInSecondsAndBadTextsMeanOneSecond) {
  const struct {
    const char* text;
    // The text is taken as seconds and turned into milliseconds, so "0.5" gives 500. Zero,
    // negative and non-numeric texts give 1000 and are rewritten as "1" in the setting, while
    // valid texts stay as they were.
    UINT period;
    const char* after;
  } rows[] = {{"0.5", 500, "0.5"}, {"2", 2000, "2"}, {"0", 1000, "1"}, {"x", 1000, "1"}, {"-3", 1000, "1"}};
  TestPage* page = NewPage("p");
  // The comma operator runs the enabling call first and compares only the state read after it.
  EXPECT_EQ((page->EnableCycleTimer(1), page->IsCycleTimerOn()), 0) << "nothing without a chart object";
  GiveChart(page, "k");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    setting->m_strValue = row.text;
    page->EnableCycleTimer(1);
    EXPECT_EQ(page->IsCycleTimerOn(), 1);
    EXPECT_EQ(page->GetCyclePeriod(), row.period);
    EXPECT_STREQ(setting->m_strValue, row.after);
    page->EnableCycleTimer(0);
  }
}

TEST_F(CutPagePaging, EachTickPagesDownThroughTheObjectsUntilStoppedOrDestroyed) {
  TestPage* page = NewPage("p");
  GiveChart(page, "k");
  setting->m_strValue = "0.5";
  page->EnableCycleTimer(1);
  log.clear();
  Advance(499);
  EXPECT_EQ(PageDowns(), 0);
  // The setting changes one millisecond before the tick, yet the running period stays 500. The
  // tick at 500 starts the timer again with 1000, so the next page down comes at 1500 and not at
  // 1499.
  setting->m_strValue = "1";
  Advance(1);
  EXPECT_EQ(PageDowns(), 1);
  Advance(999);
  EXPECT_EQ(PageDowns(), 1) << "the period is read anew when the timer starts again";
  Advance(1);
  EXPECT_EQ(PageDowns(), 2);
  page->EnableCycleTimer(0);
  EXPECT_EQ(page->IsCycleTimerOn(), 0);
  Advance(5000);
  EXPECT_EQ(PageDowns(), 2) << "stopped";

  // The timer is started again so that the window is destroyed while it is running. Five seconds
  // would bring five more page downs at the current period of 1000 if destruction did not end it.
  page->EnableCycleTimer(1);
  page->DestroyWindow();
  Advance(5000);
  EXPECT_EQ(PageDowns(), 2) << "destroyed";
}

}  // namespace
}  // namespace cutpagetest
