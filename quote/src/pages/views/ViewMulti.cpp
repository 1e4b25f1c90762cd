/*
 * Runs a page that is a grid of panes in a splitter and makes them behave as one page.
 * FillMultiPage reads the page's kind, builds the panes row by row and records them in
 * m_ayMultiCell, the list that requests, answers and keys go through afterwards. A pane without a
 * splitter finds the page that holds it with GetContainer and passes its chart requests and
 * answers there, so the grid can send one joint request and offer the answer to its cells. The
 * ranking kind works apart from this: its tables hang on m_rankSlots, and a timer started by an
 * answer asks for the next one. The pane pointers are not owned and a refill can replace them, so
 * loops that may cause one run over a copy and test FromLiveView.
 */
#include "pages/views/ViewMulti.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "CutStockTrend.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "TrendRecords.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/splitter/KqSplitterWnd.h"

IMPLEMENT_DYNCREATE(CViewMulti, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewMulti, CViewCutPage)
  ON_WM_ERASEBKGND()
  ON_REGISTERED_MESSAGE(g_zet_parent_msg, &CViewMulti::OnParentMsg)
END_MESSAGE_MAP()

namespace {

// The kinds are separate bits, so one IsMultiType call can ask about several together, as
// RequestData does with three of them.
constexpr DWORD kRanking = 0x100;
constexpr DWORD kMultiStock = 0x200;
constexpr DWORD kMultiDay = 0x400;
constexpr DWORD kMultiPeriod = 0x800;
constexpr DWORD kBasicData = 0x1000;
constexpr int kBasicDataPage = 132;
constexpr int kTrendPage = 0x60;
constexpr int kKLinePage = 0x69;
// The trend's style of a pane of the multi-day page, and its scale styles: the left scale
// (0x10010) on the first column alone, the right one (0x40040) on the last alone.
constexpr int64_t kMultiDayPane = 0x200000;
constexpr int64_t kLeftScale = 0x10010;
constexpr int64_t kRightScale = 0x40040;
// The key the program sends itself after the keyboard finder was used.
constexpr UINT kFinderRepeat = 0x1000;

// Copies exactly six code bytes and adds no terminator; the stock must not be null.
void SetCode(PageViewInfo& info, const StockUserInfo* stock) {
  info.m_nMarket = stock->m_stockCode.m_marketType;
  std::memcpy(info.m_szCode, stock->m_stockCode.m_code, 6);
}

}  // namespace

CViewMulti::CViewMulti() = default;
CViewMulti::~CViewMulti() = default;

// A page with its own splitter is its own container. A pane looks two windows up, because its
// parent is the splitter and the splitter's parent is the page. The result is null when that
// window is not a CViewMulti, so callers have to test it.
CViewMulti* CViewMulti::GetContainer() {
  if (m_pSplitter) return this;
  CWnd* parent = GetParent();
  CWnd* grand = parent ? parent->GetParent() : nullptr;
  return dynamic_cast<CViewMulti*>(grand);
}

// Goes row by row, so entry k stands at row k / cols and column k % cols. A pane that is not a
// CViewCutPage stays in as null: dropping it would shift the places of those after it.
std::vector<CViewCutPage*> CViewMulti::GridPanes() {
  std::vector<CViewCutPage*> out;
  if (!HasSplitter()) return out;
  for (int r = 0; r < m_pSplitter->GetRowCount(); ++r)
    for (int c = 0; c < m_pSplitter->GetColumnCount(); ++c)
      out.push_back(dynamic_cast<CViewCutPage*>(m_pSplitter->GetPane(r, c)));
  return out;
}

// Takes any index, negative ones too, and wraps it round the list: with 5 stocks, 7 gives 2, and
// -1 gives (-1 + 5) % 5 = 4. An empty list gives null.
StockUserInfo* CViewMulti::GetListStock(int i) {
  const int n = (int)m_ayPageStock.GetSize();
  if (n == 0) return nullptr;
  return m_ayPageStock[((i % n) + n) % n];
}

// Moves the first shown place by a page and wraps round. With 10 stocks and a step of 4, forward
// from 8 gives 12 % 10 = 2, and back from 2 gives -2 + 10 = 8. When the list is no longer than the
// step there is nothing to page to: the result is -1 and the start stays.
int CViewMulti::MovePageStart(int step, bool forward) {
  const int n = (int)m_ayPageStock.GetSize();
  if (n < 1 || n <= step) return -1;
  m_nPageStart = forward ? (m_nPageStart + step) % n : ((m_nPageStart - step) % n + n) % n;
  return m_nPageStart;
}

