// The price alarm's model: the watched stocks with their break prices and running extremes,
// the enabled kinds with their thresholds, and the hits found in the pushed quotes. No
// networking, no drawing; the UI thread only. Its file is "Setting\HqAlarm.Dat".
#pragma once

#include <afx.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "MarketRecords.h"

class StockUserInfo;

// One watched stock.
struct HqAlarmStockPriData {
  CodeInfo m_ciStockCode{};
  double m_dUpPrice = 0.0;    // 上破价, currency units
  double m_dDownPrice = 0.0;  // 下破价
  int32_t m_lMaxPrice = 0;    // running high, price units
  int32_t m_lMinPrice = 0;    // running low
  int32_t m_lTotal = -1;      // total volume of the latest record checked; -1 before any

  // A new record for a stock of the code table: break prices 5% round its reference price,
  // the extremes at that price.
  static std::unique_ptr<HqAlarmStockPriData> FromStock(const StockUserInfo& stock, int decimals);
};

// One hit.
struct HqAlarmData {
  CodeInfo m_ciStockCode{};
  int32_t m_lTime = 0;  // hour * 100 + minute
  double m_dPrice = 0.0;
  int32_t m_lVolume = 0;  // hands of the latest trade
  CString m_strReason;    // the kinds' texts joined by "|"
};

// What the checks need of the market; the code table's by default, a test's own otherwise.
struct HqAlarmMarket {
  const StockUserInfo* (*stock)(const CodeInfo& code) = nullptr;
  // The price decimals d of a market type (a price is the integer / 10^d).
  int (*decimals)(short marketType) = nullptr;
  // Trading minutes a day.
  int (*totalTime)(short marketType) = nullptr;
  // Minutes after midnight of the day's minute index.
  int (*minuteOfDay)(short marketType, int index) = nullptr;
  static const HqAlarmMarket& CodeTable();
};

class HqAlarmManager {
 public:
  // The kinds, one bit each in the mask; the break prices have none.
  enum : uint32_t {
    kNewHigh = 0x1, kNewLow = 0x2, kHalt = 0x4, kRise = 0x8, kVolumeRatio = 0x10, kJump = 0x20,
    kBigAmount = 0x40, kBigShare = 0x80, kOrderDiff = 0x100, kFall = 0x200, kOrderRatio = 0x400
  };
  static constexpr uint32_t kDefaultMask = 0x7FB;
  // The smallest stock record of the file: an empty code text and the fixed fields.
  static constexpr int kMinFileRecord = 31;
  static constexpr int kFileHead = 76;

  // The file of the program folder, loaded now and written back by the destructor.
  HqAlarmManager();
  // The same with another file and market (tests); an empty path loads and saves nothing.
  explicit HqAlarmManager(const CString& path, const HqAlarmMarket* market = nullptr);
  ~HqAlarmManager();
  HqAlarmManager(const HqAlarmManager&) = delete;
  HqAlarmManager& operator=(const HqAlarmManager&) = delete;

  static CString DefaultFilePath();
  const CString& FilePath() const { return m_strPath; }

  // The whole file, or the model from it. A damaged file (short, a count the bytes cannot
  // hold, a bad code text) changes nothing and says why in error.
  std::string ToBytes() const;
  bool FromBytes(const void* data, size_t size, CString* error = nullptr);
  // Load: nonzero on success; a damaged file is set aside as "<name>.bad" and the model is
  // left as it was. Save: archived whole, then replaces the file atomically, so a failed or
  // killed save leaves the old file.
  int Load(const CString& path);
  int Save(const CString& path) const;
  const CString& LastError() const { return m_strError; }

  // A quote answer (0x0201 or 0x0A03: head, count, records) of received length bytes:
  // 1 when new hits came, else 0.
  int CheckRealTime(const void* answer, long length);
  // One record of size bytes: nonzero when it fired; hit filled then.
  int CheckRecord(const void* record, int size, HqAlarmData* hit);

  HqAlarmStockPriData* FindStock(const CodeInfo& code) const;
  void RemoveAllStocks();
  bool AppendStock(std::unique_ptr<HqAlarmStockPriData> stock);
  const std::vector<std::unique_ptr<HqAlarmStockPriData>>& Stocks() const { return m_ayStocks; }

