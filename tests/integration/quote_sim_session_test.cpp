// The client's own readers on the simulator's bytes: a real communication-library session
// logs in, asks and gets pushes; the code-table blocks go through the instrument table's
// reader. A layout mistake on either side fails here.
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <fstream>

#include "FinanceData.h"
#include "KqBourseInfo.h"
#include "Session.h"
#include "StockManager.h"
#include "kr/test/pump.h"
#include "sim_client.h"

namespace {

using namespace qsim;
using namespace qsim::testing;

// The id is registered on first use and then kept. Connect hands it to the session and
// Receiver::Proc compares against it, so both must get it from here.
UINT NotifyMessage() {
  static UINT msg = RegisterWindowMessageA("QuoteSim Client Data");
  return msg;
}

// A message-only window that keeps every received payload.
class Receiver {
 public:
  Receiver() {
    // A window class name can be registered once per process, and several tests create a Receiver,
    // so the flag outlives the object.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &Receiver::Proc;
      wc.lpszClassName = "QuoteSimReceiver";
      RegisterClassA(&wc);
      registered = true;
    }
    m_hwnd = CreateWindowExA(0, "QuoteSimReceiver", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Set after creation, so messages sent during CreateWindowExA find a null pointer and go to
    // the default handling. The window keeps this object's address, so a Receiver must stay where
    // it was built.
    SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, (LONG_PTR)this);
  }
  ~Receiver() { DestroyWindow(m_hwnd); }
  HWND hwnd() const { return m_hwnd; }

  // Kept in order of arrival and only appended to, so an index from Find stays valid and the size
  // at one moment marks where later payloads begin.
  std::vector<Bytes> payloads;
  std::vector<std::string> refusals;

  // The first received payload of a type from position from on; -1 when none yet.
  int Find(uint16_t type, size_t from = 0) const {
    for (size_t k = from; k < payloads.size(); ++k)
      if (Reader(payloads[k]).u16(0) == type) return (int)k;
    return -1;
  }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = (Receiver*)GetWindowLongPtrA(h, GWLP_USERDATA);
    if (self && msg == NotifyMessage() && lp) {
      auto* r = (const CommNotifyRecord*)lp;
      if (r->m_dwSize == COMM_RECORD_DATA && r->m_dwEvent == COMM_EVENT_RECEIVE) {
        auto* d = (const CommNotifyData*)r;
        // Only a finished part with data counts, and its m_dwTotal bytes are copied, so tests
        // don't depend on the record after this call returns.
        if (d->m_dwSubKind == COMM_PART_DONE && d->m_pData) {
          auto* p = (const uint8_t*)d->m_pData;
          self->payloads.emplace_back(p, p + d->m_dwTotal);
        }
      }
      return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
  HWND m_hwnd;
};

using kr::test::PumpUntil;

// Each test logs a session in to the simulator, sends a request, pumps messages until the answer
// reaches the Receiver, and compares it with mirror, a second market built in the test. The
// expected values thus never come from the bytes under test.
class ClientReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    ASSERT_TRUE(sim.ok());
  }
  // The instrument table is static, so what one test loads would otherwise still be there for the
  // next.
  void TearDown() override { CStockManager::FreeStock(); }

  std::unique_ptr<CSession> Connect(Receiver& r, const char* password = "demo") {
    auto s = std::make_unique<CSession>(r.hwnd(), NotifyMessage());
    EXPECT_NE(s->Connect("127.0.0.1", sim.port(), "demo", password, COMM_OPT_INFLATE, nullptr, 258, nullptr), nullptr);
    // State 0 ends the wait as well as ready, so a refused login returns too; callers that need
    // the session must check its state.
    EXPECT_TRUE(PumpUntil([&] { return s->GetState() == (int)COMM_STATE_READY || s->GetState() == 0; }));
    return s;
  }
  // A failed ASSERT here leaves this helper, not the test that called it.
  void Send(CSession& s, const Bytes& b) { ASSERT_EQ(s.Send((void*)b.data(), (int)b.size()), 1); }

  Simulator sim;
  // Follows the simulator only if the test ticks it by the same amount.
  Market mirror{TestSettings(), kTestDay};
};

