// The grid window: construction, creation, the cells and the message map.
#include "tables/grid/KqGridCtrl.h"

#include <algorithm>

#include "ColumnCatalogue.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "tables/columns/jwTableColume.h"
#include "tables/window_classes.h"

IMPLEMENT_DYNCREATE(CKqGridCtrl, CWnd)

int CKqGridCtrl::g_nGridCtrlID = 0;
CMapStringToPtr CKqGridCtrl::g_mapSelfStock;
HCURSOR CKqGridCtrl::s_hDragCursor = nullptr;
HCURSOR CKqGridCtrl::s_hArrowCursor = nullptr;
HBITMAP CKqGridCtrl::s_hDragBitmap = nullptr;
HBITMAP CKqGridCtrl::s_hIconBitmap = nullptr;
int CKqGridCtrl::s_nBigFontOption = -1;

namespace {

// String-table ids of the profile section and keys the grid reads at creation.
constexpr UINT kIdsSystem = 30542;
constexpr UINT kIdsRowHeight = 30550;
constexpr UINT kIdsColWidth = 30551;
constexpr UINT kIdsHeaderHeight = 30552;

constexpr UINT kDragCursorId = 28541;
constexpr UINT kDragBitmapId = 28597;
constexpr UINT kIconBitmapId = 10215;

// The framework's edit commands.
constexpr UINT kIdEditCopy = 57634;
constexpr UINT kIdEditCut = 57635;
constexpr UINT kIdEditPaste = 57637;
constexpr UINT kIdEditSelectAll = 57642;

// A profile value; the default when the profile cannot be read or holds no usable size.
int ProfileSize(UINT nKey, int nDefault) {
  CPublicData* pData = GetZetPublicData();
  int n = pData ? pData->GetProfileIntA(kIdsSystem, nKey, nDefault) : nDefault;
  return n > 0 ? n : nDefault;
}

}  // namespace

// A row owns its cells and deletes whatever its slots hold, so one cell must not sit in two rows
// when they are destroyed.
GRID_ROW::~GRID_ROW() {
  for (INT_PTR i = GetSize() - 1; i >= 0; --i) delete GetAt(i);
}

// ---- construction and window ---------------------------------------------------------------

CKqGridCtrl::CKqGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols)
    : m_SelectedCellMap(10), m_PrevSelectedCellMap(10), m_mapColumnTitle(10) {
  m_SelectedCellMap.InitHashTable(17);
  m_PrevSelectedCellMap.InitHashTable(17);
  m_mapColumnTitle.InitHashTable(17);
  m_LocalSort.pGrid = this;
  // Done before any window is made, because Create names this class and fails when it is not
  // registered.
  RegisterWindowClass();
  jwTableColumnBase::CreateMapList();
  // The line bits among these flags last only until the window is created, when OnGridCreate
  // replaces them with the line setting.
  m_dwGridFlags = GVF_DEFAULT | IsBigFontOption(0);

  // The handles are static, so the first grid loads them and later grids find them set.
  if (s_hDragCursor == nullptr) {
    HINSTANCE hInst = AfxGetInstanceHandle();
    s_hDragCursor = ::LoadCursor(hInst, MAKEINTRESOURCE(kDragCursorId));
    s_hArrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    s_hDragBitmap = ::LoadBitmap(hInst, MAKEINTRESOURCE(kDragBitmapId));
  }
  SetRowCount(nRows);
  SetColumnCount(nCols);
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);
  m_SelectedCellMap.RemoveAll();
  m_PrevSelectedCellMap.RemoveAll();
  m_bDrawInHost = FALSE;
  if (s_hIconBitmap == nullptr) s_hIconBitmap = ::LoadBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCE(kIconBitmapId));
}

CKqGridCtrl::~CKqGridCtrl() {
  // Destroying the window must not delete this object a second time.
  m_bAutoDelete = 0;
  // This can run twice: when the window still exists, DestroyWindow below leads to OnDestroy,
  // which calls DeleteAllItems again on a grid already emptied.
  DeleteAllItems(FALSE);
  if (m_hWnd) DestroyWindow();
  m_mapColumnTitle.RemoveAll();
  m_LocalSort.Free();
  FreeReleasedRows();
  // The array holds plain pointers, so the pages it owns are deleted one by one before it is
  // cleared.
  for (INT_PTR i = 0; i < m_arPages.GetSize(); ++i) delete m_arPages[i];
  m_arPages.RemoveAll();
}

