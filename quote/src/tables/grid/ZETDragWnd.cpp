// The drag image window of the grids.
#include "tables/grid/ZETDragWnd.h"

#include "tables/grid/KqGridCtrl.h"

// Shows the dragged cell in a small topmost popup. The constructor registers the window class,
// Create stores the cell and opens the window, and OnPaint lets DrawDragImage have the grid paint
// that cell. The object must come from the heap, because PostNcDestroy deletes it.
BEGIN_MESSAGE_MAP(CZETDragWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CZETDragWnd::CZETDragWnd() { RegisterWindowClass(); }

BOOL CZETDragWnd::RegisterWindowClass() {
  HINSTANCE hInst = AfxGetInstanceHandle();
  WNDCLASS wc;
  if (::GetClassInfo(hInst, DRAGWND_CLASSNAME, &wc)) return TRUE;
  wc = WNDCLASS{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = hInst;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = DRAGWND_CLASSNAME;
  if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
  return TRUE;
}

BOOL CZETDragWnd::Create(int nLeft, int nTop, int nRight, int nBottom, int, int nClipTop, int, int nClipBottom,
                         CWnd* pGrid, int nRow, int nCol, BOOL bRowDrag, int nReserved) {
  // Stored before CreateEx, since painting reads them as soon as the window exists.
  m_pGrid = pGrid;
  m_nRow = nRow;
  m_nCol = nCol;
  m_bRowDrag = bRowDrag;
  m_nReserved = nReserved;
  if (!bRowDrag && pGrid != nullptr) {
    CRect rc;
    pGrid->GetWindowRect(&rc);
    // Left and right stay those of the grid window; only top and bottom come from the caller.
    rc.top = nClipTop;
    rc.bottom = nClipBottom;
    ::ClipCursor(&rc);
  }
  // Disabled, so that the window under the cursor does not take the mouse input of the drag.
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, DRAGWND_CLASSNAME, nullptr, WS_POPUP | WS_DISABLED,
                  CRect(nLeft, nTop, nRight, nBottom), nullptr, 0);
}

void CZETDragWnd::DrawDragImage(CDC* pDC) {
  auto* pGrid = static_cast<CKqGridCtrl*>(m_pGrid);
  if (pGrid == nullptr) return;
  CRect rc;
  GetClientRect(&rc);
  // Mode 3: the dragged cell on red, without grid lines.
  pGrid->DrawFixedCell(pDC, m_nRow, m_nCol, rc, FALSE, 3, nullptr, nullptr, nullptr, nullptr);
}

void CZETDragWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  CDC mem;
  CBitmap bitmap;
  // Without a memory bitmap the cell is painted straight to the screen.
  if (!mem.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height())) {
    DrawDragImage(&dc);
    return;
  }
  CBitmap* pOld = mem.SelectObject(&bitmap);
  DrawDragImage(&mem);
  dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(pOld);
}

// OnPaint covers the whole client area, so erasing first would only flicker.
BOOL CZETDragWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CZETDragWnd::PostNcDestroy() {
  ::ClipCursor(nullptr);
  CWnd::PostNcDestroy();
  // Last, as no member may be touched after it.
  delete this;
}
