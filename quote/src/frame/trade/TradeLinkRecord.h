// The record the quote client and the trading client exchange in WM_COPYDATA: one fixed
// layout for both directions, kept as bytes on the wire and read and written field by
// field, so nothing depends on how the compiler lays out a struct.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include <afx.h>

namespace kr::trade {

// The codes of the link (the record's dwData).
enum TradeLinkCode : DWORD {
  kLinkHello = 256,
  kLinkSymbol = 257,
  kLinkQuit = 258,
  kLinkOrder = 259,
  kLinkValue = 260,
};
inline bool IsTradeLinkCode(ULONG_PTR code) { return code >= kLinkHello && code <= kLinkValue; }

}  // namespace kr::trade

// Offsets: 0 trading window, 4 quote window, 8 code (6, not terminated when full),
// 14 price (double), 22 reserved, 26 side, 27 value (int32), 31 text (255, terminated).
#pragma pack(push, 1)
struct TradeLinkRecord {
  uint32_t m_hTradeWnd = 0;
  uint32_t m_hQuoteWnd = 0;
  char m_szCode[6] = {};
  double m_dPrice = 0.0;
  uint32_t m_dwReserved = 0;
  char m_chSide = 0;
  int32_t m_nValue = 0;
  char m_szText[255] = {};

  static constexpr size_t kSize = 286;
  using Bytes = std::array<BYTE, kSize>;

  // The wire form, little-endian, every byte not set zero.
  Bytes ToBytes() const;
  // A received record of exactly kSize bytes; false for any other size.
  static bool FromBytes(const void* pData, size_t cbData, TradeLinkRecord* pOut);

  // The code as the peer wrote it: text up to its terminator, never past the record,
  // then its first 6 characters (the trading client writes longer codes).
  static CString CodeOf(const void* pData, size_t cbData);
  // Up to 6 characters of the code; a full code has no terminator.
  void SetCode(const char* pszCode);
  // At most 254 characters and the terminator.
  void SetText(const char* pszText);
};
#pragma pack(pop)
static_assert(sizeof(TradeLinkRecord) == TradeLinkRecord::kSize, "the link record is 286 bytes");
static_assert(offsetof(TradeLinkRecord, m_szCode) == 8 && offsetof(TradeLinkRecord, m_dPrice) == 14 &&
                  offsetof(TradeLinkRecord, m_chSide) == 26 && offsetof(TradeLinkRecord, m_nValue) == 27 &&
                  offsetof(TradeLinkRecord, m_szText) == 31,
              "the link record's field offsets");
