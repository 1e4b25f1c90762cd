// The records by which every market-data module names an instrument and routes quote
// server traffic. All of them are packed: their widths are those of the wire and the files.
#pragma once

#include <afx.h>

#include <cstdint>

// Categories of the market-type word (bits 12 to 15).
enum : unsigned short {
  kMarketStock = 0x1000,
  kMarketHongKong = 0x2000,
  kMarketFutures = 0x4000,
  kMarketForeign = 0x5000,
  kMarketForex = 0x8000,
  kMarketShanghai = 0x1100,
  kMarketShenzhen = 0x1200,
  kMarketBlock = 0x1400,
  kMarketEmpty = 0xF000,
};

// The category, exchange, market id and kind of a market-type word. The word is handled as
// a signed 16-bit value, so the forex category comes out as -32768.
inline int MarketCategory(short type) { return (int)type & (int)(short)0xF000; }
inline int MarketId(short type) { return (int)type & (int)(short)0xFFF0; }
inline int MarketKind(short type) { return type & 0x000F; }

// Fills a fixed-width text field: the bytes of src up to its NUL or width, then NULs (a
// field of exactly width bytes has no terminator).
inline void StoreFixedText(char* dst, const char* src, int width) {
  int i = 0;
  for (; src != nullptr && i < width && src[i] != '\0'; ++i) dst[i] = src[i];
  for (; i < width; ++i) dst[i] = '\0';
}

#pragma pack(push, 1)

struct CodeInfo {
  short m_marketType;
  char m_code[6];

  // The code read up to the first NUL, at most six characters.
  CString GetCode() const;
};
static_assert(sizeof(CodeInfo) == 8);

class CArchive;

class StockUserInfo {
 public:
  CodeInfo m_stockCode;
  char m_stockName[16];
  char m_pinyinCode[16];
  int32_t m_prevClose;
  uint32_t m_fiveDayVolume;

  // Clears the code only.
  StockUserInfo();
  StockUserInfo(const StockUserInfo& other);
  StockUserInfo& operator=(const StockUserInfo& other);

  virtual CString GetName() const;
  virtual void Copy(const StockUserInfo* src);
  virtual void Serialize(CArchive& ar);
  virtual ~StockUserInfo() {}

  CString GetCode() const { return m_stockCode.GetCode(); }
  CString GetKey() const { return m_stockCode.GetCode(); }
  CString GetPyjc() const;

  // Position of text in the code, the name or the pinyin initials (first that holds it),
  // -1 when none does. pos receives every attempt's result.
  int IsFind(CString& text, int& unused1, int& pos, int& unused2);
  int IsFind(const char* text, int& unused1, int& pos, int& unused2);
  // 1 when the name, the code or the pinyin text equals text ignoring case.
  int Compare(CString& text, int& unused1, int& unused2);
  // 1 when the 6 code bytes, the 8 bytes from offset 6 or the 4 from offset 14 of rec
  // equal the start of text.
  static int Compare(const unsigned char* rec, const unsigned char* text, int& unused1, int& unused2);
};

class StockUserBlock : public StockUserInfo {
 public:
  char m_blockName[32];

  StockUserBlock();
  StockUserBlock(const StockUserBlock& other);
  StockUserBlock& operator=(const StockUserBlock& other);

  CString GetName() const override;
  // src must be a StockUserBlock.
  void Copy(const StockUserInfo* src) override;
  void Serialize(CArchive& ar) override;
};

class KqPrivateKey {
 public:
  CodeInfo m_code;

  KqPrivateKey();
  KqPrivateKey(const KqPrivateKey& other) = default;
  KqPrivateKey& operator=(const KqPrivateKey& other) = default;
  KqPrivateKey& operator=(const CodeInfo& ci);
  KqPrivateKey& operator=(const StockUserInfo& rec);
  // value holds a StockUserInfo pointer, or 0 to clear the key.
  KqPrivateKey& operator=(const long& value);
  void Copy(const KqPrivateKey& other) { *this = other; }
  void Copy(const CodeInfo& ci) { *this = ci; }

  // 0 when equal, else -1 or 1 by the first differing byte (unsigned). Null gives 0.
  int Compare(const CodeInfo& ci) const;
  int Compare(const StockUserInfo& rec) const;
  int Compare(const CodeInfo* ci) const;
  int Compare(const StockUserInfo* rec) const;
  bool IsEmpty() const;

  // The listed record of the key, or the default record.
  const StockUserInfo* GetStock() const;
};
static_assert(sizeof(KqPrivateKey) == 8);

// Header of every answer of the quote server.
struct DataHead {
  uint16_t m_type;
  uint8_t m_index;
  uint8_t m_operator;
  uint32_t m_key;
  KqPrivateKey m_privateKey;

  // Pushed real-time data.
  bool IsPush() const { return (m_type >> 8) == 0x0A; }
};
static_assert(sizeof(DataHead) == 16);

// A request; m_codes holds m_count entries.
struct AskData {
  uint16_t m_type;
  uint8_t m_index;
  uint8_t m_operator;
  uint32_t m_key;
  KqPrivateKey m_privateKey;
  uint16_t m_count;
  uint16_t m_option;
  CodeInfo m_codes[1];
};
static_assert(sizeof(AskData) == 28);

#pragma pack(pop)

// The composite request that bundles several requests.
constexpr uint16_t kAskComposite = 0x8FFE;

// 1 when the categories of a and b are equal.
int IsMarket(short a, short b);
// Quote server type of the code's category: 1 stock, 2 futures, 4 forex, 5 Hong Kong,
// 6 foreign markets; -1 otherwise or for null.
int GetOperatorByCode(const CodeInfo* ci);
// The server type a request of nLength bytes goes to; -1 when it cannot be told.
int GetRequestSrv(void* pRequest, int nLength);
