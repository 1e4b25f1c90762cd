// The host frame's base: the stock-list provider of a page, the typed-input buffer, the
// shared data-file manager and the rights record; everything else is the host's.
#include "KqBaseMainFrame.h"

#include <datavault/KqDisk.h>

#include <cstring>

#include "ChartMessages.h"
#include "KqBase.h"
#include "KqView.h"
#include "PublicData.h"

// Answers what charts ask of their frame: which stocks a page lists, what has been typed, which
// data file is open and what the rights allow. Constructing a frame makes it GetMainWnd's fallback
// and installs the hook through which the system services read the current view's stock. Stock
// lists run from GetStockUserInfo through CollectMarket to CStockManager, except for restricted
// markets, which are asked from the server. The statics are shared by all frames; with
// m_bUsedMultiSrv at zero, requests go to server 1.
int CKqBaseMainFrame::m_bUsedMultiSrv = 1;
int CKqBaseMainFrame::m_bDelayUser = 0;
CKqDisk* CKqBaseMainFrame::m_pZetDisk = nullptr;

namespace {

CKqBaseMainFrame* g_lastFrame = nullptr;

// The system services' current-code hook: the stock of the current view of the frame.
void CopyCurrentCode(void* record, int) {
  // A view without a stock of its own asks the system services for the default one, which
  // asks this hook again: the inner call has nothing to give.
  static bool asking = false;
  if (asking) return;
  asking = true;
  CKqBaseMainFrame* frame = ::GetMainWnd(nullptr);
  CKqView* view = frame != nullptr ? frame->GetView() : nullptr;
  StockUserInfo* stock = view != nullptr ? view->GetStock() : nullptr;
  asking = false;
  if (record == nullptr || stock == nullptr) return;
  // The record is the 52-byte instrument record of the system services.
  static_cast<StockUserInfo*>(record)->Copy(stock);
}

}  // namespace

CKqBaseMainFrame::CKqBaseMainFrame() {
  m_pSelf = this;
  g_lastFrame = this;
  InstallCurrentCodeHook(&CopyCurrentCode);
}

CKqBaseMainFrame::~CKqBaseMainFrame() {
  m_pSelf = nullptr;
  g_lastFrame = nullptr;
}

CKqBaseMainFrame* CKqBaseMainFrame::GetLastFrame() { return g_lastFrame; }

// The view's own frame wins; without a view the application's main window is asked by a
// synchronous message whose result is the frame pointer itself. A zero result, or no main window,
// falls back to the frame constructed last, which is null after a frame's destruction until
// another is constructed.
CKqBaseMainFrame* GetMainWnd(CKqView* view) {
  if (view != nullptr) return view->GetMainWnd();
  CWinApp* app = AfxGetApp();
  CWnd* main = app != nullptr ? app->m_pMainWnd : nullptr;
  if (main != nullptr && main->GetSafeHwnd() != nullptr) {
    auto* frame = reinterpret_cast<CKqBaseMainFrame*>(::SendMessage(main->GetSafeHwnd(), g_nGetZetMain, 0, 0));
    if (frame != nullptr) return frame;
  }
  return g_lastFrame;
}

// With a list it appends the market's stocks, returns null and sets count to the size of the whole
// list, earlier entries included. Without one it returns the market's first record in place and
// sets count to the market's total. The early returns leave count untouched, so callers set it to
// 0 first.
const StockUserInfo* CKqBaseMainFrame::CollectMarket(short type, int& count,
                                                     CArray<StockUserInfo*, StockUserInfo*>* list) {
  if ((unsigned short)type == 0xFFFF) return nullptr;
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)MarketId(type));
  CStockUserArray* stocks = market != nullptr ? market->GetStockArray() : nullptr;
  const int total = CStockManager::GetStockTotal(type, 0);
  const int begin = CStockManager::GetStockBegin(type);
  if (stocks == nullptr || begin < 0) return nullptr;
  count = total;
  if (list != nullptr) {
    // The array bounds the walk as well as the total: with begin 10, total 5 and 12 entries in the
    // array, only 10 and 11 are added.
    for (int i = begin; i < begin + total && i < stocks->GetSize(); ++i) list->Add(stocks->GetAt(i));
    count = (int)list->GetSize();
    return nullptr;
  }
  return begin > 0 && begin < stocks->GetSize() ? stocks->GetAt(begin) : nullptr;
}

