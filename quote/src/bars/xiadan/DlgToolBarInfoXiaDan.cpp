// The order-entry bar: the container's records, the subscriptions, the forwarded answers.
#include "bars/xiadan/DlgToolBarInfoXiaDan.h"

#include <cstring>
#include <vector>

#include "ChartMessages.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "Log.h"
#include "MarketRecords.h"
#include "SysbenchMessages.h"
#include "bars/xiadan/ApiXiaDan.h"
#include "evalcore/records.h"
#include "frame/KqChildFrame.h"
#include "frame/keys/KeyboardWizard.h"
#include "frame/MainFrame.h"
#include "kr/ui_internal.h"
#include "net/CommDispatch.h"
#include "tables/quote/KqGridTable.h"
#include "BigOrderPush.h"

// Puts the window created by Dealgate.dll inside the bar and carries records both ways between it
// and the quote server. A record from the container arrives in WindowProc and goes to
// OnContainerRecord; a list of codes there refills list A or B, and Subscribe sends one batch of
// requests under a new packet index. Answers return through the notify message to OnAnswer, which
// checks requester, index and length before SendToContainer passes them on. m_nPacketIndex and
// m_nLastCommand tie the two directions together, so they must be set before the answers arrive.
IMPLEMENT_DYNCREATE(CDlgToolBarInfoXiaDan, CExtControlBarZet)

BEGIN_MESSAGE_MAP(CDlgToolBarInfoXiaDan, CExtControlBarZet)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr uint16_t kAskData = 0x0201;
constexpr uint16_t kListData = 0x0207;
constexpr uint16_t kTradable = 0x0209;
constexpr uint16_t kPushQuote = 0x0A01;
constexpr uint16_t kPushTradable = 0x0A0A;
constexpr int kAskHead = 20;

template <class T>
T ReadAt(const void* p, size_t at) {
  T v;
  std::memcpy(&v, static_cast<const char*>(p) + at, sizeof v);
  return v;
}

// The AskData layout: type, packet index, 0, requester, the key of a one-stock request,
// count, option 0, then one code per stock.
char* BuildAsk(uint16_t type, const CXiaDanStocks& list, int index, uint32_t requester, short& length) {
  length = 0;
  const INT_PTR n = list.GetSize();
  if (n <= 0) return nullptr;
  // 20 bytes of head plus 8 per stock: one stock gives 28 bytes, three give 44. The () after new[]
  // zeroes the buffer, so byte 3, the option at 18 and, with several stocks, the key at 8 go out
  // as zero without being written.
  const int size = kAskHead + 8 * (int)n;
  char* p = new char[size]();
  std::memcpy(p, &type, 2);
  p[2] = (char)index;
  std::memcpy(p + 4, &requester, 4);
  if (n == 1) std::memcpy(p + 8, &list[0]->m_stockCode, 8);
  const uint16_t count = (uint16_t)n;
  std::memcpy(p + 16, &count, 2);
  for (INT_PTR i = 0; i < n; ++i) std::memcpy(p + kAskHead + 8 * i, &list[i]->m_stockCode, 8);
  length = (short)size;
  return p;
}

// The low 32 bits of the bar's address. OnAnswer compares them with the key in the answer, so
// requests and that check must both take the value from here.
uint32_t RequesterOf(const void* bar) { return (uint32_t)(uintptr_t)bar; }
}  // namespace

CDlgToolBarInfoXiaDan::CDlgToolBarInfoXiaDan() : m_pStocksA(new CXiaDanStocks), m_pStocksB(new CXiaDanStocks) {}

CDlgToolBarInfoXiaDan::~CDlgToolBarInfoXiaDan() {
  delete m_pStocksA;
  delete m_pStocksB;
}

bool CDlgToolBarInfoXiaDan::TestA(const StockUserInfo* s) { return s && s->m_stockCode.m_marketType == (short)0x4501; }
bool CDlgToolBarInfoXiaDan::TestB(const StockUserInfo* s) { return s && s->m_stockCode.m_marketType == (short)0x4401; }

