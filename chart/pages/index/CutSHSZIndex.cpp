// The Shanghai/Shenzhen page: the two exchange indices stacked, each over its volume.
#include "CutSHSZIndex.h"

#include <algorithm>
#include <cstring>

#include "AnalisysObjData.h"
#include "CommRealTimeData.h"
#include "DrawSplitter.h"
#include "DrawTMajorIndex.h"
#include "DrawTVolume.h"
#include "IndexGrid.h"
#include "IndexPageSupport.h"
#include "KqAnswer.h"
#include "KqBaseDC.h"
#include "KqBaseMainFrame.h"
#include "KqBourseInfo.h"
#include "KqLinear.h"
#include "KqView.h"
#include "StockManager.h"

using namespace indexpage;

namespace {
// Thickness of the splitter bands. ReSize starts each one kSplitter / 2 = 2 above the border it
// sits on and ends it 3 below.
constexpr int kSplitter = 5;

// The index a page type names, only when the stock tables hold that very index (they
// answer a default record for a code they do not know).
const StockUserInfo* IndexOfPageType(long pageType) {
  short type = 0;
  CString code = CStockManager::GetCodeByPageType(pageType, type);
  // Trailing blanks would otherwise count in the comparison with GetCode.
  code.TrimRight();
  const StockUserInfo* s = CStockManager::GetCodeFromPageType(pageType);
  if (s == nullptr || code.IsEmpty() || s->m_stockCode.m_marketType != type || s->GetCode().CompareNoCase(code) != 0)
    return nullptr;
  return s;
}
}  // namespace

CCutSHSZIndex::CCutSHSZIndex() { Default(); }

CCutSHSZIndex::CCutSHSZIndex(const CRect& rect, const StockUserInfo* stock, CKqView* view)
    : CCutBase(rect, stock, view, 0) {
  Default();
  Create(stock, view);
  ChooseStocks();
}

CCutSHSZIndex::~CCutSHSZIndex() { FreeLines(); }

// With the volume array given, the shared helpers size, merge and update the volumes along with
// the prices.
GridLines CCutSHSZIndex::Grid() { return {kIndices, m_stocks, m_lines, m_pFigures, m_pVolumes}; }

void CCutSHSZIndex::FreeLines() {
  for (IndexLine& l : m_lines) FreeLine(l);
}

void CCutSHSZIndex::Default() {
  m_nLoaded = 0;
  m_nCursor = -1;
  SetKqHelpID("[大盘-上证深证走势]");
}

int CCutSHSZIndex::Create(const StockUserInfo* stock, CKqView* view) {
  (void)stock;
  if (view != nullptr) m_pParentView = view;
  for (IndexLine& l : m_lines) {
    FreeLine(l);
    l = IndexLine();
  }
  if (m_pFigures[0] != nullptr) return 1;
  // The figures from top to bottom: price 0, volume 0, price 1, volume 1. m_ayFigure keeps this
  // order, and ReSize builds it again.
  CDrawTechKLine* order[4] = {};
  for (int i = 0; i < kIndices; ++i) {
    m_pFigures[i] = new CDrawTMajorIndexTrend(CRect(0, 0, 0, 0), CRect(0, 30, 60, 0), 0x40);
    if (CKqLinear<float>* g = m_pFigures[i]->GetLinear()) g->AddAxesStyle(0x20000);
    m_pVolumes[i] = new CDrawTVolume(CRect(0, 0, 0, 0), CRect(0, 0, 60, 0), 0);
    order[2 * i] = m_pFigures[i];
    order[2 * i + 1] = m_pVolumes[i];
  }
  for (CDrawTechKLine* f : order) {
    f->SetParent(m_pParentView);
    f->SetParentObj(this);
    m_ayFigure.Add(f);
    AddObj(f);
  }
  m_pCurrent = m_pFigures[0];
  m_nZoom = m_pFigures[0]->GetZoomIndex();
  const DWORD ids[3] = {0x10000, 0x10001, 0x10002};
  // Each splitter parts two neighbours: number 1 has the first volume above it and the second
  // price figure below.
  for (int s = 0; s < 3; ++s) {
    auto* y = new CDrawYSplitter(CRect(), m_pParentView, this);
    y->SetID(ids[s], SplitterHor);
    y->SetMinWidth(2, 2);
    y->AttachAsAbovePane(order[s]->GetID());
    y->AttachAsBelowPane(order[s + 1]->GetID());
    AddObj(y);
    m_aySplitter.Add(y);
  }
  return 1;
}

