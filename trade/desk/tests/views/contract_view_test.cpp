// The contract list: the cache's contracts in code order with their prices and margins, and
// a double click that picks the contract for the buy side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "kr/uiscript.h"
#include "list_view_host.h"
#include "list_view_test.h"
#include "views/FormViewContract.h"

namespace {

using dealboard::CTradeDataCache;

using Receiver = dealboard::test::SelectionReceiver;

// Lists cached contracts in a real view inside a real main frame, then plays a double click and
// looks at the selection that comes out. The database and the cache are filled first, because the
// view reads them when it shows its rows. The receiver must exist before the click to catch the
// selection. At the end the frame closes inside the host's scope, so that the document outlives
// the views, and the configuration store closes last.
TEST(ContractView, ListsTheCachedContractsInCodeOrderAndADoubleClickPicksTheBuySide) {
  ASSERT_TRUE(dealboard::ConfigStore().Open((LPCSTR)(GetAppDir(0) + "tConfig.db")));
  // An outside program merges the rows into the same database file; the quotes keep paths with
  // blanks whole, and any exit code but 0 ends the test.
  ASSERT_EQ(std::system((std::string("\"") + KR_DEALBOARD_MERGE + "\" \"" + KR_DEALBOARD_ROWS + "\" \"" +
                         (LPCSTR)GetAppDir(0) + "tConfig.db\" >/dev/null").c_str()), 0);
  CTradeDataCache& cache = CTradeDataCache::Instance();
  // Entered against the code order, so that the order checked below cannot come from the order of
  // entry.
  for (const char* code : {"Z09", "C03"}) {
    exchg::Contract c;
    c.set_code(code);
    c.set_name(std::string("品种") + code);
    c.set_volume_multiple(100);
    c.set_last_settle_price(0);
    c.set_upper_limit_price(11000);
    c.set_lower_limit_price(9000);
    c.mutable_fee_rates()->set_long_margin(1250);
    cache.UpdateContract(c);
  }
  // Only C03 gets an extension. Its tick of 10 thousandths shows as 0.01, while Z09 falls back to
  // 0.00.
  exchg::ContractExt e;
  e.set_code("C03");
  e.set_price_tick(10);
  cache.UpdateContractExt(e);
  CMainFrame* frame = dealboard::test::MakeFrame();
  ASSERT_NE(frame, nullptr);
  {
    dealboard::test::ListViewHost host(frame);
    auto* v = host.Make<CFormViewContract>("CFormViewContract");
    ASSERT_NE(v, nullptr);
    v->ShowContracts();
    CKrReportCtrl& g = v->Grid();
    // At least two, not exactly two: the cache is shared by the whole process and may hold other
    // contracts.
    ASSERT_GE(g.GetRecords()->GetCount(), 2);
    for (int i = 1; i < g.GetRecords()->GetCount(); ++i)
      EXPECT_LT(std::string(g.GetRecordKey(i - 1)), std::string(g.GetRecordKey(i))) << "code order";
    CKrReportRecord* r = g.FindRecord("C03");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->GetText("column_pricetick")), "0.01");
    EXPECT_EQ(std::string(r->GetText("column_lastjsj")), "0.00");
    // The margin rate is in hundredths of a percent: 1250 is 12.50%.
    EXPECT_EQ(std::string(r->GetText("column_longmargin")), "12.50%");
    EXPECT_EQ(std::string(r->GetText("column_volmultiple")), "100");
    EXPECT_EQ(r->FindItem("column_lowerlimitpx")->GetTextColor(), 0x8000u);
    EXPECT_EQ(std::string(g.FindRecord("Z09")->GetText("column_pricetick")), "0.00") << "no extension";

    Receiver rx;
    XTP_NM_REPORTRECORDITEM nm{};
    // Built by hand as the grid would send it to its parent; the row is what leads the view to the
    // contract.
    nm.hdr = {g.m_hWnd, 1001, static_cast<UINT>(NM_DBLCLK)};
    nm.pRow = g.FindRow(r);
    v->SendMessage(WM_NOTIFY, 1001, reinterpret_cast<LPARAM>(&nm));
    ASSERT_EQ(rx.got.size(), 1u);
    EXPECT_EQ(rx.got[0].code, "C03");
    EXPECT_EQ(rx.got[0].direction, 0);
    // Compared as a whole, so an additional flag fails as well as a missing one.
    EXPECT_EQ(rx.got[0].flags, 1u | 0x80 | 0x40 | 0x04);
    v->ResetView();
    EXPECT_EQ(g.GetRecords()->GetCount(), 0);
    kr::UiScript yes;
    // The answer is in place before the close is sent, since a question asked on closing would
    // hold up the send until someone replied.
    yes.Dialog([](HWND d) { ::SendMessage(d, WM_COMMAND, IDOK, 0); });
    ::SendMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
    // Lets the messages still waiting run before the host's end deletes the document.
    kr::test::PumpPending();
  }
  dealboard::ConfigStore().Close();
}

}  // namespace
