// Accessors of the current finance figures (CKqFinanceData) and of a stock's finance
// statements (AllFinancialData) for the formula functions.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "FinanceData.h"
#include "KQuickSort.h"
#include "MarketRecords.h"
#include "StockManager.h"

namespace {

// Turns stored finance figures into ZetDrawData values, with kFinanceNoValue standing for an
// unknown id, position or name. CKqFinanceData reads one fixed array by id or position.
// AllFinancialData owns a buffer of fixed-size records plus a small tag, and finds records by date
// and columns by name, id or position, each form reducing to a position in the record. Date
// searches by halving need the buffer in ascending date order, which ReSort produces. Column names
// resolve through a shared static map that GetMap must have built first.
ZetDrawData Value(double v) {
  ZetDrawData d;
  d.m_dData = v;
  return d;
}

constexpr int kRecord = (int)sizeof(UpdatedFinancialData);
constexpr int kTagSize = 48;
// The tag holds two 32-bit integers at offset 0 and its text from here on, leaving 48 - 16 = 32
// bytes for the text.
constexpr int kTagText = 16;
constexpr int kFirstId = 50000;
// Positions 0 to 117 are float figures; position 118 is the record's date, so there are 119 column
// names.
constexpr int kFigures = 118;

// The order is the record layout: the name at index k gets id 50000 + k. Moving an entry makes its
// name read another figure.
const char* const kNames[] = {
    "ZGB",     "GJG",        "FQRG",    "FRG",     "NBZGG",   "LTAG",        "ZPG",      "HG",
    "BG",      "YXG",        "HBZJ",    "DQTZJE",  "YSZKJE",  "YSZK",        "YSPJ",     "YSGL",
    "YSLX",    "CHJE",       "LDZC",    "CQTZJE",  "GDZCHJ",  "GDZCJZ",      "WXZC",     "WXJQTZC",
    "ZZC",     "DQJK",       "YFZK",    "LDFZ",    "CQFZ",    "FZHJ",        "SSGDQY",   "GDQYHJ",
    "GB",      "ZBGJ",       "YYGJ",    "WFPLR",   "FZHGDQYZJ", "ZYYWSR",    "ZYYWSRJE", "ZYYWCB",
    "ZYYWLR",  "QTYWLR",     "BTSR",    "YYWSR",   "YYWZC",   "YYFY",        "GLFY",     "CWFY",
    "YYLR",    "TZSY",       "LRZE",    "SDS",     "JLR",     "KGFPLR",      "KCFJCXSYHDJLR", "JYHDXJLR",
    "JYHDXJLC", "JYHDXJJE",  "TZXJLR",  "TZXJLC",  "TZXJJE",  "CCXJLR",      "CCXJLC",   "CCXJJE",
    "XJJDJWJZJE", "XSSPSDDXJ", "YSZKZE", "HZZB",   "YSZKJEZZCZEBL", "YSZK1", "YSZK2",    "YSZK3",
    "YSZK4",   "QTYSZKZE",   "QTYSK1",  "QTYSK2",  "QTYSK3",  "QTYSK4",      "MGSYKC",   "MGTBSY",
    "MGJQSY",  "MGSY",       "MGJZC",   "TZHMGJZC", "MGZBGJJ", "MGWFPLR",    "MGXJJLL",  "MGJYHDXJLL",
    "XSMLL",   "ZYYWLRL",    "XSJLL",   "ZZCSYL",  "JZCSYL",  "JQJZCSYL",    "YSZKZZL",  "CHZZL",
    "GDZCZZL", "GDQYZZL",    "ZZCZZL",  "LDBL",    "SDBL",    "LXBZBS",      "GDQYYGDZCBL", "CQFZYYYZJBL",
    "ZCFZBL",  "GDQYBL",     "GDZCBL",  "ZYYWSRZZL", "YYLRZZL", "SHLRZZL",   "JZCZZL",   "LRZEZZL",
    "ZZCZZHANGL", "ZGDS",    "LJZJ",    "YLZD1",   "YLZD2",   "YLZD3",       "RQ",
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kFigures + 1);

// The caller owns the result and frees it with delete[]. A null source or a length of 0 or less
// gives null.
char* CopyBytes(const char* from, long length) {
  if (from == nullptr || length <= 0) return nullptr;
  char* to = new char[(size_t)length];
  memcpy(to, from, (size_t)length);
  return to;
}

}  // namespace