BOOL CKqGridCtrl::RegisterWindowClass() {
  WNDCLASS wc{};
  HINSTANCE hInst = AfxGetInstanceHandle();
  if (::GetClassInfo(hInst, GRIDCTRL_CLASSNAME, &wc)) return TRUE;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  // MFC hooks the window while it is being created and routes its messages through the message
  // map; DefWindowProc handles what the map passes on.
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = hInst;
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = GRIDCTRL_CLASSNAME;
  // A failed registration throws, so the constructor does not go on without a window class and
  // this method never returns FALSE.
  if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
  return TRUE;
}

int CKqGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  // The counter moves on at every call, also when the caller brings its own id; its value is used
  // only for an id of 0. The result is the id, or 0 on failure.
  ++g_nGridCtrlID;
  if (nID == 0) nID = (UINT)g_nGridCtrlID;
  if (!CWnd::Create(GRIDCTRL_CLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID)) return 0;
  try {
    // WM_CREATE has been handled inside CWnd::Create by now, so the default height and width used
    // below are already those OnGridCreate took from the profile. Filling the arrays before
    // creating the window would use the older values.
    m_arRowHeights.SetSize(m_nRows);
    m_arColWidths.SetSize(m_nCols);
  } catch (CMemoryException* e) {
    e->Delete();
    AfxMessageBox("内存不足", MB_OK);
    return 0;
  }
  for (int i = 0; i < m_nRows; ++i) m_arRowHeights[i] = (UINT)m_nDefRowHeight;
  for (int i = 0; i < m_nCols; ++i) m_arColWidths[i] = (UINT)GetDefColumnWidth(i);
  return (int)nID;
}

void CKqGridCtrl::PreSubclassWindow() { CWnd::PreSubclassWindow(); }

void CKqGridCtrl::PostNcDestroy() {
  // A grid with m_bAutoDelete set must have been made with new, and nobody may touch it once its
  // window is destroyed. The destructor clears the flag first, so this does nothing on that path.
  if (m_bAutoDelete) delete this;
}

// The message map sends WM_CREATE to OnGridCreate; this one only passes the call to CWnd and reads
// no sizes from the profile.
int CKqGridCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct); }

int CKqGridCtrl::OnGridCreate(LPCREATESTRUCT lpCreateStruct) {
  // Returning -1 makes Windows destroy the window, and CWnd::Create then reports the failure.
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  m_nDefRowHeight = ProfileSize(kIdsRowHeight, 20);
  m_nDefColWidth = ProfileSize(kIdsColWidth, 49);
  // The 4 pixels are added to a stored height as well as to the default: 23 gives 27, a stored 30
  // gives 34.
  m_nHeaderHeight = ProfileSize(kIdsHeaderHeight, 23) + 4;
  // Only the line bits are exchanged; the big font option and the other flags set by the
  // constructor stay.
  m_dwGridFlags = (m_dwGridFlags & ~(DWORD)GVF_LINES_MASK) | GetGridLineSetting();
  return 0;
}