// nPage and nStocks carry pointers to a PageViewInfo and a StockArray. A null or empty stock list
// is allowed and means that the frame's list is used; without a description or a splitter nothing
// is done.
void CViewMulti::FillMultiPage(int, long nPage, int, long nStocks) {
  auto* page = reinterpret_cast<PageViewInfo*>((INT_PTR)nPage);
  auto* stocks = reinterpret_cast<StockArray*>((INT_PTR)nStocks);
  if (!page || !HasSplitter()) return;
  // The description may be another view's: taken before anything is rebuilt.
  PageViewInfo info = *page;
  // Copied because takeStocks empties m_ayPageStock first, which would lose the stocks if the
  // caller had passed that very array.
  StockArray given;
  if (stocks) given.Copy(*stocks);
  SetPageViewInfo(&info);
  const int rows = m_pSplitter->GetRowCount(), cols = m_pSplitter->GetColumnCount();
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  auto activate = [&](CViewCutPage* pane) {
    if (!frame || !pane) return;
    frame->SetCurrentView(pane);
    frame->SetActiveView(pane, TRUE);
  };
  // Each pane gets its own copy of the description, so whatever CreatePage writes into it does not
  // reach the panes built after it.
  auto create = [&](CViewCutPage* pane) {
    PageViewInfo copy = info;
    if (pane) pane->CreatePage(&copy, 1, 0, nullptr, 0);
  };
  // The page's stocks: the list given, else the frame's list of the page.
  auto takeStocks = [&] {
    m_ayPageStock.RemoveAll();
    if (given.GetSize() > 0) {
      m_ayPageStock.Copy(given);
    } else if (frame) {
      int count = 0;
      frame->GetStockUserInfo(&info, count, &m_ayPageStock, nullptr);
    }
  };
  const std::vector<CViewCutPage*> panes = GridPanes();
  m_ayMultiCell.clear();
  m_nPageStart = 0;
  // Raises the hold count for as long as the fill runs and lowers it on leaving, whichever way
  // that happens. RequestData sends nothing for a chart grid while the count is above zero.
  struct Hold {
    int& n;
    explicit Hold(int& count) : n(count) { ++n; }
    ~Hold() { --n; }
  };
  // Lifts just this fill's own hold. If a key handler holds as well, the count goes from 2 to 1,
  // RequestData still returns early, and the handler sends the one request when it has finished.
  auto request = [&] {
    --m_nHeldRequests;
    RequestData();
    ++m_nHeldRequests;
  };
  Hold hold(m_nHeldRequests);
  if (IsMultiType(kRanking)) {
    FillRankingPage();
  } else if (IsMultiType(kBasicData)) {
    m_ayPageStock.RemoveAll();
    info.m_nPageType = kBasicDataPage;
    for (int k = 0; k < (int)panes.size(); ++k) {
      create(panes[k]);
      if (k == 0) activate(panes[k]);
      // The panes take the page's answers too: nothing else hands them theirs.
      if (panes[k]) m_ayMultiCell.push_back(panes[k]);
    }
  } else if (IsMultiType(kMultiStock)) {
    takeStocks();
    const int n = (int)m_ayPageStock.GetSize();
    if (n > 0) {
      int start = 0;
      // If the description names a stock, the page starts at its place in the list, and the stock
      // is kept in m_stkSaved for Serialize. A stock that is not in the list leaves the start at
      // 0.
      if (info.m_szCode[0]) {
        CodeInfo code{};
        code.m_marketType = info.m_nMarket;
        std::memcpy(code.m_code, info.m_szCode, 6);
        for (int i = 0; i < n; ++i)
          if (m_ayPageStock[i] && ZetCompareCode(&m_ayPageStock[i]->m_stockCode, &code)) {
            start = i;
            m_stkSaved.Copy(m_ayPageStock[i]);
            break;
          }
      }
      // These two page types keep the period from the low byte of the options, and a value outside
      // 1 to 9 becomes 6: a low byte of 12 ends as 0x20006. Other page types are turned into the
      // trend page.
      if (info.m_nPageType == kKLinePage || info.m_nPageType == 0x24) {
        int period = info.m_nOptions & 0xFF;
        if (period < 1 || period > 9) period = 6;
        info.m_nOptions = period | 0x20000;
      } else {
        info.m_nPageType = kTrendPage;
        info.m_nOptions = 0x30;
      }
      m_nPageStart = start;
      // Stopping at n keeps a short list from showing a stock twice: 3 stocks in a 2 by 2 grid
      // fill three panes. The place wraps round instead: with 10 stocks and a start of 8, pane 3
      // shows place 11 % 10 = 1.
      for (int k = 0; k < (int)panes.size() && k < n; ++k) {
        const int r = k / cols, c = k % cols;
        StockUserInfo* stock = m_ayPageStock[(r * cols + start + c) % n];
        if (stock) {
          SetCode(info, stock);
          create(panes[k]);
        }
        if (k == 0) activate(panes[k]);
        if (panes[k]) m_ayMultiCell.push_back(panes[k]);
      }
      request();
    }
  } else if (IsMultiType(kMultiDay)) {
    m_ayMultiTrend.RemoveAll();
    takeStocks();
    m_ayPageStock.RemoveAll();
    info.m_nPageType = kTrendPage;
    info.m_nOptions = 0x30;
    for (int k = 0; k < (int)panes.size(); ++k) {
      CViewCutPage* pane = panes[k];
      if (!pane) continue;
      const int r = k / cols, c = k % cols;
      create(pane);
      if (k == 0) activate(pane);
      if (auto* trend = dynamic_cast<CCutStockTrend*>(pane->GetDispObj())) {
        trend->AddStyle((DWORD)kMultiDayPane);
        // The first column is tested before the last, so a grid with a single column gets the left
        // scale.
        if (c == 0) {
          trend->AddStyle((DWORD)kLeftScale);
          trend->RemoveStyle((DWORD)kRightScale);
        } else if (c == cols - 1) {
          trend->AddStyle((DWORD)kRightScale);
          trend->RemoveStyle((DWORD)kLeftScale);
        } else {
          trend->RemoveStyle((DWORD)(kLeftScale | kRightScale));
        }
        // The charts are handed the address of one shared list, which grows as the loop goes on.
        // It is a member of the page and must stay in place while they use it.
        trend->SetMultiFenShi(&m_ayMultiTrend);
        StockHistoryTrendHead head;
        // Counts back from the last pane, which gets 0. In a grid of 2 rows and 3 columns the
        // first pane gets (0 - 2) * 3 + 0 + 1 = -5, the first of the second row -2 and the last
        // one 0.
        head.m_lDate = (r - rows) * cols + c + 1;
        trend->SetHisTrend(&head);
        m_ayMultiTrend.Add(trend);
      }
      m_ayMultiCell.push_back(pane);
    }
    request();
  } else if (IsMultiType(kMultiPeriod)) {
    takeStocks();
    m_ayPageStock.RemoveAll();
    info.m_nPageType = kTrendPage;
    info.m_nOptions = 0x20030;
    // Pane 0 is built as a trend chart before the description turns into a K-line page, so the
    // periods begin with pane 1. It gets 2, and GetNextPeriod moves on only after that pane has
    // been created.
    short period = 2;
    for (int k = 0; k < (int)panes.size(); ++k) {
      CViewCutPage* pane = panes[k];
      create(pane);
      if (k == 0) {
        activate(pane);
        info.m_nPageType = kKLinePage;
      } else {
        period = GetNextPeriod(period);
      }
      info.m_nOptions = period | 0x10000;
      if (pane) m_ayMultiCell.push_back(pane);
    }
    request();
  }
  LayOutGrid();
  if (!IsMultiType(kMultiDay)) UpdateMainTitle(0);
}

