// Hong Kong brokers and static data, their CStockManager statics, and the real-time
// quote source.
#include "HKData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <kr/paths.h>

#include "KqFilePath.h"
#include "KqTools.h"
#include "StockManager.h"
#include "sysbench_internal.h"

// Serves Hong Kong broker seats from an INI text file, per-stock static records from a binary
// file, and display figures computed from a held quote. The two managers are reached through these
// global pointers, which the CStockManager getters fill on first use by creating the manager and
// loading its default file. Brokers are read whole into memory and looked up by name or seat; for
// static data only the index is kept, and each record is read from the open file on request. The
// quote source stands apart: it works on its own m_stockInfo and m_quote and touches neither
// manager.
CBrokerManager* g_pBrokerManager = nullptr;
CKqHKStaticDataManager* g_pHKStaticManager = nullptr;

namespace {

// Sections of an INI file, keys upper-cased, read once.
using IniSections = std::map<std::string, std::map<std::string, std::string>>;

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  return s;
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Reads the whole file first, then splits it at line feeds; trimming also removes the carriage
// return of a CRLF line. Blank lines, lines starting with ';' and lines without '=' are skipped.
// Returns false only when the path does not resolve or the file does not open, so an empty file
// succeeds with no sections.
bool ReadIni(const CString& path, IniSections* out) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  FILE* f = fopen(native.c_str(), "rb");
  if (f == nullptr) return false;
  std::string text;
  char buf[16384];
  size_t got;
  while ((got = fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, got);
  fclose(f);
  std::string section;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // A header without its closing bracket takes the rest of the line as the section name. Names
      // are upper-cased here, so callers of Find must pass the section in capitals.
      section = Upper(Trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      (*out)[section];
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Upper(Trimmed(line.substr(0, eq)));
    // emplace keeps the value already present, so the first of two equal keys in a section wins.
    // Keys ahead of the first header land in the section with the empty name.
    if (!key.empty()) (*out)[section].emplace(key, Trimmed(line.substr(eq + 1)));
  }
  return true;
}

// The returned pointer refers into ini and is valid only while that map lives. Only the key is
// upper-cased here, not the section.
const std::string* Find(const IniSections& ini, const char* section, const CString& key) {
  auto s = ini.find(section);
  if (s == ini.end()) return nullptr;
  auto k = s->second.find(Upper((LPCSTR)key));
  return k == s->second.end() ? nullptr : &k->second;
}

std::string Text(const IniSections& ini, const char* format, int i) {
  CString key;
  key.Format(format, i);
  const std::string* v = Find(ini, "DETAIL", key);
  return v != nullptr ? *v : std::string();
}

// A missing key and a value that does not start with a number both give 0, because atol sees no
// digits.
long Number(const IniSections& ini, const char* format, int i) { return atol(Text(ini, format, i).c_str()); }

// Text into a zero-filled field, cut at its width and not NUL-terminated when it fills it.
void PutFixed(char* field, size_t width, const std::string& text) {
  memcpy(field, text.data(), text.size() < width ? text.size() : width);
}

CString FixedText(const char* p, int width) { return CString(p, (int)strnlen(p, (size_t)width)); }

// The largest n of the DETAIL keys NCn, NEn, TELn, CSn, CEn and COn; -1 when there are none.
long long HighestDetailIndex(const IniSections& ini) {
  long long highest = -1;
  auto s = ini.find("DETAIL");
  if (s == ini.end()) return highest;
  for (const auto& [key, value] : s->second) {
    size_t digits = key.find_first_of("0123456789");
    // Nine digits at most keep the index, and the count of one more made from it, within the int
    // that the broker loop counts with.
    if (digits == std::string::npos || key.size() - digits > 9) continue;
    // The name is what stands before the first digit: TEL12 splits into TEL and 12, while NC1X is
    // dropped by the digit check below.
    const std::string name = key.substr(0, digits);
    if (name != "NC" && name != "NE" && name != "TEL" && name != "CS" && name != "CE" && name != "CO") continue;
    if (key.find_first_not_of("0123456789", digits) != std::string::npos) continue;
    // With NC0, NC3 and TEL11 present the result is 11, so the caller reads at most 12 brokers
    // however large NUM is.
    highest = std::max(highest, atoll(key.c_str() + digits));
  }
  return highest;
}

void ReportHK(int line, const char* description) { sysbench::ReportError("StockManager", line, description); }

constexpr int32_t kHKStaticMarker = 12344321;
constexpr int kMaxSeats = 201;

}  // namespace

