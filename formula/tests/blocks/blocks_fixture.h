// What the block tests share: groups of blocks over stocks made here, a host window that
// answers the statistics dialog's requests as the client does (codes 22, 10, 11, 13, 14, 12)
// with scripted results, and the library's module state.
#pragma once

#include <gtest/gtest.h>

#include <BlockRecords.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <afxtempl.h>
#include <evalcore/records.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ModuleState.h"
#include "blocks/DlgBlockAnalysis.h"
#include "kr/test/pump.h"

namespace formulary::blocks::test {

// Stocks by code; "1A0001" is an index of market 0x1100 beside the stock "000001".
class Stocks {
 public:
  StockUserInfo* Get(const std::string& code, short market = 0x1101, const char* name = nullptr) {
    const std::string key = std::to_string(market) + code;
    auto& s = m_stocks[key];
    if (!s) {
      s = std::make_unique<StockUserInfo>();
      s->m_stockCode.m_marketType = market;
      std::memset(s->m_stockCode.m_code, 0, 6);
      std::memcpy(s->m_stockCode.m_code, code.data(), std::min<size_t>(6, code.size()));
      std::memset(s->m_stockName, 0, 16);
      const std::string n = name ? name : "股" + code;
      std::memcpy(s->m_stockName, n.data(), std::min<size_t>(15, n.size()));
    }
    return s.get();
  }

 private:
  std::map<std::string, std::unique_ptr<StockUserInfo>> m_stocks;
};

struct BlockSpec {
  const char* name;
  std::vector<StockUserInfo*> members;
};

// A group with its blocks; its stock list is every member once, in first-seen order.
inline BlockTypeInfo* MakeGroup(const char* name, const std::vector<BlockSpec>& blocks, bool withStocks = true) {
  auto* g = new BlockTypeInfo;
  g->m_strName = name;
  for (const BlockSpec& b : blocks) {
    auto* block = new BlockInfo;
    block->m_strName = b.name;
    for (StockUserInfo* s : b.members) {
      block->m_ayStock.Add(s);
      if (!withStocks) continue;
      bool seen = false;
      for (INT_PTR i = 0; i < g->m_ayStock.GetSize(); ++i) seen = seen || g->m_ayStock[i] == s;
      if (!seen) g->m_ayStock.Add(s);
    }
    g->m_ayBlock.Add(block);
  }
  return g;
}

// The results the host stores for a group, one row per stock of its list (an empty row for
// a stock without results), with each stock's weight.
inline void StoreResults(BlockTypeInfo& g, const std::map<StockUserInfo*, std::vector<double>>& rows,
                         const std::map<StockUserInfo*, double>& weights) {
  for (INT_PTR i = 0; i < g.m_ayStock.GetSize(); ++i) {
    auto* r = new BlockCalcRet;
    auto it = rows.find(g.m_ayStock[i]);
    if (it != rows.end())
      for (double v : it->second) r->m_ayValues.Add(v);
    g.m_ayCalcRet.Add(r);
    auto* w = static_cast<BlockOtherData*>(std::malloc(sizeof(BlockOtherData)));
    auto wi = weights.find(g.m_ayStock[i]);
    w->m_dValue = wi == weights.end() ? 0 : wi->second;
    g.m_ayOtherData.Add(w);
  }
}

// The client's side of the statistics dialog: the groups it hands over and what it was told.
struct StatisticsHost {
  BlockGroups groups;
  std::vector<std::pair<WPARAM, LPARAM>> asked;
  std::vector<std::pair<WPARAM, std::string>> dragged;
  CWnd* dialog = nullptr;
  // Code 11: what the host does before it returns (fill the stock list, compute).
  std::function<void(int group)> onStart;
  // Code 10 with a group: the blocks it loads.
  std::function<void(int group)> onLoad;
  HWND hwnd = nullptr;
  static StatisticsHost*& Current() {
    static StatisticsHost* host = nullptr;
    return host;
  }
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    StatisticsHost* self = Current();
    if (self && m == JW_USER_DRAGDATA) {
      self->dragged.emplace_back(w, reinterpret_cast<const KqCurKeyInfo*>(l)->GetText().GetString());
      return 0;
    }
    if (!self || m != JW_USER_COMPILEDATA) return ::DefWindowProcA(h, m, w, l);
    self->asked.emplace_back(w, l);
    switch (w) {
      case 22: self->dialog = reinterpret_cast<CWnd*>(l); break;
      case 10:
        if (l == 0) {
          self->dialog->SendMessage(JW_USER_COMPILEDATA, 0, reinterpret_cast<LPARAM>(&self->groups));
        } else {
          if (self->onLoad) self->onLoad((int)l);
          self->dialog->SendMessage(JW_USER_COMPILEDATA, 2, l);
        }
        break;
      case 11:
        if (self->onStart) self->onStart((int)l);
        break;
      default: break;
    }
    return 0;
  }
  StatisticsHost() {
    Current() = this;
    hwnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
    formulary::g_hHostWnd = hwnd;
  }
  ~StatisticsHost() {
    formulary::g_hHostWnd = nullptr;
    ::DestroyWindow(hwnd);
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) delete groups[i];
    Current() = nullptr;
  }
  std::vector<WPARAM> Codes() const {
    std::vector<WPARAM> out;
    for (const auto& a : asked) out.push_back(a.first);
    return out;
  }
  std::vector<LPARAM> Sent(WPARAM code) const {
    std::vector<LPARAM> out;
    for (const auto& a : asked)
      if (a.first == code) out.push_back(a.second);
    return out;
  }
};

// The library's resources for the test's dialogs.
class LibraryState : public ::testing::Test {
 protected:
  void SetUp() override {
    static HMODULE library = LoadLibraryA("Formulary.dll");
    ASSERT_NE(library, nullptr);
    m_prev = AfxSetModuleState(formulary::LibraryModuleState());
  }
  void TearDown() override { AfxSetModuleState(m_prev); }
  AFX_MODULE_STATE* m_prev = nullptr;
};

// A list's notification (a column click, a double click) to its dialog, as the list sends it.
inline void NotifyList(CWnd* dialog, UINT id, UINT code, int item, int sub) {
  NMITEMACTIVATE n{};
  n.hdr.hwndFrom = dialog->GetDlgItem(id)->GetSafeHwnd();
  n.hdr.idFrom = id;
  n.hdr.code = code;
  n.iItem = item;
  n.iSubItem = sub;
  dialog->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&n));
}

// The list's cells, row by row, tab apart.
inline std::vector<std::string> Rows(CListCtrl& list) {
  std::vector<std::string> rows;
  const int columns = list.GetHeaderCtrl() ? list.GetHeaderCtrl()->GetItemCount() : 1;
  for (int r = 0; r < list.GetItemCount(); ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) line += (c ? "\t" : "") + std::string(list.GetItemText(r, c).GetString());
    rows.push_back(line);
  }
  return rows;
}

}  // namespace formulary::blocks::test
