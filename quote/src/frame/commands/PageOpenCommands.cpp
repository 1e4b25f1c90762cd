// The router's commands that open pages: the multi-chart, comparison and search pages and
// the analysis reports.
#include <KqView.h>
#include <SysbenchMessages.h>

#include <cstring>

#include "frame/KqChildFrame.h"
#include "frame/commands/RouterSupport.h"
#include "pages/ViewCutPage.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewMulti.h"
#include "tables/quote/KqGridTable.h"

namespace kr::quote::router {
namespace {

// The active view is read before a new page frame is opened, and what was read is then handed to
// that frame's cut page. The multi-chart commands pass a page info and a stock list; the analysis
// commands stamp a copied page info with a report type and the command id, then add a table and
// message it. Other ids only open a page, or also pass the command on to the table found there.
constexpr int kAnalysisPage = 26024;

// Null when no frame was opened or it is of another class, so callers test the result before using
// it.
CKqChildFrame* OpenPage(int id) { return dynamic_cast<CKqChildFrame*>(OpenCutPageFrame(id)); }

constexpr int kOwnBlockKind = 0x300;
const char kOwnBlock[] = "自选板块";

// The multi-stock (29849) or multi-period (29850) page of the view's stocks and current
// stock. Both are copied first: the page opened may take the view's place. 30055 is the
// multi-stock page of the own block's stocks, which the new page reads for itself.
void OpenMultiChartPage(CView* view, UINT id) {
  PageViewInfo info;
  CKqView::StockArray stocks;
  if (auto* chart = dynamic_cast<CKqView*>(view)) {
    if (PageViewInfo* cur = chart->GetCurPageInfo()) info = *cur;
    if (CKqView::StockArray* list = chart->GetAyStock()) stocks.Copy(*list);
    // The current stock overrides the market and code copied from the page info just above;
    // without one, the page's own values stay.
    if (StockUserInfo* stock = chart->GetCurStock(nullptr)) {
      info.m_nMarket = stock->m_stockCode.m_marketType;
      std::memcpy(info.m_szCode, stock->m_stockCode.m_code, 6);
    }
  }
  if (id == 30055) {
    stocks.RemoveAll();
    info.SetBlockName(kOwnBlock);
    // Only bits 8 to 11 are replaced and the other options survive: 0x8200 becomes 0x8300.
    info.m_nOptions = (info.m_nOptions & ~0xF00) | kOwnBlockKind;
    id = 29849;
  }
  // Both layouts live on page 29849; id only tells BuildMultiChartLayout which of the two to
  // build.
  CKqChildFrame* frame = OpenPage(29849);
  CViewCutPage* page = frame ? frame->GetActiveCutPageView() : nullptr;
  CViewCutPage* top = page ? page->GetTopCutPage() : nullptr;
  if (!top) return;
  top->BuildMultiChartLayout(RUNTIME_CLASS(CViewMulti), (int)id, (long)(INT_PTR)&info, (long)(INT_PTR)&stocks);
  frame->RecalcLayout();
}

}  // namespace

int AnalysisReportType(UINT id) {
  if (id >= 29857 && id <= 29861) return 137;
  if (id >= 29906 && id <= 29909) return 136;
  switch (id) {
    case 29863: return 134;
    case 29865:
    case 29889: return 144;
    case 29890: return 135;
    default: return -1;
  }
}

// True means the id belongs here, even when the page could not be opened; false leaves the id to
// the caller.
bool RoutePages(const Context& c) {
  switch (c.id) {
    case 29849:
    case 29850:
    case 30055: OpenMultiChartPage(c.view, c.id); return true;
    case 29892: OpenPage(29892); return true;
    case 30047:
      if (CKqChildFrame* f = OpenPage(26041)) f->RecalcLayout();
      return true;
    case 29863: case 29865: case 29889: case 29890:
    case 29906: case 29907: case 29908: case 29909: case 29910: {
      PageViewInfo info;
      if (auto* chart = dynamic_cast<CKqView*>(c.view))
        if (PageViewInfo* cur = chart->GetCurPageInfo()) info = *cur;
      CKqChildFrame* f = OpenPage(kAnalysisPage);
      if (!f) return true;
      // 29907 gives 136 and goes on; 29910 gives -1, so that command ends with the page merely
      // opened.
      int type = AnalysisReportType(c.id);
      if (type == -1) return true;
      info.m_nPageType = type;
      int32_t code = (int32_t)c.id;
      // The command id goes into the four bytes at offset 8 of the info, so a change to the layout
      // of PageViewInfo moves what this overwrites.
      std::memcpy(reinterpret_cast<char*>(&info) + 8, &code, sizeof code);
      CViewCutPage* sub = f->GetActiveCutPageView();
      if (!sub) return true;
      CTableBaseWnd* host = sub->GetTable();
      CKqGridTable* table = host ? host->GetTable() : nullptr;
      // A phase report already on show is switched in place by message, with -2, and no second
      // table is added.
      if (c.id >= 29906 && c.id <= 29909 && IsClass(table, "CGridPhaseReport")) {
        table->SendMessage(JW_USER_COMPILEDATA, c.id, (LPARAM)-2);
        return true;
      }
      // 29865 adds no table and only messages the one already there; 29889 shares its type 144 but
      // does add one.
      if (c.id != 29865) sub->AddTable(&info, kAnalysisPage, 0);
      f->RecalcLayout();
      // The view and table are fetched again, so the message reaches what is shown after AddTable,
      // not the table found earlier.
      if (CViewCutPage* active = f->GetActiveCutPageView())
        if (CTableBaseWnd* shown = active->GetTable())
          if (CKqGridTable* report = shown->GetTable(); report && ::IsWindow(report->GetSafeHwnd()))
            report->SendMessage(JW_USER_COMPILEDATA, c.id, (LPARAM)-1);
      return true;
    }
    case 29912: case 29913: case 29914: case 29928: case 29929: {
      CKqChildFrame* f = OpenPage(kAnalysisPage);
      CViewCutPage* sub = f ? f->GetActiveCutPageView() : nullptr;
      CTableBaseWnd* host = sub ? sub->GetTable() : nullptr;
      CKqGridTable* table = host ? host->GetTable() : nullptr;
      // IsClass is false for null, so this one test also covers a missing frame, page or table.
      if (IsClass(table, "CGridReportAnalysisBase")) table->SendMessage(WM_COMMAND, c.id, 0);
      return true;
    }
    default: return false;
  }
}

}  // namespace kr::quote::router
