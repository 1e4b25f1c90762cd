// The local store's connection on a recording window: the disk handed out through the
// connect record, bar requests answered from the bar files as receive records of the
// store's session, bar answers kept, the market information kept for the next run, and
// wrappers the store must refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <kr/paths.h>

#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "datavault/KqDisk.h"
#include "datavault/KqDiskCommunication.h"

namespace {

struct Seen {
  DWORD size, handle, event, subKind, total;
  std::vector<unsigned char> data;
};
std::vector<Seen> g_seen;

LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == g_nNotifyMessage && l != 0) {
    const auto* r = reinterpret_cast<const KqDiskAnswerRecord*>(l);
    g_seen.push_back({r->m_dwSize, r->m_hHandle, r->m_dwEvent, r->m_dwSubKind, r->m_dwTotal,
                      std::vector<unsigned char>(r->m_pData, r->m_pData + r->m_dwTotal)});
    return 1;
  }
  return DefWindowProc(h, m, w, l);
}

std::string Native(const CString& p) {
  std::string s;
  kr::ResolvePath(p, &s);
  return s;
}

CodeInfo Code(const char* code) {
  CodeInfo ci{};
  ci.m_marketType = 0x1101;
  std::strncpy(ci.m_code, code, sizeof ci.m_code);
  return ci;
}

StockDay Bar(uint32_t key, int32_t close) {
  StockDay b{};
  b.m_lDate = (int32_t)key;
  b.m_lOpenPrice = b.m_lMaxPrice = b.m_lMinPrice = b.m_lClosePrice = close;
  return b;
}

// A 44-byte bar request as a K-line page builds it.
std::vector<unsigned char> DayRequest(const CodeInfo& ci, uint32_t key, uint16_t count, uint8_t index = 3) {
  std::vector<unsigned char> r(44, 0);
  const uint16_t type = 0x0414;
  std::memcpy(r.data(), &type, 2);
  r[2] = index;
  std::memcpy(r.data() + 4, &key, 4);
  std::memcpy(r.data() + 8, &ci, 8);
  KqDiskDayParam p{};
  p.m_nPeriodNum = 1;
  p.m_nCount = count;
  p.m_nUnit = 16;
  p.m_ciCode = ci;
  std::memcpy(r.data() + 20, &p, 20);
  std::memcpy(r.data() + 32, &ci, 8);
  return r;
}

std::vector<unsigned char> DayAnswer(const std::vector<unsigned char>& request, const std::vector<StockDay>& bars) {
  std::vector<unsigned char> a(24 + bars.size() * sizeof(StockDay), 0);
  std::memcpy(a.data(), request.data(), 16);
  const int32_t n = (int32_t)bars.size();
  std::memcpy(a.data() + 16, &n, 4);
  std::memcpy(a.data() + 20, &n, 4);
  std::memcpy(a.data() + 24, bars.data(), bars.size() * sizeof(StockDay));
  return a;
}

