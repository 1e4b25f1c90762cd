// The A-share and H-share comparison window.
#include "dialogs/watch/Stock2HKDlg.h"

#include <CommunicationDllConnect.h>
#include <KqBase.h>
#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <kr/paths.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "net/CommDispatch.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteRecordWalk.h"

namespace {

// The window reads pairs of A and H shares from a text file, lists them and, after a short delay,
// asks for the quotes of both sides. OnAnswer passes prices from quote answers and status records
// to SetPrice, which stores them in the pair and its row; UpdateDifferences then compares the two
// sides. The pairs own the share data, while list rows and m_ayRequested hold plain pointers into
// them, so a pair must outlive both uses.
constexpr uint16_t kQuote = 0x0201, kStatus = 0x0A02;
constexpr int kStatusRecord = 32;

template <typename T>
T At(const unsigned char* p, long offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// Keeps the top four bits of the market type, so 0x1101 becomes 0x1000. SetPrice uses the result
// to tell the A side from the H side.
int Group(short type) { return (uint16_t)type & 0xF000; }

// Gives one field more than there are separators: "a,b," yields "a", "b" and an empty field, and
// an empty string yields one empty field.
std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t next = s.find(by, at);
    out.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return out;
    at = next + 1;
  }
}

}  // namespace

std::vector<char> BuildPairQuoteRecord(const std::vector<const CodeInfo*>& codes, uint8_t index, uint32_t key) {
  const size_t n = codes.size();
  // For n codes the record has 28 + 8n bytes. With two codes that is 44: the codes fill 20 to 35,
  // and the last 8 bytes stay zero.
  std::vector<char> r(28 + 8 * n, 0);
  std::memcpy(r.data(), &kQuote, 2);
  r[2] = (char)index;
  std::memcpy(r.data() + 4, &key, 4);
  const uint16_t count = (uint16_t)n;
  std::memcpy(r.data() + 16, &count, 2);
  // Copies 8 bytes from each pointer, so none of them may be null.
  for (size_t i = 0; i < n; ++i) std::memcpy(r.data() + 20 + 8 * i, codes[i], 8);
  return r;
}

BEGIN_MESSAGE_MAP(CStock2HKDlg, CZetBaseDialog)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CStock2HKDlg::OnNotifyMessage)
  ON_MESSAGE(WM_ZETLIST_NOTIFY, &CStock2HKDlg::OnListNotify)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CStock2HKDlg::CStock2HKDlg(CWnd* parent, CWnd** holder)
    : CZetBaseDialog(kTemplate, parent), m_ppHolder(holder), m_nKey(DqtAddressToId(this)) {
  // OnInitDialog runs inside Create and uses m_nKey as its timer id, so the key must be set before
  // this call.
  Create(kTemplate, parent);
  CenterWindow(parent);
  ShowWindow(SW_SHOW);
}

CStock2HKDlg::~CStock2HKDlg() {
  // These are pointers into the pairs, so they are dropped before the pairs are destroyed.
  m_ayRequested.RemoveAll();
  UnregisterNotifyWindow(this);
  while (!m_ayPairs.empty()) m_ayPairs.pop_back();
  DqtReleaseAddressId(m_nKey);
}

void CStock2HKDlg::PostNcDestroy() {
  // The holder may have been given another window since, so it is cleared only when it still
  // refers to this one.
  if (m_ppHolder && *m_ppHolder == this) *m_ppHolder = nullptr;
  delete this;
}

BOOL CStock2HKDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  RegisterNotifyWindow(this);
  m_list.SubclassDlgItem(kList, this);
  m_list.SetType(23);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // SetPrice and UpdateDifferences address these columns by number, 3 to 6, so their order must
  // stay in step.
  for (const char* title : {"A股", "H股", "公司", "H股(港元)", "A股(港元)", "差價(港元)", "差價(%)"})
    m_list.InsertColumn(m_list.GetHeaderCtrl()->GetItemCount(), title, LVCFMT_RIGHT, 72);
  std::string native;
  const CString file = CKqFilePath::GetPath(4) + "HACompare.txt";
  // Uses the resolved path when there is one, else the path as built. If the file can't be opened
  // the text stays empty, no pairs are loaded and no timer is started.
  std::ifstream in(kr::ResolvePath(file, &native) ? native : std::string((LPCSTR)file), std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  LoadPairs(text.str());
  // The key doubles as the timer id, which OnTimer compares to tell this timer from others.
  if (!m_ayPairs.empty()) SetTimer(m_nKey, kRequestDelayMs, nullptr);
  return TRUE;
}