  // 1 and kept, or 0 when an equal hit is already there.
  int AddHit(const HqAlarmData& hit);
  void ClearHits();
  const std::vector<HqAlarmData>& Hits() const { return m_ayHits; }

  // The watched codes while the alarm runs; how many were appended (0 when stopped).
  int CollectStocks(CArray<CodeInfo*, CodeInfo*>* codes);

  // Thresholds, in the file's order.
  double m_dRise = 5.0;
  double m_dFall = 5.0;
  double m_dVolumeRatio = 5.0;
  double m_dJump = 0.1;
  double m_dBigAmount = 50.0;  // 万元
  double m_dBigShare = 0.1;    // percent of the day's volume
  double m_dOrderRatio = 50.0;
  double m_dOrderDiff = 500.0;  // hands
  uint32_t m_dwMask = kDefaultMask;

  void ResetDefaults();

 private:
  // The break prices' bits of a verdict, above the mask's kinds.
  static constexpr uint32_t kUpBreak = 0x800, kDownBreak = 0x1000, kFiredBits = 0x2000;
  // What one record fired (the kinds' bits) and the hit's numbers, before any text is made.
  struct Verdict {
    uint32_t fired = 0;
    int32_t time = 0;
    double price = 0.0;
    int32_t volume = 0;
  };
  // The market's numbers of one type, asked once for a run of records of that type.
  struct TypeFacts {
    short type = 0;
    bool known = false;
    double factor = 1.0;
    int totalTime = 0;
    int minute = -1;  // the minute index whose time is below
    int32_t time = 0;
  };
  // A hit's identity: two hits are equal exactly when their keys are (the reason by its id).
  struct HitKey {
    CodeInfo code;
    int32_t time;
    int32_t volume;
    double price;
    uint32_t reason;
  };
  struct StockSlot {
    uint64_t key = 0;
    HqAlarmStockPriData* stock = nullptr;  // null: a free slot
  };

  // The hot helpers are inline in the source: code of a shared object built with -fPIC is
  // otherwise not inlined into its callers.
  static uint64_t CodeKey(const CodeInfo& code);
  HqAlarmStockPriData* Find(const CodeInfo& code) const;
  static uint64_t HashOf(const HitKey& key);
  static bool Same(const HitKey& a, const HitKey& b);
  static CString ReasonText(uint32_t fired);
  // The record's verdict; body is its layout's size past the head.
  bool Evaluate(const unsigned char* r, int size, int body, HqAlarmStockPriData& stock, TypeFacts& facts,
                Verdict& out) const;
  uint32_t ReasonId(const CString& text);
  uint32_t ReasonIdOf(uint32_t fired);
  // Keeps the hit unless an equal one is kept; hit is made only when it is kept.
  template <typename MakeHit>
  bool Keep(const HitKey& key, uint64_t hash, MakeHit&& hit);
  void GrowHitSlots();
  void IndexStock(HqAlarmStockPriData* stock);

  CString m_strPath;
  const HqAlarmMarket* m_pMarket;
  std::vector<std::unique_ptr<HqAlarmStockPriData>> m_ayStocks;
  // The first record of each code, open-addressed by the code's eight bytes.
  std::vector<StockSlot> m_stockSlots;
  int m_stockShift = 64;
  std::vector<HqAlarmData> m_ayHits;
  // The keys of the hits, in their order, and an open-addressed index of them (0 free, else
  // the key's position + 1).
  std::vector<HitKey> m_hitKeys;
  std::vector<uint32_t> m_hitSlots;
  int m_hitShift = 64;
  // Reason texts interned: id -> text, text -> id, and a verdict's bits -> id + 1 (0 unknown).
  std::vector<CString> m_reasonTexts;
  std::unordered_map<std::string, uint32_t> m_reasonIds;
  std::vector<uint32_t> m_firedReasons;
  CString m_strError;
};

// The pop-up flag of the list window: nonzero shows the list on new hits.
uint32_t GetAlarmPopupFlag();
void SetAlarmPopupFlag(uint32_t flag);