// Shares the window equally among rows and columns, rounding down. The multi-day page first leaves
// out the strip at the top, whose height DrawPageOverlay measures when it draws the title.
void CViewMulti::LayOutGrid() {
  if (!HasSplitter()) return;
  const int rows = m_pSplitter->GetRowCount(), cols = m_pSplitter->GetColumnCount();
  if (rows < 1 || cols < 1) return;
  CRect client;
  CWnd::GetClientRect(&client);
  if (IsMultiType(kMultiDay)) client.top += m_nTitleHeight;
  for (int r = 0; r < rows; ++r) m_pSplitter->SetRowInfo(r, client.Height() / rows, 0);
  for (int c = 0; c < cols; ++c) m_pSplitter->SetColumnInfo(c, client.Width() / cols, 0);
  m_pSplitter->MoveWindow(&client);
  m_pSplitter->RecalcLayout();
}

// The rectangle passed in is ignored: a page with a splitter lays out from its own window, and a
// pane leaves its size to the base class.
void CViewMulti::SetSize(CRect, int) {
  if (!HasSplitter()) {
    CViewCutPage::SetSize(CRect(), -1);
    return;
  }
  LayOutGrid();
}

// A pane of a chart grid hands the call to its container, so asking from any pane asks for the
// whole grid. A ranking pane without a splitter sends nothing, since the page asks for all its
// tables.
void CViewMulti::RequestData() {
  if (IsMultiType(kRanking)) {
    if (HasSplitter()) RequestRanking();
    return;
  }
  if (IsMultiType(kMultiStock | kMultiDay | kMultiPeriod)) {
    if (!HasSplitter()) {
      if (CViewMulti* container = GetContainer(); container && container != this) {
        container->RequestData();
        return;
      }
      CViewCutPage::RequestData();
      return;
    }
    // While the panes change one after the other, their own requests wait for the one
    // request of all of them that follows.
    if (m_nHeldRequests > 0) return;
    // One request for every pane: each pane's chart builds its own part.
    const int index = GetPacketIndex(1);
    const int option = IsMultiType(kMultiStock) ? 0x302 : 0;
    CArray<char*, char*> requests;
    CArray<short, short> lengths;
    StockArray stocks;
    // Cells whose view is gone or that have no chart are skipped. A usable buffer goes into the
    // list and from there to SendCompData; one without a length is freed here. The chart also
    // receives the lists themselves, so it can add parts of its own.
    for (CViewCutPage* pane : m_ayMultiCell) {
      CKqDrawObj* chart = FromLiveView(pane) ? pane->GetDispObj() : nullptr;
      if (!chart) continue;
      StockUserInfo* stock = nullptr;
      short length = 0;
      char* request = chart->GetRequestData(stock, index, length, option, &stocks, &requests, &lengths);
      if (request && length > 0) {
        requests.Add(request);
        lengths.Add(length);
      } else {
        delete[] request;
      }
      if (stock) stocks.Add(stock);
    }
    // With no parts gathered, nothing is sent.
    if (requests.GetSize() > 0) CKqBase::SendCompData(index, requests, lengths, stocks, 1);
    return;
  }
  CViewCutPage::RequestData();
  m_byRankState = 1;
}

