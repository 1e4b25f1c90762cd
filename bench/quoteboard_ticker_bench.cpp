// The news ticker of the status line.
//
// Ticks: 1,000 ticks of a single line scrolling a 5,000-pixel strip in a 1,920-pixel cell
// (each tick moves the offset and paints the window), against 1,000 copies of the cell from
// a strip of the same size. A tick should cost at most 1.3 times the copy: the strip is drawn
// once, a tick only copies it.
//
// Quote update: a pushed quote of one of 200 stock items that changes every shown field (the
// answer taken as the shell hands it over, its fields formatted, their cells drawn again),
// against drawing that item alone into the strip. At most 1.2 times: the update draws that
// item's part of the strip and nothing more.
#include <benchmark/benchmark.h>
#include <afxwin.h>

#include <MarketRecords.h>
#include <SysbenchMessages.h>

#include <cstring>
#include <vector>

#include "CommRealTimeData.h"
#include "info/ticker/ScollNewsCtrl.h"
#include "net/CommDispatch.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

using namespace kr::quote::ticker;

constexpr int kCell = 1920, kHeight = 26, kTicks = 1000;
constexpr int kStocks = 200, kUpdated = 137;

// The main frame's side of a quote update: the price unit and decimals it asks for.
class MainFrame : public CWnd {
 public:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_COMPILEDATA && (w == 0x10002 || w == 0x10003)) return w == 0x10002 ? 1000 : 2;
    return CWnd::WindowProc(m, w, l);
  }
};

struct Ticker {
  CWnd parent;
  CScollNewsCtrl* ticker = nullptr;
  std::vector<StockUserInfo> stocks;
  explicit Ticker(CWnd* mainFrame = nullptr) {
    parent.CreateEx(0, "STATIC", "status", WS_POPUP | WS_VISIBLE, CRect(0, 0, kCell, kHeight), nullptr, 0);
    Settings() = TickerSettings();
    Settings().mode = kSingleLine;
    ticker = CScollNewsCtrl::CreateTicker(&parent, mainFrame, "", nullptr);
    ticker->MoveWindow(0, 0, kCell, kHeight);
    // The pointer over an item would pause the ticks.
    ::SetCursorPos(3 * kCell, 10 * kHeight);
  }
  // As many news items as a 5,000-pixel strip holds.
  void News() {
    std::vector<TickerItem> items(60);
    std::vector<TickerItem*> ptrs;
    for (size_t i = 0; i < items.size(); ++i) {
      items[i].text.Format("模拟新闻第%d条：两市成交放大", (int)i + 1);
      items[i].image = kImageNews;
      ptrs.push_back(&items[i]);
      ticker->SetItems(ptrs, -1);
      if (ticker->m_nExtent > kStripLength) {
        ptrs.pop_back();
        ticker->SetItems(ptrs, -1);
        return;
      }
    }
  }
  // 200 stocks showing the seven default fields.
  void Stocks() {
    ShownFields() = ParseFieldText("", 0);
    stocks.resize(kStocks);
    std::vector<TickerItem> items(kStocks);
    std::vector<TickerItem*> ptrs;
    for (int i = 0; i < kStocks; ++i) {
      StockUserInfo& s = stocks[(size_t)i];
      s.m_stockCode.m_marketType = 0x1101;
      char code[8];
      std::snprintf(code, sizeof code, "%06d", 600000 + i);
      std::memcpy(s.m_stockCode.m_code, code, sizeof s.m_stockCode.m_code);
      std::snprintf(s.m_stockName, sizeof s.m_stockName, "模拟%03d", i);
      s.m_prevClose = 10000 + i;
      s.m_fiveDayVolume = 5000;
      items[(size_t)i].data = &s, items[(size_t)i].image = kImageStock, items[(size_t)i].text = s.m_stockName;
      ptrs.push_back(&items[(size_t)i]);
    }
    ticker->SetItems(ptrs, -1);
  }
  ~Ticker() {
    CScollNewsCtrl::DestroyAll();
    parent.DestroyWindow();
  }
};

void BM_CopyCellFromStrip(benchmark::State& state) {
  HDC screen = ::GetDC(nullptr);
  HDC strip = ::CreateCompatibleDC(screen), cell = ::CreateCompatibleDC(screen);
  HBITMAP sb = ::CreateCompatibleBitmap(screen, kStripLength, kHeight), cb = ::CreateCompatibleBitmap(screen, kCell, kHeight);
  HGDIOBJ o1 = ::SelectObject(strip, sb), o2 = ::SelectObject(cell, cb);
  // A strip with something drawn in it: an untouched bitmap would be copied from pages the
  // system has not yet given it.
  RECT all{0, 0, kStripLength, kHeight};
  HBRUSH brush = ::CreateSolidBrush(RGB(0, 0, 0));
  ::FillRect(strip, &all, brush);
  ::DeleteObject(brush);
  ::SetTextColor(strip, RGB(255, 255, 255));
  ::SetBkMode(strip, TRANSPARENT);
  for (int x = 0; x < kStripLength; x += 200) ::TextOutA(strip, x, 4, "模拟新闻", 8);
  int offset = 0;
  for (auto _ : state)
    for (int i = 0; i < kTicks; ++i) {
      offset = (offset + 3) % (kStripLength - kCell);
      ::BitBlt(cell, 0, 0, kCell, kHeight, strip, offset, 0, SRCCOPY);
    }
  ::SelectObject(strip, o1), ::SelectObject(cell, o2);
  ::DeleteObject(sb), ::DeleteObject(cb);
  ::DeleteDC(strip), ::DeleteDC(cell);
  ::ReleaseDC(nullptr, screen);
}

