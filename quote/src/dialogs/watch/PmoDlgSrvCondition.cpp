// The server's condition selection window.
#include "dialogs/watch/PmoDlgSrvCondition.h"

#include <CommunicationDllConnect.h>
#include <KqBase.h>
#include <KqFilePath.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cstring>

#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "settings/IniReaders.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteRecordWalk.h"
#include "BigOrderPush.h"

namespace {

// The constants are message types, and these messages drive the window. Choosing a condition sends
// a kCondition request, and TakeCodes turns its answer into result rows. RequestQuotes then asks
// for the rows' prices and registers them for pushes, and from there quote answers, pushes and
// status records reach the cells through RefreshRow. The link between an answer and the list is
// m_ayRows, whose index is the list row, so the two are cleared and rebuilt together.
constexpr uint16_t kCondition = 0x0408, kQuote = 0x0201, kPush = 0x0A01, kStatus = 0x0A02;
constexpr int kTabImage = 9;
constexpr int kStatusRecord = 32;

// Copies the value out because a field in a received buffer need not be aligned for its type.
// There is no bounds check here, so the caller has to know that offset plus the size of T lies
// inside the buffer.
template <typename T>
T At(const unsigned char* p, long offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// What the first layout measured, kept for the rest of the process.
struct Kept {
  // Layout measures when this is false and then sets it, so a second window of the process reuses
  // the sizes of the first.
  bool measured = false;
  int buttonHeight = 0, buttonWidth = 0, conditionsWidth = 0;
} g_kept;

}  // namespace

// The buffer starts zeroed, so a name shorter than 32 bytes is padded with zeros up to byte 55,
// and the bytes after it stay zero.
std::vector<char> BuildConditionRequest(const CString& name, uint8_t packetIndex, uint32_t key) {
  std::vector<char> request(64, 0);
  std::memcpy(request.data(), &kCondition, 2);
  request[2] = (char)packetIndex;
  std::memcpy(request.data() + 4, &key, 4);
  const uint16_t length = 64;
  std::memcpy(request.data() + 16, &length, 2);
  std::memcpy(request.data() + 24, name.GetString(), (size_t)std::min(name.GetLength(), 32));
  return request;
}

// The answer is recognised by the key alone: OnAnswer compares it with m_nKey before it hands the
// codes to TakeCodes.
void RequestConditionStocks(const CString& name, uint32_t key) {
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame) return;
  std::vector<char> request = BuildConditionRequest(name, GetPacketIndex(1), key);
  frame->SendData(request.data(), (int)request.size(), 1, 1);
}

BEGIN_MESSAGE_MAP(PmoDlgSrvCondition, CZetBaseDialog)
  ON_NOTIFY(TCN_SELCHANGE, kTabs, &PmoDlgSrvCondition::OnTabChange)
  ON_NOTIFY(LVN_ITEMCHANGED, kConditions, &PmoDlgSrvCondition::OnConditionChanged)
  ON_BN_CLICKED(kNoteButton, &PmoDlgSrvCondition::OnNoteButton)
  ON_BN_CLICKED(kTrend, &PmoDlgSrvCondition::OnOpenStock)
  ON_BN_CLICKED(kTech, &PmoDlgSrvCondition::OnOpenStock)
  ON_MESSAGE(WM_ZETLIST_NOTIFY, &PmoDlgSrvCondition::OnListNotify)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &PmoDlgSrvCondition::OnNotifyMessage)
  ON_WM_SIZE()
END_MESSAGE_MAP()

PmoDlgSrvCondition::PmoDlgSrvCondition(CWnd* parent, CWnd** holder)
    : CZetBaseDialog(kTemplate, parent), m_ppHolder(holder), m_nKey(DqtAddressToId(this)) {
  // Create runs OnInitDialog before it returns, and that may already send a condition request, so
  // the key and the holder have to be set in the initialiser list.
  Create(kTemplate, parent);
  ShowWindow(SW_SHOW);
}

// Undoes the registration made in OnInitDialog and gives back the id that the constructor took
// from DqtAddressToId.
PmoDlgSrvCondition::~PmoDlgSrvCondition() {
  UnregisterNotifyWindow(this);
  DqtReleaseAddressId(m_nKey);
}

