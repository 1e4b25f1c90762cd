// The multi-index page: six index lines of one market in a grid of three by two.
#include "CutMulIndex.h"

#include <algorithm>
#include <cstring>

#include "AnalisysObjData.h"
#include "CommRealTimeData.h"
#include "DrawSplitter.h"
#include "DrawTMajorIndex.h"
#include "IndexGrid.h"
#include "IndexPageSupport.h"
#include "KqAnswer.h"
#include "KqBaseDC.h"
#include "KqBourseInfo.h"
#include "KqLinear.h"
#include "KqView.h"
#include "StockManager.h"

using namespace indexpage;

namespace {
constexpr int kSplitter = 5;
constexpr DWORD kSplitterIds[3] = {0x10000, 0x11000, 0x11001};

// The six code bytes go into a zeroed buffer of seven, so the text is terminated even when all six
// are used. Comparing five characters takes in the literal's terminator: "2d01" matches, "2D0101"
// does not.
bool IsSkippedCode(const StockUserInfo* s) {
  char code[7] = {};
  std::memcpy(code, s->m_stockCode.m_code, 6);
  return _strnicmp(code, "2D01", 5) == 0;
}
}  // namespace

CCutMulIndex::CCutMulIndex() { Default(); }

// Create has to come before ChooseStocks, because choosing ends in SetFigStockInfo, which works on
// figures that must exist by then.
CCutMulIndex::CCutMulIndex(const CRect& rect, const StockUserInfo* stock, CKqView* view)
    : CCutBase(rect, stock, view, 0) {
  Default();
  Create(stock, view);
  ChooseStocks(stock);
}

CCutMulIndex::~CCutMulIndex() { FreeLines(); }

// Raw pointers into the page's own arrays, put together anew for each call. The null for the
// volumes makes the shared helpers leave out all volume work.
GridLines CCutMulIndex::Grid() { return {kIndices, m_stocks, m_lines, m_pFigures, nullptr}; }

void CCutMulIndex::FreeLines() {
  for (IndexLine& l : m_lines) FreeLine(l);
}

void CCutMulIndex::Default() {
  m_nLoaded = 0;
  m_nCursor = -1;
  SetKqHelpID("[大盘-分类指数走势]");
}

// Can run again on a page that has its figures, as Serialize does: the lines are emptied each
// time, but figures and splitters are made only once. SetFigStockInfo must follow to give the
// lines their blocks again.
int CCutMulIndex::Create(const StockUserInfo* stock, CKqView* view) {
  (void)stock;
  if (view != nullptr) m_pParentView = view;
  for (IndexLine& l : m_lines) {
    FreeLine(l);
    l = IndexLine();
  }
  if (m_pFigures[0] != nullptr) return 1;
  for (int i = 0; i < kIndices; ++i) {
    auto* f = new CDrawTMajorIndexTrend(CRect(0, 0, 0, 0), CRect(0, 30, 0, 10), i < 3 ? 0 : 0x80000);
    if (CKqLinear<float>* g = f->GetLinear()) {
      g->RemoveAxesStyle(0x40040);
      g->AddAxesStyle(0x20000);
    }
    f->SetParent(m_pParentView);
    f->SetParentObj(this);
    m_ayFigure.Add(f);
    AddObj(f);
    m_pFigures[i] = f;
  }
  m_pCurrent = m_pFigures[0];
  m_nZoom = m_pFigures[0]->GetZoomIndex();
  // Figures are numbered row by row, 0 1 2 over 3 4 5. For a vertical splitter the lists name the
  // figures on its two sides: the second entry has 0 and 3 on the left, 1 and 4 on the right.
  struct Panes {
    bool vertical;
    int first[2], second[2];
  } panes[3] = {{false, {0, 1}, {3, 4}}, {true, {0, 3}, {1, 4}}, {true, {1, 4}, {2, 5}}};
  // The order of this loop becomes the order of m_aySplitter, and ReSize places the splitters by
  // that position.
  for (int s = 0; s < 3; ++s) {
    CKqDrawObj* splitter = nullptr;
    if (panes[s].vertical) {
      auto* x = new CDrawXSplitter(CRect(), m_pParentView, this);
      x->SetID(kSplitterIds[s], SplitterVer);
      for (int k : panes[s].first) x->AttachAsLeftPane(m_pFigures[k]->GetID());
      for (int k : panes[s].second) x->AttachAsRightPane(m_pFigures[k]->GetID());
      splitter = x;
    } else {
      auto* y = new CDrawYSplitter(CRect(), m_pParentView, this);
      y->SetID(kSplitterIds[s], SplitterHor);
      for (int k : {0, 1, 2}) y->AttachAsAbovePane(m_pFigures[k]->GetID());
      for (int k : {3, 4, 5}) y->AttachAsBelowPane(m_pFigures[k]->GetID());
      splitter = y;
    }
    splitter->SetMinWidth(2, 2);
    AddObj(splitter);
    m_aySplitter.Add(splitter);
  }
  return 1;
}

