// The generated market: two exchanges, each an index and A-share stocks, with a day
// history, the live session of the current trading day, ex-rights events, finance figures
// and sector blocks. Everything follows from the seed and the first trading day, so the
// same settings give the same bytes; the live session moves only when Tick is called.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "market/HkMarket.h"
#include "server/Settings.h"
#include "wire/Bytes.h"

namespace qsim {

constexpr int kPriceUnit = 1000;  // raw price units per yuan
constexpr int kPriceStep = 10;    // prices move in whole cents
constexpr int kHistoryMinuteDays = 10;
// The kind of the sector indexes, one per sector block, in the second exchange.
constexpr uint16_t kSectorIndexType = 0x120E;

// One bar; date is YYYYMMDD for day bars and (year - 1990) * 10^8 + MMDDhhmm for minutes.
struct Bar {
  uint32_t date = 0;
  int32_t open = 0, high = 0, low = 0, close = 0;
  double amount = 0;  // yuan
  uint32_t volume = 0;  // shares
};

struct Quote {
  int32_t open = 0, high = 0, low = 0, last = 0;
  uint32_t volume = 0;
  double amount = 0;
  int32_t bid[5] = {}, ask[5] = {};
  uint32_t bidVolume[5] = {}, askVolume[5] = {};
  uint32_t current = 0, outer = 0, inner = 0;  // last trade's volume, buyer- and seller-initiated totals
  int rising = 0, falling = 0;                 // indexes: stocks above and below their reference
  int16_t lead = 0;                            // indexes: equal-weighted change, 1/10000 of the reference
  int32_t adl = 0;                             // indexes: the day's advance-decline line
  // Futures: open interest now, and today's positions opened and closed by side.
  uint32_t interest = 0;
  uint32_t longOpen = 0, longClose = 0, shortOpen = 0, shortClose = 0;
};

// An index's breadth in one minute of the day, as it stood at the minute's end.
struct IndexPoint {
  int16_t lead = 0;
  uint16_t rising = 0, falling = 0;
  int32_t adl = 0;  // the running sum of rising - falling over the day's minutes
  uint32_t buy = 0, sell = 0;  // the stocks' five bid and five ask volumes, in lots
};

struct Tick {
  int16_t minute = 0;
  int8_t second = 0;
  int32_t price = 0;
  uint32_t total = 0;  // the day's volume after the trade
  uint32_t volume = 0;  // the trade's own
  int32_t bid = 0, ask = 0;
  bool buyer = false;  // bought actively (at the ask), else sold actively (at the bid)
  // The book after the trade, in lots: five bid then five ask volumes (their prices follow
  // from the price, a step apart, within the day's limits).
  uint16_t bookLots[10] = {};
  uint32_t interest = 0;  // futures: the open interest after the trade
  char type = 0;          // Hong Kong: the trade's type character
  uint16_t deals = 0;     // a big trade of the stock exchanges: the deals it was made of
};

// A stock exchange's trade of this many lots or more is a big one.
constexpr uint32_t kBigTradeLots = 400;

// bonus and rights shares per share held, the rights price and the cash per share (yuan).
struct ExRight {
  int32_t date = 0;
  float bonus = 0, rights = 0, rightsPrice = 0, cash = 0;
};

struct Instrument {
  uint16_t type = 0;
  std::string code;
  std::string name;  // GBK
  bool index = false;
  int exchange = 0;  // 0 for 0x1100, 1 for 0x1200
  int32_t reference = 0, limitUp = 0, limitDown = 0;  // today
  Quote quote;
  uint64_t version = 0;  // grows with every change of the quote
  std::vector<Bar> minutes;  // today's, one per elapsed minute
  std::vector<std::pair<uint32_t, uint32_t>> book;  // today's, per minute: summed five bid and ask volumes
  std::vector<IndexPoint> breadth;  // indexes: today's, one per minute up to the last change
  std::deque<Tick> ticks;    // today's trades (the latest of them in a large market)
  uint64_t tickSerial = 0;   // today's trades so far, those dropped from ticks included
  std::vector<ExRight> exRights;  // over the whole span, future ones included
  float capital = 0, circulating = 0, earnings = 0;  // 10^4 shares, 10^4 shares, yuan per share
  int sector = 0;  // -1: in no sector (futures, gold, currencies)
  uint32_t prevInterest = 0;  // futures: the open interest at the day's start
  // Closed days, oldest first, and the reference of each.
  std::vector<Bar> days;
  std::vector<int32_t> references;
  std::map<uint32_t, std::vector<Bar>> liveMinutes;  // minute bars of days run live
  HkState hk;  // Hong Kong instruments only
};

// A kind of a market other than the stock exchanges: its type, name, price unit and
// decimals, as the code table announces them.
struct KindInfo {
  uint16_t type;
  std::string name;
  int16_t unit;
  int16_t decimals;
};

struct MarketInfo {
  uint16_t type;
  std::string name;
  std::vector<size_t> members;  // instrument indexes, the index first (stock exchanges), else by kind
  std::vector<KindInfo> kinds;  // empty for a stock exchange: its index and A-shares
};

// Futures, gold and currency types by the market group of their type.
inline bool IsFuturesType(uint16_t type) { return (type & 0xF000) == 0x4000; }
inline bool IsSpotType(uint16_t type) { return (type & 0xF000) == 0x5000; }
inline bool IsForexType(uint16_t type) { return (type & 0xF000) == 0x8000; }
// Order-book levels the client shows for a futures type: five for 0x4501, none otherwise here.
inline bool HasFuturesLevels(uint16_t type) { return (type & 0xFFF0) == 0x4500 && (type & 0xF) == 1; }

class Market {
 public:
  // firstDay: the live trading day (moved to the next trading day when it is not one).
  Market(const Settings& settings, int32_t firstDay);

