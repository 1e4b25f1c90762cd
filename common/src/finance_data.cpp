// The ex-rights and current finance tables of CStockManager and the price adjustment of
// bars by ex-rights events.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include <kr/paths.h>

#include "FinanceData.h"
#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "Log.h"
#include "StockManager.h"

// Holds two process-wide tables keyed by stock code, ex-rights events and current finance records,
// and adjusts price bars by the events. Both kinds of file pass through InitTable, which loads,
// imports or saves depending on the path; the parse, serialize and free functions handed to it
// carry what differs. The maps own their records, so pointers given out by the getters last only
// until the next successful load, import or delete. CaclExRight looks up a stock's events and runs
// CalcChuQuanMark over each bar, which can also attach event marks to day bars.
CChuQuanMap* CStockManager::m_mapChuQuanData = nullptr;
CFinDiscMap* CStockManager::m_mapFinDiscData = nullptr;

namespace {

// An empty file is a success with no bytes, which is why InitTable tests for emptiness separately.
// After a read error, out may hold the part that was read, but the result is false.
bool ReadWholeFile(const CString& path, std::vector<char>* out) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  FILE* f = fopen(native.c_str(), "rb");
  if (f == nullptr) return false;
  out->clear();
  char buf[65536];
  size_t got;
  while ((got = fread(buf, 1, sizeof(buf), f)) > 0) out->insert(out->end(), buf, buf + got);
  bool ok = ferror(f) == 0;
  fclose(f);
  return ok;
}

// Writes the bytes beside the target and renames them over it, so that a reader or a
// crash never meets a half-written file.
bool WriteFileAtomic(const CString& path, const std::vector<char>& bytes) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  return kr::WriteFileAtomically(native, std::string(bytes.begin(), bytes.end()));
}

// memcpy puts no alignment demand on p, which points into a raw byte buffer.
int32_t GetI32(const char* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}
float GetF32(const char* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}
void PutI32(std::vector<char>& out, int32_t v) {
  const char* p = reinterpret_cast<const char*>(&v);
  out.insert(out.end(), p, p + 4);
}
void PutF32(std::vector<char>& out, float v) {
  const char* p = reinterpret_cast<const char*>(&v);
  out.insert(out.end(), p, p + 4);
}

// A code that fills the whole width has no terminator, so the length is bounded by width as well
// as by the first zero byte.
CString CodeText(const char* p, int width) {
  int n = 0;
  while (n < width && p[n] != '\0') ++n;
  return CString(p, n);
}

