/*
 * Shows five price levels on each side, the last price and the change for one contract, and lets a
 * click on a price select it. OnContractSelected sets the code and the starting figures;
 * AllOnQuotes then hands each quote collection to every live window, where ShowQuote fills the
 * labels that InitWindow looked up. In the other direction, OnNotify turns a label's text back
 * into a price and passes it to the trade data cache as a selection.
 */
#include "layout/DuiQueueWnd.h"

#include <cstdlib>
#include <cstring>
#include <set>

#include "app/AppContext.h"
#include "text/TextFormat.h"

using namespace DuiLib;
using dealboard::CTradeDataCache;

namespace {
constexpr DWORD kRed = 0xFFFF0000, kDarkGreen = 0xFF008000, kBrightGreen = 0xFF00FF00, kBlack = 0xFF000000,
                kWhite = 0xFFFFFFFF;
std::set<CDuiQueueWnd*>& Windows() {
  static std::set<CDuiQueueWnd*> w;
  return w;
}
// The tick is in thousandths, like the prices: 1000 gives no decimals, 200 gives one, 10 gives
// two. Two is the most, and a tick of 0 gives none.
int TickDecimals(int tick) {
  if (tick == 0 || tick % 1000 == 0) return 0;
  if (tick % 100 == 0) return 1;
  return 2;
}
// A label missing from the skin is null and is skipped.
void Put(CLabelUI* l, const CString& text, DWORD colour) {
  if (!l) return;
  l->SetText(text);
  l->SetTextColor(colour);
}
}  // namespace

CDuiQueueWnd::CDuiQueueWnd() { Windows().insert(this); }

CDuiQueueWnd::~CDuiQueueWnd() {
  Windows().erase(this);
  dealboard::BroadcastReceivers().erase(this);
}

void CDuiQueueWnd::AllOnQuotes(const exchg::SymbolHqColl& quotes) {
  // Loops over a copy, so a window added to or removed from the set meanwhile does not invalidate
  // the iteration.
  for (CDuiQueueWnd* w : std::set<CDuiQueueWnd*>(Windows())) w->OnQuotes(quotes);
}

void CDuiQueueWnd::InitWindow() {
  // The base call finds the caption buttons and must stay.
  CDuiBaseWindow::InitWindow();
  auto label = [this](const char* fmt, int i) {
    CString n;
    n.Format(fmt, i);
    return static_cast<CLabelUI*>(m_pm.FindControl(n));
  };
  // Skin names count from 1 and the arrays from 0: "sell_px1" lands in m_pSellPx[0].
  for (int i = 0; i < 5; ++i) {
    m_pSellPx[i] = label("sell_px%d", i + 1);
    m_pSellVol[i] = label("sell_vol%d", i + 1);
    m_pBuyPx[i] = label("buy_px%d", i + 1);
    m_pBuyVol[i] = label("buy_vol%d", i + 1);
  }
  m_pNewPx = static_cast<CLabelUI*>(m_pm.FindControl("btn_newpx"));
  m_pUpper = static_cast<CLabelUI*>(m_pm.FindControl("btn_upper"));
  m_pLower = static_cast<CLabelUI*>(m_pm.FindControl("btn_lower"));
  m_pRatio = static_cast<CLabelUI*>(m_pm.FindControl("lab_ratio"));
}

void CDuiQueueWnd::OnPrepare() { dealboard::BroadcastReceivers().insert(this); }

LRESULT CDuiQueueWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  dealboard::BroadcastReceivers().erase(this);
  return CDuiBaseWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CDuiQueueWnd::OnQuotes(const exchg::SymbolHqColl& quotes) {
  if (m_strCode.IsEmpty()) return;
  for (const exchg::SymbolHq& q : quotes.quotes())
    if (m_strCode == q.code().c_str()) ShowQuote(q);
}