// ---- brokers ----

KqHKBroker* KqHKBroker::Create(int seats) {
  if (seats < 0) return nullptr;
  void* p = ::operator new(Size(seats), std::nothrow);
  if (p == nullptr) return nullptr;
  memset(p, 0, Size(seats));
  return static_cast<KqHKBroker*>(p);
}

void KqHKBroker::Free(KqHKBroker* broker) { ::operator delete(broker); }

CBrokerManager::CBrokerManager() {}

CBrokerManager::~CBrokerManager() { Clear(); }

// Returns the number of brokers held, -1 when the file cannot be read or has no NUM, and -2 when
// memory runs out; brokers added before that stay. It does not clear first, so a second call adds
// to what is already there.
int CBrokerManager::ReadBrokerForFile(const char* path) {
  CString file = path != nullptr && *path != '\0' ? CString(path) : CKqFilePath::GetPath(4) + "broker.ini";
  IniSections ini;
  if (!ReadIni(file, &ini)) return -1;
  const std::string* num = Find(ini, "BROKER", "NUM");
  if (num == nullptr || num->empty()) return -1;
  // NUM is the file's own claim; no broker lies past the highest index its keys name.
  const long long count = std::min(atoll(num->c_str()), HighestDetailIndex(ini) + 1);
  for (int i = 0; i < count; ++i) {
    const std::string nc = Text(ini, "NC%01d", i), ne = Text(ini, "NE%01d", i), tel = Text(ini, "TEL%01d", i);
    const long cs = Number(ini, "CS%01d", i), ce = Number(ini, "CE%01d", i);
    CStringArray further;
    CKqTools::AnalyzeStr(Text(ini, "CO%01d", i).c_str(), ",", further);
    // Count first, so that a wide range in the file costs nothing before it is refused.
    const long long range = ce >= cs ? (long long)ce - cs + 1 : 0;
    const long long seats = range + further.GetSize();
    // A broker with no seats or with 201 and more is left out, and reading goes on with the next
    // index.
    if (seats == 0 || seats >= kMaxSeats) continue;
    KqHKBroker* broker = KqHKBroker::Create((int)seats);
    if (broker == nullptr) return -2;
    PutFixed(broker->m_szNameE, sizeof(broker->m_szNameE), ne);
    PutFixed(broker->m_szNameC, sizeof(broker->m_szNameC), nc);
    PutFixed(broker->m_szTel, sizeof(broker->m_szTel), tel);
    broker->m_nSeats = (int32_t)seats;
    int n = 0;
    for (long long s = 0; s < range; ++s) {
      char seat[16];
      // Seats are four characters padded with zeros, so 100 is stored and later looked up as
      // "0100". The copy leaves out the NUL, since a seat fills its field.
      snprintf(seat, sizeof(seat), "%04lld", cs + s);
      memcpy(broker->Seat(n++), seat, 4);
    }
    // Seats from CO are stored as written, without zero padding, and cut at four characters. They
    // follow the range because n carries on from the loop above.
    for (INT_PTR k = 0; k < further.GetSize(); ++k) PutFixed(broker->Seat(n++), 4, (LPCSTR)further[k]);
    // AddBroker takes ownership only when it returns 1; a refused block still belongs to this
    // method and must be freed here.
    if (!AddBroker(broker)) KqHKBroker::Free(broker);
  }
  return GetCount();
}

// A broker is refused when its Chinese name is already a key of the map, which keeps the first of
// two entries with the same name. One without a Chinese name is never refused as a duplicate.
// After a return of 1 the manager owns the block.
int CBrokerManager::AddBroker(KqHKBroker* broker) {
  if (broker == nullptr) return 0;
  const CString nc = FixedText(broker->m_szNameC, sizeof(broker->m_szNameC));
  KqHKBroker* held = nullptr;
  if (!nc.IsEmpty() && m_mapBroker.Lookup(nc, held)) return 0;
  m_ayBroker.Add(broker);
  if (!nc.IsEmpty()) m_mapBroker.SetAt(nc, broker);
  const CString ne = FixedText(broker->m_szNameE, sizeof(broker->m_szNameE));
  if (!ne.IsEmpty()) m_mapBroker.SetAt(ne, broker);
  // One map serves names and seats alike, and SetAt overwrites: a seat listed by two brokers leads
  // to the one added later.
  for (int i = 0; i < broker->m_nSeats; ++i) {
    const CString seat = FixedText(broker->Seat(i), 4);
    if (!seat.IsEmpty()) m_mapBroker.SetAt(seat, broker);
  }
  return 1;
}

