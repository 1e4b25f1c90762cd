// The index breadth page: creation by page type, the minute arrays, layout, titles, the
// cursor and keys.
#include "CutMajorIndexADLBBI.h"

#include <algorithm>
#include <cstring>

#include "AnalisysObjData.h"
#include "DrawBox.h"
#include "DrawSplitter.h"
#include "DrawTBuySellPower.h"
#include "DrawTMajorIndex.h"
#include "DrawTVolume.h"
#include "Graphics.h"
#include "IndexPageSupport.h"
#include "KqBaseDC.h"
#include "KqBourseInfo.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"
#include "evalcore/records.h"

using namespace indexpage;

namespace {
// Stacks three minute charts over one time axis: the index, its volume and a breadth figure chosen
// by m_nPageType. Create makes the figures and splitters once; SetStockInfo then sizes the minute
// arrays to the market's trading time and shows empty charts. UpdateFigures passes the arrays to
// the figures, and m_nValid is the number of minutes filled. The arrays share one minute index,
// which the cursor, the value box and the zoom rely on. For a page type without a breadth figure
// m_pBottom stays null, and layout, stock and cursor methods return early.
constexpr int kSplitterHeight = 5;
constexpr DWORD kBottomAxis = 0x88080;
constexpr DWORD kBottomStyle = 0xA8080;
constexpr DWORD kTitleStyle = 0x20020;
}  // namespace

CCutMajorIndexADLBBI::CCutMajorIndexADLBBI() { Default(); }

// Default must run before Create, which replaces the zoom of -1 with the main figure's index. The
// page type is set before both, since Create chooses the breadth figure by it.
CCutMajorIndexADLBBI::CCutMajorIndexADLBBI(const CRect& rect, CKqView* view, const StockUserInfo* stock,
                                           int pageType)
    : CCutBase(rect, stock, view, 0), m_nPageType(pageType) {
  Default();
  Create(stock, view);
}

// Only the minute arrays are released here; the figures and splitters were handed to the page's
// object list by AddObj.
CCutMajorIndexADLBBI::~CCutMajorIndexADLBBI() { FreeArrays(); }

void CCutMajorIndexADLBBI::Default() {
  m_nCursor = -1;
  m_nZoom = -1;
  SetKqHelpID("[大盘-分时走势]");
}

void CCutMajorIndexADLBBI::FreeArrays() {
  Free(m_hPrice, m_pPrice);
  Free(m_hVolumes, m_pVolumes);
  Free(m_hADL, m_pADLValues);
  Free(m_hBBI, m_pBBIValues);
  Free(m_hBuy, m_pBuyValues);
  Free(m_hSell, m_pSellValues);
}

// Gives all six arrays the same length, so one minute index fits each of them, and tells every
// figure that length. m_nValid goes back to 0 because the new arrays hold no minutes yet.
void CCutMajorIndexADLBBI::SetPoints(int points) {
  m_nPoints = points;
  m_nValid = 0;
  m_pPrice = NewBlock<DrawFenShiData>(m_hPrice, points);
  m_pVolumes = NewBlock<int32_t>(m_hVolumes, points);
  m_pADLValues = NewBlock<int32_t>(m_hADL, points);
  m_pBBIValues = NewBlock<int32_t>(m_hBBI, points);
  m_pBuyValues = NewBlock<int32_t>(m_hBuy, points);
  m_pSellValues = NewBlock<int32_t>(m_hSell, points);
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) m_ayFigure[i]->SetHoriPoints(points);
}

