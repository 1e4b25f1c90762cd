// CViewCutPage: the table builders the chart library calls while it builds a page from its
// description, and the page's table windows. A table of a view type lives in the page that
// serves that type (the report, detail or analysis page) unless this page is a multi view
// or a page of its own layout; the slot keeps its window while it lives, so a rebuild only
// binds it again.
#include <cstring>

#include "KqTools.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "pages/StandInViews.h"
#include "pages/cutpage/ReportReuse.h"
#include "pages/cutpage/TablePages.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/table/PageDefine.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/tables/TableBaseWndDetail.h"
#include "pages/tables/TableBaseWndReportAnalysis.h"
#include "pages/views/ViewDetail.h"
#include "pages/views/ViewReport.h"
#include "tables/ranking/ZetGridTableSpe.h"

namespace kr::quote {
namespace {

CFrameWnd* OpenByShell(int nViewType, int bCreate) { return ::OpenPageFrame(nViewType, bCreate, nullptr, nullptr, 0); }

TablePageOpener g_tablePages = &OpenByShell;

}  // namespace

TablePageOpener SetTablePageOpener(TablePageOpener opener) {
  TablePageOpener before = g_tablePages;
  g_tablePages = opener ? opener : &OpenByShell;
  return before;
}

}  // namespace kr::quote

namespace {

constexpr int kReportPage = 26201;
constexpr int kDetailPage = 26023;
constexpr int kAnalysisPage = 26024;
constexpr int kInfoPage = 28491;
constexpr int kMultiPage = 29849;
constexpr int kOwnLayoutPage = 26043;
// The multi-stock page's kind of composite ranking tables, and its layout id.
constexpr int kCompositeRanking = 256;
constexpr int kCompositeLayout = 27346;
// The table window's control id in its host.
constexpr UINT kTableId = 101;

CKqChildFrame* PageFrameOfType(int nViewType, int bCreate) {
  return dynamic_cast<CKqChildFrame*>(kr::quote::g_tablePages(nViewType, bCreate));
}

// The frame of the view type, looked for first and opened only when there is none.
CKqChildFrame* FindOrOpenPage(int nViewType) {
  if (CKqChildFrame* frame = PageFrameOfType(nViewType, 0)) return frame;
  return PageFrameOfType(nViewType, 1);
}

// The page that takes a description: found or opened, and brought forward.
CViewCutPage* ActivePageOfType(int nViewType) {
  CKqChildFrame* frame = PageFrameOfType(nViewType, 1);
  return frame ? frame->GetActiveCutPageView() : nullptr;
}

// The page class that serves a view type here: the report and detail pages.
bool ServesViewType(CViewCutPage* page, int nViewType) {
  if (nViewType == kReportPage) return page->IsKindOf(RUNTIME_CLASS(CViewReport));
  if (nViewType == kDetailPage) return page->IsKindOf(RUNTIME_CLASS(CViewDetail));
  return false;
}

// A page takes a description: built, laid out, and asked for its data when bRequest.
int BuildIn(CViewCutPage* target, PageViewInfo* pInfo, int bRequest) {
  if (!target) return 0;
  target->CreatePage(pInfo, 1, 1, nullptr, 0);
  target->SetSize(CRect(), -1);
  if (bRequest) target->RequestData();
  return 1;
}

void ReportCreateFailure(CViewCutPage* host) {
  CString description;
  if (host)
    description.Format("创建TabBaseWnd失败！ -%s-", (LPCSTR)host->GetTitle());
  else
    description = "父窗口NULL";
  CString text;
  text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", "ViewCutPageReport", 240, (LPCSTR)description);
  CKqTools::WriteError(text);
}

}  // namespace

