// The simulator's Hong Kong market as fixed facts: its instruments with their lots,
// finance texts, warrant figures and related codes, and the brokers with their seats.
// quote-sim trades them; quote-sim-site writes the client's "broker.ini" and
// "hkstatic.dat" from the same lists, so the two always agree. Plain data, no code.
#pragma once

#include <cstdint>

namespace qsim::hk {

constexpr uint16_t kMarket = 0x2100;
constexpr uint16_t kStock = 0x2101;
constexpr uint16_t kWarrant = 0x2103;
constexpr int16_t kDecimals = 3;

struct Listing {
  uint16_t type;
  const char* code;  // five digits
  const char* name;  // GBK
  double base;       // HKD
  int32_t lot;
  const char* finance;  // at most 40 bytes
  float exercise;       // warrants: HKD; 0 for stocks
  float implied;        // warrants: implied volatility, percent x 1000
  // Codes of the related stocks, call warrants and put warrants, each list ending in null.
  const char* stocks[3];
  const char* calls[3];
  const char* puts[3];
};

inline constexpr Listing kListings[] = {
    {kStock, "00700", "模拟腾讯", 380.0, 100, "每股盈利 HKD 12.51，市盈率 30.4", 0, 0,
     {nullptr}, {"17001", "17002", nullptr}, {"17003", nullptr}},
    {kStock, "00005", "模拟汇丰", 62.0, 400, "每股盈利 HKD 6.02，市盈率 10.3", 0, 0,
     {nullptr}, {nullptr}, {nullptr}},
    {kWarrant, "17001", "模拟腾讯认购", 1.25, 5000, "认购证，行使价 400.00", 400.0f, 32500.0f,
     {"00700", nullptr}, {"17002", nullptr}, {"17003", nullptr}},
    {kWarrant, "17002", "模拟腾讯认购二", 0.86, 5000, "认购证，行使价 420.00", 420.0f, 30100.0f,
     {"00700", nullptr}, {"17001", nullptr}, {"17003", nullptr}},
    {kWarrant, "17003", "模拟腾讯认沽", 0.64, 5000, "认沽证，行使价 350.00", 350.0f, 35200.0f,
     {"00700", nullptr}, {"17001", "17002", nullptr}, {nullptr}},
};

struct Broker {
  const char* nameC;  // GBK
  const char* nameE;
  const char* tel;
  int first, last;  // a range of seat numbers
};

inline constexpr Broker kBrokers[] = {
    {"模拟证券", "Simulated Securities", "2800 1000", 1100, 1103},
    {"东方模拟", "Orient Simulated", "2800 2000", 2200, 2201},
    {"环球模拟", "Global Simulated", "2800 3000", 3300, 3305},
    {"太平模拟", "Pacific Simulated", "2800 4000", 4400, 4402},
    {"港湾模拟", "Harbour Simulated", "2800 5000", 5500, 5500},
};

// The companies with an A share of the simulated Shanghai market and one of these Hong Kong
// stocks: quote-sim-site writes them as the client's "HACompare.txt", A code then H code.
struct AhPair {
  const char* a;
  const char* h;
};

inline constexpr AhPair kAhPairs[] = {{"600000", "00700"}, {"600001", "00005"}};

}  // namespace qsim::hk