int CCutMajorIndexADLBBI::Create(const StockUserInfo* stock, CKqView* view) {
  if (view != nullptr) m_pParentView = view;
  // The figures are made once; a later call only takes over the view and the stock.
  if (m_pMain != nullptr) return stock != nullptr ? SetStockInfo(stock) : 0;
  m_pMain = new CDrawTMajorIndexTrend(CRect(0, 0, 0, 0), CRect(0, 30, 60, 0), 0x40);
  m_pVolume = new CDrawTVolume(CRect(0, 0, 0, 0), CRect(0, 0, 60, 0), kBottomAxis);
  // Enters a figure in both m_ayFigure, used for zoom and point count, and the page's object list.
  // A figure left out of the first would drift from the others along the time axis.
  auto add = [this](CDrawTechKLine* f) {
    f->SetParent(m_pParentView);
    f->SetParentObj(this);
    m_ayFigure.Add(f);
    AddObj(f);
    // The axes receive the address of m_ayFigure itself, seen as an array of CKqDrawObj pointers.
    // This holds only while CKqDrawObj lies at the very start of CDrawTechKLine, because the cast
    // does not adjust the stored pointers.
    if (CKqLinear<float>* axes = f->GetLinear())
      axes->SetRelating(reinterpret_cast<CArray<CKqDrawObj*, CKqDrawObj*>*>(&m_ayFigure), nullptr);
  };
  add(m_pMain);
  add(m_pVolume);
  m_nZoom = m_pMain->GetZoomIndex();
  const CRect margin(0, 0, 60, 0);
  // Sets the breadth figure together with the request type that belongs to it. m_pBottom points to
  // the same object as the specific member, so layout code need not know which figure it is.
  switch (m_nPageType) {
    case 21:
    case 30:
      m_pBottom = m_pADL = new CDrawTMajorIndexADL(CRect(0, 0, 0, 0), margin);
      m_nRequestType = 0x0704;
      break;
    case 22:
    case 31:
      m_pBottom = m_pBBI = new CDrawTBBI(CRect(0, 0, 0, 0), margin);
      m_nRequestType = 0x0705;
      break;
    case 23:
    case 32:
      m_pBottom = m_pBuySell = new CDrawTBuySellPower(CRect(0, 0, 0, 0), margin);
      m_nRequestType = 0x0706;
      break;
    default: return 0;  // no breadth pane for this page type: no splitters, no instrument
  }
  add(m_pBottom);
  // The time axis belongs under the lowest pane, so the volume figure loses the style it was made
  // with and the breadth figure gets it, with the extra bit 0x20000.
  if (CKqLinear<float>* g = m_pVolume->GetLinear()) g->RemoveAxesStyle(kBottomAxis);
  if (CKqLinear<float>* g = m_pBottom->GetLinear()) g->AddAxesStyle(kBottomStyle);
  const DWORD ids[2] = {0x10000, 0x10001};
  CDrawTechKLine* above[2] = {m_pMain, m_pVolume};
  CDrawTechKLine* below[2] = {m_pVolume, m_pBottom};
  // The first splitter lies between main and volume, the second between volume and breadth. ReSize
  // relies on this order when it places m_aySplitter by index.
  for (int i = 0; i < 2; ++i) {
    auto* s = new CDrawYSplitter(CRect(), m_pParentView, this);
    s->SetID(ids[i], SplitterHor);
    s->SetMinWidth(2, 2);
    s->AttachAsAbovePane(above[i]->GetID());
    s->AttachAsBelowPane(below[i]->GetID());
    AddObj(s);
    m_aySplitter.Add(s);
  }
  return stock != nullptr ? SetStockInfo(stock) : 0;
}

// Switches the page to another instrument. The reference is set before EmptyFigures, which uses it
// as the price range, and SetPoints also comes before it, because EmptyFigures passes on the new
// array pointers. Returns 0 for a null stock, missing figures or an unknown market.
int CCutMajorIndexADLBBI::SetStockInfo(const StockUserInfo* stock) {
  if (stock == nullptr || m_pMain == nullptr || m_pBottom == nullptr) return 0;
  SetStock(const_cast<StockUserInfo*>(stock));
  CKqView* view = m_pParentView;
  m_lReference = stock->m_prevClose;
  m_pMain->SetReference(m_lReference);
  if (view != nullptr) {
    view->SetAtTimeStock(stock);
    view->SynchronizationStock(GetStock());
  }
  ForgetIssued(m_issued);
  const short type = stock->m_stockCode.m_marketType;
  const StockType* kind = CStockManager::GetStockType(type);
  // An unknown stock type falls back to a unit of 1000 and two decimals.
  m_pMain->SetDivide(kind != nullptr ? kind->m_priceUnit : 1000, kind != nullptr ? kind->m_decimals : 2, 0);
  m_pVolume->SetDivide(1, 0, 0);
  if (m_pADL != nullptr) m_pADL->SetDivide(1, 0, 0);
  if (m_pBBI != nullptr) m_pBBI->SetDivide(1, 0, 0);
  if (m_pBuySell != nullptr) m_pBuySell->SetDivide(100, 0, 0);
  // The market is looked up by the high byte of the type alone: 0x1203 becomes 0x1200. When it is
  // not found, the arrays and the title stay as they were.
  if (CKqBourseInfo::GetMarketByID((short)(type & 0xFF00)) == nullptr) return 0;
  // A negative trading time is raised to 0, so it cannot become an array length.
  SetPoints(std::max(0, CKqBourseInfo::GetBourseTotalTime(type)));
  m_nCursor = -1;
  m_nActive = 0;
  m_nValid = 0;
  m_dLastVolume = 0;
  EmptyFigures(view);
  m_pMain->SetMainTitle(stock->GetName());
  InvalObject(view);
  return 1;
}

