// The quote client's side of the trading link.
#include "frame/trade/TxTradeManager.h"

#include <afxwin.h>

#include <cstring>

#include "Log.h"
#include "MarketRecords.h"
#include "StockManager.h"
#include "UIConfigKeys.h"
#include "frame/trade/KrTradeBar.h"
#include "standins/FrameStandIns.h"
#include "tables/quote/KqGridTable.h"
#include "kr/paths.h"
#include "kr/ui_internal.h"
#include "win/process.h"

CTxTradeManager g_TxTradeManager;

namespace {

constexpr UINT kTradeBarCommand = 50110;

// Windows keeps only 32 significant bits in a window handle, even in 64-bit processes, so the
// record's 32-bit fields hold it whole.
uint32_t HandleBits(HWND h) { return (uint32_t)(uintptr_t)h; }
HWND HandleOf(uint32_t v) { return (HWND)(uintptr_t)v; }

HWND MainWindow() {
  CWnd* pMain = AfxGetMainWnd();
  return pMain ? pMain->GetSafeHwnd() : nullptr;
}

// Empty when the process cannot be opened or its file name cannot be read; SenderAccepted takes an
// empty name as a refusal.
CString ProgramOfProcess(DWORD pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!h) return CString();
  char buf[MAX_PATH * 4] = {};
  DWORD n = GetModuleFileNameExA(h, nullptr, buf, sizeof buf);
  CloseHandle(h);
  return n ? CString(buf) : CString();
}

// A name without its ".exe", which the platform's programs go without on disk.
CString WithoutExe(CString s) {
  // The length test leaves a name that consists of ".exe" alone as it is.
  if (s.GetLength() > 4 && s.Right(4).CompareNoCase(".exe") == 0) s = s.Left(s.GetLength() - 4);
  return s;
}

// The program file as the platform finds programs: the name with or without ".exe", its
// case ignored.
bool ProgramExists(const CString& path) {
  // Both spellings are tried in turn, and a folder of that name does not count as the program.
  for (const CString& p : {path, WithoutExe(path)}) {
    DWORD a = ::GetFileAttributes(p);
    if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY)) return true;
  }
  return false;
}

}  // namespace

CTxTradeManager::CTxTradeManager() = default;

void CTxTradeManager::Reset() {
  m_hTradeWnd = nullptr;
  m_hQuoteWnd = nullptr;
  m_bLinked = 0;
  m_pTradeBar = nullptr;
  m_services = Services{};
}

// Every outgoing record starts here, so it carries both window handles as they are at that moment.
TradeLinkRecord CTxTradeManager::NewRecord() const {
  TradeLinkRecord r;
  r.m_hTradeWnd = HandleBits(m_hTradeWnd);
  r.m_hQuoteWnd = HandleBits(m_hQuoteWnd);
  return r;
}

// Only the flag is cleared when the window is gone; m_hTradeWnd keeps its old value, which is why
// other methods test it with IsWindow again.
BOOL CTxTradeManager::IsLinked() {
  if (!m_hTradeWnd || !::IsWindow(m_hTradeWnd)) m_bLinked = 0;
  return m_bLinked != 0;
}

// SendMessage returns after the trading client has handled the record, so the bytes may live on
// this stack frame. Its answer is dropped: TRUE means the record was sent, not that the peer
// accepted it.
BOOL CTxTradeManager::SendRecord(DWORD dwCode, const TradeLinkRecord& record) {
  if (!m_hTradeWnd || !m_bLinked) return FALSE;
  TradeLinkRecord::Bytes bytes = record.ToBytes();
  COPYDATASTRUCT cds{dwCode, (DWORD)bytes.size(), bytes.data()};
  ::SendMessage(m_hTradeWnd, WM_COPYDATA, 0, (LPARAM)&cds);
  return TRUE;
}

int CTxTradeManager::LinkStock(const StockUserInfo* pStock) {
  if (!IsLinked() || !pStock) return 0;
  TradeLinkRecord r = NewRecord();
  r.SetCode(pStock->m_stockCode.m_code);
  r.m_dPrice = 0.0;
  r.m_chSide = 'B';
  return SendRecord(kr::trade::kLinkSymbol, r) ? 1 : 0;
}

