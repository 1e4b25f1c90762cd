// The index trend page: creation, the minute arrays, layout, titles, the cursor and keys.
#include "CutMajorIndexTrend.h"

#include <algorithm>
#include <cstring>

#include "AnalisysObjData.h"
#include "DrawBox.h"
#include "DrawSplitter.h"
#include "DrawTMajorIndex.h"
#include "DrawTVolume.h"
#include "Graphics.h"
#include "IndexPageSupport.h"
#include "InfoRequests.h"
#include "KqBaseDC.h"
#include "KqBaseMainFrame.h"
#include "KqBourseInfo.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"
#include "evalcore/records.h"

using namespace indexpage;

namespace {

// Builds and runs a two-pane minute chart, price above volume, with a splitter between them.
// Create makes the panes once and passes the stock to SetStockInfo, which clears what belonged to
// the previous stock, allocates the minute arrays and shows them empty; UpdateFigures later passes
// the filled arrays to both panes. m_nPoints is the size of the arrays and m_nValid how much of
// them holds data, and the cursor box and cursor keys work within m_nValid. A lead page uses the
// same code with two more series, other titles and no paging between stocks.
constexpr int kTrendPoints = 241;
constexpr DWORD kSplitterId = 0x10000;
constexpr int kSplitterHeight = 5;
constexpr DWORD kLeadStyle = 0x20000;
// Its bits are those of kLeadStyle plus 0x20. ShowTitle takes it off only when the page is not a
// lead page.
constexpr DWORD kTitleStyle = 0x20020;

// Compares six-byte codes that need not be terminated, ignoring case. The seventh byte of each
// buffer stays zero, and trailing spaces and zero bytes are cut from the first code, so "2A01"
// padded with two spaces matches "2A01".
bool SameCode(const char* code, const char* want) {
  char a[7] = {}, b[7] = {};
  std::memcpy(a, code, 6);
  StoreFixedText(b, want, 6);
  for (int i = 5; i >= 0 && (a[i] == ' ' || a[i] == '\0'); --i) a[i] = '\0';
  return _strnicmp(a, b, 6) == 0;
}

}  // namespace

// Copies the whole code record, then rewrites two index codes to their six-digit form. The copy
// stands even when 0 is returned for a market type that does not fit: 0x1100 and 0x120E pass,
// 0x1000 fails for its empty second digit and 0x1101 for its last one. A result of 1 tells only
// that the type fits, not that the code was changed.
int SetCodeToCode(const CodeInfo* source, CodeInfo* destination) {
  if (source == nullptr || destination == nullptr) return 0;
  *destination = *source;
  const int type = (uint16_t)source->m_marketType;
  const int kind = type & 0x000F;
  if ((type & 0xF000) != 0x1000 || (type & 0x0F00) == 0 || (kind != 0 && kind != 0xE)) return 0;
  if (SameCode(source->m_code, "1A0001")) StoreFixedText(destination->m_code, "000001", 6);
  else if (SameCode(source->m_code, "2A01")) StoreFixedText(destination->m_code, "399001", 6);
  return 1;
}

CCutMajorIndexTrend::CCutMajorIndexTrend() { Default(); }

CCutMajorIndexTrend::CCutMajorIndexTrend(const CRect& rect, const StockUserInfo* stock, CKqView* view)
    : CCutBase(rect, stock, view, 0) {
  // Default has to run before Create, which stores the main pane's zoom index in m_nZoom; run
  // afterwards, it would put that back to -1.
  Default();
  Create(stock, view);
}

// The page owns its arrays and the information items and releases them here. The figures and the
// splitter, handed over through AddObj, are not deleted in this destructor.
CCutMajorIndexTrend::~CCutMajorIndexTrend() {
  FreeArrays();
  delete m_pInfoItems;
  m_pInfoItems = nullptr;
}