// When the caller passes lists, the parts of the container's cells are added to them first, and
// this view's own request is then returned by the base class. With a stock list alone, the cells'
// buffers are freed and just their stocks are collected.
char* CViewMulti::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                                 CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  CViewMulti* container = GetContainer();
  if (container && ((requests && lengths) || stocks)) {
    for (CViewCutPage* pane : container->m_ayMultiCell) {
      CKqDrawObj* chart = FromLiveView(pane) ? pane->GetDispObj() : nullptr;
      if (!chart) continue;
      StockUserInfo* own = nullptr;
      short size = 0;
      char* request = chart->GetRequestData(own, n, size, kind, stocks, requests, lengths);
      if (request && size > 0 && requests && lengths) {
        requests->Add(request);
        lengths->Add(size);
      } else {
        delete[] request;
      }
      if (own && stocks) stocks->Add(own);
    }
  }
  return CViewCutPage::GetRequestData(stock, n, length, kind, stocks, requests, lengths);
}

LRESULT CViewMulti::OnCommNotify(WPARAM, LPARAM lParam) {
  CViewMulti* container = GetContainer();
  if (!container) return CViewCutPage::OnCommNotify(0, lParam);
  if (container->IsMultiType(kRanking)) {
    container->TakeRankingAnswer(lParam);
    return 0;
  }
  // The panes as they stand: a pane's handling may fill the page again.
  CViewCutPage* local[16];
  const std::vector<CViewCutPage*>& cells = container->m_ayMultiCell;
  const size_t count = cells.size();
  std::unique_ptr<CViewCutPage*[]> spill;
  CViewCutPage** panes = local;
  // Up to 16 pointers are copied without an allocation: a 3 by 3 grid fits, while one of 5 by 4
  // takes its 20 from the heap. The heap array is released when the function returns, after
  // OfferAnswerTo is done with it.
  if (count > std::size(local)) [[unlikely]] {
    spill.reset(new CViewCutPage*[count]);
    panes = spill.get();
  }
  std::copy(cells.begin(), cells.end(), panes);
  OfferAnswerTo(panes, count, lParam);
  return 0;
}

// Cuts the ties between the page and its panes. The tables hold pointers into m_rankSlots, a
// member of this view, so they are told to let go before the slots forget them. Running it twice
// does no harm, because the timer id and the pointers are cleared.
void CViewMulti::StopMultiPage() {
  if (m_nRankTimer && ::IsWindow(m_hWnd)) KillTimer(m_nRankTimer);
  m_nRankTimer = 0;
  for (RankSlot& slot : m_rankSlots) {
    if (slot.table) slot.table->SetSlot(nullptr);
    slot.table = nullptr;
  }
  m_pCurGrid = nullptr;
  m_ayMultiCell.clear();
  m_ayMultiTrend.RemoveAll();
  m_nPageStart = 0;
}

void CViewMulti::OnDestroy() {
  // Comes before the base class handler, while the window still exists and KillTimer can work on
  // it.
  StopMultiPage();
  CViewCutPage::OnDestroy();
}

int CViewMulti::ChangeRightPanel(int nKind, StockUserInfo* pStock, int bNoSetStock, CViewCutPage* pView) {
  if (IsMultiType(kRanking)) return 0;
  return CViewCutPage::ChangeRightPanel(nKind, pStock, bNoSetStock, pView);
}

// The class name has to be read, or everything after it in the archive would be taken from the
// wrong position. No view is created from it, because Serialize builds the grid itself.
CViewCutPage* CViewMulti::ReadViewClass(CArchive& ar, int) {
  CString ignored;
  ar >> ignored;
  return nullptr;
}

// Goes straight to CWnd, past any handling that CViewCutPage would add.
BOOL CViewMulti::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

CString CViewMulti::GetTitle() {
  if (IsMultiType(kRanking)) {
    if (m_nRankMarket == 0x1141) return CString("A股") + "综合排名";
    return CPublicData::GetStockTypeName(GetPageInfo(), 1) + "综合排名";
  }
  if (IsMultiType(kMultiStock)) return "多股票组合";
  if (IsMultiType(kMultiPeriod)) return "多周期组合";
  if (IsMultiType(kMultiDay)) return "多分时组合";
  return "多图组合";
}

// The order is the base class data, the kind as 32 bits and, for the multi-stock kind alone, the
// saved stock. Loading must read in the same order, and the kind has to be known before the stock,
// since it decides whether one follows.
void CViewMulti::Serialize(CArchive& ar) {
  CViewCutPage::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (uint32_t)m_dwMultiType;
    if (m_dwMultiType == kMultiStock) m_stkSaved.Serialize(ar);
    return;
  }
  uint32_t type = 0;
  ar >> type;
  m_dwMultiType = type;
  if (type == kMultiStock) m_stkSaved.Serialize(ar);
  PageViewInfo info = *GetPageInfo();
  StockArray none;
  if (type == kMultiStock) {
    // With this code as the saved stock, loading ends here and no grid is built.
    if (std::strncmp(m_stkSaved.m_stockCode.m_code, "000000", 6) == 0) return;
    SetCode(info, &m_stkSaved);
    BuildMultiChartLayout(RUNTIME_CLASS(CViewMulti), 29849, (long)(INT_PTR)&info, (long)(INT_PTR)&none);
  } else if (type == kRanking) {
    BuildMultiChartLayout(RUNTIME_CLASS(CZetGridTableSpe), 27346, (long)(INT_PTR)&info, 0);
  } else if (type == kMultiPeriod) {
    BuildMultiChartLayout(RUNTIME_CLASS(CViewMulti), 29850, (long)(INT_PTR)&info, (long)(INT_PTR)&none);
  }
}

// ---- keys -----------------------------------------------------------------------------------

