// The trading client's reply handling against the least the same work costs, in the same
// run: a 5,000-contract list through the frame's OnNetworkMessage (parsed, stored in the
// data cache, logged, the follow-up requests asked for) against ParseFrame of the same bytes
// alone (goal: within 2 x). And the contract search panel filled with every listable
// contract of a 5,000-contract cache against adding the same texts to its list box (goal:
// within 1.5 x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/resource.h"
#include "controls/PanelSearch.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/wire/replies.h"
#include "exchgproto.pb.h"
#include "frame/MainFrame.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

constexpr int kContracts = 5000;

void PutVarint(std::string& s, uint64_t v) {
  for (; v >= 0x80; v >>= 7) s.push_back((char)(v | 0x80));
  s.push_back((char)v);
}
// Every required field of the server's messages given a value first.
template <class M>
void Prefill(M& m, int maxField) {
  std::string blob;
  for (int f = 1; f <= maxField; ++f) {
    PutVarint(blob, (uint64_t)f << 3);
    PutVarint(blob, 1);
    PutVarint(blob, (uint64_t)f << 3 | 2);
    PutVarint(blob, 0);
    PutVarint(blob, (uint64_t)f << 3 | 1);
    blob.append(8, '\0');
  }
  m.ParsePartialFromString(blob);
  m.mutable_unknown_fields()->clear();
}

const std::string& ContractFrame() {
  static const std::string frame = [] {
    exchg::ContractColl coll;
    for (int i = 0; i < kContracts; ++i) {
      exchg::Contract* c = coll.add_contracts();
      Prefill(*c, 46);
      Prefill(*c->mutable_fee_rates(), 17);
      c->set_code("c" + std::to_string(i));
      c->set_name("合约" + std::to_string(i));
      c->set_state(i % 7 == 6 ? 4 : 0);
      c->set_volume_multiple(100);
      exchg::ContractExt* e = coll.add_contract_exts();
      e->set_code(c->code());
      e->set_price_tick(10);
    }
    std::string body, f;
    coll.SerializeToString(&body);
    dealboard::BuildFrame(f, 43, body);
    return f;
  }();
  return frame;
}

CMainFrame* Frame() {
  static CMainFrame* frame = [] {
    auto* f = new CMainFrame;
    f->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, nullptr);
    return f;
  }();
  return frame;
}

void DrainQueue() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The login command the refused follow-up requests post would open a dialog.
    if (msg.message == WM_COMMAND) continue;
    ::DispatchMessage(&msg);
  }
}

void BM_ContractListThroughTheFrame(benchmark::State& state) {
  const std::string& f = ContractFrame();
  CMainFrame* frame = Frame();
  for (auto _ : state) {
    benchmark::DoNotOptimize(frame->OnNetworkMessage(f.data()));
    state.PauseTiming();
    DrainQueue();
    state.ResumeTiming();
  }
}

void BM_ParseFrameAlone(benchmark::State& state) {
  const std::string& f = ContractFrame();
  for (auto _ : state) {
    auto parsed = dealboard::wire::ParseFrame(43, f.data() + 16, f.size() - 16);
    benchmark::DoNotOptimize(parsed.message.get());
  }
}

// The cache's 5,000 contracts (every seventh stopped) and the texts the panel lists for them.
const std::vector<CString>& SearchTexts() {
  static const std::vector<CString> texts = [] {
    std::vector<CString> out;
    for (int i = 0; i < kContracts; ++i) {
      exchg::Contract c;
      Prefill(c, 46);
      c.set_code("c" + std::to_string(i));
      c.set_name("合约" + std::to_string(i));
      c.set_state(i % 7 == 6 ? 4 : 0);
      dealboard::CTradeDataCache::Instance().UpdateContract(c);
    }
    for (const auto& [code, c] : dealboard::CTradeDataCache::Instance().ContractsByCode()) {
      if (c.state() >= 4) continue;
      CString t;
      t.Format("%s(%s)", code.c_str(), c.name().c_str());
      out.push_back(t);
    }
    return out;
  }();
  return texts;
}

void BM_FillSearchList(benchmark::State& state) {
  SearchTexts();
  CWnd* edit = Frame();
  for (auto _ : state) benchmark::DoNotOptimize(FillSearchList("", edit));
}

void BM_AddTextsToListBox(benchmark::State& state) {
  const std::vector<CString>& texts = SearchTexts();
  FillSearchList("", Frame());
  CListBox& list = GetSearchPanel(true)->m_list;
  for (auto _ : state) {
    list.ResetContent();
    for (const CString& t : texts) list.AddString(t);
  }
}

}  // namespace

BENCHMARK(BM_FillSearchList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddTextsToListBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContractListThroughTheFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseFrameAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  krbench::PrivateHome home("dealboard_bench");
  if (!home.ok()) return 1;
  unsetenv("DISPLAY");
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("search panel filled from 5,000 contracts", "BM_FillSearchList", "BM_AddTextsToListBox", 1.5);
  reporter.PrintRatio("5,000-contract list through the frame", "BM_ContractListThroughTheFrame", "BM_ParseFrameAlone", 2);
  std::fflush(stdout);
  benchmark::Shutdown();
  // The frame's threads (the sound player) end with its window, before the statics go.
  Frame()->DestroyWindow();
  return 0;
}