// Packs the local calendar day as yyyymmdd: tm_year 124, tm_mon 4 and tm_mday 9 give 20240509. A
// time that cannot be converted gives 0.
int LocalDate(int64_t seconds) {
  time_t t = (time_t)seconds;
  struct tm parts;
  if (localtime_r(&t, &parts) == nullptr) return 0;
  return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

// The inverse of LocalDate for the day only: an event read with a time of 15:00 is saved with
// 00:00 of the same day. The -1 in tm_isdst lets mktime work out whether summer time applies.
int32_t LocalMidnight(int date) {
  struct tm parts = {};
  parts.tm_year = date / 10000 - 1900;
  parts.tm_mon = date / 100 % 100 - 1;
  parts.tm_mday = date % 100;
  parts.tm_isdst = -1;
  return (int32_t)mktime(&parts);
}

// Zero tells MoveInto to leave the map at its default hash size.
UINT HashSize() {
  int total = CKqBourseInfo::GetAllStock(nullptr, 0);
  return total > 0 ? (UINT)total : 0;
}

// The map owns both the arrays and the events in them. The map object itself survives, empty and
// ready for reuse.
void FreeChuQuanMap(CChuQuanMap& map) {
  POSITION pos = map.GetStartPosition();
  while (pos != nullptr) {
    CString code;
    CChuQuanArray* events = nullptr;
    map.GetNextAssoc(pos, code, events);
    if (events == nullptr) continue;
    for (INT_PTR i = 0; i < events->GetSize(); ++i) delete events->GetAt(i);
    delete events;
  }
  map.RemoveAll();
}

void FreeFinMap(CFinDiscMap& map) {
  POSITION pos = map.GetStartPosition();
  while (pos != nullptr) {
    CString code;
    HisFinanceData* rec = nullptr;
    map.GetNextAssoc(pos, code, rec);
    delete rec;
  }
  map.RemoveAll();
}

// Share ratios of an ex-rights event (per share: bonus shares, negative for a
// consolidation, and rights shares) and its prices. Anything else is damage: it would
// scale prices by NaN or by factors no integer price survives.
bool EventInRange(float bonus, float rights, float rightsPrice, float cash) {
  for (float v : {bonus, rights, rightsPrice, cash})
    if (!std::isfinite(v)) return false;
  return bonus > -1 && bonus <= 100 && rights >= 0 && rights <= 100 && rightsPrice >= 0 && rightsPrice <= 1e6f &&
         cash >= 0 && cash <= 1e6f;
}

// Parses the bytes of an ex-rights file into map. Returns false when the data stops in
// the middle of a record (the records before it are kept in map all the same).
bool ParseChuQuan(const std::vector<char>& bytes, CChuQuanMap& map) {
  // Layout: a 12-byte header, then for each stock a 16-byte head with the code at offset 2,
  // followed by 20-byte events closed by a -1. One more -1 where a head would start ends the file.
  const size_t size = bytes.size();
  const char* data = bytes.data();
  if (size < 12) return false;
  size_t pos = 12;
  for (;;) {
    // Data that ends exactly between two stocks counts as complete even without the final -1.
    if (pos == size) return true;
    if (size - pos < 4) return false;
    if (GetI32(data + pos) == -1) return true;
    if (size - pos < 16) return false;
    CString code = CodeText(data + pos + 2, 6);
    pos += 16;
    CChuQuanArray* events = nullptr;
    // The first block of a code wins. A repeated block is still walked, because pos has to reach
    // its closing -1, but its events are dropped.
    bool keep = !map.Lookup(code, events);
    if (keep) {
      events = new CChuQuanArray;
      map.SetAt(code, events);
    }
    for (;;) {
      if (size - pos < 4) return false;
      if (GetI32(data + pos) == -1) {
        pos += 4;
        break;
      }
      if (size - pos < 20) return false;
      const char* e = data + pos;
      // Advances before any of the continues below, so a skipped event still uses up its 20 bytes.
      pos += 20;
      if (!keep) continue;
      const float bonus = GetF32(e + 4), rights = GetF32(e + 8), rightsPrice = GetF32(e + 12), cash = GetF32(e + 16);
      if (!EventInRange(bonus, rights, rightsPrice, cash)) {
        Log::warn("除权数据 %s 的记录超出范围，已忽略", (LPCSTR)code);
        continue;
      }
      auto* ev = new ChuQuanData;
      // Kind 1 is what CalcChuQuanMark requires before it changes prices.
      ev->m_kind = 1;
      ev->m_date = LocalDate(GetI32(e));
      ev->m_bonus = bonus;
      ev->m_rights = rights;
      ev->m_rightsPrice = rightsPrice;
      ev->m_cash = cash;
      // Ratio and addend turn a price into (price + addend) / ratio. With 0.5 bonus shares, 0.2
      // rights shares at 8.00 and 0.10 cash, the ratio is 1.7 and the addend 1.6 - 0.1 = 1.5, so
      // 10.00 becomes 11.5 / 1.7, about 6.76.
      ev->m_ratio = 1 + ev->m_bonus + ev->m_rights;  // above 0: EventInRange saw to that
      ev->m_addend = ev->m_rights * ev->m_rightsPrice - ev->m_cash;
      events->Add(ev);
    }
  }
}

std::vector<char> SerializeChuQuan(const CChuQuanMap& map) {
  // The header goes out as zeros; ParseChuQuan skips those 12 bytes without looking at them.
  std::vector<char> out(12, '\0');
  POSITION pos = map.GetStartPosition();
  while (pos != nullptr) {
    CString code;
    CChuQuanArray* events = nullptr;
    map.GetNextAssoc(pos, code, events);
    char head[16] = {};
    // The two bytes before the code stay zero, so the start of a head can never be read as the -1
    // that ends the file.
    StoreFixedText(head + 2, code, 6);
    out.insert(out.end(), head, head + 16);
    // A stock with no events is still written, as a head followed directly by -1, and comes back
    // as an empty list.
    for (INT_PTR i = 0; events != nullptr && i < events->GetSize(); ++i) {
      const ChuQuanData* ev = events->GetAt(i);
      PutI32(out, LocalMidnight(ev->m_date));
      PutF32(out, ev->m_bonus);
      PutF32(out, ev->m_rights);
      PutF32(out, ev->m_rightsPrice);
      PutF32(out, ev->m_cash);
    }
    PutI32(out, -1);
  }
  PutI32(out, -1);
  return out;
}

constexpr size_t kFinHeader = 8;
// Ten bytes of head, the last six being the code, and then the figures. SerializeFin writes 10
// plus sizeof(m_data) bytes, so the two agree only while m_data is 156 bytes long.
constexpr size_t kFinRecord = 166;

// Parses a current finance file; false when it is shorter than its header.
bool ParseFin(const std::vector<char>& bytes, CFinDiscMap& map) {
  if (bytes.size() < kFinHeader) return false;
  // The division drops an incomplete last record: 350 bytes give (350 - 8) / 166 = 2 records. A
  // file holding just the header parses as an empty table.
  size_t n = (bytes.size() - kFinHeader) / kFinRecord;
  for (size_t i = 0; i < n; ++i) {
    const char* r = bytes.data() + kFinHeader + i * kFinRecord;
    CString code = CodeText(r + 4, 6);
    HisFinanceData* existing = nullptr;
    // As with the ex-rights file, the first record of a code is kept and repeats are ignored.
    if (map.Lookup(code, existing)) continue;
    auto* rec = new HisFinanceData;
    rec->m_present = 1;
    memcpy(rec->m_data, r + 10, sizeof(rec->m_data));
    map.SetAt(code, rec);
  }
  return true;
}

std::vector<char> SerializeFin(const CFinDiscMap& map) {
  std::vector<char> out(kFinHeader, '\0');
  POSITION pos = map.GetStartPosition();
  while (pos != nullptr) {
    CString code;
    HisFinanceData* rec = nullptr;
    map.GetNextAssoc(pos, code, rec);
    char head[10] = {};
    StoreFixedText(head + 4, code, 6);
    out.insert(out.end(), head, head + 10);
    out.insert(out.end(), rec->m_data, rec->m_data + sizeof(rec->m_data));
  }
  return out;
}

template <class Map>
void MoveInto(Map& from, Map*& to) {
  // The map object is created on first use and kept across reloads. Its hash table has to be sized
  // while the map is still empty, so this happens before the first SetAt.
  if (to == nullptr) {
    to = new Map;
    if (UINT hash = HashSize()) to->InitHashTable(hash);
  }
  POSITION pos = from.GetStartPosition();
  while (pos != nullptr) {
    CString code;
    typename Map::CPair* dummy = nullptr;
    (void)dummy;
    // The expression inside decltype is never run; it only names the map's value type, so one
    // template serves both tables.
    decltype(from.PGetFirstAssoc()->value) value{};
    from.GetNextAssoc(pos, code, value);
    to->SetAt(code, value);
  }
  // Drops the pointers without deleting anything, since the objects now belong to the target. The
  // target must have been freed beforehand, because SetAt would overwrite an old pointer without
  // deleting what it points to.
  from.RemoveAll();
}

// Load, import or save of one table, shared by both kinds of file. Returns the entry
// count after a load or import, 0 after a save or a failure.
template <class Map, class Parse, class Serialize, class FreeMap>
int InitTable(const CString& path, const char* fileName, Map*& table, Parse parse, Serialize serialize,
              FreeMap freeMap) {
  // The path picks the mode: the default file's own path, in any letter case, means save; an empty
  // path means load the default file; anything else is an import.
  const CString defaultFile = CKqFilePath::GetPath(4) + fileName;
  if (path.CompareNoCase(defaultFile) == 0) {
    // An empty table is not saved, so the default file keeps its last contents.
    if (table == nullptr || table->IsEmpty()) return 0;
    WriteFileAtomic(defaultFile, serialize(*table));
    return 0;
  }
  const bool import = !path.IsEmpty();
  std::vector<char> bytes;
  // Parsing goes into a separate map, so the table in use is untouched until the outcome is known.
  Map fresh;
  bool read = ReadWholeFile(import ? path : defaultFile, &bytes);
  bool parsed = read && !bytes.empty() && parse(bytes, fresh);
  if (import && !parsed) {
    // A file that did not parse replaces nothing: the table and the default file stay.
    freeMap(fresh);
    return 0;
  }
  // A plain load gets here even when reading or parsing failed: the old entries go, and whatever
  // whole records were parsed take their place. Only an import insists on a complete parse.
  if (table != nullptr) freeMap(*table);
  MoveInto(fresh, table);
  // The imported bytes are stored as they came, not serialized again, so the header and any
  // ignored records are preserved.
  if (import) WriteFileAtomic(defaultFile, bytes);
  return (int)table->GetCount();
}

}  // namespace