void CCutMajorIndexTrend::Default() {
  // -1 stands for no cursor: Draw and SetCursorPos draw the line only for positions from 0 up.
  m_nCursor = -1;
  m_nZoom = -1;
  std::memset(m_cReserved, 0, sizeof m_cReserved);
  SetKqHelpID("[大盘-分时走势]");
}

void CCutMajorIndexTrend::FreeArrays() {
  Free(m_hPrice, m_pPrice);
  Free(m_hVolumes, m_pVolumes);
  Free(m_hForce, m_pForce);
  Free(m_hLead, m_pLead);
}

// Reassigns the array pointers and empties the page. The figures must then be given the new
// pointers, which SetStockInfo does by calling EmptyFigures afterwards.
void CCutMajorIndexTrend::SetPoints(int points) {
  m_nPoints = points;
  m_nValid = 0;
  m_pPrice = NewBlock<DrawFenShiData>(m_hPrice, points);
  m_pVolumes = NewBlock<int32_t>(m_hVolumes, points);
  // A lead page makes these with its first full answer.
  if (m_pForce != nullptr) m_pForce = NewBlock<int32_t>(m_hForce, points);
  if (m_pLead != nullptr) m_pLead = NewBlock<int32_t>(m_hLead, points);
  if (m_pMain != nullptr) m_pMain->SetHoriPoints(points);
  if (m_pVolume != nullptr) m_pVolume->SetHoriPoints(points);
}

// May be called again: the panes and the splitter are made only the first time, and a later call
// just changes the view and the stock. Without a stock the panes still exist, but the result is 0.
int CCutMajorIndexTrend::Create(const StockUserInfo* stock, CKqView* view) {
  if (view != nullptr) m_pParentView = view;
  if (m_pMain == nullptr) {
    m_pMain = new CDrawTMajorIndexTrend(CRect(0, 0, 0, 0), CRect(0, 30, 60, 0), 0x40);
    m_pVolume = new CDrawTVolume(CRect(0, 0, 0, 0), CRect(0, 0, 60, 0), 0x88080);
    for (CDrawTechKLine* f : {static_cast<CDrawTechKLine*>(m_pMain), static_cast<CDrawTechKLine*>(m_pVolume)}) {
      f->SetParent(m_pParentView);
      f->SetParentObj(this);
      m_ayFigure.Add(f);
      AddObj(f);
      if (CKqLinear<float>* axes = f->GetLinear())
        axes->SetRelating(reinterpret_cast<CArray<CKqDrawObj*, CKqDrawObj*>*>(&m_ayFigure), nullptr);
    }
    m_nZoom = m_pMain->GetZoomIndex();
    auto* s = new CDrawYSplitter(CRect(), m_pParentView, this);
    s->SetID(kSplitterId, SplitterHor);
    s->SetMinWidth(2, 2);
    // The splitter finds its neighbours by their IDs, so both panes have to exist before this
    // point.
    s->AttachAsAbovePane(m_pMain->GetID());
    s->AttachAsBelowPane(m_pVolume->GetID());
    AddObj(s);
    m_aySplitter.Add(s);
  }
  if (stock == nullptr) return 0;
  return SetStockInfo(stock);
}

