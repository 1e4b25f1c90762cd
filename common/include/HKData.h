// Hong Kong reference data: the brokers with their seat numbers ("broker.ini"), the static
// data of each stock with its lot size ("hkstatic.dat"), and the real-time quote source
// that turns quote fields into formula values.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstddef>
#include <cstdint>

#include "FinanceData.h"
#include "MarketRecords.h"

#pragma pack(push, 1)

// One broker: names, telephone and its seats, in one allocation of Size(n) bytes made by
// Create and released by Free.
struct KqHKBroker {
  char m_szNameE[36];  // key NE
  char m_szNameC[36];  // key NC
  char m_szTel[16];    // key TEL
  int32_t m_nSeats;
  // Seat i: four characters, not NUL-terminated.
  char* Seat(int i) { return reinterpret_cast<char*>(this + 1) + 4 * i; }
  const char* Seat(int i) const { return reinterpret_cast<const char*>(this + 1) + 4 * i; }

  static size_t Size(int seats) { return sizeof(KqHKBroker) + 4 * (size_t)seats; }
  // A zero-filled broker with room for the seats; null when it cannot be had.
  static KqHKBroker* Create(int seats);
  static void Free(KqHKBroker* broker);
};
static_assert(sizeof(KqHKBroker) == 92);

// The head of a stock's static record; the record may be longer, its other fields are
// read by the windows that show them.
struct KqHKStaticData {
  char m_data[124];
  int32_t m_lHand;  // lot size
};
static_assert(sizeof(KqHKStaticData) == 128);

// An entry of the index of "hkstatic.dat".
struct KqHKStaticIndex {
  CodeInfo m_code;
  int32_t m_lOffset;
  int32_t m_lLength;
};
static_assert(sizeof(KqHKStaticIndex) == 16);

// The real-time quote of an instrument as the quote server sends it.
struct KqRealTimeQuote {
  int16_t m_nTradedMinutes;
  char m_reserved1[2];
  uint32_t m_ulQuantity[3];  // three further quantities, in volume units
  char m_reserved2[8];
  int32_t m_lOpen;
  int32_t m_lHigh;
  int32_t m_lLow;
  int32_t m_lNew;
  uint32_t m_ulVolume;
  float m_fAmount;
  struct Level {
    int32_t m_lPrice;
    uint32_t m_ulVolume;
  } m_bid[5], m_ask[5];
  int32_t m_lHand;
  char m_reserved3[4];
  double m_dCapital;   // share capital for the turnover
  double m_dEarnings;  // earnings for the price/earnings ratio
  int32_t m_nDayMinutes;
};
static_assert(sizeof(KqRealTimeQuote) == 156 && offsetof(KqRealTimeQuote, m_lOpen) == 76 - 52 &&
              offsetof(KqRealTimeQuote, m_bid) == 100 - 52 && offsetof(KqRealTimeQuote, m_lHand) == 180 - 52 &&
              offsetof(KqRealTimeQuote, m_nDayMinutes) == 204 - 52);

#pragma pack(pop)

typedef CMap<CString, LPCSTR, KqHKBroker*, KqHKBroker*> CHKBrokerMap;

class CBrokerManager {
 public:
  CBrokerManager();
  CBrokerManager(const CBrokerManager&) = delete;
  CBrokerManager& operator=(const CBrokerManager&) = delete;
  virtual ~CBrokerManager();

  // Reads the brokers of "broker.ini" of the settings folder (or of path); the number of
  // brokers held, -1 when the file gives no broker count, -2 when memory runs out.
  int ReadBrokerForFile(const char* path);
  // The broker of a name or a seat number; null for an empty key or a miss.
  KqHKBroker* GetBroker(CString& key);
  void Clear();

  int GetCount() const { return (int)m_ayBroker.GetSize(); }

 protected:
  // Takes the broker: 1, or 0 (the caller keeps it) for null or an NC name already held.
  int AddBroker(KqHKBroker* broker);

  CArray<KqHKBroker*, KqHKBroker*> m_ayBroker;
  CHKBrokerMap m_mapBroker;
  int m_nFlag = 0;
};

typedef CMap<CString, LPCSTR, KqHKStaticIndex*, KqHKStaticIndex*> CHKStaticIndexMap;
typedef CMap<CString, LPCSTR, long, long> CHKHandMap;

class CKqHKStaticDataManager {
 public:
  CKqHKStaticDataManager() = default;
  CKqHKStaticDataManager(const CKqHKStaticDataManager&) = delete;
  CKqHKStaticDataManager& operator=(const CKqHKStaticDataManager&) = delete;
  virtual ~CKqHKStaticDataManager() { TearDown(); }

  // Loads the index of "hkstatic.dat" of the settings folder (or of path) once; 1 when
  // loaded. Failures are written to the error log.
  int Load(const char* path = nullptr);
  int IsLoaded() const { return m_bLoaded; }
  // The stock's record in the shared buffer (valid until the next call); null when absent.
  KqHKStaticData* GetData(const CodeInfo* code);
  // The stock's record in a new zero-filled buffer of at least sizeof(KqHKStaticData)
  // bytes, allocated as char[] and released by the caller with
  // delete[] reinterpret_cast<char*>(out); 1, or 0 (out null).
  int GetData(const CodeInfo* code, KqHKStaticData*& out);
  // The remembered lot size, else the record's; 1 when neither is known.
  long GetHand(const CodeInfo* code);
  // The length of the stock's record as the file's index gives it; 0 when absent.
  long GetLength(const CodeInfo* code);
  void SetHand(const CodeInfo* code, long lot);
  // Frees the index and empties its map (the manager stays loaded).
  void FreeIndex();
  // Frees everything and closes the file.
  void TearDown();

 private:
  // Reads the record into buf; false when it is absent or cannot be read whole.
  bool ReadRecord(const CodeInfo* code, char*& buf, long& size);

  KqHKStaticIndex* m_pIndex = nullptr;
  int m_nIndex = 0;
  CHKStaticIndexMap m_mapIndex;
  int m_bLoaded = 0;
  FILE* m_pFile = nullptr;
  long m_lFileSize = 0;
  char* m_pRecord = nullptr;
  long m_lRecordSize = 0;
  CHKHandMap m_mapHand;
};

extern CBrokerManager* g_pBrokerManager;
extern CKqHKStaticDataManager* g_pHKStaticManager;

// An instrument paired with its real-time quote; quote fields as formula values.
class CRealTimeDataSource {
 public:
  CRealTimeDataSource() { Empty(); }
  CRealTimeDataSource(const CRealTimeDataSource&) = default;
  CRealTimeDataSource& operator=(const CRealTimeDataSource&) = default;
  virtual ~CRealTimeDataSource() = default;

  void Empty();
  // 1 when the latest price and the previous close are both 0.
  int IsEmpty() const;
  // The quote value of an id of the quote columns, prices divided by unit (<= 0 counts
  // as 1) and volumes by the lot size; the missing value for an unknown id or a zero base.
  ZetDrawData GetDataByPos(int id, double unit) const;

  StockUserInfo m_stockInfo;
  KqRealTimeQuote m_quote;
};