int CTxTradeManager::BuyStock(const StockUserInfo* pStock, float fPrice) {
  if (!IsLinked()) return 0;
  return SendOrder(pStock, fPrice, 1);
}

int CTxTradeManager::SendOrder(const StockUserInfo* pStock, float fPrice, int bBuy) {
  if (!IsLinked() || !pStock) return 0;
  TradeLinkRecord r = NewRecord();
  r.SetCode(pStock->m_stockCode.m_code);
  r.m_dPrice = (double)fPrice;
  r.m_chSide = bBuy ? 'B' : 'S';
  return SendRecord(kr::trade::kLinkOrder, r) ? 1 : 0;
}

int CTxTradeManager::SendHello(HWND hQuoteWnd, int nFlag, const char* pszText) {
  if (!IsLinked()) return 0;
  // Stored before NewRecord, so this hello and the records after it carry the new quote window.
  m_hQuoteWnd = hQuoteWnd;
  TradeLinkRecord r = NewRecord();
  // The flag is turned round for the wire: 1 is sent as 0, and any other value as -1.
  r.m_nValue = nFlag == 1 ? 0 : -1;
  r.SetText(pszText);
  return SendRecord(kr::trade::kLinkHello, r) ? 1 : 0;
}

int CTxTradeManager::SendQuit() {
  if (!IsLinked()) return 0;
  return SendRecord(kr::trade::kLinkQuit, NewRecord()) ? 1 : 0;
}

// A window handle in a record is only a number the sender chose: a hello is believed
// only from the configured trading program, about a window of its own, and the other
// codes only from the process of the window the hello linked.
bool CTxTradeManager::SenderAccepted(DWORD dwCode, const TradeLinkRecord& record) {
  DWORD sender = kr::ui::SenderProcessId();
  if (dwCode == kr::trade::kLinkHello) {
    HWND hTrade = HandleOf(record.m_hTradeWnd);
    DWORD owner = 0;
    // The window named in the record must exist and belong to the sending process; otherwise a
    // process could link a window that is not its own.
    if (!hTrade || !::IsWindow(hTrade) || !::GetWindowThreadProcessId(hTrade, &owner) || owner != sender) return false;
    CString program = m_services.programOfProcess ? m_services.programOfProcess(sender) : ProgramOfProcess(sender);
    return !program.IsEmpty() && IsDealboardProgram(program);
  }
  // Before the first hello m_hTradeWnd is null, so codes other than the hello are refused here.
  if (!m_hTradeWnd || !::IsWindow(m_hTradeWnd)) return false;
  DWORD owner = 0;
  return ::GetWindowThreadProcessId(m_hTradeWnd, &owner) && owner == sender;
}

// FALSE covers both a malformed record and a refused sender; only the refused sender is logged.
// The size check comes first, so the sender test works on a fully read record.
BOOL CTxTradeManager::OnCopyData(DWORD dwCode, const void* pData, DWORD cbData) {
  TradeLinkRecord r;
  if (!kr::trade::IsTradeLinkCode(dwCode) || !TradeLinkRecord::FromBytes(pData, cbData, &r)) return FALSE;
  if (!SenderAccepted(dwCode, r)) {
    Log::warn("trade link: record %u from process %u refused", (unsigned)dwCode, (unsigned)kr::ui::SenderProcessId());
    return FALSE;
  }
  switch (dwCode) {
    case kr::trade::kLinkHello:
      OnHello(r);
      break;
    case kr::trade::kLinkSymbol:
      // Read from the raw bytes, because a full 6-character m_szCode has no terminator to build a
      // string from.
      OnLinkStock(TradeLinkRecord::CodeOf(pData, cbData));
      break;
    case kr::trade::kLinkQuit:
      OnQuit();
      break;
    case kr::trade::kLinkValue:
      PostValue(r);
      break;
    // An order record coming from the trading client ends here: it is answered with TRUE and
    // nothing is done.
    default:
      break;
  }
  return TRUE;
}

