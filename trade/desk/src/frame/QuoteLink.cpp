/*
 * Exchanges small records with the market-data client's window through WM_COPYDATA. Each sender
 * starts from the two stored handles, adds its own fields and goes through SendLinkRecord, so
 * SendHello has to run first: it stores the frame's handle, without which nothing is sent. For
 * arriving records OnLinkRecord checks no sender itself; LinkSenderAccepted answers that question
 * separately.
 */
#include "frame/QuoteLink.h"

#include <afxwin.h>

#include "dealboard/core/trade_data_cache.h"

HWND g_hPeerWnd = nullptr;
HWND g_hOwnWnd = nullptr;
BYTE g_bSendingLink = 0;

namespace {

// Windows keeps handles within 32 significant bits, so the cut also holds in a 64-bit process.
uint32_t Bits(HWND h) { return (uint32_t)(uintptr_t)h; }

LinkRecord Handles() {
  LinkRecord r;
  r.hTradeWnd = Bits(g_hOwnWnd);
  r.hQuoteWnd = Bits(g_hPeerWnd);
  return r;
}

}  // namespace

LRESULT SendLinkRecord(DWORD code, const LinkRecord& record) {
  if (!g_hOwnWnd || !g_hPeerWnd || !::IsWindow(g_hPeerWnd)) return 1;
  LinkRecord::Bytes bytes = record.ToBytes();
  COPYDATASTRUCT cds{code, (DWORD)bytes.size(), bytes.data()};
  return ::SendMessage(g_hPeerWnd, WM_COPYDATA, (WPARAM)g_hOwnWnd, (LPARAM)&cds);
}

LRESULT SendHello(HWND hOwnWnd) {
  g_hOwnWnd = hOwnWnd;
  LinkRecord r = Handles();
  r.value = 0;
  r.text = "OK";
  return SendLinkRecord(kLinkHello, r);
}

LRESULT SendSymbolLink(const char* code) {
  LinkRecord r = Handles();
  r.code = code ? code : "";
  // SendMessage returns only after the peer has handled the record, so a symbol link it sends back
  // meanwhile meets the raised flag and is not echoed again.
  g_bSendingLink = 1;
  LRESULT result = SendLinkRecord(kLinkSymbol, r);
  g_bSendingLink = 0;
  return result;
}

LRESULT SendShowState(int show) {
  LinkRecord r = Handles();
  r.value = show;
  return SendLinkRecord(kLinkShowState, r);
}

bool LinkSenderAccepted(DWORD code, DWORD senderProcess) {
  if (code != kLinkSymbol && code != kLinkQuit) return true;
  if (!g_hPeerWnd || !::IsWindow(g_hPeerWnd)) return false;
  DWORD peer = 0;
  return ::GetWindowThreadProcessId(g_hPeerWnd, &peer) && peer == senderProcess;
}

void OnLinkRecord(DWORD code, const LinkRecord& record) {
  switch (code) {
    case kLinkQuit:
      ::PostQuitMessage(0);
      break;
    case kLinkSymbol: {
      if (g_bSendingLink) break;
      dealboard::ContractSelection s;
      s.code = record.code;
      s.sender = AfxGetMainWnd();
      s.flags |= dealboard::kSelectRequestQuote;
      dealboard::CTradeDataCache::Instance().SelectContract(s);
      break;
    }
    default:
      break;
  }
}