int CViewCutPage::CreateTableWnd(CTableBaseWnd*& slot, CRuntimeClass* pClass, int nViewType) {
  PageViewInfo* info = CKqView::GetPageInfo();
  CViewCutPage* host = nullptr;
  CKqChildFrame* ownFrame = GetChildFrame();
  if (IsSplit(2)) {
    host = this;
  } else if (ownFrame && ownFrame->GetPageDefine() && ownFrame->GetPageDefine()->m_nPageID == kOwnLayoutPage) {
    host = this;
  } else if (CKqChildFrame* frame = FindOrOpenPage(nViewType)) {
    CViewCutPage* active = frame->GetActiveCutPageView();
    if (!active) return 0;
    // A page in a frame that is not the active one builds the table itself, with its data;
    // this page is the host itself when it is that page, or the two would hand the request
    // to each other for ever.
    if (frame != GetActiveChildFrame() && active != this) return active->AddTable(info, nViewType, 1);
    host = active;
  }
  if (!host) {
    ReportCreateFailure(nullptr);
    return 0;
  }

  if (slot) {
    if (::IsWindow(slot->GetSafeHwnd())) {
      host->m_pTableWnd = slot;
      if (slot->GetStyle() & WS_DISABLED) slot->EnableWindow(TRUE);
      slot->SetOwnerView(host);
      slot->SetPageInfo(info, 0);
      CRect client;
      slot->GetClientRect(&client);
      slot->Relayout(client.Width(), client.Height());
      slot->Invalidate(TRUE);
      if (!slot->IsWindowVisible()) slot->ShowWindow(SW_SHOW);
      return 1;
    }
    // Its window went behind the page's back: a new one takes its place.
    delete slot;
    slot = nullptr;
  }

  CObject* made = pClass ? pClass->CreateObject() : new CTableBaseWnd;
  auto* table = dynamic_cast<CTableBaseWnd*>(made);
  if (!table) {
    delete made;
    ReportCreateFailure(host);
    return 0;
  }
  slot = table;
  if (!table->Create(info, CRect(), host, kTableId)) {
    ReportCreateFailure(host);
    return 0;
  }
  host->m_pTableWnd = table;
  table->SetOwnerView(host);
  table->SetPageInfo(info, 0);
  host->SetSize(CRect(), -1);
  return 1;
}

void CViewCutPage::DestroyTableWnds() {
  for (CTableBaseWnd** slot : {&m_pFinanceTable, &m_pMultiTable, &m_pBlockTable, &m_pDetailTable, &m_pAnalysisTable}) {
    CTableBaseWnd* table = *slot;
    if (!table) continue;
    *slot = nullptr;
    if (m_pTableWnd == table) m_pTableWnd = nullptr;
    if (::IsWindow(table->GetSafeHwnd())) table->DestroyWindow();
    delete table;
  }
}

int CViewCutPage::TakeOverTablePage(CViewCutPage* pSource, PageViewInfo* pBuffer) {
  if (!pSource || !pBuffer) return 0;
  std::memcpy(static_cast<void*>(pBuffer), static_cast<CKqView*>(pSource)->GetPageInfo(), sizeof(PageViewInfo));
  pSource->RemovePageObj(1);
  CreatePage(pBuffer, 1, 1, nullptr, 0);
  return IsTableValid() ? 1 : 0;
}

int CViewCutPage::AddMultiTable(const StockUserInfo*) {
  return CreateTableWnd(m_pMultiTable, RUNTIME_CLASS(CTableBaseWnd), kReportPage);
}

int CViewCutPage::AddMultiPaiMingTable(const StockUserInfo* pStock) { return AddMultiTable(pStock); }

int CViewCutPage::AddDetailTable(const StockUserInfo*) {
  return CreateTableWnd(m_pDetailTable, RUNTIME_CLASS(CTableBaseWndDetail), kDetailPage);
}

int CViewCutPage::AddReportAnysisTable(const StockUserInfo*) {
  return CreateTableWnd(m_pAnalysisTable, RUNTIME_CLASS(CTableBaseWndReportAnalysis), kAnalysisPage);
}

