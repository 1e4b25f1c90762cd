// What the information trees' tests share: files written in the program's own folders and
// the page frame the trees and their views work for, which records what it sends and is
// told and answers the module operations.
#pragma once

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "InfoRequests.h"
#include "SysbenchMessages.h"
#include "evalcore/records.h"
#include "frame/KqChildFrame.h"
#include "info/InfoModule.h"
#include "kr/paths.h"
#include "market_fixture.h"

namespace infotest {

inline std::string Native(const CString& p) {
  std::string n;
  kr::ResolvePath(p, &n);
  return n;
}

// The Shanghai market with 600000, and that stock.
inline StockUserInfo* AddTestMarket() {
  sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                           {{0x1100, "1A0001", "上证指数"}, {0x1101, "600000", "浦发银行"}});
  CodeInfo code{0x1101, {'6', '0', '0', '0', '0', '0'}};
  return const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&code, 0));
}

inline void WriteGbk(const CString& path, const std::string& text) {
  std::ofstream(Native(path), std::ios::binary | std::ios::trunc) << text;
}

// The page frame the trees work for: its stock, what it sends and what it is told.
class RecordingFrame : public CKqChildFrame {
 public:
  StockUserInfo* stock = nullptr;
  std::vector<std::vector<uint8_t>> sent;
  std::vector<int> sentFlags;
  std::vector<std::string> keys;
  std::vector<WPARAM> commands;
  struct ModuleOp {
    int module;
    uint32_t operation, flags;
    int position;
    InfoTreeItemOp item;
    FavoritesSearchIndex entry;
  };
  CWnd* browserModule = nullptr;  // what the frame answers for module 30779
  std::vector<ModuleOp> moduleOps;

  StockUserInfo* GetCurStock() override { return stock; }
  void SendData(void* data, int length, int flags, long) override {
    const auto* p = static_cast<const uint8_t*>(data);
    sent.emplace_back(p, p + length);
    sentFlags.push_back(flags);
  }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_DRAGDATA) {
      keys.emplace_back(l ? reinterpret_cast<KqCurKeyInfo*>(l)->m_szText : "");
      return 0;
    }
    if (m == WM_COMMAND && w >= 200 && w < 1000) {
      commands.push_back(w);
      return 0;
    }
    if (m == g_InfoModuleOperateMessage) {
      const auto* op = reinterpret_cast<const InfoModuleOperation*>(l);
      ModuleOp rec{op->m_nModule, op->m_wParam, op->m_nFlags, op->m_nPosition, {}, {}};
      if (op->m_wParam == 2 && op->m_pData) rec.item = *static_cast<const InfoTreeItemOp*>(op->m_pData);
      if (op->m_wParam == 1 && op->m_pData) std::memcpy(&rec.entry, op->m_pData, sizeof rec.entry);
      moduleOps.push_back(rec);
      return op->m_nModule == 30779 ? (LRESULT)browserModule : 0;
    }
    return CKqChildFrame::WindowProc(m, w, l);
  }
};

}  // namespace infotest