int CStockManager::InitChuQuanData(CString path) {
  Log::info("初始化 - 初始化除权数据");
  return InitTable(path, "default.PWR", m_mapChuQuanData, ParseChuQuan, SerializeChuQuan, FreeChuQuanMap);
}

// With destroy at 0 the emptied map stays allocated for the next load.
int CStockManager::DelChuQuanData(int destroy) {
  if (m_mapChuQuanData == nullptr) return 0;
  FreeChuQuanMap(*m_mapChuQuanData);
  if (destroy) {
    delete m_mapChuQuanData;
    m_mapChuQuanData = nullptr;
  }
  return 0;
}

CChuQuanArray* CStockManager::GetChuQuanAyData(const CodeInfo* ci) {
  if (ci == nullptr || m_mapChuQuanData == nullptr) return nullptr;
  CString code = ci->GetCode();
  CChuQuanArray* events = nullptr;
  if (!m_mapChuQuanData->Lookup(code, events) || events == nullptr) {
    // Looking up an unknown code adds an empty list to the table, so the caller gets an array it
    // can add to. That entry then counts in the table and is written by a save.
    events = new CChuQuanArray;
    m_mapChuQuanData->SetAt(code, events);
  }
  return events;
}

// Copies pointers, not events: out is the caller's own array, but its elements still belong to the
// table and must not be deleted.
int CStockManager::GetChuQuanData(const CodeInfo* ci, CChuQuanArray& out) {
  out.RemoveAll();
  CChuQuanArray* events = GetChuQuanAyData(ci);
  if (events == nullptr) return 0;
  out.Append(*events);
  return (int)out.GetSize();
}