TEST_F(ClientReaders, SessionAsksThenGetsPushes) {
  Receiver r;
  auto s = Connect(r);
  ASSERT_EQ(s->GetState(), (int)COMM_STATE_READY);
  const Instrument& in = mirror.Instruments()[1];
  // Two requests travel in one message. The 5 and 0xBEEF of the first come back in its answer, at
  // bytes 2 and 4.
  Send(*s, Composite({Ask(0x0201, {{in.type, in.code.c_str()}}, 5, 0xBEEF), Ask(0x0A01, {{in.type, in.code.c_str()}}, 0, 0)}));
  ASSERT_TRUE(PumpUntil([&] { return r.Find(0x0201) >= 0; }));
  Reader q(r.payloads[(size_t)r.Find(0x0201)]);
  EXPECT_EQ(q.u8(2), 5);
  EXPECT_EQ(q.u32(4), 0xBEEFu);
  EXPECT_EQ(q.i32(16), 1);
  EXPECT_EQ(q.text(22, 6), in.code);
  // Taken before the ticks are posted, so the search below skips any 0x0A01 payload that had
  // already arrived.
  const size_t seen = r.payloads.size();
  sim.server().PostTicks(60);
  mirror.Tick(60);
  ASSERT_TRUE(PumpUntil([&] { return r.Find(0x0A01, seen) >= 0; }));
  Reader p(r.payloads[(size_t)r.Find(0x0A01, seen)]);
  EXPECT_EQ(p.i32(16), 1);
  EXPECT_EQ(p.text(22, 6), in.code);
  // Reads the price at byte 64; it matches because both markets were moved 60 ticks.
  EXPECT_EQ(p.i32(20 + 32 + 12), mirror.Instruments()[1].quote.last);
}

TEST_F(ClientReaders, WrongPasswordIsRefused) {
  Receiver r;
  auto s = Connect(r, "wrong");
  EXPECT_EQ(s->GetState(), (int)COMM_STATE_CLOSED);
}

TEST_F(ClientReaders, CodeTableThroughTheInstrumentTable) {
  Receiver r;
  auto s = Connect(r);
  Writer ask(28);
  ask.u16(0, 0x0101);
  Send(*s, ask.take());
  ASSERT_TRUE(PumpUntil([&] { return r.Find(0x0101) >= 0; }));
  const Bytes& answer = r.payloads[(size_t)r.Find(0x0101)];
  Reader a(answer);
  ASSERT_EQ(a.i16(16), 2);
  CStockManager::InitMarketInfo();
  size_t at = 20;
  for (int b = 0; b < 2; ++b) {
    // The record count stands behind the 80-byte kind entries, so kinds must be read first. With 2
    // kinds and 3 records the count is at block offset 192 and the next block starts at 36 + 160 +
    // 96 = 292.
    const int kinds = a.u16(at + 22), n = a.i16(at + 32 + 80 * kinds);
    CKqBourseInfo* stored = nullptr;
    ASSERT_EQ(CStockManager::AddMarketData(reinterpret_cast<const OneMarketData*>(answer.data() + at), 1000, &stored,
                                           nullptr, 1),
              1);
    ASSERT_NE(stored, nullptr);
    at += 36 + 80 * kinds + 32 * n;
  }
  // The blocks must fill the answer exactly; a wrong entry size would end short of it or beyond
  // it.
  EXPECT_EQ(at, answer.size());
  for (const Instrument& in : mirror.Instruments()) {
    const StockUserInfo* rec = CStockManager::GetStockUserInfo(in.code.c_str(), (short)in.type, 1, 0);
    ASSERT_NE(rec, nullptr) << in.code;
    // strnlen stops at 16 because a name that fills the field need have no terminator.
    EXPECT_EQ(std::string(rec->m_stockName, strnlen(rec->m_stockName, 16)), in.name);
    EXPECT_EQ(rec->m_prevClose, in.reference) << in.code;
  }
}