// ---- CKqFinanceData ----

void CKqFinanceData::Empty() { memset(static_cast<void*>(this), 0, sizeof(*this)); }

// Two id ranges share one array without a gap: 11159 reads index 10 and 11172 reads index 11, up
// to 11199 at index 38.
ZetDrawData CKqFinanceData::GetDataByID(unsigned int id) const {
  if (id >= 11151 && id <= 11159) return Value(m_fData[id - 11148 - 1]);
  if (id >= 11172 && id <= 11199) return Value(m_fData[id - 11160 - 1]);
  return Value(kFinanceNoValue);
}

// Positions start at -1 for index 0, so -1 to 37 cover the same 39 figures that end at index 38.
ZetDrawData CKqFinanceData::GetDataByPos(int pos) const {
  if (pos < -1 || pos > 37) return Value(kFinanceNoValue);
  return Value(m_fData[pos + 1]);
}

ZetDrawData CKqFinanceData::CAPITAL(const CodeInfo* code) const {
  if (code == nullptr) return Value(kFinanceNoValue);
  ZetDrawData d;
  // This test comes before the index test, so a type whose low four bits are 2 takes figure 11155
  // whatever IsIndex would say.
  if ((code->m_marketType & 0x0F) == 2)
    d = GetDataByID(11155);
  else if (CStockManager::IsIndex(code->m_marketType))
    return Value(0);
  else
    d = GetDataByID(11157);
  // The no-value marker must stay unscaled, or callers comparing with it would take it for a
  // figure.
  if (d.m_dData != kFinanceNoValue) d.m_dData *= 100;
  return d;
}

// ---- AllFinancialData ----

CFinColMap* AllFinancialData::m_pMapStringToID = nullptr;

// The length is set from the new m_pData, so m_pData has to be declared before m_lLength in the
// class. Without a copied buffer the length is 0.
AllFinancialData::AllFinancialData(const AllFinancialData& other)
    : m_pData(CopyBytes(other.m_pData, other.m_lLength)),
      m_lLength(m_pData != nullptr ? other.m_lLength : 0),
      m_pTag(CopyBytes(other.m_pTag, kTagSize)) {}

AllFinancialData& AllFinancialData::operator=(const AllFinancialData& other) {
  if (this == &other) return *this;
  // Both copies are made before the old blocks go, so an allocation that throws leaves this object
  // as it was.
  char* data = CopyBytes(other.m_pData, other.m_lLength);
  char* tag = CopyBytes(other.m_pTag, kTagSize);
  delete[] m_pData;
  delete[] m_pTag;
  m_pData = data;
  m_lLength = data != nullptr ? other.m_lLength : 0;
  m_pTag = tag;
  return *this;
}

AllFinancialData::~AllFinancialData() {
  delete[] m_pData;
  delete[] m_pTag;
}

// The tag survives; only the records go.
void AllFinancialData::Free() {
  delete[] m_pData;
  m_pData = nullptr;
  m_lLength = 0;
}

// Takes ownership: the buffer must come from new char[], and must not be the one already held,
// because Free runs first.
void AllFinancialData::Attach(char* buffer, long length) {
  Free();
  m_pData = buffer;
  m_lLength = buffer != nullptr ? length : 0;
}

// The pointer leads into the buffer, so Free, Attach or an assignment invalidates it, and ReSort
// may put another record there.
UpdatedFinancialData* AllFinancialData::GetData(int i) const {
  if (i < 0 || i >= GetSize()) return nullptr;
  return reinterpret_cast<UpdatedFinancialData*>(m_pData + (size_t)i * kRecord);
}

