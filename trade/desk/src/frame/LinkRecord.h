// The record the trading client and the market-data client exchange in WM_COPYDATA: 286
// bytes, little-endian, read and written field by field.
//   0 trading window   4 quote window   8 code (6; longer codes from this side run on)
//  14 price (double)  22 zero          26 side   27 value (int32)   31 text (255)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

enum LinkCode : uint32_t {
  kLinkHello = 256,
  kLinkSymbol = 257,
  kLinkQuit = 258,
  kLinkOrder = 259,
  kLinkShowState = 260,
};

struct LinkRecord {
  uint32_t hTradeWnd = 0;
  uint32_t hQuoteWnd = 0;
  std::string code;
  double price = 0;
  char side = 0;
  int32_t value = 0;
  std::string text;

  static constexpr size_t kSize = 286;
  static constexpr size_t kCodeAt = 8, kPriceAt = 14, kSideAt = 26, kValueAt = 27, kTextAt = 31;
  using Bytes = std::array<uint8_t, kSize>;

  // Zero-filled, the fields at their places; the code last, as a terminated text of at most
  // 277 characters from offset 8 (so a long code runs over the price and what follows).
  Bytes ToBytes() const;
  // A record of exactly kSize bytes; false otherwise. The code is read as the quote client
  // writes it: up to 6 characters, terminated when shorter.
  static bool FromBytes(const void* data, size_t size, LinkRecord* out);
};