// ---- message map ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKqGridCtrl, CWnd)
  KR_MSG_ENTRY(WM_CREATE, c.result = self->OnGridCreate((LPCREATESTRUCT)c.lParam))
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  KR_MSG_ENTRY(WM_SETTINGCHANGE, self->OnSettingChange((UINT)c.wParam, (LPCTSTR)c.lParam))
  ON_WM_GETDLGCODE()
  ON_WM_SETCURSOR()
  ON_WM_CAPTURECHANGED()
  ON_WM_MOUSEWHEEL()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_NOTIFY(GRID_NOTIFY_ENDEDIT, GRID_EDIT_CTRL_ID, &CKqGridCtrl::OnEndInPlaceEdit)
  ON_COMMAND(kIdEditCopy, &CKqGridCtrl::OnCmdEditCopy)
  ON_COMMAND(kIdEditCut, &CKqGridCtrl::OnCmdEditCut)
  ON_COMMAND(kIdEditPaste, &CKqGridCtrl::OnCmdEditPaste)
  ON_COMMAND(kIdEditSelectAll, &CKqGridCtrl::OnCmdEditSelectAll)
  ON_UPDATE_COMMAND_UI(kIdEditCopy, &CKqGridCtrl::OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(kIdEditCut, &CKqGridCtrl::OnUpdateEditCut)
  ON_UPDATE_COMMAND_UI(kIdEditPaste, &CKqGridCtrl::OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(kIdEditSelectAll, &CKqGridCtrl::OnUpdateEditSelectAll)
END_MESSAGE_MAP()

void CKqGridCtrl::OnDestroy() {
  DeleteAllItems(FALSE);
  CWnd::OnDestroy();
}

void CKqGridCtrl::OnPaint() {
  // The DC must be a CPaintDC: it validates the update region, without which Windows would keep
  // sending WM_PAINT.
  CPaintDC dc(this);
  OnDraw(&dc);
}

// Reports the background as erased without drawing it, which avoids flicker but leaves OnDraw to
// cover the whole area being painted.
BOOL CKqGridCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CKqGridCtrl::OnSettingChange(UINT, LPCTSTR) {
  // Default passes on the message being handled with its original parameters, which is why the
  // arguments are not used here.
  Default();
  m_nRowsPerWheelNotch = 1;
}

void CKqGridCtrl::OnTimer(UINT_PTR nIDEvent) {
  // Each helper answers nonzero for a timer it has handled, and the first to do so ends the
  // search; other timers go to CWnd.
  if (OnReleaseTimer(nIDEvent)) return;
  if (OnAutoScrollTimer(nIDEvent)) return;
  CWnd::OnTimer(nIDEvent);
}

// ---- cells ---------------------------------------------------------------------------------

GRID_ROW* CKqGridCtrl::GetRow(int nRow) const {
  // The bound is the number of stored rows, which is checked apart from m_nRows; a slot may also
  // hold a null row.
  return nRow >= 0 && nRow < m_RowData.GetSize() ? m_RowData[nRow] : nullptr;
}

CGridCell* CKqGridCtrl::GetCell(int nRow, int nCol) const {
  if (nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols) return nullptr;
  GRID_ROW* pRow = GetRow(nRow);
  // A row may hold fewer cells than the grid has columns. The accessors below rely on this null
  // and turn it into an empty text, a zero or FALSE.
  if (pRow == nullptr || pRow->GetSize() <= nCol) return nullptr;
  return pRow->GetAt(nCol);
}

BOOL CKqGridCtrl::SetCell(int nRow, int nCol, CGridCell* pCell) {
  if (m_bVirtualMode) return FALSE;
  GRID_ROW* pRow = GetRow(nRow);
  if (pRow == nullptr || nCol < 0 || nCol >= pRow->GetSize()) return FALSE;
  // The row deletes pCell when it is destroyed, so it takes ownership. The cell that was in the
  // slot is not deleted here: the caller must place it elsewhere or free it.
  pRow->SetAt(nCol, pCell);
  return TRUE;
}

BOOL CKqGridCtrl::IsValid(int nRow, int nCol) const { return nRow >= 0 && nRow < m_nRows && nCol >= 0 && nCol < m_nCols; }

BOOL CKqGridCtrl::IsValid(const CCellRange& r) const {
  return r.minRow >= 0 && r.minCol >= 0 && r.maxRow >= 0 && r.maxCol >= 0 && r.maxRow < m_nRows &&
         r.maxCol < m_nCols && r.minRow <= r.maxRow && r.minCol <= r.maxCol;
}

CCellRange CKqGridCtrl::GetSelectedCellRange() const {
  // The range starts inside out, so the first selected cell sets all four edges. With nothing
  // selected it stays that way, its maximum of -1 making IsValid reject it.
  CCellRange range(m_nRows, m_nCols, -1, -1);
  POSITION pos = m_SelectedCellMap.GetStartPosition();
  while (pos) {
    ULONGLONG key;
    CCellID cell;
    m_SelectedCellMap.GetNextAssoc(pos, key, cell);
    range.minRow = std::min(range.minRow, cell.row);
    range.minCol = std::min(range.minCol, cell.col);
    range.maxRow = std::max(range.maxRow, cell.row);
    range.maxCol = std::max(range.maxCol, cell.col);
  }
  return range;
}

// Every caller shares this one word: the pointer must not be deleted, and the next call overwrites
// what it points to.
UINT* CKqGridCtrl::SharedWord(UINT nValue) {
  static UINT s_nWord;
  s_nWord = nValue;
  return &s_nWord;
}

COLORREF* CKqGridCtrl::SharedDefaultColor() {
  static COLORREF s_crDefault;
  // Set again at every call, so a colour written through an earlier pointer does not become the
  // default.
  s_crDefault = CLR_DEFAULT;
  return &s_crDefault;
}

CString CKqGridCtrl::GetItemText(int nRow, int nCol) {
  if (!IsValid(nRow, nCol)) return CString();
  if (nRow < m_nFixedRows) {
    // The lParam of a cell in row 0 holds its column object, and the accessors below rely on that.
    // Every heading row therefore answers with the same title; without a column the cell's own
    // text is used.
    if (auto* pColumn = reinterpret_cast<jwTableColume*>(GetItemData(0, nCol))) return pColumn->m_strText;
  }
  CGridCell* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->szText : CString();
}

CString CKqGridCtrl::GetItemText2(int nRow, int nCol) {
  if (!IsValid(nRow, nCol)) return CString();
  if (nRow < m_nFixedRows) {
    if (auto* pColumn = reinterpret_cast<jwTableColume*>(GetItemData(0, nCol))) return pColumn->m_strText;
  }
  CGridCell* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->szText2 : CString();
}

LPARAM CKqGridCtrl::GetItemData(int nRow, int nCol) {
  CGridCell* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->lParam : 0;
}

BOOL CKqGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR lpszText, UINT nRedrawFlags, LPARAM lExtra) {
  if (m_bVirtualMode) return FALSE;
  CGridCell* pCell = GetCell(nRow, nCol);
  if (pCell == nullptr) return FALSE;
  pCell->szText = lpszText;
  // Both texts change together here, whereas SetItem and SetItemAt write szText alone, so after
  // those GetItemText2 can differ from GetItemText.
  pCell->szText2 = lpszText;
  // Bit 4 asks for the redraw; without it the new text is only stored and appears at the next
  // paint.
  if (nRedrawFlags & 4) {
    BeginCellBatch();  // the cell and its row's fixed cells on one DC, each sent as itself
    RedrawCell(nRow, nCol, nullptr, lExtra);
    for (int c = 0; c < m_nFixedCols; ++c)
      if (c != nCol) RedrawCell(nRow, c, nullptr, lExtra);
    EndCellBatch();
  }
  return TRUE;
}

void CKqGridCtrl::SetItemTextRedraw(int nRow, int nCol, const CString& str) { SetItemText(nRow, nCol, str, 4, 0); }

UINT CKqGridCtrl::GetItemState(int nRow, int nCol) const {
  CGridCell* pCell = GetCell(nRow, nCol);
  return pCell ? pCell->state : 0;
}

UINT* CKqGridCtrl::GetItemStatePtr(int nRow, int nCol) const {
  CGridCell* pCell = GetCell(nRow, nCol);
  return pCell ? &pCell->state : nullptr;
}

BOOL CKqGridCtrl::SetItemState(int nRow, int nCol, UINT nState) {
  CGridCell* pCell = GetCell(nRow, nCol);
  if (pCell == nullptr) return FALSE;
  pCell->state = nState;
  return TRUE;
}

// The pointer leads into the column, not the cell: a write through it changes the format of all
// body cells of that column, or of its headings. Without a column it leads to the shared word,
// where a write does not last.
UINT* CKqGridCtrl::GetItemFormatPtr(int nRow, int nCol) {
  auto* pColumn = reinterpret_cast<jwTableColume*>(GetItemData(0, nCol));
  if (pColumn == nullptr) return SharedWord(GVIF_DEFAULT_FORMAT);
  if (nRow >= m_nFixedRows) return &pColumn->GetCellFormat();
  return pColumn->m_pFormat ? pColumn->m_pFormat : SharedWord(GVIF_DEFAULT_FORMAT);
}

BOOL CKqGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat) {
  auto* pColumn = reinterpret_cast<jwTableColume*>(GetItemData(0, nCol));
  if (pColumn == nullptr) return FALSE;
  // The row only decides whether the heading or the body format is set; the change covers the
  // whole column.
  pColumn->SetColFormat(nFormat, nRow >= m_nFixedRows);
  return TRUE;
}