const StockUserInfo* CKqBaseMainFrame::GetStockUserInfo(PageViewInfo* info, int& count,
                                                        CArray<StockUserInfo*, StockUserInfo*>* list, int* position) {
  count = 0;
  if (info == nullptr) return nullptr;
  const StockUserInfo* result = nullptr;
  if (IsFilterMarket(info->m_nMarket)) {
    // A restricted market's list comes from the server.
    constexpr short kLength = 297;
    // SendCompData copies each request and deletes the original, so this buffer must come from new
    // char[] and is not freed here.
    char* req = new char[kLength];
    std::memset(req, 0, kLength);
    auto* ask = reinterpret_cast<AskData*>(req);
    ask->m_type = 0x0F01;
    // Stepping the index starts a new packet generation: IsLastIndex then rejects ordinary answers
    // that still carry the previous one.
    ask->m_index = GetPacketIndex(1);
    // Takes the market number and the six bytes behind it as one eight-byte key, so those fields
    // have to stay adjacent in the descriptor.
    std::memcpy(static_cast<void*>(&ask->m_privateKey), &info->m_nMarket, 8);
    ask->m_count = 34;
    const int32_t eight = 8;
    std::memcpy(req + 20 + 260, &eight, 4);
    CArray<char*, char*> requests;
    CArray<short, short> lengths;
    CArray<StockUserInfo*, StockUserInfo*> none;
    requests.Add(req);
    lengths.Add(kLength);
    CKqBase::SendCompData(0, requests, lengths, none, 1);
    return nullptr;
  }
  const short type = info->m_nMarket;
  // These option bits choose the source: 0x100 and unnamed values read market ranges, 0x200 and
  // 0x300 a named block, 0x500 whole markets, and 0x700 yields null with a count of 0.
  switch (info->m_nOptions & 0xF00) {
    case 0x100:
      if (info->m_nMarketTypes[0] > 0 && list != nullptr) {
        for (int i = 0; i < 12 && info->m_nMarketTypes[i] > 0; ++i) {
          int n = 0;
          CollectMarket(info->m_nMarketTypes[i], n, list);
        }
        count = (int)list->GetSize();
      } else if (MarketCategory(type) == kMarketStock && (type & 0x40) && list != nullptr) {
        // For a type whose low four bits are 1, the parts are 0x1101, 0x1201, 0x1205 and 0x1206.
        const short parts[] = {(short)((type & 0xF) | 0x1100), (short)((type & 0xF) | 0x1200), 0x1205, 0x1206};
        for (short part : parts) {
          PageViewInfo one(*info);
          one.m_nMarket = part;
          one.m_nOptions = 0x100;
          // With the array cleared, and bit 0x40 absent from the part, the nested call ends in
          // CollectMarket instead of splitting again. A restricted part still goes to the server.
          one.m_nMarketTypes[0] = 0;
          int n = 0;
          GetStockUserInfo(&one, n, list, nullptr);
        }
        count = (int)list->GetSize();
      } else {
        result = CollectMarket(type, count, list);
      }
      break;
    case 0x200:
    case 0x300:
      if (list != nullptr) {
        const CString block = info->GetBlockName();
        if (!block.IsEmpty()) count = GetZetPublicData()->ReadBlock(list, block);
      }
      break;
    case 0x500: {
      CKqMarketMap* map = CKqBourseInfo::GetMap();
      POSITION pos = map->GetStartPosition();
      while (pos != nullptr) {
        long id = 0;
        CKqBourseInfo* market = nullptr;
        map->GetNextAssoc(pos, id, market);
        if (market == nullptr) continue;
        if (type != 0 && MarketCategory(market->GetMarketId()) != MarketCategory(type)) continue;
        // Summed from the stock manager even without a list, so a caller can learn the number
        // alone; it is not taken from the list's size.
        count += CStockManager::GetStockTotal(market->GetMarketId(), 1);
        if (list != nullptr && market->GetStockArray() != nullptr) list->Append(*market->GetStockArray());
      }
      break;
    }
    case 0x700:
      break;
    default:
      result = CollectMarket(type, count, list);
      break;
  }
  // A position of -1 on entry asks for the page's own code to be found. The result is one-based,
  // so a match at index 2 gives 3, and without a match -1 stays.
  if (position != nullptr && *position == -1 && list != nullptr) {
    const CString code = info->GetCode();
    for (INT_PTR i = 0; i < list->GetSize(); ++i) {
      if (list->GetAt(i) != nullptr && list->GetAt(i)->GetCode().CompareNoCase(code) == 0) {
        *position = (int)i + 1;
        break;
      }
    }
  }
  return result;
}

