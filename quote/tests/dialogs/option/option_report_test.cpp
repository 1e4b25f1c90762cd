// The Hong Kong option report: the months and rows LoadRecords makes of its records, the six
// data tables' columns, the option kind and the underlyings, the instruments handed in, and
// its list and header (the dotted line every second row, the empty text, no divider drag).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../dialogs_test_support.h"
#include "../../tables/detail/detail_test_support.h"
#include "SysbenchMessages.h"
#include "dialogs/option/VuwQZReportDlg.h"
#include "dialogs/option/option_res.h"
#include "kr/test/surface.h"

using namespace kr::quote::dialogs_test;

namespace {

// Builds one 83-byte record with the fields at fixed byte offsets. The key's first six digits give
// the month, so 20260101 falls under "2026 - 01", and byte 14 tells a call ('C') from a put ('P').
std::vector<char> Record(int32_t key, bool put, float strike, float bid, float ask = 0, float latest = 0) {
  std::vector<char> r(83, 0);
  std::memcpy(r.data(), &key, 4);
  r[12] = 'H';
  r[13] = 'S';
  r[14] = put ? 'P' : 'C';
  // Offsets such as 15 and 23 are not aligned for a float, so the bytes are copied instead of
  // written through a float pointer.
  auto f = [&](int at, float v) { std::memcpy(r.data() + at, &v, 4); };
  f(15, strike);
  // Open and high are derived from the bid to keep them apart: a bid of 1.5 gives 2.5 and 3.5, the
  // figures expected in table 1.
  f(23, bid + 1);  // open
  f(27, bid + 2);  // high
  // This 77 and the 99 at offset 59 are marker values that must not turn up in table 2, where the
  // tests expect empty cells.
  f(31, 77);
  f(39, latest);
  f(43, bid);
  f(47, ask);
  // Shown as "12" in column 4 for a call.
  f(51, 12);
  f(55, 34);
  f(59, 99);
  return r;
}

// LoadRecords takes one pointer and a byte count, so the records are laid end to end and record i
// starts at byte i * 83.
std::vector<char> Join(const std::vector<std::vector<char>>& records) {
  std::vector<char> all;
  for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
  return all;
}

// Opens the report over two made-up markets, 0x2200 with stock options and 0x2300 with index
// options. The markets are added before the dialog opens because the tests expect its underlyings
// to be filled at once.
class OptionReport : public detailtest::DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    std::vector<sysbench_test::Instrument> stocks;
    // Static, so the code strings stay valid after SetUp returns. Eight bytes hold five digits and
    // the terminating zero.
    static char codes[21][8];
    // Twenty-one stocks are one more than the dialog keeps, which leaves "00021" to be added by
    // hand later.
    for (int i = 0; i < 21; ++i) {
      std::snprintf(codes[i], sizeof codes[i], "%05d", i + 1);
      stocks.push_back({0x2201, codes[i], "港股", 1000});
    }
    ASSERT_NE(sysbench_test::AddMarket(0x2200, detailtest::kToday, {{0x2201, "股票期权", 1000, {{600, 720}, {840, 960}}, 3}}, stocks), nullptr);
    ASSERT_NE(sysbench_test::AddMarket(0x2300, detailtest::kToday, {{0x2301, "指数期权", 1000, {{600, 720}, {840, 960}}, 3}},
                                       {{0x2301, "HSI", "恒指", 1000}, {0x2301, "HHI", "国企", 1000}}),
              nullptr);
    // The dialog is given the address of holder and sets it to null when its window is destroyed;
    // TearDown relies on that to see whether the window is still open.
    dlg = CVuwQZReportDlg::Open(&holder);
    ASSERT_NE(dlg, nullptr);
    holder = dlg;
    h = dlg->GetSafeHwnd();
  }
  void TearDown() override {
    if (holder) holder->DestroyWindow();
    EXPECT_EQ(holder, nullptr) << "closing clears the router's variable";
    DetailTest::TearDown();
  }
  std::string Cell(int row, int col) { return (LPCSTR)dlg->m_list.GetItemText(row, col); }
  std::vector<std::string> Items(int id) {
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    std::vector<std::string> out;
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString t;
      combo->GetLBText(i, t);
      out.push_back((LPCSTR)t);
    }
    return out;
  }
  // SetCurSel sends no selection-change notice to the dialog, so a test must call SetDataTable
  // afterwards to have the rows rebuilt.
  void ChooseMonth(int i) { static_cast<CComboBox*>(dlg->GetDlgItem(IDC_OPTION_MONTH))->SetCurSel(i); }

  CWnd* holder = nullptr;
  CVuwQZReportDlg* dlg = nullptr;
  HWND h = nullptr;
};

