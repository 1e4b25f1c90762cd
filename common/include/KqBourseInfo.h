// One market: the exchange description of the quote server, the market's instruments in
// list order, the indexes that find them, the trading-day axis, and the local market file.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>
#include <vector>

#include "MarketRecords.h"
#include "PositionMap.h"

#pragma pack(push, 1)

// One trading period in minutes after midnight.
struct KqTypeTime {
  int16_t m_nOpenTime;
  int16_t m_nCloseTime;
};
static_assert(sizeof(KqTypeTime) == 4);

constexpr int kMaxPeriods = 11;
constexpr int kMaxStockTypes = 60;

// One instrument kind of a market.
struct StockType {
  char m_typeName[20];
  int16_t m_typeCode;
  int16_t m_total;
  int16_t m_begin;
  int16_t m_priceUnit;
  int16_t m_lastPos;
  int16_t m_curPos;
  KqTypeTime m_periods[kMaxPeriods];
  int16_t m_reserved;
  int16_t m_decimals;
};
static_assert(sizeof(StockType) == 80);

struct BourseInfo {
  char m_name[20];
  int16_t m_marketType;
  uint32_t m_check;
  uint32_t m_date;
  int16_t m_typeCount;
  StockType m_types[kMaxStockTypes];
  char m_typeNames[kMaxStockTypes][20];
  int32_t m_menuIds[kMaxStockTypes];
};
static_assert(sizeof(BourseInfo) == 6272);

// The description as the server sends it: 32 + 80 x count bytes.
struct CommBourseInfo {
  char m_name[20];
  uint16_t m_marketType;
  uint16_t m_typeCount;
  uint32_t m_date;
  uint32_t m_check;
  StockType m_types[1];
};
static_assert(sizeof(CommBourseInfo) == 112);

// The server's record of one instrument.
struct StockInitInfo {
  char m_name[16];
  CodeInfo m_code;
  int32_t m_prevClose;
  uint32_t m_fiveDayVolume;
};
static_assert(sizeof(StockInitInfo) == 32);

#pragma pack(pop)

constexpr int kMarketFileVersion = 1000;
constexpr int kMarketFileHeader = 4 + (int)sizeof(BourseInfo) + 4;

class CKqBourseInfo;
typedef CMap<long, long, CKqBourseInfo*, CKqBourseInfo*> CKqMarketMap;
typedef CArray<StockUserInfo*, StockUserInfo*> CStockUserArray;

// The description comes first, so a market is its description. Owns every record it ever
// created (reloading reuses the record of a known code); cannot be copied.
class CKqBourseInfo : public BourseInfo {
 public:
  explicit CKqBourseInfo(short marketId);
  CKqBourseInfo(const CKqBourseInfo&) = delete;
  CKqBourseInfo& operator=(const CKqBourseInfo&) = delete;
  ~CKqBourseInfo();

  // Registry of markets by id.
  static int AddBourseInfo(CKqBourseInfo* market);
  static CKqBourseInfo* GetMarketByID(short id);
  static int DelBourseInfo(short type);
  static CKqMarketMap* GetMap() { return &m_mapMarket; }
  static int GetMarketArray(short category, CUIntArray& ids);
  static int GetMarketArray(short category, CArray<CKqBourseInfo*, CKqBourseInfo*>& markets);
  static int GetMarketArray(CKqBourseInfo* market, CUIntArray& typeCodes);
  static int GetAllStock(CArray<StockUserInfo*, StockUserInfo*>* out, short category);
  int GetCurAllStock(CArray<StockUserInfo*, StockUserInfo*>* out);

  short GetMarketId() const { return m_marketId; }
  CStockUserArray* GetStockArray() const { return m_pStockList; }
  int GetStockCount() const { return m_nStockCount; }
  StockUserInfo* GetAt(int i) const;
  int GetStructSize() const { return m_marketId == (short)kMarketBlock ? 84 : 52; }
  CStockUserArray* AllocStock(int n);
  int ReallocStock(int n);
  int ReallocStockEx(int n);
  void FreeStock();

  int Copy(const CommBourseInfo* desc);
  static void Copy(StockUserInfo* dst, StockUserInfo* src);
  int AddToFindMap(CString code, CString name, CString pinyin, short index);
  // List index of the instrument, -1 when none. flags: 1 code, 2 name, 4 pinyin
  // initials; the highest set bit decides.
  short Find(const char* text, short unused, int flags);
  int LoadInitInfo(const StockInitInfo* records, int n, int withVolume);
  int LoadBlock(CStringArray& names);
  static CString ReadBlockCode(CString name);

  // Market file. A file that is short or not of this format is refused and left as it
  // is; the error goes to the run log.
  int ReadStockByFile();
  int ReadStockByFile2();
  int SaveStockToFile();
  CString GetInitFileName(CString ext) const;
  CString GetFileName(CString ext) const;
  int CheckFileName();
  void DeleteFenShiDataMap();

  // Menus and kinds.
  static int GetBeginMenuIDByMarket(short type);
  static int InitMenuIDByMarket(short type);
  static int GetIndexByMarket(CKqBourseInfo* market, short typeCode);
  static int GetIndexByMarket(short marketId, short kind);
  static int GetMarketByIndex(int menuId, CKqBourseInfo* market);
  static int GetMarketByIndex(int menuId);

  // Trading day.
  static KqTypeTime* GetTypeTime(short type, int& count);
  static int GetBourseTotalTime(short type);
  static long GetPosByTime(short type, int hhmm);
  static bool IsLastOfSession(short type, int pos);
  // Date and time of a position: 0 on failure, 1, or 2 when the position ends a trading
  // period that another follows.
  static int GetTimer(CTime& t, short type, int pos, int clampToEnd, int nextOpenAtEnd);
  static long GetTimeByPos(short type, int pos);

  static CKqMarketMap m_mapMarket;

 protected:
  StockUserInfo* NewRecord() const;
  StockUserInfo* OwnedRecord(const CString& code);
  void IndexNameCombinations(const StockUserInfo* rec, short index);
  // AddToFindMap with the code and the initials already lower case.
  void AddLoweredToFindMap(const CString& code, const CString& pinyin, short index);
  int LoadFromBytes(const unsigned char* data, size_t size, bool storedPinyin);
  void FreeCells();

  short m_marketId;
  CStockUserArray* m_pStockList = nullptr;
  CMapStringToPtr m_mapOwner;
  int m_nStockCount = 0;
  int m_nReserved = 0;
  CKqStockPosMap m_mapCode;
  CKqStockPosMap m_mapName;
  CKqStockPosMap m_mapPinyin;
  CMapStringToPtr m_mapFenShi;
  // Index cells, shared by the three indexes; records grown without a code yet.
  std::vector<CKqStockPosition*> m_cells;
  std::vector<StockUserInfo*> m_unnamed;
};
