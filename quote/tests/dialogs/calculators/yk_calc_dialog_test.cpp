// The floating profit and loss calculator driven as a trader uses it: instruments from the
// finder, bookings into the list, live quotes into the floating profits (each market's own
// price unit), funds added, Enter, the tax rate in the profile, history files kept, and the
// quote requests on the wire.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../dialogs_test_support.h"
#include "SysbenchMessages.h"
#include "dialogs/calculators/VuwYKCalcDlg.h"
#include "kr/paths.h"
#include "net/CommDispatch.h"

namespace {
using namespace kr::quote::dialogs_test;
namespace fs = std::filesystem;

// Drives the real modal dialog through a script: the fixture loads a small market and opens a
// child window that records what is sent, and its runner queues an action that works the dialog
// while it is open. The helpers turn trader actions and server answers into synchronous window
// messages, so each result can be read as soon as the call returns. Since the dialog is gone after
// the run, the actions copy texts, rows and message boxes into locals, and most checks follow
// afterwards.
CodeInfo Code(short type, const char* code) {
  CodeInfo c{};
  c.m_marketType = type;
  std::memcpy(c.m_code, code, 6);
  return c;
}

// Reads one cell by message. The buffer starts zeroed, so a cell that yields nothing comes back as
// an empty string, and longer texts are cut at 127 characters.
std::string Cell(HWND dlg, int row, int column) {
  char buf[128] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  ::SendDlgItemMessageA(dlg, CVuwYKCalcDlg::kList, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buf;
}

// The nine columns are code, name, buy price, bought quantity, sell price, sold quantity, date,
// booked profit and floating profit; tests index them by position.
std::vector<std::string> Row(HWND dlg, int row) {
  std::vector<std::string> out;
  for (int c = 0; c < 9; ++c) out.push_back(Cell(dlg, row, c));
  return out;
}

int Rows(HWND dlg) { return (int)::SendDlgItemMessageA(dlg, CVuwYKCalcDlg::kList, LVM_GETITEMCOUNT, 0, 0); }

// The finder's answer: the instrument's code 260 bytes into its record.
void Pick(HWND dlg, const CodeInfo& code) {
  char record[300] = {};
  // The whole structure is copied, market type included, because the same six digits mean an
  // instrument only together with their market.
  std::memcpy(record + 260, &code, sizeof code);
  ::SendMessageA(dlg, JW_USER_DRAGDATA, 0, (LPARAM)record);
}

// Fills in the entry as a trader would: side 0 checks the buy button and any other value the sell
// button, then price and quantity are typed and the given button is pressed. Texts are passed
// through unconverted, so bad input reaches the dialog's own checks.
void Book(HWND dlg, int side, const char* price, const char* quantity, int button) {
  ::CheckRadioButton(dlg, CVuwYKCalcDlg::kBuy, CVuwYKCalcDlg::kSell, side == 0 ? CVuwYKCalcDlg::kBuy : CVuwYKCalcDlg::kSell);
  ::SetDlgItemTextA(dlg, CVuwYKCalcDlg::kPrice, price);
  ::SetDlgItemTextA(dlg, CVuwYKCalcDlg::kQuantity, quantity);
  Press(dlg, button);
}

// A quote answer: head (type, index), count, then records of the code and the last price.
std::vector<char> Answer(uint8_t index, std::vector<std::pair<CodeInfo, int32_t>> quotes, int16_t count = -1) {
  // The head is 20 bytes: type at 0, index at 2, count at 16. The rest stays zero.
  std::vector<char> a(20, 0);
  const uint16_t type = 0x0201;
  std::memcpy(&a[0], &type, 2);
  a[2] = (char)index;
  // A negative count means the real number of quotes; a given one lets a test send a count that
  // contradicts the records that follow.
  const int16_t n = count < 0 ? (int16_t)quotes.size() : count;
  std::memcpy(&a[16], &n, 2);
  for (const auto& q : quotes) {
    // A record is 144 bytes, with the code in its first 8 and the last price at 44, which is 12
    // into the part after the first 32 bytes.
    std::vector<char> rec(32 + 112, 0);
    std::memcpy(&rec[0], &q.first, 8);
    std::memcpy(&rec[44], &q.second, 4);
    a.insert(a.end(), rec.begin(), rec.end());
  }
  return a;
}

// Hands the answer over as a completed transfer, with the received size equal to the total. The
// data is only borrowed, which is enough because the send returns after the dialog has handled it.
// The result is the dialog's own: 1 for an answer it took, 0 for one it ignored.
LRESULT Deliver(HWND dlg, const std::vector<char>& answer) {
  CNI_ReceiveData rec{};
  rec.m_lKind = kCommComplete;
  rec.m_nTotal = rec.m_nReceived = (DWORD)answer.size();
  rec.m_pData = reinterpret_cast<const BYTE*>(answer.data());
  return ::SendMessageA(dlg, g_nNotifyMessage, 0, (LPARAM)&rec);
}

// Month and day carry no leading zeros, as in 2026/1/2, to match the date column.
std::string Today() {
  const CTime now = CTime::GetCurrentTime();
  CString s;
  s.Format("%d/%d/%d", now.GetYear(), now.GetMonth(), now.GetDay());
  return (LPCSTR)s;
}

// Opens up the key handler so that Enter can be given to it by hand.
class ProbeDlg : public CVuwYKCalcDlg {
 public:
  using CVuwYKCalcDlg::PreTranslateMessage;
};

class YkCalcDialog : public MainWindowTest {
 protected:
  // The base fixture comes first, since the market and the child window are built on it. The third
  // number of each market type is its price unit: 1000 for A股, 100 for B股, which the floating
  // profit test relies on.
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20261218, {{0x1100, "指数", 1000}, {0x1101, "A股", 1000}, {0x1102, "B股", 100}},
                                       {{0x1101, "600000", "浦发银行"}, {0x1101, "600036", "招商银行"},
                                        {0x1102, "900901", "云赛B股"}}),
              nullptr);
    child = OpenChild();
    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    folder = fs::temp_directory_path() / ("ykcalc_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Deletes the stored rate, so each test starts from the default whatever an earlier one saved.
    AfxGetApp()->WriteProfileString("浮动盈亏计算器", "税率", nullptr);
  }
  // Undoes the setup in reverse, with the base fixture last.
  void TearDown() override {
    fs::remove_all(folder);
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  // Runs a calculator with act on it; the answers of the modal calls act makes are queued
  // by then, after the calculator's own.
  void Run(const std::function<void(CVuwYKCalcDlg&, HWND)>& act, CVuwYKCalcDlg* use = nullptr,
           const std::function<void(kr::UiScript&)>& then = nullptr) {
    CVuwYKCalcDlg own;
    // A test that needs access to the dialog object itself passes its own; otherwise a fresh one
    // is used, so nothing carries over from an earlier run.
    CVuwYKCalcDlg& dlg = use ? *use : own;
    kr::UiScript script;
    script.Dialog([&](HWND h) { act(dlg, h); });
    // Must be queued after the calculator's own action, because the answers are used up in the
    // order in which windows open.
    if (then) then(script);
    // Empties the log just before the dialog opens, so the box texts read later belong to this
    // run.
    kr::UiScript::ClearLog();
    dlg.DoModal();
  }
  // Records each request the dialog sends, with the server it was sent to.
  SendingChild* child = nullptr;
  fs::path folder;
};

}  // namespace