// A line needs an A code and an H code, in that order; further fields are ignored. If either share
// is unknown the line is skipped, so a listed pair has both sides.
void CStock2HKDlg::LoadPairs(const std::string& text) {
  for (std::string line : Split(text, '\n')) {
    // The file is read in binary mode, so a Windows line end leaves a carriage return that would
    // otherwise become part of the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = Split(line, ',');
    if (fields.size() < 2) continue;
    const StockUserInfo* a = CStockManager::GetStockUserInfo(fields[0].c_str(), 0, 1, 0);
    if (!a) continue;
    const StockUserInfo* h = CStockManager::GetStockUserInfo(fields[1].c_str(), 0, 1, 0);
    if (!h) continue;
    // Allocated on its own so that its address stays the same when m_ayPairs grows: the row's item
    // data keeps this pointer.
    auto pair = std::make_unique<HAStockInfo>();
    pair->a.Copy(a);
    pair->h.Copy(h);
    pair->nRow = m_list.InsertItem(m_list.GetItemCount(), a->GetCode());
    m_list.SetItemText(pair->nRow, 1, h->GetCode());
    m_list.SetItemText(pair->nRow, 2, CString(a->m_stockName, (int)strnlen(a->m_stockName, sizeof a->m_stockName)));
    m_list.SetItemData(pair->nRow, (DWORD_PTR)pair.get());
    m_ayPairs.push_back(std::move(pair));
  }
}

void CStock2HKDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != m_nKey) {
    CZetBaseDialog::OnTimer(nIDEvent);
    return;
  }
  // Stopped at the first tick, so the quotes are requested once.
  KillTimer(nIDEvent);
  RequestQuotes();
}

void CStock2HKDlg::RequestQuotes() {
  if (m_ayPairs.empty()) return;
  // Both records below carry this index, and OnAnswer rejects quote answers with a different one.
  m_cIndex = GetPacketIndex(1);
  std::vector<const CodeInfo*> hs, as;
  m_ayRequested.RemoveAll();
  for (const auto& p : m_ayPairs) {
    hs.push_back(&p->h.m_stockCode);
    as.push_back(&p->a.m_stockCode);
  }
  // All H shares come first and then all A shares, the same order as the two records.
  for (const auto& p : m_ayPairs) m_ayRequested.Add(&p->h);
  for (const auto& p : m_ayPairs) m_ayRequested.Add(&p->a);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  for (const auto* list : {&hs, &as}) {
    const std::vector<char> r = BuildPairQuoteRecord(*list, m_cIndex, m_nKey);
    // The vector ends with this pass of the loop, so the bytes are copied to a buffer that still
    // exists when SendCompData runs.
    char* copy = new char[r.size()];
    std::memcpy(copy, r.data(), r.size());
    requests.Add(copy);
    lengths.Add((short)r.size());
  }
  CKqBase::SendCompData(m_cIndex, requests, lengths, m_ayRequested, 0x801);
}

LRESULT CStock2HKDlg::OnNotifyMessage(WPARAM, LPARAM lParam) { return OnAnswer(reinterpret_cast<const void*>(lParam)); }