const StockUserInfo* CKqBaseMainFrame::GetNextStockUserInfo(const char* code, short market, int option) {
  return CStockManager::GetNextStockUserInfo(code, market, option);
}
const StockUserInfo* CKqBaseMainFrame::GetPrevStockUserInfo(const char* code, short market, int option) {
  return CStockManager::GetPrevStockUserInfo(code, market, option);
}
CString CKqBaseMainFrame::GetPopupCurText() { return CString(); }
int CKqBaseMainFrame::SetActCutView(void*, int) { return 0; }
int CKqBaseMainFrame::GetEveryStockData(CArray<StockUserInfo*, StockUserInfo*>&, int, CArray<char*, char*>*,
                                        CArray<short, short>*) {
  return 0;
}
int CKqBaseMainFrame::GetEveryStockDataForDll(CArray<StockUserInfo*, StockUserInfo*>&, int, CArray<char*, char*>*,
                                              CArray<short, short>*) {
  return 0;
}
void CKqBaseMainFrame::SendData(void*, int, int, long) {}
int CKqBaseMainFrame::SendUnit(void*, int, int, long) { return 0; }
void CKqBaseMainFrame::HttpSendData(void*, int, int, long) {}
CWnd* CKqBaseMainFrame::GetPage() { return nullptr; }
CKqView* CKqBaseMainFrame::GetView() { return m_pView; }
// Not owned: the destructor leaves the view alone. CopyCurrentCode calls GetStock through this
// pointer, so it has to be replaced or set to null before the view is destroyed.
void CKqBaseMainFrame::SetView(CKqView* view) { m_pView = view; }
CWnd* CKqBaseMainFrame::GetCurMDIChild() { return nullptr; }
PageViewInfo* CKqBaseMainFrame::GetCurPageInfo() {
  // The host's page answers its descriptor; the base has no page.
  return nullptr;
}
PageViewInfo* CKqBaseMainFrame::GetCreatePageInfo() { return &m_createPageInfo; }
void CKqBaseMainFrame::ShowBox(int) {}
int CKqBaseMainFrame::IsDisk(CNI_General*) { return 0; }
HWND CKqBaseMainFrame::GethWnd() { return nullptr; }
CWnd* CKqBaseMainFrame::GetSelfWnd() { return nullptr; }
void CKqBaseMainFrame::RequestData() {}
long CKqBaseMainFrame::SendMsg(UINT, LPARAM) { return 0; }
void CKqBaseMainFrame::Serialize(CArchive&) {}
void CKqBaseMainFrame::ShowHisChart() {}
void* CKqBaseMainFrame::OpenKqinfoData(CString, InfoIndex*, StockUserInfo*, InfoDataRet*,
                                       CArray<InfoIndex*, InfoIndex*>*, CString, CString, CString, CString,
                                       FavoritesSearchIndex*, int, char, char) {
  return nullptr;
}
void CKqBaseMainFrame::OnPageCreated(PageViewInfo*, int) {}

void* OpenKqinfoDataEx(CWnd*, CString name, InfoIndex* index, StockUserInfo* stock, InfoDataRet* ret,
                       CArray<InfoIndex*, InfoIndex*>* list, CString a, CString b, CString c, CString d,
                       FavoritesSearchIndex* search, int n, char x, char y) {
  CKqBaseMainFrame* frame = ::GetMainWnd(nullptr);
  if (frame == nullptr) return nullptr;
  return frame->OpenKqinfoData(name, index, stock, ret, list, a, b, c, d, search, n, x, y);
}

// Created on first use and shared by all frames. After CloseShareData a new call creates a fresh
// object, so pointers obtained earlier must not be kept across it.
CKqDisk* CKqBaseMainFrame::GetZetDisk() {
  if (m_pZetDisk == nullptr) m_pZetDisk = new CKqDisk;
  return m_pZetDisk;
}

void CKqBaseMainFrame::CloseShareData() {
  CStockManager::FreeStock();
  delete m_pZetDisk;
  m_pZetDisk = nullptr;
  CStockManager::DelFinaceData(1);
  CStockManager::DelChuQuanData(1);
  CStockManager::DelHKBrokerData(1);
  CKqDisk::Delete();
}