// Switches the page to another stock without asking for data; the caller follows with RequestData,
// as the page keys do. It returns 0 until Create has made the panes.
int CCutMajorIndexTrend::SetStockInfo(const StockUserInfo* stock) {
  if (stock == nullptr || m_pMain == nullptr) return 0;
  // The view keeps one index trend page for all index pages: the lead pages are told by
  // the page type it shows now.
  if (m_pParentView != nullptr) m_nPageType = m_pParentView->GetPageInfo()->m_nPageType;
  SetStock(const_cast<StockUserInfo*>(stock));
  // A second copy of the stock is kept for information requests. Its code may be rewritten by
  // SetCodeToCode, 1A0001 becoming 000001, while the page's own stock keeps the original code for
  // the trend requests.
  m_infoStock = *stock;
  SetCodeToCode(&stock->m_stockCode, &m_infoStock.m_stockCode);
  CKqView* view = m_pParentView;
  if (CKqLinear<float>* axes = m_pMain->GetLinear()) {
    if (IsLeadPage()) axes->AddAxesStyle(kLeadStyle);
    else axes->RemoveAxesStyle(kLeadStyle);
  }
  m_pMain->SetMainTitle(IsLeadPage() ? (m_nPageType == 18 ? "上证领先" : "深证领先") : stock->GetName());
  if (view != nullptr) {
    view->SetAtTimeStock(stock);
    view->SynchronizationStock(GetStock());
  }
  // Indices issued for the previous stock no longer count as this page's.
  ForgetIssued(m_issued);
  m_lReference = stock->m_prevClose;
  m_dLastVolume = 0;
  m_dAmount = 0;
  m_nCursor = -1;
  const short type = stock->m_stockCode.m_marketType;
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)(type & 0x1300));
  // Arrays are made only when the market is known and has a date. Otherwise m_nPoints is 0, and
  // the merge methods return at their first check.
  if (market != nullptr && (int)market->m_date >= 1) {
    // A type without an entry gets a unit of 1000 and two decimals.
    m_pMain->SetDivide(CStockManager::GetStockType(type) != nullptr ? CStockManager::GetStockType(type)->m_priceUnit
                                                                      : 1000,
                       CStockManager::GetStockType(type) != nullptr ? CStockManager::GetStockType(type)->m_decimals
                                                                      : 2,
                       0);
    m_pVolume->SetDivide(1, 0, 0);
    SetPoints(kTrendPoints);
  } else {
    FreeArrays();
    m_nPoints = m_nValid = 0;
  }
  m_pMain->SetReference(m_lReference);
  EmptyFigures(view);
  InvalObject(view);
  // The items belong to the previous stock. Clearing the flags below makes the next GetRequestData
  // ask for information again.
  delete m_pInfoItems;
  m_pInfoItems = nullptr;
  m_cInfoRequested = m_cInfoReceived = 0;
  return 1;
}

// Shows both panes with no trend: high and low equal the reference. It runs after SetPoints so
// that the pointers handed over are the current ones.
void CCutMajorIndexTrend::EmptyFigures(CKqView* view) {
  void* none[3] = {m_pPrice, m_pLead, m_pForce};
  FenShiUpdateData empty;
  empty.m_lReference = empty.m_lHigh = empty.m_lLow = m_lReference;
  // The price pane is told of one series although the array has three entries, since the lead and
  // force blocks may be null here.
  empty.m_nSeriesCount = 1;
  empty.m_pSeries = none;
  m_pMain->OnUpdate(&empty, view);
  void* volumes[2] = {m_pVolumes, m_pPrice};
  empty.m_nSeriesCount = 2;
  empty.m_pSeries = volumes;
  m_pVolume->OnUpdate(&empty, view);
}

void CCutMajorIndexTrend::UpdateFigures(int start, int32_t high, int32_t low, CKqView* view) {
  FenShiUpdateData u;
  u.m_nCount = m_nValid;
  // A first push arrives with nothing filled before it and passes -1, which becomes 0.
  u.m_nStart = std::max(0, start);
  // Lead pages measure from the previous close in the information stock. If that is 0, the page's
  // own reference is used, as on the other pages.
  u.m_lReference = IsLeadPage() ? m_infoStock.m_prevClose : m_lReference;
  if (u.m_lReference == 0) u.m_lReference = m_lReference;
  u.m_lHigh = high;
  u.m_lLow = low;
  void* main[3] = {m_pPrice, m_pLead, m_pForce};
  // The lead and force series count only once MergeAnswer has made their blocks; until then a lead
  // page draws the price alone.
  u.m_nSeriesCount = IsLeadPage() && m_pLead != nullptr ? 3 : 1;
  u.m_pSeries = main;
  m_pMain->SetReference(u.m_lReference);
  m_pMain->OnUpdate(&u, view);
  // The volume pane receives the prices as its second series, next to the volumes.
  void* volumes[2] = {m_pVolumes, m_pPrice};
  u.m_nSeriesCount = 2;
  u.m_pSeries = volumes;
  m_pVolume->OnUpdate(&u, view);
}

