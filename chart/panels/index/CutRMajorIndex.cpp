// The small panels beside an index page: layout, requests, the double clicks and the
// help texts.
#include <windows.h>

#include <cstring>

#include "CutRMajorIndex.h"
#include "CutStockTrend.h"
#include "DrawRIndexForm.h"
#include "DrawRStockTick.h"
#include "DrawRStockTitle.h"
#include "DrawTitle.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "../PanelView.h"
#include "PublicData.h"
#include "SysbenchMessages.h"

namespace {

// Lays out the small panels beside an index page and forwards input, data requests and help
// lookups to the drawn parts inside them. One panel stacks a title, an index form and a trend
// chart that can take over the form's space; the other stacks a name line, a form and a tick grid,
// and has a derived variant with a clickable title. Each constructor builds its parts with empty
// rectangles, so nothing has a place until MoveTo or ReSize runs. The parts belong to m_children,
// and the member pointers are only shortcuts that Delete clears. A null stock leaves those
// pointers null, which is why the methods test them.
constexpr UINT kIndexPageMessage = 29849;

CRect Widened(CRect r) {
  r.left -= 10;
  return r;
}

int SetHandCursor() {
  // The chart library's shared hand, when the host carries it.
  HCURSOR hand = GetZetPublicData()->GetCursor(1);
  if (hand == nullptr) return 0;
  ::SetCursor(hand);
  return 1;
}

// Copies 16 bytes into a zeroed buffer of 17, so the last byte stays a terminator even when the
// name fills its field. A null stock gives an empty string.
CString NameOf(const StockUserInfo* stock) {
  char name[17] = {};
  if (stock != nullptr) std::memcpy(name, stock->m_stockName, 16);
  return name;
}

// Takes over the buffer: it is either stored in requests or freed here, so the caller must not
// touch it afterwards. The two arrays grow together, and entry i of lengths belongs to entry i of
// requests.
void AppendRequest(char* buffer, short length, CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  if (buffer == nullptr) return;
  if (requests == nullptr || lengths == nullptr || length <= 0) {
    delete[] buffer;
    return;
  }
  requests->Add(buffer);
  lengths->Add(length);
}

}  // namespace

// ---- index K-line panel -----------------------------------------------------------------------

CCutRMajorIndexTech::CCutRMajorIndexTech(const CRect& rect, const StockUserInfo* stock, CKqView* view)
    : CCutBase(rect, stock, view, 0) {
  SetObjType(24);
  SetKqHelpID("[大盘-右小图基本信息]");
  if (stock == nullptr) return;
  SetStock(const_cast<StockUserInfo*>(stock));
  m_pTitle = new CDrawRStockTitle(CRect(0, 0, 0, 0));
  m_pTitle->Create(view);
  m_pTitle->SetStockInfo(stock, 1, view);
  m_children.Add(m_pTitle);
  m_pIndexForm = new CDrawRIndexForm(CRect(0, 0, 0, 0));
  m_pIndexForm->Create(view);
  m_pIndexForm->SetStockInfo(stock, 1, view);
  m_children.Add(m_pIndexForm);
  // The chart starts with all its styles cleared and 0x4000 put back alone. MouseDBDown tests that
  // same bit before it enlarges the chart.
  m_pTrend = new CCutStockTrend(CRect(0, 0, 0, 0), view, stock, 0x4000);
  m_pTrend->RemoveStyle(0xFFFFFFFF);
  m_pTrend->AddStyle(0x4000);
  m_pTrend->SetKqHelpID("[大盘-右小图势]");
  m_children.Add(m_pTrend);
  AddObj(m_pTrend);
}

CCutRMajorIndexTech::~CCutRMajorIndexTech() { CCutRMajorIndexTech::Delete(); }

// The pointer list m_ayObj is emptied first, because its entries are not owned there and DeleteAll
// is about to destroy the parts. Setting the shortcuts to null lets the destructor run this again
// after an explicit call.
void CCutRMajorIndexTech::Delete() {
  m_ayObj.RemoveAll();
  m_children.DeleteAll(m_pParentView);
  m_pTitle = nullptr;
  m_pTrend = nullptr;
  m_pIndexForm = nullptr;
  CCutBase::Delete();
}

