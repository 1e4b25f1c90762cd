// One market: the exchange description of the quote server, the market's instruments in
// list order, the indexes that find them, the trading-day axis, and the local market file.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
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

// Text -> list index, for the market's find indexes. A later key replaces an equal earlier
// one. Clearing keeps the room, so reloading a market refills it without the heap.
class CKqTextIndex {
 public:
  void Clear();
  void Reserve(size_t keys);
  void Put(const char* key, size_t len, int index);
  // -1 when the key is not there.
  int Get(const char* key, size_t len) const;
  size_t GetCount() const { return m_entries.size(); }

 private:
  struct Entry {
    uint32_t hash;
    uint32_t text;
    uint32_t len;
    int32_t index;
  };
  void Rehash(size_t slots);

  std::vector<Entry> m_entries;
  std::vector<uint32_t> m_slots;  // entry + 1; 0 is a free slot
  std::vector<char> m_text;
};

// The records a market owns, by their code (the six code bytes up to the first NUL,
// packed into one number). Records are never given back before the market goes, so
// pointers that others keep stay valid across reloads.
class CKqRecordOwner {
 public:
  static uint64_t Key(const char* code, int width);
  StockUserInfo* Get(uint64_t key) const;
  void Put(uint64_t key, StockUserInfo* rec);
  void Reserve(size_t records);
  // Deletes every record and forgets them.
  void DeleteAll();

 private:
  struct Slot {
    uint64_t key;
    StockUserInfo* rec;  // nullptr: free
  };
  void Rehash(size_t slots);

  std::vector<Slot> m_slots;
  size_t m_count = 0;
};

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

  // Whoever writes into this market's records through their pointers says so here, and
  // AnyRecordChanged when the market is not known: the same table again and the market
  // file take a market that nothing changed as it stands, without reading its records.
  void RecordsChanged() { ++m_generation; }
  static void AnyRecordChanged() { s_anyRecordWrites.fetch_add(1, std::memory_order_relaxed); }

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
  StockUserInfo* OwnedRecord(uint64_t key);
  // Indexes the code with every reading of the name; keys, when given, receives each
  // reading put (a length byte, then its text).
  void IndexNameCombinations(const StockUserInfo* rec, short index, std::vector<char>* keys = nullptr);
  // AddToFindMap with the code and the initials already lower case.
  void AddLoweredToFindMap(const char* code, size_t codeLen, const char* pinyin, size_t pinyinLen, short index);
  void ReserveIndexes(int records);
  int LoadFromBytes(const unsigned char* data, size_t size, bool storedPinyin);
  // The values of a table whose codes and names are the last table's, place for place,
  // while the indexes are still the ones that table made; false (nothing done) otherwise.
  bool ReloadSameKeys(const StockInitInfo* records, int n, int withVolume);
  // The very records of the last table again, with nothing changed since it was stored.
  bool SameTableUntouched(const StockInitInfo* records, int n, int withVolume) const;
  void ClearIndexes();
  // Grows with every change to the list, its records or the indexes: the market's own,
  // and the ones said for any market.
  uint64_t Generation() const { return m_generation + s_anyRecordWrites.load(std::memory_order_relaxed); }

  short m_marketId;
  CStockUserArray* m_pStockList = nullptr;
  CKqRecordOwner m_owner;
  int m_nStockCount = 0;
  int m_nReserved = 0;
  // The find indexes exist from the first list until the market is freed; keys are
  // lower case. Names are not indexed: a look-up by name finds nothing.
  bool m_indexesReady = false;
  // Set by a table from the server, cleared by anything else that changes the indexes or
  // the list's length.
  bool m_indexesFromLoad = false;
  CKqTextIndex m_mapCode;
  CKqTextIndex m_mapName;
  CKqTextIndex m_mapPinyin;
  CMapStringToPtr m_mapFenShi;
  // What the last table from the server made of each place in the list, kept to reload
  // an unchanged record without reading its name again; the name it was made of is the
  // kept record at the same place (m_loadedRecords). rec is the owner's record of key.
  struct LoadedRecord {
    uint64_t key;
    StockUserInfo* rec;
    char pinyin[16];
    uint32_t keys;
    uint32_t keysLen;
  };
  std::vector<LoadedRecord> m_lastLoad, m_nextLoad;
  std::vector<char> m_lastKeys, m_nextKeys;
  // The last table's records as they came, one for each of m_lastLoad, and the generation
  // its store left behind (0: none kept).
  std::vector<StockInitInfo> m_loadedRecords;
  bool m_loadedWithVolume = false;
  uint64_t m_loadGeneration = 0;
  uint64_t m_generation = 1;
  // Said from any thread that writes into records.
  static std::atomic<uint64_t> s_anyRecordWrites;
  // Records grown without a code yet.
  std::vector<StockUserInfo*> m_unnamed;
  // The market file as this market last wrote it, and which file that was.
  struct SavedFileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0;  // ns
    bool operator==(const SavedFileStamp&) const = default;
  };
  static bool StampOfNative(const std::string& native, SavedFileStamp* stamp);
  // Whether the bytes last written are what the list would write now; with
  // recordsUnchanged, the records are known to be the ones written and only the
  // description is compared.
  bool SavedFileHolds(StockUserInfo* const* list, int listed, int recSize, bool recordsUnchanged) const;
  SavedFileStamp m_savedStamp;
  // The generation at which the file was written or found to hold the records.
  uint64_t m_savedGeneration = 0;
  CString m_savedPath;
  std::string m_savedNative;
  // Empty while no file written by this market is known.
  std::vector<unsigned char> m_savedFile;
};