class LocalStore : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool reg = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = RecordingProc;
      wc.lpszClassName = "LocalStoreRecorder";
      return RegisterClass(&wc) != 0;
    }();
    (void)reg;
    wnd_ = CreateWindow("LocalStoreRecorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_seen.clear();
    RemoveFiles();
    slotId_ = DqtAddressToId(&disk_);
    DqtConnectParam rec{};
    std::strcpy(rec.m_szServerName, "行情站点信息");
    std::strcpy(rec.m_szConnectKind, "Socket/Http/Https");
    rec.m_hNotifyWnd = (DWORD)(UINT_PTR)wnd_;
    rec.m_dwHandleSlot = slotId_;
    ASSERT_EQ(conn_.DqtConnect(&rec), 1);
    ASSERT_NE(disk_, nullptr);
  }
  void TearDown() override {
    conn_.DqtDisconnect(disk_);
    DqtReleaseAddressId(slotId_);
    DestroyWindow(wnd_);
    RemoveFiles();
  }
  void RemoveFiles() {
    std::error_code ec;
    for (const char* c : {"T80001", "T80002"}) {
      CodeInfo ci = Code(c);
      std::filesystem::remove(Native(CKqDisk::GetDayOfPath(&ci, 16, 0, nullptr)), ec);
    }
    std::filesystem::remove(Native(CKqFilePath::GetPath(19, 0) + "KqDiskInit.dat"), ec);
  }

  // Hands a request to the store the way the client's send side does.
  int Ask(const std::vector<unsigned char>& request, int32_t mode = 1, uint32_t length = 0) {
    DWORD id = DqtAddressToId((void*)request.data());
    KqDiskAskRequest w{kKqDiskAskRequest, 0, length ? length : (uint32_t)request.size(), id, mode};
    int r = conn_.DqtSendData(disk_, &w, 4);
    DqtReleaseAddressId(id);
    return r;
  }
  int Keep(const std::vector<unsigned char>& packet, uint32_t length2 = 0) {
    DWORD id = DqtAddressToId((void*)packet.data());
    KqDiskStoreAnswer w{kKqDiskStoreAnswer, 20261216, (uint32_t)packet.size(), id,
                        length2 ? length2 : (uint32_t)packet.size()};
    int r = conn_.DqtSendData(disk_, &w, 4);
    DqtReleaseAddressId(id);
    return r;
  }

  HWND wnd_ = nullptr;
  CKqDisk* disk_ = nullptr;
  DWORD slotId_ = 0;
  CKqDiskCommunication conn_;
};

TEST_F(LocalStore, ConnectHandsOutOneDiskWithItsOwnSession) {
  CKqDisk* first = disk_;
  EXPECT_EQ(conn_.GetNotifyWnd(), wnd_);
  EXPECT_NE(CKqDiskCommunication::SessionOf(disk_), 0u);
  DqtConnectParam again{};
  again.m_hNotifyWnd = (DWORD)(UINT_PTR)wnd_;
  again.m_dwHandleSlot = slotId_;
  EXPECT_EQ(conn_.DqtConnect(&again), 1);
  EXPECT_EQ(disk_, first);
  EXPECT_EQ(conn_.DqtConnect(nullptr), 0);
  // A disconnect clears the client's variable and the session.
  EXPECT_EQ(conn_.DqtDisconnect(disk_), 1);
  EXPECT_EQ(disk_, nullptr);
  EXPECT_EQ(CKqDiskCommunication::SessionOf(first), 0u);
}

// A server's bar answer to a request the store saw is written to the bar file; the next
// request for it is answered from disk as one complete receive record of the store.
TEST_F(LocalStore, BarAnswersAreKeptAndLaterRequestsAnsweredFromThem) {
  const CodeInfo ci = Code("T80001");
  auto request = DayRequest(ci, 77, 0);
  EXPECT_EQ(Ask(request, 0), 1);  // local reading off: only noted
  EXPECT_TRUE(g_seen.empty());
  std::vector<StockDay> bars = {Bar(20261214, 100), Bar(20261215, 110), Bar(20261216, 120)};
  EXPECT_EQ(Keep(DayAnswer(request, bars)), 1);

  auto again = DayRequest(ci, 78, 2, 9);
  EXPECT_EQ(Ask(again), 1);
  ASSERT_EQ(g_seen.size(), 1u);
  const Seen& s = g_seen[0];
  EXPECT_EQ(s.size, 36u);
  EXPECT_EQ(s.event, 32u);
  EXPECT_EQ(s.subKind, 4u);
  EXPECT_EQ(s.handle, CKqDiskCommunication::SessionOf(disk_));
  ASSERT_EQ(s.total, 24 + 2 * sizeof(StockDay));
  EXPECT_EQ(std::memcmp(s.data.data(), again.data(), 16), 0) << "the answer names its request";
  int32_t count;
  std::memcpy(&count, s.data.data() + 16, 4);
  EXPECT_EQ(count, 2);
  StockDay got[2];
  std::memcpy(got, s.data.data() + 24, sizeof got);
  EXPECT_EQ(got[0].m_lDate, 20261215);
  EXPECT_EQ(got[1].m_lDate, 20261216);
}