int CCutRMajorIndexTech::IsTrendMax() const { return m_pTrend != nullptr && m_pTrend->IsMax() ? 1 : 0; }

int CCutRMajorIndexTech::AddObjToView(CKqView* view, int self) {
  if (view == nullptr) return 0;
  SetParent(view);
  m_children.AddToView(view);
  // The form is shown or hidden after the children have entered the view, so a panel whose chart
  // was enlarged earlier comes back without its form.
  if (m_pIndexForm != nullptr) m_pIndexForm->ShowObject(IsTrendMax() ? 0 : 1, view);
  if (self) view->AddObject(this);
  return 1;
}

void CCutRMajorIndexTech::RemoveObjFromView(CKqDrawObj* obj, int self) {
  kr::chart::LeaveView(this, m_children, m_pParentView, obj, self);
}

// Passes 0 for keep, so a move puts the form and the chart back to an even split.
int CCutRMajorIndexTech::MoveTo(const CRect& rect, CKqView* view) {
  CKqDrawObj::MoveTo(rect, view);
  ReSize(rect, view, 0);
  return 1;
}

// Stacks title, form and chart from the top down. The title keeps its own height, and its bottom
// is read back after the move, so the rest follows the place it really took. An enlarged chart
// gets all that is left below the title, and the hidden form is not moved.
int CCutRMajorIndexTech::ReSize(const CRect& rect, CKqView* view, int keep) {
  CRect r = rect;
  if (m_pTitle != nullptr) {
    const int h = m_pTitle->GetRect().Height();
    m_pTitle->MoveTo(CRect(r.left, r.top, r.right, r.top + h), view);
    r.top = m_pTitle->GetRect().bottom;
  }
  const int height = r.Height();
  if (m_pTrend == nullptr || m_pIndexForm == nullptr) return 1;
  if (IsTrendMax()) {
    m_pTrend->MoveTo(CRect(r.left, r.top, r.right, r.bottom - 3), view);
    return 1;
  }
  const CRect form = m_pIndexForm->GetRect();
  int formHeight = height / 2;
  // With keep set, the form holds its old share of the stack. A form of 50 in a union of 200 has a
  // quarter, so a new height of 300 gives it 75. The union includes the gap between the two parts.
  // An empty form rectangle, as before the first layout, falls back to half.
  if (!form.IsRectEmpty() && keep != 0) {
    CRect both;
    both.UnionRect(form, m_pTrend->GetRect());
    if (both.Height() > 0) formHeight = (int)((float)form.Height() / (float)both.Height() * (float)height);
  }
  m_pIndexForm->MoveTo(CRect(r.left, r.top, r.right, r.top + formHeight), view);
  m_pTrend->MoveTo(CRect(r.left, m_pIndexForm->GetRect().bottom + 10, r.right, r.bottom - 3), view);
  return 1;
}

int CCutRMajorIndexTech::MouseDown(UINT, CPoint pt, jwRefMouseMsg*) {
  if (m_pTitle == nullptr || !Widened(m_pTitle->GetRect()).PtInRect(pt)) return 0;
  if (CKqBaseMainFrame* frame = GetMainWnd(m_pParentView)) frame->SendMsg(kIndexPageMessage, 0);
  return 1;
}

// Tests the same widened title rectangle as MouseDown, so the hand appears exactly where a click
// is taken.
int CCutRMajorIndexTech::OnCursor(UINT, CPoint pt) {
  if (m_pTitle == nullptr || !Widened(m_pTitle->GetRect()).PtInRect(pt)) return 0;
  return SetHandCursor();
}