TEST_F(OptionReport, RecordsMakeMonthsAndOneRowPerSeriesCallsLeftPutsRight) {
  EXPECT_EQ(Caption(h), "港股期权");
  EXPECT_EQ(dlg->m_list.GetItemCount(), 0);
  // Three January records and one of February. The first two share key 20260101 as call and put,
  // so January has two rows for three records.
  const std::vector<char> buffer = Join({Record(20260101, false, 100, 1.5f, 1.6f, 1.55f), Record(20260101, true, 100, 0.5f, 0.6f),
                                         Record(20260102, false, 110, 0.8f), Record(20260201, true, 120, 2.5f)});
  std::vector<char> withTail = buffer;
  // The length becomes 4 * 83 + 40 = 372 bytes, which holds four whole records.
  withTail.resize(buffer.size() + 40, 1);  // a part record is ignored
  dlg->LoadRecords(withTail.data(), (int)withTail.size());
  EXPECT_EQ(Items(IDC_OPTION_MONTH), (std::vector<std::string>{"2026 - 01", "2026 - 02"}));
  ASSERT_EQ(dlg->m_months.size(), 2u);
  // nFirst and nLast are record indexes and both are inclusive: January covers 0 to 2 and February
  // only 3.
  EXPECT_EQ(dlg->m_months[1].nFirst, 3);
  EXPECT_EQ(dlg->m_months[1].nLast, 3) << "a month of one record";

  // Loading fills the month list, and the rows appear only with this call. No month was chosen,
  // and the first one is shown.
  dlg->SetDataTable(0);
  ASSERT_EQ(dlg->m_list.GetItemCount(), 2) << "a call and a put of one key share a row";
  // Column 7 is the strike, in the middle. A call fills the columns to its left and a put the
  // mirrored ones, 14 - c, so the bid sits in 3 and 11 and the ask in 5 and 9.
  EXPECT_EQ(Cell(0, 7), "100.00");
  EXPECT_EQ(Cell(0, 3), "1.50");
  EXPECT_EQ(Cell(0, 4), "12") << "hands without decimals";
  EXPECT_EQ(Cell(0, 5), "1.60");
  EXPECT_EQ(Cell(0, 1), "1.55") << "最新";
  EXPECT_EQ(Cell(0, 0), "") << "成交 has no field in the record";
  EXPECT_EQ(Cell(0, 11), "0.50") << "the put's bid mirrored";
  EXPECT_EQ(Cell(0, 9), "0.60");
  EXPECT_EQ(Cell(1, 7), "110.00");
  for (int c = 8; c < 15; ++c) EXPECT_EQ(Cell(1, c), "") << "no put: no right half, column " << c;

  // A put without a call leaves the strike empty.
  ChooseMonth(1);
  dlg->SetDataTable(0);
  ASSERT_EQ(dlg->m_list.GetItemCount(), 1);
  // The strike is taken from the call, so the put's own 120 is not shown.
  EXPECT_EQ(Cell(0, 7), "");
  EXPECT_EQ(Cell(0, 11), "2.50");

  // A buffer shorter than a record keeps the month list.
  dlg->LoadRecords(buffer.data(), 82);
  EXPECT_EQ(Items(IDC_OPTION_MONTH).size(), 2u);
  ChooseMonth(0);
  dlg->LoadRecords(buffer.data(), (int)buffer.size());
  dlg->SetDataTable(1);
  // The bid of 1.5 plus 1, as Record sets it; the high in the next column is the bid plus 2.
  EXPECT_EQ(Cell(0, 0), "2.50") << "开盘价";
  EXPECT_EQ(Cell(0, 1), "3.50") << "最高价";
  EXPECT_EQ(Cell(0, 2), "") << "最低价 has no field";
  dlg->SetDataTable(2);
  EXPECT_EQ(Cell(0, 0), "") << "前收盘价 has no field (not the one at 59)";
  EXPECT_EQ(Cell(0, 1), "") << "最新 1 has no field (not the one at 31)";
  EXPECT_EQ(Cell(0, 2), "1.55") << "最新";
  Capture(h, "option_report.png");
}

