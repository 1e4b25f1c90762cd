// Complete answers through OnCommData: what the windows, the local store and the login and
// server handlers get, packets whole, compressed, composite or damaged.
#include <basekit/compress.h>

#include <memory>

#include "dispatch_support.h"

namespace kr::quote::test {
namespace {

constexpr DWORD kServerSession = 0x51;
// SetLocalStore is given this session, so a packet arriving on it counts as the store's own answer
// and isn't handed back to the store.
constexpr DWORD kDiskSession = 0xD15C;

// The packed length is at offset 4, the unpacked length at 8 and the data from 12. A negative
// statedLength writes the true length; any other value is written as given, to make a packet that
// lies about its size.
Bytes Compressed(const Bytes& plain, int32_t statedLength = -1) {
  // Goes in as the room available and comes back as the bytes used, which is why the length
  // written and the copy below both use it after the call.
  unsigned long room = basekit::compressBound((unsigned long)plain.b.size());
  std::vector<BYTE> z(room);
  EXPECT_EQ(basekit::compress(z.data(), &room, plain.b.data(), (unsigned long)plain.b.size()), basekit::kOk);
  Bytes p;
  p.u16(0x8001).pad(2).i32((int32_t)room).i32(statedLength < 0 ? (int32_t)plain.b.size() : statedLength);
  p.raw(z.data(), room);
  return p;
}

// A composite of the members, with the length table as given (default: the members' own).
Bytes Composite(const std::vector<Bytes>& members, std::vector<int16_t> lengths = {}) {
  if (lengths.empty())
    for (const Bytes& m : members) lengths.push_back((int16_t)m.b.size());
  Bytes p;
  // The member count is at offset 16 and the table of 2-byte lengths starts at 18. With three
  // members the first one therefore begins at 24.
  p.u16(0x8FFE).pad(14).u16((uint16_t)lengths.size());
  for (int16_t l : lengths) p.u16((uint16_t)l);
  for (const Bytes& m : members) p.add(m);
  return p;
}

// One packet and everything it may cause. The empty lists and zeros are checked too, so a packet
// that reaches an extra receiver fails.
struct Case {
  const char* name;
  Bytes packet;
  DWORD session;
  std::vector<std::pair<uint16_t, DWORD>> fanOut;  // type and total each window saw, in order
  std::vector<uint16_t> stored;                    // answers handed to the local store
  int logins;
  int serverAnswers;
};

class DispatchAnswers : public ::testing::Test {
 protected:
  // The deliveries are kept outside the fixture, so those of an earlier test must go first.
  void SetUp() override {
    Deliveries().clear();
    SetLocalStore(&store, kDiskSession);
    auto& hooks = GetCommAnswerHooks();
    // The hooks hold this fixture's address. TearDown puts empty ones back so that a later packet
    // can't call into a fixture that is gone.
    hooks.onLoginAnswer = [this](CKqChildFrame*, CNI_ReceiveData*) { return ++logins; };
    hooks.onServerAnswer = [this](CKqChildFrame*, CNI_ReceiveData*) { ++serverAnswers; };
    window = std::make_unique<RecordingWnd>("list");
    RegisterNotifyWindow(window.get());
  }
  void TearDown() override {
    // The window is destroyed only with the fixture, after TearDown, so it must leave the list
    // here or the list would keep a dead pointer.
    UnregisterNotifyWindow(window.get());
    SetLocalStore(nullptr, 0);
    GetCommAnswerHooks() = CommAnswerHooks{};
  }

  // Delivers the packet as one complete piece: the total and the received length are both its full
  // size.
  void Run(const Bytes& packet, DWORD session) {
    CNI_ReceiveData rec{};
    rec.m_nSize = 36;
    rec.m_hHandle = session;
    rec.m_nEvent = kCommData;
    rec.m_nLoginCode = 258;
    rec.m_lKind = kCommComplete;
    rec.m_nTotal = rec.m_nReceived = (DWORD)packet.b.size();
    rec.m_pData = packet.b.data();
    kr::quote::net::OnCommData(nullptr, &rec);
    // Whatever was unpacked, the caller's record points at its own bytes again.
    EXPECT_EQ(rec.m_pData, packet.b.data());
    // Unpacking makes the record point at a temporary buffer with its own length. Both have to be
    // put back, because the caller still owns the original bytes.
    EXPECT_EQ(rec.m_nReceived, packet.b.size());
  }

