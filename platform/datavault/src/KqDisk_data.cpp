// The data management jobs: a build writes the bars of the chosen instruments into one ZIP
// of bar files, an install puts such an archive, a bar file, a folder of bar files or a
// finance file back into the local store.
#include <SysbenchMessages.h>

#include "BlockRecords.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "StockManager.h"
#include "basekit/zip.h"
#include "datavault/KqDisk.h"
#include "datavault/KqDiskData.h"

#include <kr/paths.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace datavault {
namespace {

constexpr int kDayUnit = 16, kFiveUnit = 48, kOneUnit = 192;
constexpr uint32_t kBarSize = sizeof(StockDay);
// Finance files: an 8-byte head and 166-byte records, as the settings folder's own.
constexpr uintmax_t kFinanceHead = 8, kFinanceRecord = 166;
// No bar file the programs write comes near this.
constexpr uintmax_t kBarFileLimit = 256u << 20;

void Log(const CString& text) { CKqTools::WriteError("Datavault data job: " + text); }

// A path that cannot be resolved is used as given. Trailing slashes go because the filename part
// of "a/b/" would be empty; a lone "/" stays.
std::string Native(const CString& path) {
  std::string s;
  if (!kr::ResolvePath(path, &s)) s = path.GetString();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The size is tested before the buffer is allocated, so an oversized file costs no memory. An
// empty file succeeds and leaves an empty string.
bool ReadWhole(const std::string& path, std::string* out, uintmax_t limit) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign((size_t)size, '\0');
  return size == 0 || (bool)in.read(out->data(), (std::streamsize)size);
}

// The day of a bar key: yyyymmdd itself for day bars, the date part of a minute key.
int32_t DayOfKey(uint32_t key, int unit) {
  if (unit == kDayUnit) return (int32_t)key;
  // The key holds years since 1990, then month, day, hour and minute, two digits each. For
  // 3506141030 the year is 35 + 1990 = 2025 and the middle part is 0614, which gives 20250614.
  return (int32_t)((key / 100000000u + 1990u) * 10000u + (key / 10000u) % 10000u);
}

// The progress the job's window shows through the data-job message; the window's answer
// to the start is the flag a user clears to stop the job.
class Report {
 public:
  // The answer to the start message is the address of an int owned by the window, which must stay
  // valid until this object is destroyed. Without a window, or with a zero answer, Stopped stays
  // false and the job runs to its end.
  Report(HWND wnd) : m_wnd(::IsWindow(wnd) ? wnd : nullptr) {
    if (m_wnd) m_running = reinterpret_cast<int*>(Send(0, 0, 0));
  }
  ~Report() {
    if (!m_wnd) return;
    // The flag is cleared before the closing message goes out; after that message nothing here
    // touches the window's memory again.
    if (m_running) std::atomic_ref<int>(*m_running).store(0);
    Send(2, 0, 0);
  }
  void Step(int total, int done) {
    if (m_wnd) Send(5, total, done);
  }
  bool Stopped() const { return m_running && std::atomic_ref<int>(*m_running).load() == 0; }

 private:
  LRESULT Send(int32_t kind, int32_t total, int32_t done) {
    // SendMessage returns only when the window has handled the message, so the progress record can
    // live on the stack.
    DataJobProgress progress{kind, total, done};
    return ::SendMessage(m_wnd, m_ZET_DOWNLOADDATA_MSG, 2, (LPARAM)&progress);
  }
  HWND m_wnd = nullptr;
  int* m_running = nullptr;
};

// The bars of a file's bytes, when they hold together as the store writes them.
bool CheckBars(const std::string& bytes) {
  // The bytes must be whole bars with strictly rising keys; a repeated key fails as much as a
  // falling one. No bytes at all pass, and MergeBars then counts the file as done.
  if (bytes.size() % kBarSize) return false;
  uint32_t last = 0;
  for (size_t at = 0; at < bytes.size(); at += kBarSize) {
    uint32_t key;
    std::memcpy(&key, bytes.data() + at, 4);
    // The first bar has nothing before it to compare with, so its key may be any value, even 0.
    if (at && key <= last) return false;
    last = key;
  }
  return true;
}

// Merges one bar file's bytes into the store under the instrument and unit its name gives.
bool MergeBars(CKqDisk& disk, const BarFileName& name, const std::string& bytes) {
  const int count = (int)(bytes.size() / kBarSize);
  if (count == 0) return true;
  std::vector<StockDay> bars((size_t)count);
  std::memcpy(bars.data(), bytes.data(), bytes.size());
  // The store takes the request parameters followed by the instrument code, so the code is written
  // twice, once inside the parameters and once after them. Fields not set here go in as 0.
  unsigned char record[sizeof(KqDiskDayParam) + sizeof(CodeInfo)] = {};
  KqDiskDayParam param{};
  param.m_nUnit = (int16_t)name.unit;
  param.m_ciCode = name.code;
  std::memcpy(record, &param, sizeof param);
  std::memcpy(record + sizeof param, &name.code, sizeof name.code);
  return disk.WriteDayDataNew(record, bars.data(), count) >= 0;
}

// A file that cannot be stored is logged and the rest go on. A stop leaves the files already
// merged in the store, and the result counts just the files that went through.
int InstallFiles(CKqDisk& disk, const std::vector<std::pair<BarFileName, std::string>>& files, Report& report) {
  int written = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (report.Stopped()) break;
    if (MergeBars(disk, files[i].first, files[i].second))
      ++written;
    else
      Log(CString("bars not stored: ") + files[i].first.file.c_str());
    report.Step((int)files.size(), (int)i + 1);
  }
  return written;
}