// Goes through the six tables on one open dialog, so each switch must also undo the titles and
// widths of the table before.
TEST_F(OptionReport, TheSixTablesTitleAndWidenTheirColumns) {
  struct Case {
    int table;
    const char* c0;
    const char* c1;
    const char* c2;
    // The widths of columns 0 and 2, which columns 14 and 12 must match.
    int w0, w2;
  } cases[] = {{0, "成交", "最新", "(张数)", 50, 50},           {1, "开盘价", "最高价", "最低价", 50, 50},
               {2, "前收盘价", "最新 1", "最新", 70, 50},      {3, "前未平仓合约", "前成交", "成交", 100, 50},
               {4, "Gamma", "对冲值", "引伸波幅", 50, 60},     {5, "%时间值", "时间值", "Theta", 60, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    dlg->SetDataTable(c.table);
    CHeaderCtrl* header = dlg->m_list.GetHeaderCtrl();
    // Seven columns for calls, the strike, and seven for puts.
    ASSERT_EQ(header->GetItemCount(), 15);
    // Reads a title back from the header control into a local buffer; cchTextMax bounds what the
    // control may write there.
    auto title = [&](int col) {
      char buf[64] = {};
      HDITEM item{};
      item.mask = HDI_TEXT;
      item.pszText = buf;
      item.cchTextMax = sizeof buf;
      header->GetItem(col, &item);
      return std::string(buf);
    };
    EXPECT_EQ(title(0), c.c0);
    EXPECT_EQ(title(1), c.c1);
    EXPECT_EQ(title(2), c.c2);
    EXPECT_EQ(title(14), c.c0) << "mirrored";
    EXPECT_EQ(title(12), c.c2);
    // The bid in columns 3 and 11 and the strike in 7 keep their titles in all six tables.
    EXPECT_EQ(title(3), "买入价");
    EXPECT_EQ(title(11), "买入价");
    EXPECT_EQ(title(7), "行使价");
    EXPECT_EQ(dlg->m_list.GetColumnWidth(0), c.w0);
    EXPECT_EQ(dlg->m_list.GetColumnWidth(14), c.w0);
    EXPECT_EQ(dlg->m_list.GetColumnWidth(2), c.w2);
    EXPECT_EQ(dlg->m_list.GetColumnWidth(12), c.w2);
    EXPECT_EQ(dlg->m_list.GetColumnWidth(7), 50);
  }
  // The items stand in the order of the numbers SetDataTable takes, so item 0 is table 0.
  EXPECT_EQ(Items(IDC_OPTION_TABLE),
            (std::vector<std::string>{"标准", "开/高/低", "前收盘价/最新 1", "前未平仓合约/前成交", "分析 1", "分析 2"}));
}

TEST_F(OptionReport, TheKindTogglesAndTheStockListKeepsTheNewestTwenty) {
  EXPECT_EQ(Items(IDC_OPTION_UNDERLYING), (std::vector<std::string>{"HSI 恒指", "HHI 国企"})) << "index options first";
  ASSERT_EQ(dlg->m_ayStockUnderlyings.GetSize(), 20) << "the first twenty of market 0x2200";
  // Each press switches the kind, and the button's text, the quote button's text and the
  // underlyings must change together.
  Press(h, IDC_OPTION_KIND);
  EXPECT_EQ(kr::quote::dialogs_test::Text(h, IDC_OPTION_KIND), "股票期权");
  EXPECT_EQ(kr::quote::dialogs_test::Text(h, IDC_OPTION_QUOTE), "股票期权报价");
  EXPECT_EQ(Items(IDC_OPTION_UNDERLYING).size(), 20u);
  EXPECT_EQ(Items(IDC_OPTION_UNDERLYING)[0], "00001 港股");
  Press(h, IDC_OPTION_KIND);
  EXPECT_EQ(kr::quote::dialogs_test::Text(h, IDC_OPTION_KIND), "指数期权");
  EXPECT_EQ(kr::quote::dialogs_test::Text(h, IDC_OPTION_QUOTE), "指数期权报价");
  EXPECT_EQ(Items(IDC_OPTION_UNDERLYING).size(), 2u);

  // The 21st stock: the oldest leaves the list, the combo box keeps its items.
  CodeInfo last = detailtest::DetailTest::Code(0x2201, "00021");
  // "00021" is not among the twenty kept, so "00001" at index 0 goes, the others move down one
  // place and the new one lands at index 19.
  dlg->SelectCode(&last);
  ASSERT_EQ(dlg->m_ayStockUnderlyings.GetSize(), 20);
  EXPECT_EQ(std::string((LPCSTR)dlg->m_ayStockUnderlyings[0]->GetKey()), "00002");
  EXPECT_EQ(std::string((LPCSTR)dlg->m_ayStockUnderlyings[19]->GetKey()), "00021");
  // The index options are on display, yet the chosen stock is still appended behind HSI and HHI as
  // a third item.
  EXPECT_EQ(Items(IDC_OPTION_UNDERLYING).size(), 3u);
  EXPECT_EQ(Items(IDC_OPTION_UNDERLYING)[2], "00021 港股");

  // Handed in: a Hong Kong instrument is taken, another market's is refused with a word.
  std::vector<char> drag(300, 0);
  CodeInfo a = detailtest::DetailTest::Code(0x1101, "600000");
  std::memcpy(drag.data() + 260, &a, sizeof a);
  kr::UiScript script;
  // SendMessage does not return while the message box is up, so the answer has to be queued
  // beforehand.
  script.MsgBox(IDOK);
  kr::UiScript::ClearLog();
  dlg->SendMessage(JW_USER_DRAGDATA, 0, (LPARAM)drag.data());
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "请选择港股市场");
  CodeInfo hk = detailtest::DetailTest::Code(0x2301, "HHI");
  std::memcpy(drag.data() + 260, &hk, sizeof hk);
  dlg->SendMessage(JW_USER_DRAGDATA, 0, (LPARAM)drag.data());
  // HHI is already item 1, so that item is selected.
  EXPECT_EQ(static_cast<CComboBox*>(dlg->GetDlgItem(IDC_OPTION_UNDERLYING))->GetCurSel(), 1) << "the index option's own item";
  EXPECT_EQ(dlg->m_curCode.GetCode(), "HHI");
}