  // Advances the live session by n trading seconds; at the end of a day the next trading
  // day begins.
  void Tick(int n);
  // Advances to the given trading second of the current day (for the real clock).
  void RunTo(int sessionSecond);
  // Closes the current day where it stands and begins the next trading day, before its
  // first trade.
  void NextDay();

  int32_t Today() const { return m_today; }
  int SessionSecond() const { return m_second; }
  // Counts the trading days begun since construction.
  int NewDays() const { return m_newDays; }
  const std::vector<Instrument>& Instruments() const { return m_instruments; }
  const std::vector<MarketInfo>& Markets() const { return m_markets; }
  // -1 when unknown; the code compares up to its first zero byte.
  int Find(uint16_t type, const std::string& code) const;

  // Day bars: the closed days, then today's once it has traded.
  std::vector<Bar> DayBars(size_t i) const;
  // One-minute bars of the last closed trading days, then today's.
  std::vector<Bar> MinuteBars(size_t i) const;
  // The minute bars of a closed day.
  std::vector<Bar> MinutesOfDay(size_t i, size_t day) const;
  // Ex-rights events up to today.
  std::vector<ExRight> ExRightsToDate(size_t i) const;
  // The sector blocks: name and members.
  std::vector<std::pair<std::string, std::vector<size_t>>> Sectors() const;
  uint32_t FiveDayVolume(size_t i) const;
  // An index's breadth in a minute of today; minutes after its last change carry the last
  // state on (the line keeps adding it).
  IndexPoint BreadthAt(size_t i, int minute) const;

  static uint32_t MinuteStamp(int32_t date, int minute);
  // The reference price after an ex-rights event on the day.
  static int32_t AdjustedReference(int32_t close, const ExRight* e);
  int32_t LimitOf(int32_t reference, int sign) const;

 private:
  void BuildInstruments();
  void BuildSectorIndexes();
  void BuildOtherMarkets();
  void BuildHkMarket();  // HkMarket.cpp
  void BuildHistory(Instrument& in, size_t i);
  void StartDay();
  void EndDay();
  void Step();
  void TradeStock(Instrument& in, uint64_t& rng);
  void UpdateIndexes();
  // An index over its member stocks: value, volume, breadth and book.
  void UpdateIndex(size_t at, const std::vector<size_t>& stocks);
  void SetBook(Instrument& in, bool buyer);
  void MinuteUpdate(Instrument& in, int32_t price, uint32_t volume, double amount);
  const ExRight* EventOn(const Instrument& in, int32_t date) const;

  Settings m_settings;
  int32_t m_today = 0, m_firstHistoryDay = 0;
  int m_second = 0;
  int m_newDays = 0;
  uint64_t m_live = 0;  // the random stream of the live session
  std::vector<Instrument> m_instruments;
  std::vector<MarketInfo> m_markets;
  std::map<std::pair<uint16_t, std::string>, size_t> m_byCode;
  std::vector<double> m_basePrice;
  std::vector<size_t> m_sectorIndexes;  // in sector order
  size_t m_tickKeep = 0;
};

// The price of a level (0 = best) of the book after a trade at last, bought (buyer) or sold
// actively; 0 beyond the day's limits.
int32_t BookPrice(const Instrument& in, int32_t last, bool buyer, int level, bool ask);

// Random numbers that are the same on every platform: splitmix64.
uint64_t Mix(uint64_t x);
double Uniform(uint64_t& state);  // [0, 1)
double Normal(uint64_t& state);

}  // namespace qsim
