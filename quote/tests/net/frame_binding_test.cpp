// The page frame as the host of the file answers, the HTTP slot and the auxiliary push
// requests: each answer reaches what the client has of its window or store, and the
// answers whose windows are not in the client yet leave everything as it was.
#include <gtest/gtest.h>

#include <FinanceData.h>
#include <InfoRequests.h>
#include <KqBase.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <kr/uiscript.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "../../../common/tests/market_fixture.h"
#include "net/FrameNetHost.h"
#include "tables/quote/QuoteColumns.h"
#include "net/InitTransfer.h"
#include "net_test_host.h"
#include "page_frame_support.h"

using namespace kr::quote::net;
using kr::quote::test::Code;
using kr::quote::test::PageFrameWindows;
using kr::quote::test::RecordingPage;
using net_test::Put;

namespace {

// A frame inside a main window, whose page has one view in a document.
class FrameBinding : public ::testing::Test {
 protected:
  // Loads a market with the single stock 600036, then opens the windows and enters the page in
  // both the frame and the document, as the active view.
  void SetUp() override {
    sysbench_test::AddMarket(0x1100, 20240105, {{0x1101, "A"}}, {{0x1101, "600036", "x"}});
    ASSERT_NO_FATAL_FAILURE(windows.Open());
    frame = windows.frame;
    page = new RecordingPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, AFX_IDW_PANE_FIRST,
                             nullptr));
    frame->AddPageView(page);
    // The document is a member of the fixture, so it must not delete itself when its last view
    // leaves.
    doc.m_bAutoDelete = FALSE;
    doc.AddView(page);
    frame->SetActiveView(page);
    // The marks are shared by the whole process, so they are cleared before and after each test.
    kq::quote::InfoMarkMap().RemoveAll();
  }
  void TearDown() override {
    // The page leaves the document while it still exists; closing the windows comes after.
    doc.RemoveView(page);
    windows.Close();
    CStockManager::FreeStock();
    kq::quote::InfoMarkMap().RemoveAll();
  }
  // Looks up the one stock of the fixture. The const is cast away because the tests preset its
  // fields.
  StockUserInfo* Stock() {
    const CodeInfo c = Code(0x1101, "600036");
    return const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&c, 1));
  }

  PageFrameWindows windows;
  CKqChildFrame* frame = nullptr;
  RecordingPage* page = nullptr;
  CDocument doc;
};

// Builds an information answer: type 0x0502, the packet index in byte 2, the key made from the
// path's format and infopath.ini, then the text. The text has no terminating zero, so its end is
// known only from m_lDataLength.
std::vector<char> InfoAnswer(uint8_t index, const char* keyFormat, const std::string& text) {
  std::vector<char> a(sizeof(InfoAnswerHead) + text.size());
  Put<uint16_t>(a, 0, 0x0502);
  a[2] = (char)index;
  const CString u = GetUnionString(keyFormat, "", keyFormat, "infopath.ini");
  memcpy(a.data() + offsetof(InfoAnswerHead, m_szUnion), (LPCSTR)u, (size_t)u.GetLength());
  Put<int32_t>(a, offsetof(InfoAnswerHead, m_lDataLength), (int32_t)text.size());
  memcpy(a.data() + sizeof(InfoAnswerHead), text.data(), text.size());
  return a;
}

// An answer of n zero bytes with just its type filled in.
std::vector<char> Sized(uint16_t type, size_t n) {
  std::vector<char> a(n);
  Put<uint16_t>(a, 0, type);
  return a;
}