// Fills the slots from the front with the usable stocks of the given stock's market. All slots are
// blanked first, so nothing of an earlier choice stays in one left unfilled.
void CCutMulIndex::ChooseStocks(const StockUserInfo* stock) {
  for (StockUserInfo& s : m_stocks) s = StockUserInfo();
  if (stock != nullptr) {
    const short type = stock->m_stockCode.m_marketType;
    // The low four bits are dropped for the market lookup: 0x1101 becomes 0x1100. The full type
    // still decides where the scan begins.
    CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)(type & 0xFFF0));
    if (market != nullptr) {
      int taken = 0;
      // With a begin of 0 the first candidate is entry 3. An entry passed over uses up no slot, so
      // the scan goes on until six are taken or the table ends.
      for (int i = CStockManager::GetStockBegin(type) + 3; i < market->GetStockCount() && taken < kIndices; ++i) {
        const StockUserInfo* s = market->GetAt(i);
        if (s == nullptr || s->m_stockName[0] == '\0' || IsSkippedCode(s)) continue;
        m_stocks[taken++] = *s;
      }
    }
  }
  m_nLoaded = 1;
  SetFigStockInfo();
}

// Forgetting the issued packet indices keeps late answers to earlier requests out of the newly
// emptied lines. An empty code gives a null kind, which ends the loop; ChooseStocks fills from the
// front, so no chosen index lies behind an empty slot.
void CCutMulIndex::SetFigStockInfo() {
  if (!m_nLoaded) return;
  ForgetIssued(m_issued);
  for (int i = 0; i < kIndices; ++i) {
    const CodeInfo& code = m_stocks[i].m_stockCode;
    const StockType* kind = code.m_code[0] != '\0' ? CStockManager::GetStockType(code.m_marketType) : nullptr;
    if (!SetUpLine(Grid(), i, kind, m_pParentView)) return;
  }
}

int CCutMulIndex::SetStockInfo(const StockUserInfo* stock) {
  (void)stock;
  SetFigStockInfo();
  return 0;
}

int CCutMulIndex::GetIndexByCode(const CodeInfo* code) { return LineByCode(Grid(), code); }

int CCutMulIndex::GetIndexByHead(const DataHead* head) { return LineByHead(Grid(), head); }

char* CCutMulIndex::GetSingleReq(const StockUserInfo* stock, CDrawTMajorIndexTrend* figure, int index, short& length,
                                 int option) {
  (void)option;
  return LineRequest(stock, figure, index, length);
}

// The requests come back in the arrays; the return value is null on each path. The packet index is
// cut to a byte both here and in LineRequest, so 300 is sent and remembered as 44.
char* CCutMulIndex::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                                   CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                   CArray<short, short>* lengths) {
  (void)stock;
  (void)kind;
  length = 0;
  if (requests == nullptr || lengths == nullptr) return nullptr;
  AddLineRequests(Grid(), n, true, *requests, *lengths, stocks);
  Issue(m_issued, (uint8_t)n);
  return nullptr;
}

void CCutMulIndex::RequestData() {
  if (m_pParentView == nullptr || !m_nLoaded) return;
  ForgetIssued(m_issued);
  const int index = GetPacketIndex(1);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  short length = 0;
  StockUserInfo* none = nullptr;
  GetRequestData(none, index, length, 0, &stocks, &requests, &lengths);
  if (requests.GetSize() == 0) return;
  CKqBase::SendCompData(index, requests, lengths, stocks, 1);
}

// A push may touch several lines, a 0x0703 answer just one, but that one as a whole, hence the
// update from point 0. Other types leave without a redraw.
void CCutMulIndex::OnUpdateData(void* record, CKqView* view) {
  int length = 0;
  DataHead* head = GridAnswer(record, m_issued, length);
  if (head == nullptr) return;
  if (view == nullptr) view = m_pParentView;
  if (CKqBase::IsEveryTimeData(head)) {
    MergeLinePushes(*this, Grid(), head, view);
  } else if (head->m_type == 0x0703) {
    const int i = GetIndexByHead(head);
    if (i < 0) return;
    MergeLineAnswer(m_lines[i], head, length, false);
    UpdateLine(m_pFigures[i], nullptr, m_lines[i], 0, view);
  } else {
    return;
  }
  Refresh(view, 0, 0);
}