// An archive normally begins with a local file header; one without entries begins with its end
// record, and both forms count.
bool IsZip(const std::string& bytes) {
  return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' &&
         ((bytes[2] == 3 && bytes[3] == 4) || (bytes[2] == 5 && bytes[3] == 6));
}

}  // namespace

// A name is four upper-case hex digits for the market, a code of letters and digits, and the
// extension for the unit: "1101600000.day" gives market 0x1101, code 600000 and unit 16.
// Separators and further dots are refused, so an archive entry that passes is a plain name. The
// output is written only on success and may be null.
bool ParseBarFileName(const std::string& file, BarFileName* out) {
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || dot < 5 || dot > 4 + sizeof(CodeInfo::m_code)) return false;
  const std::string ext = file.substr(dot + 1);
  int unit = 0;
  if (ext == "day") unit = kDayUnit;
  else if (ext == "5mn") unit = kFiveUnit;
  else if (ext == "1mn") unit = kOneUnit;
  else return false;
  unsigned market = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = file[(size_t)i];
    const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) return false;
    market = market * 16 + (unsigned)v;
  }
  // Zeroed first, so a code shorter than the field is padded with zero bytes; a code that fills
  // the field has no terminator.
  CodeInfo code{};
  code.m_marketType = (short)(uint16_t)market;
  for (size_t i = 4; i < dot; ++i) {
    const char c = file[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    code.m_code[i - 4] = c;
  }
  if (out) *out = BarFileName{file, code, unit};
  return true;
}

// Takes its instruments from the global stock list and builds the archive in memory. Returns how
// many bar files went in, or -1 for an empty path, an empty stock list, a stop or a failed write.
int RunBuildJob(CKqDisk& disk, const KqDiskOperation& op) {
  (void)disk;
  const CString path = op.m_strText;
  const int unit = op.m_nValues[3] == 1 ? kFiveUnit : kDayUnit;
  const int32_t first = (int32_t)op.m_nValues[0];
  const int32_t field10 = (int32_t)op.m_nValues[1];
  // A last date is a date; anything below is a day count from the first date, 0 all bars.
  const bool all = field10 == 0;
  // Both limits are days and both are included. Minute keys are reduced to their day before the
  // comparison, so a day's minute bars are kept or dropped together.
  const int32_t from = all ? 0 : first;
  const int32_t to = field10 >= 19000101 ? field10 : INT32_MAX;
  if (path.IsEmpty()) return -1;
  std::vector<CodeInfo> codes;
  for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i)
    if (const StockUserInfo* stock = StockArea::ayStock[i]) codes.push_back(stock->m_stockCode);
  if (codes.empty()) return -1;
  Report report(op.m_hWnd);
  basekit::ZipWriter zip;
  std::vector<CString> files(codes.size());
  uintmax_t total = 0;
  std::error_code ec;
  for (size_t i = 0; i < codes.size(); ++i) {
    files[i] = CKqDisk::GetDayOfPath(&codes[i], unit, 0, nullptr);
    const uintmax_t size = files[i].IsEmpty() ? 0 : fs::file_size(Native(files[i]), ec);
    if (!ec) total += size + 128;
  }
  // The estimate takes each bar file at its full size plus 128 bytes for the entry, before the
  // date range cuts it. The cap keeps the advance reservation at 1 GiB.
  zip.Reserve((size_t)std::min<uintmax_t>(total, 1u << 30));
  int built = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    // The archive exists only in memory until the end, so stopping here leaves the target file
    // untouched.
    if (report.Stopped()) return -1;
    CArray<StockDay, StockDay&> bars;
    const CString& file = files[i];
    if (!file.IsEmpty() && CKqDisk::ReadBarFile(file, bars)) {
      // The bars are in key order: the range is one run of them.
      INT_PTR begin = 0, end = bars.GetSize();
      while (begin < end && DayOfKey((uint32_t)bars[begin].m_lDate, unit) < from) ++begin;
      while (end > begin && DayOfKey((uint32_t)bars[end - 1].m_lDate, unit) > to) --end;
      // The entry keeps the bar file's own name, because the install reads market, code and unit
      // back from it.
      const std::string name = fs::path(Native(file)).filename().string();
      // An instrument with no bars in the range gets no entry and is not counted, though the
      // progress below still moves on.
      if (end > begin && zip.Add(name, bars.GetData() + begin, (size_t)(end - begin) * kBarSize, false)) ++built;
    }
    report.Step((int)codes.size(), (int)i + 1);
  }
  std::string bytes;
  if (!zip.Finish(&bytes) || !kr::WriteFileAtomically(Native(path), bytes)) {
    Log("data file not written: " + path);
    return -1;
  }
  return built;
}