LRESULT CViewMulti::OnParentMsg(WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  // wParam is the view that sent the key, so a page does not answer its own message. A result of 1
  // tells the sender that the key is used up; 0 lets it carry on with its own handling.
  if (reinterpret_cast<CViewMulti*>(wParam) == this || !msg || msg->message != WM_KEYDOWN) return 0;
  const int n = (int)m_ayMultiCell.size();
  const bool dayOrPeriod = IsDayOrPeriodPage();
  const UINT key = (UINT)msg->wParam;
  // Undoes the MAKELONG of OnKeyDown: repeat count in the low word, flags in the high word.
  const UINT repeat = LOWORD(msg->lParam), flags = HIWORD(msg->lParam);
  if (IsMultiType(kRanking)) return OnRankingKey(wParam, key);
  StockUserInfo* newStock = nullptr;
  switch (key) {
    case VK_ESCAPE:
      OnBack(1);
      return 1;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME: {
      int start = m_nPageStart;
      // The day and period pages show one stock in all their panes, so Page Up and Page Down
      // change that stock and Home and End are left to the sender. The multi-stock page moves its
      // start: End with 10 stocks and 4 panes gives 6, which shows places 6 to 9.
      if (dayOrPeriod) {
        if (key == VK_END || key == VK_HOME) return 0;
        newStock = GetPrevNextStock(GetStock(), key == VK_NEXT ? 1 : 0);
      } else if (key == VK_END) {
        start = std::max(0, (int)m_ayPageStock.GetSize() - n);
      } else if (key == VK_HOME) {
        start = 0;
      } else {
        start = MovePageStart(n, key == VK_NEXT);
        if (start < 0) return 1;
      }
      m_nPageStart = start;
      // The list is copied: showing a stock may fill the page again.
      const std::vector<CViewCutPage*> panes = m_ayMultiCell;
      // Holds back what the panes would ask for one by one while they change; the RequestData
      // after the switch then asks once for all of them.
      ++m_nHeldRequests;
      for (int i = 0; i < (int)panes.size(); ++i) {
        StockUserInfo* stock = IsMultiType(kMultiStock) ? GetListStock(start + i) : newStock;
        if (stock && FromLiveView(panes[i])) panes[i]->ShowStockPage(stock, 0, nullptr);
      }
      --m_nHeldRequests;
      break;
    }
    case VK_UP:
    case VK_DOWN:
      if (dayOrPeriod) return 0;
      for (CViewCutPage* pane : std::vector<CViewCutPage*>(m_ayMultiCell))
        if (FromLiveView(pane)) pane->PassKeyToObject(key, repeat, flags);
      break;
    case VK_F5:
    case VK_F8:
      if (dayOrPeriod) return 0;
      ++m_nHeldRequests;
      for (CViewCutPage* pane : std::vector<CViewCutPage*>(m_ayMultiCell)) {
        if (!FromLiveView(pane)) continue;
        // A result of 0 means that the pane's page did not change, so rebuilding it is skipped.
        const int changed = key == VK_F5 ? pane->OnF5Down(nullptr) : pane->OnF8Down(nullptr, repeat, 0);
        if (!changed) continue;
        pane->CreatePage(pane->GetPageInfo(), 1, 1, nullptr, 0);
        pane->SetSize(CRect(), -1);
      }
      --m_nHeldRequests;
      break;
    default: return 0;
  }
  RequestData();
  if (dayOrPeriod && newStock) SetCode(*GetPageInfo(), newStock);
  if (IsMultiType(kMultiDay)) {
    // The title names the stock, so the strip has to be redrawn when the stock changes.
    CRect strip;
    CWnd::GetClientRect(&strip);
    strip.bottom = strip.top + m_nTitleHeight;
    InvalidateRect(&strip);
  }
  return 1;
}