// The pointer stays owned by the manager and becomes invalid with Clear. Keys must match in full,
// so a seat needs its leading zeros.
KqHKBroker* CBrokerManager::GetBroker(CString& key) {
  if (key.IsEmpty()) return nullptr;
  KqHKBroker* broker = nullptr;
  return m_mapBroker.Lookup(key, broker) ? broker : nullptr;
}

void CBrokerManager::Clear() {
  // The map only borrows the pointers that m_ayBroker owns. It is emptied first so that no key
  // refers to a freed broker.
  m_mapBroker.RemoveAll();
  for (INT_PTR i = 0; i < m_ayBroker.GetSize(); ++i) KqHKBroker::Free(m_ayBroker[i]);
  m_ayBroker.RemoveAll();
}

// ---- static data ----

int CKqHKStaticDataManager::Load(const char* path) {
  if (m_bLoaded) return 1;
  try {
    CString file = path != nullptr && *path != '\0' ? CString(path) : CKqFilePath::GetPath(4) + "hkstatic.dat";
    std::string native;
    FILE* f = kr::ResolvePath(file, &native) ? fopen(native.c_str(), "rb") : nullptr;
    if (f == nullptr) {
      ReportHK(2101, "打开港股静态文件失败");
      return 0;
    }
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    int32_t head[4];
    if (size < (long)sizeof(head) || fread(head, 1, sizeof(head), f) != sizeof(head)) {
      fclose(f);
      ReportHK(2108, "读港股静态文件头失败");
      return 0;
    }
    if (head[0] != kHKStaticMarker) {
      fclose(f);
      ReportHK(2114, "非法的港股静态文件");
      return 0;
    }
    // The count comes from the file: it must fit in what follows the header.
    const long room = (size - (long)sizeof(head)) / (long)sizeof(KqHKStaticIndex);
    if (head[3] < 0 || head[3] > room) {
      fclose(f);
      ReportHK(2127, "读港股静态文件记录索引失败");
      return 0;
    }
    KqHKStaticIndex* index = head[3] > 0 ? new (std::nothrow) KqHKStaticIndex[head[3]] : nullptr;
    if (head[3] > 0 && index == nullptr) {
      fclose(f);
      ReportHK(2121, "内存分配出错");
      return 0;
    }
    if (head[3] > 0 && fread(index, sizeof(KqHKStaticIndex), (size_t)head[3], f) != (size_t)head[3]) {
      delete[] index;
      fclose(f);
      ReportHK(2127, "读港股静态文件记录索引失败");
      return 0;
    }
    // The former index and file are given up only after the new index has been read in full, so
    // the error returns above leave the members untouched.
    FreeIndex();
    if (m_pFile != nullptr) fclose(m_pFile);
    m_pFile = f;
    m_lFileSize = size;
    m_pIndex = index;
    m_nIndex = head[3];
    // The map points into the m_pIndex array, so the two must be dropped together, as FreeIndex
    // does. When a code occurs twice, the later entry replaces the earlier one.
    for (int i = 0; i < m_nIndex; ++i) m_mapIndex.SetAt(m_pIndex[i].m_code.GetCode(), &m_pIndex[i]);
    m_bLoaded = 1;
    return 1;
  } catch (...) {
    ReportHK(2140, "读港股静态文件产生异常");
    return 0;
  }
}