COLORREF* CKqGridCtrl::GetItemBkColorPtr(int nRow, int nCol) {
  auto* pColumn = reinterpret_cast<jwTableColume*>(GetItemData(0, nCol));
  // A column's own colour applies to heading rows and fixed columns only; a body cell answers
  // CLR_DEFAULT even when its column has a colour.
  if (pColumn && (nRow < m_nFixedRows || nCol < m_nFixedCols) && pColumn->m_pBkColor) return pColumn->m_pBkColor;
  return SharedDefaultColor();
}

COLORREF* CKqGridCtrl::GetItemFgColorPtr(int nRow, int nCol) {
  auto* pColumn = reinterpret_cast<jwTableColume*>(GetItemData(0, nCol));
  if (pColumn && (nRow < m_nFixedRows || nCol < m_nFixedCols) && pColumn->m_pTextColor) return pColumn->m_pTextColor;
  return SharedDefaultColor();
}

BOOL CKqGridCtrl::GetItem(GRID_ITEM* pItem) {
  if (pItem == nullptr) return FALSE;
  CGridCell* pCell = GetCell(pItem->row, pItem->col);
  if (pCell == nullptr) return FALSE;
  // Fields the mask leaves out keep what the caller had in them. The format and colour pointers
  // are borrowed from the column or from the shared statics, so they are to be read soon and not
  // freed.
  const UINT nMask = pItem->Mask();
  if (nMask & GVIF_TEXT) pItem->m_strText = GetItemText(pItem->row, pItem->col);
  if (nMask & GVIF_PARAM) pItem->m_lParam = pCell->lParam;
  if (nMask & GVIF_STATE) pItem->m_nState = pCell->state;
  if (nMask & GVIF_FORMAT) pItem->m_pFormat = GetItemFormatPtr(pItem->row, pItem->col);
  if (nMask & GVIF_BKCLR) pItem->m_pBkColor = GetItemBkColorPtr(pItem->row, pItem->col);
  if (nMask & GVIF_FGCLR) pItem->m_pTextColor = GetItemFgColorPtr(pItem->row, pItem->col);
  return TRUE;
}