TEST_F(YkCalcDialog, BookingsFromTheFinderAndFloatingProfitsAtEachMarketsPriceUnit) {
  const CodeInfo a = Code(0x1101, "600000"), b = Code(0x1102, "900901");
  std::string caption, totals, afterIgnored;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> boxes;
  std::vector<std::vector<char>> sent;
  // Starting at −1 tells an answer that was ignored, 0, from one that was not delivered.
  LRESULT ignoredIndex = -1, ignoredCount = -1, taken = -1;
  std::string clicked;
  int stepped = -1;
  std::pair<int, int> afterClear;
  Run([&](CVuwYKCalcDlg&, HWND h) {
    Book(h, 0, "10", "100", CVuwYKCalcDlg::kAdd);  // nothing chosen yet
    Pick(h, a);
    caption = Caption(h);
    // Two purchases of 100 at 10 and at 12 make one row of 200 at 11.
    Book(h, 0, "10", "100", CVuwYKCalcDlg::kAdd);
    Book(h, 0, "12", "100", CVuwYKCalcDlg::kAdd);
    // A zero price and a zero quantity are refused, each with its own box, and leave the row as it
    // was.
    Book(h, 0, "0", "100", CVuwYKCalcDlg::kAdd);
    Book(h, 0, "10", "0", CVuwYKCalcDlg::kAdd);
    Pick(h, b);
    Book(h, 1, "1", "100", CVuwYKCalcDlg::kAdd);  // no record of it yet
    Book(h, 0, "1.00", "100", CVuwYKCalcDlg::kAdd);
    Book(h, 1, "1.2", "300", CVuwYKCalcDlg::kAdd);  // more than bought
    boxes = BoxTexts();
    // Anything sent while instruments were being chosen must not count as the request for quotes.
    child->units.clear();
    Press(h, CVuwYKCalcDlg::kCalc);
    sent = child->units;
    // 11.500 in thousandths and 1.50 in hundredths.
    ignoredIndex = Deliver(h, Answer(0x66, {{a, 11500}, {b, 150}}));
    // The index is right this time, but the count says 0 although a record follows; this is
    // ignored as well.
    ignoredCount = Deliver(h, Answer(0x67, {{a, 11500}}, 0));
    afterIgnored = Text(h, CVuwYKCalcDlg::kTotals);
    // 11500 / 1000 is 11.5, so the first row gains 0.5 × 200 = 100; 150 / 100 is 1.5, so the
    // second gains 0.5 × 100 = 50. The totals show booked profit before floating profit, hence
    // 0.00/150.00.
    taken = Deliver(h, Answer(0x67, {{a, 11500}, {b, 150}}));
    totals = Text(h, CVuwYKCalcDlg::kTotals);
    for (int r = 0; r < Rows(h); ++r) rows.push_back(Row(h, r));
    Capture(h, "yk_calc.png");
    // A click on the first row chooses its instrument; Down from it the next row's.
    HWND list = ::GetDlgItem(h, CVuwYKCalcDlg::kList);
    NMITEMACTIVATE click{};
    click.hdr = {list, (UINT_PTR)CVuwYKCalcDlg::kList, (UINT)NM_CLICK};
    click.iItem = 0;
    ::SendMessageA(h, WM_NOTIFY, CVuwYKCalcDlg::kList, (LPARAM)&click);
    clicked = Caption(h);
    // The key notification carries no row, so the first row has to be selected for the dialog to
    // step from. Only the notification is sent, not the key, so the list does not move its
    // selection itself.
    LVITEMA sel{};
    sel.stateMask = sel.state = LVIS_SELECTED;
    ::SendMessageA(list, LVM_SETITEMSTATE, 0, (LPARAM)&sel);
    NMLVKEYDOWN down{};
    down.hdr = {list, (UINT_PTR)CVuwYKCalcDlg::kList, (UINT)LVN_KEYDOWN};
    down.wVKey = VK_DOWN;
    ::SendMessageA(h, WM_NOTIFY, CVuwYKCalcDlg::kList, (LPARAM)&down);
    stepped = (int)::SendDlgItemMessageA(h, CVuwYKCalcDlg::kCodes, CB_GETCURSEL, 0, 0);
    Press(h, CVuwYKCalcDlg::kClear);
    afterClear = {Rows(h), (int)::SendDlgItemMessageA(h, CVuwYKCalcDlg::kCodes, CB_GETCOUNT, 0, 0)};
  });
  EXPECT_EQ(caption, "浮动盈亏计算器 [ 600000 浦发银行 ] ");
  EXPECT_EQ(boxes, (std::vector<std::string>{"请选择证券代码！", "请输入价格！", "请输入数字！", "不存在交易数据！",
                                             "请正确填写交易数据，买入数量不足卖出！"}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"600000", "浦发银行", "11.00", "200", "0.00", "0", Today(), "0.00",
                                               "100.00"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"900901", "云赛B股", "1.00", "100", "0.00", "0", Today(), "0.00",
                                               "50.00"}));
  ASSERT_EQ(sent.size(), 1u) << "one request for every position";
  // 20 bytes of head and 8 for each of the two codes.
  ASSERT_EQ(sent[0].size(), 36u);
  EXPECT_EQ(std::memcmp(&sent[0][20], &a, 8), 0);
  EXPECT_EQ(std::memcmp(&sent[0][28], &b, 8), 0);
  EXPECT_EQ(ignoredIndex, 0);
  EXPECT_EQ(ignoredCount, 0);
  EXPECT_EQ(afterIgnored, "0.00/0.00");
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(totals, "0.00/150.00");
  EXPECT_EQ(clicked, "浮动盈亏计算器 [ 600000 浦发银行 ] ");
  EXPECT_EQ(stepped, 1);
  EXPECT_EQ(afterClear, std::make_pair(0, 2)) << "the positions go, the instruments stay";
}