// The first argument picks the source: 0 is a bar file or ZIP, 1 a folder, 3 a finance file. The
// first two only gather checked bytes in the list, which is merged at the end, so a return of -1
// means no bars were merged.
int RunInstallJob(CKqDisk& disk, const KqDiskOperation& op) {
  const CString path = op.m_strText;
  const std::string native = Native(path);
  std::error_code ec;
  Report report(op.m_hWnd);
  std::vector<std::pair<BarFileName, std::string>> files;
  switch (op.m_cArgs[0]) {
    case 0: {
      std::string bytes;
      if (!ReadWhole(native, &bytes, 1u << 30)) return -1;
      BarFileName name;
      if (!IsZip(bytes)) {
        // A single bar file needs a valid name as well as sound bytes, since the bars themselves
        // do not tell their instrument or unit.
        if (!ParseBarFileName(fs::path(native).filename().string(), &name) || !CheckBars(bytes)) {
          Log("not a data file: " + path);
          return -1;
        }
        files.emplace_back(name, std::move(bytes));
        break;
      }
      basekit::ZipReader zip;
      if (!zip.OpenMemory(bytes.data(), bytes.size())) return -1;
      // Everything is read and checked first: one bad entry and nothing is written.
      for (int i = 0; i < zip.EntryCount(); ++i) {
        basekit::ZipEntryInfo info;
        if (!zip.GetEntryInfo(i, &info)) return -1;
        const std::string entry = info.Name();
        if (info.folder || info.symlink || info.encrypted || !ParseBarFileName(entry, &name) ||
            info.size > kBarFileLimit) {
          Log(CString("data file refused, entry: ") + entry.c_str());
          return -1;
        }
        std::string data;
        if (!zip.OpenEntry(i)) return -1;
        char buf[16384];
        long n;
        while ((n = zip.Read(buf, sizeof buf)) > 0 && data.size() <= kBarFileLimit) data.append(buf, (size_t)n);
        // A read error leaves n negative, and an entry cut off by the size limit leaves it
        // positive. Only 0 means the entry was read to its end, whatever size its header declared.
        if (n != 0 || !CheckBars(data)) {
          Log(CString("data file refused, damaged entry: ") + entry.c_str());
          return -1;
        }
        files.emplace_back(name, std::move(data));
      }
      break;
    }
    case 1: {
      if (!fs::is_directory(native, ec)) return -1;
      for (const auto& item : fs::directory_iterator(native, ec)) {
        BarFileName name;
        std::string data;
        // Links are tested first because the regular-file test follows them and would accept a
        // link to a file.
        if (item.is_symlink(ec) || !item.is_regular_file(ec)) continue;
        if (!ParseBarFileName(item.path().filename().string(), &name)) continue;
        // Unlike an archive, a folder is not refused for one bad file: that file is logged and the
        // others are installed.
        if (!ReadWhole(item.path().string(), &data, kBarFileLimit) || !CheckBars(data)) {
          Log(CString("damaged bar file left out: ") + item.path().filename().string().c_str());
          continue;
        }
        files.emplace_back(name, std::move(data));
      }
      // Directory iteration has no fixed order; sorting by name makes the merge order the same on
      // each run.
      std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first.file < b.first.file; });
      break;
    }
    case 3: {
      const uintmax_t size = fs::file_size(native, ec);
      // The size must be the head plus whole records: 8 + 2 * 166 = 340 bytes pass, 341 do not.
      if (ec || size < kFinanceHead || (size - kFinanceHead) % kFinanceRecord) {
        Log("finance file refused, not whole records: " + path);
        return -1;
      }
      // Finance data goes to the stock manager instead of the bar list, so this case returns its
      // record count directly and reports a single step.
      const int records = CStockManager::InitFinaceData(path);
      report.Step(1, 1);
      return records > 0 ? records : -1;
    }
    default:
      return -1;
  }
  return InstallFiles(disk, files, report);
}

}  // namespace datavault