// Does the work of GetItem with a column and a body format the caller has already looked up, so
// neither is fetched again for each cell. pDefFormat is handed on for body cells as it is, null
// included.
BOOL CKqGridCtrl::GetItemFromColumn(GRID_ITEM* pItem, jwTableColume* pColumn, UINT* pDefFormat) {
  if (pItem == nullptr) return FALSE;
  CGridCell* pCell = GetCell(pItem->row, pItem->col);
  if (pCell == nullptr) return FALSE;
  const BOOL bHeading = pItem->row < m_nFixedRows;
  const BOOL bFixed = bHeading || pItem->col < m_nFixedCols;
  const UINT nMask = pItem->Mask();
  if (nMask & GVIF_TEXT) {
    CString strTitle;
    // A title registered under the column's id goes before the column's own text; GetItemText does
    // not consult that map. Without a column a heading shows the cell's text.
    if (bHeading && pColumn)
      pItem->m_strText = m_mapColumnTitle.Lookup((long)pColumn->m_nColumnID, strTitle) ? strTitle : pColumn->m_strText;
    else
      pItem->m_strText = pCell->szText;
  }
  if (nMask & GVIF_PARAM) pItem->m_lParam = pCell->lParam;
  if (nMask & GVIF_STATE) pItem->m_nState = pCell->state;
  if (nMask & GVIF_FORMAT) {
    if (pColumn == nullptr)
      pItem->m_pFormat = SharedWord(GVIF_DEFAULT_FORMAT);
    else if (bHeading)
      pItem->m_pFormat = pColumn->m_pFormat ? pColumn->m_pFormat : SharedWord(GVIF_DEFAULT_FORMAT);
    else
      pItem->m_pFormat = pDefFormat;
  }
  if (nMask & GVIF_BKCLR)
    pItem->m_pBkColor = pColumn && bFixed && pColumn->m_pBkColor ? pColumn->m_pBkColor : SharedDefaultColor();
  if (nMask & GVIF_FGCLR)
    pItem->m_pTextColor = pColumn && bFixed && pColumn->m_pTextColor ? pColumn->m_pTextColor : SharedDefaultColor();
  return TRUE;
}

