// The calculators on the logged-in client, as a trader uses them: in "浮动盈亏计算器" (30052)
// two stocks are chosen in the finder that "&F 选择>>" opens and booked, "&C 计算>>" asks the simulator once for both, and each floating
// profit is (price − buy price) × quantity at the simulator's quote; "期货计算器" (29811)
// opens from the same router. The pictures are kept for a look.
#include <gtest/gtest.h>

#include <KqBourseInfo.h>
#include <StockManager.h>
#include <SysbenchMessages.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/ModuleState.h"
#include "app/bindings/ApiCompile.h"
#include "client_sim_fixture.h"
#include "dialogs/calculators/DlgFuturesCalc.h"
#include "dialogs/calculators/VuwYKCalcDlg.h"
#include "finder/WndKeyboard.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "net/InitialLoad.h"

namespace {

using kr::test::PumpUntil;

// The calculator's answers (index 0x67) as they reach the notification list: each one's
// codes and last prices.
class QuoteWatcher : public clientsim::NotifyWindow {
 public:
  // One map per answer in order of arrival, from the six-character code to the last price as sent,
  // not yet divided by the price unit.
  std::vector<std::map<std::string, int32_t>> answers;

 protected:
  // Lets through only completed answers of type 0x0201 that carry the calculator's index, so other
  // traffic of the client does not count. At least 20 bytes are required before the header is
  // read.
  void OnAnswer(const CNI_ReceiveData& r) override {
    if (r.m_lKind != kCommComplete || !r.m_pData || r.m_nTotal < 20) return;
    const BYTE* d = r.m_pData;
    uint16_t type = 0;
    std::memcpy(&type, d, 2);
    if (type != 0x0201 || d[2] != CVuwYKCalcDlg::kPacketIndex) return;
    int16_t n = 0;
    std::memcpy(&n, d + 16, 2);
    std::map<std::string, int32_t> quotes;
    size_t at = 20;
    // Each record takes 32 + 112 = 144 bytes after the 20-byte header, so two stocks need 308
    // bytes. The length is tested along with the count, so a short answer ends the loop before
    // reading past its data.
    for (int i = 0; i < n && at + 32 + 112 <= r.m_nTotal; ++i, at += 32 + 112) {
      int32_t last = 0;
      std::memcpy(&last, d + at + 44, 4);
      // The code follows the two-byte market type at the start of the record.
      quotes[std::string((const char*)d + at + 2, 6)] = last;
    }
    answers.push_back(quotes);
  }
};

// The page frame, keeping the calculator's quote requests it sends on.
class SendingFrame : public CKqChildFrame {
 public:
  std::vector<std::vector<char>> requests;
  // Copies the packet before passing it on unchanged, so the requests can be examined later while
  // the simulator still answers them. The index is the one QuoteWatcher filters by, which lets the
  // test match requests to answers.
  int SendUnit(void* packet, int length, int flags, long server) override {
    if (length >= 20 && ((BYTE*)packet)[2] == CVuwYKCalcDlg::kPacketIndex)
      requests.emplace_back((char*)packet, (char*)packet + length);
    return CKqChildFrame::SendUnit(packet, length, flags, server);
  }
};

// Reads one cell by message from the dialog's handle alone. The buffer starts zeroed, so a row
// that does not exist reads as an empty string; longer text is cut at 127 characters.
std::string Cell(HWND dlg, int row, int column) {
  char buf[128] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  ::SendDlgItemMessageA(dlg, CVuwYKCalcDlg::kList, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buf;
}

void Press(HWND dlg, int id) {
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id));
}