TEST_F(ClientReaders, ExRightsThroughTheLoader) {
  Receiver r;
  auto s = Connect(r);
  Writer ask(28);
  ask.u16(0, 0x0803);
  Send(*s, ask.take());
  ASSERT_TRUE(PumpUntil([&] { return r.Find(0x0803) >= 0; }));
  const Bytes& answer = r.payloads[(size_t)r.Find(0x0803)];
  // The answer's list is the body of the ex-rights file (which has a 12-byte head), except
  // that the file dates its records in seconds where the answer has YYYYMMDD; the walk
  // below follows the answer's layout, so a misplaced field or end mark fails the load.
  Bytes list(answer.begin() + 20, answer.end());
  size_t at = 0;
  // Each group is a 16-byte head, 20-byte records and an end mark; a second mark in place of a
  // head ends the list. A group with two records has them at 16 and 36, its mark at 56 and the
  // next head at 60.
  while (Reader(list).u32(at) != 0xFFFFFFFFu) {
    for (at += 16; Reader(list).u32(at) != 0xFFFFFFFFu; at += 20) {
      const int32_t d = Reader(list).i32(at);
      struct tm noon = {};
      // For 20170210 this gives year 117, month 1 and day 10, as struct tm counts years from 1900
      // and months from 0.
      noon.tm_year = d / 10000 - 1900;
      noon.tm_mon = d / 100 % 100 - 1;
      noon.tm_mday = d % 100;
      // mktime works in local time; at midday an hour's shift for summer time can't move the date
      // to another day.
      noon.tm_hour = 12;
      Writer patch;
      patch.i32(0, (int32_t)mktime(&noon));
      std::copy(patch.bytes().begin(), patch.bytes().end(), list.begin() + (long)at);
    }
    at += 4;
  }
  // The process id keeps test processes running side by side from writing the same file.
  const std::string path = ::testing::TempDir() + "/qsim_exrights_" + std::to_string(::getpid()) + ".PWR";
  {
    // The enclosing block closes the stream, so the file is complete before InitChuQuanData opens
    // it.
    std::ofstream f(path, std::ios::binary);
    f << std::string(12, '\0');
    f.write((const char*)list.data(), (std::streamsize)list.size());
  }
  ASSERT_GT(CStockManager::InitChuQuanData(path.c_str()), 0);
  int checked = 0;
  for (size_t i = 0; i < mirror.Instruments().size(); ++i) {
    const Instrument& in = mirror.Instruments()[i];
    const std::vector<ExRight> want = mirror.ExRightsToDate(i);
    CodeInfo ci{};
    ci.m_marketType = (short)in.type;
    memcpy(ci.m_code, in.code.data(), 6);
    CChuQuanArray got;
    CStockManager::GetChuQuanData(&ci, got);
    // Must stop the test on a mismatch, since the loop below indexes got by the size of want.
    ASSERT_EQ((size_t)got.GetSize(), want.size()) << in.code;
    for (size_t k = 0; k < want.size(); ++k, ++checked) {
      EXPECT_EQ(got[(INT_PTR)k]->m_date, want[k].date);
      EXPECT_FLOAT_EQ(got[(INT_PTR)k]->m_cash, want[k].cash);
      // A bonus of 0.3 and rights of 0.2 must load as a ratio of 1.5.
      EXPECT_FLOAT_EQ(got[(INT_PTR)k]->m_ratio, 1 + want[k].bonus + want[k].rights);
    }
  }
  // Without this the test would pass with nothing compared if no instrument had ex-rights.
  EXPECT_GT(checked, 0);
  CStockManager::DelChuQuanData(1);
}

}  // namespace