namespace {
// Format and colours in the mask are passed over, because they are kept by the column and not by
// the cell.
void CopyItemIntoCell(const GRID_ITEM* pItem, CGridCell* pCell) {
  const UINT nMask = pItem->Mask();
  if (nMask & GVIF_TEXT) pCell->szText = pItem->m_strText;
  if (nMask & GVIF_PARAM) pCell->lParam = pItem->m_lParam;
  if (nMask & GVIF_STATE) pCell->state = pItem->m_nState;
}
}  // namespace

BOOL CKqGridCtrl::SetItem(const GRID_ITEM* pItem) {
  if (m_bVirtualMode || pItem == nullptr) return FALSE;
  CGridCell* pCell = GetCell(pItem->row, pItem->col);
  if (pCell == nullptr) return FALSE;
  CopyItemIntoCell(pItem, pCell);
  return TRUE;
}

// Writes to the position given by the arguments; the row and column inside the item are not looked
// at, unlike in SetItem.
BOOL CKqGridCtrl::SetItemAt(int nRow, int nCol, const GRID_ITEM* pItem) {
  if (m_bVirtualMode || pItem == nullptr) return FALSE;
  CGridCell* pCell = GetCell(nRow, nCol);
  if (pCell == nullptr) return FALSE;
  CopyItemIntoCell(pItem, pCell);
  GRID_ROW* pRow = GetRow(nRow);
  if (nCol >= pRow->GetSize()) AfxThrowInvalidArgException();
  pRow->SetAt(nCol, pCell);
  return TRUE;
}

// The new cell belongs to the caller until SetCell puts it into a row. A null item leaves it as
// constructed.
CGridCell* CKqGridCtrl::CreateCellFromItem(int nRow, int nCol, const GRID_ITEM* pItem) {
  CGridCell* pCell = CreateCell(nRow, nCol);
  if (pCell && pItem) CopyItemIntoCell(pItem, pCell);
  return pCell;
}

CGridCell* CKqGridCtrl::CreateCell(int, int) { return new CGridCell; }

void CKqGridCtrl::EmptyCell(CGridCell* pCell, int nRow, int nCol) {
  // The state is cleared by position and the text by pointer, so the two must name the same cell.
  SetItemState(nRow, nCol, 0);
  if (pCell) pCell->szText.Empty();
}

void CKqGridCtrl::ClearCells() {
  // Headings and fixed columns are left out, which also spares the column objects in row 0. The
  // cells themselves stay allocated and keep their lParam.
  for (int r = m_nFixedRows; r < m_nRows; ++r)
    for (int c = m_nFixedCols; c < m_nCols; ++c)
      if (CGridCell* pCell = GetCell(r, c)) {
        pCell->state = 0;
        pCell->szText.Empty();
        pCell->szText2.Empty();
      }
}

int CKqGridCtrl::FindRowOfCell(const CGridCell* pCell, int nCol) const {
  if (pCell == nullptr) return -1;
  // A column past the last one falls back to column 0, while a negative one matches nothing and
  // gives -1. Cells are compared by address, not by content.
  if (nCol >= m_nCols) nCol = 0;
  for (int r = m_nFixedRows; r < m_RowData.GetSize(); ++r) {
    GRID_ROW* pRow = m_RowData[r];
    if (pRow && nCol >= 0 && nCol < pRow->GetSize() && pRow->GetAt(nCol) == pCell) return r;
  }
  return -1;
}