// SetUp makes sure the formula library is loaded, as the finder that chooses a stock belongs to
// it. QuoteWatcher and SendingFrame record the two ends of each quote request the dialogs make.
class CalculatorsOnSimulator : public clientsim::ClientFixture<QuoteWatcher, SendingFrame> {
 protected:
  CalculatorsOnSimulator() : ClientFixture("CalculatorsOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    kr::test::PumpPending();
    // The start-up's rest loads the formula library, whose finder "&F 选择>>" opens.
    if (!GetFormulaManDlg()) kr::quote::net::RunStartupContinuation(frame);
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule) << "the formula library was not loaded";
  }
  void TearDown() override {
    // The finder goes first, while the frame and the application still exist.
    formulary::DestroyKeyboard();
    ClientFixture::TearDown();
  }
  // "&F 选择>>", the code typed into the finder that opens, Enter: true once the finder
  // listed something for the code.
  bool ChooseInFinder(HWND dlg, const std::string& code) {
    Press(dlg, CVuwYKCalcDlg::kSelect);
    // The pointer is read after the press, since the press is what opens the finder.
    CWndKeyboard* finder = formulary::g_pWndKeyboard;
    if (!finder || !finder->IsWindowVisible()) return false;
    for (char c : code) finder->m_wndInput.SendMessage(WM_CHAR, (WPARAM)(unsigned char)c, 0);
    CKeyboardDataList& list = finder->m_wndList;
    // The list is filled after the typing, and each change of the text starts a new generation.
    // Waiting until the finished generation is the current one means that the rows belong to the
    // whole code and not to a prefix of it.
    if (!PumpUntil([&] { return list.DoneGeneration() == list.Generation() && list.GetCount() > 0; })) return false;
    finder->m_wndInput.SendMessage(WM_KEYDOWN, VK_RETURN);
    kr::test::PumpPending();
    return true;
  }
  // For a modal dialog this returns only after the dialog has closed, so its script must be
  // registered beforehand.
  void Command(UINT id) {
    main->SendMessage(WM_COMMAND, id, 0);
    kr::test::PumpPending();
  }
  void Capture(HWND h, const char* name) {
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kr::test::PumpPending();
    clientsim::CaptureAsIs(h, name, "../quote");
  }
};

}  // namespace