// Both GetData methods come through here. buf and size describe a buffer that belongs to the
// caller; it is reused when the size fits exactly and replaced otherwise. After a failure buf may
// still be allocated, and the caller remains responsible for it.
bool CKqHKStaticDataManager::ReadRecord(const CodeInfo* code, char*& buf, long& size) {
  if (code == nullptr || m_pFile == nullptr) return false;
  KqHKStaticIndex* entry = nullptr;
  if (!m_mapIndex.Lookup(code->GetCode(), entry) || entry == nullptr) return false;
  const long offset = entry->m_lOffset, length = entry->m_lLength;
  // Offsets and lengths come from the file: the record must lie inside it.
  if (offset < 0 || length <= 0 || length > m_lFileSize || offset > m_lFileSize - length) return false;
  // The buffer is at least as large as KqHKStaticData, so a short record can be read through that
  // type, with zeros in the fields the file does not supply.
  const long room = length < (long)sizeof(KqHKStaticData) ? (long)sizeof(KqHKStaticData) : length;
  if (buf == nullptr || size != room) {
    delete[] buf;
    buf = new (std::nothrow) char[(size_t)room];
    size = buf != nullptr ? room : 0;
    if (buf == nullptr) return false;
  }
  memset(buf, 0, (size_t)room);
  if (fseek(m_pFile, offset, SEEK_SET) != 0 || fread(buf, 1, (size_t)length, m_pFile) != (size_t)length)
    return false;
  // The lot size is remembered only from a record that holds the complete structure; in a shorter
  // one m_lHand could be mere padding.
  if (length >= (long)sizeof(KqHKStaticData))
    m_mapHand.SetAt(code->GetCode(), reinterpret_cast<KqHKStaticData*>(buf)->m_lHand);
  return true;
}

// The result lies in m_pRecord, which the manager owns and reuses. The next call of this overload,
// or a GetHand that has to read the file, can overwrite or free it.
KqHKStaticData* CKqHKStaticDataManager::GetData(const CodeInfo* code) {
  if (!ReadRecord(code, m_pRecord, m_lRecordSize)) return nullptr;
  return reinterpret_cast<KqHKStaticData*>(m_pRecord);
}

// Unlike the other overload, this one gives the caller a buffer of its own, allocated as a char
// array, which later reads do not touch. On failure out is null and the partial buffer is freed
// here.
int CKqHKStaticDataManager::GetData(const CodeInfo* code, KqHKStaticData*& out) {
  out = nullptr;
  char* buf = nullptr;
  long size = 0;
  if (!ReadRecord(code, buf, size)) {
    delete[] buf;
    return 0;
  }
  out = reinterpret_cast<KqHKStaticData*>(buf);
  return 1;
}

// Looks in m_mapHand first and reads the record only on a miss, relying on ReadRecord to enter the
// lot as a side effect. An unknown code or a short record gives 1.
long CKqHKStaticDataManager::GetHand(const CodeInfo* code) {
  if (code == nullptr) return 1;
  long lot = 0;
  if (m_mapHand.Lookup(code->GetCode(), lot)) return lot;
  KqHKStaticData* rec = GetData(code);
  if (rec == nullptr || m_lRecordSize < (long)sizeof(KqHKStaticData)) return 1;
  return m_mapHand.Lookup(code->GetCode(), lot) ? lot : 1;
}

long CKqHKStaticDataManager::GetLength(const CodeInfo* code) {
  KqHKStaticIndex* entry = nullptr;
  if (code == nullptr || !m_mapIndex.Lookup(code->GetCode(), entry) || entry == nullptr) return 0;
  return entry->m_lLength > 0 ? entry->m_lLength : 0;
}

// Sets the lot that GetHand returns without reading the file. A later full read of the same record
// writes the file's value over it.
void CKqHKStaticDataManager::SetHand(const CodeInfo* code, long lot) {
  if (code != nullptr) m_mapHand.SetAt(code->GetCode(), lot);
}

void CKqHKStaticDataManager::FreeIndex() {
  // The map goes before the array, because its values point into that array.
  m_mapIndex.RemoveAll();
  delete[] m_pIndex;
  m_pIndex = nullptr;
  m_nIndex = 0;
}

void CKqHKStaticDataManager::TearDown() {
  FreeIndex();
  if (m_pFile != nullptr) fclose(m_pFile);
  m_pFile = nullptr;
  m_lFileSize = 0;
  delete[] m_pRecord;
  m_pRecord = nullptr;
  m_lRecordSize = 0;
  m_mapHand.RemoveAll();
  m_bLoaded = 0;
}

// ---- CStockManager statics ----

