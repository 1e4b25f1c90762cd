// The publishing window's title list and the item content split, against the least the
// same work costs in the same run:
// - an index answer of 5,000 of the user's items into the title list (filtered, sorted
//   newest first, every row made) against sorting the same 5,000 keys with the system
//   library's quick sort alone (goal: within 3 x);
// - the content of a 4 MB item with its signatures and an attachment split by
//   ParseInfoContent against one memchr pass over it (goal: within 2 x); the split leaves
//   the text where it lies, and the two ways its readers take it on are printed beside,
//   against the same pass: a plain copy, and the split into a string the window keeps.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <KQuickSort.h>
#include <KqBaseMainFrame.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/KqControlApp.h"
#include "infoservice/items/InfoItemPackets.h"
#include "infoservice/publish/InfoSend.h"
#include "net/CommDispatch.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

constexpr int kItems = 5000;
std::string g_answer;   // the 420-byte head, the 16-byte index head, the records
std::string g_content;  // 4 MB of text, two signatures, CR LF, one name entry
std::vector<InfoIndex> g_records;

void MakeData(uint32_t key) {
  g_answer.assign(420, '\0');
  const uint16_t type = 0x0502;
  std::memcpy(&g_answer[0], &type, 2);
  std::memcpy(&g_answer[4], &key, 4);
  std::string data(16, '\0');
  g_records.resize(kItems);
  for (int i = 0; i < kItems; ++i) {
    InfoIndex& r = g_records[(size_t)i];
    std::memset(&r, 0, sizeof r);
    r.m_cReserved0[0] = 0x7F;
    r.m_lDate = 20240101 + (i * 7919) % 28;
    r.m_lTime = 90000 + (i * 31) % 60000;
    std::snprintf(r.m_szTitle, sizeof r.m_szTitle, "[早间快讯] 第%05d号：开盘前的市场要闻", (i * 4099) % kItems);
    InfoIndexField::SetInt(r, 199, i + 1);
    InfoIndexField::SetInt(r, 203, i % 9);
    InfoIndexField::SetInt(r, 231, 10000);
    InfoIndexField::SetInt(r, 235, 501);
    data.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  const int32_t n = (int32_t)data.size();
  std::memcpy(&g_answer[416], &n, 4);
  g_answer += data;

  g_content.assign(4 << 20, 'w');
  InfoSignRecord s;
  EmptyInfoSignRecord(s);
  g_content.append(reinterpret_cast<const char*>(&s), sizeof s);
  BuildInfoSignRecord(s, 1, "作者", "编辑甲");
  g_content.append(reinterpret_cast<const char*>(&s), sizeof s);
  g_content += "\r\n" + std::string("annex.txt") + std::string(71, '\0') + "\r\n";
}

void BM_IndexAnswerIntoTitleList(benchmark::State& state) {
  CInfoSend* w = CInfoSend::Instance();
  CNI_ReceiveData record{};
  record.m_lKind = kCommComplete;
  record.m_pData = reinterpret_cast<const BYTE*>(g_answer.data());
  record.m_nTotal = record.m_nReceived = (DWORD)g_answer.size();
  for (auto _ : state) {
    state.PauseTiming();
    w->TitleList().Clear();
    const_cast<CZiXunInfoIndexArray&>(w->Nodes()).RemoveAllNodes();
    state.ResumeTiming();
    w->OnInfoAnswer(&record);
    if (w->TitleList().GetItemCount() != kItems) state.SkipWithError("rows lost");
  }
}

void BM_QuickSortOfTheKeys(benchmark::State& state) {
  std::vector<InfoSortKey> keys((size_t)kItems);
  for (int i = 0; i < kItems; ++i) {
    std::memset(&keys[(size_t)i], 0, sizeof(InfoSortKey));
    BuildInfoSortKey(keys[(size_t)i], i, FormatInfoDateTime(&g_records[(size_t)i]));
  }
  for (auto _ : state) {
    std::vector<InfoSortKey> copy = keys;
    KQuickSort sort;
    sort.m_records = copy.data();
    sort.m_recordSize = (short)sizeof(InfoSortKey);
    sort.m_keyOffset = 4;
    sort.m_keyType = 64;
    sort.m_low = 0;
    sort.m_high = kItems - 1;
    QuickSortDescend2(&sort);
    benchmark::DoNotOptimize(copy.data());
  }
}

InfoIndex ItemOfTheContent() {
  InfoIndex item{};
  item.m_cReserved0[0] = 0x7F;
  item.SetAnnexId(0, 7001);
  return item;
}

void BM_ParseInfoContent(benchmark::State& state) {
  const InfoIndex item = ItemOfTheContent();
  for (auto _ : state) {
    CInfoAnnexArray annexes;
    InfoSignRecord first, second;
    InfoContentText text;
    ParseInfoContent(&item, g_content.data(), (int32_t)g_content.size(), text, &annexes, &first, &second);
    if (annexes.GetSize() != 1 || first.m_cType != 1 || text.length != 4 << 20) state.SkipWithError("content lost");
    benchmark::DoNotOptimize(text.data);
    FreeInfoAnnexes(annexes);
  }
}

// Printed beside the goal: the split with its text copied into a string the window keeps
// between items, as the editor's page keeps its size.
void BM_ParseInfoContentIntoString(benchmark::State& state) {
  const InfoIndex item = ItemOfTheContent();
  CString text;
  for (auto _ : state) {
    CInfoAnnexArray annexes;
    InfoSignRecord first, second;
    ParseInfoContent(&item, g_content.data(), (int32_t)g_content.size(), text, &annexes, &first, &second);
    if (annexes.GetSize() != 1 || first.m_cType != 1) state.SkipWithError("content lost");
    benchmark::DoNotOptimize(text.GetString());
    FreeInfoAnnexes(annexes);
  }
}

void BM_OneMemchrPass(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(g_content.data(), 'z', g_content.size()));
}

// Printed beside the goal: one plain copy of the content.
void BM_OneCopy(benchmark::State& state) {
  std::string copy(g_content.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), g_content.data(), g_content.size());
    benchmark::DoNotOptimize(copy.data());
  }
}

BENCHMARK(BM_IndexAnswerIntoTitleList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSortOfTheKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseInfoContent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseInfoContentIntoString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneMemchrPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  krbench::PrivateHome home("quoteboard_info_bench");
  if (!home.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  CKqControlApp app;
  auto* main = new CMDIFrameWnd;
  if (!main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700))) return 1;
  app.m_pMainWnd = main;
  SrvCheckInfoEx& check = CKqBaseMainFrame::m_sSrvCheckInfo;
  check.m_nUserAttribute = 0x40800000;
  check.m_nSender = 501;
  check.m_nSalesDepartment = 10000;
  ShowInfoSendDialog(main);
  if (!CInfoSend::Instance()) return 1;
  MakeData(CInfoSend::Instance()->Key());
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("an index answer of 5,000 items into the title list", "BM_IndexAnswerIntoTitleList",
                      "BM_QuickSortOfTheKeys", 3);
  reporter.PrintRatio("the content of a 4 MB item", "BM_ParseInfoContent", "BM_OneMemchrPass", 2);
  reporter.PrintInfo("one copy of the 4 MB (for comparison)", "BM_OneCopy", "BM_OneMemchrPass");
  reporter.PrintInfo("the 4 MB split into a kept string (for comparison)", "BM_ParseInfoContentIntoString",
                     "BM_OneMemchrPass");
  main->DestroyWindow();
  app.m_pMainWnd = nullptr;
  benchmark::Shutdown();
  return 0;
}