void CCutMajorIndexADLBBI::EmptyFigures(CKqView* view) {
  // With no minutes yet, high and low both equal the reference, the previous close.
  const int32_t high = m_lReference;
  FenShiUpdateData u;
  u.m_lReference = u.m_lHigh = u.m_lLow = high;
  void* main[1] = {m_pPrice};
  u.m_nSeriesCount = 1;
  u.m_pSeries = main;
  m_pMain->OnUpdate(&u, view);
  void* volumes[2] = {m_pVolumes, m_pPrice};
  u.m_nSeriesCount = 2;
  u.m_pSeries = volumes;
  m_pVolume->OnUpdate(&u, view);
  UpdateBottom(u, view);
}

// Passes the filled minutes from start onwards to all three figures. One record serves them in
// turn: count and range stay the same and only the series are exchanged, so each OnUpdate must
// follow its own assignment.
void CCutMajorIndexADLBBI::UpdateFigures(int start, int32_t high, int32_t low, CKqView* view) {
  FenShiUpdateData u;
  u.m_nCount = m_nValid;
  u.m_nStart = std::max(0, start);
  u.m_lReference = m_lReference;
  u.m_lHigh = high;
  u.m_lLow = low;
  void* main[1] = {m_pPrice};
  u.m_nSeriesCount = 1;
  u.m_pSeries = main;
  m_pMain->SetReference(m_lReference);
  m_pMain->OnUpdate(&u, view);
  // The volume figure also gets the prices, as its second series.
  void* volumes[2] = {m_pVolumes, m_pPrice};
  u.m_nSeriesCount = 2;
  u.m_pSeries = volumes;
  m_pVolume->OnUpdate(&u, view);
  UpdateBottom(u, view);
}

// One breadth figure is made per page type, so at most one of them takes the update.
void CCutMajorIndexADLBBI::UpdateBottom(FenShiUpdateData& u, CKqView* view) {
  // These pointer arrays live only until this method returns, while u still points to one of them.
  // The callers therefore make this their last step with u.
  void* adl[1] = {m_pADLValues};
  void* bbi[1] = {m_pBBIValues};
  void* power[2] = {m_pBuyValues, m_pSellValues};
  if (m_pADL != nullptr) u.m_nSeriesCount = 1, u.m_pSeries = adl, m_pADL->OnUpdate(&u, view);
  else if (m_pBBI != nullptr) u.m_nSeriesCount = 1, u.m_pSeries = bbi, m_pBBI->OnUpdate(&u, view);
  else if (m_pBuySell != nullptr) u.m_nSeriesCount = 2, u.m_pSeries = power, m_pBuySell->OnUpdate(&u, view);
}

// ---- layout and titles ------------------------------------------------------------------

int CCutMajorIndexADLBBI::ReSize(const CRect& rect, CKqView* view, int keep) {
  m_rect = rect;
  if (m_pMain == nullptr || m_pBottom == nullptr) return 0;
  const int old[3] = {m_pMain->GetRect().Height(), m_pVolume->GetRect().Height(), m_pBottom->GetRect().Height()};
  const int total = old[0] + old[1] + old[2];
  const int h = rect.Height();
  int heights[2] = {h / 2, h / 4};
  if (keep && total > 0 && !m_pMain->GetRect().IsRectEmpty()) {
    // Keeps the present proportions. Heights of 300, 100 and 100 fitted into 400 become 240, 80
    // and 80; the wider type prevents overflow in the product. The bottom figure ends at the
    // page's edge, so it takes up what rounding drops.
    heights[0] = (int)((long long)old[0] * h / total);
    heights[1] = (int)((long long)old[1] * h / total);
  }
  const CRect main(rect.left, rect.top, rect.right, rect.top + heights[0]);
  const CRect volume(rect.left, main.bottom, rect.right, main.bottom + heights[1]);
  const CRect bottom(rect.left, volume.bottom, rect.right, rect.bottom);
  m_pMain->MoveTo(main, nullptr);
  m_pVolume->MoveTo(volume, nullptr);
  m_pBottom->MoveTo(bottom, nullptr);
  const int edges[2] = {main.bottom, volume.bottom};
  // Each splitter is centred on its edge: for an edge at 200 it runs from 198 to 203.
  for (INT_PTR i = 0; i < m_aySplitter.GetSize() && i < 2; ++i)
    m_aySplitter[i]->SetRect(
        CRect(rect.left, edges[i] - kSplitterHeight / 2, rect.right, edges[i] - kSplitterHeight / 2 + kSplitterHeight));
  PlaceBox(m_pBox, rect.left, main.top + 30);
  if (view != nullptr) view->InvalObject(this);
  return 1;
}