// Runs after SenderAccepted, so the handle names a live window of the configured program. With
// TradeBarAttach at 0 the window stays where it is and only the link is set up.
void CTxTradeManager::OnHello(const TradeLinkRecord& record) {
  m_hTradeWnd = HandleOf(record.m_hTradeWnd);
  if (UIConfigInt(UIKey::TradeBarAttach) != 0) {
    // Dropping the application style and adding the tool style keeps the embedded window from
    // having its own taskbar button.
    LONG ex = ::GetWindowLong(m_hTradeWnd, GWL_EXSTYLE);
    ::SetWindowLong(m_hTradeWnd, GWL_EXSTYLE, (ex & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
    // The bar may not be set or created yet; the link is still made, just without embedding.
    if (m_pTradeBar && m_pTradeBar->GetSafeHwnd()) {
      m_pTradeBar->AttachWindow(m_hTradeWnd);
      if (CFrameWnd* pFrame = m_pTradeBar->GetParentFrame()) {
        pFrame->ShowControlBar(m_pTradeBar, TRUE, FALSE);
        pFrame->RecalcLayout();
      }
    }
  }
  m_bLinked = 1;
}

void CTxTradeManager::OnLinkStock(const CString& strCode) {
  // An installed service takes the place of the client's own lookup. An unknown code gives null
  // and the request is dropped without a message.
  const StockUserInfo* pStock =
      m_services.findStock ? m_services.findStock(strCode) : CStockManager::GetStockUserInfo(strCode, 0, 1, 1);
  if (!pStock) return;
  BOOL ok = m_services.openTrendPage
                ? m_services.openTrendPage(pStock)
                : OpenStockTrendPage(const_cast<StockUserInfo*>(pStock), nullptr, nullptr, 0) != nullptr;
  Log::debug("%s", ok ? "打开分时成功" : "打开分时失败");
}

void CTxTradeManager::OnQuit() {
  // The send is synchronous, so the trading client's own quit record is answered only after the
  // main window has handled the close.
  if (HWND hMain = MainWindow()) ::SendMessage(hMain, WM_CLOSE, 0, 0);
}

int CTxTradeManager::PostValue(const TradeLinkRecord& record) {
  if (HWND hMain = MainWindow()) ::SendMessage(hMain, WM_COMMAND, kTradeBarCommand, (LPARAM)record.m_nValue);
  return 1;
}

CString CTxTradeManager::DealboardPath() {
  // The two parts are joined as they stand; no separator is added between them here.
  return CString(kr::ProgramFolder().c_str()) + UIConfigText(UIKey::EnvDealboard);
}

bool CTxTradeManager::IsDealboardProgram(const CString& program) {
  // The full path is compared, not just the file name, so a program of the same name in another
  // folder does not match.
  return !program.IsEmpty() && WithoutExe(program).CompareNoCase(WithoutExe(DealboardPath())) == 0;
}

CString CTxTradeManager::DealboardParameters(HWND hQuoteMain) {
  CString s;
  // The handle is written in decimal and the two empty texts leave their blanks: handle 1234 gives
  // "1234" followed by two blanks.
  s.Format("%u %s %s", (unsigned)HandleBits(hQuoteMain), "", "");
  return s;
}

int CTxTradeManager::StartDealboard() {
  CString path = DealboardPath();
  if (!ProgramExists(path)) ::MessageBox(nullptr, "您尚未安装交易终端", "交易终端", MB_ICONSTOP);
  CString folder = kr::ProgramFolder().c_str();
  // In this mode every call launches the program with no parameters, so it is not told the quote
  // window, and a window already linked is neither shown nor hidden.
  if (UIConfigInt(UIKey::ModeMultiTrader) != 0) {
    ::ShellExecute(nullptr, nullptr, path, "", folder, SW_SHOWNORMAL);
    return 1;
  }
  // The test is for a live window, not for m_bLinked. While the window exists each call switches
  // it between hidden and shown; once it is gone the call falls through and starts the program
  // again.
  if (m_hTradeWnd && ::IsWindow(m_hTradeWnd)) {
    if (::IsWindowVisible(m_hTradeWnd)) {
      ::ShowWindow(m_hTradeWnd, SW_HIDE);
    } else {
      ::ShowWindow(m_hTradeWnd, SW_SHOW);
      ::SetWindowPos(m_hTradeWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    return 1;
  }
  ::ShellExecute(nullptr, nullptr, path, DealboardParameters(MainWindow()), nullptr, SW_SHOWNORMAL);
  return 1;
}
