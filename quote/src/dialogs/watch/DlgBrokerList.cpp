// The broker seat tracking window: the lookup of a seat, its broker's seat list, the 0x0805
// request of one seat or all, and the answer's groups as the buy and sell queues.
#include "dialogs/watch/DlgBrokerList.h"

#include <CommunicationDllConnect.h>
#include <HKData.h>
#include <KqBaseMainFrame.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cstring>

#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"

namespace {

// Follows one Hong Kong broker: a seat code, typed or dragged in, is looked up, the broker's names
// and seats are shown, and a request for one seat or the whole broker goes out through the active
// child frame. The answer comes back as a registered message, is matched by the window's key,
// copied into m_answer and unpacked into the buy and sell lists. m_strSeat and m_bAllSeats decide
// both what is asked and which groups of the answer are listed, so they must be set before
// SendRequest. The window is modeless and deletes itself when it is destroyed.
constexpr uint16_t kBrokerQueue = 0x0805, kBrokerPush = 0x0A05;
constexpr int kEntry = 12;

template <typename T>
T At(const char* p, size_t offset) {
  // Copying avoids unaligned reads, as packet offsets need not suit the type. The caller has to
  // make sure that offset plus size lies inside the buffer.
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// A field filled to its last byte has no terminator, so the length is capped at the field's size.
CString FixedText(const char* p, size_t n) { return CString(p, (int)strnlen(p, n)); }

void Columns(CListCtrl& list) {
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  const struct {
    const char* title;
    int width;
  } columns[] = {{"代码", 60}, {"名称", 120}, {"档数", 40}, {"个数", 40}};
  for (const auto& c : columns) list.InsertColumn(list.GetHeaderCtrl()->GetItemCount(), c.title, LVCFMT_LEFT, c.width);
}

}  // namespace

std::vector<char> BuildBrokerQueueRequest(const std::vector<std::string>& seats, uint8_t counter, uint32_t key) {
  // A 20-byte head, then 4 bytes a seat: three seats give 32 bytes, the last seat at 28. The zero
  // fill pads seats shorter than 4 characters and the head bytes not set below.
  std::vector<char> r(20 + 4 * seats.size(), 0);
  std::memcpy(r.data(), &kBrokerQueue, 2);
  r[2] = (char)counter;
  std::memcpy(r.data() + 4, &key, 4);
  const uint16_t n = (uint16_t)seats.size();
  std::memcpy(r.data() + 16, &n, 2);
  for (size_t i = 0; i < seats.size(); ++i) std::memcpy(r.data() + 20 + 4 * i, seats[i].data(), std::min<size_t>(4, seats[i].size()));
  return r;
}

BEGIN_MESSAGE_MAP(CDlgBrokerList, CZetBaseDialog)
  ON_BN_CLICKED(CDlgBrokerList::kFind, &CDlgBrokerList::OnFind)
  ON_LBN_SELCHANGE(CDlgBrokerList::kSeats, &CDlgBrokerList::OnSeatChange)
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CDlgBrokerList::OnNotifyMessage)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgBrokerList::OnDragData)
END_MESSAGE_MAP()

CDlgBrokerList::CDlgBrokerList(CWnd* parent, CWnd** holder)
    : CZetBaseDialog(kTemplate, parent), m_ppHolder(holder), m_nKey(DqtAddressToId(this)) {
  // OnInitDialog runs inside this call, so the members it needs must be initialised by now. The
  // object has to come from new, since PostNcDestroy deletes it.
  Create(kTemplate, parent);
}

CDlgBrokerList::~CDlgBrokerList() {
  // The holder is cleared only while it still points here, so a newer window stored there is left
  // alone.
  if (m_ppHolder && *m_ppHolder == this) *m_ppHolder = nullptr;
  DqtReleaseAddressId(m_nKey);
}

void CDlgBrokerList::PostNcDestroy() {
  if (m_ppHolder && *m_ppHolder == this) *m_ppHolder = nullptr;
  delete this;
}

void CDlgBrokerList::OnClose() { DestroyWindow(); }

BOOL CDlgBrokerList::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // The controls must be attached before Columns and Layout use them.
  m_buy.SubclassDlgItem(kBuy, this);
  m_sell.SubclassDlgItem(kSell, this);
  m_seats.SubclassDlgItem(kSeats, this);
  Columns(m_buy);
  Columns(m_sell);
  Layout();
  return TRUE;
}