// A page asks its bars inside a composite request (u16 count at 16, u16 lengths from 18, the
// members after them): each bar member is answered on its own; lengths past the request's
// end are never read.
TEST_F(LocalStore, BarMembersOfACompositeAreAnsweredOneByOne) {
  const CodeInfo ci = Code("T80001");
  auto seed = DayRequest(ci, 70, 0);
  ASSERT_EQ(Ask(seed, 0), 1);
  ASSERT_EQ(Keep(DayAnswer(seed, {Bar(20261214, 100), Bar(20261215, 110)})), 1);
  auto bars1 = DayRequest(ci, 71, 0), bars2 = DayRequest(ci, 72, 0, 1);
  std::vector<unsigned char> quote(28, 0);
  quote[0] = 0x01;
  quote[1] = 0x02;
  auto composite = [](const std::vector<std::vector<unsigned char>>& members, uint16_t extra) {
    std::vector<unsigned char> c(18 + 2 * members.size(), 0);
    c[0] = 0xFE;
    c[1] = 0x8F;
    const uint16_t n = (uint16_t)members.size();
    std::memcpy(c.data() + 16, &n, 2);
    for (size_t k = 0; k < members.size(); ++k) {
      uint16_t len = (uint16_t)(members[k].size() + (k + 1 == members.size() ? extra : 0));
      std::memcpy(c.data() + 18 + 2 * k, &len, 2);
    }
    for (const auto& m : members) c.insert(c.end(), m.begin(), m.end());
    return c;
  };
  g_seen.clear();
  EXPECT_EQ(Ask(composite({quote, bars1, bars2}, 0)), 1);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(std::memcmp(g_seen[0].data.data(), bars1.data(), 16), 0);
  EXPECT_EQ(std::memcmp(g_seen[1].data.data(), bars2.data(), 16), 0);
  g_seen.clear();
  // The last member's length runs past the end: that member is dropped, the others stand.
  EXPECT_EQ(Ask(composite({bars1, bars2}, 100)), 1);
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(LocalStore, WrappersTheStoreRefuses) {
  const CodeInfo ci = Code("T80002");
  auto request = DayRequest(ci, 5, 0);
  EXPECT_EQ(Ask(request, 1), 1);  // no bars on disk: nothing sent
  EXPECT_TRUE(g_seen.empty());
  // A count beyond the bytes received: nothing written, the file stays absent.
  auto answer = DayAnswer(request, {Bar(20261216, 1), Bar(20261217, 2)});
  EXPECT_EQ(Keep(answer, (uint32_t)answer.size() - 1), 0);
  EXPECT_FALSE(std::filesystem::exists(Native(CKqDisk::GetDayOfPath(&ci, 16, 0, nullptr))));
  // An answer to a request the store never saw: its unit is unknown, so it is not kept.
  auto stranger = DayRequest(ci, 6, 0, 4);
  EXPECT_EQ(Keep(DayAnswer(stranger, {Bar(20261216, 1)})), 0);

  struct Case {
    const char* what;
    int result;
  };
  unsigned char junk[18] = {0x34, 0x12};
  std::vector<unsigned char> shortRequest(request.begin(), request.begin() + 30);
  const Case cases[] = {
      {"another session", conn_.DqtSendData(reinterpret_cast<CKqDisk*>(&junk), junk, 4)},
      {"unknown wrapper type", conn_.DqtSendData(disk_, junk, 4)},
      {"null wrapper", conn_.DqtSendData(disk_, nullptr, 4)},
      {"request shorter than 44 bytes", Ask(shortRequest)},
      {"request length given below 44", Ask(request, 1, 40)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, 0) << c.what;
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(LocalStore, MarketInformationIsKeptForTheNextRun) {
  std::vector<unsigned char> info(200, 0x5A);
  const uint16_t type = 0x0101;
  std::memcpy(info.data(), &type, 2);
  unsigned char ask[28] = {0x01, 0x01};
  EXPECT_EQ(disk_->MakeInitData(ask), 0) << "nothing kept yet";
  EXPECT_EQ(Keep(info), 1);
  unsigned char other[28] = {0x02, 0x01};
  EXPECT_EQ(disk_->MakeInitData(other), 0);
  EXPECT_EQ(disk_->MakeInitData(ask), 1);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].data, info);
  EXPECT_EQ(g_seen[0].handle, CKqDiskCommunication::SessionOf(disk_));
}

}  // namespace