int CCutRMajorIndexTech::MouseDBDown(UINT, CPoint, jwRefMouseMsg*) {
  if (m_pParentView != nullptr && m_pParentView->IsRightFloating()) return 0;
  if (m_pTrend == nullptr || !m_pTrend->IsStyle(0x4000)) return 0;
  // The form must be switched before SetMax, since both lines read the current state: an enlarged
  // chart means the form comes back, a normal one means it goes. ReSize follows because it chooses
  // its layout by the new state.
  if (m_pIndexForm != nullptr) m_pIndexForm->ShowObject(IsTrendMax() ? 1 : 0, m_pParentView);
  m_pTrend->SetMax(IsTrendMax() ? 0 : 1);
  ReSize(m_rect, m_pParentView, 0);
  return 0;
}

// Collects the requests of both parts in the arrays and returns null, so the caller finds nothing
// in the return value or in length.
char* CCutRMajorIndexTech::GetRequestData(StockUserInfo*& stock, int index, short& length, int,
                                          CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                          CArray<short, short>* lengths) {
  length = 0;
  if (requests == nullptr) return nullptr;
  CKqBase* parts[] = {m_pIndexForm, m_pTrend};
  for (CKqBase* part : parts) {
    if (part == nullptr) continue;
    short n = 0;
    // Each part gets its own copy of the stock pointer, so a change made by the form reaches
    // neither the chart nor the caller.
    StockUserInfo* s = stock;
    char* buffer = part->GetRequestData(s, index, n, 0, stocks, requests, lengths);
    AppendRequest(buffer, n, requests, lengths);
  }
  return nullptr;
}

int CCutRMajorIndexTech::SetStockInfo(const StockUserInfo* stock) {
  if (stock == nullptr) return 0;
  // Nothing is refreshed when code, name and previous close are all unchanged. The previous close
  // is part of the test, so a new one reaches the children even for the same stock.
  if (m_pStock != nullptr && std::memcmp(&m_pStock->m_stockCode, &stock->m_stockCode, sizeof(CodeInfo)) == 0 &&
      std::memcmp(m_pStock->m_stockName, stock->m_stockName, 16) == 0 && m_pStock->m_prevClose == stock->m_prevClose)
    return 0;
  SetStock(const_cast<StockUserInfo*>(stock));
  if (m_pTitle != nullptr) m_pTitle->SetStockInfo(m_pStock, 1, m_pParentView);
  if (m_pIndexForm != nullptr) m_pIndexForm->SetStockInfo(m_pStock, 1, m_pParentView);
  if (m_pTrend != nullptr) m_pTrend->SetStockInfo(m_pStock);
  return 0;
}

CString CCutRMajorIndexTech::GetKqHelpID(CPoint pt) {
  if (m_pIndexForm != nullptr && m_pIndexForm->GetRect().PtInRect(pt)) return m_pIndexForm->GetKqHelpID(pt);
  if (m_pTrend != nullptr) return m_pTrend->GetKqHelpID(pt);
  return CKqHelpID::GetKqHelpID(pt);
}

// ---- index trend and breadth panels -----------------------------------------------------------