// Both indices or neither: when one lookup fails, both slots stay blank and m_nLoaded stays 0,
// which holds back the setup and the requests.
void CCutSHSZIndex::ChooseStocks() {
  for (StockUserInfo& s : m_stocks) s = StockUserInfo();
  const StockUserInfo* a = IndexOfPageType(17);
  const StockUserInfo* b = IndexOfPageType(27);
  m_nLoaded = 0;
  if (a != nullptr && b != nullptr) {
    m_stocks[0] = *a;
    m_stocks[1] = *b;
    m_nLoaded = 1;
  }
  SetFigStockInfo();
}

// Without a main window the lines get no blocks here, and both merges turn away a line that has no
// points. Another call is then needed before data can show.
void CCutSHSZIndex::SetFigStockInfo() {
  if (!m_nLoaded || GetMainWnd(m_pParentView) == nullptr) return;
  ForgetIssued(m_issued);
  for (int i = 0; i < kIndices; ++i)
    if (!SetUpLine(Grid(), i, CStockManager::GetStockType(m_stocks[i].m_stockCode.m_marketType), m_pParentView)) return;
}

int CCutSHSZIndex::GetIndexByCode(const CodeInfo* code) { return LineByCode(Grid(), code); }

int CCutSHSZIndex::GetIndexByHead(const DataHead* head) { return LineByHead(Grid(), head); }

char* CCutSHSZIndex::GetSingleReq(const StockUserInfo* stock, CDrawTMajorIndexTrend* figure, int index,
                                  short& length, int option) {
  (void)option;
  return LineRequest(stock, figure, index, length);
}

// The codes are not tested slot by slot, since m_nLoaded stands for both. Issue records the packet
// index so that GridAnswer accepts the answer later, even when it is no longer the newest.
char* CCutSHSZIndex::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                                    CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                    CArray<short, short>* lengths) {
  (void)stock;
  (void)kind;
  length = 0;
  if (requests == nullptr || lengths == nullptr || !m_nLoaded) return nullptr;
  AddLineRequests(Grid(), n, false, *requests, *lengths, stocks);
  Issue(m_issued, (uint8_t)n);
  return nullptr;
}

// Earlier indices are forgotten before the new one is issued inside GetRequestData. The other way
// round the page would forget its own request and take the answer only while its index is the
// newest.
void CCutSHSZIndex::RequestData() {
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
  if (CKqBaseMainFrame* frame = GetMainWnd(m_pParentView)) frame->GetEveryStockData(stocks, -1, nullptr, nullptr);
  CKqBase::SendCompData(index, requests, lengths, stocks, 1);
}

void CCutSHSZIndex::OnUpdateData(void* record, CKqView* view) {
  if (record == nullptr || !IsOldDataMode()) return;
  int length = 0;
  DataHead* head = GridAnswer(record, m_issued, length);
  if (head == nullptr) return;
  if (view == nullptr) view = m_pParentView;
  if (CKqBase::IsEveryTimeData(head)) {
    MergeLinePushes(*this, Grid(), head, view);
  } else if (head->m_type == 0x0703) {
    const int i = GetIndexByHead(head);
    if (i < 0) return;
    // The field at offset 92 is two bytes long, so it is read only from an answer of at least 94
    // bytes. The divisor is set before UpdateLine passes the volumes on.
    if (length >= 94) m_pVolumes[i]->SetDivide((int)CStockManager::GetStockHand(&m_stocks[i].m_stockCode, I16(head, 92)), 0, 0);
    MergeLineAnswer(m_lines[i], head, length, true);
    UpdateLine(m_pFigures[i], m_pVolumes[i], m_lines[i], 0, view);
  } else {
    return;
  }
  Refresh(view, 0, 0);
}

