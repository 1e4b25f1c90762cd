#include "kr/civil_days.h"
#include "datavault/KqDisk.h"
#include "datavault/KqDiskFile.h"

#include <kr/paths.h>

#include "KqFilePath.h"
#include "StockManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {
// The data layer runs on the user-interface thread only, like its callers.
std::atomic<int> g_live{0};  // a selection run's workers make theirs on their own threads
std::atomic<bool> g_shared{false};  // set by every maker, on whichever thread

constexpr int kDay = 16, kFive = 48, kOne = 192, kTrendHistory = 772;

// Paths are built with the Windows separator the folder functions use; the file system
// here wants '/' (and a GBK trail byte 0x5C is no separator).
std::string NativePath(const CString& path) {
  std::string s;
  if (!kr::ResolvePath(path, &s)) s = path.GetString();
  return s;
}

const KqDiskDayParam* ParamOf(const void* request, const void* param) {
  if (param != nullptr) return static_cast<const KqDiskDayParam*>(param);
  // A request carries its parameters from offset 20.
  if (request != nullptr)
    return reinterpret_cast<const KqDiskDayParam*>(static_cast<const unsigned char*>(request) + 20);
  return nullptr;
}

// Minute keys are (year - 1990) x 10^8 + MMDDhhmm; the trading day is the key without hhmm.
uint32_t DayOfMinuteKey(uint32_t key) { return key / 10000; }

// Days since 1970-01-01 of a YYYYMMDD date (proleptic Gregorian).
long DaysOf(uint32_t ymd) {
  return (long)kr::DaysFromCivil(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

// The Monday-based week of a day date: weeks run Monday to Sunday, as trading weeks do.
long WeekOf(uint32_t ymd) {
  // 1970-01-01 was a Thursday: shift so that each group starts on a Monday.
  long days = DaysOf(ymd) + 3;
  return days >= 0 ? days / 7 : (days - 6) / 7;
}

template <class T>
T Saturate(int64_t v) {
  const int64_t lo = (int64_t)std::numeric_limits<T>::min(), hi = (int64_t)std::numeric_limits<T>::max();
  return (T)std::clamp(v, lo, hi);
}

// One bar of a group: first open, extreme high and low, last close, time and holding, summed
// amount and volume; flags of every bar kept, the first mark chain kept.
void Fold(StockDay& into, const StockDay& bar, bool first) {
  if (first) {
    into = bar;
    return;
  }
  into.m_lDate = bar.m_lDate;
  into.m_lMaxPrice = std::max(into.m_lMaxPrice, bar.m_lMaxPrice);
  into.m_lMinPrice = into.m_lMinPrice <= 0 ? bar.m_lMinPrice
                     : bar.m_lMinPrice <= 0 ? into.m_lMinPrice
                                            : std::min(into.m_lMinPrice, bar.m_lMinPrice);
  into.m_lClosePrice = bar.m_lClosePrice;
  into.m_lMoney = Saturate<int32_t>((int64_t)into.m_lMoney + bar.m_lMoney);
  into.m_lTotal = Saturate<uint32_t>((int64_t)into.m_lTotal + bar.m_lTotal);
  into.m_lNationalDebtRatio = bar.m_lNationalDebtRatio;
  into.m_nMark |= bar.m_nMark;
  if (into.m_nMarkId == 0) into.m_nMarkId = bar.m_nMarkId;
}

// The whole file replaced at once: a reader or a killed client meets the old bars or the new.
bool WriteAll(const std::string& path, const std::vector<StockDay>& bars) {
  const char* bytes = reinterpret_cast<const char*>(bars.data());
  return kr::WriteFileAtomically(path, bars.empty() ? std::string() : std::string(bytes, bars.size() * sizeof(StockDay)));
}

CKqDisk::FinanceSource g_financeSource = nullptr;
}  // namespace

CKqDisk::CKqDisk() {
  ++g_live;
  g_shared = true;
}

CKqDisk::~CKqDisk() { --g_live; }

int CKqDisk::Delete() {
  if (g_live > 0) return 0;
  g_shared = false;
  return 1;
}

int CKqDisk::GetLiveCount() { return g_live; }
int CKqDisk::IsShared() { return g_shared ? 1 : 0; }

CString CKqDisk::GetDayOfPath(const CodeInfo* code, int period, int mode, const char* folder) {
  (void)mode;  // one place per instrument and period, whoever asks
  if (code == nullptr) return CString();
  const char* ext = period == kDay ? "day" : period == kFive ? "5mn" : period == kOne ? "1mn"
                    : period == kTrendHistory ? "his" : nullptr;
  CString name = code->GetCode();
  if (ext == nullptr || name.IsEmpty()) return CString();
  CString dir = folder != nullptr && folder[0] != '\0' ? CString(folder) : CKqFilePath::GetPath(21);
  if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '\\' && dir[dir.GetLength() - 1] != '/') dir += '\\';
  CString file;
  file.Format("%04X%s.%s", (unsigned)(uint16_t)code->m_marketType, name.GetString(), ext);
  return dir + file;
}

