// The analysis pages' table window: names and grids by report type, the computing reports'
// first steps.
#include "pages/tables/TableBaseWndReportAnalysis.h"

#include <cstring>

#include "KqTools.h"
#include "ZetMessageBox.h"
#include "frame/services/FrameUtilities.h"
#include "pages/cutpage/ViewCutPage.h"
#include "dui/tabbar/PzDuiTabCtrl.h"
#include "tables/quote/KqGridTable.h"

// Shows one analysis report in a grid chosen by page type. The base SetPageInfo asks for the name,
// clears the bar through SelectTabByNameCopy and has CreateTable replace the grid. For types 134
// to 136 CreateTable then shows a prompt, and for 134 it also posts kComputeMessage to this
// window, whose WindowProc passes it on to the grid.
IMPLEMENT_DYNCREATE(CTableBaseWndReportAnalysis, CTableBaseWnd)

namespace {
constexpr const char* kHistoryPrompt =
    "为保证计算结果的正确，请确保历史数据的完整。\n如无完整历史数据，则先用数据下载功能下载历史数据!";
}

const char* CTableBaseWndReportAnalysis::GridClassOf(int nPageType) {
  switch (nPageType) {
    case 134: return "CGridTechSortResult";
    case 135: return "CGridIntensityReport";
    case 136: return "CGridPhaseReport";
    case 144: return "CGridBlockReport";
    default: return nullptr;
  }
}

CString CTableBaseWndReportAnalysis::GetTabCaption(PageViewInfo* pPage, CString& strText) {
  strText.Empty();
  if (pPage == nullptr) return CString();
  switch (pPage->m_nPageType) {
    case 134: return "指标排列分析";
    case 135: return "强弱报表分析";
    case 136: {
      int32_t third = 0;
      // Type 136 is told apart by the four bytes that start at m_nMarket, so 29906 matches when
      // the whole 32-bit word equals it; other values get the general name.
      std::memcpy(&third, &pPage->m_nMarket, sizeof third);
      switch (third) {
        case 29906: return "区间分析-涨跌幅度";
        case 29907: return "区间分析-换手率排名";
        case 29908: return "区间分析-量比幅度";
        case 29909: return "区间分析-震荡幅度";
        default: return "阶段排序";
      }
    }
    case 137: return "条件筛选结果";
    case 144: return "热门板块分析";
    default: return CString();
  }
}

CKqGridTable* CTableBaseWndReportAnalysis::CreateTable(const CString& strCaption, PageViewInfo* pPage,
                                                       TabItemData* pTab, UINT nID) {
  DeleteGrid("TableBaseWndReportAnalysis", 159, "关闭报表错误");
  if (pPage == nullptr) return nullptr;
  const int type = pPage->m_nPageType;
  // Type 137 has a name but no grid class, so here the old grid is gone and no new one follows.
  CKqGridTable* grid = MakeGrid(GridClassOf(type), nID);
  if (grid == nullptr) return nullptr;
  SetUpGrid(grid, strCaption, pPage, pTab);
  // Stored before Relayout, which lays out the grid held in m_pTable.
  m_pTable = grid;
  grid->Invalidate(FALSE);
  Relayout(0, 0);
  if (m_pOwnerPage) m_pOwnerPage->RefreshWindow();
  const char* key = type == 134 ? "指标排序报价分析" : type == 135 ? "强弱排序报价分析" : type == 136 ? "阶段排序报价分析" : nullptr;
  // Type 144 has no key and so shows no prompt.
  if (key) {
    ZetMessageBox(m_hWnd, kHistoryPrompt, "提示", 0x2000030, 0, FALSE, key);
    // The indicator ranking opens its indicator chooser at once.
    if (type == 134) PostMessage(kComputeMessage, 29863, 0);
  }
  UpdateMainWindowTitle(CString(), 0);
  return grid;
}

TabItemData* CTableBaseWndReportAnalysis::SelectTabByNameCopy(CString strName, PageViewInfo* pPage, int* pIndex) {
  RemoveAllTabs(FALSE);
  return SelectTabByName(strName, pPage, pIndex);
}

void CTableBaseWndReportAnalysis::OnPageShown(PageViewInfo* pPage, int) {
  if (pPage == nullptr || GetTabBar() == nullptr) return;
  GetTabBar()->RemoveAllSideItems();
  Relayout(0, 0);
}

LRESULT CTableBaseWndReportAnalysis::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kComputeMessage) {
    // The grid's answer is returned as it is; without a valid grid the message ends here with 0
    // and does not reach the base class.
    if (IsTableValid(0)) return m_pTable->SendMessage(kComputeMessage, wParam, lParam);
    return 0;
  }
  return CTableBaseWnd::WindowProc(message, wParam, lParam);
}