// Judges by the first record alone: a code differing in its first six characters, or a date before
// 19710101, counts as empty. An empty code skips the comparison.
int AllFinancialData::IsEmpty(CString code) const {
  if (m_pData == nullptr || m_lLength <= 0) return 1;
  const UpdatedFinancialData* first = GetData(0);
  if (first == nullptr) return 1;
  if (!code.IsEmpty() && strncmp(code, first->m_code, 6) != 0) return 1;
  return first->m_lDate < 19710101 ? 1 : 0;
}

int AllFinancialData::GetType(long date) {
  // The remainder keeps the month's last digit and the day: 20230331 gives 331, while 20231231
  // gives 231 and falls to the default 0.
  switch (date % 1000) {
    case 331: return 1;
    case 630: return 2;
    case 930: return 3;
    default: return 0;
  }
}

void AllFinancialData::ReSort() {
  int n = GetSize();
  if (n < 2) return;
  KQuickSort sort;
  sort.m_records = m_pData;
  sort.m_recordSize = (short)kRecord;
  // Find searches with the same key offset and key type, so these settings must change together.
  sort.m_keyOffset = (short)offsetof(UpdatedFinancialData, m_lDate);
  sort.m_keyType = -1;
  sort.m_low = 0;
  sort.m_high = n - 1;
  QuickSortAscend(&sort);
}