int CViewCutPage::AddCaiWuReport(const StockUserInfo*) {
  return CreateTableWnd(m_pFinanceTable, RUNTIME_CLASS(CTableBaseWnd), kReportPage);
}

int CViewCutPage::AddJBZLReport(const StockUserInfo*) {
  if (CKqChildFrame* frame = PageFrameOfType(kMultiPage, 1))
    if (CViewCutPage* view = frame->GetActiveCutPageView()) (void)view->GetTopCutPage();
  return 0;
}

int CViewCutPage::AddMultiSptTable(PageViewInfo* pInfo) {
  if (!pInfo) return 0;
  // The description may be the page's own, which the layout rebuilds.
  PageViewInfo info = *pInfo;
  if (IsMultiType(kCompositeRanking)) {
    SetMuliType(kCompositeRanking);
    FillMultiPage(kCompositeLayout, (long)(INT_PTR)&info, kCompositeLayout, 0);
    return 0;
  }
  CKqChildFrame* frame = PageFrameOfType(kMultiPage, 1);
  CViewCutPage* view = frame ? frame->GetActiveCutPageView() : nullptr;
  CViewCutPage* top = view ? view->GetTopCutPage() : nullptr;
  if (!top) return 0;
  top->BuildMultiChartLayout(RUNTIME_CLASS(CZetGridTableSpe), kCompositeLayout, (long)(INT_PTR)&info, 0);
  return 1;
}

int CViewCutPage::AddTable(PageViewInfo* pInfo, int nViewType, int bRequest) {
  if (nViewType == 0) nViewType = kReportPage;
  CViewCutPage* target = nullptr;
  if (IsSplitterView() &&
      ((nViewType == kReportPage && g_bReuseReportView && IsKindOf(RUNTIME_CLASS(CViewReport))) ||
       (nViewType == kDetailPage && IsKindOf(RUNTIME_CLASS(CViewDetail)))))
    target = this;
  else if (g_bReuseReportView && nViewType == kReportPage && IsKindOf(RUNTIME_CLASS(CViewReport)))
    target = this;
  else
    target = ActivePageOfType(nViewType);
  g_bReuseReportView = false;
  return BuildIn(target, pInfo, bRequest);
}

int CViewCutPage::ShowInPageOfType(PageViewInfo* pInfo, int nViewType, int bRequest) {
  if (nViewType == 0) nViewType = kDetailPage;
  CViewCutPage* target = IsSplitterView() && ServesViewType(this, nViewType) ? this : ActivePageOfType(nViewType);
  return BuildIn(target, pInfo, bRequest);
}

INT_PTR CViewCutPage::AddNews(PageViewInfo* pInfo) {
  auto takesItself = [](CViewCutPage* view) {
    return !view->IsViewStyle(KQ_VIEW_FUNDAMENTAL) && view->IsSplitterView() && view->IsKindOf(RUNTIME_CLASS(CViewInfo));
  };
  auto take = [&](CViewCutPage* view) -> INT_PTR {
    if (takesItself(view)) {
      view->SetPageViewInfo(pInfo);
      return reinterpret_cast<INT_PTR>(static_cast<CKqView*>(view));
    }
    CKqChildFrame* frame = FindOrOpenPage(kInfoPage);
    CView* active = frame ? frame->GetActivePageView() : nullptr;
    auto* owner = active ? dynamic_cast<CViewCutPage*>(FindOwnerBaseView(frame, active)) : nullptr;
    if (!owner) return 0;
    owner->SetPageViewInfo(pInfo);
    return reinterpret_cast<INT_PTR>(static_cast<CKqView*>(owner));
  };
  if (takesItself(this)) return take(this);
  CKqChildFrame* frame = FindOrOpenPage(kInfoPage);
  if (!frame || frame == GetActiveChildFrame()) return take(this);
  CView* active = frame->GetActivePageView();
  auto* owner = active ? dynamic_cast<CViewCutPage*>(FindOwnerBaseView(frame, active)) : nullptr;
  if (!owner) return 0;
  return take(owner);
}