CCellID CKqGridCtrl::FindEmptyRow(int nCol) {
  // The placeholder for missing data counts as empty too; it is fetched once, ahead of the loop.
  const CString strEmpty = CPublicData::ZetGetszEmptyText();
  for (int r = m_nFixedRows; r < m_nRows; ++r) {
    CString s = GetItemText(r, nCol);
    if (s.IsEmpty() || s == strEmpty) return CCellID(r, nCol);
  }
  // With no empty row the result is one row past the last, which IsValid rejects, so a caller must
  // check it before using it as a cell.
  return CCellID(m_nRows, nCol);
}

// ---- the virtual operations the tables fill in -------------------------------------------

jwTableColume* CKqGridCtrl::FindColumnByID(WORD, int* pIndex) {
  // The index is written even though nothing is found, so a caller that looks only at it does not
  // read an unset value.
  if (pIndex) *pIndex = -1;
  return nullptr;
}
jwTableColume* CKqGridCtrl::GetColumnByID(WORD) { return nullptr; }
int CKqGridCtrl::GetColumnIndexByID(WORD) { return -1; }
CFont* CKqGridCtrl::GetOwnFont() { return nullptr; }
void CKqGridCtrl::OnSorted() {}
BOOL CKqGridCtrl::OnColumnAdded(WORD, int) { return 0; }
BOOL CKqGridCtrl::OnColumnInserted(int, int) { return 0; }
jwTableColume* CKqGridCtrl::GetColumnObject(int) { return nullptr; }
// The plain grid knows no stocks: the stock operations here do nothing and answer with an empty
// text or null, which callers must expect.
CString CKqGridCtrl::SetStockCell(int, int, CGridCell*, StockUserInfo*, int, int, int) { return CString(); }
StockUserInfo* CKqGridCtrl::SetRowStock(int, StockUserInfo*, int) { return nullptr; }
int CKqGridCtrl::RefreshVisibleRows() { return 0; }
StockUserInfo* CKqGridCtrl::FindRowByCode(CodeInfo*, int*) { return nullptr; }
void CKqGridCtrl::ShowPage(PAGEINFO*) {}
void CKqGridCtrl::FillRows(int, BOOL) {}
BOOL CKqGridCtrl::OnColumnDeleted(int) { return 0; }
BOOL CKqGridCtrl::HandleHeadingClick(CCellID) { return FALSE; }
BOOL CKqGridCtrl::PaintBarCell(CDC*, int, int, const CRect&, GRID_ITEM*, int, int) { return FALSE; }
void CKqGridCtrl::ReservedOperation(int, int) {}
// Every heading row gets the same height, and it already includes the 4 pixels added in
// OnGridCreate.
int CKqGridCtrl::GetHeadingRowHeight(int) { return m_nHeaderHeight; }
// Create asks for this width column by column; here the answer is one width for all of them.
int CKqGridCtrl::GetDefColumnWidth(int) { return m_nDefColWidth; }
int CKqGridCtrl::GetDefRowHeight(int) { return m_nDefRowHeight; }
CString CKqGridCtrl::GetTableName() { return "报价表"; }
CString CKqGridCtrl::GetTableSubTitle() { return CString(); }
void CKqGridCtrl::RefreshPage(int, int) {}
CViewCutPage* CKqGridCtrl::GetParentPageView() { return FindParentPageView(); }
BOOL CKqGridCtrl::HasVertScrollBar() { return TRUE; }
BOOL CKqGridCtrl::HasHorzScrollBar() { return TRUE; }
StockUserInfo* CKqGridCtrl::GetStockAt(int) { return nullptr; }
StockUserInfo* CKqGridCtrl::GetCurrentStock() { return nullptr; }
int CKqGridCtrl::FindColumnIndex(WORD) { return -1; }
void CKqGridCtrl::RequestData(int, int, int, int) {}
CString CKqGridCtrl::GetTableKind() { return CString(); }
void CKqGridCtrl::SetTableKind(const CString&) {}
// The questions about what is allowed are answered with yes by default, while the lookups above
// answer that nothing was found.
BOOL CKqGridCtrl::CanSwitchTableKind() { return TRUE; }
BOOL CKqGridCtrl::CanActivateRow(UINT, int, int) { return TRUE; }
BOOL CKqGridCtrl::StartsAtLastRecord(int) { return FALSE; }