CKqDiskFile* CKqDisk::GetFile(const char* path, int mode) {
  if (path == nullptr || *path == '\0' || (mode != 0 && mode != 1)) return nullptr;
  const std::string file = NativePath(path);
  std::error_code ec;
  if (mode == 0) {
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return nullptr;
    if (std::filesystem::is_directory(file, ec)) return nullptr;
    return new CKqDiskFile(file, std::string(), true);
  }
  // A market data file is read whole; one past this size is none the programs wrote.
  constexpr uintmax_t kLimit = 1u << 30;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > kLimit) return nullptr;
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::string content((size_t)size, '\0');
  if (size > 0 && !in.read(content.data(), (std::streamsize)size)) return nullptr;
  return new CKqDiskFile(file, std::move(content), false);
}

bool CKqDisk::ReadBarFile(const CString& path, CArray<StockDay, StockDay&>& bars, bool* damaged) {
  return ReadNativeBarFile(NativePath(path).c_str(), bars, damaged);
}

bool CKqDisk::ReadNativeBarFile(const char* native, CArray<StockDay, StockDay&>& bars, bool* damaged) {
  return ReadBarFileAt(AT_FDCWD, native, bars, damaged);
}

bool CKqDisk::ReadBarFileAt(int folder, const char* name, CArray<StockDay, StockDay&>& bars, bool* damaged) {
  if (damaged != nullptr) *damaged = false;
  const int fd = name != nullptr ? ::openat(folder, name, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    bars.RemoveAll();
    return false;
  }
  auto none = [&] {
    ::close(fd);
    bars.RemoveAll();
    return false;
  };
  auto bad = [&] {
    none();
    if (damaged != nullptr) *damaged = true;
    return false;
  };
  // One read without asking the file's size first (a call of its own per file): into the
  // bars the array holds (a caller reading file after file keeps the last one's) and past
  // them into a spare block. Only a file that fills both is asked for its size and kind.
  char spare[16384];
  const size_t kept = (size_t)bars.GetSize() * sizeof(StockDay);
  iovec parts[2] = {{bars.GetData(), kept}, {spare, sizeof spare}};
  const int first = kept > 0 ? 0 : 1;
  ssize_t got;
  do got = ::readv(fd, parts + first, 2 - first);
  while (got < 0 && errno == EINTR);
  if (got < 0) return errno == EISDIR ? none() : bad();
  size_t size = (size_t)got;
  const size_t room = kept + sizeof spare;
  // A file gives less than asked only at its end; what fills the room (a longer file, or a
  // device) is asked what it is.
  const bool whole = size < room;
  INT_PTR n = 0;
  if (whole) {
    if (size % sizeof(StockDay) != 0) return bad();
    n = (INT_PTR)(size / sizeof(StockDay));
  } else {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return none();
    if (st.st_size < (off_t)size || st.st_size % (off_t)sizeof(StockDay) != 0) return bad();
    n = (INT_PTR)(st.st_size / (off_t)sizeof(StockDay));
    if (n > INT_MAX / (INT_PTR)sizeof(StockDay)) return bad();
  }
  // The bytes past the kept bars went to the spare block: they join the array here.
  bars.SetSize(n);
  char* at = reinterpret_cast<char*>(bars.GetData());
  if (size > kept) std::memcpy(at + kept, spare, std::min(size, room) - kept);
  for (size_t left = (size_t)n * sizeof(StockDay) - size; left > 0;) {
    const ssize_t more = ::read(fd, at + size, left);
    if (more < 0 && errno == EINTR) continue;
    if (more <= 0) return bad();
    size += (size_t)more;
    left -= (size_t)more;
  }
  ::close(fd);
  StockDay* day = bars.GetData();
  for (INT_PTR i = 0; i < n; ++i) {
    // A mark id belongs to a live pool of one run; on disk it means nothing.
    day[i].m_nMarkId = 0;
    if (i > 0 && (uint32_t)day[i].m_lDate <= (uint32_t)day[i - 1].m_lDate) {
      bars.RemoveAll();
      if (damaged != nullptr) *damaged = true;
      return false;
    }
  }
  return true;
}