// With keep the old proportions are scaled: a first pane 300 wide in a page of 600 becomes 450 in
// one of 900. Without it a page from 0 to 1000 has its column borders at 0, 333, 666 and 998.
int CCutMulIndex::ReSize(const CRect& rect, CKqView* view, int keep) {
  if (m_pFigures[0] == nullptr) return 0;
  const CRect old = m_rect;
  const CRect was0 = m_pFigures[0]->GetRect(), was1 = m_pFigures[1]->GetRect();
  int w = rect.Width() / 3, h = rect.Height() / 2;
  int w1 = w;
  if (keep && !was0.IsRectEmpty() && old.Width() > 0 && old.Height() > 0) {
    w = (int)((long long)was0.Width() * rect.Width() / old.Width());
    w1 = (int)((long long)was1.Width() * rect.Width() / old.Width());
    h = (int)((long long)was0.Height() * rect.Height() / old.Height());
  }
  m_rect = rect;
  const int x[4] = {rect.left, rect.left + w, rect.left + w + w1, rect.right - 2};
  const int y[3] = {rect.top, rect.top + h, rect.bottom};
  for (int i = 0; i < kIndices; ++i) {
    const int col = i % 3, row = i / 3;
    m_pFigures[i]->MoveTo(CRect(x[col], y[row], x[col + 1], y[row + 1]), nullptr);
  }
  m_aySplitter[0]->SetRect(CRect(rect.left, y[1] - kSplitter / 2, rect.right, y[1] - kSplitter / 2 + kSplitter));
  m_aySplitter[1]->SetRect(CRect(x[1] - kSplitter / 2, rect.top, x[1] - kSplitter / 2 + kSplitter, rect.bottom));
  m_aySplitter[2]->SetRect(CRect(x[2] - kSplitter / 2, rect.top, x[2] - kSplitter / 2 + kSplitter, rect.bottom));
  m_rcInvalid = m_rect;
  if (view != nullptr) view->InvalObject(this);
  return 1;
}

int CCutMulIndex::MoveTo(const CRect& rect, CKqView* view) {
  CCutBase::MoveTo(rect, view);
  return ReSize(rect, view, 0);
}

void CCutMulIndex::Draw(CKqBaseDC* dc, CRect& rect) {
  (void)rect;
  Draw(dc);
}

void CCutMulIndex::Draw(CKqBaseDC* dc) { DrawLineTitles(Grid(), dc); }

void CCutMulIndex::ShowTitle(int show) { (void)show; }

void CCutMulIndex::SetCursorPos(int pos, int n, CKqView* view) {
  (void)n;
  if (pos == m_nCursor) return;
  m_nCursor = pos;
  if (pos < 0) return;
  SetGridCursor(Grid(), pos, view, m_pParentView);
}

int CCutMulIndex::OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) {
  return GridChar(*this, m_pCurrent, Grid(), m_nCursor, m_rect, key, repeat, flags, view, m_pParentView);
}

int CCutMulIndex::OnKey(UINT key, UINT repeat, UINT flags) {
  (void)repeat;
  (void)flags;
  if (const int step = ZoomKeyStep(key)) ZoomInOut(step, m_pParentView);
  return 0;
}

int CCutMulIndex::ZoomInOut(int step, CKqView* view) {
  const int level = ZoomLevelAfter(m_nZoom, step);
  if (level == -2) return 0;
  m_nZoom = level;
  for (CDrawTMajorIndexTrend* f : m_pFigures)
    if (f != nullptr) f->SetHoriCellWidth(level, view, nullptr, -1);
  m_rcInvalid = m_rect;
  InvalObject(view);
  return 0;
}

// Beyond the base part only the stocks are stored, read back in the order written. The figures
// must exist before SetFigStockInfo, and the lines start out empty until data arrives.
void CCutMulIndex::Serialize(CArchive& ar) {
  CCutBase::Serialize(ar);
  if (ar.IsStoring()) {
    for (StockUserInfo& s : m_stocks) s.Serialize(ar);
    return;
  }
  Create(nullptr, m_pParentView);
  for (StockUserInfo& s : m_stocks) s.Serialize(ar);
  m_nLoaded = 1;
  SetFigStockInfo();
}