TEST_F(OptionReport, TheListDrawsADottedLineEverySecondRowAndTheHeaderKeepsItsWidths) {
  std::vector<std::vector<char>> records;
  // Four different keys within one month, 20260101 to 20260104, give four separate rows.
  for (int i = 0; i < 4; ++i) records.push_back(Record(20260101 + i, false, 100.0f + i, 1));
  const std::vector<char> buffer = Join(records);
  dlg->LoadRecords(buffer.data(), (int)buffer.size());
  dlg->SetDataTable(0);
  ASSERT_EQ(dlg->m_list.GetItemCount(), 4);
  // The pixels are read next, so the painting is forced now instead of waiting for a later paint
  // message.
  dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  CRect window;
  dlg->GetWindowRect(&window);
  // Counts the pixels in the row-line colour along the row's bottom edge. SurfacePixel is given
  // coordinates relative to the dialog's window, so the point goes from list client to screen and
  // then has the window's corner subtracted.
  auto dotted = [&](int row) {
    CRect rc;
    dlg->m_list.GetItemRect(row, &rc, LVIR_BOUNDS);
    // A rectangle's bottom lies just outside it, so the last pixel line of the row is bottom - 1.
    CPoint at(0, rc.bottom - 1);
    dlg->m_list.ClientToScreen(&at);
    int hits = 0;
    for (int x = 0; x < 200; ++x)
      hits += kr::test::SurfacePixel(h, at.x - window.left + x, at.y - window.top) == (COLORREF)CVuwListCtrl::kRowLine;
    return hits;
  };
  EXPECT_EQ(dotted(0), 0);
  // A dotted line colours only part of the 200 pixels scanned, so the check asks for more than 20
  // hits, not for a full line.
  EXPECT_GT(dotted(1), 20) << "dots under the second row";
  EXPECT_EQ(dotted(2), 0);
  EXPECT_GT(dotted(3), 20);

  // A divider drag is refused: the widths stay the program's.
  CRect item;
  dlg->m_list.GetHeader().GetItemRect(0, &item);
  const int before = dlg->m_list.GetColumnWidth(0);
  CWnd& header = dlg->m_list.GetHeader();
  // The press lands one pixel inside the first item's right edge, where a header normally takes
  // hold of the divider, and the move would widen the column by about 41 pixels.
  header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.right - 1, item.Height() / 2));
  header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(item.right + 40, item.Height() / 2));
  header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(item.right + 40, item.Height() / 2));
  EXPECT_EQ(dlg->m_list.GetColumnWidth(0), before);
  // TRUE from WM_SETCURSOR says that the cursor has been dealt with and nothing further should set
  // it.
  EXPECT_EQ(header.SendMessage(WM_SETCURSOR, (WPARAM)header.GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE)
      << "the header sets its own cursor, never the divider's";

  // Scrolled sideways, the list tells the dialog and the labels follow its columns.
  CRect buyBefore, buyAfter;
  dlg->GetDlgItem(IDC_OPTION_BUY)->GetWindowRect(&buyBefore);
  // SB_RIGHT goes to the far end, the largest shift there is; the label must move left by the same
  // number of pixels.
  dlg->m_list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
  const int scrolled = ::GetScrollPos(dlg->m_list.GetSafeHwnd(), SB_HORZ);
  EXPECT_GT(scrolled, 0) << "fifteen columns are wider than the dialog";
  dlg->GetDlgItem(IDC_OPTION_BUY)->GetWindowRect(&buyAfter);
  EXPECT_EQ(buyAfter.left, buyBefore.left - scrolled);

  // Emptied, the list asks for a choice.
  ChooseMonth(-1);
  dlg->SetDataTable(0);
  EXPECT_EQ(dlg->m_list.GetItemCount(), 0);
  Capture(h, "option_report_empty.png");
}

}  // namespace
