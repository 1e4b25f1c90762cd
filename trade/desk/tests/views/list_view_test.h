// The fixture of the trading lists' tests: the rows and columns merged into the program
// folder's tConfig.db, the tables' own contracts and data filled, the main frame and a view
// host; at the end the frame closed (its question answered yes), the host ended, the data
// put back and the store closed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "dialogs/DialogLog.h"
#include "grid/KrReportCtrl.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "list_view_host.h"

namespace dealboard::test {

// The shipped rows and column sets merged into the program folder's tConfig.db.
void MergeShippedRows();

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dealboard::ConfigStore().Open((LPCSTR)(GetAppDir(0) + "tConfig.db")));
    ASSERT_NO_FATAL_FAILURE(MergeShippedRows());
    Fill();
    frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    host = std::make_unique<ListViewHost>(frame);
  }
  void TearDown() override {
    {
      // The frame asks before it ends: yes.
      kr::UiScript yes;
      yes.Dialog([](HWND d) { ::SendMessage(d, WM_COMMAND, IDOK, 0); });
      if (::IsWindow(frame->m_hWnd)) ::SendMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
      kr::test::PumpPending();
    }
    host.reset();
    Restore();
    dealboard::ConfigStore().Close();
  }
  // The test's own data, after the store is ready and before the frame is made.
  virtual void Fill() {}
  // What the test changed put back, after the host ends and before the store closes.
  virtual void Restore() {}

  // A contract "品种<code>" of so many units a hand in the cache.
  static void CacheContract(const std::string& code, int units) {
    exchg::Contract c;
    c.set_code(code);
    c.set_name("品种" + code);
    c.set_volume_multiple(units);
    dealboard::CTradeDataCache::Instance().UpdateContract(c);
  }
  static std::vector<std::string> Keys(CKrReportCtrl& g) {
    std::vector<std::string> v;
    for (int i = 0; i < g.GetRecords()->GetCount(); ++i) v.push_back(std::string(g.GetRecordKey(i)));
    return v;
  }
  // The next n message boxes answered OK, their texts kept in asked; the frame's own login
  // prompt is left alone.
  static void AnswerAlerts(kr::UiScript& script, int n, std::vector<std::string>& asked) {
    for (int i = 0; i < n; ++i)
      script.Dialog([&asked](HWND d) {
        if (::GetDlgItem(d, 1032)) return;
        char buf[256] = {};
        ::GetDlgItemTextA(d, 1051, buf, sizeof buf);
        asked.push_back(buf);
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
      });
  }
  // How often the log window holds the text.
  int InLog(const std::string& needle) {
    kr::test::PumpPending();
    const std::string text = (LPCSTR)GetLogWindow()->GetText();
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
  }

  CMainFrame* frame = nullptr;
  std::unique_ptr<ListViewHost> host;
};

// Records the selections broadcast to the views.
class SelectionReceiver : public dealboard::IBroadcastReceiver {
 public:
  SelectionReceiver() { dealboard::BroadcastReceivers().insert(this); }
  ~SelectionReceiver() override { dealboard::BroadcastReceivers().erase(this); }
  void OnContractSelected(const dealboard::ContractSelection& s) override { got.push_back(s); }
  std::vector<dealboard::ContractSelection> got;
};

}  // namespace dealboard::test