int CCutMajorIndexADLBBI::MoveTo(const CRect& rect, CKqView* view) {
  CCutBase::MoveTo(rect, view);
  // A move uses the fixed shares again, so heights changed since the last layout are not kept.
  return ReSize(rect, view, 0);
}

void CCutMajorIndexADLBBI::DrawMultiTitle(void* dc, CArray<CToptextType<double>*, CToptextType<double>*>* titles) {
  (void)dc;
  // With a list from the caller the titles are only appended to it; without one they are collected
  // in own and drawn over the main figure at once.
  TitleList own;
  TitleList* out = titles != nullptr ? titles : &own;
  AddNameTitles(*out, GetStock());
  out->Add(new CToptextType<double>("成交量", 0, Colour(kColourVolumeText)));
  if (m_pBuySell != nullptr) out->Add(new CToptextType<double>("买卖力道", 0, Colour(kColourBuySellText)));
  else if (m_pBBI != nullptr) out->Add(new CToptextType<double>("多空指标", 0, Colour(kColourLongShortText)));
  else if (m_pADL != nullptr) out->Add(new CToptextType<double>("ADL 指标", 0, Colour(kColourADLText)));
  if (titles == nullptr) DrawOwnTitles(m_pMain, own);
}

void CCutMajorIndexADLBBI::ShowTitle(int show) {
  if (m_pMain == nullptr) return;
  if (CKqLinear<float>* g = m_pMain->GetLinear()) {
    if (show) g->AddAxesStyle(kTitleStyle);
    else g->RemoveAxesStyle(kTitleStyle);
  }
  m_nShowTitle = show;
  // The panes are laid out again after the axis style changed, with keep 1 so that their
  // proportions survive.
  ReSize(m_rect, m_pParentView, 1);
}

void CCutMajorIndexADLBBI::Refresh(CKqView* view, UINT msg, LPARAM lParam) {
  CCutBase::Refresh(view, msg, lParam);
  FitExplainStrip(m_pMain, view);
}

void CCutMajorIndexADLBBI::Draw(CKqBaseDC* dc, CRect& rect) {
  (void)rect;
  Draw(dc);
}

void CCutMajorIndexADLBBI::Draw(CKqBaseDC* dc) {
  // The page itself paints just the cursor line, which restores it after a repaint.
  if (m_nCursor >= 0) DrawCursorLineAt(m_nCursor, dc);
}

CString CCutMajorIndexADLBBI::GetKqHelpID(CPoint point) const {
  // The help of the figure last hit goes before the page's own.
  if (m_pSelected != nullptr) return m_pSelected->GetKqHelpID(point);
  return CKqHelpID::GetKqHelpID(point);
}

// ---- cursor and keys ----------------------------------------------------------------------

void CCutMajorIndexADLBBI::DrawCursorLineAt(int point, CKqBaseDC* dc) {
  if (dc == nullptr || m_pMain == nullptr || m_pBottom == nullptr || point < 0) return;
  const float x = m_pMain->GetDataPos(point);
  // A negative position means there is no place to draw this minute, so nothing is painted.
  if (x < 0) return;
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data != nullptr ? data->GetColorEntry(kColourCursorLine) : nullptr;
  CPen pen(c != nullptr ? c->m_nPenStyle : PS_SOLID, c != nullptr ? c->m_nWidth : 1,
           c != nullptr ? c->GetColor() : RGB(128, 128, 128));
  CPen* old = dc->SelectObject(&pen);
  // In XOR mode a second drawing at the same place removes the line. SetCursorPos depends on this,
  // so both drawings need the same pen and the same top and bottom.
  const int mode = dc->SetROP2(R2_XORPEN);
  // The line runs from the main figure's chart area down to the end of the breadth figure's,
  // across all three panes.
  const int top = m_pMain->GetLinear() != nullptr ? m_pMain->GetLinear()->GetChartRect().top + 1 : m_rect.top;
  const int bottom = m_pBottom->GetLinear() != nullptr ? m_pBottom->GetLinear()->GetChartRect().bottom : m_rect.bottom;
  dc->MoveTo((int)x, top);
  dc->LineTo((int)x, bottom);
  dc->SetROP2(mode);
  // The old pen must be selected back before pen is destroyed, since GDI does not delete a pen
  // that is still selected.
  dc->SelectObject(old);
}