CCutRMajorIndexTrend::CCutRMajorIndexTrend(const CRect& rect, const StockUserInfo* stock, CKqView* view)
    : CCutBase(rect, stock, view, 0) {
  SetObjType(24);
  SetKqHelpID("[大盘-右小图基本信息]");
  if (stock == nullptr) return;
  SetStock(const_cast<StockUserInfo*>(stock));
  CPublicData* settings = GetZetPublicData();
  ColorProperty* colour = settings->GetColorEntry(6);
  m_pNameTitle = new CDrawTitle(CRect(0, 0, 0, 0), NameOf(stock), colour != nullptr ? &colour->m_lColor : nullptr, 37);
  m_children.Add(m_pNameTitle);
  // One line of the library's title font, measured on the view's window.
  CWnd* wnd = view != nullptr ? view->GetSelfWnd() : nullptr;
  // Without a window the handle is null and GetDC gives the screen's context, so the font can
  // still be measured. The old font is selected back before the context is released.
  HDC dc = ::GetDC(wnd != nullptr ? wnd->GetSafeHwnd() : nullptr);
  TEXTMETRIC tm{};
  HGDIOBJ old = ::SelectObject(dc, (HGDIOBJ)CPublicData::GetDefaultFont()->GetSafeHandle());
  ::GetTextMetrics(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(wnd != nullptr ? wnd->GetSafeHwnd() : nullptr, dc);
  // A font 16 high with no external leading gives a title line of 18.
  m_nTitleHeight = (int)(tm.tmHeight + tm.tmExternalLeading + 2);
  m_pIndexForm = new CDrawRIndexForm(CRect(0, 0, 0, 0));
  m_pIndexForm->Create(view);
  m_pIndexForm->SetStockInfo(stock, 1, view);
  m_children.Add(m_pIndexForm);
  m_pTick = new CDrawRStockTick(CRect(0, 0, 0, 0));
  m_pTick->Create(view, CDrawRStockTick::kLayoutIndexMembers);
  m_pTick->SetStockInfo(stock, 1, view);
  m_pTick->SetKqHelpID("[大盘-右小图明]");
  m_children.Add(m_pTick);
}

CCutRMajorIndexTrend::~CCutRMajorIndexTrend() { CCutRMajorIndexTrend::Delete(); }

void CCutRMajorIndexTrend::Delete() {
  m_children.DeleteAll(m_pParentView);
  m_pIndexForm = nullptr;
  m_pNameTitle = nullptr;
  m_pTick = nullptr;
  CCutBase::Delete();
}

int CCutRMajorIndexTrend::AddObjToView(CKqView* view, int self) { return kr::chart::EnterView(this, m_children, view, self); }

void CCutRMajorIndexTrend::RemoveObjFromView(CKqDrawObj* obj, int self) {
  kr::chart::LeaveView(this, m_children, m_pParentView, obj, self);
}

int CCutRMajorIndexTrend::MoveTo(const CRect& rect, CKqView* view) {
  CKqDrawObj::MoveTo(rect, view);
  ReSize(rect, view, 1);
  return 1;
}

// The name line has the measured height, the form keeps the height it already has, and the tick
// grid takes the rest. In a panel of 200 with a title of 18 and a form of 80, the grid gets 102.
// When the upper parts use up more than the panel, the max gives the grid zero height instead of
// an inverted rectangle.
int CCutRMajorIndexTrend::ReSize(const CRect& rect, CKqView* view, int) {
  CRect r = rect;
  if (m_pNameTitle != nullptr) {
    m_pNameTitle->MoveTo(CRect(r.left, r.top, r.right, r.top + m_nTitleHeight), view);
    r.top += m_nTitleHeight;
  }
  if (m_pIndexForm != nullptr) {
    const int h = m_pIndexForm->GetRect().Height();
    m_pIndexForm->MoveTo(CRect(r.left, r.top, r.right, r.top + h), view);
    r.top = m_pIndexForm->GetRect().bottom;
  }
  if (m_pTick != nullptr) m_pTick->MoveTo(CRect(r.left, r.top, r.right, std::max(r.top, r.bottom)), view);
  return 1;
}

int CCutRMajorIndexTrend::MouseWheel(UINT flags, short delta, CPoint pt) {
  return m_pTick != nullptr ? m_pTick->MouseWheel(flags, delta, pt) : 0;
}

// Keys go to the grid only while it is shown; otherwise 0 reports them as not handled.
int CCutRMajorIndexTrend::OnKey(UINT key, UINT repeat, UINT flags) {
  if (m_pTick == nullptr || !m_pTick->IsShow()) return 0;
  return m_pTick->OnChar(key, repeat, flags, m_pParentView);
}

// Without a title the rectangle is empty and contains no point, so callers need no null test of
// their own.
CRect CCutRMajorIndexTrend::TitleHitRect() const {
  return m_pNameTitle != nullptr ? Widened(const_cast<CDrawTitle*>(m_pNameTitle)->GetRect()) : CRect(0, 0, 0, 0);
}

int CCutRMajorIndexTrend::OnCursor(UINT, CPoint pt) {
  if (!TitleHitRect().PtInRect(pt)) return 0;
  return SetHandCursor();
}

// Opens the stock of the row under the pointer. A miss, an empty cell or a text that finds no
// stock ends with 0, and the base class sees the double click only after the jump has been posted.
int CCutRMajorIndexTrend::MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  if ((m_pParentView != nullptr && m_pParentView->IsRightFloating()) || m_pTick == nullptr) return 0;
  const int n = m_pTick->HitTestEx(pt, m_pParentView, nullptr, nullptr);
  if (n <= 0) return 0;
  const int columns = std::max(1, m_pTick->GetColCount());
  CString text;
  // The hit number counts from 1, while cells count from 0. This steps back to the first cell of
  // the row: with 4 columns, hit 7 is cell 6 in column 2, so cell 4 is read.
  m_pTick->GetCellText((long)(n - ((n - 1) % columns) - 1), text);
  CWnd* main = AfxGetMainWnd();
  if (text.IsEmpty() || main == nullptr) return 0;
  const StockUserInfo* stock = CStockManager::GetStockUserInfoEx(text, 0, 2);
  if (stock == nullptr) return 0;
  // The message is posted and handled after this method returns, so the key it points to must
  // outlive the call.
  static KqCurKeyInfo key;
  key.Empty();
  key.Copy(&stock->m_stockCode);
  main->PostMessage(JW_USER_DRAGDATA, 4096, reinterpret_cast<LPARAM>(&key));
  return CCutBase::MouseDBDown(flags, pt, msg);
}

