// The instrument tables: markets from the local market files and the quote server's
// initial data, look-ups of records by code, name and pinyin initials, price units,
// decimals and lot sizes, index page types, and the pinyin initials of names.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include "ChartHooks.h"
#include "FinanceData.h"
#include "KqBourseInfo.h"
#include "MarketRecords.h"
#include "PositionMap.h"

// One market's initial data: a CommBourseInfo of its kind count, a 32-bit value, then
// the StockInitInfo records.
struct OneMarketData;

class CBrokerManager;
class CKqHKStaticDataManager;
struct KqHKBroker;
struct KqHKStaticData;
struct ZetInfoIndex;

class CStockManager : public CKqStockPosMap {
 public:
  CStockManager() : m_pManager(this) {}
  CStockManager(const CStockManager&) = delete;
  CStockManager& operator=(const CStockManager&) = delete;
  CStockManager* GetStockManager() const { return m_pManager; }

  // Loading and storing.
  static void InitMarketInfo();
  static int InitDataFile(CString folder);
  static int AddMarketData(const OneMarketData* data, int maxCount, CKqBourseInfo** out, long* unused,
                           int withVolume);
  // The size in bytes of initial data with the given kind and record counts.
  static int MarketDataSize(int typeCount, int recordCount);
  static int ReadStockByFile(CKqBourseInfo* market);
  static int ReadStockByFile2(CKqBourseInfo* market);
  static int SaveStockToFile(CKqBourseInfo* market);
  static int SaveStockToFile(short type);
  static void FreeStock();

  // Finding records.
  static const StockUserInfo* FindStockUserInfo(CKqBourseInfo*& out, const char* code, short type, int flags,
                                                int* index = nullptr);
  static const StockUserInfo* FindStockUserInfoEx(CKqBourseInfo*& out, const char* code, short type, int flags,
                                                  int* index = nullptr);
  static const StockUserInfo* GetStockUserInfo(const char* code, short type, int flags, int useDefault);
  static const StockUserInfo* GetStockUserInfo(int unused, const char* code, short type, int flags, int useDefault);
  static const StockUserInfo* GetStockUserInfo(const CodeInfo* ci, int useDefault);
  static const StockUserInfo* GetStockUserInfoEx(const char* code, short type, int flags);
  static const StockUserInfo* GetStockUserInfoCompact(const char* code, short type, int flags, int useDefault);
  static const StockUserInfo* GetStockUserInfoCompact(const CodeInfo* ci, int useDefault);
  static const StockUserInfo* GetStockUserInfoOnly(const char* code);
  static const StockUserInfo* GetBlockUserInfo(const char* text, int flags);
  static const StockUserInfo* GetDefaultCodeInfo();
  static const StockUserInfo* GetNextStockUserInfo(const char* code, short type, int flags);
  static const StockUserInfo* GetPrevStockUserInfo(const char* code, short type, int flags);
  static const StockUserInfo* GetMainIndexInfo(short type);
  int FindIndex(CodeInfo* ci);
  static const StockUserInfo* GetCodeFromPageType(long pageType);
  static int IsValidStockCode(const StockUserInfo* rec);
  static int IsETFStock(const CodeInfo* ci);
  static bool IsIndex(short type);

  // Kinds and the trading day.
  static const BourseInfo* GetBourseInfo(short type);
  static short GetStockTypeIndex(const BourseInfo* info, short type);
  static StockType* GetStockType(short type);
  static short GetStockTotal(short type, int all);
  static short GetStockBegin(short type);
  static short GetBourseTotalTime(short type);
  static int GetTime(short type);
  static short GetBourseTime(short type, short minute);
  static short GetBourseMinute(short type, short offset, int* nextDay);
  // YYMMDDhhmm with YY = year - 1990, as an unsigned 32-bit value: years 1990 to 2032.
  // 0 for null, a time that cannot be broken down, or a year the field cannot hold.
  static long ZetGetTime(const __time64_t* t);
  static long ZetIsOverToday(const StockType* kind, int period);
  static long ZetGetToday(const StockType* kind, long pos);
  static long ZetGetLongTime(short pos, int& nextDay, const StockType* kind);
  static long ZetConvertToday(const StockType* kind, long pos, long date);

  // Prices and lots.
  static long GetStockPriceUnit(short type);
  static long GetStockPriceUnit(const CodeInfo* ci);
  static short GetStockPriceDecimal(const CodeInfo* ci);
  static short GetStockPriceDecimal(const StockUserInfo* rec);
  static long GetStockHand(short type, short lot);
  static long GetStockHand(const CodeInfo* ci, short lot);
  static long GetStockHand(const CodeInfo* ci, const void* quote);

  // Index page types of the views.
  static long GetPageTypeByCode(const char* code);
  static long GetPageTypeFromCode(const char* code);
  static long GetPageTypeByCode(const CodeInfo* ci);
  static long GetPageTypeFromCode(const CodeInfo* ci);
  static CString GetCodeByPageType(long pageType, short& type);

  // Pinyin initials through the letters table of "pyjc.dat".
  static void ReadVoiceLib();
  static void DeleteVoice();
  static void WordToPYJC(const char* text, char* out, int len);
  static int IsLoadVoice() { return 0; }
  static int WordToVoice() { return 0; }
  static int BinarySearch() { return 0; }

  // Ex-rights and current finance tables ("default.PWR", "curfinance.fin" of folder 4).
  // An empty path loads the default file, another path imports that file (the default
  // file is replaced only once the import parsed), the default path saves the table.
  static int InitChuQuanData(CString path);
  static int DelChuQuanData(int destroy);
  static int GetChuQuanData(const CodeInfo* ci, CChuQuanArray& out);
  static CChuQuanArray* GetChuQuanAyData(const CodeInfo* ci);
  static int CalcChuQuanMark(StockDay& bar, CChuQuanArray& events, long mode, long unit,
                             StockDayMarkPtrManager* marks, long prevDate);
  static int CaclExRight(StockDay* bars, int n, const CodeInfo* ci, int mode);
  static int InitFinaceData(CString path);
  static int DelFinaceData(int destroy);
  static HisFinanceData* GetFinaceData(const CodeInfo* ci, int unused = 0);
  // Hong Kong brokers and static data (HKData.h), each manager made and loaded on first use.
  static CBrokerManager* GetHKBrokerManager();
  static KqHKBroker* GetHKBroker(CString& key);
  static void DelHKBrokerData(int destroy);
  static CKqHKStaticDataManager* GetHKStaticManager();
  static KqHKStaticData* GetHKStaticData(const CodeInfo* ci);
  static int GetHKStaticData(const CodeInfo* ci, KqHKStaticData*& out);
  static long GetHKHand(const CodeInfo* ci);
  static int SetHKHand(const CodeInfo* ci, long lot);
  static void DelHKStaticData(int destroy);
  // Frees the records in out, then reads the instrument's memo index into it (records
  // allocated with new, owned by the caller); the number read, 0 for a null or empty code.
  static int GetMemoInfoDataByFile(const CodeInfo* ci, CArray<ZetInfoIndex*, ZetInfoIndex*>& out);
  static CChuQuanMap* m_mapChuQuanData;
  static CFinDiscMap* m_mapFinDiscData;

 protected:
  CStockManager* m_pManager;
};

// Aggregate kinds of the Shanghai market (0x1140) or a fund kind of an exchange.
int AddOtherClass(short marketId);
int IsSupportQH();

// Restricted markets, kept by market-type value: the login answer adds them.
void AddFilterMarket(short type);
void ClearFilterMarkets();
int IsFilterMarket(short type);

struct OneMarketData {
  CommBourseInfo m_info;
};