CBrokerManager* CStockManager::GetHKBrokerManager() {
  if (g_pBrokerManager == nullptr) {
    g_pBrokerManager = new CBrokerManager;
    g_pBrokerManager->ReadBrokerForFile(nullptr);
  }
  return g_pBrokerManager;
}

KqHKBroker* CStockManager::GetHKBroker(CString& key) { return GetHKBrokerManager()->GetBroker(key); }

// A non-zero destroy deletes the manager, so the next getter call creates one and reads the file
// anew. Zero only frees the brokers and keeps the object, so pointers to the manager stay valid.
// Either way earlier broker pointers become invalid.
void CStockManager::DelHKBrokerData(int destroy) {
  if (g_pBrokerManager == nullptr) return;
  if (destroy) {
    delete g_pBrokerManager;
    g_pBrokerManager = nullptr;
  } else {
    g_pBrokerManager->Clear();
  }
}

CKqHKStaticDataManager* CStockManager::GetHKStaticManager() {
  if (g_pHKStaticManager == nullptr) {
    g_pHKStaticManager = new CKqHKStaticDataManager;
    g_pHKStaticManager->Load(nullptr);
  }
  return g_pHKStaticManager;
}

KqHKStaticData* CStockManager::GetHKStaticData(const CodeInfo* ci) { return GetHKStaticManager()->GetData(ci); }

int CStockManager::GetHKStaticData(const CodeInfo* ci, KqHKStaticData*& out) {
  return GetHKStaticManager()->GetData(ci, out);
}

long CStockManager::GetHKHand(const CodeInfo* ci) { return GetHKStaticManager()->GetHand(ci); }

int CStockManager::SetHKHand(const CodeInfo* ci, long lot) {
  CKqHKStaticDataManager* manager = GetHKStaticManager();
  if (manager == nullptr) return 0;
  manager->SetHand(ci, lot);
  return 1;
}

// Zero drops the index alone; lots already in m_mapHand still answer GetHand. A non-zero value
// deletes the manager, and the next getter call loads the file again.
void CStockManager::DelHKStaticData(int destroy) {
  if (g_pHKStaticManager == nullptr) return;
  if (destroy) {
    delete g_pHKStaticManager;
    g_pHKStaticManager = nullptr;
  } else {
    g_pHKStaticManager->FreeIndex();
  }
}

// ---- real-time quote source ----

void CRealTimeDataSource::Empty() {
  memset(&m_stockInfo.m_stockCode, 0, sizeof(m_stockInfo.m_stockCode));
  memset(m_stockInfo.m_stockName, 0, sizeof(m_stockInfo.m_stockName));
  memset(m_stockInfo.m_pinyinCode, 0, sizeof(m_stockInfo.m_pinyinCode));
  m_stockInfo.m_prevClose = 0;
  m_stockInfo.m_fiveDayVolume = 0;
  memset(&m_quote, 0, sizeof(m_quote));
}

// Counts as empty when neither a latest price nor a previous close is set; the other fields are
// not consulted.
int CRealTimeDataSource::IsEmpty() const { return m_quote.m_lNew == 0 && m_stockInfo.m_prevClose == 0 ? 1 : 0; }

