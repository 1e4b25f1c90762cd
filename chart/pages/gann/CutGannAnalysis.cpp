// The Gann page: which diagram it shows, the stock's close as the diagram's start, and the
// mouse, keys, tip, menu and parameters handed on to the diagram.
#include "CutGannAnalysis.h"

#include <new>

#include "DrawGannHexagon.h"
#include "DrawGannSquare.h"
#include "KqTools.h"
#include "KqView.h"
#include "StockManager.h"

namespace {

// Shows one Gann diagram at a time, a square or a hexagon, and keeps the ones already made in
// m_ayObj for reuse. SetPageInfo must come before Create, because Create picks the diagram from
// the stored options, makes it m_pGann and gives it the page's view, rectangle and the stock's
// previous close. After that, mouse, keys, tips, menu and painting go to m_pGann, and while it is
// null those calls do nothing or return a neutral value. A change of stock goes through
// TakeStockPrice, which sets the diagram's start value again.
constexpr int kSquareKind = 112;
constexpr int kHexagonKind = 113;
constexpr UINT kTipMessage = 30003;

}  // namespace

CCutGannAnalysis::CCutGannAnalysis() = default;

CCutGannAnalysis::CCutGannAnalysis(const CRect& rect, CKqView* view, const StockUserInfo* stock)
    : CCutBase(rect, stock, view, 0) {
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutGannAnalysis::~CCutGannAnalysis() { Delete(); }

// Frees every Gann diagram, the hidden one too, and takes each out of the list first, so that the
// base's Delete no longer finds it there.
void CCutGannAnalysis::Delete() {
  // Going from the end keeps the remaining indexes valid, since RemoveAt moves the later entries
  // down.
  for (INT_PTR i = m_ayObj.GetSize() - 1; i >= 0; --i) {
    auto* gann = dynamic_cast<CDrawGannBase*>(m_ayObj[i]);
    if (gann == nullptr) continue;
    m_ayObj.RemoveAt(i);
    delete gann;
  }
  m_pGann = nullptr;
  CCutBase::Delete();
}

int CCutGannAnalysis::MoveTo(const CRect& rect, CKqView* view) {
  const int moved = CCutBase::MoveTo(rect, view);
  // Only the shown diagram is moved; a hidden one gets the current rectangle from Create when it
  // is shown again.
  if (m_pGann != nullptr) m_pGann->MoveTo(rect, 0, 0);
  return moved;
}

void CCutGannAnalysis::SetPageInfo(const PageViewInfo* info) {
  if (info != nullptr) m_pageInfo = *info;
}

// Hides the current diagram, then shows the wanted one, looking for it in m_ayObj before making a
// new one, so switching back and forth leaves at most one of each kind. Returns 0 only when memory
// runs out, and m_pGann is then null.
int CCutGannAnalysis::Create(const StockUserInfo* stock, CKqView* view) {
  if (m_pGann != nullptr) m_pGann->ShowObject(0, nullptr);
  m_pGann = nullptr;
  // Any other kind shows the square, the page's first diagram.
  const bool hexagon = (m_pageInfo.m_nOptions & 0xFF) == kHexagonKind;
  CRuntimeClass* kind = hexagon ? RUNTIME_CLASS(CDrawGannHexagon) : RUNTIME_CLASS(CDrawGannSquare);
  for (INT_PTR i = 0; i < m_ayObj.GetSize() && m_pGann == nullptr; ++i)
    if (m_ayObj[i] != nullptr && m_ayObj[i]->GetRuntimeClass() == kind) m_pGann = static_cast<CDrawGannBase*>(m_ayObj[i]);
  if (m_pGann == nullptr) {
    m_pGann = hexagon ? static_cast<CDrawGannBase*>(new (std::nothrow) CDrawGannHexagon)
                      : static_cast<CDrawGannBase*>(new (std::nothrow) CDrawGannSquare);
    if (m_pGann == nullptr) {
      CString text;
      text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "ZuveVodeViv", "CutGannAnalysis", 104, "分配内存错误");
      CKqTools::WriteError(text);
      return 0;
    }
    m_ayObj.Add(m_pGann);
  }
  m_pGann->ShowObject(1, nullptr);
  // A null view keeps the parent from before. This has to precede TakeStockPrice, which reads the
  // stock's unit only when the parent view has a main window.
  if (view != nullptr) m_pParentView = view;
  m_pGann->SetParent(m_pParentView);
  m_pGann->SetParentObj(this);
  m_pGann->SetRect(m_rect);
  TakeStockPrice(stock);
  return 1;
}

// Gives the diagram its start value and decimals, then calls SetCalc. With a previous close of
// 12340 and a unit of 1000 the start is 12.34. A null stock leaves the old start in place and sets
// two decimals.
void CCutGannAnalysis::TakeStockPrice(const StockUserInfo* stock) {
  if (m_pGann == nullptr) return;
  double unit = 1000.0;
  short decimals = 2;
  if (stock != nullptr && m_pParentView != nullptr && m_pParentView->GetMainWnd() != nullptr) {
    const long u = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
    // The unit is a divisor, so 0 is replaced by 1000.
    unit = u != 0 ? (double)u : 1000.0;
    decimals = CStockManager::GetStockPriceDecimal(&stock->m_stockCode);
  }
  if (stock != nullptr) m_pGann->SetBase((float)(stock->m_prevClose / unit));
  m_pGann->SetDecimal(decimals);
  m_pGann->SetCalc(0);
}