const StockUserInfo* CKqBaseMainFrame::GetStockUserInfo(const CodeInfo* code, int option) {
  if (code != nullptr) return CStockManager::GetStockUserInfo(code, option);
  if (m_strInput.m_szCode[0] == '\0') return nullptr;
  CodeInfo input{};
  std::memcpy(&input, &m_strInput.m_nMarket, 8);
  return CStockManager::GetStockUserInfo(&input, option);
}

void CKqBaseMainFrame::SetInputBuffer(const char* text) { m_strInput.Copy(text); }
void CKqBaseMainFrame::SetInputBuffer(const CodeInfo* code) { m_strInput.Copy(code); }
void CKqBaseMainFrame::SetInputBuffer(const KqCurKeyInfo* key) {
  if (key != nullptr) m_strInput.Copy(*key);
}
CString CKqBaseMainFrame::GetInputBuffer() { return m_strInput.GetText(); }
// Points into the buffer itself, from its market field on, so later input shows through the same
// pointer; market and code must lie together as in CodeInfo.
const CodeInfo* CKqBaseMainFrame::GetInputPtr() { return reinterpret_cast<const CodeInfo*>(&m_strInput.m_nMarket); }
KqCurKeyInfo* CKqBaseMainFrame::GetInput() { return &m_strInput; }
int CKqBaseMainFrame::GetInputLength() { return m_strInput.GetText().GetLength(); }
void CKqBaseMainFrame::EmptyInputBuffer() { m_strInput.Empty(); }

// ---- rights ------------------------------------------------------------------------------

SrvCheckInfoEx::SrvCheckInfoEx() { Empty(); }
SrvCheckInfoEx::~SrvCheckInfoEx() { DeleteMap(); }

namespace {
// Reads the first four bytes of the record as the value; a missing key and a null record both give
// absent. The copy avoids assuming alignment for a char buffer.
int RecordValue(CMapStringToPtr& map, const CString& key, int absent) {
  void* rec = nullptr;
  if (!map.Lookup(key, rec) || rec == nullptr) return absent;
  int32_t v = 0;
  std::memcpy(&v, rec, 4);
  return v;
}
}  // namespace

int SrvCheckInfoEx::IsSubItemCount(CString name) { return RecordValue(m_mapSubItem, name, 1); }

// Permissive by default: it answers 1 while the rights are not valid or a has no entry. Once a is
// listed, b decides, and a missing b gives 0.
int SrvCheckInfoEx::IsClassName(CString a, CString b) {
  void* rec = nullptr;
  if (!m_cValid || !m_mapSubItem.Lookup(a, rec)) return 1;
  return RecordValue(m_mapClass, b, 0);
}

int SrvCheckInfoEx::IsShowTitle(CString name) {
  if (m_cValid && RecordValue(m_mapClass, name, 0) != 0) return 0;
  return 1;
}

int SrvCheckInfoEx::IsShowTitle(int id) {
  long v = 0;
  if (m_cValid && m_mapTitle.Lookup(id, v)) return v == 0 ? 1 : 0;
  return 1;
}

// The class and sub-item maps own their records as char arrays, so RemoveAll alone would leak
// them; whoever fills these maps must allocate with new char[].
void SrvCheckInfoEx::DeleteMap() {
  for (CMapStringToPtr* map : {&m_mapClass, &m_mapSubItem}) {
    POSITION pos = map->GetStartPosition();
    while (pos != nullptr) {
      CString key;
      void* rec = nullptr;
      map->GetNextAssoc(pos, key, rec);
      delete[] static_cast<char*>(rec);
    }
    map->RemoveAll();
  }
  m_mapTitle.RemoveAll();
  m_mapDescription.RemoveAll();
  m_mapDescription2.RemoveAll();
}

void SrvCheckInfoEx::Empty() {
  m_dwReserved = 0;
  m_nInfoOperator = m_nUserAttribute = m_nSalesDepartment = m_nSender = m_nArea = 0;
  std::memset(m_cReserved, 0, sizeof m_cReserved);
  m_cValid = 0;
  DeleteMap();
  m_nHeadQuarters = 0;
  m_nReserved2[0] = m_nReserved2[1] = 0;
  m_nLast = 1;
  m_bDescriptions = 0;
}
