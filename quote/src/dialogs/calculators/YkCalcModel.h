// The floating profit and loss calculator's model: an instrument's booked purchases and
// sales, their averages, the realised profit after the per-mille tax on both sides, the
// floating profit at a live price, and the calculation history file (".ykh") that keeps
// the funds, the rate and every position. Nothing here touches a window, so the file
// reader can be driven by any bytes.
#pragma once

#include <afx.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MarketRecords.h"

// One booked entry.
struct tagPrice {
  float m_fPrice = 0;
  int32_t m_nCount = 0;
};

// The position of one instrument.
class tagYkInfo {
 public:
  tagYkInfo() = default;
  tagYkInfo(const tagYkInfo& other) = default;
  tagYkInfo& operator=(const tagYkInfo& other) = default;
  virtual ~tagYkInfo() = default;

  CodeInfo m_code{};
  CString m_strKey;   // the code text; the record is found by it
  CString m_strName;
  std::vector<tagPrice> m_ayBuy;       // 加入 while 买
  std::vector<tagPrice> m_ayBuyBack;   // 减出 while 买
  std::vector<tagPrice> m_aySell;      // 加入 while 卖
  std::vector<tagPrice> m_aySellBack;  // 减出 while 卖
  float m_fBuyPrice = 0;
  int32_t m_nBuyCount = 0;
  float m_fSellPrice = 0;
  int32_t m_nSellCount = 0;
  float m_fProfit = 0;
  float m_fFloatProfit = 0;
  CString m_strDate;  // "%d/%d/%d" of the day it was made
};

namespace kr::quote::ykcalc {

enum Side : int { kBuy = 0, kSell = 1 };

// What a booking did to the records.
enum class Booked {
  Appended,   // a new record at the end
  Replaced,   // the record at *index rewritten
  Removed,    // the record at *index taken away
  Nothing,    // 减出 of a purchase without a record
  NoRecord,   // a sale without a record: "不存在交易数据！"
  Oversold,   // more sold than bought: "请正确填写交易数据，买入数量不足卖出！"
};

// The net quantity and the average price of one side's booked and taken-back lists, in the
// float arithmetic the figures have always been made with (0 when nothing is left).
void Average(const std::vector<tagPrice>& booked, const std::vector<tagPrice>& back, int32_t& quantity,
             float& price);
// The realised profit of a record at a tax rate in per mille.
float Profit(const tagYkInfo& record, float rate);
// The funds left after every record's purchases, sales and taxes, to the cent.
double RemainingFunds(double total, const std::vector<tagYkInfo>& records, float rate);

// Books p × q of the instrument (a new record takes code, key, name and date) on a side,
// 加入 (add) or 减出; the side's averages and the profit are made again. *index receives the
// record's place (the new one's for Appended).
Booked Book(std::vector<tagYkInfo>& records, const CodeInfo& code, const CString& key, const CString& name,
            const CString& date, int side, bool add, float price, int32_t quantity, float rate, int* index);

// The record whose key is the text, -1 when none.
int FindRecord(const std::vector<tagYkInfo>& records, const CString& key);

// The whole calculator as a history file keeps it.
struct YkhState {
  double totalFunds = 0;
  double remainingFunds = 0;
  float taxRate = 10;
  std::vector<tagYkInfo> records;
};

// The file's bytes.
std::string WriteYkh(const YkhState& state);
// Reads a whole file into out; false (out untouched) when the bytes do not read whole:
// every count and text length must fit in what is left of the file.
bool ReadYkh(const void* data, size_t size, YkhState& out);

// The quote request for n codes (type 0x0201, index 0x67, key 0); empty for n ≤ 0.
std::vector<char> HoldingRequest(const CodeInfo* codes, int n);
}  // namespace kr::quote::ykcalc