// The last call for a window, and the place where the object frees itself, so it must be created
// with new. The holder is cleared only if it still points here, so that a newer window stored in
// it is not lost.
void PmoDlgSrvCondition::PostNcDestroy() {
  if (m_ppHolder && *m_ppHolder == this) *m_ppHolder = nullptr;
  delete this;
}

// The dialog is modeless: the base class's EndDialog would merely hide it, while DestroyWindow
// leads on to PostNcDestroy and the delete.
void PmoDlgSrvCondition::OnCancel() { DestroyWindow(); }

CString PmoDlgSrvCondition::ConditionFile() const { return CKqFilePath::GetPath(4, 0) + "condition.ini"; }

// Returns an empty string when the tab control is not attached yet or has no selected tab;
// FillConditions then leaves its list empty.
CString PmoDlgSrvCondition::CurrentCategory() const {
  const int tab = m_tabs.m_hWnd ? m_tabs.GetCurSel() : -1;
  if (tab < 0) return CString();
  char text[129] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  // One less than the buffer, so the last byte stays zero.
  item.cchTextMax = 128;
  const_cast<CZetTabCtrl&>(m_tabs).GetItem(tab, &item);
  return text;
}

BOOL PmoDlgSrvCondition::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  RegisterNotifyWindow(this);
  m_tabs.SubclassDlgItem(kTabs, this);
  m_conditions.SubclassDlgItem(kConditions, this);
  m_results.SubclassDlgItem(kResults, this);
  m_results.SetType(2);
  m_results.SetExtendedStyle(m_results.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // RefreshRow writes to these columns by number: 2 is the latest price, 3 the open and 4 the
  // rise. The order here must match.
  for (const char* title : {"代码", "名称", "现价", "开盘", "涨幅"})
    m_results.InsertColumn(m_results.GetHeaderCtrl()->GetItemCount(), title, LVCFMT_RIGHT, 60);
  CStringArray sections;
  ReadIniSectionNames(ConditionFile(), sections);
  // The section skipped here gets no tab, so its entries never appear as conditions.
  for (INT_PTR i = 0; i < sections.GetSize(); ++i)
    if (sections[i] != "说明") m_tabs.InsertItem(m_tabs.GetItemCount(), sections[i], kTabImage);
  // SetCurSel does not send TCN_SELCHANGE, so OnTabChange will not run and the conditions have to
  // be filled by the explicit call below.
  if (m_tabs.GetItemCount() > 0) m_tabs.SetCurSel(0);
  FillConditions();
  Layout();
  return TRUE;
}

// ---- conditions -------------------------------------------------------------------------------

void PmoDlgSrvCondition::FillConditions() {
  m_conditions.DeleteAllItems();
  const CString category = CurrentCategory();
  if (category.IsEmpty()) return;
  CStringArray keys;
  ReadIniSectionEntries(ConditionFile(), category, keys, nullptr);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) m_conditions.InsertItem((int)i, keys[i]);
  // Selecting the first row makes the list send LVN_ITEMCHANGED, so OnConditionChanged runs and
  // asks for the stocks without a click.
  if (keys.GetSize() > 0)
    m_conditions.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void PmoDlgSrvCondition::OnTabChange(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  FillConditions();
}

void PmoDlgSrvCondition::OnConditionChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  // One click can raise several change notices, for the row that loses the selection as well as
  // the one that gains it. Asking for both flags at once lets the newly chosen row through and
  // avoids a request for the others.
  if (change->uNewState != (LVIS_SELECTED | LVIS_FOCUSED) || change->iItem < 0 || !GetParent()) return;
  m_results.DeleteAllItems();
  // Cleared with the list, since a push that arrives before the new answer would otherwise be
  // matched to rows that are gone.
  m_ayRows.clear();
  if (m_conditions.GetItemCount() > 0) {
    const CString name = m_conditions.GetItemText(change->iItem, 0);
    const CString category = CurrentCategory();
    // The fallback note, for example "A-B" for condition B of category A. It stays when the entry
    // has no value, and in that case no request is sent either.
    m_strNote = category + "-" + name;
    char value[128] = {};
    ::GetPrivateProfileStringA(category, name, "", value, sizeof value, ConditionFile());
    if (value[0]) {
      m_strNote = value;
      RequestConditionStocks(name, m_nKey);
    }
  }
  SetDlgItemText(kNote, m_strNote);
}

