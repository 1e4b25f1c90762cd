// The code-table packet. The worker only reads the packet; the market store and its
// files belong to the UI thread, which reads them all the time, so the stores are handed
// over in one synchronous call per packet.
#include "net/CodeTable.h"

#include <ChartMessages.h>
#include <CommDataManager.h>
#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <Log.h>
#include <StockManager.h>
#include <afxwin.h>
#include <kr/paths.h>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "frame/services/MarketMenus.h"
#include "net/WireRead.h"

namespace kr::quote::net {

namespace {

constexpr long kPacketHead = 20;
constexpr long kBlockHead = 32;
constexpr int kKindSize = 80;
constexpr int kRecordSize = 32;
constexpr UINT kHandOverMessage = WM_APP + 0x151;

std::mutex g_hookLock;
UiHandOver g_handOver;
HWND g_handOverWnd = nullptr;
std::function<void(CKqBourseInfo*)> g_intradayFile;
std::function<void()> g_allConnected;

CString ErrorRecord(int line, const CString& text) {
  CString s;
  s.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", "KqChildFrame2", line, (LPCSTR)text);
  return s;
}

LRESULT CALLBACK HandOverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kHandOverMessage) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 1;
  }
  return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

void RunOnUiThread(const std::function<void()>& work) {
  UiHandOver handOver;
  HWND wnd;
  {
    std::lock_guard<std::mutex> g(g_hookLock);
    handOver = g_handOver;
    wnd = g_handOverWnd;
  }
  if (handOver) {
    handOver(work);
  } else if (wnd != nullptr && ::IsWindow(wnd)) {
    ::SendMessageA(wnd, kHandOverMessage, 0, (LPARAM)&work);
  } else {
    // No UI thread has set up the hand-over (a program without windows): nothing else
    // reads the store then.
    work();
  }
}

}  // namespace

void SetCodeTableHandOver(UiHandOver handOver) {
  std::lock_guard<std::mutex> g(g_hookLock);
  g_handOver = std::move(handOver);
}

void SetCodeTableHooks(std::function<void(CKqBourseInfo*)> intradayFile, std::function<void()> allConnected) {
  std::lock_guard<std::mutex> g(g_hookLock);
  g_intradayFile = std::move(intradayFile);
  g_allConnected = std::move(allConnected);
}

void InitCodeTableHandOver() {
  std::lock_guard<std::mutex> g(g_hookLock);
  if (g_handOverWnd != nullptr && ::IsWindow(g_handOverWnd)) return;
  static const char kClass[] = "KqCodeTableHandOver";
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HandOverProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = kClass;
  ::RegisterClassA(&wc);
  g_handOverWnd = ::CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
}

int PlanCodeTable(const char* packet, long length, CodeTablePlan& plan) {
  plan = CodeTablePlan();
  WireView p(packet, length);
  if (packet == nullptr || length <= kPacketHead) return -1;
  plan.marketCount = p.Get<int16_t>(16);
  plan.push = p.Get<int16_t>(18) != 0;
  if (plan.marketCount <= 0) return 0;
  long off = kPacketHead;
  for (int i = 0; i < plan.marketCount; ++i) {
    const int n = p.Has(off, kBlockHead) ? p.Get<int16_t>(off + 22) : -1;
    const int k = n >= 0 && p.Has(off + kBlockHead + (long)kKindSize * n, 4)
                      ? p.Get<int16_t>(off + kBlockHead + (long)kKindSize * n)
                      : -1;
    const long size = kBlockHead + 4 + (long)kKindSize * n + (long)kRecordSize * k;
    if (n < 0 || k < 0 || !p.Has(off, size)) {
      // Without a size that fits, where the next block starts is unknown as well.
      Log::warn("code-table block %d of %d runs past the packet's %ld bytes; it and the rest are dropped", i + 1,
                plan.marketCount, length);
      break;
    }
    plan.blocks.push_back({p.At(off), (int)size, n, k});
    off += size;
  }
  return 1;
}

namespace {
bool IsMarketFileName(const char* name) {
  const size_t n = strlen(name);
  return n > 4 && strcasecmp(name + n - 4, ".int") == 0;
}

// Every market file of the folder but the ones this packet has just written: the end is the
// same as deleting them all before the stores, and a file whose market came unchanged is
// neither deleted nor written again. The folder is read by name only; the file finder
// would look up every file's times, which nothing here needs.
void DeleteOtherMarketFiles(const std::vector<CString>& kept) {
  const CString initFolder = CKqFilePath::GetPath(19);
  std::string native;
  if (initFolder.IsEmpty() || !kr::ResolvePath(initFolder, &native) || native.empty()) return;
  if (native.back() != '/') native += '/';
  std::vector<std::string> doomed;
  if (DIR* dir = opendir(native.c_str())) {
    while (const dirent* e = readdir(dir)) {
      if (!IsMarketFileName(e->d_name)) continue;
      bool keep = false;
      for (const CString& k : kept) keep = keep || strcasecmp(k, e->d_name) == 0;
      if (!keep) doomed.push_back(native + e->d_name);
    }
    closedir(dir);
  }
  for (const std::string& path : doomed) {
    struct stat st;
    // A folder that happens to end in ".int" is no market file.
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
  }
}
}  // namespace