void CCutMajorIndexADLBBI::FillBox(int point) {
  // Minutes from m_nValid on are allocated but not filled, so the box keeps its former texts
  // there.
  if (m_pPrice == nullptr || point < 0 || point >= m_nValid) return;
  StockUserInfo* stock = GetStock();
  CStringArray texts;
  BoxTexts(texts, stock != nullptr ? stock->m_stockCode.m_marketType : 0, point, m_pPrice[point].m_lNewPrice,
           m_lReference, m_pMain->GetDivide(), m_pMain->GetDeciam(), m_pVolumes[point]);
  SetBoxData(texts, stock, 1, m_pParentView, nullptr);
}

void CCutMajorIndexADLBBI::SetCursorPos(int pos, int n, CKqView* view) {
  (void)n;
  if (pos == m_nCursor || m_pBottom == nullptr) return;
  if (view == nullptr) view = m_pParentView;
  ViewDC dc(view);
  // The old line is erased while m_nCursor still holds its place; changing the member first would
  // leave the line on the screen.
  if (m_nCursor >= 0) DrawCursorLineAt(m_nCursor, dc.get());
  m_nActive = pos >= 0 ? 1 : 0;
  CCutBase::ShowBox(pos >= 0 ? 1 : 0, CRect(0, 0, 0, 0));
  m_nCursor = pos;
  // A negative position ends here: the line is erased, the box is hidden and no figure gets a new
  // point.
  if (pos < 0) return;
  if (m_pADL != nullptr) m_pADL->SetCurrentPoint(pos, view, dc.get());
  else if (m_pBBI != nullptr) m_pBBI->SetCurrentPoint(pos, view, dc.get());
  else if (m_pBuySell != nullptr) m_pBuySell->SetCurrentPoint(pos, view, dc.get());
  m_pMain->SetCurrentPoint(pos, view, dc.get());
  m_pVolume->SetCurrentPoint(pos, view, dc.get());
  DrawCursorLineAt(pos, dc.get());
  FillBox(pos);
}

int CCutMajorIndexADLBBI::ZoomBy(int step) {
  // The same level goes to every figure, so a minute keeps one horizontal position in all panes.
  const int level = m_nZoom = ZoomStep(m_nZoom, step);
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) m_ayFigure[i]->SetHoriCellWidth(level, m_pParentView, nullptr, -1);
  InvalObject(m_pParentView);
  return 1;
}

int CCutMajorIndexADLBBI::OnKey(UINT key, UINT repeat, UINT flags) {
  if (key == kKeyUp) return ZoomBy(1);
  if (key == kKeyDown) return ZoomBy(-1);
  return CCutBase::OnKey(key, repeat, flags);
}

int CCutMajorIndexADLBBI::OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) {
  // The selected figure gets the key first, and a nonzero answer ends the handling. Otherwise the
  // key goes to the cursor, with m_nValid as the number of minutes.
  if (m_pSelected != nullptr)
    if (int r = m_pSelected->OnChar(key, repeat, flags, view)) return r;
  if (view == nullptr) view = m_pParentView;
  return MoveCursorByKey(*this, m_pMain, m_nCursor, m_nValid, key, repeat, flags, view);
}

// ---- mouse and archive -------------------------------------------------------------------

int CCutMajorIndexADLBBI::HitTest(CPoint point, CKqView* view, int selected, UINT flags) {
  int at = -1;
  const int hit = HitChild(m_ayObj, point, view, selected, flags, m_nValid, m_pSelected, at);
  // A hit test also moves the cursor: at stays -1 unless a minute was found under the mouse, and
  // the same minute again changes nothing.
  if (at >= 0 && at != m_nCursor) SetCursorPos(at, 0, view);
  return hit;
}

void CCutMajorIndexADLBBI::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  // Handles belong to the selected figure; without a selection the call does nothing.
  if (m_pSelected != nullptr) m_pSelected->MoveHandleTo(handle, point, view, flags);
}

void CCutMajorIndexADLBBI::OnOpen(int handle, CKqView* view) {
  if (m_pSelected != nullptr) m_pSelected->OnOpen(handle, view);
}

HCURSOR CCutMajorIndexADLBBI::GetHandleCursor(int handle) { return ChildCursor(m_pSelected, handle); }

// Adds the page type after the base's data, as a fixed 32-bit value in both directions. Loading
// sets only the number and makes no figures here; Create has to run afterwards to choose the
// breadth figure by it.
void CCutMajorIndexADLBBI::Serialize(CArchive& ar) {
  CCutBase::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (int32_t)m_nPageType;
  } else {
    int32_t type = 0;
    ar >> type;
    m_nPageType = type;
  }
}