void PmoDlgSrvCondition::OnNoteButton() {
  m_bShowNote = !m_bShowNote;
  ShowNoteOrResults();
}

// The note and the results share one rectangle, so exactly one of them is shown. Layout calls this
// too, which is how the note gets hidden when the window opens.
void PmoDlgSrvCondition::ShowNoteOrResults() {
  if (CWnd* note = GetDlgItem(kNote)) note->ShowWindow(m_bShowNote ? SW_SHOW : SW_HIDE);
  m_results.ShowWindow(m_bShowNote ? SW_HIDE : SW_SHOW);
}

// ---- the chosen stock -------------------------------------------------------------------------

// The trend and technical buttons and a double click open the chosen stock in the page
// frame of the current page.
void PmoDlgSrvCondition::OnOpenStock() {
  // The selection mark is -1 when no row was chosen. The item data is the stock pointer that
  // TakeCodes stored.
  const int row = m_results.GetSelectionMark();
  auto* stock = row >= 0 ? reinterpret_cast<StockUserInfo*>(m_results.GetItemData(row)) : nullptr;
  if (!stock || !GetActiveChildFrame(nullptr)) return;
  CFrameWnd* frame = OpenPageFrame(-1, 1, nullptr, nullptr, 0);
  if (!frame) frame = OpenPageFrame(-1, 1, nullptr, nullptr, 0);
  if (!frame || !::IsWindow(frame->GetSafeHwnd())) return;
  KqCurKeyInfo key;
  key.Copy(&stock->m_stockCode);
  // SendMessage returns after the frame has handled the message, so passing the address of the
  // local key is valid; a posted message would outlive it.
  frame->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
}

LRESULT PmoDlgSrvCondition::OnListNotify(WPARAM, LPARAM) {
  OnOpenStock();
  return 0;
}

// ---- answers ----------------------------------------------------------------------------------

LRESULT PmoDlgSrvCondition::OnNotifyMessage(WPARAM, LPARAM lParam) {
  return OnAnswer(reinterpret_cast<const void*>(lParam));
}

LRESULT PmoDlgSrvCondition::OnAnswer(const void* record) {
  const auto* rec = static_cast<const CNI_ReceiveData*>(record);
  // 20 bytes are the least that hold the record count at 16 and reach the first record at 20.
  if (!rec || rec->m_lKind != 4 || !rec->m_pData || rec->m_nReceived < 20) return 0;
  const unsigned char* p = rec->m_pData;
  const long length = (long)rec->m_nReceived;
  const uint16_t type = At<uint16_t>(p, 0);
  if (type == kStatus) {
    // 32-byte status records from 20: the code at 0, the last price at 8.
    const int n = At<int16_t>(p, 16);
    // The loop ends at the count or at the last whole record, whichever comes first. With n = 3
    // and 84 bytes, records end at 52 and 84, the third would end at 116, and two are read.
    for (int i = 0; i < n && 20 + (long)(i + 1) * kStatusRecord <= length; ++i) {
      const long at = 20 + (long)i * kStatusRecord;
      // Status records are taken without a key test, and they carry no open price here, so null
      // leaves the open column as it is.
      RefreshRow(At<CodeInfo>(p, at), At<int32_t>(p, at + 8), nullptr);
    }
    return 0;
  }
  if (IsBigOrderPush(p)) return 0;
  const bool pushed = type == kPush;
  // Pushes skip the key and index tests; RefreshRow ignores the codes that are not among the rows.
  if (!pushed && At<uint32_t>(p, 4) != m_nKey) return 0;
  if (type == kCondition) {
    TakeCodes(p, length);
    return 0;
  }
  if (type != kQuote && !pushed) return 0;
  // A quote answer of an earlier request of this window is stale.
  if (!pushed && p[2] != m_cQuoteIndex) return 0;
  const int n = At<int16_t>(p, 16);
  const char* bytes = reinterpret_cast<const char*>(p);
  // The walker gets the end of the received bytes as well as the count. In a record the code is at
  // 0, the open at 32 and the last price at 44.
  kq::quote::WalkQuoteRecords(reinterpret_cast<const DataHead*>(p), bytes + 20, n, bytes + length,
                              [&](const char* r) {
                                const auto* at = reinterpret_cast<const unsigned char*>(r);
                                const int32_t open = At<int32_t>(at, 32);
                                RefreshRow(At<CodeInfo>(at, 0), At<int32_t>(at, 44), &open);
                                return true;
                              });
  return 0;
}