// ---- layout and titles ------------------------------------------------------------------

int CCutMajorIndexTrend::ReSize(const CRect& rect, CKqView* view, int keep) {
  m_rect = rect;
  if (m_pMain == nullptr) return 0;
  const CRect oldMain = m_pMain->GetRect(), oldVolume = m_pVolume->GetRect();
  const int total = oldMain.Height() + oldVolume.Height();
  // Two thirds go to the price pane. The division comes first and drops the remainder: a height of
  // 500 gives 166 * 2 = 332.
  int mainHeight = rect.Height() / 3 * 2;
  // Keeps the present split when asked: panes of 300 and 200 in a new height of 600 give 360 for
  // the price. The product is formed in 64 bits so that it cannot overflow. Panes without a size
  // yet fall back to two thirds.
  if (keep && total > 0 && !oldMain.IsRectEmpty()) mainHeight = (int)((long long)oldMain.Height() * rect.Height() / total);
  CRect main(rect.left, rect.top, rect.right, rect.top + mainHeight);
  // The volume pane takes what is left, so rounding leaves no gap at the bottom.
  CRect volume(rect.left, main.bottom, rect.right, rect.bottom);
  m_pMain->MoveTo(main, nullptr);
  m_pVolume->MoveTo(volume, nullptr);
  // The splitter lies across the border: for a border at 332 it covers 330 to 335.
  if (m_aySplitter.GetSize() > 0)
    m_aySplitter[0]->SetRect(CRect(rect.left, main.bottom - kSplitterHeight / 2, rect.right,
                                   main.bottom - kSplitterHeight / 2 + kSplitterHeight));
  PlaceBox(m_pBox, rect.left, main.top + 30);
  if (view != nullptr) view->InvalObject(this);
  return 1;
}

int CCutMajorIndexTrend::MoveTo(const CRect& rect, CKqView* view) {
  CCutBase::MoveTo(rect, view);
  // With keep at 0, a move brings back the two-to-one split, even if the splitter had been moved.
  return ReSize(rect, view, 0);
}

void CCutMajorIndexTrend::DrawMultiTitle(void* dc, CArray<CToptextType<double>*, CToptextType<double>*>* titles) {
  (void)dc;
  TitleList own;
  // With a list from the caller the titles are only added to it. Without one they are collected
  // locally and drawn on the main pane at the end.
  TitleList* out = titles != nullptr ? titles : &own;
  AddNameTitles(*out, GetStock());
  if (IsLeadPage()) {
    out->Add(new CToptextType<double>("均线", 0, Colour(kColourAverage)));
    out->Add(new CToptextType<double>("领先", 0, Colour(kColourRise)));
  }
  out->Add(new CToptextType<double>("成交量", 0, Colour(kColourVolumeText)));
  if (titles == nullptr) DrawOwnTitles(m_pMain, own);
}

int CCutMajorIndexTrend::IsShowTitle() { return IsLeadPage() ? 1 : CCutBase::IsShowTitle(); }

void CCutMajorIndexTrend::ShowTitle(int show) {
  if (m_pMain == nullptr) return;
  CKqLinear<float>* g = m_pMain->GetLinear();
  if (g != nullptr) {
    if (show || IsLeadPage()) g->AddAxesStyle(kTitleStyle);
    else g->RemoveAxesStyle(kTitleStyle);
  }
  m_nShowTitle = show;
  // Laid out again with the present proportions kept, so showing or hiding the title does not undo
  // a moved splitter.
  ReSize(m_rect, m_pParentView, 1);
}

