/*
 * Fills the fund figures from two sources: OnAccount writes each of them from a whole account
 * message, and OnQuotes then refreshes the three that move with the floating profit, from the
 * shared cache. Both write the same labels, so the later call wins. The cache must hold the
 * account and the new total before AllOnQuotes runs.
 */
#include "layout/DuiVFundWnd.h"

#include <set>

#include "dealboard/core/trade_data_cache.h"
#include "text/TextFormat.h"

using namespace DuiLib;
using dealboard::CTradeDataCache;

namespace {
std::set<CDuiVFundWnd*>& Windows() {
  static std::set<CDuiVFundWnd*> w;
  return w;
}
const char* const kFigures[] = {"txt_balance", "txt_dynbalance", "txt_closeprofit", "txt_dynprofit", "txt_margin",
                                "txt_dynmargin", "txt_commission", "txt_moneyio", "txt_available", "txt_drawable"};
}  // namespace

DWORD SignColour(double v) { return v > 0 ? 0xFFFF0000 : v < 0 ? 0xFF008000 : 0xFF000000; }

CDuiVFundWnd::CDuiVFundWnd() { Windows().insert(this); }
CDuiVFundWnd::~CDuiVFundWnd() { Windows().erase(this); }

void CDuiVFundWnd::AllOnAccount(const exchg::Account& a) {
  // Loops over a copy: a window registered during the loop changes the set, not the copy, and is
  // first reached by the next call.
  for (CDuiVFundWnd* w : std::set<CDuiVFundWnd*>(Windows())) w->OnAccount(a);
}
void CDuiVFundWnd::AllOnQuotes() {
  for (CDuiVFundWnd* w : std::set<CDuiVFundWnd*>(Windows())) w->OnQuotes();
}

void CDuiVFundWnd::InitWindow() { CDuiBaseWindow::InitWindow(); }

// A label the skin lacks is skipped. Label casts unchecked, so a control with one of these names
// must be a CLabelUI.
void CDuiVFundWnd::Show(LPCTSTR name, double value, bool signColour) {
  CLabelUI* l = Label(name);
  if (!l) return;
  l->SetText(FormatNumber(value, 2));
  if (signColour) l->SetTextColor(SignColour(value));
}

void CDuiVFundWnd::OnAccount(const exchg::Account& a) {
  Show("txt_balance", a.balance() / 1000.0, false);
  Show("txt_dynbalance", (a.balance() + a.floating_profit()) / 1000.0, false);
  Show("txt_margin", a.margin() / 1000.0, false);
  Show("txt_dynmargin", (a.margin() + a.floating_profit()) / 1000.0, false);
  Show("txt_moneyio", (a.money_in() - a.money_out()) / 1000.0, true);
  Show("txt_closeprofit", a.close_profit() / 1000.0, true);
  Show("txt_dynprofit", a.floating_profit() / 1000.0, true);
  Show("txt_commission", a.fee() / 1000.0, false);
  CTradeDataCache::Instance().lastAvailable = a.available();
  Show("txt_available", a.available() / 1000.0, false);
  Show("txt_drawable", a.drawable() / 1000.0, false);
  if (m_hWnd) ::PostMessage(m_hWnd, WM_SIZE, 0, 0);
}

void CDuiVFundWnd::OnQuotes() {
  const double t = CTradeDataCache::Instance().totalFloatingProfit;
  const exchg::Account& a = CTradeDataCache::Instance().account;
  Show("txt_dynprofit", t, true);
  // Only the account's amount is divided by 1000; the total goes in as it is: a balance of 5000000
  // and a total of 12.5 show 5,012.50.
  Show("txt_dynbalance", a.balance() / 1000.0 + t, false);
  Show("txt_dynmargin", a.margin() / 1000.0 + t, false);
}

void CDuiVFundWnd::Clear() {
  for (const char* n : kFigures)
    if (CLabelUI* l = Label(n)) l->SetText(" - ");
  // These three are the ones Show colours by sign, so a red or green left over must go back to
  // black.
  for (const char* n : {"txt_moneyio", "txt_closeprofit", "txt_dynprofit"})
    if (CLabelUI* l = Label(n)) l->SetTextColor(0xFF000000);
}