void PmoDlgSrvCondition::TakeCodes(const unsigned char* p, long length) {
  if (!GetActiveChildFrame(nullptr)) return;
  m_results.DeleteAllItems();
  m_ayRows.clear();
  // The count occupies bytes 48 to 51, so a shorter answer leaves the list empty.
  if (length < 52) return;
  const uint32_t n = At<uint32_t>(p, 48);
  // The count is the server's word; the codes are only those the answer holds.
  const long codes = n < 4 ? 0 : (long)std::min<uint64_t>((n - 4) / 8, (uint64_t)std::max<long>(0, (length - 56) / 8));
  for (long i = 0; i < codes; ++i) {
    const CodeInfo code = At<CodeInfo>(p, 56 + 8 * i);
    auto* stock = const_cast<StockUserInfo*>(CKqBaseMainFrame::GetStockUserInfo(&code, 0));
    // An unknown code gets no row, so row numbers can differ from positions in the answer.
    if (!stock) continue;
    const int row = m_results.InsertItem(m_results.GetItemCount(), stock->GetCode());
    // strnlen bounds the read, as a name that fills its array may have no terminating zero.
    m_results.SetItemText(row, 1, CString(stock->m_stockName, (int)strnlen(stock->m_stockName, sizeof stock->m_stockName)));
    m_results.SetItemData(row, (DWORD_PTR)stock);
  }
  RequestQuotes();
}

void AddPushRegistrations(CArray<StockUserInfo*, StockUserInfo*>& stocks, uint8_t packetIndex, uint32_t key,
                          CArray<char*, char*>& requests, CArray<short, short>& lengths) {
  for (long server = 1; server <= 6; ++server) {
    short length = 0;
    char* push = CKqBase::GetEveryReqData(stocks, packetIndex, length, 0, server);
    uint16_t count = 0;
    // The count can be read only if the record reaches byte 20; otherwise it stays 0 and the
    // buffer is dropped below.
    if (push && length >= 20) std::memcpy(&count, push + 16, 2);
    // An empty registration would clear every push the server keeps for the client.
    if (!push || count == 0) {
      delete[] push;
      continue;
    }
    std::memcpy(push + 4, &key, 4);
    // The buffer now belongs to the requests array, with its length at the same index of lengths.
    requests.Add(push);
    lengths.Add(length);
  }
}

void PmoDlgSrvCondition::RequestQuotes() {
  if (m_results.GetItemCount() == 0 || !GetActiveChildFrame(nullptr)) return;
  // The new index is stored before sending, so OnAnswer drops quote answers that still belong to
  // the previous request.
  m_cQuoteIndex = GetPacketIndex(1);
  m_ayRows.clear();
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  for (int r = 0; r < m_results.GetItemCount(); ++r)
    if (auto* s = reinterpret_cast<StockUserInfo*>(m_results.GetItemData(r))) {
      // Rows are read in list order and TakeCodes gave each one a stock, so entry r is the stock
      // of row r, as RefreshRow expects.
      m_ayRows.push_back(s);
      stocks.Add(s);
    }
  short length = 0;
  char* request = MakeAskData(&stocks, (char)m_cQuoteIndex, &length, m_nKey, nullptr);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  if (request && length > 0) {
    requests.Add(request);
    lengths.Add(length);
  } else {
    delete[] request;
  }
  AddPushRegistrations(stocks, m_cQuoteIndex, m_nKey, requests, lengths);
  CArray<StockUserInfo*, StockUserInfo*> none;
  CKqBase::SendCompData(m_cQuoteIndex, requests, lengths, none, 0x801);
}