// Hands the grid's buffer and length straight to the caller instead of adding them to the arrays.
char* CCutRMajorIndexTrend::GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                                           CArray<StockUserInfo*, StockUserInfo*>* stocks,
                                           CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  length = 0;
  return m_pTick != nullptr ? m_pTick->GetRequestData(stock, index, length, kind, stocks, requests, lengths) : nullptr;
}

// Refreshes the children on each call with a stock, without comparing it to the one already held.
int CCutRMajorIndexTrend::SetStockInfo(const StockUserInfo* stock) {
  if (stock == nullptr) return 0;
  SetStock(const_cast<StockUserInfo*>(stock));
  if (m_pNameTitle != nullptr) m_pNameTitle->SetText(NameOf(stock), m_pParentView);
  if (m_pIndexForm != nullptr) m_pIndexForm->SetStockInfo(m_pStock, 1, m_pParentView);
  if (m_pTick != nullptr) m_pTick->SetStockInfo(m_pStock, 1, m_pParentView);
  return 0;
}

CString CCutRMajorIndexTrend::GetKqHelpID(CPoint pt) {
  if (m_pIndexForm != nullptr && m_pIndexForm->GetRect().PtInRect(pt)) return m_pIndexForm->GetKqHelpID(pt);
  if (m_pTick != nullptr) return m_pTick->GetKqHelpID(pt);
  return CKqHelpID::GetKqHelpID(pt);
}

CCutRMajorIndexADLBBI::CCutRMajorIndexADLBBI(const CRect& rect, const StockUserInfo* stock, CKqView* view)
    : CCutRMajorIndexTrend(rect, stock, view) {}

CCutRMajorIndexADLBBI::~CCutRMajorIndexADLBBI() = default;

int CCutRMajorIndexADLBBI::MouseDown(UINT, CPoint pt, jwRefMouseMsg*) {
  if (!TitleHitRect().PtInRect(pt)) return 0;
  if (CKqBaseMainFrame* frame = GetMainWnd(m_pParentView)) frame->SendMsg(kIndexPageMessage, 0);
  return 1;
}

// Differs from the base class in where the buffer goes: it is added to the arrays, or freed if
// they cannot take it, and the caller gets null.
char* CCutRMajorIndexADLBBI::GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                                            CArray<StockUserInfo*, StockUserInfo*>* stocks,
                                            CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  length = 0;
  if (m_pTick == nullptr) return nullptr;
  short n = 0;
  char* buffer = m_pTick->GetRequestData(stock, index, n, kind, stocks, requests, lengths);
  AppendRequest(buffer, n, requests, lengths);
  return nullptr;
}