TEST_F(CalculatorsOnSimulator, TwoStocksBookedAndTheirFloatingProfitsAtTheSimulatorsQuote) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }, 30000)) << sim.Dump();
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1100);
  const StockUserInfo* a = clientsim::ShanghaiStock();
  const StockUserInfo* b = nullptr;
  for (int i = 0; market && i < market->GetStockCount() && !b; ++i) {
    // The second stock has the same market type as the first, because the expected profits below
    // divide both prices by the first stock's unit.
    const StockUserInfo* s = market->GetAt(i);
    if (s && s != a && s->m_stockCode.m_marketType == a->m_stockCode.m_marketType) b = s;
  }
  ASSERT_TRUE(a && b);
  // Twenty minutes into the session, so that both have traded: applied before any request
  // sent after it is read.
  sim.server().PostTicks(1200);
  const std::string codeA((LPCSTR)a->GetCode()), codeB((LPCSTR)b->GetCode());

  // The script only collects into these variables and the checks follow once the dialog is closed.
  // An ASSERT inside it would return before the exit button is pressed.
  size_t bookingRequests = 0;
  std::vector<std::vector<char>> calcRequests;
  std::map<std::string, int32_t> quoted;
  std::vector<std::string> floating, quantities, buyPrices;
  std::string totals, caption;
  std::vector<bool> found;
  std::vector<std::string> chosen;
  bool answered = false;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      char text[128] = {};
      ::GetWindowTextA(h, text, sizeof text);
      caption = text;
      // The first stock is booked twice to test the merging into one row: (10.00 × 100 + 12.00 ×
      // 100) / 200 gives a buy price of 11.00 for 200 shares.
      const struct {
        const StockUserInfo* stock;
        const char* price;
        const char* quantity;
      } bookings[] = {{a, "10.00", "100"}, {a, "12.00", "100"}, {b, "5.00", "300"}};
      for (const auto& k : bookings) {
        const std::string code((LPCSTR)k.stock->GetCode());
        found.push_back(ChooseInFinder(h, code));
        char text[128] = {};
        ::GetWindowTextA(h, text, sizeof text);
        chosen.push_back(text);
        ::CheckRadioButton(h, CVuwYKCalcDlg::kBuy, CVuwYKCalcDlg::kSell, CVuwYKCalcDlg::kBuy);
        ::SetDlgItemTextA(h, CVuwYKCalcDlg::kPrice, k.price);
        ::SetDlgItemTextA(h, CVuwYKCalcDlg::kQuantity, k.quantity);
        Press(h, CVuwYKCalcDlg::kAdd);
      }
      bookingRequests = frame->requests.size();
      // The bookings' own answers first, so that the one of 计算>> is told apart.
      PumpUntil([&] { return watcher.answers.size() >= bookingRequests; }, 20000);
      // Both records are emptied after the bookings' answers have come, so what follows can only
      // belong to 计算>>.
      frame->requests.clear();
      watcher.answers.clear();
      Press(h, CVuwYKCalcDlg::kCalc);
      // The press returns after the button's handler has run, so a request sent by that handler is
      // already recorded here.
      calcRequests = frame->requests;
      answered = PumpUntil([&] { return !watcher.answers.empty(); }, 20000);
      kr::test::PumpPending();
      if (answered) quoted = watcher.answers[0];
      // Row 0 is the stock booked twice and row 1 the other; columns 2, 3 and 8 hold the buy
      // price, the quantity and the floating profit.
      for (int row = 0; row < 2; ++row) {
        buyPrices.push_back(Cell(h, row, 2));
        quantities.push_back(Cell(h, row, 3));
        floating.push_back(Cell(h, row, 8));
      }
      char t[64] = {};
      ::GetDlgItemTextA(h, CVuwYKCalcDlg::kTotals, t, sizeof t);
      totals = t;
      Capture(h, "yk_calc_on_simulator.png");
      // Ends the dialog, which lets Command(30052) return.
      Press(h, CVuwYKCalcDlg::kExit);
    });
    Command(30052);
  }
  EXPECT_EQ(caption.rfind("浮动盈亏计算器", 0), 0u) << caption;
  EXPECT_EQ(found, (std::vector<bool>{true, true, true})) << "the finder opened and listed the code";
  ASSERT_EQ(chosen.size(), 3u);
  EXPECT_EQ(chosen[0], "浮动盈亏计算器 [ " + codeA + " " + (LPCSTR)a->GetName() + " ] ");
  EXPECT_EQ(chosen[2], "浮动盈亏计算器 [ " + codeB + " " + (LPCSTR)b->GetName() + " ] ");
  EXPECT_EQ(bookingRequests, 3u) << "each booking asks for its stock";
  ASSERT_EQ(calcRequests.size(), 1u) << "计算>> sends one request";
  const std::vector<char>& r = calcRequests[0];
  // A 20-byte header and two codes of 8 bytes make 36. The count is at 16, the first code at 20
  // and the second at 28.
  ASSERT_EQ(r.size(), 36u);
  EXPECT_EQ(r[16], 2);
  EXPECT_EQ(std::memcmp(&r[20], &a->m_stockCode, 8), 0);
  EXPECT_EQ(std::memcmp(&r[28], &b->m_stockCode, 8), 0);
  ASSERT_TRUE(answered) << sim.Dump();
  ASSERT_EQ(quoted.size(), 2u) << "the answer carries both";
  std::string seen;
  for (const auto& [code, last] : quoted) seen += code + "=" + std::to_string(last) + " ";
  ASSERT_GT(quoted[codeA], 0) << seen << " a=" << codeA << " b=" << codeB;
  ASSERT_GT(quoted[codeB], 0);
  EXPECT_EQ(buyPrices, (std::vector<std::string>{"11.00", "5.00"}));
  EXPECT_EQ(quantities, (std::vector<std::string>{"200", "300"}));
  const long unit = CStockManager::GetStockPriceUnit(&a->m_stockCode);
  // The arithmetic is in float, since double could round the second decimal differently in the
  // text comparison.
  const float pa = (float)quoted[codeA] / (float)unit, pb = (float)quoted[codeB] / (float)unit;
  CString fa, fb, sum;
  // A quote of 1150 with a unit of 100 is 11.50, so the first row would show (11.50 − 11.00) × 200
  // = 100.00.
  fa.Format("%.2f", (pa - 11.0f) * 200);
  fb.Format("%.2f", (pb - 5.0f) * 300);
  // The profits are added before rounding, so the total can differ by a cent from the sum of the
  // two cells.
  sum.Format("0.00/%.2f", (pa - 11.0f) * 200 + (pb - 5.0f) * 300);
  EXPECT_EQ(floating, (std::vector<std::string>{(LPCSTR)fa, (LPCSTR)fb}));
  EXPECT_EQ(totals, (LPCSTR)sum);

  // The futures calculator from the same router, modal.
  std::string futuresCaption;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      char text[64] = {};
      ::GetWindowTextA(h, text, sizeof text);
      futuresCaption = text;
      Capture(h, "futures_calc_on_client.png");
    });
    Command(29811);
  }
  EXPECT_EQ(futuresCaption, "期货计算器");
}