void CCutMajorIndexTrend::Refresh(CKqView* view, UINT msg, LPARAM lParam) {
  CCutBase::Refresh(view, msg, lParam);
  FitExplainStrip(m_pMain, view);
}

void CCutMajorIndexTrend::Draw(CKqBaseDC* dc, CRect& rect) {
  (void)rect;
  Draw(dc);
}

void CCutMajorIndexTrend::Draw(CKqBaseDC* dc) {
  if (m_nCursor >= 0) DrawCursorLineAt(m_nCursor, dc);
}

// ---- cursor -------------------------------------------------------------------------------

void CCutMajorIndexTrend::DrawCursorLineAt(int point, CKqBaseDC* dc) {
  if (dc == nullptr || m_pVolume == nullptr || point < 0) return;
  const float x = m_pVolume->GetDataPos(point);
  if (x < 0) return;
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data != nullptr ? data->GetColorEntry(kColourCursorLine) : nullptr;
  CPen pen(c != nullptr ? c->m_nPenStyle : PS_SOLID, c != nullptr ? c->m_nWidth : 1,
           c != nullptr ? c->GetColor() : RGB(128, 128, 128));
  CDC* raw = dc;
  CPen* old = raw->SelectObject(&pen);
  // Drawing with XOR means that the same line drawn a second time restores what was under it.
  // SetCursorPos relies on this to remove the old line.
  const int mode = raw->SetROP2(R2_XORPEN);
  const int top = m_rect.top + (m_pMain != nullptr ? m_pMain->GetLinear()->GetChartRect().top - m_pMain->GetRect().top : 0) + 1;
  const int bottom = m_pVolume->GetLinear() != nullptr ? m_pVolume->GetLinear()->GetChartRect().bottom : m_rect.bottom;
  raw->MoveTo((int)x, top);
  raw->LineTo((int)x, bottom);
  // The mode and the old pen go back before the local pen is destroyed; a pen must not be deleted
  // while it is selected into a device context.
  raw->SetROP2(mode);
  raw->SelectObject(old);
}

void CCutMajorIndexTrend::FillBox(int point) {
  // Beyond the filled minutes the box keeps its earlier texts.
  if (m_pPrice == nullptr || point < 0 || point >= m_nValid) return;
  StockUserInfo* stock = GetStock();
  CStringArray texts;
  BoxTexts(texts, stock != nullptr ? stock->m_stockCode.m_marketType : 0, point, m_pPrice[point].m_lNewPrice,
           m_lReference, m_pMain->GetDivide(), m_pMain->GetDeciam(), (m_pVolumes != nullptr ? m_pVolumes[point] : 0));
  SetBoxData(texts, stock, 1, m_pParentView, nullptr);
}

// Moves the cursor, or hides it together with its box when pos is negative. A call with the
// present position returns at once, because drawing the XOR line again would erase it.
void CCutMajorIndexTrend::SetCursorPos(int pos, int n, CKqView* view) {
  (void)n;
  if (pos == m_nCursor) return;
  if (view == nullptr) view = m_pParentView;
  ViewDC dc(view);
  // The old line has to be erased while m_nCursor still holds its position.
  if (m_nCursor >= 0) DrawCursorLineAt(m_nCursor, dc.get());
  m_nActive = pos >= 0 ? 1 : 0;
  CCutBase::ShowBox(pos >= 0 ? 1 : 0, CRect(0, 0, 0, 0));
  m_nCursor = pos;
  if (pos < 0) return;
  m_pMain->SetCurrentPoint(pos, view, dc.get());
  m_pVolume->SetCurrentPoint(pos, view, dc.get());
  DrawCursorLineAt(pos, dc.get());
  FillBox(pos);
}

