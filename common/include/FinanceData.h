// Ex-rights events, the current and historical finance figures of the instruments with
// their accessors for formulas, and the day bar fields that price adjustment touches.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>

#include "StockDayMark.h"

// The formula engine's value type; the library makes these values without linking the engine.
#include <evalcore/drawdata.h>

struct CodeInfo;

#pragma pack(push, 1)

// One ex-rights event.
struct ChuQuanData {
  uint8_t m_kind;    // 1 for an event read from the file
  int32_t m_date;    // YYYYMMDD
  float m_ratio;     // 1 + bonus ratio + rights ratio
  float m_addend;    // rights ratio x rights price - cash dividend
  float m_bonus;
  float m_rights;
  float m_rightsPrice;
  float m_cash;
};
static_assert(sizeof(ChuQuanData) == 29);

// The current finance data of one stock: presence flag, then the 156 bytes of the file.
struct HisFinanceData {
  int32_t m_present;
  char m_data[156];
};
static_assert(sizeof(HisFinanceData) == 160);

// A bar of day or minute data; the date field of a minute bar holds YYMMDDhhmm.
struct StockDay {
  int32_t m_lDate;
  int32_t m_lOpenPrice;
  int32_t m_lMaxPrice;
  int32_t m_lMinPrice;
  int32_t m_lClosePrice;
  int32_t m_lMoney;
  uint32_t m_lTotal;
  int32_t m_lNationalDebtRatio;
  uint16_t m_nMark;
  uint16_t m_nReserved;
  // The bar's mark chain as an id of the StockDayMarkPtrManager that made it (0: none). An id,
  // not a pointer, keeps the record at 40 bytes on every build; files and the wire carry 0.
  uint32_t m_nMarkId;
};
static_assert(sizeof(StockDay) == 40 && offsetof(StockDay, m_lNationalDebtRatio) == 28 &&
              offsetof(StockDay, m_nMark) == 32 && offsetof(StockDay, m_nMarkId) == 36);

// The mark chain of a bar, null when it has none or its pool was freed.
inline StockDayMarkPtr* GetDayMark(const StockDay& day) { return StockDayMarkPtrManager::Find(day.m_nMarkId); }

#pragma pack(pop)

typedef CArray<ChuQuanData*, ChuQuanData*> CChuQuanArray;
typedef CMap<CString, LPCSTR, CChuQuanArray*, CChuQuanArray*> CChuQuanMap;
typedef CMap<CString, LPCSTR, HisFinanceData*, HisFinanceData*> CFinDiscMap;

// Adjustment modes of CStockManager::CalcChuQuanMark.
constexpr long kChuQuanForward = 0x20000;
constexpr long kChuQuanBackward = 0x40000;
// Flag bits of StockDay::m_nMark set on a bar that carries an ex-rights mark.
constexpr uint16_t kDayMarkChuQuan = 0x2080;

// The value of a figure that is missing.
constexpr double kFinanceNoValue = -2147483648.0;

#pragma pack(push, 1)

// One finance statement of a stock, as kept in the stock's historical finance file.
struct UpdatedFinancialData {
  char m_code[6];
  int32_t m_lDate;    // report date YYYYMMDD
  int32_t m_lStamp;   // update stamp: larger is newer
  float m_fData[118];
};
static_assert(sizeof(UpdatedFinancialData) == 486 && offsetof(UpdatedFinancialData, m_fData) == 14);

#pragma pack(pop)

// The current finance data of one stock (the layout of HisFinanceData) with the figures
// addressed by id or by position.
class CKqFinanceData {
 public:
  void Empty();
  int IsEmpty() const { return m_lPresent == 0; }
  // 11151 ... 11159 and 11172 ... 11199; any other id gives the missing value.
  ZetDrawData GetDataByID(unsigned int id) const;
  // -1 ... 37: the figures in order from the first; else the missing value.
  ZetDrawData GetDataByPos(int pos) const;
  // Share capital: figure 11155 for a B share, 0 for an index, 11157 otherwise, times
  // 100; the missing value for a null code or a missing figure.
  ZetDrawData CAPITAL(const CodeInfo* code) const;

  int32_t m_lPresent = 0;
  float m_fData[39] = {};
};
static_assert(sizeof(CKqFinanceData) == sizeof(HisFinanceData));

// An entry of the table of figure names: the figure's id and its name.
struct FinColProperty {
  int m_nID = 0;
  CString m_strName;
};
typedef CMap<CString, LPCSTR, FinColProperty*, FinColProperty*> CFinColMap;

// What AllFinancialData::GetFinColProperty found: the id, and the table's name text when
// the name came from the table (null for a figure given by its number).
struct FinColInfo {
  int m_nID = -1;
  const char* m_pszName = nullptr;
};

// The finance statements of one stock: UpdatedFinancialData records sorted by date.
// Copies are deep: each object owns its buffer and tag.
class AllFinancialData {
 public:
  AllFinancialData() = default;
  AllFinancialData(const AllFinancialData& other);
  AllFinancialData& operator=(const AllFinancialData& other);
  ~AllFinancialData();

  // Releases the records (the tag stays).
  void Free();
  // Takes the records of a buffer allocated with new char[]; length in bytes.
  void Attach(char* buffer, long length);

  int GetSize() const { return m_pData == nullptr || m_lLength <= 0 ? 0 : (int)(m_lLength / 486); }
  UpdatedFinancialData* GetData(int i) const;
  // 1 when there are no records, or code is given and is not the records' code, or the
  // first record is dated before 1971.
  int IsEmpty(CString code) const;
  // Report period of a date: 331 -> 1, 630 -> 2, 930 -> 3, else 0.
  static int GetType(long date);
  void ReSort();
  // Index of the record of date in [from, to) (to < 0: the end); -1 when none. With
  // nearest, the index where a binary search for date ends.
  int Find(long date, int from, int to, int nearest, int sorted) const;
  // The index range [from, to) of the records from start to end.
  void Find(long start, long end, int& from, int& to) const;

  static ZetDrawData GetDataByID(const UpdatedFinancialData* record, int id);
  static ZetDrawData GetDataByPos(const UpdatedFinancialData* record, int pos);
  static ZetDrawData GetDataByName(const UpdatedFinancialData* record, CString name);
  // The id of a figure name or number (50000 + n for a number 0 ... 999); -1 otherwise.
  static int GetFinColProperty(CString name, FinColInfo* out);

  int IsMyBlockData(int a, int b, const char* text) const;
  void SetMyBlockData(int a, int b, const char* text);

  // The table of figure names, built on first call.
  static CFinColMap* GetMap();
  static void DeleteMap();
  static CFinColMap* m_pMapStringToID;

  char* m_pData = nullptr;
  long m_lLength = 0;
  char* m_pTag = nullptr;  // 48 bytes: two i32, text of 32 bytes at 16
};
