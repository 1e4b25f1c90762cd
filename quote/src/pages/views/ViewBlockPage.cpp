/*
 * Base for pages made of several views in one frame: it enters itself in the frame's view list,
 * hands passed-on keys to the page they open, and gathers the requests of the frame's views into
 * one composite send. SwitchLinkedViews does the gathering through CollectRequest, with one packet
 * index for the whole batch.
 */
#include "pages/views/ViewBlockPage.h"

#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "pages/tables/TableBaseWnd.h"

IMPLEMENT_DYNCREATE(CViewBlockPage, CViewCutPage)

namespace {
// The kinds SwitchLinkedViews acts on: 13 asks the views in the list, 34 those and this view, 41
// this view alone.
constexpr int kFrameViews = 13;
constexpr int kFrameAndOwn = 34;
constexpr int kOwnOnly = 41;

// The view's request, appended to the lists when it has one.
void CollectRequest(CKqView* view, BYTE index, CArray<char*, char*>& requests, CArray<short, short>& lengths) {
  StockUserInfo* stock = nullptr;
  short count = 0;
  // A view can add to the lists itself or return one buffer, which is added here. Buffer and
  // length go in together, so that both lists keep matching indexes.
  char* buffer = view->GetRequestData(stock, index, count, 0, nullptr, &requests, &lengths);
  if (buffer && count >= 1) {
    requests.Add(buffer);
    lengths.Add(count);
  }
}
}  // namespace

void CViewBlockPage::OnInitialUpdate() {
  // A CScrollView needs a mapping mode before it is sized or painted; the zero sizes mean there is
  // nothing to scroll.
  SetScrollSizes(MM_TEXT, CSize(0, 0), CSize(0, 0), CSize(0, 0));
  CKqChildFrame* frame = GetChildFrame();
  if (!frame) return;
  CPtrList& list = frame->GetViewList();
  // The list holds void pointers and compares addresses. With several base classes the address
  // depends on the type, so the same cast to CView serves for finding and adding.
  if (!list.Find(static_cast<CView*>(this))) list.AddTail(static_cast<CView*>(this));
}

void CViewBlockPage::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nRepCnt != kPassedKey || nFlags != 0) {
    CKqBaseView::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  m_lastPassed = 0;
  CFrameWnd* found = OpenPageFrame(-1, 1, nullptr, nullptr, 0);
  // A second try when the first call returned no frame.
  if (!found) found = OpenPageFrame(-1, 1, nullptr, nullptr, 0);
  auto* frame = dynamic_cast<CKqChildFrame*>(found);
  CViewCutPage* active = frame ? frame->GetActiveCutPageView() : nullptr;
  if (active && ::IsWindow(active->GetSafeHwnd()))
    m_lastPassed = active->SendMessage(WM_KEYDOWN, nChar, kPassedKeyData);
}

void CViewBlockPage::OnDraw(CDC* pDC) {
  (void)GetDocument();
  CViewCutPage::OnDraw(pDC);
}

void CViewBlockPage::SetPageViewInfo(PageViewInfo* pInfo) {
  CKqView::SetPageViewInfo(pInfo);
  // A null description reaches the base class but not the table, which also has to exist as a
  // window.
  if (pInfo && m_pTableWnd && ::IsWindow(m_pTableWnd->GetSafeHwnd())) m_pTableWnd->SetPageInfo(pInfo, 0);
}

// Returns the number of views in the list, whatever the kind and whether or not anything was sent;
// 0 without a list or frame.
long CViewBlockPage::SwitchLinkedViews(int nKind, StockUserInfo*, int nSend) {
  CPtrList* list = GetFrameViewList();
  CKqChildFrame* frame = GetChildFrame();
  if (!list || !frame) return 0;
  const long views = (long)list->GetCount();
  if (nKind != kFrameViews && nKind != kFrameAndOwn && nKind != kOwnOnly) return views;

  const BYTE index = GetPacketIndex(1);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  if (nKind == kFrameViews || nKind == kFrameAndOwn)
    for (POSITION pos = list->GetHeadPosition(); pos;)
      if (auto* view = dynamic_cast<CKqView*>(static_cast<CObject*>(list->GetNext(pos))))
        CollectRequest(view, index, requests, lengths);
  if (nKind == kFrameAndOwn || nKind == kOwnOnly) CollectRequest(this, index, requests, lengths);
  if (requests.GetSize() > 0) {
    CArray<StockUserInfo*, StockUserInfo*> stocks;
    frame->GetEveryStockData(stocks, -1, nullptr, nullptr);
    if (nSend) {
      CKqBase::SendCompData(index, requests, lengths, stocks, kCompositeFlags);
    } else {
      // SendCompData owns what it is given; unsent, the buffers are ours to free.
      for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
    }
  }
  return views;
}
