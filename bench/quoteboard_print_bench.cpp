// One printed sheet of a 1920 x 1080 K-line page (candles with MA, VOL and MACD panes over
// 2,000 bars) at 600 dpi into the PDF job, through the base view's print steps, against the
// same print steps drawing the page into a memory DC of the printed size. The "vs_memory"
// ratio is the goal: within 2 x, the print job and its PDF page cost no more than the drawing.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "chart_bench.h"
#include "kr/ui_internal.h"
#include "pages/base/KqBaseView.h"
#include "win/wingdi.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kBars = 2000, kDpi = 600;
// The page in the view's units, a hundredth of an inch at the screen's 96 pixels an inch.
constexpr int kDocWidth = kWidth * 100 / 96, kDocHeight = kHeight * 100 / 96;

// The K-line page's default panes as one object of the page.
class KLinePage : public CKqDrawObj {
 public:
  KLinePage(CKqView* view, int count) : CKqDrawObj(CRect(0, 0, kDocWidth, kDocHeight)) {
    std::vector<StockDay> days = krbench::RandomWalkDays(count, m_random, 19900101, true, 1000);
    m_data.AllocCur(count);
    m_data.CopyData(days.data(), count);
    m_source.SetDay(m_data.GetDay(), count);
    SetJwDataSource(&m_source);
    const CRect margin(0, 0, 0, 0);
    const int top = kDocHeight * 5 / 8, middle = top + kDocHeight * 10 / 64;
    const CRect price(0, 0, kDocWidth, top), vol(0, top, kDocWidth, middle), macd(0, middle, kDocWidth, kDocHeight);
    m_price = std::make_unique<CDrawTechKLine>(price, margin, CString("KLINE"), 7, nullptr, nullptr);
    m_ma = std::make_unique<CDrawTechKLine>(price, margin, CString("MA"), 7, m_price.get(), nullptr);
    m_vol = std::make_unique<CDrawTechKLine>(vol, margin, CString("VOL"), 7, m_price.get(), nullptr);
    m_macd = std::make_unique<CDrawTechKLine>(macd, margin, CString("MACD"), 7, m_price.get(), nullptr);
    for (CDrawTechKLine* f : Figures()) {
      f->SetParent(view);
      f->SetAnalisysData(&m_data);
      OnUpdateRecord load{0x0102, count, 0, m_data.GetDay()};
      f->OnUpdate(&load, view, 0);
    }
  }
  ~KLinePage() override { SetJwDataSource(nullptr); }
  void Draw(CKqBaseDC* dc, CRect&) override {
    dc->FillSolidRect(&m_rect, RGB(0, 0, 0));
    for (CDrawTechKLine* f : Figures()) {
      CRect rect = f->GetRect();
      f->Draw(dc, rect);
    }
  }
  std::vector<CDrawTechKLine*> Figures() { return {m_price.get(), m_ma.get(), m_vol.get(), m_macd.get()}; }

 private:
  krbench::BenchRandom m_random{12345};
  AnalisysObjData m_data;
  CKqDataSource m_source;
  std::unique_ptr<CDrawTechKLine> m_price, m_ma, m_vol, m_macd;
};

// The page view in a frame of the page's size.
struct PrintedPage {
  CFrameWnd* frame = new CFrameWnd;
  CKqBaseView* view = new CKqBaseView;
  PrintedPage() {
    frame->Create(nullptr, "K线页面", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight));
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), frame, AFX_IDW_PANE_FIRST,
                 nullptr);
    view->OnInitialUpdate();
    view->AddObject(new KLinePage(view, kBars));
    kr::ui::PumpPending();
  }
  ~PrintedPage() {
    frame->DestroyWindow();
    kr::ui::PumpPending();
  }
  // The framework's steps of one sheet on dc (printer or memory).
  void PrintSheet(CDC& dc) {
    CPrintInfo info;
    view->OnBeginPrinting(&dc, &info);
    view->OnPrepareDC(&dc, &info);
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    view->OnPrint(&dc, &info);
  }
};

double g_memorySeconds = 0;

void BM_IntoMemoryDC(benchmark::State& state) {
  PrintedPage page;
  // The printer's page size and resolution, as the memory DC takes them from its printer.
  HDC printer = kr::CreatePrinterDC("bench", 210, 297, kDpi);
  CDC dc;
  dc.Attach(printer);
  dc.m_bPrinting = TRUE;
  const int w = dc.GetDeviceCaps(HORZRES), h = dc.GetDeviceCaps(VERTRES);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, w, h);
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.m_bPrinting = TRUE;
  int64_t n = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    mem.PatBlt(0, 0, w, h, WHITENESS);
    page.PrintSheet(mem);
    mem.SetMapMode(MM_TEXT);
    mem.SetWindowOrg(0, 0);
    mem.SetViewportOrg(0, 0);
    ++n;
  }
  g_memorySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
  mem.SelectObject(old);
  ::DeleteDC(dc.Detach());
}

void BM_IntoPdfJob(benchmark::State& state) {
  PrintedPage page;
  HDC printer = kr::CreatePrinterDC("bench", 210, 297, kDpi);
  CDC dc;
  dc.Attach(printer);
  dc.m_bPrinting = TRUE;
  DOCINFOA di{};
  di.cbSize = sizeof di;
  di.lpszDocName = "K线页面";
  int64_t n = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ::StartDocA(dc.m_hDC, &di);
    ::StartPage(dc.m_hDC);
    page.PrintSheet(dc);
    ::EndPage(dc.m_hDC);
    ::EndDoc(dc.m_hDC);
    ++n;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
  if (g_memorySeconds > 0) state.counters["vs_memory"] = seconds / g_memorySeconds;
  ::DeleteDC(dc.Detach());
}

// The memory DC runs first so that the job can give its ratio.
BENCHMARK(BM_IntoMemoryDC)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IntoPdfJob)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  krbench::ChartBenchHome home("quoteboard_print_bench");
  if (!home.ok()) return 1;
  InstallKLineAccess();
  CPublicData& settings = *GetZetPublicData();
  settings.InitExpress(nullptr);
  if (settings.GetExpress("MA", 1) == nullptr)
    LoadSystemFormulas(static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0)));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_memorySeconds > 0) std::printf("one printed sheet into the PDF job against the memory DC: see vs_memory (goal: within 2 x)\n");
  benchmark::Shutdown();
  return 0;
}
