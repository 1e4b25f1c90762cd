// Former names from "oldname.ini" as a pseudo-market, help texts from "HelpID.cfg", and
// the library's own error log "error.dat".
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <kr/gbk.h>

#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "PublicData.h"
#include "StockManager.h"
#include "WriteReadStandardConfig.h"

namespace {

constexpr short kFormerNameMarket = (short)61440;

struct FormerNameSection {
  const char* name;
  short market;
};
const FormerNameSection kSections[] = {
    {"股票曾用名", 0},
    {"期货曾用名", (short)0x4000},
    {"外汇曾用名", (short)0x8000},
    {"外盘曾用名", (short)0x5000},
    {"港股曾用名", (short)0x2000},
};

// One "key=value" line as views into its section's text, both trimmed.
struct Entry {
  std::string_view key;
  std::string_view value;
};

bool IsSpaceByte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsSpaceByte(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpaceByte(s.back())) s.remove_suffix(1);
  return s;
}

// Every "key=value" line of a section, in file order, from one read of the section into
// buf, which the entries point into: the build must not read the whole file again for each
// key, nor copy each line.
std::vector<Entry> SectionEntries(const char* section, const CString& file, std::vector<char>& buf) {
  DWORD n = 0;
  for (;;) {
    n = GetPrivateProfileSection(section, buf.data(), (DWORD)buf.size(), file);
    if (n + 2 < buf.size() || buf.size() >= (1u << 28)) break;
    buf.assign(buf.size() * 4, '\0');
  }
  std::vector<Entry> out;
  for (size_t pos = 0; pos < n;) {
    const size_t len = strnlen(buf.data() + pos, n - pos);
    if (len == 0) break;
    const std::string_view line(buf.data() + pos, len);
    pos += len + 1;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    Entry e{Trimmed(line.substr(0, eq)), Trimmed(line.substr(eq + 1))};
    if (!e.key.empty()) out.push_back(e);
  }
  return out;
}

// The pieces of a value between its commas into out, GBK characters kept whole, empty ones
// left out.
void CommaPieces(std::string_view text, std::vector<std::string_view>& out) {
  out.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (kr::IsGbkLead((unsigned char)text[i]) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if (text[i] == ',') {
      if (i > start) out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (text.size() > start) out.push_back(text.substr(start));
}

// At most width bytes of the text, never half of a double-byte character.
int CutLength(std::string_view text, int width) {
  const char* p = text.data();
  const char* end = p + text.size();
  int n = 0;
  while (p + n < end) {
    const int len = (int)kr::GbkCharLen(p + n, end);
    if (n + len > width) break;
    n += len;
  }
  return n;
}

void LogError(int line, const CString& description) {
  CString text;
  text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "ZuveVodeViv", "PublicData", line, (LPCSTR)description);
  CKqTools::WriteError(text, nullptr);
}

}  // namespace

int CPublicData::InitStockWhilomNameToBourseInfo(int force) {
  const CString file = CKqFilePath::GetPath(4) + "oldname.ini";
  CFileStatus status;
  const bool haveStatus = CFile::GetStatus(file, status) != FALSE;
  if (!haveStatus && GetFileAttributes(file) == INVALID_FILE_ATTRIBUTES) return 0;
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(kFormerNameMarket);
  if (market == nullptr) return 0;
  if (haveStatus) {
    const CTime& t = status.m_mtime;
    const uint32_t stamp =
        (uint32_t)(t.GetMonth() * 1000000 + t.GetDay() * 10000 + t.GetHour() * 100 + t.GetMinute());
    if (!force && stamp == market->m_date) return 1;
    market->m_date = stamp;
  } else {
    LogError(__LINE__, "得到时间错误");
    if (!force) return 1;
  }
  constexpr size_t kSectionCount = sizeof kSections / sizeof kSections[0];
  std::vector<Entry> entries[kSectionCount];
  int keys = 0;
  // A buffer for each section, which its entries point into: a section's text is never
  // longer than the file.
  std::vector<char> bufs[kSectionCount];
  for (size_t s = 0; s < kSectionCount; ++s) {
    bufs[s].assign((haveStatus ? (size_t)status.m_size : 4096u) + 4, '\0');
    entries[s] = SectionEntries(kSections[s].name, file, bufs[s]);
    keys += (int)entries[s].size();
  }
  // The records are made first and the market takes them at the end: its own records are
  // reused, so a rebuild does not make a new record for every former name again.
  const size_t capacity = (size_t)keys * 4;
  std::vector<StockUserInfo> records;
  records.reserve((size_t)keys * 2);
  std::string code;
  std::vector<std::string_view> names;
  for (size_t s = 0; s < kSectionCount; ++s) {
    for (const Entry& e : entries[s]) {
      code.assign(e.key);
      const StockUserInfo* stock = CStockManager::GetStockUserInfo(code.c_str(), kSections[s].market, 17, 1);
      if (stock == nullptr) continue;
      CommaPieces(e.value, names);
      for (size_t i = names.size(); i-- > 0 && records.size() < capacity;) {
        const std::string_view former = Trimmed(names[i]);
        if (former.empty()) continue;
        StockUserInfo rec;
        rec.StockUserInfo::Copy(stock);
        std::memset(rec.m_stockName, 0, sizeof rec.m_stockName);
        std::memcpy(rec.m_stockName, former.data(), (size_t)CutLength(former, (int)sizeof rec.m_stockName));
        std::memset(rec.m_pinyinCode, 0, sizeof rec.m_pinyinCode);
        CStockManager::WordToPYJC(rec.m_stockName, rec.m_pinyinCode, 8);
        records.push_back(rec);
      }
    }
  }
  if (keys == 0) {
    market->ReallocStockEx(0);
    return 0;
  }
  if (market->ReallocStockEx((int)records.size()) != (int)records.size()) return 0;
  market->m_check = 1;
  market->m_marketType = (int16_t)61441;
  StoreFixedText(market->m_name, "曾用名", sizeof market->m_name);
  for (size_t i = 0; i < records.size(); ++i) {
    StockUserInfo* rec = market->GetAt((int)i);
    if (rec == nullptr) return 0;
    rec->StockUserInfo::Copy(&records[i]);
    std::memcpy(rec->m_stockName, records[i].m_stockName, sizeof rec->m_stockName);
  }
  return 1;
}

CString CPublicData::GetContentsByHelpID(int helpId) {
  CString id;
  id.Format("%d", helpId);
  return CWriteReadStandardConfig::GetContentsByHelpID(CKqFilePath::GetPath(4) + "HelpID.cfg", id);
}

void CPublicData::ExceptionHandler(const char* text, int length) {
  if (text == nullptr || length <= 0) return;
  // Never more than the text holds, whatever length the caller passes.
  const size_t n = strnlen(text, (size_t)length);
  const CString path = CKqTools::ZetGetCurrentExeBasePath() + "error.dat";
  HANDLE h = CreateFile(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char head[32];
  const int headLen = std::snprintf(head, sizeof head, "***%02d%02d%02d%02d***", local.tm_mday, local.tm_hour,
                                    local.tm_min, local.tm_sec);
  std::string record(head, (size_t)headLen);
  record.append(text, n);
  record += "\r\n";
  DWORD written = 0;
  if (SetFilePointer(h, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER)
    WriteFile(h, record.data(), (DWORD)record.size(), &written, nullptr);
  CloseHandle(h);
}