// Several ids lead to the same figure. Prices are stored as integers and divided by unit, so 12345
// with unit 1000 gives 12.345; volumes are divided by the lot. An unknown id or a figure that
// cannot be computed gives kFinanceNoValue.
ZetDrawData CRealTimeDataSource::GetDataByPos(int id, double unit) const {
  if (unit <= 0) unit = 1;
  // A quote without a lot size is counted in lots of 100, which also keeps the divisor from being
  // zero.
  const double lot = m_quote.m_lHand < 1 ? 100 : m_quote.m_lHand;
  const KqRealTimeQuote& q = m_quote;
  const double prev = m_stockInfo.m_prevClose;
  auto price = [&](int32_t p) { return (double)p / unit; };
  auto volume = [&](uint32_t v) { return (double)v / lot; };
  auto bidSum = [&] {
    double s = 0;
    for (const auto& l : q.m_bid) s += l.m_ulVolume;
    return s;
  };
  auto askSum = [&] {
    double s = 0;
    for (const auto& l : q.m_ask) s += l.m_ulVolume;
    return s;
  };
  double v = kFinanceNoValue;
  switch (id) {
    case 3: case 10059: v = price(m_stockInfo.m_prevClose); break;
    case 4: case 10048: v = price(q.m_lOpen); break;
    case 5: case 10053: v = price(q.m_lHigh); break;
    case 6: case 10054: v = price(q.m_lLow); break;
    case 7: case 10049: v = price(q.m_lNew); break;
    case 8: case 10051: v = volume(q.m_ulVolume); break;
    case 9: case 10052: v = volume(q.m_ulQuantity[0]); break;
    case 10: case 10067: v = q.m_fAmount / 10000.0; break;
    case 11: case 10069:
      if (q.m_ulVolume != 0) v = q.m_fAmount / (double)q.m_ulVolume;
      break;
    case 12: case 10050: v = (q.m_lNew - prev) / unit; break;
    case 13: case 10070:
      // Day range in percent of the previous close: high 1050, low 1000 and close 1000 give 5. No
      // unit is needed, since it would cancel out.
      if (prev != 0) v = ((double)q.m_lHigh - q.m_lLow) * 100 / prev;
      break;
    case 14: case 10057:
      if (prev != 0 && q.m_lNew != 0) v = (q.m_lNew - prev) * 100 / prev;
      break;
    case 15: case 10071: {
      const double a = bidSum(), b = askSum();
      // Surplus of bid over ask volume in percent of both: 300 against 100 gives 200 * 10000 / 400
      // / 100 = 50. Equal sums, including two empty sides, give no value.
      if (a + b != 0 && a != b) v = (a - b) * 10000 / (a + b) / 100;
      break;
    }
    case 16: case 10072: v = (bidSum() - askSum()) / lot; break;
    case 17: case 10060:
      // Volume so far is scaled up to a full day and set against m_fiveDayVolume: 600 traded, 240
      // minutes a day, 119 elapsed and 1000 as reference give 144000 / 120000 = 1.2. The added
      // minute keeps the divisor above zero at the open.
      if (m_stockInfo.m_fiveDayVolume != 0)
        v = (double)q.m_ulVolume * q.m_nDayMinutes /
            (((double)q.m_nTradedMinutes + 1) * (double)m_stockInfo.m_fiveDayVolume);
      break;
    case 18: case 10062: case 25: v = volume(q.m_bid[0].m_ulVolume); break;
    case 19: case 10064: case 31: v = volume(q.m_ask[0].m_ulVolume); break;
    case 20: case 28: case 10061: v = price(q.m_bid[0].m_lPrice); break;
    case 21: case 34: case 10063: v = price(q.m_ask[0].m_lPrice); break;
    case 22: case 10065: v = volume(q.m_ulQuantity[2]); break;
    case 23: case 10066: v = volume(q.m_ulQuantity[1]); break;
    case 26: v = volume(q.m_bid[1].m_ulVolume); break;
    case 27: v = volume(q.m_bid[2].m_ulVolume); break;
    case 32: v = volume(q.m_ask[1].m_ulVolume); break;
    case 33: v = volume(q.m_ask[2].m_ulVolume); break;
    case 29: v = price(q.m_bid[1].m_lPrice); break;
    case 30: v = price(q.m_bid[2].m_lPrice); break;
    case 35: v = price(q.m_ask[1].m_lPrice); break;
    case 36: v = price(q.m_ask[2].m_lPrice); break;
    case 37: case 10122: {
      const double c = q.m_dCapital;
      // A missing capital gives 0 here, not kFinanceNoValue as with the other figures that lack a
      // divisor.
      if (c == 0)
        v = 0;
      else
        v = c > 10000 ? q.m_ulVolume / (c / 10000) / 10000 : q.m_ulVolume / c / 10000;
      break;
    }
    case 38: case 10123: v = volume(m_stockInfo.m_fiveDayVolume); break;
    case 39: case 10124: {
      // The stored price is still multiplied by unit, so the earnings are brought to the same
      // scale: 5000 with unit 1000 and earnings of 0.5 gives 10.
      const double e = unit * q.m_dEarnings;
      if (e != 0 && q.m_lNew != 0) v = q.m_lNew / e;
      break;
    }
    default: break;
  }
  // Catches infinities and NaN from floating-point input, so callers have a single value to test
  // for.
  if (!std::isfinite(v)) v = kFinanceNoValue;
  ZetDrawData d;
  d.m_dData = v;
  return d;
}