namespace {

// Several events compound, so even events in range can take a value past the integer.
template <class Int>
Int Saturate(double v) {
  // NaN has to go first, since it fails both range tests below, and converting it to an integer is
  // undefined.
  if (std::isnan(v)) return 0;
  v = std::trunc(v);
  // Limits are compared as doubles before the cast, because casting an out-of-range double is
  // undefined. For the unsigned type the lower limit is 0, so negative values become 0.
  if (v <= (double)std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
  if (v >= (double)std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
  return (Int)v;
}

// Prices are integers counting 1/unit steps. With unit 100, factor 1.7 and addend 1.5, forward
// turns 1000 into 11.5 / 1.7 * 100 = 676.47, cut to 676. Going back with addend -1.5 gives 6.76 *
// 1.7 - 1.5 = 9.992, stored as 999, so a round trip can lose a step.
int32_t ScalePrice(int32_t price, long unit, double factor, double addend, bool forward) {
  double p = (double)price / (double)unit;
  double v = forward ? (p + addend) / factor : p * factor + addend;
  return Saturate<int32_t>(v * (double)unit);
}

void AdjustBar(StockDay& bar, long unit, double factor, double addend, bool forward, float volumeRatio) {
  for (int32_t* f : {&bar.m_lOpenPrice, &bar.m_lMaxPrice, &bar.m_lMinPrice, &bar.m_lClosePrice,
                     &bar.m_lNationalDebtRatio})
    *f = ScalePrice(*f, unit, factor, addend, forward);
  bar.m_lMoney = Saturate<int32_t>(bar.m_lMoney * (double)volumeRatio);
  bar.m_lTotal = Saturate<uint32_t>(bar.m_lTotal * (double)volumeRatio);
}

void MarkBar(StockDay& bar, ChuQuanData* ev, StockDayMarkPtrManager* marks) {
  bar.m_nMark |= kDayMarkChuQuan;
  StockDayMarkPtr* chain = GetDayMark(bar);
  if (chain == nullptr) {
    // The bar has no mark chain yet: it gets a new id first, and only then can GetDayMark find its
    // chain.
    bar.m_nMarkId = marks->AddId();
    chain = GetDayMark(bar);
  }
  // Stores the event's address, not a copy, so the mark is valid only as long as the event. If
  // several events hit one bar, the last one stays in the slot.
  if (StockDayMarkPtr* slot = chain->Get(1)) slot->m_lValue = reinterpret_cast<intptr_t>(ev);
}

}  // namespace

// Handles one bar against all events: forward mode lowers the history to today's level, backward
// mode lifts later bars to the old level, and other modes only mark. Prices are changed in place,
// so a second call on the same bar adjusts it again.
int CStockManager::CalcChuQuanMark(StockDay& bar, CChuQuanArray& events, long mode, long unit,
                                   StockDayMarkPtrManager* marks, long prevDate) {
  // ScalePrice divides by unit.
  if (unit <= 0) unit = 1;
  // Minute keys pass 2^31 from 2012 on: read the key unsigned.
  const uint32_t key = (uint32_t)bar.m_lDate;
  const bool minute = key >= 100000000u;
  // Minute keys carry the day as an offset from 19900000 and the time in the last four digits:
  // 3405091030 / 10000 = 340509, plus 19900000 is 20240509, comparable with event dates.
  const long date = minute ? (long)(key / 10000 + 19900000) : bar.m_lDate;
  const bool canMark = marks != nullptr && !minute;
  bool marked = false;
  // Events apply in array order, each to the price the previous one left. Because of the addend,
  // another order can give another price.
  for (INT_PTR i = 0; i < events.GetSize(); ++i) {
    ChuQuanData* ev = events[i];
    if (ev == nullptr) continue;
    if (mode == kChuQuanForward) {
      // Only bars strictly before the event change; the event day already trades at the new level.
      // The other branch marks the event's own bar, or the first bar after a gap: with prevDate
      // 20240506 and a bar of 20240509, an event of 20240507 is marked here.
      if (ev->m_kind == 1 && date < ev->m_date) {
        AdjustBar(bar, unit, ev->m_ratio, ev->m_addend, true, ev->m_ratio);
      } else if (canMark && (ev->m_date == bar.m_lDate ||
                             (prevDate != 0 && ev->m_date > prevDate && ev->m_date < bar.m_lDate))) {
        MarkBar(bar, ev, marks);
        marked = true;
      }
    } else if (mode == kChuQuanBackward) {
      // The mirror of the forward test: the event day itself is included.
      if (ev->m_kind == 1 && date >= ev->m_date)
        AdjustBar(bar, unit, ev->m_ratio, (double)ev->m_cash - (double)ev->m_rights * ev->m_rightsPrice, false,
                  ev->m_ratio);
      if (canMark && ev->m_date == bar.m_lDate) {
        MarkBar(bar, ev, marks);
        marked = true;
      }
    } else if (canMark && ev->m_date == bar.m_lDate) {
      // Prices stay as they are in this mode, and the first event of the day settles the mark.
      MarkBar(bar, ev, marks);
      return 1;
    }
  }
  if (marks != nullptr && !marked) {
    // No event was marked on this bar, so a mark left by an earlier pass is cleared. Only slot 1
    // is reset; the chain itself stays.
    bar.m_nMark &= (uint16_t)~0x80u;
    if (StockDayMarkPtr* chain = GetDayMark(bar))
      if (StockDayMarkPtr* slot = chain->Get(1)) slot->m_lValue = 0;
  }
  return 1;
}

int CStockManager::CaclExRight(StockDay* bars, int n, const CodeInfo* ci, int mode) {
  if (bars == nullptr || ci == nullptr || mode == 0 || m_mapChuQuanData == nullptr) return -1;
  CChuQuanArray* events = nullptr;
  // Uses Lookup rather than GetChuQuanAyData, so asking about an unknown stock adds no entry to
  // the table.
  if (!m_mapChuQuanData->Lookup(ci->GetCode(), events) || events == nullptr) return -1;
  long unit = GetStockPriceUnit(ci);
  long adjust = mode == 1 ? kChuQuanForward : mode;
  // Passing no mark manager means the bars' marks are neither set nor cleared here.
  for (int i = 0; i < n; ++i) CalcChuQuanMark(bars[i], *events, adjust, unit, nullptr, 0);
  return n;
}

int CStockManager::InitFinaceData(CString path) {
  Log::info("初始化 - 初始化财务数据");
  try {
    return InitTable(path, "curfinance.fin", m_mapFinDiscData, ParseFin, SerializeFin, FreeFinMap);
  } catch (...) {
    return 0;
  }
}

int CStockManager::DelFinaceData(int destroy) {
  try {
    if (m_mapFinDiscData == nullptr) return 0;
    FreeFinMap(*m_mapFinDiscData);
    if (destroy) {
      delete m_mapFinDiscData;
      m_mapFinDiscData = nullptr;
    }
  } catch (...) {
  }
  return 0;
}

// The record stays the table's property. Unlike GetChuQuanAyData, an unknown code gives null and
// adds nothing; the second argument is ignored.
HisFinanceData* CStockManager::GetFinaceData(const CodeInfo* ci, int) {
  if (ci == nullptr || m_mapFinDiscData == nullptr) return nullptr;
  HisFinanceData* rec = nullptr;
  return m_mapFinDiscData->Lookup(ci->GetCode(), rec) ? rec : nullptr;
}