// Deactivating hides the box but leaves m_nCursor alone, so Draw still paints the line.
void CCutMajorIndexTrend::Active(int active) {
  if (active) {
    m_nActive = 1;
    return;
  }
  m_nActive = 0;
  CCutBase::ShowBox(0, CRect(0, 0, 0, 0));
}

int CCutMajorIndexTrend::ZoomBy(int step) {
  const int level = m_nZoom = ZoomStep(m_nZoom, step);
  // Both panes get the same level, which keeps each minute's volume under its price.
  for (CDrawTechKLine* f : {static_cast<CDrawTechKLine*>(m_pMain), static_cast<CDrawTechKLine*>(m_pVolume)})
    if (f != nullptr) f->SetHoriCellWidth(level, m_pParentView, nullptr, -1);
  InvalObject(m_pParentView);
  return 1;
}

int CCutMajorIndexTrend::OnKey(UINT key, UINT repeat, UINT flags) {
  if (key == kKeyUp) return ZoomBy(1);
  if (key == kKeyDown) return ZoomBy(-1);
  // Paging changes the stock, which a lead page does not allow; there the keys go on to the base
  // class. On other pages the key counts as handled even when no neighbouring stock is found.
  if ((key == kKeyPageUp || key == kKeyPageDown) && !IsLeadPage() && m_pParentView != nullptr) {
    StockUserInfo* next = m_pParentView->GetPrevNextStock(GetStock(), key == kKeyPageDown ? 1 : 0);
    if (next != nullptr) {
      SetStockInfo(next);
      RequestData();
    }
    return 1;
  }
  return CCutBase::OnKey(key, repeat, flags);
}

int CCutMajorIndexTrend::OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) {
  // A selected object gets the key first, and a nonzero result ends the handling here.
  if (m_pSelected != nullptr)
    if (int r = m_pSelected->OnChar(key, repeat, flags, view)) return r;
  if (view == nullptr) view = m_pParentView;
  const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  if (key == kKeyEnter) {
    // Shift is tested before Ctrl, so Enter with both held takes the Shift branch.
    if (shift) {
      if (CKqBaseMainFrame* frame = GetMainWnd(view))
        if (frame->GethWnd() != nullptr) ::SendMessage(frame->GethWnd(), WM_COMMAND, 29868, 0);
      return 1;
    }
    if (ctrl) {
      // Search is 0, so only an item marked exactly at the cursor's minute is picked.
      if (m_pInfoItems != nullptr) OpenInfo(m_nCursor, 0);
      return 2;
    }
    return 1;
  }
  return MoveCursorByKey(*this, m_pMain, m_nCursor, m_nValid, key, repeat, flags, view);
}

// ---- mouse ------------------------------------------------------------------------------

int CCutMajorIndexTrend::HitTest(CPoint point, CKqView* view, int selected, UINT flags) {
  int at = -1;
  const int hit = HitChild(m_ayObj, point, view, selected, flags, m_nValid, m_pSelected, at);
  // Moves the cursor only when the hit gave a minute other than the present one, which spares
  // needless redrawing on mouse moves within a minute.
  if (at >= 0 && at != m_nCursor) SetCursorPos(at, 0, view);
  return hit;
}

void CCutMajorIndexTrend::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  if (m_pSelected != nullptr) m_pSelected->MoveHandleTo(handle, point, view, flags);
}

void CCutMajorIndexTrend::OnOpen(int handle, CKqView* view) {
  if (m_pSelected != nullptr) m_pSelected->OnOpen(handle, view);
}

HCURSOR CCutMajorIndexTrend::GetHandleCursor(int handle) { return ChildCursor(m_pSelected, handle); }

void CCutMajorIndexTrend::Serialize(CArchive& ar) { CCutBase::Serialize(ar); }

// The page stays the owner. The pointer is good only until SetInfoItems or SetStockInfo deletes
// the list, and it is null before any information has arrived.
void* CCutMajorIndexTrend::GetDynNewsData() { return m_pInfoItems; }