LRESULT CStock2HKDlg::OnAnswer(const void* record) {
  const auto* rec = static_cast<const CNI_ReceiveData*>(record);
  if (!rec || rec->m_lKind != 4 || !rec->m_pData || rec->m_nReceived < 20) return 0;
  const unsigned char* p = rec->m_pData;
  const long length = (long)rec->m_nReceived;
  const uint16_t type = At<uint16_t>(p, 0);
  const int n = At<int16_t>(p, 16);
  if (n <= 0) return 0;
  if (type == kStatus) {
    // Stops at the last record that fits whole, even if the count promises more.
    for (int i = 0; i < n && 20 + (long)(i + 1) * kStatusRecord <= length; ++i) {
      const long at = 20 + (long)i * kStatusRecord;
      SetPrice(At<CodeInfo>(p, at), At<int32_t>(p, at + 8));
    }
  } else if (type == kQuote) {
    // Quote answers have to match both the key and the index of the latest request; status records
    // are taken without this test.
    if (At<uint32_t>(p, 4) != m_nKey || p[2] != m_cIndex) return 0;
    const char* bytes = reinterpret_cast<const char*>(p);
    kq::quote::WalkQuoteRecords(reinterpret_cast<const DataHead*>(p), bytes + 20, n, bytes + length,
                                [&](const char* r) {
                                  const auto* at = reinterpret_cast<const unsigned char*>(r);
                                  SetPrice(At<CodeInfo>(at, 0), At<int32_t>(at, 44));
                                  return true;
                                });
  } else {
    return 0;
  }
  // Runs after the records are applied, so a pair whose two prices came in one message is compared
  // once, with both new values.
  UpdateDifferences();
  return 0;
}

void CStock2HKDlg::SetPrice(const CodeInfo& code, int32_t price) {
  const int group = Group(code.m_marketType);
  // A code of another group belongs to neither side and is ignored.
  if (group != 0x1000 && group != 0x2000) return;
  for (const auto& p : m_ayPairs) {
    StockUserInfo& share = group == 0x1000 ? p->a : p->h;
    if (!ZetCompareCode(&share.m_stockCode, &code)) continue;
    char text[CPublicData::kLongToStringMax] = {};
    const int unit = (int)CStockManager::GetStockPriceUnit(&share.m_stockCode);
    LongToString((int)price, (int)share.m_prevClose, unit, CStockManager::GetStockPriceDecimal(&share.m_stockCode), text,
                 0);
    // The price itself, not its text read back: the text carries a sign against the close.
    const float value = unit > 0 ? (float)price / (float)unit : 0.0f;
    if (group == 0x2000) {
      m_list.SetItemText(p->nRow, 3, text);
      p->fHPrice = value;
    } else {
      m_list.SetItemText(p->nRow, 4, text);
      p->fAPrice = value;
    }
    // A share is looked up in list order and the first match ends the search, so a share named in
    // two pairs updates the earlier one.
    return;
  }
}

void CStock2HKDlg::UpdateDifferences() {
  for (const auto& p : m_ayPairs) {
    // Waits until both sides have a price, which also keeps the division below from dividing by
    // zero.
    if (p->fAPrice == 0 || p->fHPrice == 0) continue;
    CString text;
    text.Format("%.2f", p->fHPrice - p->fAPrice);
    m_list.SetItemText(p->nRow, 5, text);
    // The difference is H minus A, relative to A: 8 against 10 gives -2.00 and -20.00.
    text.Format("%.2f", (p->fHPrice - p->fAPrice) / p->fAPrice * 100);
    m_list.SetItemText(p->nRow, 6, text);
  }
}

LRESULT CStock2HKDlg::OnListNotify(WPARAM, LPARAM) {
  const int row = m_list.GetSelectionMark();
  auto* pair = row >= 0 ? reinterpret_cast<HAStockInfo*>(m_list.GetItemData(row)) : nullptr;
  if (!pair) return 0;
  // The message parameters are not used, so the clicked cell is found from the cursor position,
  // converted from screen to list coordinates.
  CPoint at;
  ::GetCursorPos(&at);
  m_list.ScreenToClient(&at);
  LVHITTESTINFO hit{};
  hit.pt = at;
  m_list.SubItemHitTest(&hit);
  // The cursor must be on the selected row and in one of the two code columns; a click elsewhere
  // in the row opens nothing.
  if (hit.iItem != row || (hit.iSubItem != 0 && hit.iSubItem != 1)) return 0;
  OpenStockTrendPage(hit.iSubItem == 0 ? &pair->a : &pair->h, nullptr, nullptr, 0);
  return 0;
}