const KqDayDataRet* CKqDisk::GetDayData(const void* request, const void* param, int mode, int reserved) {
  (void)mode;
  (void)reserved;
  m_ayRead.RemoveAll();
  m_ret = KqDayDataRet{};
  const KqDiskDayParam* p = ParamOf(request, param);
  if (p == nullptr) return nullptr;
  CodeInfo code = p->m_ciCode;
  CString path = GetDayOfPath(&code, p->m_nUnit, 0, nullptr);
  if (path.IsEmpty()) return nullptr;
  CArray<StockDay, StockDay&> all;
  if (!ReadBarFile(path, all)) return nullptr;
  const INT_PTR n = all.GetSize();
  const INT_PTR skip = p->m_lBeginPos > 0 ? p->m_lBeginPos : 0;
  if (skip >= n) return nullptr;
  const INT_PTR end = n - skip;
  const INT_PTR want = p->m_nCount > 0 ? std::min<INT_PTR>(p->m_nCount, end) : end;
  m_ayRead.SetSize(want);
  std::memcpy(m_ayRead.GetData(), all.GetData() + (end - want), (size_t)want * sizeof(StockDay));
  m_ret.m_pData = m_ayRead.GetData();
  m_ret.m_nSize = (int)want;
  return &m_ret;
}

KqDayDataRet* CKqDisk::MakePeriodData(const StockDay* bars, int count, const void* param, int flag, long exStyle) {
  const KqDiskDayParam* p = ParamOf(nullptr, param);
  if (bars == nullptr || count <= 0 || p == nullptr) return nullptr;
  std::vector<StockDay> src(bars, bars + count);
  const long style = exStyle & (kChuQuanForward | kChuQuanBackward);
  if (flag == 1 && style != 0) {
    CodeInfo code = p->m_ciCode;
    CChuQuanArray events;
    if (CStockManager::GetChuQuanData(&code, events) > 0) {
      const long unit = CStockManager::GetStockPriceUnit(&code);
      for (StockDay& b : src) CStockManager::CalcChuQuanMark(b, events, style, unit, nullptr, 0);
    }
  }
  const int n = std::max<int>(1, p->m_nPeriodNum);
  const bool day = p->m_nUnit == kDay;
  std::vector<StockDay> out;
  out.reserve(n > 1 ? src.size() / (size_t)n + 2 : src.size());
  long lastGroup = 0;
  int inGroup = 0;
  for (size_t i = 0; i < src.size(); ++i) {
    const uint32_t key = (uint32_t)src[i].m_lDate;
    bool fresh;
    if (n == 1) {
      fresh = true;
    } else if (day && (n == 7 || n == 30)) {
      // Calendar weeks and months, whatever bars the week or month holds.
      long group = n == 7 ? WeekOf(key) : (long)(key / 100);
      fresh = i == 0 || group != lastGroup;
      lastGroup = group;
    } else if (day) {
      fresh = inGroup == 0 || inGroup >= n;
    } else {
      // Minute multiples start again at each trading day's first bar.
      long group = (long)DayOfMinuteKey(key);
      fresh = i == 0 || group != lastGroup || inGroup >= n;
      if (group != lastGroup) inGroup = 0;
      lastGroup = group;
    }
    if (fresh) {
      out.emplace_back();
      Fold(out.back(), src[i], true);
      inGroup = 1;
    } else {
      Fold(out.back(), src[i], false);
      ++inGroup;
    }
  }
  auto* ret = new KqDayDataRet;
  ret->m_nSize = (int)out.size();
  ret->m_pData = new StockDay[out.size()];
  std::memcpy(ret->m_pData, out.data(), out.size() * sizeof(StockDay));
  return ret;
}

