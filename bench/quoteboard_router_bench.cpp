// The page frame's command lists and block import. A block import of 50,000 lines against
// only splitting the same text into lines with CKqTools::AnalyzeStr (goal at most 2); the
// page list of a 500-page table built into a menu against reading the 500 definitions alone
// (goal at most 1.5).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "KqTools.h"
#include "frame/blocks/BlockImport.h"
#include "frame/menus/MenuLists.h"
#include "kr/paths.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

// Doubles as the count that every parse of the import text is checked against.
constexpr int kLines = 50000;
constexpr int kPages = 500;

// Built on the first call and kept for the whole process, so both import benchmarks read the same
// bytes. Each calls it before its timed loop, which keeps the building out of the figures.
const std::string& ImportText() {
  static const std::string text = [] {
    std::string t;
    char line[64];
    for (int i = 0; i < kLines; ++i) {
      // Even lines carry 4609 and odd ones 4353, so i = 3 gives "4353 000003 名称3".
      std::snprintf(line, sizeof line, "%d %06d 名称%d\r\n", i % 2 ? 4353 : 4609, i, i);
      t += line;
    }
    return t;
  }();
  return text;
}

// The array is new in each pass, so the time includes growing it and freeing it.
void BM_ImportBlockText(benchmark::State& state) {
  const std::string& text = ImportText();
  for (auto _ : state) {
    CArray<CodeInfo, CodeInfo&> codes;
    benchmark::DoNotOptimize(kr::quote::ParseBlockImport(text.data(), text.size(), codes));
    if (codes.GetSize() != kLines) state.SkipWithError("lines lost");
  }
}

// The text becomes a CString once, ahead of the loop, leaving only the split and its string array
// to be timed.
void BM_AnalyzeStrLines(benchmark::State& state) {
  const CString text(ImportText().data(), (int)ImportText().size());
  for (auto _ : state) {
    CStringArray lines;
    benchmark::DoNotOptimize(CKqTools::AnalyzeStr(text, "\r\n", lines));
  }
}

void MakeTable() {
  std::string text;
  for (int i = 0; i < kPages; ++i) {
    char section[512];
    // Odd pages are the ones shown in the main menu: page 7 becomes [用户页面007] with 快键=YH007 and
    // 在主菜单里显示=1. That makes 250 of the 500.
    std::snprintf(section, sizeof section,
                  "[用户页面%03d]\r\n快键=YH%03d\r\n描述=第%d个页面\r\n页面ID=26201\r\n在主菜单里显示=%d\r\n"
                  "所属组别=1\r\n适用风格=65535\r\n",
                  i, i, i, i % 2);
    text += section;
  }
  const CString path = CKqFilePath::GetPath(5) + "页面设置.cfg";
  CFile f(path, CFile::modeCreate | CFile::modeWrite);
  f.Write(text.data(), (UINT)text.size());
  // Closed before the times are set, as a write reaching the file later would stamp it with the
  // present again.
  f.Close();
  // Dated back, as an installation's table is: a file changed a moment ago is read again.
  std::string native;
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  if (kr::ResolvePath(path, &native, nullptr)) utimensat(AT_FDCWD, native.c_str(), times, 0);
}

void BM_FillPageList(benchmark::State& state) {
  MakeTable();
  for (auto _ : state) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING, 29108, "无");
    CCmdUI ui;
    ui.m_pMenu = &menu;
    ui.m_nID = 29108;
    // Index 1 is the 29108 item, second after the separator, and 2 is the item count at this
    // point.
    ui.m_nIndex = 1;
    ui.m_nIndexMax = 2;
    kr::quote::FillPageListMenu(&ui);
    // The separator plus 250 shown pages makes 251, so the 29108 placeholder must have been
    // replaced, not kept beside them.
    if (menu.GetMenuItemCount() != 1 + kPages / 2) state.SkipWithError("pages missing");
  }
}

void BM_ReadDefinitions(benchmark::State& state) {
  MakeTable();
  CKqPageInfoSetting* table = GetPageInfoSetting();
  for (auto _ : state) {
    std::vector<char> buf(1 << 16);
    DWORD n = ::GetPrivateProfileSectionNamesA(buf.data(), (DWORD)buf.size(), table->GetProfileName());
    int shown = 0;
    // The names lie end to end, each closed by a null, with an empty name after the last. The walk
    // stops there or at the n characters returned.
    for (const char* p = buf.data(); p < buf.data() + n && *p; p += strlen(p) + 1) {
      PageDefine def;
      if (PageDefine::ReadFromIni(table, p, &def) == 1 && def.m_bShowInMainMenu) ++shown;
    }
    if (shown != kPages / 2) state.SkipWithError("pages missing");
  }
}

BENCHMARK(BM_ImportBlockText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeStrLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPageList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDefinitions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The page table goes to a private program folder, never into a real client's.
  krbench::PrivateHome home("quoteboard_router_bench");
  if (!home.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The two names must match the registered functions, and the ratio can be printed only after the
  // run has fed the reporter.
  reporter.PrintRatio("a block import of 50,000 lines", "BM_ImportBlockText", "BM_AnalyzeStrLines", 2);
  reporter.PrintRatio("the page list of 500 pages", "BM_FillPageList", "BM_ReadDefinitions", 1.5);
  benchmark::Shutdown();
  return 0;
}