void CDuiQueueWnd::ShowQuote(const exchg::SymbolHq& q) {
  exchg::ContractExt ext;
  // Without the contract's tick the decimals are unknown, so the labels keep what they show.
  if (!CTradeDataCache::Instance().GetContractExt(q.code(), ext)) return;
  const int dec = TickDecimals(ext.price_tick());
  const uint32_t bids[5] = {(uint32_t)q.bid1_price(), (uint32_t)q.bid2_price(), (uint32_t)q.bid3_price(),
                            (uint32_t)q.bid4_price(), (uint32_t)q.bid5_price()};
  const uint32_t asks[5] = {(uint32_t)q.ask1_price(), (uint32_t)q.ask2_price(), (uint32_t)q.ask3_price(),
                            (uint32_t)q.ask4_price(), (uint32_t)q.ask5_price()};
  const int64_t bidVols[5] = {q.bid1_volume(), q.bid2_volume(), q.bid3_volume(), q.bid4_volume(), q.bid5_volume()};
  const int64_t askVols[5] = {q.ask1_volume(), q.ask2_volume(), q.ask3_volume(), q.ask4_volume(), q.ask5_volume()};
  // With the setting on, the buy labels take the asks and the sell labels the bids, prices and
  // volumes together.
  const bool swap = GetAppContext().m_nSwapPrice != 0;
  const uint32_t ref = (uint32_t)q.pre_close_price();
  auto level = [&](CLabelUI* px, CLabelUI* vol, uint32_t p, int64_t v) {
    // A price of 0 marks an empty level; OnNotify later refuses the "-" written here.
    if (p == 0) {
      Put(px, "-", kBlack);
      Put(vol, "-", kBlack);
      return;
    }
    // Levels are coloured against the previous close, whereas the last price below is measured
    // against the previous settlement. With a close of 3500000, a level at 3512000 is red and
    // reads as 3512 before formatting.
    const DWORD colour = p > ref ? kRed : p == ref ? kBlack : kDarkGreen;
    Put(px, FormatNumber(p / 1000.0, dec), colour);
    Put(vol, FormatNumber((double)v, 0), colour);
  };
  for (int i = 0; i < 5; ++i) {
    level(m_pBuyPx[i], m_pBuyVol[i], swap ? asks[i] : bids[i], swap ? askVols[i] : bidVols[i]);
    level(m_pSellPx[i], m_pSellVol[i], swap ? bids[i] : asks[i], swap ? bidVols[i] : askVols[i]);
  }
  const int64_t reference = (uint32_t)q.pre_settle_price();
  // Before the first trade the settlement price stands in, giving a white price and 0.00%. With a
  // settlement of 3500000 and a last price of 3535000 the change is 1.00%, in red.
  const int64_t last = q.last_price() ? (int64_t)(uint32_t)q.last_price() : reference;
  const DWORD colour = last == reference ? kWhite : last > reference ? kRed : kBrightGreen;
  Put(m_pNewPx, FormatNumber(last / 1000.0, dec), colour);
  // Without a reference there is no change to show.
  CString ratio = "0.00%";
  if (reference != 0) ratio = FormatNumber((double)(last - reference) * 100.0 / (double)reference, 2) + "%";
  Put(m_pRatio, ratio, colour);
}

void CDuiQueueWnd::OnContractSelected(const dealboard::ContractSelection& s) {
  if (s.sender == this) return;
  exchg::Contract c;
  if (!CTradeDataCache::Instance().GetContract(s.code, c)) return;
  // Choosing the same contract again returns here, so live figures are not reset to the settlement
  // price.
  if (m_strCode == s.code.c_str()) return;
  m_strCode = s.code.c_str();
  if (m_pUpper) m_pUpper->SetText(FormatNumber(c.upper_limit_price() / 1000.0, 2));
  if (m_pLower) m_pLower->SetText(FormatNumber(c.lower_limit_price() / 1000.0, 2));
  // Until a quote arrives, the last settlement price stands in, with no change and in white.
  if (m_pNewPx) {
    m_pNewPx->SetText(FormatNumber(c.last_settle_price() / 1000.0, 2));
    m_pNewPx->SetAttribute("textcolor", "#FFFFFFFF");
  }
  if (m_pRatio) {
    m_pRatio->SetText("0.00%");
    m_pRatio->SetAttribute("textcolor", "#FFFFFFFF");
  }
}

bool CDuiQueueWnd::OnNotify(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const CString name = msg.pSender->GetName();
  CString text;
  if (msg.sType == "itemactivate" && (name.Left(8) == "item_buy" || name.Left(9) == "item_sell")) {
    if (m_strCode.IsEmpty()) return false;
    const bool buy = name.Left(8) == "item_buy";
    const CString rest = name.Mid(buy ? 8 : 9);
    // Exactly one digit from 1 to 5 may follow the prefix, which keeps the index in range:
    // "item_buy3" reads m_pBuyPx[2].
    if (rest.GetLength() != 1 || rest[0] < '1' || rest[0] > '5') return false;
    CLabelUI* px = (buy ? m_pBuyPx : m_pSellPx)[rest[0] - '1'];
    if (!px) return false;
    text = px->GetText();
  } else if (msg.sType == "click" && (name == "btn_newpx" || name == "btn_upper" || name == "btn_lower")) {
    text = msg.pSender->GetText();
  } else {
    return false;
  }
  if (text == "-" || m_strCode.IsEmpty()) return false;
  // atof stops at a comma, so "3,512" would otherwise become 3.
  text.Remove(',');
  dealboard::ContractSelection s;
  s.code = (LPCSTR)m_strCode;
  s.price = atof(text);
  s.flags |= dealboard::kSelectPrice;
  CTradeDataCache::Instance().SelectContract(s);
  // True tells the base Notify that the click is used up, so it skips its caption button checks.
  return true;
}
