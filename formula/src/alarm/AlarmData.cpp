/*
 * Turns alerts and fired alerts into bytes and back, and moves those bytes to and from disk.
 * Writing goes from a list through ArchiveBytes, where each record serializes itself into a memory
 * archive, and then to WriteWhole. Reading takes the bytes from ReadWhole to ReadRecords, which
 * makes one record at a time and appends it to the caller's list. An alert owns its two conditions
 * but only points at its stocks, which the host looks up again by code on loading. The calculation
 * period is one global that travels inside each alert record.
 */
#include "alarm/AlarmData.h"

#include <KqFilePath.h>
#include <MarketRecords.h>
#include <kr/paths.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "select/SelectRequest.h"
#include "select/UnionFile.h"

int g_nAlarmCalcPeriod = 5;
BOOL g_bAlarmRunning = FALSE;

namespace {
constexpr WPARAM kHostStock = 19;
constexpr int kSettingsFolder = 4;
// 64 << 20 is 67,108,864 bytes. ReadWhole refuses a larger file before it allocates a buffer.
constexpr std::streamoff kLargestFile = 64 << 20;
}  // namespace

CAdvancedAlarmData::CAdvancedAlarmData() : m_strSound(formulary::alarm::DefaultSoundPath()) {}

CAdvancedAlarmData::~CAdvancedAlarmData() { Free(); }

// Handing in the pointer already held must not free it, hence the comparison before the delete.
// m_nKind is not touched, so the caller sets the kind itself.
BOOL CAdvancedAlarmData::SetSingle(SingleSelCondition* condition) {
  if (!condition) return FALSE;
  if (condition != m_pSingle) delete m_pSingle;
  m_pSingle = condition;
  return TRUE;
}

BOOL CAdvancedAlarmData::SetUnion(UnionSelCondition* condition) {
  if (!condition) return FALSE;
  if (condition != m_pUnion) delete m_pUnion;
  m_pUnion = condition;
  return TRUE;
}

// Only the pointers are copied. The alert doesn't own its stocks, and Free drops them without
// deleting.
void CAdvancedAlarmData::CopyStocksTo(CArray<StockUserInfo*, StockUserInfo*>& out) const { out.Copy(m_ayStock); }

void CAdvancedAlarmData::CopyStocksFrom(const CArray<StockUserInfo*, StockUserInfo*>& from) { m_ayStock.Copy(from); }

void CAdvancedAlarmData::Free() {
  delete m_pSingle;
  m_pSingle = nullptr;
  delete m_pUnion;
  m_pUnion = nullptr;
  m_ayStock.RemoveAll();
}

CString CAdvancedAlarmData::TypeText() const {
  if (m_nKind == ALARM_KIND_SINGLE && m_pSingle) return m_pSingle->m_strExp;
  if (m_pUnion) return "组合条件";
  return "不可知的类型";
}

// The order and width of the fields are the file format, and nothing in a record marks its version
// or length. The storing and the loading half must therefore change together.
void CAdvancedAlarmData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCString(m_strName);
    ar.WriteCString(m_strBlock);
    ar << m_nFlags;
    ar << static_cast<int32_t>(g_nAlarmCalcPeriod);
    ar << m_nAlarmCount;
    ar.WriteCString(m_strSound);
    ar << static_cast<int32_t>(m_ayStock.GetSize());
    for (INT_PTR i = 0; i < m_ayStock.GetSize(); ++i) {
      const StockUserInfo* s = m_ayStock[i];
      // A null stock is still written, as an empty code with market 0, so that the number of
      // entries matches the count before them.
      ar.WriteCString(s ? s->m_stockCode.GetCode() : CString());
      ar << static_cast<WORD>(s ? s->m_stockCode.m_marketType : 0);
    }
    ar << m_nKind;
    // Only the condition that matches m_nKind is saved. The other one, if set, is not written.
    const bool has = m_nKind == ALARM_KIND_SINGLE ? m_pSingle != nullptr : m_pUnion != nullptr;
    ar << static_cast<int32_t>(has ? 1 : 0);
    if (has) {
      if (m_nKind == ALARM_KIND_SINGLE) m_pSingle->Serialize(ar);
      else m_pUnion->Serialize(ar);
    }
    return;
  }
  int32_t period = 0, count = 0, flag = 0;
  ar.ReadCString(m_strName);
  ar.ReadCString(m_strBlock);
  ar >> m_nFlags >> period >> m_nAlarmCount;
  g_nAlarmCalcPeriod = period;
  ar.ReadCString(m_strSound);
  ar >> count;
  // Each stock is read as it comes: a damaged count ends with the file's bytes.
  for (int32_t i = 0; i < count; ++i) {
    CString code;
    WORD market = 0;
    ar.ReadCString(code);
    ar >> market;
    CodeInfo key{};
    key.m_marketType = static_cast<short>(market);
    // The key starts zeroed, so a short code is padded with zeros. A code longer than the field is
    // cut to its size, without a terminator.
    std::memcpy(key.m_code, code.GetString(), std::min<size_t>(sizeof key.m_code, code.GetLength()));
    // A stock the host doesn't know is dropped, so the loaded list can be shorter than count.
    // Stocks are appended, and ReadRecords passes in a fresh alert for each record.
    auto* stock = reinterpret_cast<StockUserInfo*>(formulary::select::AskHost(kHostStock, reinterpret_cast<LPARAM>(&key)));
    if (stock) m_ayStock.Add(stock);
  }
  ar >> m_nKind >> flag;
  if (flag != 1) return;
  if (m_nKind == ALARM_KIND_SINGLE) {
    // A condition already there is filled in place, and a new one is made only when there is none.
    if (!m_pSingle) m_pSingle = new SingleSelCondition;
    m_pSingle->Serialize(ar);
  } else {
    if (!m_pUnion) m_pUnion = new UnionSelCondition;
    m_pUnion->Serialize(ar);
  }
}