TEST_F(FrameBinding, EachAnswerReachesTheFramesWindowOrStore) {
  FrameNetHost host(frame, 0x0102);
  // An information answer counts only with the packet index in force. The "old index" case carries
  // this value plus one and must change nothing.
  const uint8_t current = GetPacketIndex(0);
  struct Case {
    const char* name;
    std::vector<char> answer;
    // What the answer must have done: the changed stock and the page's update, the message
    // box, the report page's information marks. Everything else stays as it was.
    bool stockChanged = false;
    std::string message;
    std::vector<std::string> marks;
  };
  // A 20-byte head with the record count at 16, then one 32-byte record. Within the record the
  // code is at 16, so at 36 in the answer, and the two figures are at 24 and 28, so at 44 and 48.
  // They end up in m_prevClose and m_fiveDayVolume.
  std::vector<char> update = Sized(0x0105, 20 + 32);
  Put<int16_t>(update, 16, 1);
  const CodeInfo known = Code(0x1101, "600036");
  memcpy(update.data() + 20 + 16, &known, sizeof known);
  Put<int32_t>(update, 20 + 24, 1234);
  Put<int32_t>(update, 20 + 28, 5678);
  std::vector<char> password = Sized(0x010C, 64);
  memcpy(password.data() + 24, "密码已过期", strlen("密码已过期"));
  std::vector<char> status = Sized(0x0A02, 20 + 32);
  Put<int16_t>(status, 16, 1);
  std::vector<char> table = Sized(0x0C0A, 24);
  Put<int32_t>(table, 16, 4);
  std::vector<char> trading = Sized(0x0D04, 24);
  Put<int32_t>(trading, 16, 4);
  // Fields left out of a case keep their defaults, which mean no effect. The cases after the two
  // marking ones thus check that an answer is taken without touching stock, page, message boxes or
  // marks.
  const Case cases[] = {
      {"instrument update", update, true},
      {"password notice", password, false, "MessageBox \"修改密码\": \"密码已过期\""},
      {"report-information path", InfoAnswer(current, "%s报表资讯路径", "F10\r\n公告\r\n"), false, "", {"F10", "公告"}},
      {"a marked stock, for the table's column", InfoAnswer(current, "%s报表资讯路径", "600036\r\n"), false, "", {"600036"}},
      {"an old index's information", InfoAnswer((uint8_t)(current + 1), "%s报表资讯路径", "旧\r\n")},
      {"another information path", InfoAnswer(current, "%sF10资讯路径", "F10\r\n")},
      {"status answer", status},
      {"floating commentary", Sized(0x0A08, 40)},
      {"information prompt", Sized(0x0906, 40)},
      {"service table", table},
      {"trading answer", trading},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StockUserInfo* stock = Stock();
    ASSERT_NE(stock, nullptr);
    // Every case starts from 1 and 2, which differ from the 1234 and 5678 of the update, so a
    // figure carried over from an earlier case cannot pass.
    stock->m_prevClose = 1;
    stock->m_fiveDayVolume = 2;
    page->updated.clear();
    kq::quote::InfoMarkMap().RemoveAll();
    // An OK for a message box is ready in every case, so an unexpected box does not hang the run
    // but appears in the log. The log is cleared last, just before the answer goes in.
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();

    OnFileAnswer(host, c.answer.data(), (long)c.answer.size(), 0);

    EXPECT_EQ(stock->m_prevClose, c.stockChanged ? 1234 : 1);
    EXPECT_EQ(stock->m_fiveDayVolume, c.stockChanged ? 5678u : 2u);
    EXPECT_EQ(page->updated, c.stockChanged ? std::vector<StockUserInfo*>{stock} : std::vector<StockUserInfo*>{});
    const std::vector<std::string> log = kr::UiScript::LogLines();
    if (c.message.empty()) {
      EXPECT_TRUE(log.empty()) << log.front();
    } else {
      ASSERT_EQ(log.size(), 1u);
      // rfind from position 0 tests for a prefix: the box's title and text must match, and
      // whatever the log adds after them is free.
      EXPECT_EQ(log[0].rfind(c.message, 0), 0u) << log[0];
    }
    std::vector<std::string> marks;
    for (POSITION pos = kq::quote::InfoMarkMap().GetStartPosition(); pos;) {
      CString key, value;
      kq::quote::InfoMarkMap().GetNextAssoc(pos, key, value);
      marks.push_back((LPCSTR)key);
    }
    // The map hands out its keys in no fixed order, so both lists are sorted before they are
    // compared.
    std::sort(marks.begin(), marks.end());
    std::vector<std::string> want = c.marks;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(marks, want);
    // The stock counts as marked only when its own code is among the marks, which holds for the
    // "600036" case alone.
    EXPECT_EQ(kq::quote::IsInfoMarked(stock), std::find(want.begin(), want.end(), "600036") != want.end());
  }
}