void BM_TickerTicks(benchmark::State& state) {
  Ticker t;
  t.News();
  state.counters["extent"] = t.ticker->m_nExtent;
  if (t.ticker->m_nExtent < kStripLength - 300 || t.ticker->m_nExtent > kStripLength)
    state.SkipWithError("the strip is not about 5,000 pixels long");
  t.ticker->UpdateWindow();  // the layout's own paint
  int paints = 0;
  for (auto _ : state)
    for (int i = 0; i < kTicks; ++i) {
      // A tick paints the window itself: nothing is left for a paint message.
      t.ticker->m_nPaintedPieces = 0;
      t.ticker->Tick();
      paints += t.ticker->m_nPaintedPieces > 0;
    }
  if (paints == 0) state.SkipWithError("the ticks painted nothing");
  if (::GetUpdateRect(t.ticker->m_hWnd, nullptr, FALSE)) state.SkipWithError("the ticks left a paint to do");
  state.counters["painted"] = paints;
}

// One real-time record of the updated stock in a 0x0A03 answer, as the shell hands it on.
struct QuotePush {
  std::vector<BYTE> bytes;
  CNI_ReceiveData rec{};
  explicit QuotePush(const CodeInfo& code) {
    const int body = CommRealTimeData::BodySizeOf(code.m_marketType);
    bytes.assign(20 + CommRealTimeData::kHeadSize + (size_t)body, 0);
    const uint16_t type = 0x0A03;
    const int32_t count = 1;
    std::memcpy(bytes.data(), &type, 2);
    std::memcpy(bytes.data() + 16, &count, 4);
    std::memcpy(bytes.data() + 20, &code, sizeof code);
    rec.m_lKind = kCommComplete;
    rec.m_pData = bytes.data();
    rec.m_nTotal = rec.m_nReceived = (DWORD)bytes.size();
  }
  // Quotes that take turns: each push changes the text of every shown field, but not how
  // many glyphs it has, so the update draws as much text as drawing the item does.
  void Quote(int i) {
    const int32_t price = i % 2 ? 10500 : 10600, volume = i % 2 ? 12300 : 12400, open = i % 2 ? 10010 : 10020;
    std::memcpy(bytes.data() + 20 + 44, &price, 4);
    std::memcpy(bytes.data() + 20 + 48, &volume, 4);
    std::memcpy(bytes.data() + 20 + 12, &volume, 4);
    std::memcpy(bytes.data() + 20 + 32, &open, 4);
  }
};

void BM_DrawOneStockItem(benchmark::State& state) {
  Ticker t;
  t.Stocks();
  QuotePush push(t.stocks[kUpdated].m_stockCode);
  push.Quote(1);
  t.ticker->SendMessage(g_nNotifyMessage, 0, (LPARAM)&push.rec);
  const TickerItem& item = *t.ticker->m_items[kUpdated];
  for (auto _ : state) t.ticker->RedrawItem(item);
}

void BM_QuoteUpdateOfOneStock(benchmark::State& state) {
  MainFrame main;
  main.CreateEx(0, "STATIC", "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
  Ticker t(&main);
  t.Stocks();
  QuotePush push(t.stocks[kUpdated].m_stockCode);
  const CString before = t.ticker->m_items[kUpdated]->fields[10049];
  int i = 0;
  for (auto _ : state) {
    push.Quote(++i);
    t.ticker->SendMessage(g_nNotifyMessage, 0, (LPARAM)&push.rec);
  }
  if (t.ticker->m_items[kUpdated]->fields[10049] == before) state.SkipWithError("the push changed no price");
  state.counters["stocks"] = (double)t.ticker->m_items.size();
  main.DestroyWindow();
}

BENCHMARK(BM_CopyCellFromStrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickerTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOneStockItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuoteUpdateOfOneStock)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The ticker writes its settings and bulletins when it goes: into a private folder.
  krbench::PrivateHome home("quoteboard_ticker_bench");
  if (!home.ok()) return 1;
  // Copies of a cell cost what the machine's memory traffic lets them.
  krbench::InitializeInterleaved(&argc, &argv, 5);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("1,000 ticks of the ticker on a 5,000-pixel strip", "BM_TickerTicks", "BM_CopyCellFromStrip", 1.3);
  reporter.PrintRatio("a quote update of one of 200 stock items", "BM_QuoteUpdateOfOneStock", "BM_DrawOneStockItem", 1.2);
  benchmark::Shutdown();
  return 0;
}