void CViewMulti::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nRepCnt == kFinderRepeat && nFlags == 0) {
    if (IsDayOrPeriodPage())
      TakeFinderStock(nChar, nRepCnt, nFlags);
    else
      CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  if (IsMultiType(kRanking)) {
    // The page's keys are its current table's.
    if (m_pCurGrid && ::IsWindow(m_pCurGrid->GetSafeHwnd())) {
      if (::GetFocus() != m_pCurGrid->GetSafeHwnd()) m_pCurGrid->SetFocus();
      m_pCurGrid->SendMessage(WM_KEYDOWN, nChar, (LPARAM)MAKELONG(nRepCnt, nFlags));
    }
    return;
  }
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame || !frame->GetCurrentView()) {
    CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  // The basic-data grid's keys, and F5 of the multi-period page, are the current pane's.
  // On the multi-period page the current pane itself goes on below (it would only send the
  // key to itself again, and F5 would never open the quote page); the grid's pane keeps
  // its keys.
  if (IsMultiType(kBasicData) || (nChar == VK_F5 && IsMultiType(kMultiPeriod))) {
    CView* current = frame->GetCurrentView();
    if (current != this) {
      if (::GetFocus() != current->GetSafeHwnd()) current->SetFocus();
      current->SendMessage(WM_KEYDOWN, nChar, (LPARAM)MAKELONG(nRepCnt, nFlags));
      return;
    }
    if (IsMultiType(kBasicData)) return;
  }
  CWnd* parent = GetParent();
  // A pane inside a splitter offers the key to the grid first, so that paging and period keys act
  // on all panes together. A nonzero answer ends the handling here.
  if (parent && parent->IsKindOf(RUNTIME_CLASS(CKqSplitterWnd)) && nChar != g_zet_parent_msg) {
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = nChar;
    msg.lParam = (LPARAM)MAKELONG(nRepCnt, nFlags);
    if (parent->SendMessage(g_zet_parent_msg, (WPARAM)this, (LPARAM)&msg)) return;
  }
  // Enter acts as a double click on the current view, with VK_RETURN where the mouse flags would
  // be and the point at 0, 0.
  if (nChar == VK_RETURN) {
    if (CView* current = frame->GetCurrentView()) current->SendMessage(WM_LBUTTONDBLCLK, VK_RETURN, 0);
    return;
  }
  if ((nChar == VK_F8 || nChar == VK_F5) && IsMultiType(kMultiStock)) {
    const int changed = nChar == VK_F8 ? OnF8Down(nullptr, nRepCnt, nFlags) : OnF5Down(nullptr);
    if (changed) {
      CreatePage(GetPageInfo(), 1, 1, nullptr, 0);
      SetSize(CRect(), -1);
      return;
    }
  }
  if (IsDayOrPeriodPage()) {
    if (nChar == VK_F8) return;
    if (nChar == VK_F3 || nChar == VK_F4 || nChar == VK_F5) {
      OpenQuotePageWithKey(nChar);
      return;
    }
  }
  CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Opens a quote page, gives it the current stock and only then sends it the key, so that the key
// works on that stock. Opening is tried a second time when the first try returns nothing.
void CViewMulti::OpenQuotePageWithKey(UINT nChar) {
  // The stock first: the page opened may be shown over this one.
  StockUserInfo* stock = GetCurStock(nullptr);
  CFrameWnd* opened = kr::quote::OpenCutPageFrame(-1);
  if (!opened) opened = kr::quote::OpenCutPageFrame(-1);
  auto* frame = dynamic_cast<CKqChildFrame*>(opened);
  CViewCutPage* page = frame ? frame->GetActiveCutPageView() : nullptr;
  // Never this page again: the key would come back here.
  if (!page || page == this || page->GetTopCutPage() == GetTopCutPage()) return;
  if (stock) page->SetStock(stock);
  page->SendMessage(WM_KEYDOWN, nChar, 0);
}

void CViewMulti::TakeFinderStock(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CKqChildFrame* frame = GetChildFrame();
  CViewCutPage* active = frame ? frame->GetActiveCutPageView() : nullptr;
  if (!active || !active->GetPageInfo()) return;
  const int length = CKqBaseMainFrame::GetInputLength();
  // One or two typed characters, or F10, go to the base class; other input is taken as the choice
  // of a stock.
  if (length == 1 || length == 2 || nChar == VK_F10) {
    CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  StockUserInfo* stock = FinderChosenStock();
  if (!stock) return;
  CViewMulti* container = GetContainer();
  if (!container) container = this;
  // The list is copied: a chart taking the stock may fill the page again.
  for (CViewCutPage* pane : std::vector<CViewCutPage*>(container->m_ayMultiCell))
    if (FromLiveView(pane))
      if (CKqDrawObj* chart = pane->GetDispObj()) chart->SetStockInfo(stock);
  CViewCutPage* top = GetTopCutPage();
  if (!top) return;
  // The top page drops its old stock list and takes the new code into its description before the
  // request at the end. The charts got the stock above, so that one request covers the panes.
  top->EmptyPageStock();
  PageViewInfo info = *top->GetPageInfo();
  SetCode(info, stock);
  top->SetPageViewInfo(&info);
  if (auto* multi = dynamic_cast<CViewMulti*>(top); multi && multi->IsMultiType(kMultiDay)) {
    CRect strip;
    multi->CWnd::GetClientRect(&strip);
    strip.bottom = strip.top + multi->m_nTitleHeight;
    multi->InvalidateRect(&strip);
  }
  top->RequestData();
}

void CViewMulti::ApplyPriceAdjust(UINT nID) {
  CPublicData* data = GetZetPublicData();
  if (!data) return;
  // Forward asked again while it is on: the adjustment goes off.
  if (nID == 29918 && data->IsStyle(0x40000) && !data->IsStyle(0x80000)) nID = 29921;
  // A negative mark means that there is nothing to apply, and the panes stay as they are.
  const int mark = SetPriceAdjust(nID);
  if (mark < 0) return;
  for (CViewCutPage* pane : std::vector<CViewCutPage*>(m_ayMultiCell))
    if (FromLiveView(pane)) ApplyExRightMark(pane, pane->GetStock(), (char)mark);
}

// The chart gets the double click first, in document coordinates. If it makes no use of it, the
// current pane's page opens in a frame of its own.
void CViewMulti::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CPoint doc = point;
  ClientToDoc(doc);
  if (CKqDrawObj* chart = GetDispObj())
    if (chart->MouseDBDown(nFlags, doc, nullptr)) return;
  // The pane shown as a whole page.
  PageViewInfo* current = GetCurPageInfo();
  if (!current) return;
  // Copied before the frame is opened, because current may point to something else's description
  // by the time CreatePage needs it.
  PageViewInfo info = *current;
  auto* frame = dynamic_cast<CKqChildFrame*>(OpenPageFrame(-1, 1, nullptr, nullptr, 0));
  CViewCutPage* page = frame ? frame->GetActiveCutPageView() : nullptr;
  if (!page || page == this || page->GetTopCutPage() == GetTopCutPage()) return;
  page->CreatePage(&info, 1, 1, nullptr, 0);
  page->SetSize(CRect(), -1);
  page->RequestData();
}

// ---- the multi-day title strip ---------------------------------------------------------------

void CViewMulti::DrawPageOverlay(CDC* pDC, CRect rect) {
  if (!HasSplitter() || !IsMultiType(kMultiDay)) return;
  StockUserInfo* stock = GetStock();
  if (!stock) return;
  const CString text = stock->GetName() + "--多日分时走势图";
  CFont* old = pDC->SelectObject(CPublicData::GetDefaultFont());
  const CSize size = pDC->GetTextExtent(text);
  m_nTitleWidth = size.cx;
  // Text height plus 4, but at least 20: a height of 12 gives 20 and one of 18 gives 22.
  // LayOutGrid and the redraws of the strip use the same value.
  m_nTitleHeight = std::max(20, (int)size.cy + 4);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(255, 255, 0));
  CRect strip = rect;
  strip.bottom = strip.top + m_nTitleHeight;
  pDC->DrawText(text, &strip, DT_CENTER | DT_SINGLELINE);
  if (old) pDC->SelectObject(old);
}