  RecordingStore store;
  std::unique_ptr<RecordingWnd> window;
  int logins = 0;
  int serverAnswers = 0;
};

TEST_F(DispatchAnswers, RoutesEachPacketAsATableSays) {
  // Three different sizes, so a member cut at the wrong place shows up in the totals. The third is
  // a push type, which is shown but not stored.
  const Bytes a = Answer(0x0201, 40), b = Answer(0x0301, 24), c = Answer(0x0A01, 20);
  Bytes noCount;
  // 12 bytes in all, so the packet ends before the member count at offset 16.
  noCount.u16(0x8FFE).pad(10);
  // In the two reconnect cases the 16-bit value at offset 16 decides: 0x0108 keeps the packet from
  // the windows, while 0x0201 lets it through as an 18-byte answer. The length table claiming 400
  // entries would need 800 bytes and has 2. In {40, 24, 90} the third member has no bytes at all,
  // but the first two are still delivered.
  const std::vector<Case> cases = {
      {"market answer: stored, then shown", Answer(0x0201, 30), kServerSession, {{0x0201, 30}}, {0x0201}, 0, 0},
      {"push answer: shown only", Answer(0x0A01), kServerSession, {{0x0A01, 16}}, {}, 0, 0},
      {"local store's answer: shown, never stored again", Answer(0x0201), kDiskSession, {{0x0201, 16}}, {}, 0, 0},
      {"file answer always stored", Answer(0x0505, 300), kServerSession, {{0x0505, 300}}, {0x0505}, 0, 0},
      {"login answer: its handler only", Answer(0x0107), kServerSession, {}, {}, 1, 0},
      {"server message: the frame's handler only", Answer(0x0104), kServerSession, {}, {}, 0, 1},
      {"reconnect order with a login code: nothing shown", Bytes{Answer(0x0206, 16).u16(0x0108)},
       kServerSession, {}, {}, 0, 0},
      {"reconnect order with another value: an ordinary answer", Bytes{Answer(0x0206, 16).u16(0x0201)},
       kServerSession, {{0x0206, 18}}, {0x0206}, 0, 0},
      {"type below 0x0100: dropped", Answer(0x00FF), kServerSession, {}, {}, 0, 0},
      {"composite of three: each member in order at its length", Composite({a, b, c}), kServerSession,
       {{0x0201, 40}, {0x0301, 24}, {0x0A01, 20}}, {0x0201, 0x0301}, 0, 0},
      {"compressed composite: unpacked, then each member", Compressed(Composite({a, b, c})), kServerSession,
       {{0x0201, 40}, {0x0301, 24}, {0x0A01, 20}}, {0x0201, 0x0301}, 0, 0},
      {"compressed with a wrong unpacked length: no window sees it", Compressed(Answer(0x0201, 64), 63),
       kServerSession, {}, {}, 0, 0},
      {"compressed claiming more packed bytes than came", Bytes{Answer(0x8001, 4).i32(500).i32(64).pad(8)},
       kServerSession, {}, {}, 0, 0},
      {"length table past the packet's end", Bytes{Answer(0x8FFE, 16).u16(400).u16(20)}, kServerSession, {}, {}, 0, 0},
      {"composite without its count", noCount, kServerSession, {}, {}, 0, 0},
      {"a member past the end: those before it still handled", Composite({a, b}, {40, 24, 90}), kServerSession,
       {{0x0201, 40}, {0x0301, 24}}, {0x0201, 0x0301}, 0, 0},
      {"composite holding a login answer and a market answer", Composite({Answer(0x0102, 30), a}),
       kServerSession, {{0x0201, 40}}, {0x0201}, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Every case shares the fixture, so its records and counters are cleared before each packet.
    Deliveries().clear();
    store.seen.clear();
    logins = serverAnswers = 0;
    Run(k.packet, k.session);
    std::vector<std::pair<uint16_t, DWORD>> got;
    for (const Delivery& d : Deliveries()) got.emplace_back(d.type, d.total);
    EXPECT_EQ(got, k.fanOut);
    std::vector<uint16_t> stored;
    for (const StoredWrapper& w : store.seen) {
      // What the store gets is wrapped in a message of this one type, whatever it holds. The
      // packet's own type is kept separately and is what the table lists.
      EXPECT_EQ(w.type, kLocalStoreAnswer);
      EXPECT_EQ(w.length, (uint32_t)w.last);
      stored.push_back(w.packetType);
    }
    EXPECT_EQ(stored, k.stored);
    EXPECT_EQ(logins, k.logins);
    EXPECT_EQ(serverAnswers, k.serverAnswers);
  }
}

TEST_F(DispatchAnswers, PartialDeliveriesAndMissingStoreAreLeftAlone) {
  const Bytes p = Answer(0x0201, 20);
  CNI_ReceiveData rec{};
  rec.m_nSize = 36;
  rec.m_hHandle = kServerSession;
  rec.m_nEvent = kCommData;
  // Not kCommComplete, and only 20 of 40 bytes have come, so no window may see the packet yet.
  rec.m_lKind = 2;
  rec.m_nTotal = 40;
  rec.m_nReceived = 20;
  rec.m_pData = p.b.data();
  kr::quote::net::OnCommData(nullptr, &rec);
  EXPECT_TRUE(Deliveries().empty());

  SetLocalStore(nullptr, 0);
  Run(p, kServerSession);
  // With a store this type would be stored and then shown. Without one the first step drops out
  // and the window still gets it.
  EXPECT_EQ(Deliveries().size(), 1u);
  EXPECT_TRUE(store.seen.empty());
}

TEST(NotifyWindowList, LastSignedUpFirstTwiceMeansTwiceAndOneSignOffRemovesBoth) {
  Deliveries().clear();
  RecordingWnd a("a"), b("b");
  auto gone = std::make_unique<RecordingWnd>("gone");
  RegisterNotifyWindow(&a);
  RegisterNotifyWindow(&b);
  RegisterNotifyWindow(&a);
  RegisterNotifyWindow(gone.get());
  // A null window is not added, which the count of 4 below confirms.
  RegisterNotifyWindow(nullptr);
  gone->DestroyWindow();  // a dead window is skipped, not removed
  const Bytes p = Answer(0x0201);
  CNI_ReceiveData rec{};
  rec.m_nReceived = rec.m_nTotal = 16;
  rec.m_pData = p.b.data();
  BroadcastNotifyMessage(0, (LPARAM)&rec);
  std::vector<std::string> order;
  for (const Delivery& d : Deliveries()) order.push_back(d.window);
  // Signed up as a, b, a, gone and served from the last to the first: gone is skipped, leaving a,
  // b, a.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a"}));
  // The destroyed window still counts. It has to be signed off by the pointer it was signed up
  // with, so the object must live until then.
  EXPECT_EQ(GetNotifyWindowCount(), 4);

  UnregisterNotifyWindow(&a);
  UnregisterNotifyWindow(gone.get());
  UnregisterNotifyWindow(&b);
  // Three calls clear four entries: the one for a takes both of its own.
  EXPECT_EQ(GetNotifyWindowCount(), 0);
}

TEST(UncompressPacket, GivesThePacketItselfACopyOrNothing) {
  const Bytes plain = Answer(0x0201, 100);
  const Bytes packed = Compressed(plain);
  CNI_ReceiveData rec{};
  rec.m_nTotal = rec.m_nReceived = (DWORD)packed.b.size();
  rec.m_pData = packed.b.data();
  CNI_ReceiveData* r = &rec;
  // Starts at a value the function doesn't return, so the check shows that it was really set.
  int allocated = -1;
  // A result with allocated set to 1 belongs to the caller and is freed as an array. With 0 it is
  // the packet itself or null, and there is nothing to free.
  std::unique_ptr<const BYTE[]> copy(UncompressPacket(packed.b.data(), &r, &allocated));
  ASSERT_TRUE(copy);
  EXPECT_EQ(allocated, 1);
  // The record given along is moved to the copy and its length becomes the unpacked 100, so
  // whoever reads it next sees a plain packet.
  EXPECT_EQ(rec.m_pData, copy.get());
  EXPECT_EQ(rec.m_nReceived, 100u);
  EXPECT_EQ(std::memcmp(copy.get(), plain.b.data(), 100), 0);

  // A plain packet comes back as the same pointer, and the record may be null.
  EXPECT_EQ(UncompressPacket(plain.b.data(), nullptr, &allocated), plain.b.data());
  EXPECT_EQ(allocated, 0);
  EXPECT_EQ(UncompressPacket(nullptr, nullptr, &allocated), nullptr);
  const Bytes empty = Bytes{Answer(0x8001, 4).i32(10).i32(0).pad(10)};
  // An unpacked length of zero gives null rather than an empty buffer.
  EXPECT_EQ(UncompressPacket(empty.b.data(), nullptr, &allocated), nullptr);
}

// An answer is unpacked to at most the session's own cap: a claim above it is refused even
// when the data really inflates that far, and nothing of that size is allocated.
TEST(UncompressPacket, AClaimAboveTheCapIsRefused) {
  Bytes big;
  // One zero byte more than the cap, so the smallest claim that must be refused.
  big.pad((size_t)kMaxUnpackedAnswer + 1);
  const Bytes packed = Compressed(big);
  // Zeros pack down to very little, so the refusal below comes from the claimed length and not
  // from the size of the packet.
  ASSERT_LT(packed.b.size(), 1u << 20);
  CNI_ReceiveData rec{};
  rec.m_nTotal = rec.m_nReceived = (DWORD)packed.b.size();
  rec.m_pData = packed.b.data();
  CNI_ReceiveData* r = &rec;
  int allocated = -1;
  EXPECT_EQ(UncompressPacket(packed.b.data(), &r, &allocated), nullptr);
  EXPECT_EQ(allocated, 0);
  // A refusal leaves the record as it was, still pointing at the packed bytes.
  EXPECT_EQ(rec.m_pData, packed.b.data());
  // Two gigabytes claimed over a few bytes, with and without the received length.
  const Bytes claims = Compressed(Answer(0x0201, 50), 0x7FFFFFFF);
  rec.m_nTotal = rec.m_nReceived = (DWORD)claims.b.size();
  rec.m_pData = claims.b.data();
  EXPECT_EQ(UncompressPacket(claims.b.data(), &r, &allocated), nullptr);
  // With no record the function can't tell how many bytes came, so the claim has to be refused on
  // its own size.
  EXPECT_EQ(UncompressPacket(claims.b.data(), nullptr, &allocated), nullptr);
}

}  // namespace
}  // namespace kr::quote::test
