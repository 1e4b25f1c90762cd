// The price alarm's model: its checks over the pushed records and its file.
#include "alarm/HqAlarmManager.h"

#include <CommRealTimeData.h>
#include <KqTools.h>
#include <StockManager.h>
#include <kr/paths.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/KqChildFrame.h"
#include "settings/IniReaders.h"

namespace {

// One flag for the process, not one per model: the stock page reads and sets it, and FromBytes
// overwrites it with the value stored in the file.
uint32_t g_dwPopupFlag = 0;

// Record offsets of the stock layout.
constexpr int kMinuteAt = 8, kTradeAt = 12, kOpenAt = 32, kLowAt = 40, kLastAt = 44, kTotalAt = 48, kAmountAt = 52;
constexpr int kBidAt = 60, kAskAt = 100, kHandAt = 136;
// The length a record needs, from its start, before a group of fields may be read: the last price
// at 44 takes four bytes and so ends at 48.
constexpr int kPriceEnd = 48, kIndexEnd = 56, kStockEnd = 140;

// Copies the bytes because a field in an answer may lie at an unaligned address. It checks no
// bounds; the caller must have compared the length first.
template <typename T>
T At(const unsigned char* p, int offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

const StockUserInfo* TableStock(const CodeInfo& code) { return CStockManager::GetStockUserInfo(&code, 0); }

// Counts the decimals from the price unit: 1000 becomes 100, which can be divided down through
// 100, 10 and 1, giving 3. Without an active frame it answers 3.
int TableDecimals(short type) {
  if (!GetActiveChildFrame(nullptr)) return 3;
  long unit = CStockManager::GetStockPriceUnit(type) / 10;
  int d = 0;
  for (; unit >= 1; unit /= 10) ++d;
  return d;
}

int TableTotalTime(short type) { return CStockManager::GetBourseTotalTime(type); }
int TableMinute(short type, int index) { return CStockManager::GetBourseMinute(type, (short)index, nullptr); }

double Pow10(int d) {
  double f = 1.0;
  for (int i = 0; i < d; ++i) f *= 10.0;
  return f;
}

class ByteReader {
 public:
  ByteReader(const unsigned char* p, size_t n) : m_p(p), m_n(n) {}
  template <typename T>
  bool Get(T& v) {
    // m_at does not pass m_n, so the subtraction cannot wrap, whereas adding a large size from the
    // file to m_at could. A failed read moves nothing.
    if (m_n - m_at < sizeof v) return false;
    std::memcpy(&v, m_p + m_at, sizeof v);
    m_at += sizeof v;
    return true;
  }
  bool Skip(size_t n) {
    if (m_n - m_at < n) return false;
    m_at += n;
    return true;
  }
  const unsigned char* Here() const { return m_p + m_at; }
  size_t Left() const { return m_n - m_at; }

 private:
  const unsigned char* m_p;
  size_t m_n;
  size_t m_at = 0;
};

template <typename T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

uint32_t GetAlarmPopupFlag() { return g_dwPopupFlag; }
void SetAlarmPopupFlag(uint32_t flag) { g_dwPopupFlag = flag; }

const HqAlarmMarket& HqAlarmMarket::CodeTable() {
  static const HqAlarmMarket table{&TableStock, &TableDecimals, &TableTotalTime, &TableMinute};
  return table;
}

// A previous close of 1000 with 2 decimals is 10.00, so the break prices start at 10.50 and 9.50.
// High and low start at the raw close, so the first price above it is already a new high.
std::unique_ptr<HqAlarmStockPriData> HqAlarmStockPriData::FromStock(const StockUserInfo& stock, int decimals) {
  auto rec = std::make_unique<HqAlarmStockPriData>();
  rec->m_ciStockCode = stock.m_stockCode;
  const double p = stock.m_prevClose / Pow10(decimals);
  rec->m_dUpPrice = p + 0.05 * p;
  rec->m_dDownPrice = p - 0.05 * p;
  rec->m_lMaxPrice = rec->m_lMinPrice = stock.m_prevClose;
  rec->m_lTotal = -1;
  return rec;
}

// ---- the model ------------------------------------------------------------------------------

HqAlarmManager::HqAlarmManager() : HqAlarmManager(DefaultFilePath()) {}

// An empty path keeps the model in memory: nothing is loaded here and the destructor saves
// nothing. A market passed in is borrowed and must outlive the model.
HqAlarmManager::HqAlarmManager(const CString& path, const HqAlarmMarket* market)
    : m_strPath(path), m_pMarket(market ? market : &HqAlarmMarket::CodeTable()) {
  if (!m_strPath.IsEmpty()) Load(m_strPath);
}

HqAlarmManager::~HqAlarmManager() {
  if (!m_strPath.IsEmpty()) Save(m_strPath);
}

CString HqAlarmManager::DefaultFilePath() {
  char module[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, module, MAX_PATH);
  CString folder(module);
  // ReverseFind gives -1 for a missing separator, so the larger result is the last separator of
  // either kind. With neither, the returned path is relative.
  const int cut = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
  folder = cut >= 0 ? folder.Left(cut + 1) : CString();
  return folder + "Setting\\HqAlarm.Dat";
}

void HqAlarmManager::ResetDefaults() {
  m_dRise = m_dFall = m_dVolumeRatio = 5.0;
  m_dJump = 0.1;
  m_dBigAmount = 50.0;
  m_dBigShare = 0.1;
  m_dOrderRatio = 50.0;
  m_dOrderDiff = 500.0;
  m_dwMask = kDefaultMask;
}

// Takes the first eight bytes of the CodeInfo, market type and code together. Bytes behind the end
// of a short code count too, so they must be filled alike for two codes to match.
inline uint64_t HqAlarmManager::CodeKey(const CodeInfo& code) {
  uint64_t key = 0;
  std::memcpy(&key, &code, sizeof key);
  return key;
}

namespace {
// Fibonacci hashing: the top bits of the product spread codes that differ in any byte.
constexpr uint64_t kSpread = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMix = 0xC2B2AE3D27D4EB4Full, kSpread2 = 0x165667B19E3779F9ull;
}  // namespace

HqAlarmStockPriData* HqAlarmManager::FindStock(const CodeInfo& code) const { return Find(code); }

inline HqAlarmStockPriData* HqAlarmManager::Find(const CodeInfo& code) const {
  // Needed before the shift: an empty table goes with m_stockShift 64, and shifting a 64-bit value
  // by 64 is undefined.
  if (m_stockSlots.empty()) return nullptr;
  const uint64_t key = CodeKey(code);
  const size_t mask = m_stockSlots.size() - 1;
  // Linear probing from the slot the top hash bits pick. It ends because AppendStock keeps at
  // least half the slots empty.
  for (size_t i = (size_t)((key * kSpread) >> m_stockShift);; i = (i + 1) & mask) {
    const StockSlot& slot = m_stockSlots[i];
    if (!slot.stock) return nullptr;
    if (slot.key == key) return slot.stock;
  }
}

inline void HqAlarmManager::IndexStock(HqAlarmStockPriData* stock) {
  const uint64_t key = CodeKey(stock->m_ciStockCode);
  const size_t mask = m_stockSlots.size() - 1;
  for (size_t i = (size_t)((key * kSpread) >> m_stockShift);; i = (i + 1) & mask) {
    StockSlot& slot = m_stockSlots[i];
    if (slot.stock && slot.key == key) return;  // the first record of a code stays the one found
    if (!slot.stock) {
      slot = {key, stock};
      return;
    }
  }
}

// Records and slots go together, because the slots hold plain pointers into the records.
void HqAlarmManager::RemoveAllStocks() {
  m_ayStocks.clear();
  m_stockSlots.clear();
  m_stockShift = 64;
}

bool HqAlarmManager::AppendStock(std::unique_ptr<HqAlarmStockPriData> stock) {
  if (!stock) return false;
  m_ayStocks.push_back(std::move(stock));
  // At most half full, so a miss ends within a few slots.
  if (m_stockSlots.size() < 2 * m_ayStocks.size()) {
    // The table grows to at least four slots a stock. The ninth stock finds 16 < 18, so the size
    // goes from 16 to 64 with 6 bits and a shift of 58.
    size_t cap = 16;
    int bits = 4;
    while (cap < 4 * m_ayStocks.size()) cap <<= 1, ++bits;
    m_stockSlots.assign(cap, StockSlot{});
    m_stockShift = 64 - bits;
    // Re-indexes in list order, so for a repeated code the earliest record is again the one Find
    // returns.
    for (const auto& s : m_ayStocks) IndexStock(s.get());
  } else {
    IndexStock(m_ayStocks.back().get());
  }
  return true;
}

inline uint64_t HqAlarmManager::HashOf(const HitKey& key) {
  // Equal prices hash alike: -0.0 == 0.0.
  const double price = key.price == 0.0 ? 0.0 : key.price;
  uint64_t bits = 0;
  std::memcpy(&bits, &price, sizeof bits);
  // Independent products, then one mix: the top bits, which pick the slot, depend on every field.
  uint64_t h = CodeKey(key.code) * kSpread + (((uint64_t)(uint32_t)key.time << 32) | (uint32_t)key.volume) * kMix +
               bits * kSpread2 + key.reason;
  h ^= h >> 31;
  return h * kSpread;
}

inline bool HqAlarmManager::Same(const HitKey& a, const HitKey& b) {
  // Compares all fields because different hits can share a slot; the hash just says where to start
  // looking.
  return CodeKey(a.code) == CodeKey(b.code) && a.time == b.time && a.volume == b.volume && a.price == b.price &&
         a.reason == b.reason;
}

// Rebuilds the slots from m_hitKeys. The 33rd hit finds 64 < 66 and asks for at least 132 slots,
// which gives 256 with a shift of 56.
void HqAlarmManager::GrowHitSlots() {
  size_t cap = 64;
  int bits = 6;
  while (cap < 4 * (m_hitKeys.size() + 1)) cap <<= 1, ++bits;
  m_hitSlots.assign(cap, 0);
  m_hitShift = 64 - bits;
  for (uint32_t k = 0; k < (uint32_t)m_hitKeys.size(); ++k) {
    size_t i = (size_t)(HashOf(m_hitKeys[k]) >> m_hitShift);
    while (m_hitSlots[i]) i = (i + 1) & (cap - 1);
    // Stored as index + 1, so that 0 can mean an empty slot.
    m_hitSlots[i] = k + 1;
  }
}

template <typename MakeHit>
__attribute__((always_inline)) inline bool HqAlarmManager::Keep(const HitKey& key, uint64_t hash, MakeHit&& hit) {
  // Must come before the probe: it creates the first table and leaves the empty slot that ends the
  // loop.
  if (m_hitSlots.size() < 2 * (m_hitKeys.size() + 1)) GrowHitSlots();
  const size_t mask = m_hitSlots.size() - 1;
  size_t i = (size_t)(hash >> m_hitShift);
  // A hit equal to any one kept since the last ClearHits is refused, not just a repeat of the
  // latest.
  for (; m_hitSlots[i]; i = (i + 1) & mask)
    if (Same(m_hitKeys[m_hitSlots[i] - 1], key)) return false;
  // m_ayHits and m_hitKeys grow in step, so one index serves both; the slot is filled last, from
  // the new count.
  m_ayHits.push_back(hit());
  m_hitKeys.push_back(key);
  m_hitSlots[i] = (uint32_t)m_hitKeys.size();
  return true;
}

// An id is the text's index in m_reasonTexts. Texts are not removed by ClearHits, so ids stay
// valid across it.
uint32_t HqAlarmManager::ReasonId(const CString& text) {
  const auto [it, added] =
      m_reasonIds.emplace(std::string(text.GetString(), (size_t)text.GetLength()), (uint32_t)m_reasonTexts.size());
  if (added) m_reasonTexts.push_back(text);
  return it->second;
}

// Remembers the id for each combination of fired bits, so the joined text is built once per
// combination. Ids are stored plus one, with 0 for a combination not met yet.
inline uint32_t HqAlarmManager::ReasonIdOf(uint32_t fired) {
  if (m_firedReasons.empty()) m_firedReasons.assign(kFiredBits, 0);
  uint32_t& id = m_firedReasons[fired & (kFiredBits - 1)];
  if (id == 0) id = ReasonId(ReasonText(fired)) + 1;
  return id - 1;
}

CString HqAlarmManager::ReasonText(uint32_t fired) {
  // A halt stands alone, as Evaluate sets no other bit beside it. Otherwise texts are joined:
  // kUpBreak with kRise gives "冲破上破价预警|涨幅预警".
  if (fired & kHalt) return "停板预警";
  // The texts in the order the checks run, "|" between them.
  static const struct {
    uint32_t bit;
    const char* text;
  } kOrder[] = {{kUpBreak, "冲破上破价预警"}, {kDownBreak, "冲破下破价预警"}, {kBigAmount, "大笔限值预警"},
                {kBigShare, "大笔份额预警"},   {kJump, "单笔升跌预警"},       {kOrderDiff, "委差预警"},
                {kOrderRatio, "委比预警"},       {kVolumeRatio, "量比预警"},     {kRise, "涨幅预警"},
                {kFall, "跌幅预警"},             {kNewHigh, "创新高预警"},       {kNewLow, "创新低预警"}};
  CString reason;
  for (const auto& k : kOrder) {
    if (!(fired & k.bit)) continue;
    if (!reason.IsEmpty()) reason += "|";
    reason += k.text;
  }
  return reason;
}

// Answers 1 for a new hit and 0 for one already kept.
int HqAlarmManager::AddHit(const HqAlarmData& hit) {
  const HitKey key{hit.m_ciStockCode, hit.m_lTime, hit.m_lVolume, hit.m_dPrice, ReasonId(hit.m_strReason)};
  return Keep(key, HashOf(key), [&] { return hit; }) ? 1 : 0;
}

void HqAlarmManager::ClearHits() {
  m_ayHits.clear();
  m_hitKeys.clear();
  m_hitSlots.clear();
  m_hitShift = 64;
}

int HqAlarmManager::CollectStocks(CArray<CodeInfo*, CodeInfo*>* codes) {
  if (!codes || GetAlarmRunState() != 1) return 0;
  // Hands out pointers into the model's own records; they hold until RemoveAllStocks, which
  // loading and applying settings also run.
  for (const auto& s : m_ayStocks) codes->Add(&s->m_ciStockCode);
  return (int)m_ayStocks.size();
}

// ---- the checks -----------------------------------------------------------------------------

int HqAlarmManager::CheckRealTime(const void* answer, long length) {
  if (!answer || length < (long)sizeof(DataHead) + 4) return 0;
  const auto* p = static_cast<const unsigned char*>(answer);
  // The record count follows the DataHead. It is an upper limit: the loop also stops as soon as
  // the remaining length cannot hold the next record.
  const int32_t count = At<int32_t>(p, sizeof(DataHead));
  long at = sizeof(DataHead) + 4;
  TypeFacts facts;
  Verdict verdict;
  int added = 0;
  // The hits are offered a few records at a time, once the index of the kept hits has been
  // asked for all of them: with thousands kept, each look-up would otherwise wait on memory
  // in turn. The records' order, and so the hits', is unchanged.
  constexpr int kBatch = 16;
  struct Pending {
    HitKey key;
    uint64_t hash;
  } pending[kBatch];
  int waiting = 0;
  // Works from the stored hash, not a slot number, so it stays right when Keep enlarges the table
  // in the middle of a batch. The prefetches affect speed alone.
  const auto offer = [&] {
    if (!m_hitSlots.empty())
      for (int k = 0; k < waiting; ++k)
        if (const uint32_t slot = m_hitSlots[(size_t)(pending[k].hash >> m_hitShift)])
          __builtin_prefetch(&m_hitKeys[slot - 1]);
    for (int k = 0; k < waiting; ++k) {
      const HitKey& key = pending[k].key;
      // The hit's text is made only for a hit not kept already: an unchanged push costs no
      // text and no allocation.
      added |= Keep(key, pending[k].hash, [&] {
        HqAlarmData hit;
        hit.m_ciStockCode = key.code;
        hit.m_lTime = key.time;
        hit.m_dPrice = key.price;
        hit.m_lVolume = key.volume;
        hit.m_strReason = m_reasonTexts[key.reason];
        return hit;
      });
    }
    waiting = 0;
  };
  // An answer's records come in runs of one type: its layout's size is asked once a run.
  short bodyType = 0;
  // -1 means not asked yet, as distinct from 0, the answer for a type without a known layout.
  int body = -1;
  for (int32_t i = 0; i < count; ++i) {
    if (length - at < CommRealTimeData::kHeadSize) break;
    const CodeInfo code = At<CodeInfo>(p, (int)at);
    if (body < 0 || code.m_marketType != bodyType) {
      bodyType = code.m_marketType;
      body = CommRealTimeData::BodySizeOf(bodyType);
    }
    // A record of no known size cannot be stepped over: the rest of the answer is unreadable.
    if (body == 0) break;
    const int size = CommRealTimeData::kHeadSize + body;
    // A record cut off at the end of the answer is not evaluated.
    if (length - at < size) break;
    HqAlarmStockPriData* stock = Find(code);
    if (stock && Evaluate(p + at, size, body, *stock, facts, verdict)) {
      Pending& next = pending[waiting++];
      next.key = HitKey{code, verdict.time, verdict.volume, verdict.price, ReasonIdOf(verdict.fired)};
      next.hash = HashOf(next.key);
      if (!m_hitSlots.empty()) __builtin_prefetch(&m_hitSlots[(size_t)(next.hash >> m_hitShift)]);
      // Flushed as soon as the array is full, so the next hit has room at index 0; the call after
      // the loop offers the remainder.
      if (waiting == kBatch) offer();
    }
    at += size;
  }
  offer();
  return added ? 1 : 0;
}

// Evaluates one record and fills hit without adding it to the kept hits. It still moves the
// stock's stored high, low and total, so a second call with the same record can give a different
// result.
int HqAlarmManager::CheckRecord(const void* record, int size, HqAlarmData* hit) {
  if (!record || !hit || size < CommRealTimeData::kHeadSize) return 0;
  const auto* r = static_cast<const unsigned char*>(record);
  const CodeInfo code = At<CodeInfo>(r, 0);
  HqAlarmStockPriData* stock = FindStock(code);
  if (!stock) return 0;
  TypeFacts facts;
  Verdict v;
  if (!Evaluate(r, size, CommRealTimeData::BodySizeOf(code.m_marketType), *stock, facts, v)) return 0;
  hit->m_strReason = ReasonText(v.fired);
  hit->m_dPrice = v.price;
  hit->m_lVolume = v.volume;
  hit->m_lTime = v.time;
  hit->m_ciStockCode = code;
  return 1;
}

// Forced inline, as Keep is: called apart, the verdict and the type's facts go through memory
// for every record.
__attribute__((always_inline)) inline bool HqAlarmManager::Evaluate(const unsigned char* r, int size, int body,
                                                                    HqAlarmStockPriData& stock, TypeFacts& facts,
                                                                    Verdict& out) const {
  const short type = At<short>(r, 0);
  // Limits the reads to both the bytes present and the type's layout, whichever ends first.
  const int have = std::min(size, CommRealTimeData::kHeadSize + body);
  if (have < kPriceEnd) return false;
  // Each kind reads only what its layout holds: the last price is in every one, volume and
  // amount in the stock and index layouts, the trade and order fields in the stock layout
  // (an index's layout ends before them).
  const bool stockKind = ((uint16_t)type & 0xF000) == 0x1000;
  const bool volumes = stockKind && have >= kIndexEnd;
  const bool full = stockKind && have >= kStockEnd;
  // The facts are looked up again when the type changes. Resetting minute to -1 forces a new time,
  // because a minute read from 16 unsigned bits is never negative.
  if (!facts.known || facts.type != type) {
    facts.type = type;
    facts.known = true;
    facts.factor = Pow10(m_pMarket->decimals(type));
    facts.totalTime = m_pMarket->totalTime(type);
    facts.minute = -1;
  }
  const double factor = facts.factor;
  const int32_t price = At<int32_t>(r, kLastAt);
  int32_t hand = full ? At<int32_t>(r, kHandAt) : 100;
  // Keeps the divisions by hand below from dividing by zero or a negative size.
  if (hand < 1) hand = 100;
  const uint32_t hands = At<uint32_t>(r, kTradeAt) / (uint32_t)hand;
  const uint32_t total = volumes ? At<uint32_t>(r, kTotalAt) : 0;
  const int minute = At<uint16_t>(r, kMinuteAt);

  // Only the enabled kinds are worked out: the break prices alone need neither the code
  // table's record nor a division past the price's.
  const uint32_t mask = m_dwMask;
  const bool wantRatio = (mask & (kVolumeRatio | kJump)) != 0;
  // Looked up just for the kinds that use it. Null is allowed: the volume ratio and the reference
  // price then stay 0.
  const StockUserInfo* info = wantRatio || (mask & (kRise | kFall)) ? m_pMarket->stock(stock.m_ciStockCode) : nullptr;
  int64_t volumeRatio = 0;
  // A total of 12,000 at minute index 59 of 240, with a five-day volume of 800,000, gives
  // 288,000,000 / 48,000,000 = 6. The + 1 keeps the first minute from dividing by zero, and the
  // cast drops any fraction.
  if (wantRatio && volumes && info && info->m_fiveDayVolume != 0)
    volumeRatio = (int64_t)(total * 100.0 * facts.totalTime / ((minute + 1) * (double)info->m_fiveDayVolume));

  uint32_t fired = 0;
  // A halt needs amount, total, low, last and open all at zero. It is tested first because a zero
  // price would otherwise go through the price checks.
  if ((mask & kHalt) && volumes && At<float>(r, kAmountAt) == 0.0f && total == 0 && At<int32_t>(r, kLowAt) == 0 &&
      price == 0 && At<int32_t>(r, kOpenAt) == 0) {
    fired = kHalt;
  } else {
    const double p = price / factor;
    // The break prices have no mask bit, so they are checked whatever kinds are enabled. A price
    // equal to a break price does not fire.
    if (p > stock.m_dUpPrice)
      fired |= kUpBreak;
    else if (p < stock.m_dDownPrice)
      fired |= kDownBreak;
    if (full && (mask & (kBigAmount | kJump | kBigShare | kOrderDiff | kOrderRatio))) {
      // 64 bits: 10,000 yuan times 300,000 hands passes 2^31.
      const double amount = (double)((int64_t)price * (int64_t)hands) / factor / 10000.0 * hand;
      // A raw price of 1000 with factor 100, 500 hands and 100 a hand give 1000 * 500 / 100 /
      // 10000 * 100 = 50, which does not exceed a limit of 50.
      if ((mask & kBigAmount) && amount > m_dBigAmount) fired |= kBigAmount;
      if (mask & kBigShare) {
        const uint32_t dayHands = total / (uint32_t)hand;
        // The trade as a percentage of the day's hands: 500 of 100,000 is 0.5, above a limit of
        // 0.1. Less than one whole hand on either side counts as 0.
        const double share = hands < 1 || dayHands < 1 ? 0.0 : hands * 100.0 / dayHands;
        if (share > m_dBigShare) fired |= kBigShare;
      }
      if ((mask & kJump) && amount > m_dBigAmount && volumeRatio > m_dJump) fired |= kJump;
      if (mask & (kOrderDiff | kOrderRatio)) {
        // 64-bit sums, so five 32-bit volumes cannot overflow. The volumes of one side lie 8 bytes
        // apart.
        int64_t bids = 0, asks = 0;
        for (int i = 0; i < 5; ++i) {
          bids += At<int32_t>(r, kBidAt + 8 * i);
          asks += At<int32_t>(r, kAskAt + 8 * i);
        }
        // Bids of 150,000 against asks of 50,000 at 100 a hand differ by 1000 hands. The ratio
        // below is 100,000 * 100 / 200,000 = 50, which does not pass a limit of 50.
        if ((mask & kOrderDiff) && (bids - asks) / hand > m_dOrderDiff) fired |= kOrderDiff;
        const double ratio = bids + asks < 1 ? 0.0 : (bids - asks) * 100.0 / (double)(bids + asks);
        if ((mask & kOrderRatio) && ratio > m_dOrderRatio) fired |= kOrderRatio;
      }
    }
    if ((mask & kVolumeRatio) && volumeRatio > m_dVolumeRatio) fired |= kVolumeRatio;
    // Without a reference price there is no rise or fall to speak of.
    const int32_t ref = info ? info->m_prevClose : 0;
    if (ref != 0) {
      // Both prices are raw integers of one scale, so no factor is needed: 1060 against 1000 is a
      // change of 6 percent. The sign is dropped, and the two tests below pick the direction.
      const double change = std::fabs((double)price - ref) * 100.0 / ref;
      if ((mask & kRise) && price >= ref && change > m_dRise) fired |= kRise;
      if ((mask & kFall) && price < ref && change > m_dFall) fired |= kFall;
    }
    // Moving the stored high makes the same price fire once; the next hit needs a higher one.
    // While the kind is off, the stored high stands still.
    if ((mask & kNewHigh) && price > stock.m_lMaxPrice) {
      stock.m_lMaxPrice = price;
      fired |= kNewHigh;
    }
    if ((mask & kNewLow) && price < stock.m_lMinPrice) {
      stock.m_lMinPrice = price;
      fired |= kNewLow;
    }
  }
  // Stored even when nothing fired, so it must come before the early return.
  if (volumes) stock.m_lTotal = (int32_t)total;
  if (!fired) return false;
  out.fired = fired;
  out.price = price / factor;
  out.volume = (int32_t)hands;
  // Consecutive hits of one type and minute reuse the converted time.
  if (facts.minute != minute) {
    facts.minute = minute;
    const int m = m_pMarket->minuteOfDay(type, minute);
    // Turns minutes since midnight into an hhmm number: 571 becomes 9 * 100 + 31 = 931.
    facts.time = m / 60 * 100 + m % 60;
  }
  out.time = facts.time;
  return true;
}

// ---- the file -------------------------------------------------------------------------------

std::string HqAlarmManager::ToBytes() const {
  std::string out;
  // FromBytes takes the eight values back in exactly this order, so a change here must be made
  // there too. Put writes raw bytes without field names or a version.
  for (double v : {m_dRise, m_dFall, m_dVolumeRatio, m_dJump, m_dBigAmount, m_dBigShare, m_dOrderRatio, m_dOrderDiff})
    Put(out, v);
  Put(out, (int32_t)m_ayStocks.size());
  Put(out, m_dwMask);
  Put(out, (int32_t)0);
  for (const auto& s : m_ayStocks) {
    const size_t n = strnlen(s->m_ciStockCode.m_code, sizeof s->m_ciStockCode.m_code);
    // The length fits one byte and stays below 0xFF, which FromBytes takes as the mark of a longer
    // length.
    out.push_back((char)n);
    out.append(s->m_ciStockCode.m_code, n);
    Put(out, (uint16_t)s->m_ciStockCode.m_marketType);
    Put(out, s->m_dUpPrice);
    Put(out, s->m_dDownPrice);
    Put(out, s->m_lMaxPrice);
    Put(out, s->m_lMinPrice);
    Put(out, s->m_lTotal);
  }
  Put(out, g_dwPopupFlag);
  return out;
}

// Parses everything into locals first and changes the model at the end, so a failure at any point
// leaves settings, stocks and pop-up flag as they were.
bool HqAlarmManager::FromBytes(const void* data, size_t size, CString* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  // Null data is treated as zero bytes and fails at the first value.
  ByteReader in(static_cast<const unsigned char*>(data), data ? size : 0);
  double v[8];
  for (double& x : v)
    if (!in.Get(x)) return fail("文件太短");
  int32_t n = 0, reserved = 0;
  uint32_t mask = 0;
  if (!in.Get(n) || !in.Get(mask) || !in.Get(reserved)) return fail("文件太短");
  // Checked before any record is made, so a wild count cannot start a huge loop. Four bytes are
  // set apart for the pop-up flag: with 100 left, the records may claim 96.
  if (n < 0 || (uint64_t)n * kMinFileRecord > in.Left() - std::min<size_t>(in.Left(), 4)) return fail("股票数目不对");
  std::vector<std::unique_ptr<HqAlarmStockPriData>> stocks;
  for (int32_t i = 0; i < n; ++i) {
    uint8_t len8 = 0;
    if (!in.Get(len8)) return fail("文件太短");
    uint32_t len = len8;
    // The length widens in steps: a byte of 0xFF is followed by 16 bits, and 0xFFFF there by 32
    // bits. 0xFFFE is refused as a format error.
    if (len8 == 0xFF) {
      uint16_t len16 = 0;
      if (!in.Get(len16)) return fail("文件太短");
      len = len16;
      if (len16 == 0xFFFE) return fail("代码格式不对");
      if (len16 == 0xFFFF && !in.Get(len)) return fail("文件太短");
    }
    auto rec = std::make_unique<HqAlarmStockPriData>();
    // Copies at most six characters and no more than the data still holds; Skip then passes the
    // full length, or fails if the file ends within it.
    std::memcpy(rec->m_ciStockCode.m_code, in.Here(), std::min<size_t>({len, 6, in.Left()}));
    if (!in.Skip(len)) return fail("文件太短");
    uint16_t type = 0;
    if (!in.Get(type) || !in.Get(rec->m_dUpPrice) || !in.Get(rec->m_dDownPrice) || !in.Get(rec->m_lMaxPrice) ||
        !in.Get(rec->m_lMinPrice) || !in.Get(rec->m_lTotal))
      return fail("文件太短");
    rec->m_ciStockCode.m_marketType = (short)type;
    stocks.push_back(std::move(rec));
  }
  uint32_t popup = 0;
  if (!in.Get(popup)) return fail("文件太短");
  // From here on nothing can fail the parse. Bytes after the pop-up flag are ignored.
  m_dRise = v[0], m_dFall = v[1], m_dVolumeRatio = v[2], m_dJump = v[3];
  m_dBigAmount = v[4], m_dBigShare = v[5], m_dOrderRatio = v[6], m_dOrderDiff = v[7];
  m_dwMask = mask;
  RemoveAllStocks();
  for (auto& s : stocks) AppendStock(std::move(s));
  g_dwPopupFlag = popup;
  return true;
}

int HqAlarmManager::Load(const CString& path) {
  m_strError.Empty();
  CFile file;
  // A file that cannot be opened, such as one not there yet, is no damage: the answer is 0 with no
  // error text.
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) return 0;
  const ULONGLONG length = file.GetLength();
  // Reads 64 MB at most, so an oversized file cannot claim unlimited memory.
  std::string bytes((size_t)std::min<ULONGLONG>(length, 64u << 20), '\0');
  const UINT got = bytes.empty() ? 0 : file.Read(bytes.data(), (UINT)bytes.size());
  file.Close();
  // Cut to the bytes really read, so a short read is parsed as a short file and not as one padded
  // with zeros.
  bytes.resize(got);
  CString why;
  if (FromBytes(bytes.data(), bytes.size(), &why)) return 1;
  // A damaged file is set aside, not lost, and the model keeps what it had.
  const CString bad = path + ".bad";
  ::MoveFileEx(path, bad, MOVEFILE_REPLACE_EXISTING);
  m_strError.Format("预警文件%s已损坏(%s),已另存为%s", (LPCSTR)path, (LPCSTR)why, (LPCSTR)bad);
  CKqTools::WriteError(m_strError);
  return 0;
}

int HqAlarmManager::Save(const CString& path) const {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return 0;
  // Gives 1 when the write succeeds and 0 when it or the path resolution fails; ApplyOk turns the
  // 0 into its message.
  return kr::WriteFileAtomically(native, ToBytes()) ? 1 : 0;
}