// ---- the composite ranking page --------------------------------------------------------------

namespace {

bool OpenAllDay() { return true; }

// Copied byte by byte because a field in the answer need not be aligned for a 16-bit read.
int16_t I16At(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

// Decides whether the ranking goes on refreshing; the default says yes at any time. It can be
// replaced or set to null, and then an answer starts the timer only while m_byRankState is 1.
bool (*CViewMulti::s_isBeforeMarketClose)() = &OpenAllDay;

void CViewMulti::FillRankingPage() {
  namespace rk = kr::quote::ranking;
  PageViewInfo* info = GetPageInfo();
  m_nRankMarket = info->m_nMarket;
  m_ayPageStock.RemoveAll();
  m_byRankState = 1;
  // The slots are given the two title buffers themselves, which TakeRankingAnswer later rewrites
  // in place.
  rk::InitSlots(m_rankSlots, m_szFastRise, m_szFastFall, (int)sizeof m_szFastRise);
  m_pCurGrid = nullptr;
  const int rows = m_pSplitter->GetRowCount(), cols = m_pSplitter->GetColumnCount();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int at = r * cols + c;
      auto* grid = dynamic_cast<CZetGridTableSpe*>(m_pSplitter->GetPane(r, c));
      // Panes beyond the number of slots, or of another class, get no slot and so no ranking.
      if (!grid || at >= rk::kSlots) continue;
      m_rankSlots[at].table = grid;
      grid->SetSlot(&m_rankSlots[at]);
      DealInitDataParam setup;
      setup.dwFlags = 0x10000;
      setup.nRows = setup.nCols = setup.nFixedRows = setup.nFixedCols = 1;
      grid->SetupTable(&setup);
      if (at == 0) m_pCurGrid = grid;
      grid->SetPageInfo(info);
    }
  RequestRanking();
}

// The first table with a window builds the request for the whole page and the loop ends there; the
// answer is later divided among the tables. If that table has nothing to send, no other is tried.
void CViewMulti::RequestRanking() {
  const int index = GetPacketIndex(1);
  for (RankSlot& slot : m_rankSlots) {
    if (!slot.table || !::IsWindow(slot.table->GetSafeHwnd())) continue;
    short length = 0;
    char* request = slot.table->GetRequestData(nullptr, (char)index, &length, (uint16_t)m_nRankMarket, nullptr,
                                               nullptr, nullptr);
    if (!request || length <= 0) {
      delete[] request;
      return;
    }
    // The top byte of the options replaces the two bytes at offset 26 of the request: 0x14000000
    // gives 20.
    const uint16_t top = (uint16_t)(((uint32_t)GetPageInfo()->m_nOptions >> 24) & 0xFF);
    std::memcpy(request + 26, &top, 2);
    CArray<char*, char*> requests;
    CArray<short, short> lengths;
    StockArray stocks;
    requests.Add(request);
    lengths.Add(length);
    // The low byte is kept because the answer carries the index in a single byte; an index of
    // 0x105 is remembered as 5.
    m_nRankIndex = index & 0xFF;
    CKqBase::SendCompData(index, requests, lengths, stocks, m_byRankState);
    return;
  }
}

void CViewMulti::TakeRankingAnswer(LPARAM lParam) {
  namespace rk = kr::quote::ranking;
  auto* rec = reinterpret_cast<CNI_ReceiveData*>(lParam);
  if (!rec || rec->m_lKind != 4 || !rec->m_pData || rec->m_nReceived < (DWORD)rk::kHeadLength) return;
  const uint8_t* data = rec->m_pData;
  const size_t size = rec->m_nReceived;
  uint16_t type = 0;
  std::memcpy(&type, data, 2);
  // An answer to an earlier request carries another index and is dropped here.
  if (type != rk::kAnswerType || (int)data[2] != m_nRankIndex) return;
  const int16_t mask = I16At(data + 16);
  if (mask < 1) return;
  const int minutes = I16At(data + 22);
  ++m_nRankAnswers;
  // The titles follow the minutes in the answer: 5 gives "5分钟涨幅排名", while 0 gives the titles
  // without a number.
  if (minutes == 0) {
    std::snprintf(m_szFastRise, sizeof m_szFastRise, "%s", "快速涨幅排名");
    std::snprintf(m_szFastFall, sizeof m_szFastFall, "%s", "快速跌幅排名");
  } else {
    std::snprintf(m_szFastRise, sizeof m_szFastRise, "%d分钟涨幅排名", minutes);
    std::snprintf(m_szFastFall, sizeof m_szFastFall, "%d分钟跌幅排名", minutes);
  }
  for (const rk::RankBlock& block : rk::SplitAnswer(data, size))
    for (RankSlot& slot : m_rankSlots)
      if (slot.kind == block.kind && slot.table && ::IsWindow(slot.table->GetSafeHwnd()))
        slot.table->FillRanking(block.bytes.data(), (int)block.bytes.size(), slot.index);
  if (!(mask & 0x100)) return;
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame || frame->IsDisk(rec)) return;
  // The timer runs for one tick at a time and is not started again while one is pending. Data from
  // disk does not reach this point, so it starts no refresh.
  if ((m_byRankState == 1 || (s_isBeforeMarketClose && s_isBeforeMarketClose())) && !m_nRankTimer)
    m_nRankTimer = SetTimer(kRankTimer, kRankRefreshMs, nullptr);
  m_byRankState = 2;
}