// By default a price figure gets two sixths of the height and a volume figure one: 600 gives 200,
// 100, 200 and 100. The last figure runs to the bottom edge, so it takes what rounding leaves.
int CCutSHSZIndex::ReSize(const CRect& rect, CKqView* view, int keep) {
  if (m_pFigures[0] == nullptr) return 0;
  CDrawTechKLine* order[4] = {m_pFigures[0], m_pVolumes[0], m_pFigures[1], m_pVolumes[1]};
  const int unit = rect.Height() / 6;
  int heights[3] = {2 * unit, unit, 2 * unit};
  const int total = order[3]->GetRect().bottom - order[0]->GetRect().top;
  // With keep the old heights are scaled: 240 out of 600 becomes 360 out of 900. They are all read
  // before the first MoveTo changes them, and the product is formed in 64 bits so it does not
  // overflow before the division.
  if (keep && total > 0 && !order[0]->GetRect().IsRectEmpty())
    for (int i = 0; i < 3; ++i) heights[i] = (int)((long long)order[i]->GetRect().Height() * rect.Height() / total);
  int top = rect.top;
  for (int i = 0; i < 4; ++i) {
    const int bottom = i < 3 ? top + heights[i] : rect.bottom;
    order[i]->MoveTo(CRect(rect.left, top, rect.right, bottom), nullptr);
    if (i < 3)
      m_aySplitter[i]->SetRect(CRect(rect.left, bottom - kSplitter / 2, rect.right, bottom - kSplitter / 2 + kSplitter));
    top = bottom;
  }
  m_rect = rect;
  m_rcInvalid = m_rect;
  if (view != nullptr) view->InvalObject(this);
  return 1;
}

int CCutSHSZIndex::MoveTo(const CRect& rect, CKqView* view) {
  CCutBase::MoveTo(rect, view);
  return ReSize(rect, view, 0);
}

void CCutSHSZIndex::Draw(CKqBaseDC* dc, CRect& rect) {
  (void)rect;
  Draw(dc);
}

void CCutSHSZIndex::Draw(CKqBaseDC* dc) { DrawLineTitles(Grid(), dc); }

void CCutSHSZIndex::ShowTitle(int show) { (void)show; }

// An unchanged position ends at once. A negative one means no cursor: it is stored, but the
// figures are not called.
void CCutSHSZIndex::SetCursorPos(int pos, int n, CKqView* view) {
  (void)n;
  if (pos == m_nCursor) return;
  m_nCursor = pos;
  if (pos < 0) return;
  SetGridCursor(Grid(), pos, view, m_pParentView);
}

int CCutSHSZIndex::OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) {
  return GridChar(*this, m_pCurrent, Grid(), m_nCursor, m_rect, key, repeat, flags, view, m_pParentView);
}

int CCutSHSZIndex::OnKey(UINT key, UINT repeat, UINT flags) {
  (void)repeat;
  (void)flags;
  if (const int step = ZoomKeyStep(key)) ZoomInOut(step, m_pParentView);
  return 0;
}

// A result of -2 leaves level and figures as they are. Otherwise m_ayFigure covers the volume
// figures too, so each bar stays under its minute of the price line.
int CCutSHSZIndex::ZoomInOut(int step, CKqView* view) {
  const int level = ZoomLevelAfter(m_nZoom, step);
  if (level == -2) return 0;
  m_nZoom = level;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) m_ayFigure[i]->SetHoriCellWidth(level, view, nullptr, -1);
  m_rcInvalid = m_rect;
  InvalObject(view);
  return 0;
}

void CCutSHSZIndex::Serialize(CArchive& ar) {
  CCutBase::Serialize(ar);
  if (ar.IsStoring()) {
    for (StockUserInfo& s : m_stocks) s.Serialize(ar);
    return;
  }
  // A page read back makes and sets up its figures, as the multi-index page does, so its
  // first paint has something to draw on.
  Create(nullptr, m_pParentView);
  // Read in the order they were written, after the base part. The points are not stored, so
  // SetFigStockInfo gives each line an empty block that later answers and pushes fill.
  for (StockUserInfo& s : m_stocks) s.Serialize(ar);
  m_nLoaded = 1;
  SetFigStockInfo();
}