TEST_F(YkCalcDialog, TheHoldingRequestOnTheWire) {
  const CodeInfo codes[] = {Code(0x1101, "600000"), Code(0x1101, "600036"), Code(0x1102, "900901")};
  CVuwYKCalcDlg::RequestHoldingQuotes(codes, 0);
  EXPECT_TRUE(child->units.empty()) << "no codes, no request";
  CVuwYKCalcDlg::RequestHoldingQuotes(codes, 3);
  ASSERT_EQ(child->units.size(), 1u);
  // The head has the same layout as in an answer: type 0x0201 with its low byte first, index 0x67,
  // and the count at 16. Three codes of 8 bytes make 44 in all.
  std::vector<char> expected(44, 0);
  expected[0] = 0x01;
  expected[1] = 0x02;
  expected[2] = 0x67;
  expected[16] = 3;
  std::memcpy(&expected[20], codes, 24);
  EXPECT_EQ(child->units[0], expected);
  EXPECT_EQ(child->servers[0], 1);
}

TEST_F(YkCalcDialog, FundsAddedAsWholeNumbersAndEnterPressesTheFocusedButton) {
  // Amounts add up, a negative one subtracts, and text counts up to its first non-digit, so 12abc
  // adds 12. The ten-digit amount adds nothing, although the sum would still fit in 32 bits.
  struct Step {
    const char* amount;
    const char* total;
  } steps[] = {{"500", "500"}, {"500", "1000"}, {"-200", "800"}, {"12abc", "812"}, {"123456789", "123457601"},
               {"1234567890", "123457601"}};
  std::vector<std::string> totals, remaining;
  int rowsAfterEnter = -1;
  std::string totalAfterEnter;
  // The runner opens this very object, so the key handler called on it works on the window on
  // screen.
  ProbeDlg probe;
  Run(
      [&](CVuwYKCalcDlg&, HWND h) {
        for (const Step& s : steps) {
          ::SetDlgItemTextA(h, CVuwYKCalcDlg::kAmount, s.amount);
          Press(h, CVuwYKCalcDlg::kAppend);
          totals.push_back(Text(h, CVuwYKCalcDlg::kTotal));
          remaining.push_back(Text(h, CVuwYKCalcDlg::kRemaining));
        }
        ::SetDlgItemTextA(h, CVuwYKCalcDlg::kAmount, "1");
        ::SetFocus(::GetDlgItem(h, CVuwYKCalcDlg::kAppend));
        MSG enter{::GetDlgItem(h, CVuwYKCalcDlg::kAppend), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
        probe.PreTranslateMessage(&enter);
        totalAfterEnter = Text(h, CVuwYKCalcDlg::kTotal);
        Pick(h, Code(0x1101, "600036"));
        ::SetDlgItemTextA(h, CVuwYKCalcDlg::kPrice, "20");
        ::SetDlgItemTextA(h, CVuwYKCalcDlg::kQuantity, "10");
        ::SetFocus(::GetDlgItem(h, CVuwYKCalcDlg::kPrice));
        // No side is chosen here, so the entry takes the one the dialog opens with.
        enter.hwnd = ::GetDlgItem(h, CVuwYKCalcDlg::kPrice);
        probe.PreTranslateMessage(&enter);
        rowsAfterEnter = Rows(h);
      },
      &probe);
  std::vector<std::string> expected;
  for (const Step& s : steps) expected.push_back(s.total);
  EXPECT_EQ(totals, expected);
  EXPECT_EQ(remaining, expected) << "no position yet: both sums move together";
  EXPECT_EQ(totalAfterEnter, "123457602") << "Enter on 追加>> adds";
  EXPECT_EQ(rowsAfterEnter, 1) << "Enter in the price books the entry";
}

TEST_F(YkCalcDialog, TheTaxRateLivesInTheProfileAndRecalculatesEveryPosition) {
  std::string label, after, profit;
  CString started;
  Run([&](CVuwYKCalcDlg&, HWND h) {
    label = Text(h, CVuwYKCalcDlg::kTaxLabel);
    // Read while the dialog is still open, to show that the default is written at the start and
    // not on closing.
    started = AfxGetApp()->GetProfileString("浮动盈亏计算器", "税率", "");
    Pick(h, Code(0x1101, "600000"));
    Book(h, 0, "10", "100", CVuwYKCalcDlg::kAdd);
    Book(h, 1, "11", "100", CVuwYKCalcDlg::kAdd);
    // Opens the rate dialog and returns once the queued answer has closed it, so the label and the
    // profit below are already the new ones.
    Press(h, CVuwYKCalcDlg::kTaxButton);
    after = Text(h, CVuwYKCalcDlg::kTaxLabel);
    profit = Cell(h, 0, 7);
  }, nullptr, [](kr::UiScript& s) {
    s.Dialog([](HWND t) {
      ::SetDlgItemTextA(t, CTaxDlg::kRate, "5");
      Capture(t, "yk_calc_tax.png");
      Press(t, IDOK);
    });
  });
  EXPECT_EQ(label, "千分之10.0");
  EXPECT_EQ(started, "10") << "a profile without the rate gets it";
  EXPECT_EQ(after, "千分之5.0");
  // At the starting rate of 10 the same trades would leave 100 − 11 − 10 = 79.
  EXPECT_EQ(profit, "89.50") << "100 − 5.5 − 5";
  EXPECT_EQ(AfxGetApp()->GetProfileString("浮动盈亏计算器", "税率", ""), "5.000000");
}

TEST_F(YkCalcDialog, HistoryFilesSavedLoadedAndDamagedOnesRefused) {
  const CString file = (folder / "两笔.ykh").string().c_str();
  const CString damaged = (folder / "坏.ykh").string().c_str();
  // The directory is not created, so saving there has to fail.
  const CString nowhere = (folder / "无此目录" / "x.ykh").string().c_str();
  std::vector<std::string> saveBoxes;
  Run([&](CVuwYKCalcDlg& dlg, HWND h) {
    ::SetDlgItemTextA(h, CVuwYKCalcDlg::kAmount, "50000");
    Press(h, CVuwYKCalcDlg::kAppend);
    Pick(h, Code(0x1101, "600000"));
    Book(h, 0, "10", "100", CVuwYKCalcDlg::kAdd);
    Pick(h, Code(0x1101, "600036"));
    Book(h, 0, "20", "200", CVuwYKCalcDlg::kAdd);
    Press(h, CVuwYKCalcDlg::kSave);  // no current file: asks
    // Drops what was logged so far, so that only the box of the failed save is compared.
    kr::UiScript::ClearLog();
    EXPECT_FALSE(dlg.SaveFile(nowhere));
    saveBoxes = BoxTexts();
  }, nullptr, [&](kr::UiScript& s) { s.FilePath((LPCSTR)file); });
  CString expectedBox;
  expectedBox.Format("文件 %s 无法保存!", (LPCSTR)nowhere);
  EXPECT_EQ(saveBoxes, std::vector<std::string>{(LPCSTR)expectedBox});
  ASSERT_TRUE(fs::exists((LPCSTR)file));
  std::string bytes;
  {
    std::ifstream in((LPCSTR)file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  {
    // The file ends with the count of an empty list, so losing five bytes cuts into the count
    // before it too. The block closes the stream before the file is loaded.
    std::ofstream out((LPCSTR)damaged, std::ios::binary);
    out << bytes.substr(0, bytes.size() - 5);
  }

  std::vector<std::vector<std::string>> rows;
  std::string total, combo, label;
  int combos = -1, rowsAfterDamage = -1;
  std::vector<std::string> loadBoxes;
  // A new dialog holds nothing yet, so the rows and instruments seen after loading come from the
  // file.
  Run([&](CVuwYKCalcDlg& dlg, HWND h) {
    Press(h, CVuwYKCalcDlg::kLoad);
    for (int r = 0; r < Rows(h); ++r) rows.push_back(Row(h, r));
    // Despite its name this takes the remaining funds, not the total.
    total = Text(h, CVuwYKCalcDlg::kRemaining);
    combos = (int)::SendDlgItemMessageA(h, CVuwYKCalcDlg::kCodes, CB_GETCOUNT, 0, 0);
    label = Text(h, CVuwYKCalcDlg::kTaxLabel);
    kr::UiScript::ClearLog();
    EXPECT_FALSE(dlg.LoadFile(damaged));
    loadBoxes = BoxTexts();
    rowsAfterDamage = Rows(h);
    EXPECT_EQ(dlg.m_strFile, file) << "the damaged file does not become the current one";
    Capture(h, "yk_calc_loaded.png");
  }, nullptr, [&](kr::UiScript& s) { s.FilePath((LPCSTR)file); });
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "600036");
  EXPECT_EQ(rows[1][2], "20.00");
  EXPECT_EQ(total, "44950") << "50000 − 1000 − 4000 − 5000 × 10 / 1000";
  EXPECT_EQ(combos, 2);
  EXPECT_EQ(label, "千分之10.0");
  CString expectedLoad;
  expectedLoad.Format("文件 %s 无法读取!", (LPCSTR)damaged);
  EXPECT_EQ(loadBoxes, std::vector<std::string>{(LPCSTR)expectedLoad});
  EXPECT_EQ(rowsAfterDamage, 2) << "what it held stays";
}