namespace formulary::alarm {

namespace {

// Every failure gives an empty vector: an unresolved path, a file that won't open, one that is
// empty or too large, or a short read. ReadRecords takes that as no records.
std::vector<unsigned char> ReadWhole(const CString& path) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return {};
  std::ifstream in(native, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 when it fails, which the first test catches as well.
  if (size <= 0 || size > kLargestFile) return {};
  in.seekg(0);
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

template <typename Fill>
std::vector<unsigned char> ArchiveBytes(Fill fill) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    fill(ar);
    // The archive buffers its output, so it must be closed before the length of the file is taken,
    // or the last bytes would be missing.
    ar.Close();
  }
  const auto size = static_cast<size_t>(file.GetLength());
  std::vector<unsigned char> bytes(size);
  // Writing leaves the position at the end, so without this the read would return nothing.
  file.SeekToBegin();
  if (size) file.Read(bytes.data(), static_cast<UINT>(size));
  return bytes;
}

bool WriteWhole(const CString& path, const std::vector<unsigned char>& bytes) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  return kr::WriteFileAtomically(native, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

CString ConditionFilePath() { return CKqFilePath::GetPath(kSettingsFolder) + "AlarmCondition.dat"; }
CString ResultFilePath() { return CKqFilePath::GetPath(kSettingsFolder) + "AlarmInfo.dat"; }
CString DefaultSoundPath() { return CKqFilePath::GetPath(kSettingsFolder) + "AlarmSound.wav"; }

// Reads a head (false: nothing follows), then a count of records, each made and read in
// turn; an archive error ends the load and keeps the records before it.
template <typename Record, typename List, typename Head>
int ReadRecords(const std::vector<unsigned char>& bytes, List& list, Head head) {
  if (bytes.empty()) return 0;
  // CMemFile works on a writable buffer that it doesn't own. The copy keeps the const input
  // untouched and is declared first so that it outlives the file.
  std::vector<unsigned char> copy(bytes);
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  int read = 0;
  try {
    CArchive ar(&file, CArchive::load);
    if (!head(ar)) return 0;
    int32_t count = 0;
    ar >> count;
    // Each record is read as it comes: a damaged count ends with the file's bytes.
    for (int32_t i = 0; i < count; ++i) {
      // The record is held here until it has been read in full. If Serialize throws, the half-read
      // record is freed and never reaches the list.
      auto record = std::make_unique<Record>();
      record->Serialize(ar);
      list.Add(record.release());
      ++read;
    }
  } catch (CException* e) {
    // MFC throws its exceptions as pointers, and the catcher has to free them. If the count says 5
    // and the bytes end within the third record, the list keeps two and 2 is returned.
    e->Delete();
  }
  return read;
}

int ReadConditionBytes(const std::vector<unsigned char>& bytes, AlarmList& list) {
  return ReadRecords<CAdvancedAlarmData>(bytes, list, [](CArchive&) { return true; });
}

std::vector<unsigned char> ConditionBytes(const AlarmList& list) {
  return ArchiveBytes([&](CArchive& ar) {
    ar << static_cast<int32_t>(list.GetSize());
    for (INT_PTR i = 0; i < list.GetSize(); ++i) list[i]->Serialize(ar);
  });
}

int ReadConditionFile(const CString& path, AlarmList& list) { return ReadConditionBytes(ReadWhole(path), list); }

bool WriteConditionFile(const CString& path, const AlarmList& list) { return WriteWhole(path, ConditionBytes(list)); }

int ReadResultBytes(const std::vector<unsigned char>& bytes, WORD& options, ResultList& results) {
  return ReadRecords<AlarmDisplayData>(bytes, results, [&](CArchive& ar) {
    WORD word = 0;
    ar >> word;
    // The options are set before any record is read, so they hold even when the records turn out
    // damaged. If the word itself can't be read, the caller's value stays.
    options = word;
    return (options & ALARM_OPT_SAVE_RESULTS) != 0;
  });
}

std::vector<unsigned char> ResultBytes(WORD options, const ResultList& results) {
  return ArchiveBytes([&](CArchive& ar) {
    ar << options;
    // Without the flag the file is just the two-byte option word, and ReadResultBytes stops at the
    // same place.
    if (!(options & ALARM_OPT_SAVE_RESULTS)) return;
    ar << static_cast<int32_t>(results.GetSize());
    for (INT_PTR i = 0; i < results.GetSize(); ++i) results[i]->Serialize(ar);
  });
}

int ReadResultFile(const CString& path, WORD& options, ResultList& results) {
  return ReadResultBytes(ReadWhole(path), options, results);
}

bool WriteResultFile(const CString& path, WORD options, const ResultList& results) {
  return WriteWhole(path, ResultBytes(options, results));
}

void FreeAlarms(AlarmList& list) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
  list.RemoveAll();
}

void FreeResults(ResultList& results) {
  for (INT_PTR i = 0; i < results.GetSize(); ++i) {
    // The engine's extra pointer was copied, never owned.
    results[i]->m_pExtra = nullptr;
    delete results[i];
  }
  results.RemoveAll();
}

CString DescribeUnionCondition(const UnionSelCondition* condition) { return select::DescribeUnion(condition); }

}  // namespace formulary::alarm