void CCutGannAnalysis::SetStock(StockUserInfo* stock) {
  CCutBase::SetStock(stock);
  // A null stock reaches the base, but the diagram keeps the start value of the previous stock.
  if (m_pGann != nullptr && stock != nullptr) {
    TakeStockPrice(stock);
    if (m_pParentView != nullptr) m_pParentView->InvalObject(this);
  }
}

int CCutGannAnalysis::SetStockInfo(const StockUserInfo* stock) {
  SetStock(const_cast<StockUserInfo*>(stock));
  // The view is told even when no diagram exists yet.
  if (m_pParentView != nullptr) m_pParentView->SetAtTimeStock(stock);
  return 1;
}

int CCutGannAnalysis::HitTest(CPoint point, CKqView* view, int selected, UINT flags) {
  // The diagram sees the hit test, but its result is dropped and the page answers 0.
  if (m_pGann != nullptr) m_pGann->HitTest(point, view, selected, flags);
  return 0;
}

int CCutGannAnalysis::MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  return m_pGann != nullptr ? m_pGann->MouseMove(flags, pt, msg) : 0;
}

int CCutGannAnalysis::MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  return m_pGann != nullptr ? m_pGann->MouseDBDown(flags, pt, msg) : 0;
}

int CCutGannAnalysis::MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  return m_pGann != nullptr ? m_pGann->MouseDown(flags, pt, msg) : 0;
}

int CCutGannAnalysis::MouseUp(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  return m_pGann != nullptr ? m_pGann->MouseUp(flags, pt, msg) : 0;
}

// Page Up, Page Down and End set the zoom, Home returns to the top left corner and the arrows pan
// by kPanStep. A key not listed also returns 1, but without a redraw.
int CCutGannAnalysis::OnKey(UINT key, UINT, UINT) {
  if (m_pParentView == nullptr || m_pGann == nullptr) return 0;
  switch (key) {
    case VK_PRIOR: m_pGann->SetZoom(0); break;
    case VK_NEXT: m_pGann->SetZoom(1); break;
    case VK_END: m_pGann->SetZoom((long)CDrawGannBase::kFullZoom); break;
    case VK_HOME: m_pGann->SetLeftTop(CPoint(0, 0)); break;
    case VK_LEFT: m_pGann->Pan(-kPanStep, 0); break;
    case VK_UP: m_pGann->Pan(0, -kPanStep); break;
    case VK_RIGHT: m_pGann->Pan(kPanStep, 0); break;
    case VK_DOWN: m_pGann->Pan(0, kPanStep); break;
    default: return 1;
  }
  m_pParentView->InvalObject(m_pGann);
  return 1;
}

int CCutGannAnalysis::UpdateTipText(UINT, CPoint pt, CWnd*, void*) {
  if (m_pGann == nullptr || m_pParentView == nullptr) return 0;
  // The message carries the address of m_tip, so the text is kept in the page and not in a local;
  // it is emptied first so that no old text remains.
  m_tip.Empty();
  if (!m_pGann->GetTipText(&m_tip, 0, pt)) return 0;
  m_pParentView->SendMsg(kTipMessage, (LPARAM)&m_tip);
  return 1;
}

UINT CCutGannAnalysis::GetMenuID(UINT msg, CPoint pt) {
  return m_pGann != nullptr ? m_pGann->GetMenuID(msg, pt) : (UINT)-1;
}

int CCutGannAnalysis::SetParame() { return m_pGann != nullptr ? m_pGann->SetParame() : 0; }

CString CCutGannAnalysis::GetKqHelpID() const {
  // A help ID set on the page itself goes before the diagram's.
  if (!m_strHelpID.IsEmpty() || m_pGann == nullptr) return m_strHelpID;
  return m_pGann->GetKqHelpID();
}

void CCutGannAnalysis::RequestData() {
  if (m_pParentView == nullptr) return;
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  StockUserInfo* stock = GetStock();
  short length = 0;
  GetRequestData(stock, GetPacketIndex(1), length, 0, &stocks, &requests, &lengths);
  // The returned pointer is not needed, because the requests arrive through the arrays; with none
  // collected nothing is sent.
  if (requests.GetSize() > 0) SendCompData((int)GetAskKey(), requests, lengths, stocks, 0);
}

char* CCutGannAnalysis::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                                       CArray<StockUserInfo*, StockUserInfo*>* stocks,
                                       CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  length = 0;
  // stock is a reference, so a caller that passed null gets the page's stock back in its own
  // variable.
  if (stock == nullptr) stock = GetStock();
  if (stocks != nullptr && stock != nullptr) stocks->Add(stock);
  // The panel beside the page is served; the page itself asks for nothing.
  if (m_pParentView != nullptr && requests != nullptr && lengths != nullptr)
    if (CKqView* right = m_pParentView->GetRightView())
      if (CKqDrawObj* shown = right->GetDispObj()) {
        short l = 0;
        // A request is added together with its length, which keeps the two arrays index for index;
        // a null or empty one is left out of both.
        if (char* request = shown->GetRequestData(stock, n, l, kind, stocks, requests, lengths); request && l > 0) {
          requests->Add(request);
          lengths->Add(l);
        }
      }
  return nullptr;
}

void CCutGannAnalysis::Draw(CKqBaseDC* dc, CRect&) {
  if (m_pGann == nullptr || !m_pGann->IsShow()) return;
  // The whole page rectangle is painted, whatever area was passed in. The copy keeps m_rect out of
  // the diagram's reach.
  CRect whole = m_rect;
  m_pGann->Draw(dc, whole);
}