namespace {

// Records of 40 bytes for market 0x1101, of an unknown size for any other.
int FortyBytes(short type) { return type == 0x1101 ? 40 : 0; }

std::vector<unsigned char> QuoteRecord(const char* code, unsigned char fill) {
  std::vector<unsigned char> r(40, fill);
  const uint16_t type = 0x1101;
  std::memcpy(r.data(), &type, 2);
  std::memcpy(r.data() + 2, code, 6);
  return r;
}

std::vector<unsigned char> QuoteAnswer(uint16_t type, int count, const std::vector<std::vector<unsigned char>>& records) {
  std::vector<unsigned char> a(20, 0);
  std::memcpy(a.data(), &type, 2);
  if (type == 0x0A01) {
    const int32_t n = count;
    std::memcpy(a.data() + 16, &n, 4);
  } else {
    const uint16_t n = (uint16_t)count;
    std::memcpy(a.data() + 16, &n, 2);
  }
  for (const auto& r : records) a.insert(a.end(), r.begin(), r.end());
  return a;
}

}  // namespace

TEST_F(LocalStore, TheNewestRealTimeRecordOfEachInstrumentIsKept) {
  CKqDisk::SetNowDataSizeRule(&FortyBytes);
  const CodeInfo a = Code("T80001");
  const CodeInfo b = Code("T80002");
  EXPECT_EQ(disk_->GetNowData(&a), nullptr);
  // An answer whose count passes its bytes keeps only the whole records.
  EXPECT_EQ(Keep(QuoteAnswer(0x0201, 5, {QuoteRecord("T80001", 1), QuoteRecord("T80002", 2)})), 1);
  ASSERT_NE(disk_->GetNowData(&a), nullptr);
  ASSERT_NE(disk_->GetNowData(&b), nullptr);
  EXPECT_EQ(static_cast<const unsigned char*>(disk_->GetNowData(&b))[39], 2);
  // A push replaces the record; a torn record is not read.
  auto torn = QuoteRecord("T80002", 4);
  torn.resize(30);
  EXPECT_EQ(Keep(QuoteAnswer(0x0A01, 2, {QuoteRecord("T80001", 3), torn})), 1);
  EXPECT_EQ(static_cast<const unsigned char*>(disk_->GetNowData(&a))[39], 3);
  EXPECT_EQ(static_cast<const unsigned char*>(disk_->GetNowData(&b))[39], 2);
  CKqDisk::ClearNowData();
  EXPECT_EQ(disk_->GetNowData(&a), nullptr);
  CKqDisk::SetNowDataSizeRule(nullptr);
}

TEST(KqDiskJobs, OperationsAreTakenAndAnsweredZero) {
  CKqDisk disk;
  CKqDisk::ClearTakenOperations();
  KqDiskOperation op;
  op.m_wFlags = 0x8;
  op.m_strText = "日线";
  EXPECT_EQ(disk.OperatorData(&op, 0), 0);
  EXPECT_EQ(disk.OperatorData(nullptr, 0), 0);
  const auto taken = CKqDisk::GetTakenOperations();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].m_strText, "日线");
}