int CKqDisk::GetLastGroupBegin(const StockDay* bars, int count, const void* param) {
  const KqDiskDayParam* p = ParamOf(nullptr, param);
  if (bars == nullptr || count <= 0 || p == nullptr) return 0;
  const int n = std::max<int>(1, p->m_nPeriodNum);
  if (n == 1) return count - 1;
  const bool day = p->m_nUnit == kDay;
  if (day && n != 7 && n != 30) return count - 1 - (count - 1) % n;  // groups from the oldest bar
  const uint32_t lastKey = (uint32_t)bars[count - 1].m_lDate;
  auto groupOf = [&](uint32_t key) -> long {
    return day ? (n == 7 ? WeekOf(key) : (long)(key / 100)) : (long)DayOfMinuteKey(key);
  };
  const long last = groupOf(lastKey);
  int begin = count - 1;
  while (begin > 0 && groupOf((uint32_t)bars[begin - 1].m_lDate) == last) --begin;
  if (day) return begin;
  // Within the trading day, groups of n from its first bar.
  const int inDay = count - begin;
  return begin + (inDay - 1) / n * n;
}

void CKqDisk::FreeDayData(KqDayDataRet* data) {
  if (data == nullptr) return;
  delete[] data->m_pData;
  delete data;
}

int CKqDisk::GetChuQuanData(const CodeInfo* code, CChuQuanArray& list) {
  if (code == nullptr) return 0;
  return CStockManager::GetChuQuanData(code, list);
}

int CKqDisk::WriteDayDataNew(const void* record, const StockDay* bars, int count) {
  if (record == nullptr || bars == nullptr || count <= 0) return -1;
  const auto* p = static_cast<const KqDiskDayParam*>(record);
  CodeInfo code;
  std::memcpy(&code, static_cast<const unsigned char*>(record) + sizeof(KqDiskDayParam), sizeof code);
  const CString path = GetDayOfPath(&code, p->m_nUnit, 0, nullptr);
  if (path.IsEmpty()) return -1;
  const std::string file = NativePath(path);

  CArray<StockDay, StockDay&> old;
  bool damaged = false;
  ReadBarFile(path, old, &damaged);
  std::error_code ec;
  if (damaged) {
    // Kept for whoever wants to look at it; the new bars start a clean file.
    std::filesystem::rename(file, file + ".bad", ec);
    if (ec) return -1;
  }
  std::map<uint32_t, StockDay> merged;
  for (INT_PTR i = 0; i < old.GetSize(); ++i) merged[(uint32_t)old[i].m_lDate] = old[i];
  for (int i = 0; i < count; ++i) {
    if (bars[i].m_lDate == 0) continue;
    StockDay b = bars[i];
    // Marks and flags belong to a page's run; the file keeps the trading data only.
    b.m_nMark = 0;
    b.m_nReserved = 0;
    b.m_nMarkId = 0;
    merged[(uint32_t)b.m_lDate] = b;
  }
  std::vector<StockDay> all;
  all.reserve(merged.size());
  for (auto& [key, bar] : merged) all.push_back(bar);
  if (!WriteAll(file, all)) return -1;
  return (int)all.size();
}

HisFinanceData* CKqDisk::GetFinaceData(const CodeInfo* pCode, int) {
  return pCode && g_financeSource ? g_financeSource(pCode) : nullptr;
}

void CKqDisk::SetFinanceSource(FinanceSource pfnSource) { g_financeSource = pfnSource; }

CString CKqDisk::GetRealtimeInfoTypeName(int) { return CString(); }