void CDlgBrokerList::OnFind() {
  CString code;
  GetDlgItemText(kCode, code);
  KqHKBroker* broker = CStockManager::GetHKBroker(code);
  if (!broker) {
    MessageBox("无此经纪席位号，请校对后重新输入!", "提示", MB_ICONWARNING);
    return;
  }
  if (broker != m_pBroker) SwitchTo(broker);
  m_strSeat = code.Left(4);
  SendRequest();
}

int CDlgBrokerList::SetSeat(const char* seat, int report) {
  CString code = FixedText(seat, 4);
  KqHKBroker* broker = CStockManager::GetHKBroker(code);
  if (!broker) {
    if (report) MessageBox("无此经纪席位号，请校对后重新输入!", "提示", MB_ICONWARNING);
    return 0;
  }
  m_strSeat = code;
  // The code goes into the edit box before SwitchTo, which reads it from there to select the seat
  // in the list.
  SetDlgItemText(kCode, code);
  if (broker != m_pBroker) SwitchTo(broker);
  SendRequest();
  return 1;
}

LRESULT CDlgBrokerList::OnDragData(WPARAM wParam, LPARAM lParam) {
  // The finder's record carries the seat as its text.
  if (wParam != 4109 || !lParam) return 0;
  // A drop passes report as 0, so an unknown seat is turned down without a message box.
  return SetSeat(reinterpret_cast<const KqCurKeyInfo*>(lParam)->m_szText, 0);
}

void CDlgBrokerList::SwitchTo(KqHKBroker* broker) {
  m_pBroker = broker;
  m_buy.DeleteAllItems();
  m_sell.DeleteAllItems();
  SetDlgItemText(kNameC, FixedText(broker->m_szNameC, sizeof broker->m_szNameC));
  SetDlgItemText(kNameE, FixedText(broker->m_szNameE, sizeof broker->m_szNameE));
  m_seats.ResetContent();
  // "All" takes place 0, which puts seat i at i + 1; OnSeatChange relies on this when it subtracts
  // one.
  m_seats.AddString("All");
  for (int i = 0; i < broker->m_nSeats; ++i) m_seats.AddString(FixedText(broker->Seat(i), 4));
  // The current seat selected: the one typed or handed over.
  CString typed;
  GetDlgItemText(kCode, typed);
  // The search begins after item 0, so behind "All". Selecting from code raises no LBN_SELCHANGE,
  // so the request is left to the callers.
  m_seats.SelectString(0, typed.Left(4));
  m_bAllSeats = false;
}

void CDlgBrokerList::OnSeatChange() {
  if (!m_pBroker) return;
  const int at = m_seats.GetCurSel();
  // With "All" in front, 5 seats allow the places 0 to 5; LB_ERR is negative and leaves here too.
  if (at < 0 || at > m_pBroker->m_nSeats) return;
  if (at == 0) {
    m_bAllSeats = true;
  } else {
    m_strSeat = FixedText(m_pBroker->Seat(at - 1), 4);
    m_bAllSeats = false;
  }
  // Old rows go at once, so they do not stand under the new seat while the answer is on its way.
  m_buy.DeleteAllItems();
  m_sell.DeleteAllItems();
  SendRequest();
}

void CDlgBrokerList::SendRequest() {
  if (!m_pBroker) return;
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame) return;
  std::vector<std::string> seats;
  if (m_bAllSeats)
    for (int i = 0; i < m_pBroker->m_nSeats; ++i) seats.emplace_back(m_pBroker->Seat(i), 4);
  else
    seats.emplace_back((LPCSTR)m_strSeat);
  // The counter wraps from 255 to 0. OnAnswer matches by the key alone.
  std::vector<char> r = BuildBrokerQueueRequest(seats, ++m_cCounter, m_nKey);
  frame->SendData(r.data(), (int)r.size(), 2, 5);
}

LRESULT CDlgBrokerList::OnNotifyMessage(WPARAM, LPARAM lParam) { return OnAnswer(reinterpret_cast<const void*>(lParam)); }

