// A K-line page's chart menu made ready to be shown (everything ShowStockMenu does before it
// tracks the menu) with 200 formulas in the default list, 50 favourite sets, ten
// moving-average groups and a block.def of 20 sections of 15 blocks, against loading the bare
// menu resource and copying it item by item. Counter "vs_bare_copy" (goal at most 4).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <evalcore/expression.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "KqDrawObj.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "ZetMenu.h"
#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "kr/ui_internal.h"
#include "pages/cutpage/ViewCutPage.h"

namespace {

constexpr UINT kKLineMenu = 24401;

// The K-line chart as the page asks it: its menu is the K-line family's.
class BenchChart : public CKqDrawObj {
 public:
  BenchChart() : CKqDrawObj(CRect(0, 0, 600, 400)) {}
  UINT GetMenuID(UINT, CPoint) override { return 24400; }
};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void AddFormula(CMapVariabile* map, const CString& name) {
  auto* exp = new CExpression(map);
  exp->SetName(name);
  exp->SetExpressType(1);
  exp->AddStyle(1);
  map->AddExpress(name, new CExpValue(exp));
}

void WriteBlockDef() {
  std::string text;
  for (int s = 0; s < 20; ++s) {
    char line[64];
    std::snprintf(line, sizeof line, "[行业分类%02d]\r\n", s);
    text += line;
    for (int k = 0; k < 15; ++k) {
      std::snprintf(line, sizeof line, "板块%02d%02d=%d\r\n", s, k, k);
      text += line;
    }
  }
  const CString path = CKqFilePath::GetPath(0) + "block.def";
  CFile f(path, CFile::modeCreate | CFile::modeWrite);
  f.Write(text.data(), (UINT)text.size());
  f.Close();
}

struct World {
  CKqControlApp app;
  CString profile;
  CMDIFrameWnd* main = nullptr;
  CViewCutPage* page = nullptr;
  BenchChart chart;
};

bool MakeWorld(World& w, const std::string& root) {
  if (g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll") != 1) return false;
  w.profile = (root + "/profile.ini").c_str();
  w.app.m_pszProfileName = w.profile;
  for (int i = 0; i < 50; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "组合%02d", i);
    ::WritePrivateProfileStringA("我的收藏夹", name, "VOL;MACD", w.profile);
  }
  ::WritePrivateProfileStringA("我的收藏夹", "缺省", "VOL;MACD", w.profile);
  CPublicData& settings = *GetZetPublicData();
  settings.Init();
  settings.InitExpress(nullptr);
  auto* store = static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0));
  for (int g = 0; g < 10; ++g) {
    CString name = "MA";
    if (g > 0) name.Format("MA%d", g);
    if (!settings.GetExpress(name, 1)) AddFormula(store, name);
  }
  for (int i = 0; i < 200; ++i) {
    CString name;
    name.Format("DEF%03d", i);
    AddFormula(settings.GetDefTechAnalysis(), name);
  }
  WriteBlockDef();
  w.main = new CMDIFrameWnd;
  w.main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
  w.app.m_pMainWnd = w.main;
  auto* frame = new CChildFrame;
  frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 500), w.main);
  w.main->MDIActivate(frame);
  w.page = new CViewCutPage;
  w.page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), frame, AFX_IDW_PANE_FIRST, nullptr);
  w.page->OnInitialUpdate();
  frame->AddPageView(w.page);
  frame->SetActiveView(w.page, FALSE);
  w.page->AddObject(&w.chart);
  w.page->SetCurObj(&w.chart);
  w.page->SetType(CKqView::PageKLine);
  kr::ui::PumpPending();
  return true;
}

// The menu as ShowStockMenu would track it; false when it is not what it should be.
bool ChartMenu(World& w) {
  CZetMenu menu;
  CViewCutPage::MenuList popups;
  UINT shown = 0;
  CMenu* popup = w.page->BuildStockMenu(0, CPoint(100, 100), 0, menu, popups, shown);
  bool ok = popup && popup->GetMenuItemCount() > 20;
  for (INT_PTR i = 0; i < popups.GetSize(); ++i) {
    popups[i]->Detach();
    delete popups[i];
  }
  return ok;
}

void CopyItems(HMENU from, HMENU to) {
  char text[256];
  for (int i = 0, n = ::GetMenuItemCount(from); i < n; ++i) {
    ::GetMenuStringA(from, (UINT)i, text, sizeof text, MF_BYPOSITION);
    if (HMENU sub = ::GetSubMenu(from, i)) {
      HMENU copy = ::CreatePopupMenu();
      CopyItems(sub, copy);
      ::AppendMenuA(to, MF_POPUP | MF_STRING, (UINT_PTR)copy, text);
    } else {
      const UINT id = ::GetMenuItemID(from, i);
      ::AppendMenuA(to, id ? MF_STRING : MF_SEPARATOR, id, id ? text : nullptr);
    }
  }
}

// The least a menu shown from the resource costs: load it and copy its items.
bool BareCopy() {
  CZetMenu menu;
  if (!menu.LoadMenu(kKLineMenu)) return false;
  CMenu copy;
  copy.CreatePopupMenu();
  CopyItems(menu.GetSubMenu(0)->GetSafeHmenu(), copy.GetSafeHmenu());
  return copy.GetMenuItemCount() > 20;
}

World* g_world = nullptr;

void BM_KLineChartMenuAgainstTheBareResource(benchmark::State& state) {
  double work = 0, base = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    if (!ChartMenu(*g_world)) {
      state.SkipWithError("the chart menu was not made");
      break;
    }
    work += ThreadSeconds() - t0;
    t0 = ThreadSeconds();
    if (!BareCopy()) {
      state.SkipWithError("the menu resource was not found");
      break;
    }
    base += ThreadSeconds() - t0;
  }
  state.counters["vs_bare_copy"] = base > 0 ? work / base : 0;
}

BENCHMARK(BM_KLineChartMenuAgainstTheBareResource)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // The profile and block.def go to a private program folder, never into a real client's.
  char root[] = "/tmp/quoteboard_stockmenu_bench.XXXXXX";
  if (mkdtemp(root) == nullptr) return 1;
  setenv("KR_HOME", root, 1);
  benchmark::Initialize(&argc, argv);
  World world;
  if (!MakeWorld(world, root)) return 1;
  g_world = &world;
  benchmark::RunSpecifiedBenchmarks();
  world.page->GetObj()->RemoveAll();
  world.page->SetCurObj(nullptr);
  world.main->DestroyWindow();
  g_world = nullptr;
  benchmark::Shutdown();
  g_ResManager.ReleaseResHandle();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