CodeTableResult StoreCodeTable(const CodeTablePlan& plan) {
  CodeTableResult r;
  std::vector<CString> written;
  const CommBourseInfo* first = plan.blocks.empty() ? nullptr : reinterpret_cast<const CommBourseInfo*>(plan.blocks[0].data);
  const CString firstName = first ? CString(first->m_name, (int)strnlen(first->m_name, 20)) : CString();
  r.report.Format("收到==%s初始化包==市场个数：%d -包含市场:%s(%x)", plan.push ? "主推" : "请求", plan.marketCount,
                  (LPCSTR)firstName, first ? (unsigned)first->m_marketType : 0u);
  r.report += "\r\n\t\t\t    市场信息如下:";
  std::function<void(CKqBourseInfo*)> intraday;
  {
    std::lock_guard<std::mutex> g(g_hookLock);
    intraday = g_intradayFile;
  }
  short group = 0;
  for (size_t i = 0; i < plan.blocks.size(); ++i) {
    const CodeTableBlock& b = plan.blocks[i];
    const auto* info = reinterpret_cast<const CommBourseInfo*>(b.data);
    CKqBourseInfo* market = nullptr;
    // A refused block is stepped over: its counts give where the next one starts.
    if (!CStockManager::AddMarketData(reinterpret_cast<const OneMarketData*>(b.data), b.records, &market, nullptr,
                                      1))
      continue;
    CString line;
    line.Format("\r\n\t\t\t\t市场%d:%s(%x), Date:%d, Count:%d, CRC:%x", (int)i + 1,
                (LPCSTR)CString(info->m_name, (int)strnlen(info->m_name, 20)), (unsigned)info->m_marketType,
                (int)info->m_date, b.kinds, (unsigned)info->m_check);
    r.report += line;
    ++r.stored;
    // An exchange group's menu ids are numbered once its markets are all stored: numbered
    // at its first market, the later markets of a fresh installation would have none.
    const short type = (short)info->m_marketType;
    if (!IsMarket(group, type)) {
      if (group != 0) CKqBourseInfo::InitMenuIDByMarket(group);
      group = type;
    }
    if (market != nullptr) {
      if (intraday) intraday(market);
      if (CStockManager::SaveStockToFile(market)) {
        CString file;
        file.Format("%i.int", (int)market->GetMarketId());
        written.push_back(file);
      }
    }
  }
  if (group != 0) CKqBourseInfo::InitMenuIDByMarket(group);
  DeleteOtherMarketFiles(written);
  if (r.stored == plan.marketCount) AddOtherClass((short)0x1140);
  return r;
}

int ProcessCodeTablePacket(DWORD, const char* packet, long length, HWND window) {
  if (window == nullptr) return 0;
  CodeTablePlan plan;
  const int planned = PlanCodeTable(packet, length, plan);
  if (planned < 0) return 0;
  if (planned == 0) {
    CKqTools::WriteError(ErrorRecord(1882, "非法初始化包"));
    return 0;
  }
  CodeTableResult result;
  std::function<void()> allConnected;
  RunOnUiThread([&] {
    result = StoreCodeTable(plan);
    // The caption's market menus follow the markets just stored.
    kr::quote::BuildCaptionMenus();
    CCommDataManager* manager = GetCommDataManager();
    if (manager != nullptr && manager->GetNotConnectID() == -1) {
      std::lock_guard<std::mutex> g(g_hookLock);
      allConnected = g_allConnected;
    }
    if (allConnected) allConnected();
  });
  CString tail;
  if (result.stored == plan.marketCount) {
    result.report += "\r\n\t\t\t\t当前包初始化==全部==成功!";
    CKqTools::WriteError(ErrorRecord(2024, result.report));
  } else {
    tail.Format("\r\n\t\t\t\t当前包初始化--部分(%d/%d)--成功!", plan.marketCount, result.stored);
    result.report += tail;
    CKqTools::WriteError(ErrorRecord(2031, result.report));
  }
  ::PostMessageA(window, g_nGetZetMain, g_nGetZetMain + 101, 0);
  return 0;
}

}  // namespace kr::quote::net