void CDlgToolBarInfoXiaDan::WriteStockRecord(char* out, const StockUserInfo& s) {
  std::memset(out, 0, kStockRecord);
  std::memcpy(out + 4, &s.m_stockCode, 8);
  std::memcpy(out + 12, s.m_stockName, 16);
  std::memcpy(out + 28, s.m_pinyinCode, 16);
  std::memcpy(out + 44, &s.m_prevClose, 4);
  std::memcpy(out + 48, &s.m_fiveDayVolume, 4);
}

// ---- creation and layout ----------------------------------------------------------------------

int CDlgToolBarInfoXiaDan::OnCreate(LPCREATESTRUCT lpcs) {
  // The base creates the window first, because DLLDealgate needs m_hWnd as the parent. A failed
  // Load does not fail the bar: it still comes up, and SendToContainer returns early while there
  // is no container window.
  if (CExtControlBarZet::OnCreate(lpcs) == -1) return -1;
  CApiXiaDan& api = GetApiXiaDan();
  if (api.Load("Dealgate.dll")) g_hDealgateWnd = api.DLLDealgate(m_hWnd);
  RegisterNotifyWindow(this);
  m_pStocksA->RemoveAll();
  m_pStocksB->RemoveAll();
  return 0;
}

void CDlgToolBarInfoXiaDan::RepositionChildren() {
  if (!m_hWnd || !::IsWindow(g_hDealgateWnd) || ::GetParent(g_hDealgateWnd) != m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  ::MoveWindow(g_hDealgateWnd, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}

void CDlgToolBarInfoXiaDan::OnDestroy() {
  GetApiXiaDan().ResetLogin();
  UnregisterNotifyWindow(this);
  m_pStocksA->RemoveAll();
  m_pStocksB->RemoveAll();
  CExtControlBarZet::OnDestroy();
}

// ---- requests ---------------------------------------------------------------------------------

char* CDlgToolBarInfoXiaDan::BuildRealtimeRequest(StockUserInfo*& pStock, int nPacketIndex, short& nLength) {
  nLength = 0;
  // pStock is a reference: with null given, the caller gets back the stock that was chosen, or
  // still null when list A is empty.
  if (!pStock) pStock = m_pStocksA->GetSize() > 0 ? m_pStocksA->GetAt(0) : nullptr;
  if (!pStock) return nullptr;
  CXiaDanStocks one;
  one.Add(pStock);
  return BuildAsk(kAskData, one, nPacketIndex, RequesterOf(this), nLength);
}

char* CDlgToolBarInfoXiaDan::BuildListRequest(CXiaDanStocks* pList, int nPacketIndex, short& nLength) {
  nLength = 0;
  return pList ? BuildAsk(kListData, *pList, nPacketIndex, RequesterOf(this), nLength) : nullptr;
}

int CDlgToolBarInfoXiaDan::GetAnswerRecords(const char* pAnswer, const char*& pRecords) {
  pRecords = nullptr;
  if (!pAnswer || ReadAt<int32_t>(pAnswer, 16) < 1) return -1;
  pRecords = pAnswer + 20;
  return 0;
}

int CDlgToolBarInfoXiaDan::CollectStocks(CXiaDanStocks& out, int nMode) {
  for (CXiaDanStocks* list : {m_pStocksA, m_pStocksB})
    for (INT_PTR i = 0; i < list->GetSize(); ++i)
      if (nMode != 1 || TestA(list->GetAt(i)) || TestB(list->GetAt(i))) out.Add(list->GetAt(i));
  return (int)out.GetSize();
}

char* CDlgToolBarInfoXiaDan::BuildTradableRequest(CXiaDanStocks* pList, int nPacketIndex, short& nLength) {
  nLength = 0;
  if (!pList) return nullptr;
  if (pList->GetSize() == 0 && CollectStocks(*pList, 1) == 0) return nullptr;
  bool any = false;
  for (INT_PTR i = 0; i < pList->GetSize() && !any; ++i) any = TestA(pList->GetAt(i));
  // One 0x4501 stock is enough to send the request, and it then carries the whole list, 0x4401
  // stocks included. A list without a 0x4501 stock asks nothing.
  if (!any) return nullptr;
  return BuildAsk(kTradable, *pList, nPacketIndex, RequesterOf(this), nLength);
}

void CDlgToolBarInfoXiaDan::AddTradableRequest(CXiaDanStocks* pList, int nPacketIndex, CArray<char*, char*>& requests,
                                               CArray<short, short>& lengths) {
  short length = 0;
  if (char* p = BuildTradableRequest(pList, nPacketIndex, length)) {
    requests.Add(p);
    lengths.Add(length);
  }
}

// ---- records to the container -----------------------------------------------------------------

LRESULT CDlgToolBarInfoXiaDan::SendToContainer(int kind, int count, const void* elements, int elementSize,
                                               int extraSize) {
  if (!::IsWindow(g_hDealgateWnd)) return 0;
  // The head is kind and count, 4 bytes each: one stock record makes 8 + 52 = 60 bytes. The copy
  // below takes size - 8 bytes, so elements must also hold the extraSize bytes.
  const size_t size = 8 + (size_t)count * (size_t)elementSize + (size_t)extraSize;
  std::vector<char> record(size, 0);
  std::memcpy(record.data(), &kind, 4);
  std::memcpy(record.data() + 4, &count, 4);
  if (elements) std::memcpy(record.data() + 8, elements, size - 8);
  // SendMessage returns only after the container has handled the record, which keeps the local
  // buffer alive for it; a posted message would arrive after the buffer is gone.
  return ::SendMessage(g_hDealgateWnd, QorrvanMessage(), (WPARAM)size, (LPARAM)record.data());
}

void CDlgToolBarInfoXiaDan::Subscribe(CXiaDanStocks& list, CKqChildFrame* pFrame) {
  const INT_PTR n = list.GetSize();
  std::vector<char> elements((size_t)n * kStockRecord);
  for (INT_PTR i = 0; i < n; ++i) WriteStockRecord(elements.data() + i * kStockRecord, *list[i]);
  SendToContainer(5, (int)n, elements.data(), kStockRecord);
  // A new index for this batch: OnAnswer drops requested answers that carry an earlier one. Only
  // its low byte travels, so 300 goes out as 44 and is compared as 44.
  m_nPacketIndex = GetPacketIndex(1);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  short length = 0;
  if (char* ask = MakeAskData(&list, (char)m_nPacketIndex, &length, RequesterOf(this), nullptr)) {
    requests.Add(ask);
    lengths.Add(length);
  }
  if (char* all = BuildListRequest(&list, m_nPacketIndex, length)) {
    requests.Add(all);
    lengths.Add(length);
  }
  // The batch takes the place of the frame's own: its pages' requests and stocks go with it,
  // or they would be asked for no more.
  CXiaDanStocks all;
  all.Copy(list);
  if (pFrame) pFrame->GetEveryStockDataForDll(all, m_nPacketIndex, &requests, &lengths);
  CXiaDanStocks tradable;
  tradable.Copy(list);
  AddTradableRequest(&tradable, m_nPacketIndex, requests, lengths);
  CKqBase::SendCompData(m_nPacketIndex, requests, lengths, all, 1);
}

// ---- records from the container ---------------------------------------------------------------

LRESULT CDlgToolBarInfoXiaDan::OnContainerRecord(WPARAM wParam, LPARAM lParam) {
  // The record is a pointer: only this process's may be read.
  if (kr::ui::SenderProcessId() != ::GetCurrentProcessId()) return 0;
  if (!dynamic_cast<CMainFrame*>(AfxGetMainWnd())) return 0;
  const auto* rec = reinterpret_cast<const char*>(lParam);
  const size_t length = (size_t)wParam;
  if (!rec || length < 4) return 0;
  const int32_t kind = ReadAt<int32_t>(rec, 0);
  // Stored for each kind that gets this far, because OnAnswer sends 0x0201 answers to the
  // container under this number.
  m_nLastCommand = kind;
  CKqChildFrame* frame = nullptr;
  switch (kind) {
    case 2:
    case 4: {
      if (!(frame = GetActiveChildFrame(nullptr))) return 1;
      // length is unsigned, so without this test length - 8 would wrap and let a large count
      // through. With 44 bytes the limit is (44 - 8) / 8 = 4 entries.
      if (length < 8) return 0;
      const int32_t n = ReadAt<int32_t>(rec, 4);
      // A count past the record's length drops it whole.
      if (n < 0 || (size_t)n > (length - 8) / 8) {
        Log::warn("order-entry record %d: %d entries in %u bytes, dropped", kind, n, (unsigned)length);
        return 0;
      }
      CXiaDanStocks& list = kind == 2 ? *m_pStocksA : *m_pStocksB;
      list.RemoveAll();
      // Each entry is 8 bytes: two are passed over and six form the code, with the seventh byte of
      // the array as terminator. Codes the lookup does not find are left out, so the list may end
      // shorter than n.
      for (int32_t i = 0; i < n; ++i) {
        char code[7] = {};
        std::memcpy(code, rec + 8 + 8 * (size_t)i + 2, 6);
        if (const StockUserInfo* s = CKqBaseMainFrame::GetStockUserInfo(code, 0, 1, 0))
          list.Add(const_cast<StockUserInfo*>(s));
      }
      if (list.GetSize() > 0) Subscribe(list, frame);
      return 0;
    }
    case 17: {
      if (!(frame = GetActiveChildFrame(nullptr))) return 1;
      if (length < 16) return 0;
      char code[7] = {};
      std::memcpy(code, rec + 10, 6);
      KqCurKeyInfo key;
      if (const StockUserInfo* s = CKqBaseMainFrame::GetStockUserInfo(code, 0, 1, 0)) key.Copy(&s->m_stockCode);
      // Sent, not posted, because key lives on this stack.
      frame->SendMessage(JW_USER_DRAGDATA, 0x1000, (LPARAM)&key);
      return 0;
    }
    case 38:
      if (!(frame = GetActiveChildFrame(nullptr))) return 1;
      // No pointer travels here, so the message can be posted and the container gets its answer
      // without waiting for the frame.
      frame->PostMessage(g_nGetZetMain, g_nGetZetMain + 108, 38);
      return 0;
    case 1:
      if (length >= 24) OpenFinderForContainer(rec);
      return 0;
    default: return 0;
  }
}

void CDlgToolBarInfoXiaDan::OpenFinderForContainer(const char* rec) {
  CWnd* container = ::IsWindow(g_hDealgateWnd) ? CWnd::FromHandle(g_hDealgateWnd) : nullptr;
  if (!container) return;
  KqShowKeyboardInfo place;
  place.m_pWnd = container;
  char code[7] = {};
  std::memcpy(code, rec + 10, 6);
  place.SetCode(code);
  place.SetMarketClass((WORD)ReadAt<int16_t>(rec, 8));
  // Kept width from x, the bottom at y: the finder opens above the point.
  place.m_dwStyle = KqShowKeyboardInfo::kKeepWidth | KqShowKeyboardInfo::kAlignBottom;
  CRect bar;
  GetWindowRect(&bar);
  const int32_t x = ReadAt<int32_t>(rec, 16), y = ReadAt<int32_t>(rec, 20);
  // Top and bottom are both y: x 300, y 700 and a bar ending at 1200 give 300, 700, 1200, 700.
  // GetWindowRect works in screen coordinates, so the record's point is taken as one too.
  place.SetRect(x, y, bar.right, y);
  MSG msg{};
  msg.hwnd = g_hDealgateWnd;
  msg.message = WM_KEYDOWN;
  ShowKeyboardFinder(container, &msg, &place);
}

CSize CDlgToolBarInfoXiaDan::CalcDynamicLayout(int nLength, DWORD nMode) {
  CSize size = CExtControlBarZet::CalcDynamicLayout(nLength, nMode);
  if ((nMode & LM_HORZDOCK) && m_pDockSite && ::IsWindow(m_pDockSite->GetSafeHwnd())) {
    CRect rc;
    m_pDockSite->GetClientRect(&rc);
    size.cx = rc.Width();
  }
  return size;
}

LRESULT CDlgToolBarInfoXiaDan::OnAnswer(WPARAM, LPARAM lParam) {
  const auto* rec = reinterpret_cast<const CNI_ReceiveData*>(lParam);
  if (!rec || rec->m_lKind != kCommComplete || !rec->m_pData || rec->m_nReceived < 20) return 0;
  const auto* p = reinterpret_cast<const char*>(rec->m_pData);
  const auto* head = reinterpret_cast<const DataHead*>(p);
  int kind = 0, size = 0;
  bool own = false;
  if (IsBigOrderPush(p)) return 0;
  switch (head->m_type) {
    case kPushQuote: kind = 2, size = kQuoteRecord; break;
    case kPushTradable: kind = 3, size = kTradableRecord; break;
    case kAskData: kind = m_nLastCommand, size = kQuoteRecord, own = true; break;
    case kListData: kind = 8, size = kListRecord, own = true; break;
    case kTradable: kind = 3, size = kTradableRecord, own = true; break;
    default: return 0;
  }
  // Pushes belong to no request and skip this test. An answer to one must bear this bar's
  // requester value and the index of its latest batch.
  if (own && (head->m_key != RequesterOf(this) || head->m_index != (uint8_t)m_nPacketIndex)) return 0;
  // 0x0201 answers count in 16 bits, the others in 32. In 64 bits a negative count stays negative
  // and stops at the next test. For 1460 bytes of quotes the limit is (1460 - 20) / 144 = 10
  // records.
  const int64_t n = head->m_type == kAskData ? (int64_t)ReadAt<uint16_t>(p, 16) : (int64_t)ReadAt<int32_t>(p, 16);
  if (n < 1) return 0;
  // The count is the server's word: the records must lie inside what arrived.
  if ((uint64_t)n > (rec->m_nReceived - 20) / (uint64_t)size) return 0;
  SendToContainer(kind, (int)n, p + 20, size);
  return 0;
}

LRESULT CDlgToolBarInfoXiaDan::OnDrop(WPARAM wParam, LPARAM lParam) {
  const auto* drag = reinterpret_cast<const char*>(lParam);
  if (wParam == 3344) {
    if (drag) SendToContainer(16, 1, drag, kDragRecord);
    return 1;
  }
  if (!drag) return 1;
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame) return 1;
  CodeInfo code;
  std::memcpy(&code, drag + 260, sizeof code);
  const StockUserInfo* s = CKqBaseMainFrame::GetStockUserInfo(&code, 0);
  if (!s) return 1;
  frame->SendMessage(JW_USER_DRAGDATA, wParam, lParam);
  // List A now holds just the dropped stock, which BuildRealtimeRequest takes when it is given
  // none. Kind 1 tells the container of it; no request is built here.
  m_pStocksA->RemoveAll();
  m_pStocksA->Add(const_cast<StockUserInfo*>(s));
  char element[kStockRecord];
  WriteStockRecord(element, *s);
  SendToContainer(1, 1, element, kStockRecord);
  if (::IsWindow(g_hDealgateWnd)) {
    ::SetFocus(g_hDealgateWnd);
    // The container may hand the focus to one of its own controls, so the Enter goes to whichever
    // window holds it after SetFocus.
    if (HWND focus = ::GetFocus()) ::SendMessage(focus, WM_CHAR, VK_RETURN, 0);
  }
  return 1;
}

LRESULT CDlgToolBarInfoXiaDan::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Registered messages lie from 0xC000 up and get their numbers at run time, so they are compared
  // one by one here; anything below goes straight to the base.
  if (message >= 0xC000) {
    if (message == QorrvanMessage()) return OnContainerRecord(wParam, lParam);
    if (message == g_nNotifyMessage) return OnAnswer(wParam, lParam);
    if (message == JW_USER_DRAGDATA) return OnDrop(wParam, lParam);
  }
  return CExtControlBarZet::WindowProc(message, wParam, lParam);
}