TEST_F(FrameBinding, FinanceRecordsOfAFirstStartAddTheStocksTheTableLacks) {
  FrameNetHost host(frame, 0x0102);
  const CodeInfo code = Code(0x1101, "600036");
  char values[160] = {};
  const float capital = 5000;
  memcpy(values + 12, &capital, 4);
  // Drops the table, so the first call has nowhere to put the record and must answer 0 without
  // creating a table.
  CStockManager::DelFinaceData(1);
  EXPECT_EQ(host.ApplyFinanceRecord(code, values), 0) << "no table at all";
  // No "curfinance.fin" yet: the table starts empty, the answer's stock gets its entry.
  CStockManager::InitFinaceData("");
  EXPECT_EQ(CStockManager::GetFinaceData(&code), nullptr);
  EXPECT_EQ(host.ApplyFinanceRecord(code, values), 1);
  HisFinanceData* held = CStockManager::GetFinaceData(&code);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(memcmp(held, values, sizeof values), 0);
  // A second answer replaces the entry's figures in place.
  const float more = 6000;
  memcpy(values + 12, &more, 4);
  EXPECT_EQ(host.ApplyFinanceRecord(code, values), 1);
  // The same pointer must come back: the figures are overwritten inside the entry, so holders of
  // the pointer see the new ones.
  EXPECT_EQ(CStockManager::GetFinaceData(&code), held);
  EXPECT_EQ(memcmp(held, values, sizeof values), 0);
  // The table is static, so it is dropped again for the tests that follow.
  CStockManager::DelFinaceData(1);
}

// The text is 5 bytes long but the head tells 6. The length has to be checked before the held
// marks are replaced, otherwise a bad answer would cost the client the marks it has.
TEST_F(FrameBinding, TheReportInformationPathIsBoundedByTheAnswer) {
  FrameNetHost host(frame, 0x0102);
  std::vector<char> a = InfoAnswer(GetPacketIndex(0), "%s报表资讯路径", "F10\r\n");
  Put<int32_t>(a, offsetof(InfoAnswerHead, m_lDataLength), 6);  // one byte more than came
  kq::quote::InfoMarkMap().SetAt("kept", "");
  host.OnInfoAnswer(a.data(), (long)a.size());
  EXPECT_EQ(kq::quote::InfoMarkMap().GetCount(), 1) << "the marks already held are kept";
}

TEST_F(FrameBinding, HostRequestsOfTheAuxiliaryWindowsAndThePageDescription) {
  CKqBaseMainFrame* asHost = frame;
  // Asked through the base class, the frame must still answer with the description of its own
  // page.
  EXPECT_EQ(asHost->GetCurPageInfo(), page->GetPageInfo());
  // None of the auxiliary windows is in the client yet: nothing is asked for.
  CArray<char*, char*> packets;
  CArray<short, short> lengths;
  EXPECT_EQ(frame->CollectAuxiliaryRequests(packets, lengths), 0);
  EXPECT_EQ(packets.GetSize(), 0);
  // The host requests of the quote requests answer 1; one that does nothing answers 0.
  EXPECT_EQ(frame->SendMessage(JW_USER_COMPILEDATA, 43, 0), 1);
  EXPECT_EQ(frame->SendMessage(JW_USER_COMPILEDATA, 44, 0), 1);
  EXPECT_EQ(frame->SendMessage(JW_USER_COMPILEDATA, 47, 0), 1);
  EXPECT_EQ(frame->SendMessage(JW_USER_COMPILEDATA, 45, 0), 0);
}

}  // namespace