// Searches from up to but not including to; a negative or too large to means the end. An exact
// search gives -1 when the date is missing. With nearest set, sorted is ignored and the records
// must be in ascending order.
int AllFinancialData::Find(long date, int from, int to, int nearest, int sorted) const {
  const int n = GetSize();
  if (from < 0) from = 0;
  if (to < 0 || to > n) to = n;
  if (from >= to) return -1;
  if (!nearest) {
    if (sorted) {
      KQuickSort sort;
      sort.m_records = m_pData;
      sort.m_recordSize = (short)kRecord;
      sort.m_keyOffset = (short)offsetof(UpdatedFinancialData, m_lDate);
      sort.m_keyType = -1;
      sort.m_low = from;
      sort.m_high = to - 1;
      int32_t key = (int32_t)date;
      return BinarySearch(&sort, &key, 1);
    }
    for (int i = from; i < to; ++i)
      if (GetData(i)->m_lDate == date) return i;
    return -1;
  }
  // A missing date gives a neighbour instead of -1. With 20230331, 20230630 and 20230930, the date
  // 20230801 returns index 2, and so does 20231231, past the last record.
  int lo = from, hi = to - 1, mid = from;
  while (lo <= hi) {
    mid = lo + (hi - lo) / 2;
    const long d = GetData(mid)->m_lDate;
    if (d == date) return mid;
    if (date < d) {
      if (mid > from + 1 && GetData(mid - 1)->m_lDate < date) return mid;
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return mid;
}

// Equal dates of -1 select the last record, and equal dates of 0 select everything. An end below
// start leaves the range open to the last record.
void AllFinancialData::Find(long start, long end, int& from, int& to) const {
  from = 0;
  to = GetSize();
  if (start != end) {
    if (start > 0) from = Find(start, 0, -1, 1, 1);
    if (start < end) to = Find(end, from, -1, 1, 1);
  } else if (start == -1) {
    from = to - 1;
  } else if (start > 0) {
    // An exact match is wanted here; a missing date leaves from at -1 and to at 0, so callers must
    // check from.
    from = Find(start, 0, -1, 0, 1);
    to = from + 1;
  }
}

ZetDrawData AllFinancialData::GetDataByID(const UpdatedFinancialData* record, int id) {
  return GetDataByPos(record, id - kFirstId);
}

ZetDrawData AllFinancialData::GetDataByPos(const UpdatedFinancialData* record, int pos) {
  if (record == nullptr || pos < 0 || pos > kFigures) return Value(kFinanceNoValue);
  // The date is an integer field outside the figures, so it cannot go through the float copy
  // below.
  if (pos == kFigures) return Value(record->m_lDate);
  float f;
  memcpy(&f, reinterpret_cast<const char*>(record) + offsetof(UpdatedFinancialData, m_fData) + 4 * pos, 4);
  return Value(f);
}

ZetDrawData AllFinancialData::GetDataByName(const UpdatedFinancialData* record, CString name) {
  // An unknown name becomes id -1, whose position is negative, and so ends as kFinanceNoValue.
  return GetDataByID(record, GetFinColProperty(name, nullptr));
}

int AllFinancialData::GetFinColProperty(CString name, FinColInfo* out) {
  name.Trim();
  // The map is not built here: until GetMap has run, only numeric names resolve.
  if (m_pMapStringToID != nullptr) {
    CString key = name;
    key.MakeUpper();
    FinColProperty* entry = nullptr;
    if (m_pMapStringToID->Lookup(key, entry) && entry != nullptr) {
      if (out != nullptr) *out = {entry->m_nID, entry->m_strName};
      return entry->m_nID;
    }
  }
  // A leading number is taken as a position: "12" gives 50012. Numbers from 119 to 999 also get an
  // id, but GetDataByPos has no value for them.
  if (!name.IsEmpty() && isdigit((unsigned char)name[0])) {
    const char* text = name;
    char* endp = nullptr;
    long n = strtol(text, &endp, 10);
    if (n >= 0 && n <= 999) {
      if (out != nullptr) *out = {kFirstId + (int)n, nullptr};
      return kFirstId + (int)n;
    }
  }
  if (out != nullptr) *out = {-1, nullptr};
  return -1;
}

// The first integer plays no part in the match. Null text matches an empty stored text.
int AllFinancialData::IsMyBlockData(int, int b, const char* text) const {
  if (m_pTag == nullptr) return 0;
  int32_t second;
  memcpy(&second, m_pTag + 4, 4);
  if (second != b) return 0;
  return strncmp(m_pTag + kTagText, text != nullptr ? text : "", kTagSize - kTagText) == 0 ? 1 : 0;
}

void AllFinancialData::SetMyBlockData(int a, int b, const char* text) {
  if (m_pTag == nullptr) m_pTag = new char[kTagSize]();
  int32_t v[2] = {a, b};
  memcpy(m_pTag, v, 8);
  memset(m_pTag + kTagText, 0, kTagSize - kTagText);
  // Text of 32 bytes or more is stored without a terminator; IsMyBlockData compares at most 32
  // bytes and so stays inside the tag.
  if (text != nullptr) strncpy(m_pTag + kTagText, text, kTagSize - kTagText);
}

// Builds the map on the first call and returns the same one until DeleteMap, which frees it.
CFinColMap* AllFinancialData::GetMap() {
  if (m_pMapStringToID != nullptr) return m_pMapStringToID;
  m_pMapStringToID = new CFinColMap;
  m_pMapStringToID->InitHashTable(120);
  for (int k = 0; k <= kFigures; ++k) {
    auto* entry = new FinColProperty;
    entry->m_nID = kFirstId + k;
    entry->m_strName = kNames[k];
    m_pMapStringToID->SetAt(kNames[k], entry);
  }
  return m_pMapStringToID;
}

void AllFinancialData::DeleteMap() {
  if (m_pMapStringToID == nullptr) return;
  POSITION pos = m_pMapStringToID->GetStartPosition();
  while (pos != nullptr) {
    CString key;
    FinColProperty* entry = nullptr;
    m_pMapStringToID->GetNextAssoc(pos, key, entry);
    // The map holds only pointers, so its entries are freed one by one before the map itself.
    delete entry;
  }
  delete m_pMapStringToID;
  // Null lets a later GetMap build the map again.
  m_pMapStringToID = nullptr;
}