LRESULT CDlgBrokerList::OnAnswer(const void* record) {
  const auto* rec = static_cast<const CNI_ReceiveData*>(record);
  // 20 bytes is the least that holds the head; Refill reads the group count at 16 to 19 without
  // testing again.
  if (!rec || rec->m_lKind != 4 || !rec->m_pData || rec->m_nReceived < 20) return 0;
  const uint16_t type = At<uint16_t>(reinterpret_cast<const char*>(rec->m_pData), 0);
  if (type == kBrokerPush) return 0;
  if (type != kBrokerQueue) return 0;
  // Only the answer to this window's own request (the mend: every record reaches it).
  if (At<uint32_t>(reinterpret_cast<const char*>(rec->m_pData), 4) != m_nKey) return 0;
  m_answer.assign(rec->m_pData, rec->m_pData + rec->m_nReceived);
  Refill();
  return 0;
}

// The groups as far as the kept copy holds them: a seat's group skipped while one other
// seat is chosen, entries without a code skipped.
void CDlgBrokerList::Refill() {
  m_buy.DeleteAllItems();
  m_sell.DeleteAllItems();
  const char* p = m_answer.data();
  const size_t length = m_answer.size();
  const int32_t groups = At<int32_t>(p, 16);
  size_t at = 20;
  for (int32_t g = 0; g < groups && at + 8 <= length; ++g) {
    const CString seat = FixedText(p + at, 4);
    const int32_t m = At<int32_t>(p, at + 4);
    at += 8;
    // Dividing the bytes left avoids an overflow from a huge count: 100 bytes left hold 8 entries
    // of 12, so a count of 9 ends the walk. The loop's condition keeps at within length, so the
    // subtraction cannot wrap.
    if (m < 0 || (size_t)m > (length - at) / kEntry) break;
    const bool listed = m_bAllSeats || seat == m_strSeat;
    for (int32_t e = 0; listed && e < m; ++e) {
      const char* entry = p + at + (size_t)e * kEntry;
      CodeInfo code;
      std::memcpy(&code, entry, sizeof code);
      if (!code.m_code[0]) continue;
      // Byte 8 picks the queue, nonzero for buy; bytes 9 and 10 fill the last two columns as
      // signed numbers.
      CListCtrl& list = entry[8] ? m_buy : m_sell;
      const int row = list.InsertItem(list.GetItemCount(), FixedText(code.m_code, 6));
      if (const StockUserInfo* s = CStockManager::GetStockUserInfo(&code, 0))
        list.SetItemText(row, 1, FixedText(s->m_stockName, sizeof s->m_stockName));
      CString n;
      n.Format("%d", (int)(signed char)entry[9]);
      list.SetItemText(row, 2, n);
      n.Format("%d", (int)(signed char)entry[10]);
      list.SetItemText(row, 3, n);
    }
    // Moves past the entries also when the group was not listed, or the next group would be read
    // from the wrong place.
    at += (size_t)m * kEntry;
  }
}

void CDlgBrokerList::OnSize(UINT type, int cx, int cy) {
  CZetBaseDialog::OnSize(type, cx, cy);
  Layout();
}

// The seat list keeps its left and width down to 10 pixels above the bottom; the two queues
// share what is right of it (15-pixel gaps, 28 pixels less), the sell label with the second.
void CDlgBrokerList::Layout() {
  // A size message can arrive during creation, before OnInitDialog has attached the lists.
  if (!::IsWindow(m_seats.GetSafeHwnd()) || !::IsWindow(m_buy.GetSafeHwnd()) || !::IsWindow(m_sell.GetSafeHwnd()))
    return;
  CRect client, seats, buy, sell, label;
  GetClientRect(&client);
  auto rectOf = [this](CWnd& w, CRect& r) {
    w.GetWindowRect(&r);
    ScreenToClient(&r);
  };
  rectOf(m_seats, seats);
  rectOf(m_buy, buy);
  rectOf(m_sell, sell);
  seats.bottom = client.bottom - 10;
  m_seats.MoveWindow(&seats);
  // With a client width of 600 and the seat list ending at 120 this is (600 - 120 - 28) / 2 = 226.
  // In a very narrow window the result would be negative, hence the floor of 0.
  const int width = std::max(0, (client.Width() - seats.right - 28) / 2);
  buy = CRect(seats.right + 15, buy.top, seats.right + 15 + width, client.bottom - 10);
  sell = CRect(buy.right + 15, sell.top, buy.right + 15 + width, client.bottom - 10);
  m_buy.MoveWindow(&buy);
  m_sell.MoveWindow(&sell);
  if (CWnd* l = GetDlgItem(kSellLabel)) {
    rectOf(*l, label);
    // Only the left edge follows the sell list; the label keeps its top and size.
    label.OffsetRect(sell.left - label.left, 0);
    l->MoveWindow(&label);
  }
}
