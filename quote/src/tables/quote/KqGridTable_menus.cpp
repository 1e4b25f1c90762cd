// The quote table's context menus and their commands: the right click on a heading or a
// row, and the command range 27447..27489 (sort, grid lines, alignment, the settings
// dialogs, column sets, print).
#include <afxwin.h>

#include "ColumnCatalogue.h"
#include "PublicData.h"
#include "pages/ViewCutPage.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/KqGridTable.h"

#include "pages/right/DefRightBase.h"

namespace {

enum : UINT {
  kCmdSortAscending = 27448,
  kCmdSortDescending = 27449,
  kCmdLinesHorizontal = 27450,
  kCmdLinesVertical = 27451,
  kCmdLinesBoth = 27452,
  kCmdLinesNone = 27453,
  kCmdAlignLeft = 27454,
  kCmdAlignRight = 27455,
  kCmdAlignCentre = 27456,
  kCmdTableSetting = 27457,
  kCmdColumnSetting = 27458,
  kCmdFirstSet = 27463,
  kCmdLastSet = 27482,
  kCmdPrint = 27485,
};

constexpr UINT kGeneralMenu = 31906;  // "返回" alone, for a table without rows
constexpr int64_t kContextHelpStyle = 0x10000000;

struct GridLineChoice {
  UINT nCommand;
  DWORD dwBits;
  const char* pszSetting;
};
constexpr GridLineChoice kGridLines[] = {
    {kCmdLinesHorizontal, GVF_LINES_HORZ, "1,横向表格线"},
    {kCmdLinesVertical, GVF_LINES_VERT, "2,纵向表格线"},
    {kCmdLinesBoth, GVF_LINES_BOTH, "3,纵横表格线"},
    {kCmdLinesNone, GVF_LINES_NONE | GVF_LINES_PLAIN, "4,无表格线"},
};

bool InHelpMode() {
  CPublicData* pData = GetZetPublicData();
  return pData != nullptr && pData->IsStyle(kContextHelpStyle);
}

}  // namespace

// ---- right click ---------------------------------------------------------------------------

void CKqGridTable::OnRButtonUp(UINT nFlags, CPoint point) {
  // The grid ends the context-help mode its own way.
  if (InHelpMode()) {
    CKqGridCtrl::OnRButtonUp(nFlags, point);
    return;
  }
  ActivateParentView(GetParentPageView());
  const CCellID cell = GetCellFromPt(point);
  if (cell.row >= 0 && cell.row < m_nFixedRows && cell.col >= 0) {
    m_nMenuColumn = cell.col;
    ShowHeadingMenu(GetItemText(cell.row, cell.col), point.x, point.y);
    return;
  }
  if (HasPageView()) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    m_pPageView->ShowBlockMenu(m_nRows > m_nFixedRows ? 0 : kGeneralMenu, cursor.x, cursor.y);
    return;
  }
  ShowRowMenu(point.x, point.y, cell);
}

void CKqGridTable::OnContextMenu(CWnd*, CPoint) {
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  OnRButtonUp(0, point);
}

// Only the per-market analysis table has a heading menu (its field groups); it overrides this.
void CKqGridTable::ShowHeadingMenu(CString, int, int) {}

// The one-stock detail tables show their own row menu; a table in a right-hand panel of a
// right-hand view hands the point to that view's stock menu; a plain table shows none.
int CKqGridTable::ShowRowMenu(int x, int y, CCellID) {
  CWnd* panel = m_hWnd ? GetParent() : nullptr;
  if (!dynamic_cast<CDefRightBase*>(panel)) return 0;
  auto* page = dynamic_cast<CViewCutPage*>(panel->GetParent());
  if (!page || !static_cast<CKqView*>(page)->IsRightView()) return 0;
  page->ShowStockMenu(0, x, y, 0);
  return 1;
}

// ---- commands ------------------------------------------------------------------------------

void CKqGridTable::OnGridLineMenu(UINT nID) {
  if (nID >= kCmdFirstSet && nID <= kCmdLastSet) {
    const int index = (int)(nID - kCmdFirstSet);
    if (index < m_ayColumnSetNames.GetSize()) SwitchColumnSet(CString(m_ayColumnSetNames[index]));
    return;
  }
  for (const GridLineChoice& choice : kGridLines)
    if (choice.nCommand == nID) {
      m_dwGridFlags &= ~(DWORD)GVF_LINES_MASK;
      SetGridFlags(choice.dwBits, TRUE);
      SaveGridLineSetting(choice.pszSetting);
      return;
    }
  switch (nID) {
    case kCmdSortAscending:
    case kCmdSortDescending:
      if (m_nMenuColumn < 0 || m_nMenuColumn >= m_nCols) return;
      m_nSortColumn = m_nMenuColumn;
      OnHeadingClick(CCellID(0, m_nMenuColumn), nID == kCmdSortAscending ? 1 : 0);
      return;
    case kCmdAlignLeft:
    case kCmdAlignRight:
    case kCmdAlignCentre: {
      const UINT* pFormat = GetItemFormatPtr(m_nFixedRows, m_nMenuColumn);
      if (pFormat == nullptr || !IsValid(m_nFixedRows, m_nMenuColumn)) return;
      UINT format = *pFormat;
      if (nID == kCmdAlignLeft)
        format &= ~(UINT)(DT_CENTER | DT_RIGHT);
      else if (nID == kCmdAlignRight)
        format = (format & ~(UINT)DT_CENTER) | DT_RIGHT;
      else
        format = (format & ~(UINT)DT_RIGHT) | DT_CENTER;
      SetItemFormat(m_nFixedRows, m_nMenuColumn, format);
      Invalidate(FALSE);
      return;
    }
    case kCmdTableSetting: {
      auto open = TableServices().dialogs.openTableSetting;
      if (open == nullptr || open(this) != IDOK) return;
      const CString kind = GetTableKind();
      if (!kind.IsEmpty()) SwitchColumnSet(kind);
      return;
    }
    case kCmdColumnSetting: {
      auto open = TableServices().dialogs.openColumnSetting;
      jwTableColume* pMenuColumn = GetColumnObject(m_nMenuColumn);
      if (open == nullptr || pMenuColumn == nullptr) return;
      if (open(this, jwTableColumnBase::GetMapName(pMenuColumn->m_nColumnID), pMenuColumn->m_strText, &m_ayColumn) !=
          IDOK)
        return;
      // The dialog changed the catalogue records: every column reads its own again.
      for (int c = 0; c < m_ayColumn.GetSize(); ++c) {
        jwTableColume* pColumn = m_ayColumn[c];
        CZetTableColProperty* pProperty = pColumn->GetColProperty();
        if (pProperty == nullptr) continue;
        if (pColumn->m_strText != pProperty->m_strName) {
          pColumn->m_strText = pProperty->m_strName;
          for (int r = 0; r < m_nFixedRows; ++r)
            if (CGridCell* pCell = GetCell(r, c)) pCell->szText = pColumn->m_strText;
        }
        AutoSizeColumn(c, pColumn->GetColWidth(), 0, TRUE);
        CPublicData* pData = GetZetPublicData();
        if (ColorProperty* pEntry = pData ? pData->GetColorEntry((short)(pProperty->m_dwColor & 0xFFFF)) : nullptr)
          pColumn->m_pTextColor = &pEntry->m_lColor;
      }
      Invalidate(FALSE);
      return;
    }
    case kCmdPrint:
      Print();
      return;
    default:
      return;
  }
}
