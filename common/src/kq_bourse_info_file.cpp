#include "KqBourseInfo.h"

#include <windows.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "kq_bourse_info_keys.h"
#include "kr/paths.h"
#include "sysbench_internal.h"

using kq_bourse::FieldKey;
using kq_bourse::LowerKey;

// ---- Market file ----

CString CKqBourseInfo::GetInitFileName(CString ext) const {
  CString s;
  s.Format("%s%i.%s", (LPCSTR)CKqFilePath::GetPath(19), (int)m_marketId, (LPCSTR)ext);
  return s;
}

CString CKqBourseInfo::GetFileName(CString ext) const {
  CString s;
  s.Format("%s%i.%s", (LPCSTR)CKqFilePath::GetPath(18), (int)m_marketId, (LPCSTR)ext);
  return s;
}

namespace {

bool ReadWholeFile(const CString& path, std::vector<unsigned char>* out) {
  CFile f;
  if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
  try {
    ULONGLONG len = f.GetLength();
    if (len > 0x40000000ull) return false;
    out->resize((size_t)len);
    UINT got = len > 0 ? f.Read(out->data(), (UINT)len) : 0;
    out->resize(got);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

int32_t ReadI32(const unsigned char* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}

}  // namespace

int CKqBourseInfo::LoadFromBytes(const unsigned char* data, size_t size, bool storedPinyin) {
  const int recSize = GetStructSize();
  CString why;
  int32_t n = 0;
  if (size <= 8 || size < (size_t)kMarketFileHeader) {
    why = "短文件";
  } else if (ReadI32(data) != kMarketFileVersion) {
    why = "版本不符";
  } else {
    n = ReadI32(data + 4 + sizeof(BourseInfo));
    if (n < 0 || n > 0xFFFF || (size - kMarketFileHeader) / recSize < (size_t)n) why = "记录不全";
  }
  if (!why.IsEmpty()) {
    CString text;
    text.Format("市场文件%s无效(%s)，未读入", (LPCSTR)GetInitFileName("int"), (LPCSTR)why);
    sysbench::ReportError("KqBourseInfo", __LINE__, text);
    return 0;
  }
  memcpy(static_cast<BourseInfo*>(this), data + 4, sizeof(BourseInfo));
  if (m_typeCount < 0 || m_typeCount > kMaxStockTypes) m_typeCount = kMaxStockTypes;
  if (AllocStock(n) == nullptr) return 1;
  ReserveIndexes(n);
  const unsigned char* p = data + kMarketFileHeader;
  for (int i = 0; i < n; ++i, p += recSize) {
    StockUserBlock tmp;
    memcpy(&tmp.m_stockCode, p + 4, 8);
    memcpy(tmp.m_stockName, p + 12, 16);
    memcpy(tmp.m_pinyinCode, p + 28, 16);
    tmp.m_prevClose = ReadI32(p + 44);
    memcpy(&tmp.m_fiveDayVolume, p + 48, 4);
    if (recSize == 84) memcpy(tmp.m_blockName, p + 52, 32);
    StockUserInfo* rec = OwnedRecord(FieldKey(tmp.m_stockCode));
    rec->Copy(&tmp);
    m_pStockList->SetAt(i, rec);
    if (storedPinyin) {
      char code[7], pinyin[17];
      const size_t codeLen = LowerKey(rec->m_stockCode.m_code, 6, code);
      const size_t pinyinLen = LowerKey(rec->m_pinyinCode, 16, pinyin);
      AddLoweredToFindMap(code, codeLen, pinyin, pinyinLen, (short)i);
    } else {
      IndexNameCombinations(rec, (short)i);
    }
  }
  return 1;
}

int CKqBourseInfo::ReadStockByFile() {
  std::vector<unsigned char> data;
  if (!ReadWholeFile(GetInitFileName("int"), &data)) return 0;
  return LoadFromBytes(data.data(), data.size(), false);
}

int CKqBourseInfo::ReadStockByFile2() {
  std::vector<unsigned char> data;
  if (!ReadWholeFile(GetInitFileName("int"), &data)) return 0;
  return LoadFromBytes(data.data(), data.size(), true);
}

namespace {

// One market-file record of rec, laid out at r.
inline void PutFileRecord(unsigned char* r, const StockUserInfo* rec, int recSize) {
  memset(r, 0, 4);
  memcpy(r + 4, &rec->m_stockCode, 8);
  memcpy(r + 12, rec->m_stockName, 16);
  memcpy(r + 28, rec->m_pinyinCode, 16);
  memcpy(r + 44, &rec->m_prevClose, 4);
  memcpy(r + 48, &rec->m_fiveDayVolume, 4);
  if (recSize == 84) {
    if (auto* block = dynamic_cast<const StockUserBlock*>(rec)) {
      memcpy(r + 52, block->m_blockName, 32);
    } else {
      memset(r + 52, 0, 32);
    }
  }
}

inline uint64_t Word64(const unsigned char* p) {
  uint64_t v;
  memcpy(&v, p, 8);
  return v;
}

inline uint32_t Word32(const unsigned char* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

inline bool SameFileRecord(const unsigned char* r, const StockUserInfo* rec, int recSize) {
  if (recSize != 52) {
    unsigned char mine[84];
    PutFileRecord(mine, rec, recSize);
    return memcmp(mine, r, (size_t)recSize) == 0;
  }
  // Word by word, each straight from both places: no copy through the stack between them.
  const auto* code = reinterpret_cast<const unsigned char*>(&rec->m_stockCode);
  const auto* name = reinterpret_cast<const unsigned char*>(rec->m_stockName);
  const auto* pinyin = reinterpret_cast<const unsigned char*>(rec->m_pinyinCode);
  return Word32(r) == 0 && Word64(r + 4) == Word64(code) && Word64(r + 12) == Word64(name) &&
         Word64(r + 20) == Word64(name + 8) && Word64(r + 28) == Word64(pinyin) &&
         Word64(r + 36) == Word64(pinyin + 8) && (int32_t)Word32(r + 44) == rec->m_prevClose &&
         Word32(r + 48) == rec->m_fiveDayVolume;
}

// The description as the file keeps it: the server's kinds only. The menu ids and the
// classes the client adds after the last kind are worked out again after every read and
// every table, so a file written before them and one written after hold the same bytes
// (a table sent twice would otherwise rewrite the file with the derived part).
void FileDescription(const BourseInfo& market, BourseInfo* out) {
  memcpy(out, &market, sizeof(BourseInfo));  // padding too: the bytes are compared
  memset(out->m_menuIds, 0, sizeof(out->m_menuIds));
  for (int i = std::clamp<int>(market.m_typeCount, 0, kMaxStockTypes); i < kMaxStockTypes; ++i) {
    memset(&out->m_types[i], 0, sizeof(out->m_types[i]));
    memset(out->m_typeNames[i], 0, sizeof(out->m_typeNames[i]));
  }
}

}  // namespace

bool CKqBourseInfo::SavedFileHolds(StockUserInfo* const* list, int listed, int recSize, bool recordsUnchanged) const {
  // The bytes are the ones this market wrote last: their version, count and length are its
  // own, so only the description and the records can differ from what it would write now.
  const std::vector<unsigned char>& saved = m_savedFile;
  BourseInfo description;
  FileDescription(*this, &description);
  if (memcmp(saved.data() + 4, &description, sizeof(BourseInfo)) != 0) return false;
  if (recordsUnchanged) return true;
  const int count = (int)((saved.size() - kMarketFileHeader) / (size_t)recSize);
  const unsigned char* r = saved.data() + kMarketFileHeader;
  int n = 0;
  for (int i = 0; i < listed; ++i) {
    const StockUserInfo* rec = list[i];
    if (rec == nullptr) continue;
    if (n == count || !SameFileRecord(r, rec, recSize)) return false;
    r += recSize;
    ++n;
  }
  return n == count;
}

int CKqBourseInfo::SaveStockToFile() {
  const int recSize = GetStructSize();
  const int listed = m_pStockList != nullptr ? (int)std::min<INT_PTR>(m_nStockCount, m_pStockList->GetSize()) : 0;
  StockUserInfo* const* list = listed > 0 ? m_pStockList->GetData() : nullptr;
  const CString path = GetInitFileName("int");
  // The server sends the same table at every connect: a file that is still the one this
  // market wrote, holding these very bytes, is left as it is.
  if (!m_savedFile.empty() && path == m_savedPath) {
    SavedFileStamp now;
    if (StampOfNative(m_savedNative, &now) && now == m_savedStamp &&
        SavedFileHolds(list, listed, recSize, m_savedGeneration == Generation())) {
      m_savedGeneration = Generation();
      return m_pStockList != nullptr ? 1 : 0;
    }
  }
  m_savedFile.clear();
  // One buffer for the whole file, each record written in place: one write a market. The
  // buffer stays with the thread, so saving market after market touches no new pages.
  thread_local std::vector<unsigned char> buffer;
  std::vector<unsigned char>& out = buffer;
  out.resize(kMarketFileHeader + (size_t)recSize * (size_t)std::max(listed, 0));
  const int32_t version = kMarketFileVersion;
  memcpy(out.data(), &version, 4);
  BourseInfo description;
  FileDescription(*this, &description);
  memcpy(out.data() + 4, &description, sizeof(BourseInfo));
  int32_t n = 0;
  unsigned char* r = out.data() + kMarketFileHeader;
  for (int i = 0; i < listed; ++i) {
    if (list[i] == nullptr) continue;
    PutFileRecord(r, list[i], recSize);
    r += recSize;
    ++n;
  }
  out.resize(kMarketFileHeader + (size_t)recSize * (size_t)n);
  memcpy(out.data() + 4 + sizeof(BourseInfo), &n, 4);
  // Replaced whole, so a failed write or a killed client never leaves a half-written market
  // file behind.
  std::string native;
  if (!kr::ResolvePath(path, &native) ||
      !kr::WriteFileAtomically(native, std::string(reinterpret_cast<const char*>(out.data()), out.size())))
    return 0;
  if (!native.empty() && StampOfNative(native, &m_savedStamp)) {
    m_savedPath = path;
    m_savedNative = native;
    m_savedFile.swap(out);
    m_savedGeneration = Generation();
  }
  return m_pStockList != nullptr ? 1 : 0;
}

bool CKqBourseInfo::StampOfNative(const std::string& native, SavedFileStamp* stamp) {
  struct stat st;
  if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp->device = (uint64_t)st.st_dev;
  stamp->inode = (uint64_t)st.st_ino;
  stamp->size = (uint64_t)st.st_size;
  stamp->modified = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

int CKqBourseInfo::CheckFileName() {
  const CString path = GetFileName("fen");
  std::vector<unsigned char> data;
  if (!ReadWholeFile(path, &data)) return 1;
  const uint32_t date = data.size() >= 16 ? (uint32_t)ReadI32(data.data() + 4) : 0;
  if (date != m_date) DeleteFile(path);
  return 1;
}
