// The detail pages' table window: names and grids by detail type.
#include "pages/tables/TableBaseWndDetail.h"

#include "KqBourseInfo.h"
#include "pages/cutpage/DetailPageType.h"
#include "dui/tabbar/PzDuiTabCtrl.h"
#include "tables/quote/KqGridTable.h"

// Shows one detail grid at a time, its class and name both looked up by page type. A binding
// through the base SetPageInfo first calls GetTabCaption, which normalises the type in the
// caller's page, then SelectTabByNameCopy, which empties the bar, then CreateTable, which reads
// the normalised type. That order matters, because GridClassOf knows no types outside 97 to 104.
IMPLEMENT_DYNCREATE(CTableBaseWndDetail, CTableBaseWnd)

int NormalizeDetailType(PageViewInfo* pPage, int nKey) { return kr::quote::MapDetailPageType(pPage, nKey); }

const char* CTableBaseWndDetail::GridClassOf(int nPageType) {
  switch (nPageType) {
    case 97:
    case 99: return "CGridTrendDetail";
    case 98: return "CGridSpread";
    case 101: return "CGridTechDetail";
    case 102:
    case 103: return "CGridMajorIndexDetail";
    case 104: return "CGridHisBuySellOrder";
    default: return nullptr;
  }
}

CString CTableBaseWndDetail::DetailNameOf(int nPageType) {
  switch (nPageType) {
    case 97: return "成交明细";
    case 98: return "分价表";
    case 99: return "一分钟成交明细";
    case 101: return "日线成交明细";
    case 102: return "大盘一分钟成交明细";
    case 103: return "大盘五分钟成交明细";
    case 104: return "买卖盘明细";
    default: return CString();
  }
}

CString CTableBaseWndDetail::GetTabCaption(PageViewInfo* pPage, CString& strText) {
  strText.Empty();
  if (pPage == nullptr) return CString();
  NormalizeDetailType(pPage, 0);
  return DetailNameOf(pPage->m_nPageType);
}

CKqGridTable* CTableBaseWndDetail::CreateTable(const CString& strCaption, PageViewInfo* pPage, TabItemData* pTab,
                                               UINT nID) {
  // The old grid goes first, so a null page or a type without a class leaves the window with no
  // grid.
  DeleteGrid("TableBaseWnd", 777, "删除表格错误");
  if (pPage == nullptr) return nullptr;
  CKqGridTable* grid = MakeGrid(GridClassOf(pPage->m_nPageType), nID);
  if (grid == nullptr) return nullptr;
  SetUpGrid(grid, strCaption, pPage, pTab);
  m_pTable = grid;
  return grid;
}

TabItemData* CTableBaseWndDetail::SelectTabByNameCopy(CString strName, PageViewInfo* pPage, int* pIndex) {
  RemoveAllTabs(FALSE);
  return SelectTabByName(strName, pPage, pIndex);
}

int CTableBaseWndDetail::ReloadPage(PageViewInfo* pPage, int nValue1, int nValue2, int nValue3, int bReload) {
  if (pPage == nullptr) return 0;
  // Binding comes first because it replaces the grid that ChangeTablePage then acts on.
  if (bReload) SetPageInfo(pPage, 0);
  return ChangeTablePage(nValue1, nValue2, nValue3);
}