void CViewMulti::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kRankTimer) {
    CViewCutPage::OnTimer(nIDEvent);
    return;
  }
  // A tick while another page frame is in front waits for the next.
  if (!m_nRankTimer || !IsMultiType(kRanking) || GetChildFrame() != GetActiveChildFrame(nullptr)) return;
  // Stopped before asking again: the next tick is set by the answer, so refresh requests do not
  // pile up behind a slow reply.
  KillTimer(m_nRankTimer);
  m_nRankTimer = 0;
  RequestData();
}

void CViewMulti::OnSize(UINT nType, int cx, int cy) {
  CViewCutPage::OnSize(nType, cx, cy);
  if (!IsMultiType(kRanking) || !HasSplitter()) return;
  if (GetChildFrame() == GetActiveChildFrame(nullptr)) {
    // The first size change in front just sets the flag, and later ones ask for data. A change
    // while another frame is in front clears it, so the next one in front is passed over again.
    if (m_bSizeRequest)
      RequestData();
    else
      m_bSizeRequest = 1;
  } else {
    m_bSizeRequest = 0;
  }
}

LRESULT CViewMulti::OnRankingKey(WPARAM sender, UINT key) {
  if (key == VK_ESCAPE) {
    OnBack(1);
    return 1;
  }
  if (key != VK_UP && key != VK_DOWN) return 0;
  RankSlot* from = nullptr;
  // The sender is compared as a CKqGridTable pointer, since the address of a base part can differ
  // from that of the whole object.
  for (RankSlot& slot : m_rankSlots)
    if (slot.table && reinterpret_cast<WPARAM>(static_cast<CKqGridTable*>(slot.table)) == sender) from = &slot;
  if (!from || !::IsWindow(from->table->GetSafeHwnd())) return 0;
  CZetGridTableSpe* grid = from->table;
  const CCellID cell = grid->GetFocusCell();
  if (!cell.IsValid()) return 0;
  const int fixed = grid->GetFixedRowCount(), last = grid->GetRowCount() - 1;
  // Inside a table the arrow key is the table's own; the page steps in at the last row for Down
  // and at the first row that is not fixed for Up.
  if (key == VK_DOWN && cell.row != last) return 0;
  if (key == VK_UP && cell.row != fixed) return 0;
  // Down from a table's last row goes to the first row of the table below it, Up from its
  // first row to the last of the table above; the columns wrap round.
  const int cols = m_pSplitter ? std::max(1, m_pSplitter->GetColumnCount()) : 3;
  const int n = kr::quote::ranking::kSlots;
  // With 9 slots in 3 columns, say, Down from slot 7 gives 10 % 9 = 1 and Up from slot 1 gives (1
  // - 3 + 9) % 9 = 7, both in the same column.
  const int to = key == VK_DOWN ? (from->index + cols) % n : (from->index - cols + n) % n;
  CZetGridTableSpe* target = m_rankSlots[to].table;
  // When the neighbour has no rows the key still counts as used, and the focus stays where it is.
  if (!target || !::IsWindow(target->GetSafeHwnd()) || target->GetDataRowCount() < 1) return 1;
  target->MoveFocusFrom(grid, key);
  // OnKeyDown, GetCurStock and FocusContent go by this pointer, so it has to follow the focus.
  m_pCurGrid = target;
  return 1;
}

// On the ranking page the current table's stock comes first; without one, the base class decides.
StockUserInfo* CViewMulti::GetCurStock(PageViewInfo* info) {
  if (IsMultiType(kRanking) && HasSplitter() && m_pCurGrid && ::IsWindow(m_pCurGrid->GetSafeHwnd()))
    if (StockUserInfo* stock = m_pCurGrid->GetCurrentStock()) return stock;
  return CViewCutPage::GetCurStock(info);
}

void CViewMulti::FocusContent() {
  if (IsMultiType(kRanking) && m_pCurGrid && ::IsWindow(m_pCurGrid->GetSafeHwnd())) m_pCurGrid->SetFocus();
}