void PmoDlgSrvCondition::PriceTexts(const StockUserInfo& stock, int32_t last, int32_t open, CString out[3]) {
  const int ref = stock.m_prevClose;
  const int unit = (int)CStockManager::GetStockPriceUnit(&stock.m_stockCode);
  const short decimals = CStockManager::GetStockPriceDecimal(&stock.m_stockCode);
  char text[CPublicData::kLongToStringMax] = {};
  LongToString((int)last, ref, unit, decimals, text, 0);
  out[0] = text;
  LongToString((int)open, ref, unit, decimals, text, 0);
  out[1] = text;
  // No reference price: no rise to show. A fall is formatted as its size with a minus:
  // the number rule would print the sign twice ("--0.11%").
  if (last > 0 && ref > 0) {
    // With ref as the unit, LongToString does the division. For ref 1000 and last 989 the change
    // is -1100, and 1100 over 1000 gives 1.10 percent, to which the minus is then added.
    const int change = (int)((last - ref) * 100);
    LongToString(change < 0 ? -change : change, 0, ref, 2, text, 4);
    if (change < 0 && text[0] == '+') text[0] = '-';
  } else
    LongToString(0, ref, unit, decimals, text, 0);
  out[2] = text;
}

// Updates the first row whose stock matches and does nothing for a code that is not listed. A null
// open means the message had none.
void PmoDlgSrvCondition::RefreshRow(const CodeInfo& code, int32_t last, const int32_t* open) {
  for (size_t r = 0; r < m_ayRows.size(); ++r) {
    StockUserInfo* s = m_ayRows[r];
    if (!ZetCompareCode(&s->m_stockCode, &code)) continue;
    if (s->m_stockCode.m_marketType == 0 || s->m_stockCode.m_code[0] == 0) return;
    CString texts[3];
    PriceTexts(*s, last, open ? *open : 0, texts);
    m_results.SetItemText((int)r, 2, texts[0]);
    if (open) m_results.SetItemText((int)r, 3, texts[1]);
    m_results.SetItemText((int)r, 4, texts[2]);
    return;
  }
}

// ---- layout -----------------------------------------------------------------------------------

void PmoDlgSrvCondition::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  Layout();
}

void PmoDlgSrvCondition::Layout() {
  CWnd* close = GetDlgItem(kClose);
  // WM_SIZE can arrive before OnInitDialog has attached the controls; OnInitDialog calls Layout
  // itself once they are ready.
  if (!m_tabs.m_hWnd || !close) return;
  if (!g_kept.measured) {
    CRect b, c;
    close->GetWindowRect(&b);
    m_conditions.GetWindowRect(&c);
    // Taken before the first move, while the list still has its template width. Only sizes are
    // kept, so screen coordinates do no harm.
    g_kept = {true, b.Height(), b.Width(), c.Width()};
  }
  CRect rc;
  GetClientRect(&rc);
  m_tabs.MoveWindow(4, 2, rc.Width() - 4, g_kept.buttonHeight - 3);
  // With a button height of 23 the tabs are 20 high and the lists start at 24. In a client area
  // 300 high they end at 269, which gives a height of 245.
  const int top = 2 + g_kept.buttonHeight - 3 + 2;
  const int bottom = rc.bottom - (g_kept.buttonHeight + 8);
  const int height = std::max(0, bottom - top);
  m_conditions.MoveWindow(6, top, g_kept.conditionsWidth, height);
  const int left = 6 + g_kept.conditionsWidth + 10;
  // The right edge is never left of the left edge, so a very narrow window gives zero width
  // instead of a negative one.
  const CRect shared(left, top, std::max(left, (int)rc.right - 6), top + height);
  m_results.MoveWindow(&shared);
  if (CWnd* note = GetDlgItem(kNote)) note->MoveWindow(&shared);
  ShowNoteOrResults();
}
